// Reference counting for every engine object: a new object starts with one reference, and
// autorelease hands that reference to the pool, which drops it at the end of the frame.
#pragma once

#include <cstddef>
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

// Boxed integer, the object of notifications such as "unlockLevel".
class Integer : public Ref {
public:
    static Integer* create(int value);
    int getValue() const { return value_; }

private:
    explicit Integer(int value) : value_(value) {}
    int value_;
};

// create() for engine objects: allocate, run init(), hand to the pool; null when init fails.
template <typename T, typename... Args>
T* createAutoreleased(Args&&... args) {
    T* object = new T();
    if (!object->init(static_cast<Args&&>(args)...)) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

}  // namespace eng
