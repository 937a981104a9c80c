/*
 * Keeps a scene's canvases laid out, drawn and open to hit tests. PostLateUpdate runs the layout
 * and marks the frame; the callback given to the renderer lays out again only if that mark is
 * stale, then builds and submits the draw list. Drawing and raycasting use the same tree walk,
 * read forwards to paint and backwards to hit, so what is painted last is hit first. The walk
 * refills the shared _graphics list, so its entries last only until the next walk.
 */
#include "engine/canvas/CanvasSystem.h"

#include <algorithm>

#include "engine/canvas/Canvas.h"
#include "engine/canvas/CanvasDraw.h"
#include "engine/canvas/CanvasGroup.h"
#include "engine/canvas/Graphic.h"
#include "engine/canvas/LayoutRebuilder.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Device.h"
#include "engine/render/UiBatch.h"

namespace engine {

namespace {
Vector2 ScreenSize() { return {float(Device::screenWidth()), float(Device::screenHeight())}; }

// One walk gives draw order, and the group alpha and raycast blocking every graphic inherits.
void CollectTree(const Transform& t, float alpha, bool blocks, float scale, std::vector<CanvasSystem::Entry>& out) {
    const GameObject& go = t.gameObject();
    // An inactive object drops its whole subtree, whereas a disabled graphic further down drops
    // only itself.
    if (!go.activeInHierarchy()) return;
    // Groups apply to the graphics on their own object too, so they are read first.
    Graphic* graphics[4];
    int count = 0;
    for (auto& owned : go.components()) {
        Component* c = owned.get();
        if (c == &t || !c->enabled()) continue;
        if (auto* g = dynamic_cast<Graphic*>(c)) {
            if (count < 4) graphics[count++] = g;
        } else if (auto* group = dynamic_cast<const CanvasGroup*>(c)) {
            // A group that ignores its parents starts afresh: with 0.5 inherited and 0.8 of its
            // own it yields 0.8, otherwise 0.4.
            alpha = group->ignoreParentGroups ? group->alpha : alpha * group->alpha;
            blocks = group->ignoreParentGroups ? group->blocksRaycasts : blocks && group->blocksRaycasts;
        }
    }
    // An object's own graphics go in before its children, so children paint over them. Alpha and
    // blocking are passed by value, so one branch cannot affect its siblings.
    for (int i = 0; i < count; ++i) out.push_back({graphics[i], alpha, blocks, scale});
    for (Transform* child : t.children()) CollectTree(*child, alpha, blocks, scale, out);
}

RaycastResult GraphicHit(Graphic& g, Vector2 screenPoint) {
    RaycastResult hit;
    hit.gameObject = &g.gameObject();
    hit.graphic = &g;
    hit.screenPosition = screenPoint;
    return hit;
}
} // namespace

CanvasSystem::CanvasSystem(Scene& scene) : _scene(scene), _self(std::make_shared<CanvasSystem*>(this)) { EnsureSubmitter(); }

// The callback holds the shared cell, not this object, so clearing the cell turns later calls into
// no-ops.
CanvasSystem::~CanvasSystem() { *_self = nullptr; }

void CanvasSystem::EnsureSubmitter() {
    // The flag allows a single callback per system. Without a context it stays unset, so Register
    // and Render can try again.
    if (_submitting || !CanvasDraw::Available()) return;
    _submitting = true;
    std::shared_ptr<CanvasSystem*> self = _self;
    UiBatch::AddSubmitter(_scene, [self](UiBatch& batch) {
        CanvasSystem* system = *self;
        if (!system || system->RootCanvases().empty()) return;
        // Only PostLateUpdate sets the mark, so a layout run earlier in the frame for pointer
        // events does not suppress this one.
        if (system->_layoutFrame != Time::frameCount) system->UpdateLayout();
        CanvasDraw::Submit(system->BuildDrawList(), batch);
    });
}

void CanvasSystem::Register(Canvas& canvas) {
    EnsureSubmitter();
    for (auto& c : _canvases)
        if (c.get() == &canvas) return;
    _canvases.emplace_back(&canvas);
}

void CanvasSystem::Unregister(Canvas& canvas) {
    // Also sweeps out references whose canvas no longer exists.
    std::erase_if(_canvases, [&](const Ref<Canvas>& c) { return c.get() == &canvas || c.get() == nullptr; });
}

std::vector<Canvas*> CanvasSystem::RootCanvases() const {
    std::vector<Canvas*> roots;
    for (auto& ref : _canvases) {
        Canvas* c = ref.get();
        if (c && c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
    }
    // The sort must be stable, or canvases with equal sortingOrder would lose their registration
    // order.
    std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return roots;
}

void CanvasSystem::UpdateLayout() {
    Vector2 screen = ScreenSize();
    for (Canvas* canvas : RootCanvases()) {
        canvas->FitToScreen(screen);
        LayoutRebuilder::ForceRebuildLayoutImmediate(canvas->rectTransform());
    }
}

void CanvasSystem::CollectGraphics(std::vector<Entry>& out) const {
    out.clear();
    for (Canvas* canvas : RootCanvases()) CollectTree(canvas->transform(), 1, true, canvas->scaleFactor(), out);
}

const UiDrawList& CanvasSystem::BuildDrawList() {
    _drawList.Clear();
    CollectGraphics(_graphics);
    for (const Entry& e : _graphics) {
        // Fully transparent graphics add no mesh, but the raycast loops do not test alpha, so they
        // can still be candidates for a hit.
        if (e.alpha <= 0 || !e.graphic->rectTransform()) continue;
        _drawList.BeginElement(e.graphic->instanceId());
        UiMeshBuilder builder(_drawList, e.graphic->transform().localToWorldMatrix(), e.alpha, e.scale);
        e.graphic->PopulateMesh(builder);
    }
    return _drawList;
}

void CanvasSystem::RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& out) {
    out.clear();
    CollectGraphics(_graphics);
    for (auto it = _graphics.rbegin(); it != _graphics.rend(); ++it) {
        Graphic* g = it->graphic;
        if (!g->raycastTarget || !it->blocksRaycasts) continue;
        if (g->Raycast(screenPoint)) out.push_back(GraphicHit(*g, screenPoint));
    }
}

RaycastResult CanvasSystem::Raycast(Vector2 screenPoint) {
    CollectGraphics(_graphics);
    for (auto it = _graphics.rbegin(); it != _graphics.rend(); ++it) {
        Graphic* g = it->graphic;
        if (!g->raycastTarget || !it->blocksRaycasts) continue;
        if (g->Raycast(screenPoint)) return GraphicHit(*g, screenPoint);
    }
    return {};
}

void CanvasSystem::PostLateUpdate() {
    if (_canvases.empty()) return;
    UpdateLayout();
    _layoutFrame = Time::frameCount;
}

// Draws nothing itself; it only retries the hook for a context that appeared after the canvases
// registered.
void CanvasSystem::Render() { EnsureSubmitter(); }

} // namespace engine
