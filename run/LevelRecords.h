// The two records of a song level, one map piece and one note, as the level files hold them and
// the play layers consume them. Positions are track pixels from the level start (71 px per
// beat); plain values, copied into per-screen buckets that the loading scene, the play layers
// and the run dialogs each own a copy of.
#pragma once

#include <string>
#include <vector>

#include <json/forwards.h>

#include "engine/base/Geometry.h"

struct MAPS_INFO {
    int type = 0;  // 1 ground, 2 barrier, 4 ornament
    int imageID = 0;
    int rotate = 0;  // degrees
    float x = 0;     // from the level start once loaded; from the segment start in the file
    bool isGround = false;
    bool isWall = false;
    float y = 0;
    // The chart mode's scroll speed of the piece, in px per second; the song levels leave 0.
    float extraValue = 0;
    bool extraFlag = false;  // chart mode: mirror the piece horizontally
    eng::Size size;          // chart mode only
};

struct NOTE_INFO {
    float bpm = 0;  // tempo from this note on; 0 keeps the current one
    int imageID = 0;
    int category = 0;  // 1 jump, 2 plain, 3 long, 4 sprint, 5 sprint end
    int endBeat = 0;   // long notes only
    int passageway = 0;
    int way = 0;
    int beat = 0;
    int needTouch = 1;  // 0: the note plays itself and does not count
    float x = 0;
    float y = 0;
    float floatNoteY = 0;
    float longEnd = 0;
    std::string fileName;
    std::vector<std::string> effectNames;
};

using MapBuckets = std::vector<std::vector<MAPS_INFO>>;
using NoteBuckets = std::vector<std::vector<NOTE_INFO>>;

// One element of a map or note file. A key that is absent or of the wrong JSON type gives the
// record's default; an element that is not an object gives a default record.
MAPS_INFO mapInfoFromJson(const Json::Value& element);
NOTE_INFO noteInfoFromJson(const Json::Value& element);
