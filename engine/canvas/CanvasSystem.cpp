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
#include "engine/platform/Device.h"

namespace engine {

namespace {
Vector2 ScreenSize() { return {float(Device::screenWidth()), float(Device::screenHeight())}; }

void CollectTree(const Transform& t, std::vector<Graphic*>& out) {
    const GameObject& go = t.gameObject();
    if (!go.activeInHierarchy()) return;
    for (auto& c : go.components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled()) out.push_back(g);
    for (Transform* child : t.children()) CollectTree(*child, out);
}
} // namespace

CanvasSystem::CanvasSystem(Scene& scene) : _scene(scene) {}

void CanvasSystem::Register(Canvas& canvas) {
    for (auto& c : _canvases)
        if (c.get() == &canvas) return;
    _canvases.emplace_back(&canvas);
}

void CanvasSystem::Unregister(Canvas& canvas) {
    std::erase_if(_canvases, [&](const Ref<Canvas>& c) { return c.get() == &canvas || c.get() == nullptr; });
}

std::vector<Canvas*> CanvasSystem::RootCanvases() const {
    std::vector<Canvas*> roots;
    for (auto& ref : _canvases) {
        Canvas* c = ref.get();
        if (c && c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
    }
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

void CanvasSystem::CollectGraphics(std::vector<Graphic*>& out) const {
    out.clear();
    for (Canvas* canvas : RootCanvases()) CollectTree(canvas->transform(), out);
}

const UiDrawList& CanvasSystem::BuildDrawList() {
    _drawList.Clear();
    CollectGraphics(_graphics);
    for (Graphic* g : _graphics) {
        float alpha = CanvasGroup::EffectiveAlpha(g->gameObject());
        if (alpha <= 0 || !g->rectTransform()) continue;
        Canvas* canvas = g->canvas();
        float scale = canvas ? canvas->rootCanvas().scaleFactor() : 1.0f;
        _drawList.BeginElement(g->instanceId());
        UiMeshBuilder builder(_drawList, g->transform().localToWorldMatrix(), alpha, scale);
        g->PopulateMesh(builder);
    }
    return _drawList;
}

void CanvasSystem::RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& out) {
    out.clear();
    CollectGraphics(_graphics);
    for (auto it = _graphics.rbegin(); it != _graphics.rend(); ++it) {
        Graphic* g = *it;
        if (!g->raycastTarget || !CanvasGroup::BlocksRaycasts(g->gameObject())) continue;
        if (g->Raycast(screenPoint)) out.push_back({&g->gameObject(), g, screenPoint});
    }
}

RaycastResult CanvasSystem::Raycast(Vector2 screenPoint) {
    CollectGraphics(_graphics);
    for (auto it = _graphics.rbegin(); it != _graphics.rend(); ++it) {
        Graphic* g = *it;
        if (!g->raycastTarget || !CanvasGroup::BlocksRaycasts(g->gameObject())) continue;
        if (g->Raycast(screenPoint)) return {&g->gameObject(), g, screenPoint};
    }
    return {};
}

void CanvasSystem::Render() {
    if (!CanvasDraw::Available() || RootCanvases().empty()) return;
    UpdateLayout();
    CanvasDraw::Draw(BuildDrawList(), ScreenSize());
}

} // namespace engine
