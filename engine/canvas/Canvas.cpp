/*
 * Ties each enabled canvas to its scene's CanvasSystem and fits a root canvas's rectangle to the
 * screen. The layout pass calls FitToScreen before it lays out any children: the scaler settles
 * the scale factor first, because the rectangle's size in canvas units is then derived from it.
 */
#include "engine/canvas/Canvas.h"

#include "engine/canvas/CanvasScaler.h"
#include "engine/canvas/CanvasSystem.h"
#include "engine/canvas/EventSystem.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Device.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

REFLECT_COMPONENT(Canvas) { type.Field("sortingOrder", &Canvas::sortingOrder); }

void Canvas::Awake() {
    if (!RectTransform::Of(&transform())) gameObject().AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    scene().Service<CanvasSystem>().Register(*this);
    // Pointer events need a dispatcher from the first frame a canvas shows.
    scene().Service<EventSystem>();
}

void Canvas::OnDisable() {
    // FindService may give null, in which case there is no list to leave.
    if (CanvasSystem* system = scene().FindService<CanvasSystem>()) system->Unregister(*this);
}

// Zero, negative or NaN input falls back to 1, since FitToScreen divides by this value.
void Canvas::SetScaleFactor(float scale) { _scaleFactor = scale > 0 ? scale : 1.0f; }

bool Canvas::isRootCanvas() const {
    Transform* p = transform().parent();
    // The search starts at the parent object so that this canvas is not found as its own ancestor.
    return !p || !p->gameObject().GetComponentInParent<Canvas>();
}

Canvas& Canvas::rootCanvas() {
    Canvas* root = this;
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>()) root = c;
    return *root;
}

// The cast is unchecked and relies on Awake having provided the RectTransform.
RectTransform& Canvas::rectTransform() const { return static_cast<RectTransform&>(transform()); }

void Canvas::FitToScreen(Vector2 screen) {
    if (CanvasScaler* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled())
        SetScaleFactor(scaler->ComputeScaleFactor(screen));
    RectTransform* rt = RectTransform::Of(&transform());
    if (!rt) return;
    float s = _scaleFactor;
    // The canvas covers the safe area, so anchored screens keep clear of notches and home bars.
    Vector2 safeOrigin{0, 0}, safeSize = screen;
    // Only the device's own size has a safe area to look up; any other size is used whole, from
    // the origin.
    if (screen == Vector2{float(Device::screenWidth()), float(Device::screenHeight())})
        Device::SafeArea(safeOrigin.x, safeOrigin.y, safeSize.x, safeSize.y);
    rt->anchorMin = rt->anchorMax = Vector2::zero;
    rt->pivot = {0.5f, 0.5f};
    // A 1080x2340 area at scale 1.5 becomes 720x1560 units centred on pixel (540, 1170); the local
    // scale below turns the units back into pixels.
    rt->sizeDelta = safeSize / s;
    rt->anchoredPosition = safeOrigin + safeSize * 0.5f;
    if (rt->localScale() != Vector3{s, s, s}) rt->SetLocalScale({s, s, s});
    if (rt->localRotation() != Quaternion::identity) rt->SetLocalRotation(Quaternion::identity);
    rt->Apply();
}

void Canvas::ForceUpdateCanvases() {
    if (Scene* s = Scene::active())
        if (CanvasSystem* system = s->FindService<CanvasSystem>()) system->UpdateLayout();
}

} // namespace engine
