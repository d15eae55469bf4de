#pragma once
// CallbackList: an authored list of calls, each a target object, the name of one of its registered
// operations and an optional fixed argument, invoked in list order (a button's click, an animation's
// end). Code may add listeners of its own, which run after the authored entries.

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Argument.h"
#include "engine/core/Ref.h"

namespace engine {

// A fixed argument as a list keeps it: an object argument is held weakly, like every reference.
using CallbackArgument = std::variant<std::monostate, bool, int, float, std::string, Ref<Object>>;

struct Callback {
    Ref<Object> target;
    std::string method;
    CallbackArgument argument;
};

class CallbackList {
public:
    // Appends an authored entry.
    void Add(Object& target, std::string method, CallbackArgument argument = {});
    std::vector<Callback>& Entries() { return entries_; }
    const std::vector<Callback>& Entries() const { return entries_; }

    // Adds a listener from code; the returned id removes it again.
    int AddListener(std::function<void()> listener);
    void RemoveListener(int id);
    void RemoveAllListeners() { listeners_.clear(); }

    // Calls every entry in order, then the listeners. An entry whose target is gone is skipped; one
    // whose target has no such operation throws std::runtime_error, as does a failing call.
    void Invoke() const;

    // Authored entries compare; listeners from code do not take part.
    friend bool operator==(const CallbackList& a, const CallbackList& b);

    // Copies keep the authored entries only: listeners belong to the code that added them.
    CallbackList() = default;
    CallbackList(const CallbackList& other) : entries_(other.entries_) {}
    CallbackList& operator=(const CallbackList& other) {
        entries_ = other.entries_;
        return *this;
    }

private:
    struct Listener {
        int id;
        std::function<void()> call;
    };
    std::vector<Callback> entries_;
    std::vector<Listener> listeners_;
    int nextId_ = 1;
};

// The argument an operation receives for a stored one (an object argument that is gone reads as none).
Argument ToArgument(const CallbackArgument& argument);

} // namespace engine
