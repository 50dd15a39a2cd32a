/*
 * Turns a level's beat chart and its segment files into per-screen lists of map pieces and notes.
 * The chart comes first: its rows give the note total and the effect sounds, and its last row the
 * number of buckets. The segment files follow in order, with segmentEnd_ driving both their names
 * and the offset that moves a record into level coordinates. Filing a record does not grow the
 * bucket lists, so initMusic() has to run before loadMaps(), and levelData() has to be taken
 * before clearBuckets().
 */
#include "run/LevelLoader.h"

#include <algorithm>
#include <cstdlib>

#include <json/json.h>

#include "core/data/Csv.h"
#include "core/data/EncryptUtil.h"
#include "core/data/FormatString.h"
#include "core/data/TableRows.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace {

const char* const kEffectColumns[] = {"effect_name", "effect_name2", "effect_name3", "effect_name4"};
// Checked before any row is read, so that a chart lacking one of these takes the one-bucket path.
// isNeedTouch is absent because readChart() binds it as optional.
const char* const kRequiredColumns[] = {"category",     "beat",         "end_beat",     "effect_name",
                                        "effect_name2", "effect_name3", "effect_name4"};
// Played by every run, after the level's own effects.
const char* const kFixedSounds[] = {"effect/death.mp3", "effect/map_level_complete.mp3",
                                    "effect/New_Record.mp3", "effect/revive.mp3"};

// One row of the beat chart. Rows need not be as long as the header: a cell past the row's
// end reads as empty (0 for the numbers).
struct ChartRow {
    int category = 0;
    int beat = 0;
    int endBeat = 0;
    std::string needTouch;  // "" counts the note, as does a chart without the column
    std::string effect1, effect2, effect3, effect4;
};

std::vector<ChartRow> readChart(Csv& chart, const std::string& path) {
    using table_rows::column;
    // Built once, on the first call. The effect fields are bound by position in kEffectColumns, so
    // reordering that array changes which field a column fills.
    static const table_rows::Columns<ChartRow> kColumns = {
        column("category", &ChartRow::category),
        column("beat", &ChartRow::beat),
        column("end_beat", &ChartRow::endBeat),
        column(kEffectColumns[0], &ChartRow::effect1),
        column(kEffectColumns[1], &ChartRow::effect2),
        column(kEffectColumns[2], &ChartRow::effect3),
        column(kEffectColumns[3], &ChartRow::effect4),
        table_rows::optionalColumn("isNeedTouch", &ChartRow::needTouch),
    };
    return table_rows::readTable(chart, path, kColumns, table_rows::ShortRows::KeepDefaults);
}

}  // namespace

LevelLoader::LevelLoader(int levelId, bool fromWritablePath, const eng::Size& visibleSize)
    : levelId_(levelId),
      fromWritablePath_(fromWritablePath),
      visibleSize_(visibleSize),
      chartCsvPath_(formatString("res/LevelMap%d/TeachMap.csv", levelId)),
      effectPrefix_(formatString("effect/Level%d/", levelId)) {
    // Needs levelId_, fromWritablePath_ and the initial segmentEnd_ of 200, all set by now. The
    // chart path above stays under res/ even when the segment files come from the writable
    // directory.
    updateFileNames();
}

