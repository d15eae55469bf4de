#pragma once
// World: the scenes of a running app and the bookkeeping of the component life cycle: which
// components get frame calls, which wait for Start, and what is destroyed at the end of the frame.
// One world is current at a time; scene objects made without a scene go into its active scene.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FunctionRef.h"
#include "engine/core/Handle.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ScratchVector.h"

namespace engine {

// Told about life-cycle changes that other systems (routines, tweens, timers) tie their work to.
class WorldListener {
public:
    virtual ~WorldListener() = default;
    // The component stopped being active and enabled (disabled, deactivated or being destroyed).
    virtual void ComponentDisabled(Component& component) { (void)component; }
    // The object (a component or scene object) is about to be freed.
    virtual void ObjectDestroyed(Object& object) { (void)object; }
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The current world; throws std::logic_error when there is none.
    static World& Current();
    static World* TryCurrent();

    // Scenes ------------------------------------------------------------------------------------
    Scene& CreateScene(std::string name, std::string path = {});
    // Destroys the scene's objects, with their notifications, then the scene.
    void DestroyScene(Scene& scene);
    // The scene new objects go into; the first scene made until another is chosen.
    Scene& GetActiveScene();
    void SetActiveScene(Scene& scene);
    const std::vector<std::unique_ptr<Scene>>& Scenes() const { return scenes_; }
    Scene* FindScene(int handle) const;

    // Copy an object tree into `parent` (none: a root of the active scene). References that point
    // inside the tree are remapped to the clones by the type registry's field copiers.
    SceneObject* Clone(const SceneObject& original, Transform* parent = nullptr);
    // The same copy as a held root of `scene` (see SceneObject::CreateHeld) at the original's local
    // placement; the caller releases it. `map` receives every original and its clone.
    SceneObject* CloneHeld(const SceneObject& original, Scene& scene, CloneMap& map);
    // Moves a root object with its descendants into another scene, as the last root there.
    // Throws std::invalid_argument for an object that has a parent.
    void MoveObjectToScene(SceneObject& root, Scene& target);

    // Every component of type T in loaded scenes, in hierarchy order. Without includeInactive only
    // enabled components of active objects count; with it every component does.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    // Calls `visit` on every scene object of every scene in hierarchy order, inactive ones too.
    void ForEachObject(const std::function<void(SceneObject&)>& visit) const;

    // Spare lists for the walks that copy children or components before calling out (see ScratchVector).
    ScratchPool<Ref<SceneObject>>& ObjectLists() { return objectLists_; }
    ScratchPool<Ref<Component>>& ComponentLists() { return componentLists_; }

    // Editing mode: only types marked RunsWhileEdited get notifications. Set it before building scenes.
    bool IsEditing() const { return editing_; }
    void SetEditing(bool editing) { editing_ = editing; }
    bool IsQuitting() const { return quitting_; }

    // Tells `listener` about life-cycle changes until the connection goes; one removed while
    // listeners are being told is not told again.
    [[nodiscard]] ScopedConnection AddListener(WorldListener& listener);

    // Frame steps, called by the app's loop in this order ---------------------------------------
    void RunFixedUpdates();
    void RunStarts();
    void RunUpdates();
    void RunLateUpdates();
    void RunDeferredDestruction();
    // OnApplicationQuit to every awakened component, before anything is disabled or destroyed.
    void NotifyQuit();
    // Destroys every scene, as at shutdown.
    void Clear();

    // How many components get each frame call (for tests and benchmarks).
    std::size_t UpdateCount() const { return lists_[0].live; }

private:
    friend class Component;
    friend class SceneObject;
    friend class Transform;

    struct CallList {
        std::vector<Component*> items;
        std::size_t live = 0;
        bool running = false;
    };

    void Enlist(Component& component);
    void Delist(Component& component);
    void QueueStart(Component& component);
    void QueueDestroy(Object& object);
    void ComponentDisabled(Component& component);
    void ObjectDestroyed(Object& object);
    template <class F>
    void NotifyListeners(F&& tell);
    void RemoveListener(WorldListener& listener);
    // Moves an object and its descendants into another scene's ownership.
    void MoveToScene(SceneObject& object, Scene& target);
    template <class F>
    void Run(CallList& list, int slot, const char* what, F&& call);
    void Compact(CallList& list, int slot);

    // The walks' snapshots of children and components (declared before the scenes, so that objects
    // torn down with their scenes still find them).
    ScratchPool<Ref<SceneObject>> objectLists_;
    ScratchPool<Ref<Component>> componentLists_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* activeScene_ = nullptr;
    int nextSceneHandle_ = 1;
    CallList lists_[3];  // Update, LateUpdate, FixedUpdate
    std::vector<Ref<Component>> startQueue_;
    std::vector<Ref<Object>> destroyQueue_;
    std::vector<WorldListener*> listeners_;
    int notifying_ = 0;
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);  // connections disconnect only while it lives
    bool editing_ = false;
    bool quitting_ = false;
    World* previous_ = nullptr;
};

// Runs `call`, logging an exception it throws as "<what> of <object> failed: <message>".
// Every callback the frame loop makes goes through here, so one failure never stops the loop.
// The callable is borrowed for the call, so a frame's callbacks allocate nothing.
void Guarded(const char* what, const Object* object, FunctionRef<void()> call);

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    T* found = nullptr;
    for (const auto& scene : scenes_) {
        for (SceneObject* root : scene->RootObjects()) {
            root->VisitDepthFirst(
                [&](const SceneObject& object) {
                    for (const auto& component : object.Components()) {
                        T* candidate = ObjectCast<T>(component.get());
                        if (candidate && (includeInactive || component->IsActiveAndEnabled())) {
                            found = candidate;
                            return true;
                        }
                    }
                    return false;
                },
                includeInactive);
            if (found) return found;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> found;
    for (const auto& scene : scenes_) {
        for (SceneObject* root : scene->RootObjects()) {
            root->VisitDepthFirst(
                [&](const SceneObject& object) {
                    for (const auto& component : object.Components()) {
                        T* candidate = ObjectCast<T>(component.get());
                        if (candidate && (includeInactive || component->IsActiveAndEnabled())) found.push_back(candidate);
                    }
                    return false;
                },
                includeInactive);
        }
    }
    return found;
}

} // namespace engine
