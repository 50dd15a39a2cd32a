// The note layer's editing and note files: what a touch selects or paints, the drag (a long
// note's body follows its end as a stair), the jump-height marks, the home height, and reading
// and saving a segment's note file. The segment build: GameNote.cpp.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <json/json.h>

#include "core/data/EncryptUtil.h"
#include "core/data/FormatString.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/ImageView.h"
#include "run/LevelRecords.h"
#include "tools/GameArchive.h"
#include "tools/GameNote.h"

namespace {

// Drawn for image id 3, for long notes and for an id whose sprite frame is not loaded.
const char* const kPlainFrame = "note_2_1.png";
const char* const kMarkImage = "res/image/touch.png";
const char* const kJumpImage = "image/minute_2.png";

eng::Vec2 centreOf(const eng::Node* node) {
    return eng::Vec2(node->getContentSize().width * 0.5f, node->getContentSize().height * 0.5f);
}

// Accepts a null node, so callers can pass the selection pointers without asking whether something
// is selected.
void removeChildTagged(eng::Node* node, int tag) {
    if (node && node->getChildByTag(tag)) node->removeChildByTag(tag);
}

// A key of a note element whose JSON type is not the one the files hold: read as its default.
void logWrongTypes(const Json::Value& element, Json::ArrayIndex index, const std::string& name) {
    static const char* const kNumbers[] = {"category", "imageID", "Beat", "endBeat", "needTouch", "longEnd",
                                           "floatNoteY", "x", "y", "way", "passageway", "bpm", "touchType"};
    // An absent key reads as null and passes silently; only a value that is present with another
    // type is logged. Nothing is changed here, since the values themselves come from
    // noteInfoFromJson and touchTypeOf.
    for (const char* key : kNumbers) {
        const Json::Value& v = element[key];
        if (!v.isNull() && !v.isNumeric()) {
            eng::log("%s: note %u: \"%s\" is not a number: read as its default", name.c_str(), index, key);
        }
    }
    const Json::Value& names = element["effectNames"];
    if (!names.isNull() && !names.isArray()) {
        eng::log("%s: note %u: \"effectNames\" is not a list: read as none", name.c_str(), index);
    }
}

// asInt throws on a number outside the int range, so a real is converted only after the finite and
// range tests. A stored 3.7 gives 3; 1e20, a string or an absent key gives 0.
int touchTypeOf(const Json::Value& element) {
    const Json::Value& v = element["touchType"];
    if (v.isInt()) return v.asInt();
    if (v.isNumeric() && std::isfinite(v.asDouble()) && v.isConvertibleTo(Json::intValue)) return v.asInt();
    return 0;
}

}  // namespace

