// Reads a level's beat chart ("res/LevelMap%d/TeachMap.csv", plain CSV among the assets) into
// chart rows for the level editor, as the run reads the same chart, and preloads the effect
// sounds the chart names. Beats and chart values. Made per chart and dropped at the end of the
// frame; the editor's note layer takes its own reference to the rows it keeps. While preloads
// are outstanding the reader holds itself.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Node.h"
#include "tools/GameBarrierData.h"

class LoadMusicCSV : public eng::Node {
public:
    // Nothing is read yet. Autoreleased; null when the node cannot be initialised.
    static LoadMusicCSV* create(const std::string& path);
    ~LoadMusicCSV() override;

    // Appends the chart's rows to `rows` in file order. Only "beat" and "category" are
    // required: without one of them the chart gives no rows (and a log line naming it); any
    // other missing column reads as 0 or empty, with one log line ("isNeedTouch" missing is
    // silent: every note then needs a touch). A cell past a short row's end reads as empty.
    void loadBarrierNote();
    // Collects the effect sound paths ("effect/Level2/" + name, each once) and preloads them.
    void initMusic();
    void loadMusic();

    const std::string& getPath() const { return path; }
    const std::vector<std::string>& getMusicPaths() const { return musicPaths; }
    size_t getOutstandingPreloads() const { return outstandingPreloads; }
    size_t getRowCount() const { return rowCount; }

    // The rows read, in file order; each holds one reference of this list.
    std::vector<GameBarrierData*> rows;

    // A chart cell as a tempo: leading blanks, sign, digits, point, exponent, with only the
    // first seven digits after the point; "" and text without a number give 0.
    static float readBpm(std::string_view cell);

protected:
    friend class eng::Creator;
    explicit LoadMusicCSV(const std::string& chartPath);

private:
    void preloadFinished();

    std::string path;
    std::vector<std::string> musicPaths;  // no duplicates
    size_t outstandingPreloads = 0;
    size_t rowCount = 0;  // data rows: the parsed rows less the header row
};
