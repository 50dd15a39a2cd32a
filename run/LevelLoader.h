// Loads a song level into the per-screen buckets the run streams: the beat chart gives the note
// total, the effect sounds and the bucket count; the level files (one map and one note file per
// 200 beats) give the records. x is track pixels from the level start, 71 px per beat; bucket k
// holds x in [k W, (k + 1) W), W the visible width. Owned by the loading scene, which calls the
// steps in order and hands the buckets to the play layer.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "run/LevelRecords.h"
#include "run/RunRecords.h"

class LevelLoader {
public:
    static constexpr int kPixelsPerBeat = 71;
    static constexpr int kSegmentBeats = 200;
    static constexpr int kSegmentWidth = kPixelsPerBeat * kSegmentBeats;  // 14,200 px
    // Notes, and map pieces, filed for one level at most: a broken or hostile level file can
    // neither make a run take hours nor pay unbounded gold. The rest is ignored with a log line.
    static constexpr size_t kMaxRecordsPerLevel = 100000;

    // fromWritablePath: the level editor's test play reads "LevelMap%d/" from the writable
    // directory instead of "res/LevelMap%d/" from the assets.
    LevelLoader(int levelId, bool fromWritablePath, const eng::Size& visibleSize);

    // Reads the beat chart "res/LevelMap%d/TeachMap.csv": the note total (rows that play
    // themselves do not count), the effect sounds to preload and the empty buckets. A chart
    // that is missing, holds no note or lacks a column leaves one empty bucket and a log line.
    void initMusic();
    // Replaces the buckets by trunc(lastBeat × 71 ÷ W + 1) empty ones.
    void initMapVects(int lastBeat);
    void initNoteVects(int lastBeat);
    // Reads segment after segment while its map file exists, then sorts the map buckets.
    void loadMaps();
    // Move the record from segment to level coordinates (the argument is changed) and file a
    // copy in its bucket; a record that falls outside the buckets, or past the level's limit,
    // is dropped with a log line.
    void pushBackMapNode(MAPS_INFO& info);
    void pushBackNoteNode(NOTE_INFO& info);
    // Map buckets are ordered by type, then image id.
    static bool sortType(MAPS_INFO a, MAPS_INFO b);

    const MapBuckets& mapBuckets() const { return mapBuckets_; }
    const NoteBuckets& noteBuckets() const { return noteBuckets_; }
    // What the play layer is made from: the buckets, the note total and the last beat.
    LevelData levelData() const;
    // The play layer has taken its copies.
    void clearBuckets();
    const std::vector<std::string>& soundPaths() const { return soundPaths_; }
    int noteTotal() const { return noteTotal_; }
    int lastBeat() const { return lastBeat_; }
    int segmentEnd() const { return segmentEnd_; }
    int levelId() const { return levelId_; }
    const std::string& chartCsvPath() const { return chartCsvPath_; }
    const std::string& effectPrefix() const { return effectPrefix_; }
    const std::string& mapFileName() const { return mapFileName_; }
    const std::string& noteFileName() const { return noteFileName_; }

private:
    void updateFileNames();
    bool levelFileExists(const std::string& name) const;
    void addSoundPath(const std::string& path);
    struct RecordLimit {
        size_t filed = 0;
        bool logged = false;
    };
    template <typename Record>
    void fileInBucket(std::vector<std::vector<Record>>& buckets, Record& info, const char* kind, RecordLimit& limit);

    int levelId_;
    bool fromWritablePath_;
    eng::Size visibleSize_;
    MapBuckets mapBuckets_;
    NoteBuckets noteBuckets_;
    std::vector<std::string> soundPaths_;
    std::string chartCsvPath_;
    std::string effectPrefix_;
    std::string mapFileName_;
    std::string noteFileName_;
    int noteTotal_ = 0;
    int lastBeat_ = 0;
    int segmentEnd_ = kSegmentBeats;  // one loader reads one level once: never reset
    RecordLimit notes_, pieces_;
};
