/*
 * Deletes objects when their reference count reaches zero and keeps a list of those to release
 * later. Being listed adds no reference: clear() calls release() once per entry, so an object
 * listed twice loses two.
 */
#include "engine/base/Ref.h"

#include <algorithm>
#include <cassert>

#include "engine/base/Log.h"
#include "engine/base/Singleton.h"

namespace eng {

Ref::~Ref() = default;

void Ref::retain() {
    assert(referenceCount_ > 0 && "retain of a released object");
    ++referenceCount_;
}

void Ref::release() {
    assert(referenceCount_ > 0 && "release of a released object");
    if (--referenceCount_ == 0) {
        // The object is gone after this, so nothing may touch its members.
        delete this;
    }
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance()->addObject(this);
    return this;
}

AutoreleasePool* AutoreleasePool::getInstance() {
    return Singleton<AutoreleasePool>::get([] { return new AutoreleasePool(); });
}

void AutoreleasePool::destroyInstance() {
    // Taken first: whatever the drain autoreleases goes to a fresh pool.
    AutoreleasePool* pool = Singleton<AutoreleasePool>::take();
    if (!pool) return;
    pool->clear();
    delete pool;
}

void AutoreleasePool::addObject(Ref* object) {
    objects_.push_back(object);
}

void AutoreleasePool::clear() {
    // Guards against a destructor that calls clear() again during the drain.
    if (clearing_) {
        log("AutoreleasePool::clear called while the pool drains: ignored");
        return;
    }
    clearing_ = true;
    // Releasing may autorelease new objects (a destructor that creates); they wait for the next drain.
    std::vector<Ref*> draining;
    // The loop gets a list of its own, because an addObject during it could reallocate objects_
    // under the iteration. contains() and size() therefore no longer count the objects being
    // drained.
    draining.swap(objects_);
    for (Ref* object : draining) {
        object->release();
    }
    clearing_ = false;
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

Integer* Integer::create(int value) {
    // Built through Creator, the friend that may call the protected constructor.
    return createWith<Integer>(NoSetUp(), value);
}

}  // namespace eng