// Tries the notes, then the long ends, then the float markers, and the first hit wins, so a note
// lying over an end or a marker takes the touch. However it selects, at most one of selectedNote
// and selectedMarker is left set, and moveNote relies on that to drag a single thing. The early
// return for an unchanged image leaves the earlier selection and its marks as they were.
bool GameNote::touchBegan(const eng::Vec2& position, eng::Touch*) {
    for (size_t i = 0; i < notes.size(); ++i) {
        NoteObj* note = notes[i];
        removeChildTagged(note, kJumpDotTag);
        if (!note->getBoundingBox().containsPoint(position)) continue;
        if (!noteFileName.empty()) {
            // The palette's image: a note that has it already leaves the touch to the map layer.
            if (note->getImageID() == static_cast<int>(noteImageID)) return false;
            note->setSpriteFrame(noteFileName);
            note->setFileName(noteFileName);
            note->setImageID(static_cast<int>(noteImageID));
            // The old image's float marker goes before addJumpNote may add one for the new image,
            // so a repainted note never carries two.
            if (auto* marker = dynamic_cast<eng::Sprite*>(note->getChildByTag(kFloatMarkerTag))) removeMarker(marker);
            // Read after the frame swap, so the heights and label places below follow the new
            // image.
            const eng::Size size = note->getContentSize();
            if (noteImageID == 1 || noteImageID == 4) {
                // Half the height plus 142: a note 60 points high goes to y 172.
                note->setPositionY(size.height * 0.5f + 142);
            } else if (noteImageID == 6) {
                if (eng::Sprite* six = eng::Sprite::createWithSpriteFrameName("note_6_1.png")) {
                    six->setPosition(centreOf(note));
                    note->addChild(six);
                }
            } else {
                addJumpNote(note, static_cast<int>(noteImageID), false);
            }
            if (eng::Node* label = note->getChildByTag(kHeightLabelTag)) {
                label->setPosition(eng::Vec2(size.width * 0.5f, size.height));
            }
            if (eng::Node* label = note->getChildByTag(kBeatLabelTag)) label->setPosition(centreOf(note));
            if (eng::Node* label = note->getChildByTag(kJumpLabelTag)) {
                label->setPosition(eng::Vec2(size.width * 0.5f, size.height * 1.5f));
            }
        }
        // The marks are found through the selection pointers, so they must go before the pointers
        // change. This also keeps a second touch on the same note from stacking a second mark.
        removeChildTagged(selectedNote, kSelectionTag);
        removeChildTagged(selectedMarker, kBeatLabelTag);
        removeChildTagged(selectedNote, kJumpBarTag);
        selectedNote = note;
        // addJumpHeight reads both the index and selectedNote, so both are set before the call.
        // Clearing selectedMarker before addTouchEffect limits that call to marking the note.
        selectedIndex = static_cast<int>(i);
        addJumpHeight();
        selectedMarker = nullptr;
        addTouchEffect();
        return true;
    }
    // Long ends are not in notes, so they need a pass of their own. An end gets no mark or jump
    // bar, and selectedIndex keeps its old value.
    for (const LongEndInfo& info : longNotes) {
        NoteObj* end = info.endNote;
        if (!end || !end->getBoundingBox().containsPoint(position)) continue;
        dropSelectionMarks();
        selectedMarker = nullptr;
        selectedNote = end;
        return true;
    }
    // A marker is a child of its note, so its bounding box is in the note's space while the touch
    // is in the layer's. The point goes through world space to be compared in the marker's parent.
    const eng::Vec2 world = convertToWorldSpace(position);
    for (eng::Sprite* marker : floatMarkers) {
        eng::Node* parent = marker->getParent();
        if (!parent || !marker->getBoundingBox().containsPoint(parent->convertToNodeSpace(world))) continue;
        dropSelectionMarks();
        selectedNote = nullptr;
        selectedMarker = marker;
        return true;
    }
    // A touch that hits nothing clears the selection, and the false result tells the caller that
    // the layer did not take it.
    dropSelectionMarks();
    selectedNote = nullptr;
    selectedMarker = nullptr;
    return false;
}

void GameNote::dropSelectionMarks() {
    removeChildTagged(selectedMarker, kBeatLabelTag);
    removeChildTagged(selectedNote, kSelectionTag);
}

// Detaches a float marker and gives up the list's reference. That reference keeps the marker alive
// through removeFromParent, so release comes last, and only when the marker was in the list;
// otherwise this layer holds no reference to give back.
void GameNote::removeMarker(eng::Sprite* marker) {
    auto found = std::find(floatMarkers.begin(), floatMarkers.end(), marker);
    // A selected marker that goes is no longer selected.
    if (selectedMarker == marker) selectedMarker = nullptr;
    marker->removeFromParent();
    if (found != floatMarkers.end()) {
        floatMarkers.erase(found);
        marker->release();
    }
}

