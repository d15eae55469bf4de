/*
 * Pins down how EventManager delivers events: order, handler identity, failing or destroyed
 * receivers, cleanup at level end and the separate stationary channel. Listener components write
 * to a shared journal when called and can then run an action set by the test, which lets a handler
 * register, raise or destroy things in the middle of a raise. Taking the journal also empties it,
 * so each comparison covers only what happened since the last one. Keyed calls need Initialize
 * first, which the fixture does; the two tests at the end set up what they need themselves.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "EventsFixture.h"
#include "engine/core/Log.h"
#include "engine/runtime/App.h"
#include "quorvel/core/events/EventManager.h"

using engine::Object;
using events_testing::DerivedListener;
using events_testing::Listener;
using events_testing::MakeListener;
using Quorvel::Managers::Events::EventArgs;
using Quorvel::Managers::Events::EventHandler;
using Quorvel::Managers::Events::EventManager;
using Quorvel::Managers::Events::EventTypeName;
using Quorvel::Managers::Events::IntArgs;
using Quorvel::Managers::Events::kEventTypeCount;
using Quorvel::Managers::Events::Vector3Args;
using testing::ElementsAre;
using testing::IsEmpty;
using testing_support::TakeJournal;

namespace {

// A new handler is built on each call. Since handlers compare by receiver and operation, A(one)
// given to Unregister matches an A(one) registered earlier.
EventHandler A(Listener* listener) { return EventHandler(*listener, &Listener::OnA); }
EventHandler B(Listener* listener) { return EventHandler(*listener, &Listener::OnB); }

class EventBus : public testing::Test {
protected:
    // The journal is shared, so entries left by an earlier test are thrown away first.
    EventBus() {
        TakeJournal();
        bus->Initialize();
    }

    void Raise(EventTypes type, EventArgs* args = nullptr) { bus->InvokeEvent(type, args); }

    // Members are constructed in this order, so the app exists before MakeListener creates scene
    // objects, and it is destroyed after the bus.
    engine::App app;
    // Held by pointer so that a handler can destroy the bus during a raise.
    std::unique_ptr<EventManager> bus = std::make_unique<EventManager>();
    Listener* one = MakeListener("one");
    Listener* two = MakeListener("two");
    Listener* three = MakeListener("three");
};

TEST_F(EventBus, RaisingWithoutHandlersDoesNothing) {
    IntArgs args(4);
    // The kinds are walked as numbers from 0 to kEventTypeCount - 1. One that Initialize had left
    // out would throw std::out_of_range here.
    for (std::int32_t kind = 0; kind < kEventTypeCount; ++kind) {
        EXPECT_NO_THROW(Raise(static_cast<EventTypes>(kind)));
        EXPECT_NO_THROW(Raise(static_cast<EventTypes>(kind), &args));
    }
    EXPECT_THAT(TakeJournal(), IsEmpty());
}

TEST_F(EventBus, HandlersRunInRegistrationOrderWithTheRecord) {
    // The listeners register in another order than they were created in, so the journal can only
    // match if registration decides the order.
    bus->Register(EventTypes::LevelStart, B(two), false);
    bus->Register(EventTypes::LevelStart, A(one), false);
    bus->Register(EventTypes::LevelStart, A(three), false);
    bus->Register(EventTypes::LevelFail, A(two), false);

    IntArgs level(7);
    Raise(EventTypes::LevelStart, &level);
    EXPECT_THAT(TakeJournal(), ElementsAre("two:B(7)", "one:A(7)", "three:A(7)"));
    // No record is passed this time, so the entry has no brackets. The LevelStart handlers stay
    // silent because each kind has its own list.
    Raise(EventTypes::LevelFail);
    EXPECT_THAT(TakeJournal(), ElementsAre("two:A"));
}

TEST_F(EventBus, DuplicatesAreCalledEachTimeAndUnregisterRemovesTheLastOccurrence) {
    bus->Register(EventTypes::LevelStart, A(one), false);
    bus->Register(EventTypes::LevelStart, A(two), false);
    bus->Register(EventTypes::LevelStart, A(one), false);
    Raise(EventTypes::LevelStart);
    EXPECT_THAT(TakeJournal(), ElementsAre("one:A", "two:A", "one:A"));

    // The list is one, two, one. Removing the last match leaves one, two, while removing the first
    // would leave two, one, so the journal order tells them apart.
    bus->Unregister(EventTypes::LevelStart, A(one));
    Raise(EventTypes::LevelStart);
    EXPECT_THAT(TakeJournal(), ElementsAre("one:A", "two:A"));
}

TEST_F(EventBus, UnregisteringWhatIsNotRegisteredChangesNothing) {
    bus->Register(EventTypes::LevelStart, A(one), false);
    bus->Unregister(EventTypes::LevelStart, B(one));  // same receiver, other operation
    bus->Unregister(EventTypes::LevelStart, A(two));  // same operation, other receiver
    bus->Unregister(EventTypes::LevelFail, A(one));   // other kind
    Raise(EventTypes::LevelStart);
    EXPECT_THAT(TakeJournal(), ElementsAre("one:A"));
}

TEST_F(EventBus, HandlersAreEqualByReceiverAndOperation) {
    Listener* derived = engine::SceneObject::Create("derived")->AddComponent<DerivedListener>();
    EXPECT_EQ(A(one), A(one));
    EXPECT_FALSE(A(one) == B(one));
    EXPECT_FALSE(A(one) == A(two));
    // The operation is the one declared in Listener, whichever static type the receiver had.
    EXPECT_EQ(EventHandler(*static_cast<DerivedListener*>(derived), &Listener::OnA), A(derived));

    const auto noop = [](EventArgs*) {};
    // Lambdas have no equality of their own, so these handlers are compared by name and the
    // callable is ignored.
    EXPECT_EQ(EventHandler::Static("Analytics", noop), EventHandler::Static("Analytics", [](EventArgs*) {}));
    EXPECT_FALSE(EventHandler::Static("Analytics", noop) == EventHandler::Static("Audio", noop));
    EXPECT_EQ(EventHandler::Named(*one, "Reset", noop), EventHandler::Named(*one, "Reset", [](EventArgs*) {}));
    EXPECT_FALSE(EventHandler::Named(*one, "Reset", noop) == EventHandler::Named(*two, "Reset", noop));
    // The same name is not enough here: a handler bound to a receiver differs from one without.
    EXPECT_FALSE(EventHandler::Named(*one, "Reset", noop) == EventHandler::Static("Reset", noop));
}

TEST_F(EventBus, AVirtualOperationReachesTheReceiversOverride) {
    Listener* derived = engine::SceneObject::Create("derived")->AddComponent<DerivedListener>();
    // Calling through a pointer to a virtual member picks the override by the object's real type,
    // so the same &Listener::OnV gives different entries for the two receivers.
    bus->Register(EventTypes::LevelFail, EventHandler(*derived, &Listener::OnV), false);
    bus->Register(EventTypes::LevelFail, EventHandler(*one, &Listener::OnV), false);
    Raise(EventTypes::LevelFail);
    EXPECT_THAT(TakeJournal(), ElementsAre("derived:overridden V", "one:V"));
}

TEST_F(EventBus, HandlersWithoutAReceiverRegisterAndUnregisterByName) {
    int calls = 0;
    bus->Register(EventTypes::LevelStart, EventHandler::Static("count", [&](EventArgs*) { ++calls; }), false);
    Raise(EventTypes::LevelStart);
    // Only the name is needed to find the entry, so a null callable will do for unregistering.
    bus->Unregister(EventTypes::LevelStart, EventHandler::Static("count", nullptr));
    Raise(EventTypes::LevelStart);
    EXPECT_EQ(calls, 1);
}

TEST_F(EventBus, ARaiseUsesTheListAsItWasWhenItBegan) {
    // The change happens while the first raise is under way: two is still called although it was
    // just removed, and three has to wait for the next raise.
    one->onA = [&](EventArgs*) {
        bus->Register(EventTypes::LevelStart, A(three), false);
        bus->Unregister(EventTypes::LevelStart, A(two));
    };
    bus->Register(EventTypes::LevelStart, A(one), false);
    bus->Register(EventTypes::LevelStart, A(two), false);

    Raise(EventTypes::LevelStart);
    EXPECT_THAT(TakeJournal(), ElementsAre("one:A", "two:A"));
    // With the action still set, the next raise would add three a second time.
    one->onA = nullptr;
    Raise(EventTypes::LevelStart);
    EXPECT_THAT(TakeJournal(), ElementsAre("one:A", "three:A"));
}

TEST_F(EventBus, AnInnerRaiseRunsToItsEndBeforeTheOuterGoesOn) {
    // A LevelLoaded handler that starts the level: every LevelStart handler runs before the LevelLoaded
    // handlers registered after it.
    one->onA = [&](EventArgs*) {
        // This record may live on the handler's stack because the inner raise ends before the
        // lambda returns. That is also why two:A comes last in the journal.
        IntArgs level(0);
        Raise(EventTypes::LevelStart, &level);
    };
    bus->Register(EventTypes::LevelLoaded, A(one), false);
    bus->Register(EventTypes::LevelLoaded, A(two), false);
    bus->Register(EventTypes::LevelStart, B(two), false);
    bus->Register(EventTypes::LevelStart, B(three), false);

    Raise(EventTypes::LevelLoaded);
    EXPECT_THAT(TakeJournal(), ElementsAre("one:A", "two:B(0)", "three:B(0)", "two:A"));
}

// One broken receiver never silences the others: its failure is logged by name, on either channel.
TEST_F(EventBus, AThrowingHandlerIsLoggedByItsReceiverAndTheRestStillHearTheEvent) {
    // The listener writes its journal entry before it runs this action, so two:A is expected even
    // though the call fails.
    two->onA = [](EventArgs*) { throw std::runtime_error("its animator is not set"); };
    for (Listener* listener : {one, two, three}) {
        bus->Register(EventTypes::LevelFail, A(listener), false);
        bus->RegisterOnStationary(A(listener), false);
    }
    // Without a receiver there is no object or type to report, so the log shows the handler's own
    // name in quotes.
    bus->Register(EventTypes::LevelFail,
                  EventHandler::Static("counter", [](EventArgs*) { throw std::logic_error("no count"); }), false);

    engine::LogCapture log;
    EXPECT_NO_THROW(Raise(EventTypes::LevelFail));
    EXPECT_THAT(TakeJournal(), ElementsAre("one:A", "two:A", "three:A"));
    Vector3Args still;
    EXPECT_NO_THROW(bus->RunOnStationary(&still));
    EXPECT_THAT(TakeJournal(), ElementsAre("one:A", "two:A", "three:A"));
    // The first two errors come from the keyed raise, in registration order, and the third from
    // the fast channel, where the counter was never registered.
    EXPECT_THAT(log.Texts(engine::LogLevel::Error),
                ElementsAre("LevelFail handler of two (Tests.Events.Listener) failed: its animator is not set",
                            "LevelFail handler 'counter' failed: no count",
                            "OnStationary (fast channel) handler of two (Tests.Events.Listener) failed: its animator "
                            "is not set"));
}

TEST_F(EventBus, ADestroyedReceiverIsSkippedAndItsEntryStillUnregisters) {
    bus->Register(EventTypes::LevelStart, A(one), false);
    bus->Register(EventTypes::LevelStart, A(two), false);
    bus->Register(EventTypes::LevelStart, A(three), false);
    // Made while two is alive, because A(two) dereferences the pointer and must not be called
    // after the destroy.
    const EventHandler twoA = A(two);

    Object::DestroyImmediate(&two->GetSceneObject());
    Raise(EventTypes::LevelStart);
    EXPECT_THAT(TakeJournal(), ElementsAre("one:A", "three:A"));
    EXPECT_FALSE(twoA.IsLive());

    // The stale entry is still the last one of its handler, so unregistering it leaves the others.
    bus->Unregister(EventTypes::LevelStart, twoA);
    Raise(EventTypes::LevelStart);
    EXPECT_THAT(TakeJournal(), ElementsAre("one:A", "three:A"));
}

TEST_F(EventBus, AReceiverDestroyedByAnEarlierHandlerIsNotCalledInThatRaise) {
    // Whether a receiver is alive has to be checked just before its call. A check made once when
    // the raise begins would still let two through.
    one->onA = [&](EventArgs*) { Object::DestroyImmediate(&two->GetSceneObject()); };
    bus->Register(EventTypes::LevelFail, A(one), false);
    bus->Register(EventTypes::LevelFail, A(two), false);
    bus->Register(EventTypes::LevelFail, A(three), false);
    Raise(EventTypes::LevelFail);
    EXPECT_THAT(TakeJournal(), ElementsAre("one:A", "three:A"));
}

TEST_F(EventBus, AHandlerMayDestroyTheBusThatRaisedIt) {
    // A second bootstrap pass replaces the bus; a raise already under way ends over the handlers it took.
    one->onA = [&](EventArgs*) { bus.reset(); };
    bus->Register(EventTypes::LevelFinish, A(one), false);
    bus->Register(EventTypes::LevelFinish, A(two), false);
    bus->InvokeEvent(EventTypes::LevelFinish);
    // The bus is already gone when two is called, so from that point the raise may use nothing
    // that the bus owns.
    EXPECT_EQ(bus, nullptr);
    EXPECT_THAT(TakeJournal(), ElementsAre("one:A", "two:A"));
}

TEST_F(EventBus, LevelEndDropsAutoRegistrationsAfterDeliveringThatOneRaise) {
    for (EventTypes levelEnd : {EventTypes::LevelFinish, EventTypes::LevelRestart}) {
        bus->Register(levelEnd, A(one), true);
        bus->Register(levelEnd, A(two), false);
        // This entry belongs to a kind that does not end a level. It is dropped all the same,
        // because the cleanup covers automatic registrations of other kinds too.
        bus->Register(EventTypes::LevelSuccess, B(three), true);

        Raise(levelEnd);
        // One still hears the raise that removes it, since delivery uses the list as it stood
        // before the cleanup.
        EXPECT_THAT(TakeJournal(), ElementsAre("one:A", "two:A")) << EventTypeName(levelEnd);
        EXPECT_THAT(bus->autoUnregisterEvents, IsEmpty());
        Raise(levelEnd);
        Raise(EventTypes::LevelSuccess);
        // The journal covers both raises: one:A and three:B are missing, and only the entry made
        // without auto-unregister answers.
        EXPECT_THAT(TakeJournal(), ElementsAre("two:A")) << EventTypeName(levelEnd);
        // Such an entry outlives the level end, so each pass removes its own.
        bus->Unregister(levelEnd, A(two));
    }
}

TEST_F(EventBus, TheBusCleansUpBeforeAnyOtherLevelEndHandler) {
    // A service registered for LevelFinish at start-up already finds the level's handlers gone.
    one->onA = [&](EventArgs*) { Raise(EventTypes::LevelFail); };
    bus->Register(EventTypes::LevelFinish, A(one), false);
    bus->Register(EventTypes::LevelFail, B(two), true);
    // If the cleanup ran after one's handler, the nested LevelFail would still reach two and add
    // two:B to the journal.
    Raise(EventTypes::LevelFinish);
    EXPECT_THAT(TakeJournal(), ElementsAre("one:A"));
}

TEST_F(EventBus, LevelEndRemovesOneOfAHandlersTwoRegistrations) {
    // The handler is listed twice but has one level-end record, so the cleanup takes away one
    // entry. The single one:A comes from the entry that is left.
    bus->Register(EventTypes::LevelFail, A(one), true);
    bus->Register(EventTypes::LevelFail, A(one), false);
    Raise(EventTypes::LevelFinish);
    Raise(EventTypes::LevelFail);
    EXPECT_THAT(TakeJournal(), ElementsAre("one:A"));
}

TEST_F(EventBus, UnregisteringDropsTheLevelEndRecord) {
    // Otherwise the stale record would remove the later registration, made without auto-unregister.
    bus->Register(EventTypes::LevelFail, A(one), true);
    bus->Unregister(EventTypes::LevelFail, A(one));
    EXPECT_THAT(bus->autoUnregisterEvents, IsEmpty());
    bus->Register(EventTypes::LevelFail, A(one), false);
    Raise(EventTypes::LevelFinish);
    Raise(EventTypes::LevelFail);
    EXPECT_THAT(TakeJournal(), ElementsAre("one:A"));
}

TEST_F(EventBus, TheFastChannelIsSeparateFromTheKeyedStationaryEntry) {
    Vector3Args drag(1, 2, 3);
    // One is only on the fast channel and two only under the OnStationary key, so a raise that
    // crossed over would show the wrong name.
    bus->RegisterOnStationary(A(one), false);
    bus->Register(EventTypes::OnStationary, A(two), false);

    bus->RunOnStationary(&drag);
    EXPECT_THAT(TakeJournal(), ElementsAre("one:A"));
    Raise(EventTypes::OnStationary, &drag);
    EXPECT_THAT(TakeJournal(), ElementsAre("two:A"));
}

TEST_F(EventBus, TheFastChannelPassesItsRecordAndFollowsTheSameRules) {
    Vector3Args drag(1, 2, 3);
    engine::Vector3 seen;
    one->onA = [&](EventArgs* args) {
        seen = Quorvel::Managers::Events::ArgsAs<Vector3Args>(args).ToVector();
        // Three is added during the run and stays silent until a later one, just as with keyed
        // events.
        bus->RegisterOnStationary(A(three), false);
    };
    bus->RegisterOnStationary(A(one), false);
    bus->RegisterOnStationary(A(two), true);
    bus->RunOnStationary(&drag);
    EXPECT_EQ(seen, engine::Vector3(1, 2, 3));
    EXPECT_THAT(TakeJournal(), ElementsAre("one:A", "two:A"));

    // Clearing the action keeps three from being added again. Three is then removed by hand and
    // LevelRestart drops two, which was registered as automatic, so one remains.
    one->onA = nullptr;
    bus->UnregisterOnStationary(A(three));
    Raise(EventTypes::LevelRestart);
    bus->RunOnStationary(&drag);
    EXPECT_THAT(TakeJournal(), ElementsAre("one:A"));
    // Empty although one is still registered: this list keeps the level-end records of the fast
    // channel, not its handlers.
    EXPECT_THAT(bus->fastEvents, IsEmpty());
}

TEST_F(EventBus, UnregisteringFromTheFastChannelDropsItsLevelEndRecord) {
    Vector3Args drag;
    // The first registration leaves a level-end record. If unregistering kept it, LevelFinish
    // would remove the second registration and the journal would be empty.
    bus->RegisterOnStationary(A(one), true);
    bus->UnregisterOnStationary(A(one));
    bus->RegisterOnStationary(A(one), false);
    Raise(EventTypes::LevelFinish);
    bus->RunOnStationary(&drag);
    EXPECT_THAT(TakeJournal(), ElementsAre("one:A"));
}

TEST(EventBusSetUp, KeyedOperationsBeforeInitializeFailWithAMissingKey) {
    engine::App app;
    Listener* listener = MakeListener("early");
    EventManager bus;
    // The entries for the kinds are made by Initialize. Until then a lookup throws and does not
    // quietly add an entry.
    EXPECT_THROW(bus.Register(EventTypes::LevelStart, A(listener), false), std::out_of_range);
    EXPECT_THROW(bus.Unregister(EventTypes::LevelStart, A(listener)), std::out_of_range);
    EXPECT_THROW(bus.InvokeEvent(EventTypes::LevelStart), std::out_of_range);
    EXPECT_THAT(bus.autoUnregisterEvents, IsEmpty());

    bus.Initialize();
    // A second call is refused, so it cannot wipe handlers that are already registered.
    EXPECT_THROW(bus.Initialize(), std::logic_error);
    // Valid kinds end at kEventTypeCount - 1, so this is the first number past them.
    EXPECT_THROW(bus.InvokeEvent(static_cast<EventTypes>(kEventTypeCount)), std::out_of_range);
}

TEST(EventArgsRecords, AHandlerTakesTheRecordItExpects) {
    using Quorvel::Managers::Events::ArgsAs;
    using Quorvel::Managers::Events::BoolArgs;
    using Quorvel::Managers::Events::WrongEventArgs;
    IntArgs number(3);
    BoolArgs flag(true);
    EXPECT_EQ(ArgsAs<IntArgs>(&number).value, 3);
    // A record of another type and a missing one throw the same exception. During a raise the bus
    // catches it and logs it against the handler.
    EXPECT_THROW(ArgsAs<IntArgs>(&flag), WrongEventArgs);
    EXPECT_THROW(ArgsAs<IntArgs>(nullptr), WrongEventArgs);

    Vector3Args drag(1, 2, 3);
    // One record can be refilled: FromVector replaces all three components and Reset sets them to
    // zero.
    drag.FromVector(engine::Vector3(4, 5, 6));
    EXPECT_EQ(drag.ToVector(), engine::Vector3(4, 5, 6));
    drag.Reset();
    EXPECT_EQ(drag.ToVector(), engine::Vector3::zero);
}

} // namespace
