/*
 * Writes one editor segment to two JSON files, one for map pieces and one for notes. saveMap and
 * saveNote each build a document from the live objects, then pass it with a file name pattern to
 * the shared write. That method turns the selected index into a level id, makes sure the level's
 * folder exists and only then writes. The two saves are independent, so one can succeed while the
 * other fails.
 */
#include "tools/GameArchive.h"

#include <json/json.h>

#include "core/data/EncryptUtil.h"
#include "core/data/FormatString.h"
#include "core/save/UserData.h"
#include "core/ui/GameHelper.h"
#include "engine/base/Log.h"
#include "engine/base/Singleton.h"
#include "engine/platform/FileUtils.h"
#include "run/MapObj.h"
#include "run/NoteObj.h"

GameArchive* GameArchive::getInstance() {
    return eng::Singleton<GameArchive>::get([] { return new GameArchive(); });
}

void GameArchive::destroyInstance() { delete eng::Singleton<GameArchive>::take(); }

Json::Value GameArchive::mapDocument(const std::vector<MapObj*>& pieces) {
    Json::Value document;  // stays null without pieces
    // Indexing a null Json::Value turns it into an array and adds the element, so no array has to
    // be made first.
    for (Json::ArrayIndex i = 0; i < pieces.size(); ++i) {
        const MapObj* piece = pieces[i];
        Json::Value& element = document[i];
        element["x"] = static_cast<double>(piece->getPositionX());
        element["y"] = static_cast<double>(piece->getPositionY());
        element["type"] = piece->getType();
        element["imageID"] = piece->getImageID();
        element["isWall"] = piece->getIsWall();
        element["isGround"] = piece->getIsGround();
        // The angle comes from the piece's stored value, not from its node rotation; code that
        // turns a piece has to set both.
        element["rotate"] = piece->getRotateAngle();
    }
    return document;
}

Json::Value GameArchive::noteDocument(const std::vector<NoteObj*>& notes) {
    Json::Value document;
    for (Json::ArrayIndex i = 0; i < notes.size(); ++i) {
        const NoteObj* note = notes[i];
        Json::Value& element = document[i];
        element["x"] = static_cast<double>(note->getPositionX());
        element["y"] = static_cast<double>(note->getPositionY());
        element["Beat"] = note->getBeat();
        element["category"] = note->getCategory();
        element["way"] = note->getWay();
        element["passageway"] = note->getPassageway();
        element["endBeat"] = note->getEndBeat();
        element["bpm"] = static_cast<double>(note->getBpm());
        element["touchType"] = note->getTouchType();
        element["fileName"] = note->getFileName();
        element["imageID"] = note->getImageID();
        element["longEnd"] = static_cast<double>(note->getLongEndPosY());
        element["floatNoteY"] = static_cast<double>(note->getFloatNotePosY());
        element["needTouch"] = note->getIsNeedTouch();
        const std::vector<std::string>& names = note->getEffectNames();
        // The key is created by the first name, so a note without effects has no "effectNames" at
        // all.
        for (Json::ArrayIndex j = 0; j < names.size(); ++j) element["effectNames"][j] = names[j];
    }
    return document;
}

bool GameArchive::saveMap(const std::vector<MapObj*>& pieces, int endBeat) {
    Json::Value document = mapDocument(pieces);
    return write(document, "LevelMap%d/Map_%d.json", endBeat);
}

bool GameArchive::saveNote(const std::vector<NoteObj*>& notes, int endBeat) {
    Json::Value document = noteDocument(notes);
    return write(document, "LevelMap%d/Note_%d.json", endBeat);
}

// The pattern must take exactly two ints, level id first and end beat second: level 3 and end beat
// 400 give "LevelMap3/Map_400.json".
bool GameArchive::write(Json::Value& document, const char* fileFormat, int endBeat) {
    const int index = UserData::getInstance()->getUserMusicID();
    const std::vector<int> order = GameHelper::getLevelIdSort();
    // The saved index is a place in the order, not a level id. With five levels, 0 to 4 pass; an
    // empty order refuses every index.
    if (index < 0 || static_cast<size_t>(index) >= order.size()) {
        eng::log("level editor: selected level index %d is outside the level order 0..%zu: segment %d not saved",
                 index, order.size() - 1, endBeat);
        return false;
    }
    const int level = order[static_cast<size_t>(index)];
    const std::string name = formatString(fileFormat, level, endBeat);
    // A first save of a level finds no folder for it.
    auto* files = eng::FileUtils::getInstance();
    // The folder path is absolute for the directory calls, while the name handed to
    // writeJsonToFile stays relative.
    const std::string folder = files->getWritablePath() + formatString("LevelMap%d", level);
    if (!files->isDirectoryExist(folder) && !files->createDirectory(folder)) {
        eng::log("level editor: cannot make the folder %s: %s not saved", folder.c_str(), name.c_str());
        return false;
    }
    if (!EncryptUtil::writeJsonToFile(document, name, false)) {
        eng::log("level editor: %s could not be written: the segment is not saved", name.c_str());
        return false;
    }
    return true;
}
