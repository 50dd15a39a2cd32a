// The level editor's writer of level files: the map pieces and the notes of one 200-beat
// segment, as "LevelMap%d/Map_%d.json" and "LevelMap%d/Note_%d.json" (level id, segment end
// beat) in the writable directory, plain styled JSON in the format the run's loader reads.
// Positions are the pieces' and notes' own (map and note layer pixels). No state; a singleton.
#pragma once

#include <string>
#include <vector>

#include <json/value.h>

class MapObj;
class NoteObj;

class GameArchive {
public:
    static GameArchive* getInstance();
    static void destroyInstance();  // tests; the game never frees it

    // Each replaces the segment's file atomically, making the level's folder when missing. The
    // level is the entry of the level order at the selected index. False, with a log line, when
    // that index lies outside the order or the file cannot be written; nothing is written then.
    bool saveMap(const std::vector<MapObj*>& pieces, int endBeat);
    bool saveNote(const std::vector<NoteObj*>& notes, int endBeat);

    // The documents as written: an array with one object per entry, or null for no entry.
    static Json::Value mapDocument(const std::vector<MapObj*>& pieces);
    static Json::Value noteDocument(const std::vector<NoteObj*>& notes);

    GameArchive(const GameArchive&) = delete;
    GameArchive& operator=(const GameArchive&) = delete;

private:
    GameArchive() = default;
    bool write(Json::Value& document, const char* fileFormat, int endBeat);
};