// Shows the jump from the note before the selected one: a dot on that note and a bar on the
// selected one. Works from selectedIndex and selectedNote, which must describe the same note.
void GameNote::addJumpHeight() {
    const size_t n = static_cast<size_t>(selectedIndex);
    // The last non-zero bpm before the selected note sets the speed, in points a frame; without
    // one, jumpSpeed keeps its earlier value. At 120 bpm, 4 beats take 2 seconds or 120 frames, so
    // a visible width of 1200 gives 10.
    for (size_t k = 0; k < n && k < notes.size(); ++k) {
        const float bpm = notes[k]->getBpm();
        // One visible width passes in 4 beats, at 60 frames a second.
        if (bpm != 0) jumpSpeed = visibleSize.width / ((4 / (bpm / 60)) * 60);
    }
    // The first note has no note before it to jump from, so it gets neither dot nor bar.
    if (n == 0 || n >= notes.size() || !selectedNote) return;
    NoteObj* previous = notes[n - 1];
    const float t = (selectedNote->getPositionX() - previous->getPositionX()) / jumpSpeed;  // frames
    if (eng::Sprite* dot = eng::Sprite::create(kJumpImage)) {
        dot->setPosition(centreOf(previous));
        dot->setTag(kJumpDotTag);
        previous->addChild(dot);
    }
    if (eng::ui::ImageView* bar = eng::ui::ImageView::create(kJumpImage)) {
        bar->setAnchorPoint(eng::Vec2(0, 0));
        bar->setTag(kJumpBarTag);
        bar->setPosition(eng::Vec2(selectedNote->getContentSize().width * 0.5f, previous->getContentSize().height * 0.5f));
        bar->setScale9Enabled(true);
        // The length is half of 1.2 times t squared. With notes 300 points apart at speed 10, t is
        // 30 frames, 1.2 * 900 is 1080 and the bar is 540 long; the quarter turn below makes that
        // length vertical.
        bar->setContentSize(eng::Size(std::fabs(t * (t * -1.2f)) * 0.5f, 2));
        bar->setColor(eng::Color3B(0, 255, 0));
        bar->setRotation(90);
        selectedNote->addChild(bar);
    }
}

void GameNote::addTouchEffect() {
    if (!selectedNote) return;
    if (eng::Sprite* mark = eng::Sprite::create(kMarkImage)) {
        mark->setColor(eng::Color3B(0, 255, 0));
        mark->setPosition(centreOf(selectedNote));
        mark->setTag(kSelectionTag);
        selectedNote->addChild(mark);
    }
    if (selectedMarker) {
        if (eng::Sprite* mark = eng::Sprite::create(kMarkImage)) {
            mark->setPosition(centreOf(selectedNote));
            mark->setTag(kBeatLabelTag);
            selectedMarker->addChild(mark);
        }
    }
}

// The offset is measured from the touch's start, so each call moves by the difference from the
// last one: offsets of 10 and then 25 move the selection by 10 and then 15.
void GameNote::moveNote(const eng::Vec2& offset) {
    const float d = offset.y - lastDragY;
    if (selectedNote) {
        selectedNote->setPositionY(selectedNote->getPositionY() + d);
        // Only a long note's end matches here. Its height is stored on the start, because the
        // start is what is in notes and gets saved, and the body is laid out again to reach it.
        for (const LongEndInfo& info : longNotes) {
            if (info.endNote != selectedNote) continue;
            NoteObj* start = info.startNote;
            const float endY = selectedNote->getPositionY();
            start->setLongEndPosY(endY);
            // An end dragged to exactly 0 counts as never dragged: the body lies flat.
            layStair(info.bodyPieces, start->getPositionY(), endY == 0 ? start->getPositionY() : endY);
            break;
        }
        if (auto* label = dynamic_cast<eng::Label*>(selectedNote->getChildByTag(kHeightLabelTag))) {
            label->setString(formatString("y==%.2f", selectedNote->getPositionY()));
        }
    }
    if (selectedMarker) {
        selectedMarker->setPositionY(selectedMarker->getPositionY() + d);
        if (auto* note = dynamic_cast<NoteObj*>(selectedMarker->getParent())) {
            // The marker itself is not saved, so its height is copied to the note that carries it.
            note->setFloatNotePosY(selectedMarker->getPositionY());
        }
    }
    lastDragY = offset.y;
}

// Must run between two drags; otherwise the first move of the next one would subtract the previous
// drag's offset and the note would jump.
void GameNote::touchEnd() { lastDragY = 0; }

// For a loaded note the home height is the y that initNoteData took from the file; dragging does
// not change it.
void GameNote::initNotePos() {
    if (selectedNote) selectedNote->setPositionY(selectedNote->getOldPosY());
}

