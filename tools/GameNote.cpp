// The note layer's segments: set-up, the segment build from the chart rows, normal and long
// notes, kind colours and marks, and clearing. Editing and the note files: GameNoteEditing.cpp.
#include "tools/GameNote.h"

#include <algorithm>
#include <cmath>

#include "core/data/FormatString.h"
#include "core/save/UserData.h"
#include "core/ui/GameHelper.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ParticleSystemQuad.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/ImageView.h"
#include "tools/LoadMusicCSV.h"

std::string noteFileName;
unsigned noteImageID = 1;

namespace {

// The first number in these two names agrees with the image id that runningNote hands out with
// them: 2 for plain, 4 for sprint.
const char* const kPlainFrame = "note_2_1.png";
const char* const kSprintFrame = "note_4_1.png";
const char* const kBarImage = "res/gaming/running/loadingBg_1.png";
const eng::Color3B kSprintTint(0, 255, 12);
const eng::Color4B kRed(255, 0, 0, 255);

}  // namespace

GameNote* GameNote::create() { return eng::create<GameNote>(); }

// The note lists and the chart rows hold references of their own, so both must be given back here.
GameNote::~GameNote() {
    updateMap();
    releaseChart();
}

// The order matters: the chart supplies the timer's interval, and initMusicNote needs the rows,
// the screen size and beatWidth.
bool GameNote::init() {
    if (!eng::Node::init()) return false;
    visibleSize = eng::Director::getInstance()->getVisibleSize();
    readChart();
    jumpSpeed = visibleSize.width / 120;
    // A sixteenth of the screen width, so sixteen beats fit across it: 60 on a screen 960 wide.
    beatWidth = visibleSize.width * 0.0625f;
    // The first row's value is used directly as the timer's interval; an empty chart or a value of
    // zero or less falls back to 0.125.
    const float bpm = chartRows.empty() ? 0 : chartRows.front()->getBpm();
    schedule([this](float dt) { updateNote(dt); }, bpm > 0 ? bpm : 0.125f, "updateNote");
    initMusicNote(0, 200);
    return true;
}

// Appends the rows of the current level's chart, so the list must be empty beforehand, as
// loadMusicScore sees to with releaseChart. If the reader cannot be created the list stays empty,
// and the segment build then makes no notes.
void GameNote::readChart() {
    const int level = GameHelper::getLevelIdAt(UserData::getInstance()->getUserMusicID());
    LoadMusicCSV* reader = LoadMusicCSV::create(formatString("res/LevelMap%d/TeachMap.csv", level));
    if (!reader) return;
    reader->loadBarrierNote();
    for (GameBarrierData* row : reader->rows) {
        // Retained so that the rows outlive the reader.
        row->retain();
        chartRows.push_back(row);
    }
}

void GameNote::releaseChart() {
    for (GameBarrierData* row : chartRows) row->release();
    chartRows.clear();
}

// Reads the chart afresh and builds the segment from it. Clearing the key first keeps
// initMusicNote from taking the segment as already built and returning early.
bool GameNote::loadMusicScore(int startBeat, int endBeat) {
    releaseChart();
    segmentKey = 0;
    readChart();
    return initMusicNote(startBeat, endBeat);
}

// Compares with the key initMusicNote stores, which is endBeat + 1 except for 200, kept as 200.
// The segment ending at 200 therefore always counts as different.
bool GameNote::getIsSave(int, int endBeat) const { return segmentKey != endBeat + 1; }

// Takes the last row's beat, so it relies on the rows being in beat order.
int GameNote::getTotalBeat() const { return chartRows.empty() ? 0 : chartRows.back()->getBeat(); }

float GameNote::getEndNotePosX() const { return notes.empty() ? 0 : notes.back()->getPositionX(); }

// Turns a chart beat into an x within the current segment, so segmentKey must be set first. For
// the segment ending at 400 the key is 401 and the shift 1: beat 210 gives 210 - 401 + 200 + 1 =
// 10 beats, or 600 at a beatWidth of 60. The wide type keeps the subtraction from overflowing.
float GameNote::noteX(int beat) const {
    const int shift = segmentKey % 200 != 0 ? 1 : 0;
    return beatWidth * static_cast<float>(static_cast<long long>(beat) - segmentKey + 200 + shift);
}

