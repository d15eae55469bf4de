#include "engine/ui/CanvasSystem.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {
namespace {

// Before the render system's own step (order 0), so the overlay it draws is this frame's.
constexpr int kBuildStepOrder = -10;

// Holds one entry per living system, so Find can look for the running app's system without making
// one.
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

// Interactable and blocks, once off, stay off further down until a group that ignores its parents
// resets the state. Under a group at 0.5, another at 0.5 gives 0.25, or 0.5 if it ignores its
// parents.
GroupState Apply(GroupState state, const CanvasGroup* group) {
    if (!group) return state;
    if (group->GetIgnoreParentGroups()) state = GroupState{};
    state.alpha *= group->GetAlpha();
    state.interactable = state.interactable && group->GetInteractable();
    state.blocks = state.blocks && group->GetBlocksRaycasts();
    return state;
}

// The canvas being laid out: what its layout moves below it is the layout's own doing, noted as such
// rather than marked as a change from outside.
Canvas* layingOut = nullptr;

struct LayingOut {
    explicit LayingOut(Canvas& canvas) { layingOut = &canvas; }
    ~LayingOut() { layingOut = nullptr; }
    LayingOut(const LayingOut&) = delete;
    LayingOut& operator=(const LayingOut&) = delete;
};

// Innermost first: fitters size their elements from their content, then groups line up children.
// Every fitter and group run goes into `ran`.
void LayoutTree(const SceneObject& object, std::vector<Ref<Component>>& ran) {
    const Transform& transform = object.GetTransform();
    for (int i = 0; i < transform.ChildCount(); ++i) {
        const SceneObject& child = transform.GetChild(i).GetSceneObject();
        if (child.ActiveInHierarchy()) LayoutTree(child, ran);
    }
    const Parts parts = PartsOf(object);
    if (!parts.rect) return;
    if (parts.fitter) {
        ran.emplace_back(parts.fitter);
        parts.fitter->Fit();
    }
    if (parts.layout) {
        ran.emplace_back(parts.layout);
        parts.layout->Arrange();
    }
}

// Root canvases in drawing order, by sortingOrder and then as enabled: an insertion sort, stable and
// without the buffer std::stable_sort takes, over the few canvases there are.
void SortedRoots(const std::vector<Canvas*>& canvases, std::vector<Canvas*>& out) {
    out.clear();
    for (Canvas* canvas : canvases) {
        if (!canvas->IsRootCanvas()) continue;
        out.push_back(canvas);
        for (std::size_t i = out.size() - 1; i > 0 && out[i]->sortingOrder < out[i - 1]->sortingOrder; --i)
            std::swap(out[i], out[i - 1]);
    }
}

class DrawWalk {
public:
    DrawWalk(DrawList2D& list, float pixelScale) : list_(list), pixelScale_(pixelScale) {}

    // `parent`: the parent element's rectangle, none at the canvas.
    void Visit(const SceneObject& object, GroupState state, const Rect* parent) {
        if (!object.ActiveInHierarchy()) return;
        const Parts parts = PartsOf(object);
        if (!parts.rect) return;
        state = Apply(state, parts.group);
        if (state.alpha <= 0.0f) return;
        const Rect rect = parent ? parts.rect->RectIn(parent->Size()) : parts.rect->GetRect();
        const Matrix4x4& m = object.GetTransform().LocalToWorldMatrix();
        for (int i = 0; i < parts.graphicCount; ++i) {
            parts.graphics[i]->Draw(GraphicContext{list_, m, rect, state.alpha, pixelScale_});
            elsewhere = elsewhere || parts.graphics[i]->DrawsFromElsewhere();
            ++drawn;
        }
        if (parts.mask) list_.PushClip(parts.rect->WorldRect());
        const Transform& transform = object.GetTransform();
        for (int i = 0; i < transform.ChildCount(); ++i) Visit(transform.GetChild(i).GetSceneObject(), state, &rect);
        if (parts.mask) list_.PopClip();
    }

    int drawn = 0;
    bool elsewhere = false;

private:
    DrawList2D& list_;
    float pixelScale_;
};

class HitWalk {
public:
    explicit HitWalk(const Vector2& point) : point_(point) {}

    // Visits in the same order as DrawWalk and lets each hit replace the last, so the one left is
    // the topmost. Alpha is not tested: an element faded to 0 still takes the pointer while its
    // groups block raycasts.
    void Visit(const SceneObject& object, GroupState state) {
        if (!object.ActiveInHierarchy()) return;
        const Parts parts = PartsOf(object);
        if (!parts.rect) return;
        state = Apply(state, parts.group);
        const bool inside = parts.rect->ContainsWorldPoint(point_);
        // A graphic that is not interactable is still recorded, with the flag off, so it covers
        // what lies beneath it.
        if (state.blocks && inside)
            for (int i = 0; i < parts.graphicCount; ++i)
                if (parts.graphics[i]->GetRaycastTarget()) hit = UiHit{parts.graphics[i], state.interactable};
        // Without a mask the children are visited even when the point is outside, since they may
        // reach beyond their parent's rectangle.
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
            RenderSystem* render = RenderSystem::Find();
            if (!render) return;
            // With no device nothing reads the overlay (the render step only empties it), as nothing
            // draws the 3D view: the canvases are drawn when Build next asks for them, if ever.
            if (render->Device()) Build(render->Overlay());
        },
        kBuildStepOrder);
    Systems().push_back(this);
}

