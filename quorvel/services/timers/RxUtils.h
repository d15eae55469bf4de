#pragma once
// RxUtils: one-shot and repeating reactive timers on scaled game time, handing back the disposable
// subscription. The owner variants also tie the subscription to a scene object, so that destroying the
// object disposes it; the caller may still dispose it earlier.

#include <functional>

#include "engine/rx/Observable.h"

namespace engine {
class SceneObject;
}

namespace Quorvel::Utility {

class RxUtils {
public:
    RxUtils() = delete;

    // Calls `action` once after `second` seconds, unless disposed first.
    static engine::Subscription Delay(float second, std::function<void()> action);
    // Calls `action` after every `second` seconds until disposed.
    static engine::Subscription Interval(float second, std::function<void()> action);
    static engine::Subscription Delay(float second, std::function<void()> action, const engine::SceneObject& obj);
    static engine::Subscription Interval(float second, std::function<void()> action, const engine::SceneObject& obj);
};

} // namespace Quorvel::Utility