// Works out a row's frame and image id from its category and the sprint state. The outputs carry
// over from row to row, because an unlisted category outside a sprint leaves them as they were;
// rows must therefore pass in order. Passing the same row again changes nothing, which the replay
// in initMusicNote relies on.
void GameNote::runningNote(const GameBarrierData& row, std::string& frameName, int& imageID) {
    switch (row.getCategory()) {
    case 3:
        frameName = isSprint ? kSprintFrame : kPlainFrame;
        imageID = isSprint ? 4 : 2;
        break;
    case 4:
        isSprint = true;
        frameName = kSprintFrame;
        imageID = 4;
        break;
    case 5:
        // The sprint ends here, yet the closing note itself still gets the sprint frame.
        isSprint = false;
        frameName = kSprintFrame;
        imageID = 4;
        break;
    // A plain frame even inside a sprint, which goes on afterwards.
    case 1:
        frameName = kPlainFrame;
        imageID = 2;
        break;
    default:
        if (isSprint) {
            frameName = kSprintFrame;
            imageID = 4;
        }
        break;
    }
}

// Builds the notes of one beat range: clears the old segment, replays the earlier rows to find the
// cursor and sprint state, then walks the beats and takes at most one row per step. Returns false
// when the key shows the range is already built.
bool GameNote::initMusicNote(int startBeat, int endBeat) {
    segmentEndX = 0;
    selectedNote = nullptr;
    if (segmentKey == endBeat + 1) return false;
    // A range asked for from beat 1 starts at 0, so that a row on beat 0 is not missed.
    const int start = startBeat == 1 ? 0 : startBeat;
    // Must come before the replay, as it also sets rowCursor back to 0.
    updateMap();
    // Set before any note is made, because noteX places notes by it.
    segmentKey = endBeat == 200 ? 200 : endBeat + 1;
    segmentEndBeat = endBeat;
    // The running kind of the earlier segments is replayed with their rows, so a sprint that
    // crosses into this segment keeps its tint.
    isSprint = false;
    std::string frameName = kPlainFrame;
    int imageID = 2;
    const int rows = static_cast<int>(chartRows.size());
    const int totalBeat = getTotalBeat();
    for (int j = 0; j < start && rowCursor < rows; ++j) {
        runningNote(*chartRows[rowCursor], frameName, imageID);
        // One row per step, as in the build loop below, so both reach the same row. Two rows on
        // beat 5 are taken at steps 5 and 6.
        if (chartRows[rowCursor]->getBeat() <= j) ++rowCursor;
    }
    // The last segment took every row left at the chart's end.
    if (start - 1 >= totalBeat) rowCursor = rows;
    const bool lastSegment = endBeat >= totalBeat;
    // The last segment runs on past endBeat until the rows are used up, so rows delayed by others
    // on the same beat are not lost.
    for (int i = start; rowCursor < rows && (i <= endBeat || lastSegment); ++i) {
        const GameBarrierData& row = *chartRows[rowCursor];
        runningNote(row, frameName, imageID);
        if (row.getBeat() <= i || i > endBeat) {
            if (row.getCategory() == 3) {
                // The length in points: beats 10 to 14 at a beatWidth of 60 give 240. The wide
                // type guards the subtraction against overflow.
                addLongNote(beatWidth * static_cast<float>(static_cast<long long>(row.getEndBeat()) - row.getBeat()),
                            frameName);
            } else if (NoteObj* note = addNormalNote(frameName)) {
                note->setImageID(imageID);
                if (note->getCategory() == 1) {
                    addLabel(note, "跳", 20, kJumpLabelTag,
                             eng::Vec2(note->getContentSize().width * 0.5f, note->getContentSize().height * 1.5f), 1);
                }
                // Sprint notes get their tint here, over whatever setNoteColor chose. They are
                // drawn 18 lower, while the stored old height and the height label keep the value
                // from before the shift.
                if (row.getCategory() == 4 || row.getCategory() == 5 || isSprint) {
                    note->setCascadeColorEnabled(false);
                    note->setColor(kSprintTint);
                    note->setPositionY(note->getPositionY() - 18);
                    addDownNote(note);
                } else if (row.getCategory() == 1) {
                    note->setPositionY(note->getPositionY() - 20);
                }
                // Built and listed all the same, so the note still takes part in lookups such as
                // getEndNotePosX.
                if (note->getIsNeedTouch() == 0) note->setVisible(false);
            }
            // Advances even when no note could be made, or the loop would stay on that row.
            ++rowCursor;
        }
        // Grows by one beat per step, so it stops where the rows do: if the last row is taken at
        // step 120, the end lies 121 beats from the start.
        segmentEndX += beatWidth;
    }
    // Made once and then just moved; updateMap leaves it in place between segments.
    if (!endMarker) {
        endMarker = makeEndBar();
        if (endMarker) addChild(endMarker);
    }
    if (endMarker) endMarker->setPosition(eng::Vec2(segmentEndX, 0));
    return true;
}