// Only image id 3 gets a float marker; calls with another id do nothing. From a file the marker
// takes the height already stored on the note, so that must be set first. A fresh one is centred
// one marker height above the note's top: 60 plus 40 gives 100, which is stored for the save.
void GameNote::addJumpNote(NoteObj* note, int imageID, bool fromFile) {
    if (imageID != 3) return;
    eng::Sprite* marker = eng::Sprite::createWithSpriteFrameName(formatString("note_%d_1.png", 3));
    if (!marker) return;
    marker->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    marker->setTag(kFloatMarkerTag);
    float y = note->getFloatNotePosY();
    if (!fromFile) {
        y = note->getContentSize().height + marker->getContentSize().height;
        note->setFloatNotePosY(y);
    }
    marker->setPosition(eng::Vec2(note->getContentSize().width * 0.5f, y));
    note->addChild(marker);
    // The list's own reference, given back by removeMarker.
    marker->retain();
    floatMarkers.push_back(marker);
}

// Only notes are handed over, so what is dragged on an end or a float marker reaches the file
// through the values moveNote writes to the notes.
bool GameNote::saveNoteData() { return GameArchive::getInstance()->saveNote(notes, segmentEndBeat); }

// Clears the segment first, so a missing or unusable file leaves it empty instead of showing the
// previous notes. Each element then becomes a note in file order, which matters because the sprint
// tint carries from one note to the next.
void GameNote::loadNote(const std::string& name) {
    updateMap();
    const Json::Value document = EncryptUtil::loadJson(name, false, false);
    if (!document.isArray()) {
        // A missing file reads as the integer 0: an empty segment, as intended.
        if (EncryptUtil::isFileExistWritablePath(name)) {
            eng::log("GameNote: %s is not a JSON array of notes: the segment is empty", name.c_str());
        }
        return;
    }
    auto* frames = eng::SpriteFrameCache::getInstance();
    bool sprint = false;
    for (Json::ArrayIndex i = 0; i < document.size(); ++i) {
        const Json::Value& element = document[i];
        if (!element.isObject()) {
            eng::log("GameNote: %s: note %u is not an object: left out", name.c_str(), i);
            continue;
        }
        logWrongTypes(element, i, name);
        const NOTE_INFO info = noteInfoFromJson(element);
        const int category = info.category;
        const int imageID = info.imageID;
        std::string frameName = imageID == 3 ? kPlainFrame : formatString("note_%d_1.png", imageID);
        if (!frames->getSpriteFrameByName(frameName)) {
            eng::log("GameNote: %s: note %u has image id %d without a frame: shown as %s, saved as it was",
                     name.c_str(), i, imageID, kPlainFrame);
            frameName = kPlainFrame;
        }
        // Category 4 starts the sprint and 5 ends it, but the ending note is still tinted below.
        // Categories 0, 4, 0, 5, 0 tint the second, third and fourth notes.
        const bool nextSprint = category == 4 ? true : category == 5 ? false : sprint;
        NoteObj* note = nullptr;
        if (category == 3) {
            note = loadLongNote(eng::Vec2(info.x, info.y), info.beat, kPlainFrame);
        } else {
            note = loadNormalNote(info.beat, frameName, imageID);
        }
        if (!note) continue;
        note->setIsNeedTouch(info.needTouch);
        // A hidden note stays in notes, so it is still saved.
        if (info.needTouch == 0) note->setVisible(false);
        initNoteData(note, document, i);
        // What the layer does not show is kept for the save.
        note->setImageID(imageID);
        note->setFileName(info.fileName);
        note->setFloatNotePosY(info.floatNoteY);
        note->setLongEndPosY(info.longEnd);
        if (category == 3) {
            // The subtraction is done in long long so that extreme beats in a file cannot overflow
            // an int. Beats 8 to 12 give a length of four beat widths.
            addLongNote(beatWidth * static_cast<float>(static_cast<long long>(info.endBeat) - info.beat), note,
                        kPlainFrame);
            continue;
        }
        const eng::Size size = note->getContentSize();
        if (category == 1) addLabel(note, "跳", 20, kJumpLabelTag, eng::Vec2(size.width * 0.5f, size.height * 1.5f), 1);
        if (nextSprint || category == 5) {
            // With cascading off the tint stays on the note and leaves its labels alone. It
            // replaces the kind colour that initNoteData has already set.
            note->setCascadeColorEnabled(false);
            note->setColor(eng::Color3B(0, 255, 12));
            addDownNote(note);
        }
        if (imageID == 6) {
            if (eng::Sprite* glow = eng::Sprite::createWithSpriteFrameName("note_6_2.png")) {
                glow->setPosition(centreOf(note));
                note->addChild(glow);
                glow->runAction(eng::RepeatForever::create(
                    eng::Sequence::create(eng::FadeTo::create(1.0f, 100), eng::FadeTo::create(1.0f, 255))));
            }
        }
        if (imageID == 3 || imageID == 4) addJumpNote(note, imageID, true);
        sprint = nextSprint;
    }
}

