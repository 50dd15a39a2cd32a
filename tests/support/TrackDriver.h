// A song level's note track and character without the play layer: each frame does what the
// play layer's frame step does for them (the character's position under autoplay or SOS, the
// track's step, the next note bucket when due, then the scrolled distance), records the run
// events (CustomEventRecorder) and the note callbacks, by frame. Track pixels. Lives for one
// test, beside the Harness that steps the frames.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"
#include "run/LevelRecords.h"
#include "tests/support/Recorders.h"

class GameMusicNote;
class GameRole;
class NoteObj;
namespace eng {
class Node;
class Scene;
}  // namespace eng

namespace testing_support {

// A note record at `x`, `y` (track pixels from the level start); category 2 is a plain note.
NOTE_INFO noteRecord(int beat, float x, float y, int category = 2, int imageID = 2, int endBeat = 0);
// The level's lead-in note at the very start, carrying the level's tempo.
NOTE_INFO leadInRecord(float bpm = 120, int needTouch = 1);

class TrackDriver {
public:
    struct Callback {
        NoteObj* note;  // non-owning: as the track passed it
        int tag;
        float x;        // the note's x when it was called back
        uint64_t frame;
        size_t eventsBefore;  // run events recorded before it
    };

    // Plays `buckets` as the level at `levelOrderIndex` of GameHelper::getLevelIdSort() (the
    // saved music id), with the tutorial marked done so that the level plays as itself; a
    // negative index plays the tutorial level 0 (the tutorial not done yet).
    // Loads the note and effect sheets, builds a scene with a track container "bgRoot" scaled
    // 0.8 holding the character (z 21) and the track (z 20), loads bucket 0 without streaming,
    // sets the callback and the last beat (the last record's beat unless given), and runs the
    // scene: it is entered, and bucket 0 built, on the next frame.
    explicit TrackDriver(NoteBuckets buckets, int levelOrderIndex = 1, int endBeat = -1);
    ~TrackDriver();
    TrackDriver(const TrackDriver&) = delete;
    TrackDriver& operator=(const TrackDriver&) = delete;

    GameMusicNote* track() const { return track_; }
    GameRole* role() const { return role_; }
    eng::Node* container() const { return container_; }
    const CustomEventRecorder& events() const { return events_; }
    CustomEventRecorder& events() { return events_; }
    const std::vector<Callback>& callbacks() const { return callbacks_; }
    // The first live note of that beat, or null.
    NoteObj* noteAtBeat(int beat) const;
    float moveLength() const { return moveLength_; }
    int mapIndex() const { return mapIndex_; }

    // The play layer's tap: the track judges with the character's world position and box.
    bool tap();
    // The play layer's touch end.
    void release();
    // The character's box position in world space.
    eng::Vec2 rolePosition() const;

private:
    class Stepper;
    friend class Stepper;
    void frame(float dt);
    void noteCalledBack(NoteObj* note);

    NoteBuckets buckets_;
    CustomEventRecorder events_;
    std::vector<Callback> callbacks_;
    eng::Scene* scene_ = nullptr;  // retained
    eng::Node* container_ = nullptr;
    GameMusicNote* track_ = nullptr;
    GameRole* role_ = nullptr;
    Stepper* stepper_ = nullptr;
    float moveLength_ = 0;
    int mapIndex_ = 0;
};

}  // namespace testing_support
