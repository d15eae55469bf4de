/*
 * Keeps a stack of worlds, owns their scenes and drives components from creation through frame
 * calls to destruction. Components waiting for Start sit in a queue; RunStarts drains it and
 * enlists them in per-call lists, which the update steps walk and Delist punches holes in.
 * Destruction is queued too and carried out by RunDeferredDestruction. Callbacks can create,
 * disable or destroy almost anything, so the walks rely on snapshots of Ref handles, on indices
 * and on blanked entries rather than on iterators or plain pointers.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"

namespace engine {
namespace {

World* current = nullptr;

void LogFailure(const char* what, const Object* object, const char* message) {
    std::string text = what;
    if (object) text += " of " + object->ToString();
    text += " failed: ";
    text += message;
    Log::Error(text);
}

void Visit(SceneObject& object, const std::function<void(SceneObject&)>& visit) {
    // The visit may destroy the object; the Ref then tests false and its transform is not touched.
    const Ref<SceneObject> alive(&object);
    visit(object);
    if (!alive) return;
    // Taken after the visit, so children it added are walked too, while later changes to the
    // hierarchy cannot disturb the loop.
    std::vector<Ref<SceneObject>> children;
    const Transform& transform = object.GetTransform();
    for (int i = 0; i < transform.ChildCount(); ++i) children.emplace_back(&transform.GetChild(i).GetSceneObject());
    for (const Ref<SceneObject>& child : children)
        if (SceneObject* next = child.Get()) Visit(*next, visit);
}

} // namespace

void Guarded(const char* what, const Object* object, FunctionRef<void()> call) {
    try {
        call();
    } catch (const std::exception& error) {
        LogFailure(what, object, error.what());
    } catch (...) {
        LogFailure(what, object, "unknown error");
    }
}

World::World() : previous_(current) { current = this; }

World::~World() {
    // Runs before the previous world comes back, so teardown callbacks that ask for the current
    // world still get this one, if it was current.
    Clear();
    if (current == this) current = previous_;
}

World& World::Current() {
    if (!current) throw std::logic_error("No world is running");
    return *current;
}

World* World::TryCurrent() { return current; }

Scene& World::CreateScene(std::string name, std::string path) {
    // Handles count up from 1 and are not reused after a scene is destroyed, so an old handle
    // finds nothing rather than a different scene.
    scenes_.push_back(std::make_unique<Scene>(*this, std::move(name), std::move(path), nextSceneHandle_++));
    Scene& scene = *scenes_.back();
    if (!activeScene_) activeScene_ = &scene;
    return scene;
}

void World::DestroyScene(Scene& scene) {
    // Roots go in order; a notification that adds objects to the dying scene sees them go too.
    while (!scene.RootObjects().empty()) scene.RootObjects().front()->DestroyNow();
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& owned) { return owned.get() == &scene; });
    if (it == scenes_.end()) return;
    // Ownership is held locally until the function returns: by the time the Scene itself is freed,
    // neither the scene list nor activeScene_ refers to it.
    std::unique_ptr<Scene> owned = std::move(*it);
    scenes_.erase(it);
    if (activeScene_ == &scene) activeScene_ = scenes_.empty() ? nullptr : scenes_.front().get();
}

Scene& World::GetActiveScene() {
    if (!activeScene_) CreateScene("Untitled");
    return *activeScene_;
}

void World::SetActiveScene(Scene& scene) { activeScene_ = &scene; }

Scene* World::FindScene(int handle) const {
    for (const auto& scene : scenes_)
        if (scene->Handle() == handle) return scene.get();
    return nullptr;
}

void World::ForEachObject(const std::function<void(SceneObject&)>& visit) const {
    // Indexing copes with a visit that creates a scene and makes scenes_ reallocate; the new scene
    // is then walked as well.
    for (std::size_t s = 0; s < scenes_.size(); ++s) {
        const std::vector<SceneObject*> roots = scenes_[s]->RootObjects();
        std::vector<Ref<SceneObject>> alive(roots.begin(), roots.end());
        for (const Ref<SceneObject>& root : alive)
            if (SceneObject* object = root.Get()) Visit(*object, visit);
    }
}

namespace {

SceneObject* CloneTree(const SceneObject& original, Scene& scene, Transform* parent, CloneMap& map,
                       std::vector<std::pair<Component*, const Component*>>& pairs) {
    const Transform& from = original.GetTransform();
    // The original's transform type is passed in because a transform comes with its object, which
    // is also why the component loop below skips it.
    SceneObject* clone = SceneObject::CreateHeld(original.GetName(), scene, &from.GetType());
    if (parent) {
        clone->GetTransform().SetParent(parent, false);
        clone->Release();  // the held root above keeps the whole copy quiet
    }
    SceneObject::StaticType().CopyFields(*clone, original, map);
    map.Add(original, *clone);
    map.Add(from, clone->GetTransform());
    // Component fields are not copied yet, only noted down as a pair for CloneHeld to copy later.
    pairs.emplace_back(&clone->GetTransform(), &from);
    for (const auto& component : original.Components()) {
        if (component.get() == &from) continue;
        Component* copy = clone->AddComponent(component->GetType());
        copy->SetEnabled(component->IsEnabled());
        map.Add(*component, *copy);
        pairs.emplace_back(copy, component.get());
    }
    for (int i = 0; i < from.ChildCount(); ++i)
        CloneTree(from.GetChild(i).GetSceneObject(), scene, &clone->GetTransform(), map, pairs);
    return clone;
}

} // namespace

SceneObject* World::CloneHeld(const SceneObject& original, Scene& scene, CloneMap& map) {
    std::vector<std::pair<Component*, const Component*>> pairs;
    SceneObject* root = CloneTree(original, scene, nullptr, map, pairs);
    // Waits until the whole tree is in the map. If a component on the root refers to one on a
    // child, the child's clone must already be known for the reference to be remapped.
    for (const auto& [copy, source] : pairs) copy->GetType().CopyFields(*copy, *source, map);
    return root;
}

void World::MoveObjectToScene(SceneObject& root, Scene& target) {
    if (root.GetTransform().GetParent())
        throw std::invalid_argument("Only a root object can move to another scene: " + root.GetName() +
                                    " has a parent");
    // Fetched before the move, since afterwards the root reports the target as its scene.
    Scene& source = root.GetScene();
    if (&source == &target) return;
    source.RemoveRoot(root);
    MoveToScene(root, target);
    target.AddRoot(root);
}

SceneObject* World::Clone(const SceneObject& original, Transform* parent) {
    Scene& scene = parent ? parent->GetSceneObject().GetScene() : GetActiveScene();
    CloneMap map;
    SceneObject* root = CloneHeld(original, scene, map);
    Transform& transform = root->GetTransform();
    if (parent) {
        transform.SetParent(parent, false);
    } else {
        const Transform& from = original.GetTransform();
        // Without a parent the copy takes the original's position and rotation as the original's
        // transform reports them, even if the original itself sits under a parent.
        transform.SetPositionAndRotation(from.GetPosition(), from.GetRotation());
    }
    // Released only after placement, so whatever the hold was keeping quiet sees the copy under
    // its parent or at its position.
    root->Release();
    return root;
}

ScopedConnection World::AddListener(WorldListener& listener) {
    listeners_.push_back(&listener);
    // The callback keeps a reference to the listener, so the listener must outlive the connection.
    // Dropping one connection removes all entries of that listener, even if it was added twice.
    return ScopedConnection(lifetime_, [this, &listener] { RemoveListener(listener); });
}

void World::RemoveListener(WorldListener& listener) {
    // While listeners are being told something, a removed one is only blanked, so the walk stays valid.
    for (WorldListener*& entry : listeners_)
        if (entry == &listener) entry = nullptr;
    if (notifying_ == 0) std::erase(listeners_, nullptr);
}

template <class F>
void World::NotifyListeners(F&& tell) {
    // Disables and destructions come by the thousand (pools, scene unloads): no copy of the list per call.
    ++notifying_;
    // The size is read again on each pass, so a listener added during the walk is told in the same
    // walk.
    for (std::size_t i = 0; i < listeners_.size(); ++i)
        if (WorldListener* listener = listeners_[i]) tell(*listener);
    // A counter rather than a flag, because a listener can trigger another notification. At depth
    // 2 the inner walk leaves blanked entries alone, and the outermost one erases them.
    if (--notifying_ == 0) std::erase(listeners_, nullptr);
}

void World::ComponentDisabled(Component& component) {
    NotifyListeners([&](WorldListener& listener) { listener.ComponentDisabled(component); });
}

void World::ObjectDestroyed(Object& object) {
    NotifyListeners([&](WorldListener& listener) { listener.ObjectDestroyed(object); });
}

void World::MoveToScene(SceneObject& object, Scene& target) {
    Scene& source = object.GetScene();
    if (&source == &target) return;
    target.Adopt(source.Release(object));
    const Transform& transform = object.GetTransform();
    for (int i = 0; i < transform.ChildCount(); ++i) MoveToScene(transform.GetChild(i).GetSceneObject(), target);
}

// Update lists ---------------------------------------------------------------------------------

void World::Enlist(Component& component) {
    // One bit per list: bit 0 Update, bit 1 LateUpdate, bit 2 FixedUpdate. A value of 5 enlists in
    // slots 0 and 2. Slots already filled are skipped, so enlisting twice is harmless.
    const unsigned calls = component.GetType().FrameCalls();
    for (int slot = 0; slot < 3; ++slot) {
        if (!(calls & (1u << slot)) || component.callSlots_[slot]) continue;
        CallList& list = lists_[slot];
        list.items.push_back(&component);
        // Stores the index plus one, leaving 0 to mean "not listed": the first component gets 1
        // and sits at items[0].
        component.callSlots_[slot] = static_cast<std::uint32_t>(list.items.size());
        ++list.live;
    }
}

void World::Delist(Component& component) {
    for (int slot = 0; slot < 3; ++slot) {
        std::uint32_t& at = component.callSlots_[slot];
        if (!at) continue;
        // Blanked instead of erased, so other components' stored positions and a walk in progress
        // stay valid. Compact closes the gap later.
        lists_[slot].items[at - 1] = nullptr;
        --lists_[slot].live;
        at = 0;
    }
}

// Closes gaps in place and keeps the call order. Items A, null, B become A, B with slots 1 and 2;
// the write position never passes the read position.
void World::Compact(CallList& list, int slot) {
    std::size_t kept = 0;
    for (Component* component : list.items) {
        if (!component) continue;
        list.items[kept++] = component;
        component->callSlots_[slot] = static_cast<std::uint32_t>(kept);
    }
    list.items.resize(kept);
}

template <class F>
void World::Run(CallList& list, int slot, const char* what, F&& call) {
    list.running = true;
    // Components enlisted during the walk wait for the next frame.
    const std::size_t count = list.items.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = list.items[i];
        if (!component) continue;
        try {
            call(*component);
        } catch (const std::exception& error) {
            // Reads the entry again instead of using the local pointer: a component delisted
            // during its own call has left null here, and the message then omits the object.
            LogFailure(what, list.items[i], error.what());
        } catch (...) {
            LogFailure(what, list.items[i], "unknown error");
        }
    }
    list.running = false;
    if (list.live != list.items.size()) Compact(list, slot);
}

void World::RunUpdates() {
    Run(lists_[0], 0, "Update", [](Component& component) { component.Update(); });
}

void World::RunLateUpdates() {
    Run(lists_[1], 1, "LateUpdate", [](Component& component) { component.LateUpdate(); });
}

void World::RunFixedUpdates() {
    Run(lists_[2], 2, "FixedUpdate", [](Component& component) { component.FixedUpdate(); });
}

void World::QueueStart(Component& component) { startQueue_.emplace_back(&component); }

void World::RunStarts() {
    std::vector<Ref<Component>> queue;
    // Components queued by a Start land in the emptied member queue and wait for the next
    // RunStarts.
    queue.swap(startQueue_);
    for (const Ref<Component>& ref : queue) {
        Component* component = ref.Get();
        // Drops entries that were destroyed, already started or are inactive now; a second entry
        // for the same component therefore does nothing.
        if (!component || component->started_ || !component->active_) continue;
        // Set before the call, so a Start that throws is not retried, and the component still goes
        // on to get its frame calls.
        component->started_ = true;
        Guarded("Start", component, [component] { component->Start(); });
        // Start may have destroyed or deactivated its own component, so both are checked again.
        if (ref && component->active_) Enlist(*component);
    }
}

// Destruction and shutdown ---------------------------------------------------------------------

void World::QueueDestroy(Object& object) { destroyQueue_.emplace_back(&object); }

void World::RunDeferredDestruction() {
    // OnDestroy may ask for more destruction; it happens in this same pass.
    while (!destroyQueue_.empty()) {
        std::vector<Ref<Object>> queue;
        queue.swap(destroyQueue_);
        // An object queued twice, or already destroyed along with another, yields null here and is
        // passed over.
        for (const Ref<Object>& ref : queue)
            if (Object* object = ref.Get()) Object::DestroyImmediate(object);
    }
}

void World::NotifyQuit() {
    // Set first, so the callbacks already see IsQuitting() as true.
    quitting_ = true;
    // Collected in full before the first callback, so objects created while quitting are not told.
    // The quitNotified_ flag keeps a repeated NotifyQuit from telling a component twice.
    std::vector<Ref<Component>> components;
    ForEachObject([&](SceneObject& object) {
        for (const auto& component : object.Components()) components.emplace_back(component.get());
    });
    for (const Ref<Component>& ref : components) {
        Component* component = ref.Get();
        if (!component || !component->awake_ || component->quitNotified_ || !component->Notified()) continue;
        component->quitNotified_ = true;
        Guarded("OnApplicationQuit", component, [component] { component->OnApplicationQuit(); });
    }
}

void World::Clear() {
    while (!scenes_.empty()) DestroyScene(*scenes_.back());
    // Cleared after the scenes, because teardown callbacks can still queue work.
    startQueue_.clear();
    destroyQueue_.clear();
}

} // namespace engine