void LevelLoader::initMusic() {
    Csv chart = EncryptUtil::loadCsv(chartCsvPath_, true, false);
    // The size counts the header row, so a chart with a single note has size 2.
    const unsigned rows = static_cast<unsigned>(chart.size());
    bool usable = rows >= 2;
    if (!usable) {
        eng::log("level %d: beat chart %s is missing or holds no note: one empty bucket", levelId_,
                 chartCsvPath_.c_str());
    }
    for (const char* column : kRequiredColumns) {
        if (usable && !chart.isExistForKey(column)) {
            eng::log("level %d: beat chart %s has no column \"%s\": one empty bucket", levelId_,
                     chartCsvPath_.c_str(), column);
            usable = false;
        }
    }
    if (usable && !chart.error.empty()) {
        eng::log("level %d: beat chart %s stops at a syntax error; the %u rows before it are used",
                 levelId_, chartCsvPath_.c_str(), rows - 1);
    }
    if (!usable) {
        noteTotal_ = 0;
        lastBeat_ = 0;
        initMapVects(0);
    } else {
        noteTotal_ = static_cast<int>(rows) - 1;
        const std::vector<ChartRow> notes = readChart(chart, chartCsvPath_);
        for (const ChartRow& note : notes) {
            // Any non-empty text that atoi() turns into 0 takes the note out of the total, words
            // as well as "0". With 10 notes, two of them so marked, the total is 8.
            if (!note.needTouch.empty() && std::atoi(note.needTouch.c_str()) == 0) --noteTotal_;
            for (const std::string* name : {&note.effect1, &note.effect2, &note.effect3, &note.effect4}) {
                // Notes left out of the total still have their sounds preloaded.
                if (!name->empty()) addSoundPath(effectPrefix_ + *name);
            }
        }
        if (!notes.empty()) {
            // The last row in file order counts, not the highest beat. A hold from beat 300 to 320
            // at width 1280 gives trunc(320 × 71 / 1280 + 1) = 18 buckets, where its head alone
            // would give 17; lastBeat_ is still 300.
            const ChartRow& last = notes.back();
            // A closing hold sizes the buckets by its end, while the level ends on its head.
            initMapVects(last.category == 3 ? last.endBeat : last.beat);
            lastBeat_ = last.beat;
        }
    }
    // Added for an unusable chart too, and without the duplicate check, so a second call would
    // list them twice.
    soundPaths_.insert(soundPaths_.end(), std::begin(kFixedSounds), std::end(kFixedSounds));
}

void LevelLoader::addSoundPath(const std::string& path) {
    // A linear search instead of a set keeps the paths in order of first use.
    if (std::find(soundPaths_.begin(), soundPaths_.end(), path) == soundPaths_.end()) {
        soundPaths_.push_back(path);
    }
}

namespace {

// About thirteen hours at 128 bpm: a chart ending later is broken, and would ask for millions
// of screens.
constexpr int kMaxLevelBeats = 100000;

size_t bucketCount(int lastBeat, float width) {
    // Written as a negation so that a NaN width is refused along with zero and negative ones. The
    // beat bound keeps the product below from overflowing int.
    if (!(width > 0) || lastBeat < -kMaxLevelBeats) return 0;
    // The product in integers, the division in single precision.
    float count = static_cast<float>(lastBeat * LevelLoader::kPixelsPerBeat) / width + 1.0f;
    // Beat 400 at width 1280 gives 28,400 / 1280 + 1 = 23.19, so 23 buckets; beat 0 gives one. A
    // negative beat leaves the sum under 1 and gives none.
    return count >= 1.0f ? static_cast<size_t>(count) : 0;
}

}  // namespace

void LevelLoader::initMapVects(int lastBeat) {
    if (lastBeat > kMaxLevelBeats) {
        eng::log("level %d: last beat %d is beyond %d: the level is cut there", levelId_, lastBeat, kMaxLevelBeats);
        lastBeat = kMaxLevelBeats;
    }
    if (!(visibleSize_.width > 0)) {
        eng::log("level %d: no visible width: the level has no screens", levelId_);
    }
    mapBuckets_.assign(bucketCount(lastBeat, visibleSize_.width), {});
    initNoteVects(lastBeat);
}

void LevelLoader::initNoteVects(int lastBeat) {
    // Clamped again because this method is public and can be called without initMapVects(). At the
    // limit the product is 7,100,000, well inside int.
    lastBeat = std::min(lastBeat, kMaxLevelBeats);
    noteBuckets_.assign(bucketCount(lastBeat, visibleSize_.width), {});
}

void LevelLoader::updateFileNames() {
    // Level 7 starts with res/LevelMap7/Map_200.json. The names are stored, so every change of
    // segmentEnd_ must be followed by this call.
    std::string base = formatString(fromWritablePath_ ? "LevelMap%d/" : "res/LevelMap%d/", levelId_);
    mapFileName_ = base + formatString("Map_%d.json", segmentEnd_);
    noteFileName_ = base + formatString("Note_%d.json", segmentEnd_);
}

bool LevelLoader::levelFileExists(const std::string& name) const {
    if (fromWritablePath_) return EncryptUtil::isFileExistWritablePath(name);
    return !eng::FileUtils::getInstance()->fullPathForFilename(name).empty();
}

