// Touch claiming, swallowing and priorities; multi-touch; keys; re-entrant custom events.
#include <string>
#include <vector>

#include "engine/input/EventDispatcher.h"
#include "engine/nodes/Layer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/support/Harness.h"
#include "tests/support/Recorders.h"

namespace {

using eng::EventListenerTouchOneByOne;
using eng::Vec2;
using testing_support::Harness;

// Runs an empty scene and gives the tests one shared log. Listeners made by `touchListener` all
// write to it, so a single list comparison checks both who was called and in what order across
// listeners.
class EventDispatcherTest : public Harness {
protected:
    void SetUp() override {
        // An override replaces the base set-up, so it has to be called explicitly, before the
        // scene is run.
        Harness::SetUp();
        scene = eng::Scene::create();
        runScene(scene);
        dispatcher = eng::Director::getInstance()->getEventDispatcher();
    }

    // A one-by-one listener that logs "<name>.<phase>" and claims when `claims`.
    EventListenerTouchOneByOne* touchListener(const std::string& name, bool claims, bool swallows) {
        // The listener comes back unregistered, and the caller chooses its priority. The callbacks
        // copy `name` and `claims` because they run after this function has returned; through
        // `this` they need the fixture to be alive.
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallows);
        listener->onTouchBegan = [this, name, claims](eng::Touch*, eng::Event*) {
            log.push_back(name + ".began");
            // Declining means this listener gets no moved or ended call for the touch, so only its
            // "began" is logged.
            return claims;
        };
        listener->onTouchMoved = [this, name](eng::Touch*, eng::Event*) { log.push_back(name + ".moved"); };
        listener->onTouchEnded = [this, name](eng::Touch*, eng::Event*) { log.push_back(name + ".ended"); };
        // Logged although no test expects it: an unwanted cancel would then show up as an extra
        // entry and fail the comparison.
        listener->onTouchCancelled = [this, name](eng::Touch*, eng::Event*) { log.push_back(name + ".cancelled"); };
        return listener;
    }
    eng::Node* nodeAt(int z, eng::Node* parent = nullptr) {
        auto* node = eng::Node::create();
        (parent ? parent : scene)->addChild(node, z);
        return node;
    }

    eng::Scene* scene = nullptr;
    eng::EventDispatcher* dispatcher = nullptr;
    std::vector<std::string> log;
};

// Nodes hear a touch in the reverse of drawing order. Drawing goes behindParent, back, backChild,
// front, so the touch goes front, backChild, back, behindParent, with negative fixed priorities
// before them and positive ones after.
TEST_F(EventDispatcherTest, DispatchOrderIsFixedNegativeThenFrontMostNodeThenFixedPositive) {
    auto* back = nodeAt(0);
    auto* front = nodeAt(5);
    auto* frontChild = nodeAt(0, back);    // drawn after `back` itself, before `front`
    auto* behindParent = nodeAt(-1, back);  // negative z: drawn before its parent
    // Listeners are added in a different order from the expected one, so registration order alone
    // cannot give the right result. All of them decline, which lets the touch reach every one and
    // leaves only "began" entries.
    dispatcher->addEventListenerWithFixedPriority(touchListener("fixed+1", false, false), 1);
    dispatcher->addEventListenerWithSceneGraphPriority(touchListener("back", false, false), back);
    dispatcher->addEventListenerWithSceneGraphPriority(touchListener("front", false, false), front);
    dispatcher->addEventListenerWithSceneGraphPriority(touchListener("backChild", false, false), frontChild);
    dispatcher->addEventListenerWithSceneGraphPriority(touchListener("behindParent", false, false), behindParent);
    dispatcher->addEventListenerWithFixedPriority(touchListener("fixed-129", false, false), -129);
    dispatcher->addEventListenerWithFixedPriority(touchListener("fixed-128", false, false), -128);

    tap(Vec2(100, 100));

    EXPECT_EQ(log, (std::vector<std::string>{"fixed-129.began", "fixed-128.began", "front.began", "backChild.began",
                                             "back.began", "behindParent.began", "fixed+1.began"}));
}

