#pragma once
// Event handlers and handler lists.
//
// A handler is one operation of one receiver. It holds the receiver weakly: once the receiver is
// destroyed the handler stays wherever it was added but is never called. Two handlers are equal when
// they have the same receiver (by object identity, not address) and the same operation, so a handler
// made anew for the same receiver and operation removes the one added earlier.
//
//     bus.Register(EventTypes::LevelFail, EventHandler(*this, &ScaleController::LevelFail), true);
//
// A handler list calls its handlers in order. A call uses the list as it was when the call began:
// handlers added or removed during it count from the next call on. A handler that throws is logged
// with its receiver and the call goes on with the next, so one broken receiver never silences the
// others. Lists are values; copying one is cheap, and the copies change independently.

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace Quorvel::Managers::Events {

class EventArgs;

template <class TArgs>
class Handler {
public:
    using Function = std::function<void(TArgs*)>;

    // The operation `operation` of `receiver`; it may be declared in a base class C of T. A virtual
    // operation reaches the receiver's override.
    //
    // The operation is kept as a member of engine::Object: the converted pointer still names C's own
    // operation, and calling it on the receiver is defined because the receiver's type contains it. So
    // handlers of every class share one form, compared and called without a trampoline.
    template <class T, class C>
        requires std::is_base_of_v<engine::Object, C> && std::is_base_of_v<C, T>
    Handler(T& receiver, void (C::*operation)(TArgs*))
        : receiver_(&receiver), hasReceiver_(true), operation_(static_cast<Operation>(operation)) {}

    // A callable known by the name `operation`, held for `receiver`: it is skipped once the receiver
    // is destroyed, and equals every handler of the same receiver and name.
    static Handler Named(engine::Object& receiver, std::string operation, Function call) {
        return Handler(&receiver, std::move(operation), std::move(call));
    }
    // A callable that belongs to no object (a free function, a lambda without captures), known by the
    // name `operation`: it equals every receiver-less handler of that name.
    static Handler Static(std::string operation, Function call) {
        return Handler(nullptr, std::move(operation), std::move(call));
    }

    // Calls the operation with `args` (possibly none), unless the receiver has been destroyed.
    void operator()(TArgs* args) const {
        engine::Object* receiver = nullptr;
        if (hasReceiver_) {
            receiver = receiver_.Get();
            if (!receiver) return;
        }
        if (operation_)
            (receiver->*operation_)(args);
        else
            named_->call(args);
    }

    // False once the receiver has been destroyed; always true for a handler without one.
    bool IsLive() const { return !hasReceiver_ || receiver_.Get() != nullptr; }

    // Who the handler is, for a log line: "of Scale (ScaleController)", "'OnDrag' of Runner
    // (PathFollowerMove)", or "'levelshots'" for one without a receiver.
    std::string Describe() const {
        const engine::Object* receiver = receiver_.Get();
        const std::string of = receiver ? "of " + receiver->ToString() : hasReceiver_ ? "of a destroyed object" : "";
        if (operation_) return of;
        return "'" + named_->operation + "'" + (of.empty() ? "" : " " + of);
    }

    friend bool operator==(const Handler& a, const Handler& b) {
        if (a.hasReceiver_ != b.hasReceiver_) return false;
        if (a.hasReceiver_ && !(a.receiver_.Id() == b.receiver_.Id())) return false;
        if (a.operation_ || b.operation_) return a.operation_ == b.operation_;
        return a.named_->operation == b.named_->operation;
    }

private:
    using Operation = void (engine::Object::*)(TArgs*);
    struct NamedCall {
        std::string operation;
        Function call;
    };

    Handler(engine::Object* receiver, std::string operation, Function call)
        : receiver_(receiver),
          hasReceiver_(receiver != nullptr),
          named_(std::make_shared<const NamedCall>(NamedCall{std::move(operation), std::move(call)})) {}

    engine::Ref<engine::Object> receiver_;
    bool hasReceiver_ = false;
    Operation operation_ = nullptr;  // a member operation, or none for a named callable
    std::shared_ptr<const NamedCall> named_;
};

template <class TArgs>
class HandlerList {
public:
    HandlerList() = default;
    HandlerList(const HandlerList& other) : block_(other.block_) {
        if (block_) ++block_->refs;
    }
    HandlerList(HandlerList&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
    HandlerList& operator=(HandlerList other) noexcept {
        std::swap(block_, other.block_);
        return *this;
    }
    ~HandlerList() { Release(block_); }

    bool Empty() const { return !block_ || block_->handlers.empty(); }
    // How many handlers the list holds, those of destroyed receivers included.
    std::size_t Size() const { return block_ ? block_->handlers.size() : 0; }

    // Appends the handler; the same handler may be in the list more than once.
    void Add(Handler<TArgs> handler) { Own().handlers.push_back(std::move(handler)); }
    // Removes the last occurrence of the handler; false when it is not in the list.
    bool RemoveLast(const Handler<TArgs>& handler) {
        const std::size_t index = LastIndexOf(handler);
        if (index == kNone) return false;
        auto& handlers = Own().handlers;
        handlers.erase(handlers.begin() + static_cast<std::ptrdiff_t>(index));
        return true;
    }

    // Calls every handler in order. One that throws is logged as "<what> handler <who> failed:
    // <message>", `what()` naming the list (an event, a slot), and the call goes on with the next.
    // The call touches neither this list nor its owner once the handlers run, so a handler may destroy
    // both.
    template <class What>
    void Invoke(TArgs* args, const What& what) const {
        if (Empty()) return;
        Pin pin(block_);
        for (const Handler<TArgs>& handler : pin.block->handlers) {
            try {
                handler(args);
            } catch (const std::exception& error) {
                Failed(what(), handler, error.what());
            } catch (...) {
                Failed(what(), handler, "unknown error");
            }
        }
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    // Shared by the lists that copied one another and by the calls running over it; changed in place
    // only while nothing else holds it.
    struct Block {
        std::vector<Handler<TArgs>> handlers;
        std::size_t refs = 1;
    };
    struct Pin {
        explicit Pin(Block* pinned) : block(pinned) { ++block->refs; }
        ~Pin() { Release(block); }
        Pin(const Pin&) = delete;
        Pin& operator=(const Pin&) = delete;
        Block* block;
    };

    [[gnu::cold]] static void Failed(std::string_view what, const Handler<TArgs>& handler, const char* message) {
        engine::Log::Error(std::string(what) + " handler " + handler.Describe() + " failed: " + message);
    }
    static void Release(Block* block) {
        if (block && --block->refs == 0) delete block;
    }
    Block& Own() {
        if (!block_) {
            block_ = new Block;
        } else if (block_->refs > 1) {
            Block* copy = new Block{block_->handlers, 1};
            Release(block_);
            block_ = copy;
        }
        return *block_;
    }
    std::size_t LastIndexOf(const Handler<TArgs>& handler) const {
        if (!block_) return kNone;
        const auto& handlers = block_->handlers;
        for (std::size_t i = handlers.size(); i-- > 0;)
            if (handlers[i] == handler) return i;
        return kNone;
    }

    Block* block_ = nullptr;
};

// A holder of one handler list for records of type T, empty when made.
template <class T>
class EventHolder {
public:
    HandlerList<T> OnEvent;
};

using EventHandler = Handler<EventArgs>;
using EventHandlerList = HandlerList<EventArgs>;

} // namespace Quorvel::Managers::Events