// The hook's callback captures this, so it is disconnected here, and the list entry goes so that
// Find cannot return a dead system.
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

// Adding a canvas twice keeps its first place, which decides the order among equal sortingOrder
// values.
void CanvasSystem::Add(Canvas& canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) canvases_.push_back(&canvas);
}

void CanvasSystem::Remove(Canvas& canvas) { std::erase(canvases_, &canvas); }

std::vector<Canvas*> CanvasSystem::DrawOrder() const {
    std::vector<Canvas*> order;
    SortedRoots(canvases_, order);
    return order;
}

const std::vector<Canvas*>& CanvasSystem::Order() {
    SortedRoots(canvases_, order_);
    return order_;
}

Canvas* CanvasSystem::RootCanvasOf(const SceneObject& object) {
    Canvas* root = nullptr;
    for (const Transform* at = &object.GetTransform(); at; at = at->GetParent())
        if (Canvas* canvas = at->GetSceneObject().GetComponent<Canvas>(); canvas && canvas->IsActiveAndEnabled())
            root = canvas;
    return root;
}

void CanvasSystem::MarkChanged(const SceneObject& object) {
    Canvas* root = RootCanvasOf(object);
    if (!root) return;
    if (root == layingOut) {
        root->kept_.changedInLayout = true;
        return;
    }
    root->kept_.layoutDirty = root->kept_.drawDirty = true;
}

bool CanvasSystem::StillLaidOut(Canvas& canvas, const Vector2& screen) const {
    const Canvas::Kept& kept = canvas.kept_;
    if (kept.layoutDirty || kept.screen != screen) return false;
    const CanvasScaler* scaler = canvas.GetComponent<CanvasScaler>();
    if ((scaler && scaler->IsEnabled() ? scaler->FactorFor(screen) : 1.0f) != canvas.ScaleFactor()) return false;
    // Moved with something above it, which tells no canvas.
    if (canvas.GetTransform().LocalToWorldMatrix() != kept.placed) return false;
    // Layout settings are plain fields, which code may set without a word.
    for (const Ref<Component>& ran : kept.layouts) {
        Component* component = ran.Get();
        if (!component) return false;
        if (const auto* group = ObjectCast<LayoutGroup>(component); group && group->SettingsChanged()) return false;
        if (const auto* fitter = ObjectCast<ContentSizeFitter>(component); fitter && fitter->SettingsChanged()) return false;
    }
    return true;
}

void CanvasSystem::Layout() {
    const Vector2 screen{static_cast<float>(app_.ScreenWidth()), static_cast<float>(app_.ScreenHeight())};
    const std::uint64_t atlasClears = Font::AtlasClears();
    const bool atlasesCleared = atlasClears != atlasClears_;
    atlasClears_ = atlasClears;
    // A canvas drawn as part of another keeps nothing of its own: once a root again it starts afresh.
    for (Canvas* canvas : canvases_)
        if (!canvas->IsRootCanvas()) canvas->kept_.layoutDirty = canvas->kept_.drawDirty = true;
    for (Canvas* canvas : Order()) {
        Canvas::Kept& kept = canvas->kept_;
        if (atlasesCleared) kept.drawDirty = true;
        if (StillLaidOut(*canvas, screen)) continue;
        kept.changedInLayout = false;
        kept.layouts.clear();
        {
            const LayingOut scope(*canvas);
            canvas->FitScreen(screen);
            LayoutTree(canvas->GetSceneObject(), kept.layouts);
        }
        // A layout that moved something may move more on the next pass, as layouts settle.
        kept.layoutDirty = kept.changedInLayout;
        kept.drawDirty = true;
        kept.screen = screen;
        kept.placed = canvas->GetTransform().LocalToWorldMatrix();
    }
}

void CanvasSystem::Redraw() {
    drawn_ = 0;
    for (Canvas* canvas : Order()) {
        Canvas::Kept& kept = canvas->kept_;
        if (kept.drawDirty || kept.drawsFromElsewhere) {
            // Cleared first: a change made while drawing draws again next time.
            kept.drawDirty = false;
            kept.drawing.Clear();
            DrawWalk walk(kept.drawing, canvas->ScaleFactor());
            walk.Visit(canvas->GetSceneObject(), GroupState{}, nullptr);
            kept.graphics = walk.drawn;
            kept.drawsFromElsewhere = walk.elsewhere;
        }
        drawn_ += kept.graphics;
    }
}

void CanvasSystem::Build(DrawList2D& list) {
    Redraw();
    for (const Canvas* canvas : order_) list.Append(canvas->kept_.drawing);
}

void RectMask2D::OnEnable() { CanvasSystem::MarkChanged(GetSceneObject()); }

void RectMask2D::OnDisable() { CanvasSystem::MarkChanged(GetSceneObject()); }

UiHit CanvasSystem::Raycast(const Vector2& screen) {
    Layout();
    UiHit hit;
    // Later canvases lie over earlier ones, so the last hit found is the topmost.
    for (Canvas* canvas : Order()) {
        HitWalk walk(screen);
        walk.Visit(canvas->GetSceneObject(), GroupState{});
        if (walk.hit.graphic) hit = walk.hit;
    }
    return hit;
}

} // namespace engine::ui
