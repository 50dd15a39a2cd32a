// The one instance behind a class's getInstance() and destroyInstance(): made on first use,
// freed by destroyInstance, after which the next getInstance makes a fresh one:
//
//     X* X::getInstance() { return eng::Singleton<X>::get([] { return new X(); }); }
//     void X::destroyInstance() { delete eng::Singleton<X>::take(); }
//
// Both lambda and delete are written in X's own members, so X's constructor and destructor
// may be private. Nothing frees the instance at exit, where a destructor could meet another
// singleton already gone: the game never destroys its singletons; the test harness destroys
// them all before every case.
#pragma once

#include <utility>

namespace eng {

template <class T>
class Singleton {
public:
    // The instance; `make()` returns a new one when there is none.
    template <class Make>
    static T* get(Make make) {
        if (!instance_) instance_ = make();
        return instance_;
    }
    // The instance, or null; makes none.
    static T* peek() { return instance_; }
    // Leaves no instance and hands the old one (or null) to the caller to free; while it is
    // being freed, getInstance would already make a new one.
    static T* take() { return std::exchange(instance_, nullptr); }

private:
    static inline T* instance_ = nullptr;
};

}  // namespace eng