eng::ui::ImageView* GameNote::makeEndBar() const {
    eng::ui::ImageView* bar = eng::ui::ImageView::create(kBarImage);
    if (!bar) {
        eng::log("GameNote: no %s: no end bar", kBarImage);
        return nullptr;
    }
    bar->setAnchorPoint(eng::Vec2(0, 0.5f));
    bar->setScale9Enabled(true);
    bar->setColor(eng::Color3B(255, 0, 0));
    // Turned on its side about its end anchor, so the content width set below becomes the height
    // of a vertical bar.
    bar->setRotation(-90);
    bar->setContentSize(eng::Size(visibleSize.width, bar->getContentSize().height));
    return bar;
}

NoteObj* GameNote::makeNote(const std::string& frameName, int beat) {
    NoteObj* note = NoteObj::create(frameName, beat, 0);
    if (!note) eng::log("GameNote: no sprite frame \"%s\": the note of beat %d is left out", frameName.c_str(), beat);
    return note;
}

// The position is in the note's own coordinates. If the font cannot be loaded the note simply goes
// without the label.
void GameNote::addLabel(eng::Node* note, const std::string& text, float size, int tag, const eng::Vec2& at, int z) {
    eng::Label* label = eng::Label::createWithTTF(text, kFont, size);
    if (!label) return;
    label->setTextColor(kRed);
    label->setTag(tag);
    label->setPosition(at);
    note->addChild(label, z);
}

void GameNote::addLongBackground(eng::Node* note) {
    if (eng::Sprite* background = eng::Sprite::createWithSpriteFrameName("noteLongBg.png")) {
        background->setPosition(eng::Vec2(note->getContentSize().width * 0.5f, note->getContentSize().height * 0.5f));
        note->addChild(background);
    }
}

namespace {

// The beat is not among these fields, as makeNote has already passed it on.
void copyRow(NoteObj* note, const GameBarrierData& row, const std::string& frameName) {
    note->setFileName(frameName);
    note->setIsNeedTouch(row.isNeedTouch);
    note->setCategory(row.getCategory());
    note->setWay(row.getWay());
    note->setPassageway(row.getPassageway());
    note->setEndBeat(row.getEndBeat());
    note->setBpm(row.getBpm());
    note->setEffectNames(row.getEffectNames());
    note->setTouchType(row.getTouchType());
}

}  // namespace

