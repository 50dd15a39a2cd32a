// Recorders for tests: every custom event dispatched and every notification posted under the
// names asked for, in order, with the frame it came in. They watch the dispatcher rather than
// listen, so code that removes all listeners of a name does not silence them. Live for one test.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {
class Node;
}

namespace testing_support {

class CustomEventRecorder {
public:
    struct Record {
        std::string name;
        void* userData;
        uint64_t frame;  // Director::getTotalFrames() when it was dispatched
    };
    // Empty `names`: every custom event.
    explicit CustomEventRecorder(std::vector<std::string> names = {});
    ~CustomEventRecorder();
    CustomEventRecorder(const CustomEventRecorder&) = delete;
    CustomEventRecorder& operator=(const CustomEventRecorder&) = delete;

    const std::vector<Record>& records() const { return records_; }
    std::vector<std::string> names() const;
    int count(const std::string& name) const;
    void clear() { records_.clear(); }

private:
    std::vector<std::string> filter_;
    std::vector<Record> records_;
    int watcher_ = 0;
};

class NotificationRecorder {
public:
    struct Record {
        std::string name;
        eng::Ref* object;  // non-owning, as posted
        uint64_t frame;
    };
    explicit NotificationRecorder(std::vector<std::string> names);
    ~NotificationRecorder();
    NotificationRecorder(const NotificationRecorder&) = delete;
    NotificationRecorder& operator=(const NotificationRecorder&) = delete;

    const std::vector<Record>& records() const { return records_; }
    std::vector<std::string> names() const;
    int count(const std::string& name) const;
    void clear() { records_.clear(); }

private:
    std::vector<std::string> names_;
    std::vector<Record> records_;
};

// Counts the key releases that reach a listener bound to `node` (a screen beneath the dialogs
// under test): what a dialog let through.
class KeyReleaseCounter {
public:
    explicit KeyReleaseCounter(eng::Node* node);
    int count() const { return *count_; }

private:
    std::shared_ptr<int> count_ = std::make_shared<int>(0);  // shared with the listener
};

// Whether the audio engine was asked to play `path` since the test began.
bool played(const std::string& path);
// How many times the audio engine was asked to play `path` since the test began.
int playCount(const std::string& path);

}  // namespace testing_support
