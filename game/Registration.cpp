// Component types of the game (flow, player, camera): one REGISTER_COMPONENT line per type.
#include "engine/reflect/TypeRegistry.h"
#include "game/camera/LevelCamera.h"
#include "game/camera/LevelCameraTarget.h"
#include "game/flow/DebugButton.h"
#include "game/flow/DebugManager.h"
#include "game/flow/InputManager.h"
#include "game/flow/Level.h"
#include "game/flow/LevelGoal.h"
#include "game/flow/LevelManager.h"
#include "game/flow/LevelMarkers.h"
#include "game/flow/LevelStage.h"
#include "game/flow/MainManager.h"
#include "game/flow/ResourceManager.h"
#include "game/player/ActiveRagdoll.h"
#include "game/player/ActiveRagdollJoint.h"
#include "game/player/AutoPlayGoal.h"
#include "game/player/AutoPlayer.h"
#include "game/player/BreakJointModifier.h"
#include "game/player/CharacterMarkers.h"
#include "game/player/Medkit.h"
#include "game/player/Player.h"
#include "game/player/PlayerClear.h"
#include "game/player/PlayerDamage.h"
#include "game/player/PlayerHand.h"
#include "game/player/PlayerHandTarget.h"
#include "game/player/RagdollMaterialReplacer.h"
#include "game/player/RigidbodyTransform.h"
#include "game/flow/LevelWatcher.h"
#include "game/player/LevelSolution.h"
#include "game/player/SolutionPlayer.h"

// Stands in the global namespace, unlike the engine's RegisterVcamModule, so a caller must declare
// it there too. A new component type needs both its header above and a line of its own here.
void RegisterGameModule() {
    REGISTER_COMPONENT(ActiveRagdoll);
    REGISTER_COMPONENT(ActiveRagdollJoint);
    REGISTER_COMPONENT(AutoPlayGoal);
    REGISTER_COMPONENT(AutoPlayer);
    REGISTER_COMPONENT(BreakJointModifier);
    REGISTER_COMPONENT(DebugButton);
    REGISTER_COMPONENT(DebugManager);
    // Enemy has no include of its own name. Like HeadController, LevelGenerator, LevelItem,
    // LevelList and Unit, it is declared through one of the other headers, so removing an include
    // that seems to match no line can break these.
    REGISTER_COMPONENT(Enemy);
    REGISTER_COMPONENT(HeadController);
    REGISTER_COMPONENT(InputManager);
    REGISTER_COMPONENT(Level);
    REGISTER_COMPONENT(LevelCamera);
    REGISTER_COMPONENT(LevelCameraTarget);
    REGISTER_COMPONENT(LevelGenerator);
    REGISTER_COMPONENT(LevelGoal);
    REGISTER_COMPONENT(LevelItem);
    REGISTER_COMPONENT(LevelList);
    REGISTER_COMPONENT(LevelManager);
    REGISTER_COMPONENT(LevelStage);
    REGISTER_COMPONENT(MainManager);
    REGISTER_COMPONENT(Medkit);
    REGISTER_COMPONENT(Player);
    REGISTER_COMPONENT(PlayerClear);
    REGISTER_COMPONENT(PlayerDamage);
    REGISTER_COMPONENT(PlayerHand);
    REGISTER_COMPONENT(PlayerHandTarget);
    REGISTER_COMPONENT(RagdollMaterialReplacer);
    REGISTER_COMPONENT(ResourceManager);
    REGISTER_COMPONENT(RigidbodyTransform);
    REGISTER_COMPONENT(SolutionPlayer);
    // The one line out of alphabetical order; look here before adding the type a second time.
    REGISTER_COMPONENT(LevelWatcher);
    REGISTER_COMPONENT(Unit);
    // LevelSolution has no REGISTER_COMPONENT line: it is hooked in through its own static
    // RegisterLoader, and this call is why its header is included.
    LevelSolution::RegisterLoader();
}