// Makes the note for the row at rowCursor, so the caller must not advance the cursor before this
// returns. Null means that the frame is missing and nothing was added.
NoteObj* GameNote::addNormalNote(const std::string& frameName) {
    const GameBarrierData& row = *chartRows[static_cast<size_t>(rowCursor)];
    NoteObj* note = makeNote(frameName, row.getBeat());
    if (!note) return nullptr;
    copyRow(note, row, frameName);
    setNoteColor(note);
    const eng::Size size = note->getContentSize();
    // A note on the chart's last beat carries the end bar as a child, so the bar goes wherever the
    // note is dragged.
    if (row.getBeat() == getTotalBeat()) {
        if (eng::ui::ImageView* bar = makeEndBar()) {
            bar->setPosition(eng::Vec2(size.width * 0.5f, 0));
            note->addChild(bar);
        }
    }
    addLabel(note, formatString("%d", row.getBeat()), 20, kBeatLabelTag, eng::Vec2(size.width * 0.5f, size.height * 0.5f), 1);
    // On a screen 640 high, a note 60 tall sits at 142 + 60 = 202.
    const float y = visibleSize.height * 142 / 640 + size.height;
    note->setPosition(eng::Vec2(noteX(row.getBeat()), y));
    // This reference belongs to the `notes` list and is released in updateMap.
    note->retain();
    notes.push_back(note);
    note->setOldPosY(y);
    addLabel(note, formatString("y==%.2f", y), 12, kHeightLabelTag, eng::Vec2(size.width * 0.5f, size.height), 1);
    // Layer 1 puts normal notes over the long ones, whose parts are added at 0.
    addChild(note, 1);
    return note;
}

// Makes the start note, then its body and end. The way picks the height: on a screen 640 high,
// with a note 60 tall, 0 gives 252, 1 gives 270 and 2 gives 388.4; any other way leaves it at 0.
void GameNote::addLongNote(float length, const std::string& frameName) {
    const GameBarrierData& row = *chartRows[static_cast<size_t>(rowCursor)];
    NoteObj* start = makeNote(frameName, row.getBeat());
    if (!start) return;
    copyRow(start, row, frameName);
    if (start->getIsNeedTouch() == 0) return;  // a long note that plays itself is not edited
    addLongBackground(start);
    setNoteColor(start);
    const float height = start->getContentSize().height;
    float y = 0;
    switch (row.getWay()) {
    case 0: y = visibleSize.height * 142 / 640 + height + 50; break;
    case 1: y = visibleSize.height * 160 / 640 + height + 50; break;
    case 2: y = visibleSize.height * 5.6f / 10 + height * 0.5f; break;
    default: break;
    }
    start->setPosition(eng::Vec2(noteX(row.getBeat()), y));
    start->setOldPosY(y);
    addChild(start, 0);
    start->retain();
    notes.push_back(start);

    // The target is the start's own height, so a long note read from the chart lies level.
    buildLongBody(start, length, row.getBeat(), y, frameName);
    addLongEndEffect(start);
}

// Lays a piece every half beat after the start and the end note half a beat past the last. With
// the start at 600, a length of 240 and a beatWidth of 60, seven pieces stand at 630 to 810 and
// the end at 840.
void GameNote::buildLongBody(NoteObj* start, float length, int beat, float target, const std::string& frameName) {
    std::vector<NoteObj*> pieces;
    float x = start->getPositionX();
    const long count = bodyPieceCount(length, x);
    for (long k = 0; k < count; ++k) {
        NoteObj* piece = makeNote("noteLong.png", beat);
        if (!piece) break;
        x += beatWidth * 0.5f;
        piece->setPositionX(x);
        addChild(piece);
        addLongBackground(piece);
        // For longBodies; appendLong takes a second reference for the long note's own record.
        piece->retain();
        longBodies.push_back(piece);
        pieces.push_back(piece);
    }
    layStair(pieces, start->getPositionY(), target);
    // The end goes into neither `notes` nor longBodies, so the record made by appendLong is what
    // keeps track of it. A null end is allowed there.
    NoteObj* end = makeNote(frameName, beat);
    if (end) {
        end->setPosition(eng::Vec2(x + beatWidth * 0.5f, target));
        end->setOldPosY(target);  // where "归位" puts it back
        addLongEndEffect(end);
        addChild(end);
    }
    appendLong(start, end, pieces);
}

