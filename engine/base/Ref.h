// Reference counting for every engine object: a new object starts with one reference, and
// autorelease hands that reference to the pool, which drops it at the end of the frame.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace eng {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    void release();
    Ref* autorelease();
    unsigned int getReferenceCount() const { return referenceCount_; }

protected:
    Ref() = default;

private:
    unsigned int referenceCount_ = 1;
};

// Objects autoreleased during a frame; the director drains it after the timers have run.
class AutoreleasePool {
public:
    static AutoreleasePool* getInstance();
    // Drops the pool's references and the pool; the next getInstance makes an empty one.
    static void destroyInstance();

    void addObject(Ref* object);
    void clear();
    bool contains(const Ref* object) const;
    size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
    bool clearing_ = false;
};

// Boxed integer, the object a notification may carry (a level id, an amount).
class Integer : public Ref {
public:
    static Integer* create(int value);
    int getValue() const { return value_; }

protected:
    friend class Creator;
    explicit Integer(int value) : value_(value) {}

private:
    int value_;
};

// The one way to make an engine object: create() bodies call these instead of writing new,
// init, autorelease and delete by hand. Classes made this way keep their constructors protected
// and befriend Creator, so no one holds an object the pool never counted. A failed set-up frees
// the object and gives null; a good one is autoreleased.
class Creator {
public:
    // T from its constructor arguments, then setUp(*object) (a callable returning bool).
    template <typename T, typename SetUp, typename... Args>
    static T* createWith(SetUp&& setUp, Args&&... constructorArgs) {
        T* object = new T(std::forward<Args>(constructorArgs)...);
        if (!setUp(*object)) {
            delete object;
            return nullptr;
        }
        object->autorelease();
        return object;
    }

    // T from its constructor arguments, then init().
    template <typename T, typename... Args>
    static T* create(Args&&... constructorArgs) {
        return createWith<T>([](T& object) { return object.init(); }, std::forward<Args>(constructorArgs)...);
    }

    // T by its default constructor, then init(initArgs...): for classes whose init takes the
    // set-up values (actions, widgets).
    template <typename T, typename... Args>
    static T* createAutoreleased(Args&&... initArgs) {
        return createWith<T>([&](T& object) { return object.init(std::forward<Args>(initArgs)...); });
    }
};

// The set-up of classes whose constructor does all there is to do.
struct NoSetUp {
    template <typename T>
    bool operator()(T&) const { return true; }
};

// What create() bodies and tests call; each is the Creator form of the same name.
template <typename T, typename SetUp, typename... Args>
T* createWith(SetUp&& setUp, Args&&... constructorArgs) {
    return Creator::createWith<T>(std::forward<SetUp>(setUp), std::forward<Args>(constructorArgs)...);
}

template <typename T, typename... Args>
T* create(Args&&... constructorArgs) {
    return Creator::create<T>(std::forward<Args>(constructorArgs)...);
}

template <typename T, typename... Args>
T* createAutoreleased(Args&&... initArgs) {
    return Creator::createAutoreleased<T>(std::forward<Args>(initArgs)...);
}

}  // namespace eng
