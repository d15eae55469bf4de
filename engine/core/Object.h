#pragma once
// Object: the base of everything a weak reference can point at (scene objects, components, assets).
// Every live object holds a slot in one table; a slot's generation changes when its object dies,
// so a stale handle never matches a later object, even one built at the same address.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

class TypeInfo;
template <class T>
class TypeBuilder;

struct ObjectId {
    std::uint32_t index = 0;  // 0 is never a live object
    std::uint32_t generation = 0;
    friend bool operator==(ObjectId, ObjectId) = default;
};

// Thrown when code uses a reference whose target is gone; the frame loop logs it and goes on.
class MissingReference : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId Id() const { return id_; }
    // The registered type of the most derived class.
    virtual const TypeInfo& GetType() const = 0;
    static const TypeInfo& StaticType();
    // Types describe themselves in a static Bind of their own; this one stands for "nothing to add".
    static void Bind(TypeBuilder<Object>&) {}

    virtual const std::string& GetName() const { return name_; }
    virtual void SetName(std::string name) { name_ = std::move(name); }
    // The text log lines use for this object.
    virtual std::string ToString() const;

    // True while the object with this id has not been destroyed. Inline: every Ref read asks it.
    static bool IsAlive(ObjectId id);
    // The live object with this id, or none.
    static Object* Find(ObjectId id);

    // Destroy at the end of the current frame (scene objects with their children and components).
    static void Destroy(Object* object);
    // Destroy now, with the notifications a deferred destruction would give.
    static void DestroyImmediate(Object* object);

protected:
    // Called by Destroy/DestroyImmediate; scene objects and components override it.
    virtual void DestroyNow();
    virtual void QueueDestroy();

private:
    ObjectId id_;
    std::string name_;
};

namespace detail {
struct ObjectSlot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};
// The slot table behind ObjectId; main thread only. Constant-initialised, so usable at any time.
inline std::vector<ObjectSlot> objectSlots;
} // namespace detail

inline bool Object::IsAlive(ObjectId id) {
    const std::vector<detail::ObjectSlot>& slots = detail::objectSlots;
    return id.index < slots.size() && slots[id.index].generation == id.generation && slots[id.index].object;
}

} // namespace engine
