/*
 * Delivers named notifications by calling the matching observers directly, in the order they were
 * added. Observers sit in one flat list where removal only marks an entry, and compact() erases
 * marked ones once no post is running. Posts may nest, so posting_ counts their depth and keeps
 * the indexes of outer loops valid.
 */
#include "engine/scene/NotificationCenter.h"

#include <algorithm>

#include "engine/base/Singleton.h"

namespace eng {

NotificationCenter* NotificationCenter::getInstance() {
    return Singleton<NotificationCenter>::get([] { return new NotificationCenter(); });
}

void NotificationCenter::destroyInstance() { delete Singleton<NotificationCenter>::take(); }

void NotificationCenter::removeObserversOfDestroyedNode(void* node) {
    if (NotificationCenter* center = Singleton<NotificationCenter>::peek()) center->removeAllObservers(node);
}

void NotificationCenter::addObserver(void* target, Callback callback, const std::string& name, Ref* sender) {
    // The sender is not compared: a second observer for the same target and name is dropped even
    // if its sender differs.
    if (hasObserver(target, name)) return;
    observers_.push_back({target, std::move(callback), name, sender, nextSerial_++, false});
}

void NotificationCenter::removeObserver(void* target, const std::string& name) {
    for (auto& observer : observers_) {
        if (!observer.removed && observer.target == target && observer.name == name) observer.removed = true;
    }
    compact();
}

int NotificationCenter::removeAllObservers(void* target) {
    int count = 0;
    for (auto& observer : observers_) {
        if (!observer.removed && observer.target == target) {
            observer.removed = true;
            ++count;
        }
    }
    if (count > 0) compact();
    return count;
}

bool NotificationCenter::hasObserver(void* target, const std::string& name) const {
    return std::any_of(observers_.begin(), observers_.end(), [&](const Observer& o) {
        return !o.removed && o.target == target && o.name == name;
    });
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    // Walk by serial so that additions and removals during a callback are safe.
    const unsigned long last = nextSerial_;
    ++posting_;
    // Walks by index because a callback may add observers, and push_back can then move the array.
    for (size_t i = 0; i < observers_.size(); ++i) {
        // Serials rise along the list, since entries are only appended and compaction keeps their
        // order. With last at 3, an observer added by a callback gets serial 3 and ends the walk.
        if (observers_[i].serial >= last) break;
        if (observers_[i].removed || observers_[i].name != name) continue;
        if (observers_[i].sender && observers_[i].sender != object) continue;
        Callback callback = observers_[i].callback;  // the observer may remove itself
        callback(object);
    }
    --posting_;
    compact();
}

void NotificationCenter::compact() {
    if (posting_ > 0) return;
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                    [](const Observer& o) { return o.removed; }),
                     observers_.end());
}

}  // namespace eng
