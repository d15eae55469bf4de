/*
 * Stores calls as a weak target, a method name and an argument, and resolves the name against the
 * target's runtime type each time the list is invoked. Listeners are plain functions kept apart
 * from those entries, found again only by id.
 */
#include "engine/core/CallbackList.h"

#include <stdexcept>

#include "engine/core/TypeInfo.h"

namespace engine {

void CallbackList::Add(Object& target, std::string method, CallbackArgument argument) {
    entries_.push_back({Ref<Object>(&target), std::move(method), std::move(argument)});
}

int CallbackList::AddListener(std::function<void()> listener) {
    // RemoveAllListeners does not reset the counter, so an old id does not match a newer listener.
    const int id = nextId_++;
    listeners_.push_back({id, std::move(listener)});
    return id;
}

void CallbackList::RemoveListener(int id) {
    std::erase_if(listeners_, [id](const Listener& listener) { return listener.id == id; });
}

Argument ToArgument(const CallbackArgument& argument) {
    return std::visit(
        [](const auto& value) -> Argument {
            using V = std::decay_t<decltype(value)>;
            // An object reference whose target is gone gives an Object* holding null, not the
            // monostate kind.
            if constexpr (std::is_same_v<V, Ref<Object>>)
                return value.Get();
            else
                return value;
        },
        argument);
}

void CallbackList::Invoke() const {
    // A call may change this list (a button that rewires itself); the calls as they were at the start run.
    const std::vector<Callback> entries = entries_;
    for (const Callback& entry : entries) {
        Object* target = entry.target.Get();
        if (!target) continue;
        const MethodInfo* method = target->GetType().FindMethod(entry.method);
        if (!method)
            throw std::runtime_error("Callback target " + target->ToString() + " has no operation '" + entry.method +
                                     "'");
        method->invoke(*target, ToArgument(entry.argument));
    }
    // Copied only after the entries ran: a listener added by an entry still runs in this call,
    // while one removed by another listener runs once more.
    const std::vector<Listener> listeners = listeners_;
    for (const Listener& listener : listeners) listener.call();
}

bool operator==(const CallbackList& a, const CallbackList& b) {
    if (a.entries_.size() != b.entries_.size()) return false;
    for (std::size_t i = 0; i < a.entries_.size(); ++i) {
        const Callback& x = a.entries_[i];
        const Callback& y = b.entries_[i];
        // Arguments are equal only when their kinds match too: int 1 differs from float 1.0.
        if (!(x.target == y.target) || x.method != y.method || !(x.argument == y.argument)) return false;
    }
    return true;
}

} // namespace engine
