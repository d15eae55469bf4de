/*
 * Keeps the objects in a circular buffer where the i-th oldest sits at (head_ + i) modulo the
 * size; growing and taking both preserve that order.
 */
#include "quorvel/services/pool/ObjectQueue.h"

#include <utility>

namespace Quorvel::Managers::Pool {

void ObjectQueue::Enqueue(engine::Ref<engine::SceneObject> object) {
    if (count_ == ring_.size()) {
        std::vector<engine::Ref<engine::SceneObject>> grown(ring_.empty() ? 8 : ring_.size() * 2);
        // Unrolls the ring from the oldest on, since wrapped positions would be wrong under the
        // new size: with size 8 and head_ 6, slots 6, 7, 0 become 0, 1, 2.
        for (std::size_t i = 0; i < count_; ++i) grown[i] = ring_[(head_ + i) % ring_.size()];
        ring_ = std::move(grown);
        head_ = 0;
    }
    ring_[(head_ + count_) % ring_.size()] = object;
    ++count_;
}

engine::Ref<engine::SceneObject> ObjectQueue::Dequeue() {
    if (count_ == 0) return {};
    engine::Ref<engine::SceneObject> oldest = std::exchange(ring_[head_], {});
    head_ = (head_ + 1) % ring_.size();
    --count_;
    return oldest;
}

bool ObjectQueue::Contains(const engine::SceneObject& object) const {
    for (std::size_t i = 0; i < count_; ++i)
        if (ring_[(head_ + i) % ring_.size()].Id() == object.Id()) return true;
    return false;
}

} // namespace Quorvel::Managers::Pool
