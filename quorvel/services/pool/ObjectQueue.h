#pragma once
// ObjectQueue: the idle objects of one pool, oldest first, in a ring that reuses its storage, so that
// taking and returning objects allocates nothing once the ring has grown to the pool's size.

#include <cstddef>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace Quorvel::Managers::Pool {

class ObjectQueue {
public:
    std::size_t Count() const { return count_; }
    bool Empty() const { return count_ == 0; }

    // Appends at the back, doubling the ring when it is full.
    void Enqueue(engine::Ref<engine::SceneObject> object);
    // Removes and returns the oldest; none when the queue is empty.
    engine::Ref<engine::SceneObject> Dequeue();
    // True when the object is waiting in this queue.
    bool Contains(const engine::SceneObject& object) const;

private:
    std::vector<engine::Ref<engine::SceneObject>> ring_;
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};

} // namespace Quorvel::Managers::Pool