// Makes a note, adds it to the layer and to notes with the list's own reference, and labels it
// with its beat. Returns null, with nothing added, when the sprite cannot be made.
NoteObj* GameNote::loadNormalNote(int beat, const std::string& frameName, int imageID) {
    NoteObj* note = makeNote(frameName, beat);
    if (!note) return nullptr;
    note->setFileName(frameName);
    note->setImageID(imageID);
    addChild(note, 0);
    note->retain();
    notes.push_back(note);
    addLabel(note, formatString("%d", beat), 20, kBeatLabelTag, centreOf(note), 1);
    // getTotalBeat is 0 without chart rows, so the empty test keeps a note on beat 0 from getting
    // the chart's end bar.
    if (!chartRows.empty() && beat == getTotalBeat()) {
        if (eng::ui::ImageView* bar = makeEndBar()) {
            bar->setPosition(eng::Vec2(note->getContentSize().width * 0.5f, 0));
            note->addChild(bar);
        }
    }
    return note;
}

// Makes only the start; the position argument is unused, since initNoteData places the note
// afterwards. The body and end need that position, so loadNote adds them later through
// addLongNote.
NoteObj* GameNote::loadLongNote(const eng::Vec2&, int beat, const std::string& frameName) {
    NoteObj* start = makeNote(frameName, beat);
    if (!start) return nullptr;
    start->setFileName(frameName);
    addLongBackground(start);
    addChild(start, 0);
    start->retain();
    notes.push_back(start);
    addLongEndEffect(start);
    return start;
}

void GameNote::initNoteData(NoteObj* note, const Json::Value& document, Json::ArrayIndex index) {
    const Json::Value& element = document[index];
    const NOTE_INFO info = noteInfoFromJson(element);
    note->setPosition(eng::Vec2(info.x, info.y));
    note->setCategory(info.category);
    note->setWay(info.way);
    note->setPassageway(info.passageway);
    note->setEndBeat(info.endBeat);
    note->setBpm(info.bpm);
    // Looking up a key on a JSON value that is neither an object nor null throws, hence the test
    // before touchTypeOf.
    note->setTouchType(element.isObject() ? touchTypeOf(element) : 0);
    note->setOldPosY(info.y);
    note->setEffectNames(info.effectNames);
    setNoteColor(note);
    const eng::Size size = note->getContentSize();
    addLabel(note, formatString("y==%.2f", info.y), 12, kHeightLabelTag, eng::Vec2(size.width * 0.5f, size.height), 0);
}

// The start must already have its position and long end. With chart rows present, rowCursor must
// be a valid index into them; without rows the beat is 0.
void GameNote::addLongNote(float length, NoteObj* startNote, const std::string& frameName) {
    const float longEnd = startNote->getLongEndPosY();
    const int beat = chartRows.empty() ? 0 : chartRows[static_cast<size_t>(rowCursor)]->getBeat();
    // A long end of 0 is one never dragged: the end at the start's height.
    buildLongBody(startNote, length, beat, longEnd == 0 ? startNote->getPositionY() : longEnd, frameName);
}
