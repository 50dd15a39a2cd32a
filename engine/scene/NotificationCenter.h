// Named notifications between screens and managers: observers by target and name, posted
// synchronously on the frame-loop thread with an optional object.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

class NotificationCenter {
public:
    using Callback = std::function<void(Ref* object)>;

    static NotificationCenter* getInstance();
    static void destroyInstance();

    // `sender` filters: when non-null, only posts with that object reach the observer.
    // One target observes a name once; adding again is ignored.
    void addObserver(void* target, Callback callback, const std::string& name, Ref* sender = nullptr);
    void removeObserver(void* target, const std::string& name);
    int removeAllObservers(void* target);
    bool hasObserver(void* target, const std::string& name) const;
    // A node's destructor calls this, so a node observing as itself is never called once freed.
    // It makes no center and is safe after the center is gone.
    static void removeObserversOfDestroyedNode(void* node);

    // Observers added during a post do not receive it; observers removed during it are skipped.
    void postNotification(const std::string& name, Ref* object = nullptr);

private:
    struct Observer {
        void* target;
        Callback callback;
        std::string name;
        Ref* sender;
        unsigned long serial;
        bool removed;
    };
    std::vector<Observer> observers_;
    unsigned long nextSerial_ = 1;
    int posting_ = 0;
    void compact();
};

}  // namespace eng
