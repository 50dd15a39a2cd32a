/*
 * Turns one beat chart into two separate results, each from its own read of the file: row objects
 * for the editor, and a list of effect sounds handed to the audio engine. Both paths go through
 * readChart, which parses the text and maps named columns to plain cells, so neither depends on
 * the other having run. Rows are reference counted and held until the reader is destroyed.
 * Preloads finish through callbacks that count down a shared total, and the reader keeps one
 * reference to itself while that total is above zero.
 */
#include "tools/LoadMusicCSV.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/data/Csv.h"
#include "core/data/EncryptUtil.h"
#include "core/data/TableRows.h"
#include "engine/base/Log.h"
#include "engine/platform/AudioEngine.h"

namespace {

// The preloader's folder, whatever the chart's level.
const char* const kEffectFolder = "effect/Level2/";
// Named once because the column table and the missing-column check must agree on it: this is the
// one optional column whose absence is not logged.
const char* const kNeedTouchColumn = "isNeedTouch";

// One chart row as its cells read. Cells past a short row's end, and the cells of a column the
// chart lacks, keep these defaults.
struct ChartCells {
    int id = 0;
    int beat = 0;
    int category = 0;
    int way = 0;
    int passageway = 0;
    std::string bpm;
    int touchType = 0;
    int endBeat = 0;
    std::string needTouch;  // "" needs a touch
    std::string effect1, effect2, effect3, effect4;
    // The pointers refer to this object's own strings, so they are good only while it stays alive
    // and in place.
    std::vector<const std::string*> effects() const { return {&effect1, &effect2, &effect3, &effect4}; }
};

// The parsed table travels with the rows because initMusic counts its rows from the table, which
// can hold data rows even when a required column is missing and `rows` is empty.
struct ChartText {
    Csv table;
    std::vector<ChartCells> rows;
};

// The chart as the run reads it: the file's bytes up to its first NUL, parsed as CSV.
ChartText readChart(const std::string& path) {
    using table_rows::column;
    using table_rows::optionalColumn;
    // Built on the first call and shared by later ones, as the mapping does not depend on the
    // chart.
    static const table_rows::Columns<ChartCells> kColumns = {
        column("beat", &ChartCells::beat),
        column("category", &ChartCells::category),
        optionalColumn("_ID", &ChartCells::id),
        optionalColumn("way", &ChartCells::way),
        optionalColumn("passageway", &ChartCells::passageway),
        optionalColumn("bpm", &ChartCells::bpm),
        optionalColumn("touchType", &ChartCells::touchType),
        optionalColumn("end_beat", &ChartCells::endBeat),
        optionalColumn("effect_name", &ChartCells::effect1),
        optionalColumn("effect_name2", &ChartCells::effect2),
        optionalColumn("effect_name3", &ChartCells::effect3),
        optionalColumn("effect_name4", &ChartCells::effect4),
        optionalColumn(kNeedTouchColumn, &ChartCells::needTouch),
    };
    ChartText chart;
    chart.table = EncryptUtil::loadCsv(path, true, false);
    // Returning here also protects the subtraction in the next log line, which needs at least the
    // header to be present.
    if (chart.table.size() == 0) {
        eng::log("beat chart %s is missing or empty: no rows", path.c_str());
        return chart;
    }
    if (!chart.table.error.empty()) {
        eng::log("beat chart %s stops at a syntax error; the %zu rows before it are used", path.c_str(),
                 chart.table.size() - 1);
    }
    // Without a required column the row reader logs it and reads no row.
    if (chart.table.isExistForKey("beat") && chart.table.isExistForKey("category")) {
        for (const auto& c : kColumns) {
            if (!c.required && std::string(c.name) != kNeedTouchColumn && !chart.table.isExistForKey(c.name)) {
                eng::log("beat chart %s has no column \"%s\": it reads as 0 or empty", path.c_str(), c.name);
            }
        }
    }
    // Short rows are kept, not dropped: a row that ends after its beat and category still becomes
    // a note, with the defaults of ChartCells for the rest.
    chart.rows = table_rows::readTable(chart.table, path, kColumns, table_rows::ShortRows::KeepDefaults);
    return chart;
}

}  // namespace

LoadMusicCSV* LoadMusicCSV::create(const std::string& path) { return eng::create<LoadMusicCSV>(path); }

LoadMusicCSV::LoadMusicCSV(const std::string& chartPath) : path(chartPath) {}

LoadMusicCSV::~LoadMusicCSV() {
    // Gives back the reference loadBarrierNote took for each row; a holder with its own reference
    // keeps its row.
    for (GameBarrierData* row : rows) row->release();
}

