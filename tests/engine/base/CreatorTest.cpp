/*
 * Checks the factory functions for reference-counted objects: each builds the object, runs its
 * initialiser, and then either leaves it in the autorelease pool or frees it and gives null.
 * `Counted` records what reached its constructor and initialisers, and its static counter shows
 * when an instance is destroyed. The fixture empties the pool around each test, because the pool
 * and that counter outlive a single test.
 */
#include "engine/base/Ref.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "engine/actions/ActionInterval.h"
#include "engine/input/EventListener.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/ui/Button.h"

namespace {

// Counts how many were destroyed; init succeeds or fails as told, from either argument pack.
class Counted : public eng::Ref {
public:
    ~Counted() override { ++destroyed; }

    // Run by `create` after the constructor, whose second argument has set the result:
    // `create<Counted>(8, false)` builds the object and then fails here.
    bool init() { return initOk; }
    bool init(bool ok, int extra) {
        initExtra = extra;
        return ok;
    }
    bool initWithName(const std::string& value) {
        name = value;
        return !value.empty();
    }

    static int destroyed;
    bool initOk = true;
    int label = 0;
    int initExtra = 0;
    std::string name;

protected:
    // Lets the factory reach the protected constructors, which outside code cannot call.
    friend class eng::Creator;
    Counted() = default;
    Counted(int labelValue, bool ok) : initOk(ok), label(labelValue) {}
};

int Counted::destroyed = 0;

// Only create makes these: their constructors are out of reach here.
static_assert(!std::is_default_constructible_v<eng::Node>);
static_assert(!std::is_default_constructible_v<eng::Sprite>);
static_assert(!std::is_default_constructible_v<eng::SpriteFrame>);
static_assert(!std::is_default_constructible_v<eng::MoveBy>);
static_assert(!std::is_default_constructible_v<eng::ui::Button>);
static_assert(!std::is_constructible_v<eng::EventListenerCustom, std::string>);
static_assert(!std::is_constructible_v<eng::Integer, int>);

class CreatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pool is emptied before the counter is zeroed: a `Counted` still waiting in it would
        // raise the counter as it goes.
        eng::AutoreleasePool::getInstance()->clear();
        Counted::destroyed = 0;
    }
    void TearDown() override { eng::AutoreleasePool::getInstance()->clear(); }
};

TEST_F(CreatorTest, ConstructorArgumentsReachTheObjectAndAFailedInitFreesIt) {
    Counted* made = eng::create<Counted>(7, true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->label, 7);
    EXPECT_EQ(Counted::destroyed, 0);

    EXPECT_EQ(eng::create<Counted>(8, false), nullptr);
    EXPECT_EQ(Counted::destroyed, 1);
    EXPECT_EQ(eng::AutoreleasePool::getInstance()->size(), 1u);  // only the good one
}

TEST_F(CreatorTest, EveryFormGivesNullAndFreesTheObjectWhenItsSetUpFails) {
    struct Case {
        const char* name;
        Counted* (*make)(bool ok);
    };
    const Case cases[] = {
        {"create", [](bool ok) { return eng::create<Counted>(1, ok); }},
        {"createAutoreleased", [](bool ok) { return eng::createAutoreleased<Counted>(ok, 5); }},
        {"createWith", [](bool ok) {
             return eng::createWith<Counted>(
                 [ok](Counted& object) { return object.initWithName(ok ? "named" : ""); });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Good objects from earlier rounds stay in the pool until the test ends, so they add
        // nothing here; the one destruction counted is that of the failed object.
        Counted::destroyed = 0;
        EXPECT_EQ(c.make(false), nullptr);
        EXPECT_EQ(Counted::destroyed, 1);
        Counted* made = c.make(true);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(Counted::destroyed, 1);
        EXPECT_TRUE(eng::AutoreleasePool::getInstance()->contains(made));
    }
}

TEST_F(CreatorTest, InitArgumentsAndANamedInitialiserReachTheObject) {
    // Here the arguments go to `init(bool, int)` on a default-constructed object, whereas `create`
    // sends them to the constructor.
    Counted* viaInit = eng::createAutoreleased<Counted>(true, 42);
    ASSERT_NE(viaInit, nullptr);
    EXPECT_EQ(viaInit->initExtra, 42);

    Counted* named = eng::createWith<Counted>([](Counted& object) { return object.initWithName("piece"); });
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->name, "piece");
}

TEST_F(CreatorTest, AMadeObjectGoesWhenThePoolDrainsUnlessRetained) {
    Counted* dropped = eng::create<Counted>(1, true);
    Counted* kept = eng::create<Counted>(2, true);
    ASSERT_NE(dropped, nullptr);
    ASSERT_NE(kept, nullptr);
    // The single reference is the one the pool will drop. `retain` makes it 2, so draining leaves
    // 1 and `kept` survives while `dropped` is destroyed.
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->retain();

    eng::AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(Counted::destroyed, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    EXPECT_EQ(kept->label, 2);

    kept->release();
    EXPECT_EQ(Counted::destroyed, 2);
}

}  // namespace
