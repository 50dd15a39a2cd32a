/*
 * Turns dispatched events, posted notifications and logged audio calls into plain records a test
 * can query afterwards. Custom events come through a dispatch watcher on the director's
 * dispatcher, notifications through observers registered per name, and both are stamped with the
 * director's total frame count. The recorders hook in on construction and unhook on destruction
 * through the singletons of that moment, so they have to go before those are reset.
 */
#include "tests/support/Recorders.h"

#include <algorithm>

#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"

namespace testing_support {

namespace {
uint64_t currentFrame() {
    return eng::Director::getInstance()->getTotalFrames();
}
}  // namespace

// The watcher captures `this`, so the recorder has to stay at one address until its destructor
// removes the watcher.
CustomEventRecorder::CustomEventRecorder(std::vector<std::string> names) : filter_(std::move(names)) {
    watcher_ = eng::Director::getInstance()->getEventDispatcher()->addDispatchWatcher([this](eng::Event* event) {
        if (event->getType() != eng::Event::Type::CUSTOM) return;
        auto* custom = static_cast<eng::EventCustom*>(event);
        if (!filter_.empty() && std::find(filter_.begin(), filter_.end(), custom->getEventName()) == filter_.end()) {
            return;
        }
        // The user data is kept as the bare pointer; reading through it later works only while the
        // sender's object still exists.
        records_.push_back({custom->getEventName(), custom->getUserData(), currentFrame()});
    });
}

CustomEventRecorder::~CustomEventRecorder() {
    eng::Director::getInstance()->getEventDispatcher()->removeDispatchWatcher(watcher_);
}

std::vector<std::string> CustomEventRecorder::names() const {
    std::vector<std::string> out;
    for (const Record& r : records_) out.push_back(r.name);
    return out;
}

int CustomEventRecorder::count(const std::string& name) const {
    return static_cast<int>(std::count_if(records_.begin(), records_.end(), [&](const Record& r) { return r.name == name; }));
}

NotificationRecorder::NotificationRecorder(std::vector<std::string> names) : names_(std::move(names)) {
    for (const std::string& name : names_) {
        // `name` is captured by value because the observer runs long after this loop, and the
        // callback itself receives just the object.
        eng::NotificationCenter::getInstance()->addObserver(
            this, [this, name](eng::Ref* object) { records_.push_back({name, object, currentFrame()}); }, name);
    }
}

NotificationRecorder::~NotificationRecorder() {
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
}

std::vector<std::string> NotificationRecorder::names() const {
    std::vector<std::string> out;
    for (const Record& r : records_) out.push_back(r.name);
    return out;
}

int NotificationRecorder::count(const std::string& name) const {
    return static_cast<int>(std::count_if(records_.begin(), records_.end(), [&](const Record& r) { return r.name == name; }));
}

KeyReleaseCounter::KeyReleaseCounter(eng::Node* node) {
    auto* listener = eng::EventListenerKeyboard::create();
    // The listener holds its own share of the counter, since nothing here removes it and it may
    // outlive this object.
    listener->onKeyReleased = [count = count_](eng::EventKeyboard::KeyCode, eng::Event*) { ++*count; };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
}

bool played(const std::string& path) { return playCount(path) > 0; }

int playCount(const std::string& path) {
    int count = 0;
    for (const auto& call : eng::AudioEngine::getCallLog()) {
        if (call.op == "play2d" && call.path == path) ++count;
    }
    return count;
}

}  // namespace testing_support
