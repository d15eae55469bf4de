#include "engine/core/Object.h"

#include <limits>
#include <vector>

#include "engine/core/TypeInfo.h"

namespace engine {
namespace {

using detail::ObjectSlot;

// Main thread only, like everything that touches objects.
struct ObjectTable {
    std::vector<ObjectSlot>& slots = detail::objectSlots;
    std::vector<std::uint32_t> free;

    ObjectId Acquire(Object* object) {
        if (slots.empty()) slots.push_back(ObjectSlot{});  // slot 0 stays empty so a zero id is never live
        std::uint32_t index;
        if (!free.empty()) {
            index = free.back();
            free.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots.size());
            slots.push_back(ObjectSlot{});
        }
        slots[index].object = object;
        return {index, slots[index].generation};
    }

    void Release(ObjectId id) {
        ObjectSlot& slot = slots[id.index];
        slot.object = nullptr;
        // A slot whose generation would wrap is retired instead, so an old id can never match again.
        if (slot.generation == std::numeric_limits<std::uint32_t>::max()) return;
        ++slot.generation;
        free.push_back(id.index);
    }
};

ObjectTable& Table() {
    static ObjectTable table;
    return table;
}

} // namespace

Object::Object() : id_(Table().Acquire(this)) {}

Object::~Object() { Table().Release(id_); }

const TypeInfo& Object::StaticType() {
    static const TypeInfo& info = [] () -> const TypeInfo& {
        static TypeInfo type("Engine.Object", nullptr);
        TypeRegistry::Add(type);
        return type;
    }();
    return info;
}

std::string Object::ToString() const { return GetName() + " (" + GetType().Name() + ")"; }

Object* Object::Find(ObjectId id) { return IsAlive(id) ? detail::objectSlots[id.index].object : nullptr; }

void Object::Destroy(Object* object) {
    if (object && IsAlive(object->Id())) object->QueueDestroy();
}

void Object::DestroyImmediate(Object* object) {
    if (object && IsAlive(object->Id())) object->DestroyNow();
}

// Plain objects (assets made in code) have no frame to wait for.
void Object::QueueDestroy() { DestroyNow(); }

void Object::DestroyNow() { delete this; }

} // namespace engine
