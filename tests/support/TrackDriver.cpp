/*
 * Runs the character and the note track in a small scene and logs what the track reports. The
 * constructor builds the scene, wires the track and starts the updates. Each engine update enters
 * through a stepper node and goes on to frame(), which steps the track, feeds it buckets and
 * advances the scroll. Notes the track calls back return through that stepper into the callback
 * log. The scroll distance and bucket index are kept here and pushed into the track. Destruction
 * first cuts the stepper's link back, then gives up the scene.
 */
#include "tests/support/TrackDriver.h"

#include <algorithm>
#include <string>

#include "core/save/UserData.h"
#include "core/ui/EventNames.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "run/GameMusicNote.h"
#include "run/GameRole.h"
#include "run/NoteObj.h"

namespace testing_support {

NOTE_INFO noteRecord(int beat, float x, float y, int category, int imageID, int endBeat) {
    NOTE_INFO info;
    info.beat = beat;
    info.x = x;
    info.y = y;
    info.category = category;
    info.imageID = imageID;
    info.endBeat = endBeat;
    return info;
}

NOTE_INFO leadInRecord(float bpm, int needTouch) {
    NOTE_INFO info = noteRecord(0, 0, 200);
    info.bpm = bpm;
    info.needTouch = needTouch;
    return info;
}

// The node whose per-frame update stands for the play layer's, and the callback's receiver.
class TrackDriver::Stepper : public eng::Node {
public:
    static Stepper* create(TrackDriver* owner) { return eng::create<Stepper>(owner); }
    void update(float dt) override {
        if (owner_) owner_->frame(dt);
    }
    // The cast is unchecked, so the track must pass a NoteObj or null; null is logged with tag 0
    // and x 0.
    void noteCallBack(eng::Ref* note) {
        if (owner_) owner_->noteCalledBack(static_cast<NoteObj*>(note));
    }
    // From here on, updates and callbacks do nothing, even if the node outlives the driver.
    void detach() { owner_ = nullptr; }

protected:
    friend class eng::Creator;
    explicit Stepper(TrackDriver* owner) : owner_(owner) {}

private:
    TrackDriver* owner_;
};

TrackDriver::TrackDriver(NoteBuckets buckets, int levelOrderIndex, int endBeat)
    : buckets_(std::move(buckets)),
      events_(std::vector<std::string>(std::begin(kRunEventNames), std::end(kRunEventNames))) {
    eng::UserDefault::getInstance()->setBoolForKey("isTutorial", levelOrderIndex >= 0);
    UserData::getInstance()->setUserMusicID(std::max(levelOrderIndex, 0));
    auto* frames = eng::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("res/image/note.plist");

    scene_ = eng::Scene::create();
    scene_->retain();
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    container_ = eng::Node::create();
    container_->setName("bgRoot");
    container_->setScale(0.8f);
    // Dividing by the scale makes the container cover the whole view: a width of 1136 becomes
    // 1420, and 1420 * 0.8 is 1136 again.
    container_->setContentSize(eng::Size(visible.width / 0.8f, visible.height / 0.8f));
    scene_->addChild(container_);
    role_ = GameRole::create();
    container_->addChild(role_, 21);

    stepper_ = Stepper::create(this);
    scene_->addChild(stepper_);
    track_ = GameMusicNote::create();
    // Each non-empty bucket overwrites the value, so the last one wins and empty buckets are
    // skipped: last beats 8, none, 20 give 20.
    if (endBeat < 0 && !buckets_.empty()) {
        for (const auto& bucket : buckets_) {
            if (!bucket.empty()) endBeat = bucket.back().beat;
        }
    }
    track_->loadMusciNote(buckets_.empty() ? std::vector<NOTE_INFO>() : buckets_[0], 0, false);
    track_->setCallBack(stepper_, static_cast<GameMusicNote::NoteCallback>(&Stepper::noteCallBack));
    container_->addChild(track_, 20);
    track_->setEndBeat(endBeat);
    stepper_->scheduleUpdate();
    eng::Director::getInstance()->runWithScene(scene_);
}

TrackDriver::~TrackDriver() {
    stepper_->detach();
    stepper_->unscheduleUpdate();
    scene_->release();
}

// The box's position is relative to its parent, so the parent does the conversion.
eng::Vec2 TrackDriver::rolePosition() const {
    eng::Node* box = role_->getRoleBoxNode();
    return box->getParent()->convertToWorldSpace(box->getPosition());
}

NoteObj* TrackDriver::noteAtBeat(int beat) const {
    for (NoteObj* note : track_->getNotes()) {
        if (note->getBeat() == beat) return note;
    }
    return nullptr;
}

bool TrackDriver::tap() { return track_->noteTouchBegan(rolePosition(), role_->getRoleBoundingBox()); }

void TrackDriver::release() { track_->noteTouchEnd(); }

void TrackDriver::frame(float dt) {
    UserData* data = UserData::getInstance();
    if (data->getIsTest() || data->getIsSos()) {
        track_->setRolePosY(rolePosition());
        track_->setRoleRect(role_->getRoleBoundingBox());
    }
    track_->update(dt);
    const float width = track_->getVisibleSize().width;
    // Tested against the distance of earlier frames, before this frame's step is added. With a
    // width of 1136, bucket 1 is due at 1136 and bucket 2 at 2272.
    if (moveLength_ >= width * static_cast<float>(mapIndex_ + 1)) {
        mapIndex_ += 1;
        if (static_cast<size_t>(mapIndex_) >= buckets_.size()) return;
        track_->loadMusciNote(buckets_[mapIndex_], mapIndex_, true);
    }
    moveLength_ += track_->getFrameStep();
    track_->setUpdateNoteLength(moveLength_);
}

void TrackDriver::noteCalledBack(NoteObj* note) {
    // Tag and x are copied now, since the note may move or go away later. The event count places
    // the callback among the run events.
    callbacks_.push_back({note, note ? note->getTag() : 0, note ? note->getPositionX() : 0,
                          eng::Director::getInstance()->getTotalFrames(), events_.records().size()});
}

}  // namespace testing_support
