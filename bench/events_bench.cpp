// Cost of raising an event on the bus: ten handlers on ten receivers, next to a plain loop that makes the
// same ten member calls with no weak check and no snapshot, and to that loop with the weak check alone
// (what holding receivers weakly costs by itself), and to a Boost.Signals2 signal with the same ten
// member calls connected, the usual library answer to the same problem: once with its default mutex and
// once with its single-threaded one, as the bus is single-threaded.

#include <benchmark/benchmark.h>

#include <vector>

#include <boost/signals2/dummy_mutex.hpp>
#include <boost/signals2/signal.hpp>
#include <boost/signals2/signal_type.hpp>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/App.h"
#include "quorvel/core/events/EventManager.h"

namespace {

using Quorvel::Managers::Events::EventArgs;
using Quorvel::Managers::Events::EventHandler;
using Quorvel::Managers::Events::EventManager;
using Quorvel::Managers::Events::IntArgs;
using Quorvel::Managers::Events::Vector3Args;

class Receiver : public engine::Component {
    ENGINE_OBJECT(Receiver, engine::Component, "Bench.Events.Receiver")
public:
    // The same work on either channel, so both compare with the one plain loop.
    [[gnu::noinline]] void OnEvent(EventArgs* args) { total += args != nullptr; }
    long total = 0;
};

constexpr int kHandlers = 10;

std::vector<Receiver*> MakeReceivers() {
    std::vector<Receiver*> receivers;
    for (int i = 0; i < kHandlers; ++i)
        receivers.push_back(engine::SceneObject::Create("Receiver")->AddComponent<Receiver>());
    return receivers;
}

void BM_RaiseTenHandlers(benchmark::State& state) {
    engine::App app;
    EventManager bus;
    bus.Initialize();
    for (Receiver* receiver : MakeReceivers())
        bus.Register(EventTypes::LevelStart, EventHandler(*receiver, &Receiver::OnEvent), false);
    IntArgs args(1);
    for (auto _ : state) {
        bus.InvokeEvent(EventTypes::LevelStart, &args);
        benchmark::ClobberMemory();
    }
    state.SetLabel("baseline:BM_PlainLoopTenCallbacks");
}
BENCHMARK(BM_RaiseTenHandlers);

void BM_RunOnStationaryTenHandlers(benchmark::State& state) {
    engine::App app;
    EventManager bus;
    bus.Initialize();
    for (Receiver* receiver : MakeReceivers()) bus.RegisterOnStationary(EventHandler(*receiver, &Receiver::OnEvent), false);
    Vector3Args args(1, 0, 0);
    for (auto _ : state) {
        bus.RunOnStationary(&args);
        benchmark::ClobberMemory();
    }
    state.SetLabel("baseline:BM_PlainLoopTenCallbacks");
}
BENCHMARK(BM_RunOnStationaryTenHandlers);

void BM_PlainLoopTenCallbacks(benchmark::State& state) {
    engine::App app;
    struct Call {
        Receiver* receiver;
        void (Receiver::*operation)(EventArgs*);
    };
    std::vector<Call> calls;
    for (Receiver* receiver : MakeReceivers()) calls.push_back({receiver, &Receiver::OnEvent});
    benchmark::DoNotOptimize(calls.data());
    IntArgs args(1);
    for (auto _ : state) {
        for (const Call& call : calls) (call.receiver->*call.operation)(&args);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainLoopTenCallbacks);

void BM_PlainLoopTenWeakCallbacks(benchmark::State& state) {
    engine::App app;
    struct Call {
        engine::Ref<Receiver> receiver;
        void (Receiver::*operation)(EventArgs*);
    };
    std::vector<Call> calls;
    for (Receiver* receiver : MakeReceivers()) calls.push_back({receiver, &Receiver::OnEvent});
    benchmark::DoNotOptimize(calls.data());
    IntArgs args(1);
    for (auto _ : state) {
        for (const Call& call : calls)
            if (Receiver* receiver = call.receiver.Get()) (receiver->*call.operation)(&args);
        benchmark::ClobberMemory();
    }
    state.SetLabel("baseline:BM_PlainLoopTenCallbacks");
}
BENCHMARK(BM_PlainLoopTenWeakCallbacks);

// Ten handlers on a signal of the given type; its ratio is to the bus, so it reads as the bus's margin.
template <class Signal>
void RaiseSignal(benchmark::State& state) {
    engine::App app;
    Signal signal;
    for (Receiver* receiver : MakeReceivers())
        signal.connect([receiver](EventArgs* args) { receiver->OnEvent(args); });
    IntArgs args(1);
    for (auto _ : state) {
        signal(&args);
        benchmark::ClobberMemory();
    }
    state.SetLabel("baseline:BM_RaiseTenHandlers");
}

// The library's default, which locks a mutex on every call.
void BM_Signals2TenHandlers(benchmark::State& state) { RaiseSignal<boost::signals2::signal<void(EventArgs*)>>(state); }
BENCHMARK(BM_Signals2TenHandlers);

// Like for like: the bus is single-threaded, so the library gets its no-op mutex too.
void BM_Signals2SingleThreadedTenHandlers(benchmark::State& state) {
    using Signal = boost::signals2::signal_type<
        void(EventArgs*), boost::signals2::keywords::mutex_type<boost::signals2::dummy_mutex>>::type;
    RaiseSignal<Signal>(state);
}
BENCHMARK(BM_Signals2SingleThreadedTenHandlers);

} // namespace