void LoadMusicCSV::loadBarrierNote() {
    // The loop binds to a member of the returned temporary, which keeps the whole ChartText alive
    // until the loop ends.
    for (const ChartCells& cells : readChart(path).rows) {
        GameBarrierData* row = GameBarrierData::create(cells.id, cells.beat, cells.category, cells.way,
                                                       cells.passageway, readBpm(cells.bpm), cells.touchType);
        if (!row) {
            eng::log("beat chart %s: the row of beat %d could not be made: left out", path.c_str(), cells.beat);
            continue;
        }
        // Only long presses and sprints end on another beat.
        if (cells.category == 4 || cells.category == 3) row->setEndBeat(cells.endBeat);
        // Empty cells are squeezed out, so a name's position is not its column: with effect_name
        // empty and effect_name2 "hit", "hit" comes first.
        std::vector<std::string> names;
        for (const std::string* name : cells.effects()) {
            if (!name->empty()) names.push_back(*name);
        }
        row->setEffectNames(names);
        // The empty test comes first so that a blank cell does not count as 0; a cell that reads
        // as any other number leaves the row as create made it.
        if (!cells.needTouch.empty() && table_rows::toInt(cells.needTouch) == 0) row->setIsNeedTouch(0);
        // The list stores bare pointers, so it needs a reference of its own, matched by the
        // release in the destructor.
        row->retain();
        rows.push_back(row);
    }
}

void LoadMusicCSV::initMusic() {
    ChartText chart = readChart(path);
    // The header is not a row; an empty chart has no header either.
    rowCount = std::max<size_t>(chart.table.size(), 1) - 1;
    for (const ChartCells& cells : chart.rows) {
        for (const std::string* name : cells.effects()) {
            if (name->empty()) continue;
            std::string sound = kEffectFolder + *name;
            // A linear search keeps the paths in order of first use; "hit" named in ten rows is
            // preloaded once.
            if (std::find(musicPaths.begin(), musicPaths.end(), sound) == musicPaths.end()) {
                musicPaths.push_back(sound);
            }
        }
    }
    loadMusic();
}

void LoadMusicCSV::loadMusic() {
    // The callbacks count down on this reader: it holds itself until the last has come.
    if (outstandingPreloads == 0 && !musicPaths.empty()) retain();
    // The full total is added before the first preload, so a callback that comes at once cannot
    // bring the count to zero while others are still to be requested.
    outstandingPreloads += musicPaths.size();
    eng::log("_musics num %lu", static_cast<unsigned long>(outstandingPreloads));
    retain();  // the engine may answer before preload returns
    for (const std::string& sound : musicPaths) {
        if (sound.empty()) continue;
        // The callback holds a bare `this`, which the self-reference keeps valid. Its result is
        // ignored, so a failed preload counts as finished too.
        eng::AudioEngine::preload(sound, [this](bool) { preloadFinished(); });
    }
    release();
}

void LoadMusicCSV::preloadFinished() {
    // A surplus callback must stop here: the unsigned count would wrap, and the self-reference
    // would be released twice.
    if (outstandingPreloads == 0) return;
    --outstandingPreloads;
    eng::log("_musics num %zu", outstandingPreloads);
    // This may destroy the reader, so no member may be touched after it.
    if (outstandingPreloads == 0) release();
}

float LoadMusicCSV::readBpm(std::string_view cell) {
    size_t at = 0;
    auto digit = [&](size_t i) { return i < cell.size() && std::isdigit(static_cast<unsigned char>(cell[i])); };
    while (at < cell.size() && std::isspace(static_cast<unsigned char>(cell[at]))) ++at;
    // The accepted characters are copied out rather than passing the cell to strtod, which would
    // also take forms such as "inf" or "0x10"; here those give 0.
    std::string number;
    if (at < cell.size() && (cell[at] == '+' || cell[at] == '-')) number += cell[at++];
    bool digits = false;
    while (digit(at)) number += cell[at++], digits = true;
    if (at < cell.size() && cell[at] == '.') {
        number += cell[at++];
        for (int kept = 0; digit(at); ++at, ++kept) {
            // Digits past the seventh are skipped but still consumed, so an exponent behind them
            // is found: "1.123456789e2" becomes "1.1234567e2", or 112.34567.
            if (kept < 7) number += cell[at];
            digits = true;
        }
    }
    if (!digits) return 0;
    if (at < cell.size() && (cell[at] == 'e' || cell[at] == 'E')) {
        size_t exponent = at + 1;
        if (exponent < cell.size() && (cell[exponent] == '+' || cell[exponent] == '-')) ++exponent;
        // The exponent is copied only if it has a digit, so "120e" and "120e+" both read as 120.
        if (digit(exponent)) {
            number.append(cell.substr(at, exponent - at));
            while (digit(exponent)) number += cell[exponent++];
        }
    }
    const double value = std::strtod(number.c_str(), nullptr);
    // Out of float's range is infinite rather than undefined.
    if (!(std::fabs(value) <= FLT_MAX)) return value < 0 ? -std::numeric_limits<float>::infinity()
                                                         : std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}
