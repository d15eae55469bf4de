#pragma once
// Component: a behaviour attached to a scene object. The world calls its notifications in this order:
// Awake (created, once, when its object is first active), OnEnable, Start (once, before its first
// frame), then FixedUpdate / Update / LateUpdate each frame while it is enabled and its object is
// active, OnDisable, and OnDestroy. OnApplicationQuit reaches every awakened component before shutdown
// disables or destroys anything.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"

namespace engine {

class SceneObject;
class Transform;
class Collider;
class Routine;
class World;

// Identifies one frame routine; null is none. Once the routine has ended or was stopped the handle
// reads as not running, even after its slot went to a newer routine.
using RoutineHandle = Handle<Routine>;

class Component : public Object {
public:
    static const TypeInfo& StaticType();
    static void Bind(TypeBuilder<Component>&) {}

    SceneObject& GetSceneObject() const { return *object_; }
    Transform& GetTransform() const;
    // A component is named after its scene object.
    const std::string& GetName() const override;
    void SetName(std::string name) override;
    const std::string& GetTag() const;
    bool CompareTag(std::string_view tag) const;

    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on an active object, and told so (OnEnable has run).
    bool IsActiveAndEnabled() const { return active_; }
    bool HasStarted() const { return started_; }

    template <class T>
    T* GetComponent() const;

    // Frame routines: the first step runs inside this call, up to its first wait. They all stop when
    // the component is disabled, its object deactivated or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Call an operation registered under `method` after `delay` seconds of scaled time. Delayed calls
    // go on while the component is disabled and end with its destruction.
    void Invoke(std::string_view method, float delay);
    void CancelInvoke(std::string_view method);
    void CancelInvoke();
    bool IsInvoking(std::string_view method) const;

    // Notifications; override the ones the component needs.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    virtual void OnTransformParentChanged() {}
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    virtual void OnTriggerExit(Collider& other) { (void)other; }

protected:
    void QueueDestroy() override;
    void DestroyNow() override;

private:
    friend class SceneObject;
    friend class World;

    // Brings OnEnable/OnDisable in line with the enabled flag and the object's activity.
    void RefreshActivation();
    bool Notified() const;  // false for components the editing mode keeps quiet

    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool awake_ = false;
    bool active_ = false;
    bool started_ = false;
    bool destroying_ = false;
    bool destroyQueued_ = false;
    bool quitNotified_ = false;
    std::uint32_t callSlots_[3] = {0, 0, 0};  // positions in the world's update lists, plus one
};

} // namespace engine

// Users of a component get the whole object model; the template bodies live at the end of SceneObject.h.
#include "engine/core/Transform.h"