// Each piece rises or falls by half a beat's width, the same as its step in x, until the target is
// reached; the rest stay level. From 252 to 388 with a step of 30: 282, 312, 342, 372, 388, 388.
void GameNote::layStair(const std::vector<NoteObj*>& pieces, float fromY, float target) const {
    const float direction = target - fromY >= 0 ? 1.0f : -1.0f;
    float y = fromY;
    for (NoteObj* piece : pieces) {
        y += direction * beatWidth * 0.5f;
        // Stops the stair from passing the target, and keeps it flat when both heights are equal.
        y = direction > 0 ? std::min(y, target) : std::max(y, target);
        piece->setPositionY(y);
    }
}

long GameNote::bodyPieceCount(float length, float startX) const {
    const double step = beatWidth * 0.5;
    // Written as a negation so that a value that is not a number is turned away too, before it is
    // divided by.
    if (!(step > 0)) return 0;
    double count = std::floor(length / step + 0.5) - 1;  // two pieces a beat, the end the last
    // The body stops at the segment's end, however far the chart says the note lasts.
    const double room = std::floor((noteX(segmentEndBeat) + beatWidth - startX) / step);
    // At a beatWidth of 60, a note of 10 beats from beat 198 in the segment ending at 200 asks for
    // 19 pieces but has room for (12060 - 11880) / 30 = 6.
    count = std::min(count, room);
    // Nor further than one segment's beats, wherever a loaded note says it starts.
    count = std::min(count, 2.0 * 202);
    // The limits are applied while the count is still a double, so the cast gets a value that
    // fits; anything not above zero means no body.
    return count > 0 ? static_cast<long>(count) : 0;
}

// Records the parts of a long note as one unit with references of its own, on top of those held by
// `notes` and longBodies. updateMap gives back both sets.
void GameNote::appendLong(NoteObj* start, NoteObj* end, const std::vector<NoteObj*>& pieces) {
    LongEndInfo info;
    info.startNote = start;
    info.endNote = end;
    info.bodyPieces = pieces;
    start->retain();
    if (end) end->retain();
    for (NoteObj* piece : pieces) piece->retain();
    longNotes.push_back(info);
}

// Labels and tints a note by its kind. A lane change is tested before the category, and its
// combination with category 5 before that, or the plain lane change would swallow it. A category 3
// note with a passageway thus reads "变道" in red; a note that fits no kind is left alone.
void GameNote::setNoteColor(NoteObj* note) {
    struct Kind {
        const char* text;
        bool above;  // the label over the note, else under it
        eng::Color3B color;
    };
    const int category = note->getCategory();
    Kind kind{nullptr, false, {}};
    if (note->getPassageway() != 0 && category == 5) kind = {"变道&冲刺结束", false, {255, 0, 255}};
    else if (note->getPassageway() != 0) kind = {"变道", false, {255, 0, 0}};
    else if (category == 3) kind = {"长按", true, {0, 255, 255}};
    else if (category == 5) kind = {"冲刺结束", false, {0, 0, 255}};
    else if (category == 4) kind = {"冲刺", false, {0, 255, 0}};
    if (!kind.text) return;
    const eng::Size size = note->getContentSize();
    if (eng::Label* label = eng::Label::createWithTTF(kind.text, kFont, 40)) {
        label->setTextColor(eng::Color4B(0, 255, 0, 255));
        label->setPosition(eng::Vec2(size.width * 0.5f, size.height * (kind.above ? 1.5f : -0.5f)));
        note->addChild(label);
    }
    // Turned off so that the tint does not colour the labels attached to the note.
    note->setCascadeColorEnabled(false);
    note->setColor(kind.color);
}

// Adds an arrow that moves 10 down and 10 up, half a second each way, and so returns to the centre
// every round.
void GameNote::addDownNote(NoteObj* note) {
    eng::Sprite* down = eng::Sprite::createWithSpriteFrameName("noteDown.png");
    if (!down) return;
    down->setPosition(eng::Vec2(note->getContentSize().width * 0.5f, note->getContentSize().height * 0.5f));
    note->addChild(down);
    down->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::MoveBy::create(0.5f, eng::Vec2(0, -10)), eng::MoveBy::create(0.5f, eng::Vec2(0, 10)))));
}

