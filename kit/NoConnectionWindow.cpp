/*
 * Counts the seconds without a connection and opens or shuts the window by easing animCurrent
 * toward animGoal. ManualUpdate must also run while the window is hidden, because it does the
 * counting, moves the animation and starts the closing on reconnection. Show and Hide set the
 * goal, and ApplyLook turns the current value into colours and scale and finally switches the
 * objects off.
 */
#include "kit/NoConnectionWindow.h"

#include <cmath>

#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/core/FloatText.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Device.h"
#include "engine/reflect/TypeRegistry.h"

namespace Tovik {

REFLECT_COMPONENT(NoConnectionWindow) {
    type.Field("blackScreen", &NoConnectionWindow::blackScreen)
        .Field("icon", &NoConnectionWindow::icon)
        .Field("frameTransform", &NoConnectionWindow::frameTransform)
        .Field("text", &NoConnectionWindow::text)
        .Field("torrelanceSeconds", &NoConnectionWindow::torrelanceSeconds);
}

namespace {
bool Reachable() { return engine::Device::internetReachability() != engine::Device::NetworkReachability::NotReachable; }

/// The message in the system language; the process culture stands for it.
const char* Message() {
    const std::string& culture = engine::Device::culture();
    if (culture.rfind("ja", 0) == 0) return "データを読み込めません\n接続を確認してください";
    if (culture.rfind("zh", 0) == 0) return "读取数据失败\n请检查您的网络连接状态";
    return "Can't load data\nCheck your connection";
}
} // namespace

void NoConnectionWindow::Awake() { ApplyLook(); }

void NoConnectionWindow::ManualUpdate(float deltaTime) {
    // Closes a share of the remaining gap each step: at 1/60 s it is 16/60, so on opening 0 goes
    // to 0.267 and then 0.462.
    animCurrent += (animGoal - animCurrent) * deltaTime * 16;
    ApplyLook();
    if (Reachable()) {
        // One step with a connection clears the count, so the tolerance applies to an unbroken
        // stretch offline.
        disconnection = 0;
        animGoal = 0;
    } else {
        disconnection += deltaTime;
    }
}

void NoConnectionWindow::ApplyLook() {
    if (engine::Image* backdrop = blackScreen.get()) backdrop->color = engine::Color(0, 0, 0, animCurrent * 0.5f);
    if (engine::Transform* frame = frameTransform.get()) frame->SetLocalScale({animCurrent * 0.75f, animCurrent * 0.75f, 1});
    if (engine::Image* i = icon.get())
        i->color = engine::Color((std::sin(3.14159265f * engine::Time::unscaledTime) + 1) * 0.2f, 0, 0, 1);
    // The easing nears 0 without landing on it, so below 1/512 the window counts as shut; from 1,
    // in steps of 1/60 s, that takes 21 steps. The test of animGoal keeps a window that has just
    // begun to open from being switched off.
    if (animGoal == 0 && animCurrent < 1.0f / 512) {
        if (engine::Image* backdrop = blackScreen.get()) backdrop->gameObject().SetActive(false);
        if (engine::Transform* frame = frameTransform.get()) frame->gameObject().SetActive(false);
    }
}

bool NoConnectionWindow::TryShow() {
    if (Reachable()) return false;
    engine::Log::Info("CheckConnection : " + engine::FormatFloat(disconnection) + " <> " + engine::FormatFloat(torrelanceSeconds));
    if (disconnection <= torrelanceSeconds) return false;
    Show();
    return true;
}

void NoConnectionWindow::Show() {
    if (engine::Image* backdrop = blackScreen.get()) backdrop->gameObject().SetActive(true);
    if (engine::Transform* frame = frameTransform.get()) frame->gameObject().SetActive(true);
    animGoal = 1;
    if (engine::Text* t = text.get()) t->text = Message();
}

void NoConnectionWindow::Hide() { animGoal = 0; }

bool NoConnectionWindow::Visible() const {
    engine::Transform* frame = frameTransform.get();
    return frame && frame->gameObject().activeSelf();
}

// Needs ManualUpdate to keep running, or the wait does not end; without a frame Visible is false
// and the routine ends at once.
engine::Routine NoConnectionWindow::CoTryShow() {
    TryShow();
    while (Visible()) co_yield nullptr;
}

} // namespace Tovik