void LevelLoader::loadMaps() {
    // Gives an array in every case, so the loops below need no check. A missing note file is
    // silent, since a segment may have no notes; a file that exists but holds no array is logged.
    auto readArray = [this](const std::string& name) {
        std::string errors;
        Json::Value document = EncryptUtil::loadJson(name, !fromWritablePath_, false, &errors);
        if (!document.isArray()) {
            if (levelFileExists(name)) {
                eng::log("level %d: %s is not a JSON array of records: nothing read from it", levelId_,
                         name.c_str());
            }
            return Json::Value(Json::arrayValue);
        }
        if (!errors.empty()) {
            // A file cut short: what was read up to the fault plays, the rest is gone.
            eng::log("level %d: %s stops at a JSON error (%s): the %u records read up to it are used, the rest "
                     "is dropped",
                     levelId_, name.c_str(), errors.substr(0, errors.find('\n')).c_str(), document.size());
        }
        return document;
    };
    // The first missing map file ends the level: segments after a gap are not read, nor is a note
    // file without its map file.
    while (levelFileExists(mapFileName_)) {
        Json::Value notes = readArray(noteFileName_);
        Json::Value maps = readArray(mapFileName_);
        for (const Json::Value& element : notes) {
            NOTE_INFO info = noteInfoFromJson(element);
            pushBackNoteNode(info);
        }
        for (const Json::Value& element : maps) {
            MAPS_INFO info = mapInfoFromJson(element);
            pushBackMapNode(info);
        }
        // Advanced only after both files are filed, because fileInBucket() derives the offset from
        // segmentEnd_.
        segmentEnd_ += kSegmentBeats;
        updateFileNames();
    }
    // Sorted once at the end because segments share buckets: at width 1280 the border at 14,200
    // falls inside bucket 11. Notes keep their file order.
    for (std::vector<MAPS_INFO>& bucket : mapBuckets_) std::sort(bucket.begin(), bucket.end(), sortType);
}

template <typename Record>
void LevelLoader::fileInBucket(std::vector<std::vector<Record>>& buckets, Record& info, const char* kind,
                               RecordLimit& limit) {
    // Only filed records count towards the limit, separately for notes and map pieces. Past it, x
    // is left unshifted.
    if (limit.filed >= kMaxRecordsPerLevel) {
        if (!limit.logged) {
            eng::log("level %d: more than %zu %ss: the rest, from segment %d on, are ignored", levelId_,
                     kMaxRecordsPerLevel, kind, segmentEnd_);
        }
        limit.logged = true;
        return;
    }
    // In Map_400.json the offset is (400 / 200 - 1) × 14,200, so x 500 becomes 14,700 and at width
    // 1280 lands in bucket 11.
    info.x = info.x + static_cast<float>((segmentEnd_ / kSegmentBeats - 1) * kSegmentWidth);
    const float index = info.x / visibleSize_.width;
    // Truncation files (-W, 0) in bucket 0; anything else outside the buckets has no screen.
    if (!(index > -1.0f && index < static_cast<float>(buckets.size()))) {
        eng::log("level %d: %s at x %.1f (segment %d) lies outside the level's %zu screens: dropped",
                 levelId_, kind, info.x, segmentEnd_, buckets.size());
        return;
    }
    buckets[static_cast<size_t>(static_cast<int>(index))].push_back(info);
    ++limit.filed;
}

void LevelLoader::pushBackMapNode(MAPS_INFO& info) { fileInBucket(mapBuckets_, info, "map piece", pieces_); }

void LevelLoader::pushBackNoteNode(NOTE_INFO& info) { fileInBucket(noteBuckets_, info, "note", notes_); }

bool LevelLoader::sortType(MAPS_INFO a, MAPS_INFO b) {
    // A strict order, as std::sort requires: (1, 9) comes before (2, 3), and equal pairs give
    // false both ways. Pieces equal in both have no guaranteed order.
    return a.type < b.type || (a.type == b.type && a.imageID < b.imageID);
}

LevelData LevelLoader::levelData() const {
    return LevelData{mapBuckets_, noteBuckets_, static_cast<uint64_t>(noteTotal_), lastBeat_};
}

void LevelLoader::clearBuckets() {
    // Only the records go; the totals, sound paths and file names stay readable.
    mapBuckets_.clear();
    noteBuckets_.clear();
}