// Puts up to three sparkles on the note's centre; a frame that cannot be made is skipped and the
// others still appear.
void GameNote::addLongEndEffect(NoteObj* note) {
    for (int k = 1; k <= 3; ++k) {
        eng::Sprite* sparkle = eng::Sprite::createWithSpriteFrameName(formatString("leap_0%d.png", k));
        if (!sparkle) continue;
        sparkle->setScale(0.2f);
        sparkle->setPosition(eng::Vec2(note->getContentSize().width * 0.5f, note->getContentSize().height * 0.5f));
        note->addChild(sparkle);
        // The callback shrinks the sparkle again after each growth. Without it, the second round
        // would scale from full size to full size and show no motion.
        sparkle->runAction(eng::RepeatForever::create(eng::Sequence::create(
            eng::ScaleTo::create(1.0f, 1.0f), eng::CallFuncN::create([](eng::Node* node) { node->setScale(0.2f); }))));
    }
}

// Takes the whole segment off the layer and gives back the lists' references. The chart rows,
// segmentKey and the end marker are kept. A long note's start and body pieces appear in two lists:
// the first loop to meet them detaches them, and the record's reference keeps them alive until the
// last loop.
void GameNote::updateMap() {
    for (eng::Sprite* marker : floatMarkers) {
        marker->removeFromParent();
        marker->release();
    }
    floatMarkers.clear();
    for (NoteObj* note : notes) {
        note->removeFromParent();
        note->release();
    }
    notes.clear();
    for (NoteObj* piece : longBodies) {
        piece->removeFromParent();
        piece->release();
    }
    longBodies.clear();
    for (LongEndInfo& info : longNotes) {
        // The end note is detached here because no other list holds it; it is null when its frame
        // was missing.
        if (info.endNote) {
            info.endNote->removeFromParent();
            info.endNote->release();
        }
        info.startNote->release();
        for (NoteObj* piece : info.bodyPieces) piece->release();
    }
    longNotes.clear();
    // The replay in initMusicNote counts on starting from the first row.
    rowCursor = 0;
    // Both could point at objects just released.
    selectedNote = nullptr;
    selectedMarker = nullptr;
}

void GameNote::updateNote(float) {}

void GameNote::updateLongNoteHeight() {}

void GameNote::addNoteMid(NoteObj* note, int imageID) {
    eng::Sprite* marker = eng::Sprite::createWithSpriteFrameName(formatString("note_%d_3.png", imageID));
    if (!marker) return;
    // Zero stands for "no height set yet": the marker then goes to the note's upper edge, and that
    // height is stored on the note for later.
    if (note->getFloatNotePosY() == 0) note->setFloatNotePosY(note->getContentSize().height);
    marker->setPosition(eng::Vec2(note->getContentSize().width * 0.5f, note->getFloatNotePosY()));
    marker->setTag(kFloatMarkerTag);
    note->addChild(marker);
    // Held by floatMarkers and released in updateMap, separately from the note that is its parent.
    marker->retain();
    floatMarkers.push_back(marker);
    if (eng::Sprite* glow = eng::Sprite::createWithSpriteFrameName(formatString("note_%d_2.png", imageID))) {
        glow->setPosition(eng::Vec2(marker->getContentSize().width * 0.5f, marker->getContentSize().height * 0.5f));
        marker->addChild(glow, 1);
        // Dims to 100 of 255 and back, one second each way, so the glow stays visible throughout.
        glow->runAction(eng::RepeatForever::create(
            eng::Sequence::create(eng::FadeTo::create(1.0f, 100), eng::FadeTo::create(1.0f, 255))));
    }
}

// The particles are a child of the note and listed nowhere else, so they leave the layer together
// with it.
void GameNote::addNoteEffect(NoteObj* note) {
    if (eng::ParticleSystemQuad* particles = eng::ParticleSystemQuad::create("res/gaming/particle/fly.plist")) {
        particles->setPosition(eng::Vec2(note->getContentSize().width * 0.5f, note->getContentSize().height * 0.5f));
        note->addChild(particles);
    }
}
