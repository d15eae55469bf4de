#include "engine/ui/CanvasSystem.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {
namespace {

// Before the render system's own step (order 0), so the overlay it draws is this frame's.
constexpr int kBuildStepOrder = -10;

std::vector<CanvasSystem*>& Systems() {
    static std::vector<CanvasSystem*> systems;
    return systems;
}

// What the groups above an element say.
struct GroupState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocks = true;
};

// The parts of an element the walks read, found in one pass over its components.
struct Parts {
    RectTransform* rect = nullptr;
    CanvasGroup* group = nullptr;
    LayoutGroup* layout = nullptr;
    ContentSizeFitter* fitter = nullptr;
    RectMask2D* mask = nullptr;
    Graphic* graphics[4] = {};
    int graphicCount = 0;
};

Parts PartsOf(const SceneObject& object) {
    Parts parts;
    for (const auto& component : object.Components()) {
        Component* c = component.get();
        if (!parts.rect)
            if (auto* rt = ObjectCast<RectTransform>(c)) {
                parts.rect = rt;
                continue;
            }
        if (!c->IsEnabled()) continue;
        if (auto* g = ObjectCast<Graphic>(c)) {
            if (parts.graphicCount < 4) parts.graphics[parts.graphicCount++] = g;
        } else if (auto* group = ObjectCast<CanvasGroup>(c)) {
            if (!parts.group) parts.group = group;
        } else if (auto* layout = ObjectCast<LayoutGroup>(c)) {
            if (!parts.layout) parts.layout = layout;
        } else if (auto* fitter = ObjectCast<ContentSizeFitter>(c)) {
            if (!parts.fitter) parts.fitter = fitter;
        } else if (auto* mask = ObjectCast<RectMask2D>(c)) {
            if (!parts.mask) parts.mask = mask;
        }
    }
    return parts;
}

GroupState Apply(GroupState state, const CanvasGroup* group) {
    if (!group) return state;
    if (group->GetIgnoreParentGroups()) state = GroupState{};
    state.alpha *= group->GetAlpha();
    state.interactable = state.interactable && group->GetInteractable();
    state.blocks = state.blocks && group->GetBlocksRaycasts();
    return state;
}

// Innermost first: fitters size their elements from their content, then groups line up children.
void LayoutTree(const SceneObject& object) {
    const Transform& transform = object.GetTransform();
    for (int i = 0; i < transform.ChildCount(); ++i) {
        const SceneObject& child = transform.GetChild(i).GetSceneObject();
        if (child.ActiveInHierarchy()) LayoutTree(child);
    }
    const Parts parts = PartsOf(object);
    if (!parts.rect) return;
    if (parts.fitter) parts.fitter->Fit();
    if (parts.layout) parts.layout->Arrange();
}

class DrawWalk {
public:
    DrawWalk(DrawList2D& list, float pixelScale) : list_(list), pixelScale_(pixelScale) {}

    void Visit(const SceneObject& object, GroupState state) {
        if (!object.ActiveInHierarchy()) return;
        const Parts parts = PartsOf(object);
        if (!parts.rect) return;
        state = Apply(state, parts.group);
        if (state.alpha <= 0.0f) return;
        const Rect rect = parts.rect->GetRect();
        const Matrix4x4& m = object.GetTransform().LocalToWorldMatrix();
        for (int i = 0; i < parts.graphicCount; ++i) {
            parts.graphics[i]->Draw(GraphicContext{list_, m, rect, state.alpha, pixelScale_});
            ++drawn;
        }
        if (parts.mask) list_.PushClip(parts.rect->WorldRect());
        const Transform& transform = object.GetTransform();
        for (int i = 0; i < transform.ChildCount(); ++i) Visit(transform.GetChild(i).GetSceneObject(), state);
        if (parts.mask) list_.PopClip();
    }

    int drawn = 0;

private:
    DrawList2D& list_;
    float pixelScale_;
};

class HitWalk {
public:
    explicit HitWalk(const Vector2& point) : point_(point) {}

    void Visit(const SceneObject& object, GroupState state) {
        if (!object.ActiveInHierarchy()) return;
        const Parts parts = PartsOf(object);
        if (!parts.rect) return;
        state = Apply(state, parts.group);
        const bool inside = parts.rect->ContainsWorldPoint(point_);
        if (state.blocks && inside)
            for (int i = 0; i < parts.graphicCount; ++i)
                if (parts.graphics[i]->GetRaycastTarget()) hit = UiHit{parts.graphics[i], state.interactable};
        if (parts.mask && !inside) return;
        const Transform& transform = object.GetTransform();
        for (int i = 0; i < transform.ChildCount(); ++i) Visit(transform.GetChild(i).GetSceneObject(), state);
    }

    UiHit hit;

private:
    Vector2 point_;
};

} // namespace

CanvasSystem::CanvasSystem(App& app) : app_(app) {
    hook_ = app_.AddHook(
        FramePhase::Render,
        [this] {
            Layout();
            if (RenderSystem* render = RenderSystem::Find()) Build(render->Overlay());
        },
        kBuildStepOrder);
    Systems().push_back(this);
}

CanvasSystem::~CanvasSystem() {
    std::erase(Systems(), this);
    hook_.Disconnect();
}

CanvasSystem& CanvasSystem::Current() { return App::Current().Subsystem<CanvasSystem>(); }

CanvasSystem* CanvasSystem::Find() {
    App* app = App::TryCurrent();
    if (!app) return nullptr;
    for (CanvasSystem* system : Systems())
        if (&system->app_ == app) return system;
    return nullptr;
}

CanvasSystem* CanvasSystem::FindOrMake() {
    App* app = App::TryCurrent();
    return app ? &app->Subsystem<CanvasSystem>() : nullptr;
}

void CanvasSystem::Add(Canvas& canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) canvases_.push_back(&canvas);
}

void CanvasSystem::Remove(Canvas& canvas) { std::erase(canvases_, &canvas); }

std::vector<Canvas*> CanvasSystem::DrawOrder() const {
    std::vector<Canvas*> order;
    for (Canvas* canvas : canvases_)
        if (canvas->IsRootCanvas()) order.push_back(canvas);
    std::stable_sort(order.begin(), order.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return order;
}

void CanvasSystem::Layout() {
    const Vector2 screen{static_cast<float>(app_.ScreenWidth()), static_cast<float>(app_.ScreenHeight())};
    for (Canvas* canvas : DrawOrder()) {
        canvas->FitScreen(screen);
        LayoutTree(canvas->GetSceneObject());
    }
}

void CanvasSystem::Build(DrawList2D& list) {
    drawn_ = 0;
    for (Canvas* canvas : DrawOrder()) {
        DrawWalk walk(list, canvas->ScaleFactor());
        walk.Visit(canvas->GetSceneObject(), GroupState{});
        drawn_ += walk.drawn;
    }
}

UiHit CanvasSystem::Raycast(const Vector2& screen) {
    Layout();
    UiHit hit;
    // Later canvases lie over earlier ones, so the last hit found is the topmost.
    for (Canvas* canvas : DrawOrder()) {
        HitWalk walk(screen);
        walk.Visit(canvas->GetSceneObject(), GroupState{});
        if (walk.hit.graphic) hit = walk.hit;
    }
    return hit;
}

} // namespace engine::ui
