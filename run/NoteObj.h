// One note of a song level on the note track, made from a NOTE_INFO record: a sprite with the
// note's level data and the flags of its life on the track (hit, missed, self-fired). Pixels
// and beats. Reference-counted; the note track holds it in its lists and its container.
#pragma once

#include <string>
#include <vector>

#include "engine/nodes/Sprite.h"

class NoteObj : public eng::Sprite {
public:
    // From the sprite frame frameName; the texture kind is not used. Autoreleased; null when
    // the frame cannot be used.
    static NoteObj* create(const std::string& frameName, int beat, int textureKind);

    ~NoteObj() override;
    bool init() override;

    int getBeat() const { return beat; }
    void setCategory(int value) { category = value; }
    int getCategory() const { return category; }
    void setWay(int value) { way = value; }
    int getWay() const { return way; }
    void setPassageway(int value) { passageway = value; }
    int getPassageway() const { return passageway; }
    void setEndBeat(int value) { endBeat = value; }
    int getEndBeat() const { return endBeat; }
    void setTouchType(int value) { touchType = value; }
    int getTouchType() const { return touchType; }
    void setIsNeedTouch(int value) { isNeedTouch = value; }
    int getIsNeedTouch() const { return isNeedTouch; }
    void setBpm(float value) { bpm = value; }
    float getBpm() const { return bpm; }
    void setLongEndPosY(float value) { longEndPosY = value; }
    float getLongEndPosY() const { return longEndPosY; }
    void setOldPosY(float value) { oldPosY = value; }
    float getOldPosY() const { return oldPosY; }
    void setFloatNotePosY(float value) { floatNotePosY = value; }
    float getFloatNotePosY() const { return floatNotePosY; }
    void setIsUpdate(bool value) { isUpdate = value; }
    bool getIsUpdate() const { return isUpdate; }
    void setIsPause(bool value) { isPause = value; }
    bool getIsPause() const { return isPause; }
    void setIsMayTouch(bool value) { isMayTouch = value; }
    bool getIsMayTouch() const { return isMayTouch; }
    void setIsPlayBackgroundMusic(bool value) { isPlayBackgroundMusic = value; }
    bool getIsPlayBackgroundMusic() const { return isPlayBackgroundMusic; }
    void setIsMiss(bool value) { isMiss = value; }
    bool getIsMiss() const { return isMiss; }
    void setFileName(const std::string& value) { fileName = value; }
    const std::string& getFileName() const { return fileName; }
    void setImageID(int value) { imageID = value; }
    int getImageID() const { return imageID; }
    void setEffectNames(const std::vector<std::string>& names) { effectNames = names; }
    const std::vector<std::string>& getEffectNames() const { return effectNames; }

protected:
    friend class eng::Creator;
    explicit NoteObj(int noteBeat);

private:
    int beat;  // the last note of the level has the level's last beat
    int category = 0;  // 1 jump, 2 plain, 3 long, 4 sprint, 5 sprint end
    int way = 0;         // the level editor's lane; the run does not read it
    int passageway = 0;  // the level editor's lane change; the run does not read it
    int endBeat = 0;
    int touchType = 0;  // the level editor's touch kind
    int isNeedTouch = 1;  // 0: fires by itself at the hit line
    float bpm = 0;        // tempo from this note on; 0 keeps the current one
    float longEndPosY = 0;  // a long note's end height; 0 = level with its head
    float oldPosY = 0;
    float floatNotePosY = 0;
    bool isUpdate = true;  // not hit yet
    bool isPause = false;  // tutorial: came within 10 px of the hit line
    bool isMayTouch = true;  // can still be judged
    bool isPlayBackgroundMusic = false;  // its arrival at the hit line has been handled
    bool isMiss = false;
    std::string fileName;
    int imageID = 1;  // frame "note_%d_1.png" and the decorations
    std::vector<std::string> effectNames;  // played from "effect/Level%d/"
};
