/*
 * Each timer drops the tick number its observable delivers and calls the plain callback; the owner
 * variants build that same subscription first and then tie it to the object.
 */
#include "quorvel/services/timers/RxUtils.h"

#include "engine/core/SceneObject.h"

namespace Quorvel::Utility {

engine::Subscription RxUtils::Delay(float second, std::function<void()> action) {
    // The callback is called without an emptiness test, so it must hold a function.
    return engine::Observable::Timer(second).Subscribe([action = std::move(action)](std::int64_t) { action(); });
}

engine::Subscription RxUtils::Interval(float second, std::function<void()> action) {
    return engine::Observable::Interval(second).Subscribe([action = std::move(action)](std::int64_t) { action(); });
}

engine::Subscription RxUtils::Delay(float second, std::function<void()> action, const engine::SceneObject& obj) {
    return Delay(second, std::move(action)).AddTo(obj);
}

engine::Subscription RxUtils::Interval(float second, std::function<void()> action, const engine::SceneObject& obj) {
    return Interval(second, std::move(action)).AddTo(obj);
}

} // namespace Quorvel::Utility