TEST_F(EventDispatcherTest, ClaimingAndSwallowing) {
    struct Case {
        const char* name;
        bool frontClaims, frontSwallows;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"front declines: the touch goes on", false, true,
         {"front.began", "back.began", "back.moved", "back.ended"}},
        {"front claims without swallowing: both see it", true, false,
         {"front.began", "back.began", "front.moved", "back.moved", "front.ended", "back.ended"}},
        {"front claims and swallows: back never sees it", true, true,
         {"front.began", "front.moved", "front.ended"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Nodes from earlier rounds stay in the scene, so their listeners must be removed or they
        // would log into this round as well.
        dispatcher->removeAllEventListeners();
        log.clear();
        // The back listener claims and does not swallow in every case; only the front one varies.
        // The nodes are given no size and still get the touch, so any bounds check is up to the
        // callback.
        dispatcher->addEventListenerWithSceneGraphPriority(touchListener("back", true, false), nodeAt(0));
        dispatcher->addEventListenerWithSceneGraphPriority(touchListener("front", c.frontClaims, c.frontSwallows),
                                                           nodeAt(1));
        press(Vec2(10, 10));
        move(Vec2(20, 10));
        release();
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(EventDispatcherTest, TouchesCarryViewAndSceneLocations) {
    Vec2 began, previous, start, location, inView, delta;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](eng::Touch* t, eng::Event*) {
        began = t->getLocation();
        // The touch must be claimed here, or the moved callback below would never fill in the
        // other values.
        return true;
    };
    // Each move overwrites these, so the checks see the second one: the previous point is (110,
    // 590), the start is still (100, 600), and the delta is (130 - 110, 580 - 590) = (20, -10).
    listener->onTouchMoved = [&](eng::Touch* t, eng::Event*) {
        previous = t->getPreviousLocation();
        start = t->getStartLocation();
        location = t->getLocation();
        inView = t->getLocationInView();
        delta = t->getDelta();
    };
    dispatcher->addEventListenerWithFixedPriority(listener, 1);
    press(Vec2(100, 600));
    move(Vec2(110, 590));
    move(Vec2(130, 580));
    release();
    EXPECT_EQ(began, Vec2(100, 600));
    EXPECT_EQ(start, Vec2(100, 600));
    EXPECT_EQ(previous, Vec2(110, 590));
    EXPECT_EQ(location, Vec2(130, 580));
    EXPECT_EQ(inView, Vec2(130, 60));  // y down from the top of the 640-point-high screen
    EXPECT_EQ(delta, Vec2(20, -10));
    // Releasing must also drop the dispatcher's record of the touch, not just report its end.
    EXPECT_EQ(dispatcher->getActiveTouchCount(), 0u);
}

TEST_F(EventDispatcherTest, AllAtOnceSeesSeveralFingersButNotSwallowedOnes) {
    // One inner list for each callback, holding the ids of the fingers that arrived together.
    std::vector<std::vector<int>> began;
    auto* multi = eng::EventListenerTouchAllAtOnce::create();
    multi->onTouchesBegan = [&](const std::vector<eng::Touch*>& touches, eng::Event*) {
        std::vector<int> ids;
        for (auto* t : touches) ids.push_back(t->getID());
        began.push_back(ids);
    };
    dispatcher->addEventListenerWithFixedPriority(multi, 1);
    auto* swallower = EventListenerTouchOneByOne::create();
    swallower->setSwallowTouches(true);
    // Claims, and so swallows, only touches left of x = 100. Of the fingers pressed below that is
    // finger 2 at x = 50, so the second callback gets finger 3 alone while the first gets 0 and 1
    // together.
    swallower->onTouchBegan = [](eng::Touch* t, eng::Event*) { return t->getLocation().x < 100; };
    dispatcher->addEventListenerWithFixedPriority(swallower, -1);

    press({{0, Vec2(500, 100)}, {1, Vec2(600, 100)}});
    press({{2, Vec2(50, 100)}, {3, Vec2(700, 100)}});
    // All four fingers go up in one batch, the swallowed one included, so that no touch stays
    // active.
    release({{0, Vec2(500, 100)}, {1, Vec2(600, 100)}, {2, Vec2(50, 100)}, {3, Vec2(700, 100)}});

    EXPECT_EQ(began, (std::vector<std::vector<int>>{{0, 1}, {3}}));
    EXPECT_EQ(dispatcher->getActiveTouchCount(), 0u);
}

TEST_F(EventDispatcherTest, ListenersOfAPausedNodeWaitAndThoseOfARemovedNodeGo) {
    auto* node = nodeAt(0);
    dispatcher->addEventListenerWithSceneGraphPriority(touchListener("node", true, true), node);
    node->pause();
    // The whole tap happens during the pause, and the log after `resume` holds only the second
    // tap: a touch missed while paused is not delivered later.
    tap(Vec2(1, 1));
    EXPECT_TRUE(log.empty());
    node->resume();
    tap(Vec2(1, 1));
    EXPECT_EQ(log, (std::vector<std::string>{"node.began", "node.ended"}));
    node->removeFromParent();
    step();  // the pool lets the node go
    log.clear();
    tap(Vec2(1, 1));
    EXPECT_TRUE(log.empty());
    // An empty log could also come from a listener that is merely silent; the count shows that it
    // was unregistered along with its node.
    EXPECT_EQ(dispatcher->getListenerCount(EventListenerTouchOneByOne::LISTENER_ID), 0u);
}

TEST_F(EventDispatcherTest, PlainListenersIgnoreTheirNodesVisibility) {
    // Hiding a node does not silence its listener: a game turns the listener off itself.
    auto* parent = nodeAt(0);
    auto* hidden = nodeAt(0, parent);
    auto* listener = touchListener("hidden", true, true);
    dispatcher->addEventListenerWithSceneGraphPriority(listener, hidden);
    hidden->setVisible(false);
    tap(Vec2(1, 1));
    // The second tap has both the node and its parent hidden, so neither the node's own flag nor
    // an inherited one stops the listener.
    parent->setVisible(false);
    tap(Vec2(1, 1));
    EXPECT_EQ(log, (std::vector<std::string>{"hidden.began", "hidden.ended", "hidden.began", "hidden.ended"}));
    log.clear();
    // Disabling silences the listener without removing it or touching the node.
    listener->setEnabled(false);
    tap(Vec2(1, 1));
    EXPECT_TRUE(log.empty());
}

TEST_F(EventDispatcherTest, MouseScrollCarriesItsAmountAndPoint) {
    float scrolled = 0;
    Vec2 at;
    auto* listener = eng::EventListenerMouse::create();
    listener->onMouseScroll = [&](eng::EventMouse* e) {
        // Amounts add up with their sign: -2 + 0.5 = -1.5.
        scrolled += e->getScrollY();
        at = e->getLocation();
    };
    dispatcher->addEventListenerWithSceneGraphPriority(listener, scene);
    scroll(Vec2(300, 200), -2);
    scroll(Vec2(300, 200), 0.5f);
    EXPECT_FLOAT_EQ(scrolled, -1.5f);
    EXPECT_EQ(at, Vec2(300, 200));
}

TEST_F(EventDispatcherTest, BackIsTheEscapeKey) {
    std::vector<std::string> keys;
    auto* listener = eng::EventListenerKeyboard::create();
    listener->onKeyPressed = [&](eng::EventKeyboard::KeyCode code, eng::Event*) {
        // The press is compared with KEY_ESCAPE and the release with KEY_BACK. A single KEY_BACK
        // is sent below, so it has to match under both names.
        keys.push_back(code == eng::EventKeyboard::KeyCode::KEY_ESCAPE ? "escape.down" : "other.down");
    };
    listener->onKeyReleased = [&](eng::EventKeyboard::KeyCode code, eng::Event*) {
        keys.push_back(code == eng::EventKeyboard::KeyCode::KEY_BACK ? "back.up" : "other.up");
    };
    dispatcher->addEventListenerWithSceneGraphPriority(listener, scene);
    key(eng::EventKeyboard::KeyCode::KEY_BACK);
    EXPECT_EQ(keys, (std::vector<std::string>{"escape.down", "back.up"}));
}

TEST_F(EventDispatcherTest, CustomEventsAreReentrant) {
    testing_support::CustomEventRecorder recorder;
    // Declared before the first listener because that callback captures it by reference; it is
    // assigned further down and read only when the event is dispatched.
    eng::EventListenerCustom* late = nullptr;
    dispatcher->addCustomEventListener("perfect", [&](eng::EventCustom* e) {
        log.push_back("first:" + e->getEventName());
        // Runs to its end before the next line, and passes the same payload pointer on to the
        // "miss" listener.
        dispatcher->dispatchCustomEvent("miss", e->getUserData());  // nested dispatch
        dispatcher->removeEventListener(late);                        // not called below
        // A listener added during a dispatch takes no part in it, so "added" is missing from the
        // log.
        dispatcher->addCustomEventListener("perfect", [&](eng::EventCustom*) { log.push_back("added"); });
    });
    late = dispatcher->addCustomEventListener("perfect", [&](eng::EventCustom*) { log.push_back("late"); });
    dispatcher->addCustomEventListener("miss", [&](eng::EventCustom* e) {
        log.push_back("miss:" + std::to_string(*static_cast<int*>(e->getUserData())));
    });

    // A local is enough for the payload, since dispatching calls the listeners before it returns.
    // The "miss" listener reads it as an int pointer, so anything sent under that name must point
    // to an int.
    int payload = 42;
    dispatcher->dispatchCustomEvent("perfect", &payload);
    EXPECT_EQ(log, (std::vector<std::string>{"first:perfect", "miss:42"}));

    // Removing every listener of a name, as a play layer does when it starts, leaves the
    // recorder watching.
    dispatcher->removeCustomEventListeners("perfect");
    dispatcher->dispatchCustomEvent("perfect");
    // With the first listener removed, the second "perfect" sets off no nested "miss", so there
    // are three records and not four.
    EXPECT_EQ(recorder.names(), (std::vector<std::string>{"perfect", "miss", "perfect"}));
    // Record 1 is the nested "miss", which must carry the original pointer and not a copy of the
    // value.
    EXPECT_EQ(recorder.records()[1].userData, &payload);
}

TEST_F(EventDispatcherTest, AListenerRemovingItselfMidTouchIsNotCalledAgain) {
    auto* listener = touchListener("self", true, true);
    // Replaces the logging callback set by `touchListener`. The listener has claimed the touch, so
    // without the removal the second move and the release would reach it too; removing it from
    // inside its own callback has to stop both.
    listener->onTouchMoved = [&, listener](eng::Touch*, eng::Event*) {
        log.push_back("self.moved");
        dispatcher->removeEventListener(listener);
    };
    dispatcher->addEventListenerWithFixedPriority(listener, 1);
    press(Vec2(5, 5));
    move(Vec2(6, 5));
    move(Vec2(7, 5));
    release();
    EXPECT_EQ(log, (std::vector<std::string>{"self.began", "self.moved"}));
}

}  // namespace
