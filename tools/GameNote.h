// The level editor's note layer: one 200-beat segment of a level's chart laid out as note
// sprites on a beat grid (one beatWidth, a sixteenth of the visible width, per beat), with
// long notes (start, body pieces, end), kind colours and labels, the sprint tint and the
// segment and chart end bars; touches select, paint and drag notes, and a segment is saved to
// and loaded from its note file. Points in the layer's space. Created once by the editor's map
// layer as its child; every list holds one reference to each of its elements.
//
// GameNote.cpp builds and clears segments; GameNoteEditing.cpp holds touches, drags, marks and
// the note files.
#pragma once

#include <string>
#include <vector>

#include <json/value.h>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"
#include "run/NoteObj.h"
#include "tools/GameBarrierData.h"

namespace eng {
class Sprite;
class Touch;
namespace ui {
class ImageView;
}
}  // namespace eng

// The note image chosen in the editor's note palette: its sprite-frame name ("" until one is
// chosen) and its id. Set by the palette, read when a note is touched.
extern std::string noteFileName;
extern unsigned noteImageID;

// One long note: its start (also in the layer's notes), its end mark (a child of the layer,
// not in the notes) and its body pieces (also in the layer's body list).
struct LongEndInfo {
    NoteObj* startNote = nullptr;
    NoteObj* endNote = nullptr;
    std::vector<NoteObj*> bodyPieces;
};

class GameNote : public eng::Node {
public:
    static GameNote* create();
    ~GameNote() override;
    bool init() override;

    // Child tags on a note.
    static constexpr int kBeatLabelTag = 112;
    static constexpr int kJumpLabelTag = 113;
    static constexpr int kHeightLabelTag = 125;
    static constexpr int kFloatMarkerTag = 126;
    static constexpr int kSelectionTag = 12;
    static constexpr int kJumpDotTag = 1873;
    static constexpr int kJumpBarTag = 1874;
    static constexpr const char* kFont = "res/fonts/tswd.ttf";

    // ---- Segments (GameNote.cpp)
    // Shows the beats startBeat..endBeat (a start of 1 counts as 0); false, dropping only the
    // selection, when that segment is already on screen.
    bool initMusicNote(int startBeat, int endBeat);
    // Reads the chart again, then builds the segment.
    bool loadMusicScore(int startBeat, int endBeat);
    bool getIsSave(int, int endBeat) const;
    int getTotalBeat() const;  // the last chart row's beat; 0 without rows
    float getEndNotePosX() const;
    // Removes every note, body piece, end and marker of the segment; the bars and rows stay.
    void updateMap();
    void setNoteColor(NoteObj* note);
    void addDownNote(NoteObj* note);
    void addLongEndEffect(NoteObj* note);
    NoteObj* addNormalNote(const std::string& frameName);
    void addLongNote(float length, const std::string& frameName);
    void updateNote(float dt);  // the scheduled tick: nothing
    void addNoteMid(NoteObj* note, int imageID);
    void addNoteEffect(NoteObj* note);
    void updateLongNoteHeight();  // nothing

    // ---- Editing and note files (GameNoteEditing.cpp)
    // `position` in the layer's space; true when the layer took the touch.
    bool touchBegan(const eng::Vec2& position, eng::Touch* touch);
    // `offset`: the touch's start minus its current point in view coordinates (y grows as the
    // finger moves up); only its y is used.
    void moveNote(const eng::Vec2& offset);
    void touchEnd();
    void initNotePos();
    // `name` relative to the writable directory ("LevelMap%d/Note_%d.json").
    void loadNote(const std::string& name);
    bool saveNoteData();
    void addJumpHeight();
    void addTouchEffect();
    void addJumpNote(NoteObj* note, int imageID, bool fromFile);
    NoteObj* loadNormalNote(int beat, const std::string& frameName, int imageID);
    NoteObj* loadLongNote(const eng::Vec2& position, int beat, const std::string& frameName);
    void initNoteData(NoteObj* note, const Json::Value& document, Json::ArrayIndex index);
    void addLongNote(float length, NoteObj* startNote, const std::string& frameName);

    // ---- What a look from outside (the map layer, tests) needs
    float getBeatWidth() const { return beatWidth; }
    float getJumpSpeed() const { return jumpSpeed; }
    int getSegmentKey() const { return segmentKey; }
    int getSegmentEndBeat() const { return segmentEndBeat; }
    eng::ui::ImageView* getEndMarker() const { return endMarker; }
    NoteObj* getSelectedNote() const { return selectedNote; }
    eng::Sprite* getSelectedMarker() const { return selectedMarker; }
    const std::vector<GameBarrierData*>& getChartRows() const { return chartRows; }
    const std::vector<NoteObj*>& getNotes() const { return notes; }
    const std::vector<LongEndInfo>& getLongNotes() const { return longNotes; }
    const std::vector<NoteObj*>& getLongBodies() const { return longBodies; }
    const std::vector<eng::Sprite*>& getFloatMarkers() const { return floatMarkers; }

protected:
    friend class eng::Creator;
    GameNote() = default;

private:
    void readChart();
    void releaseChart();
    float noteX(int beat) const;
    eng::ui::ImageView* makeEndBar() const;
    // The running frame and image id of a build after row `row` (step a of the build).
    void runningNote(const GameBarrierData& row, std::string& frameName, int& imageID);
    NoteObj* makeNote(const std::string& frameName, int beat);
    void addLabel(eng::Node* note, const std::string& text, float size, int tag, const eng::Vec2& at, int z);
    void addLongBackground(eng::Node* note);
    void appendLong(NoteObj* start, NoteObj* end, const std::vector<NoteObj*>& pieces);
    // Body pieces of a long note of `length` points from startX: two a beat, bounded by the
    // segment's end.
    long bodyPieceCount(float length, float startX) const;
    // A long note's body pieces and end from its start, the pieces a stair towards `target`.
    void buildLongBody(NoteObj* start, float length, int beat, float target, const std::string& frameName);
    // The pieces from fromY, half a beat width a piece, never past target.
    void layStair(const std::vector<NoteObj*>& pieces, float fromY, float target) const;
    void removeMarker(eng::Sprite* marker);
    void dropSelectionMarks();

    float beatWidth = 0;
    float lastDragY = 0;
    float segmentEndX = 0;
    int segmentKey = 0;
    int segmentEndBeat = 0;
    float jumpSpeed = 0;
    eng::ui::ImageView* endMarker = nullptr;  // non-owning: a child of this layer
    eng::Size visibleSize;
    NoteObj* selectedNote = nullptr;        // non-owning: a child of this layer, cleared with the segment
    eng::Sprite* selectedMarker = nullptr;  // non-owning: in floatMarkers, cleared with it
    std::vector<GameBarrierData*> chartRows;
    std::vector<NoteObj*> notes;
    std::vector<LongEndInfo> longNotes;
    std::vector<NoteObj*> longBodies;
    std::vector<eng::Sprite*> floatMarkers;
    int selectedIndex = 0;
    int rowCursor = 0;
    bool isSprint = false;
};
