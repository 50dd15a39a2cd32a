/*
 * Turns a chart's JSON into tempo segments and notes. readChart works in two passes: the first
 * checks the tempo list and the note entries and collects plain values, the second makes the
 * BeanNote objects and only at its end appends to the caller's lists. Beat triples become ticks on
 * the way. An entry in the lane-change column either becomes a note of its own or just sets the
 * passageway of the note before it, depending on the song.
 */
#include "run/ChartFile.h"

#include <algorithm>
#include <cmath>

#include <json/json.h>

#include "chartmode/BeanNote.h"
#include "core/data/EncryptUtil.h"
#include "engine/base/JsonText.h"
#include "engine/base/Log.h"

namespace {

// Songs whose lane-change entries fold into the note before them, for every chart variant,
// and in addition for variant 1 only; every song id above the last one merges too.
const int kMergingSongs[] = {40,  42,  52,  90,  102, 105, 112, 113, 114, 115,
                             116, 117, 139, 140, 141, 142, 143, 144, 152};
// Consulted only for variant 1. Song 154 is missing from the list above, so its lane changes merge
// in variant 1 and stay notes in the others.
const int kMergingSongsOfVariant1[] = {34, 35, 37, 39, 49, 57, 86, 154};
const int kLastListedSong = 154;

constexpr int kLaneChangeColumn = 4;
// Beyond this a tick no longer fits the note's int fields.
constexpr double kMaxTick = 1 << 30;

constexpr auto member = &eng::JsonReads::member;

// Gives the fallback for a missing, non-numeric or non-finite value, so text such as "120" does
// not count as a number.
double number(const Json::Value& v, double fallback) {
    return v.isNumeric() && std::isfinite(v.asDouble()) ? v.asDouble() : fallback;
}

// Integer reading of a JSON number: toward zero, 0 when out of range.
int integer(double value) {
    return std::fabs(value) < 2147483647.0 ? static_cast<int>(value) : 0;
}

struct Triple {
    int whole = 0;
    double numerator = 0;
    double denominator = 0;
};

// A missing whole part or numerator counts as 0, a missing denominator as divide.
Triple tripleOf(const Json::Value& v, double divide) {
    Triple t;
    // With this preset a missing denominator makes the numerator count plain ticks: at divide 4,
    // [3, 1] is 12 + 4 × 1 ÷ 4 = 13. A value that is no array stands for beat 0.
    t.denominator = divide;
    if (!v.isArray()) return t;
    if (v.size() > 0) t.whole = integer(number(v[0], 0));
    if (v.size() > 1) t.numerator = number(v[1], 0);
    if (v.size() > 2) t.denominator = number(v[2], divide);
    return t;
}

// At divide 4, [3, 1, 2] gives 12 + 4 × 1 ÷ 2 = 14. The denominator must not be 0; readChart tests
// it before each call.
double ticksOf(const Triple& t, double divide) {
    return divide * t.whole + divide * t.numerator / t.denominator;
}

// Rounds halves up, so 13.5 becomes 14. The tick must fit an int, which readChart ensures with
// kMaxTick.
int rounded(double tick) { return static_cast<int>(std::trunc(tick + 0.5)); }

// A checked note entry, carried from the first pass of readChart to the second. An endTick of 0
// means that the note is not a hold.
struct Entry {
    Triple beat;
    Triple endBeat;
    bool hasEnd = false;
    int column = 0;
    double tick = 0;
    double endTick = 0;
};

bool reject(const std::string& chartPath, const char* why, unsigned index) {
    eng::log("chart %s rejected: %s (entry %u)", chartPath.c_str(), why, index);
    return false;
}

// The lane-change entry's place inside its beat: 1 on the beat, 2 at a quarter, 3 at a half,
// 4 at three quarters. Fractions written over 72 and more are first brought down by 72.
int laneChangePassageway(const Triple& beat) {
    // 72 over 288 comes down to 1 over 4, and 4 ÷ 4 × 1 + 1 = 2. The truncated denominator must
    // not be 0, or the cast below would be given an infinity or NaN; readChart rejects such
    // entries beforehand.
    int b = integer(beat.numerator);
    int c = integer(beat.denominator);
    if (b >= 72) b /= 72;
    if (c >= 72) c /= 72;
    return static_cast<int>(std::trunc(4.0 / c * b)) + 1;
}

}  // namespace

bool isLaneChangeMergingSong(int songId, int chartVariant) {
    if (songId > kLastListedSong) return true;
    if (std::find(std::begin(kMergingSongs), std::end(kMergingSongs), songId) != std::end(kMergingSongs)) {
        return true;
    }
    return chartVariant == 1 && std::find(std::begin(kMergingSongsOfVariant1), std::end(kMergingSongsOfVariant1),
                                          songId) != std::end(kMergingSongsOfVariant1);
}

bool loadNewMusicMap(const std::string& chartPath, int songId, int chartVariant,
                     std::vector<BeanNote*>& chartNotes, std::vector<BeatData>& tempoSegments,
                     int& lastBeat) {
    Json::Value chart = EncryptUtil::loadJson(chartPath, true, false);
    return readChart(chart, chartPath, songId, chartVariant, chartNotes, tempoSegments, lastBeat);
}

bool readChart(const Json::Value& chart, const std::string& chartPath, int songId, int chartVariant,
               std::vector<BeanNote*>& chartNotes, std::vector<BeatData>& tempoSegments, int& lastBeat) {
    const Json::Value& time = member(chart, "time");
    const Json::Value& note = member(chart, "note");
    // The last element of "note" is never a note: it carries the offset.
    if (!note.isArray() || note.size() < 2) return reject(chartPath, "no note", 0);
    if (!time.isArray() || time.empty()) return reject(chartPath, "no tempo segment", 0);
    const double divide = number(member(member(member(chart, "extra"), "test"), "divide"), 4);
    if (!(divide > 0)) return reject(chartPath, "ticks per beat (divide) not positive", 0);
    const Json::Value& closing = note[note.size() - 1];
    const double offset = static_cast<float>(number(member(closing, "offset"), 0));

    // Everything is checked before anything is made, so a rejected chart changes nothing.
    std::vector<BeatData> segments;
    for (Json::ArrayIndex i = 0; i < time.size(); ++i) {
        const Json::Value& segment = time[i];
        Triple start = tripleOf(member(segment, "beat"), divide);
        const float bpm = static_cast<float>(number(member(segment, "bpm"), 0));
        if (!segment.isObject()) return reject(chartPath, "tempo segment is not an object", i);
        // A bpm that is finite as a double can still overflow when narrowed to float, so it is
        // tested again here.
        if (!(bpm > 0) || !std::isfinite(bpm)) return reject(chartPath, "tempo not positive", i);
        if (start.denominator == 0) return reject(chartPath, "zero beat denominator in a tempo segment", i);
        BeatData data;
        // At divide 4 and beat [2, 1, 2], tick is 8 + 1 = 9 while startTick is 8 + 2 = 10. At 120
        // bpm secondsPerTick is 60 ÷ 480 = 0.125.
        data.tick = integer(std::trunc(divide * start.whole + integer(start.numerator)));
        data.secondsPerTick = static_cast<float>(60.0 / (divide * bpm));
        data.startTick = integer(std::trunc(ticksOf(start, divide) + 0.5));
        data.beat = start.whole;
        data.bpm = bpm;
        data.offset = offset;
        segments.push_back(data);
    }

    std::vector<Entry> entries;
    for (Json::ArrayIndex i = 0; i + 1 < note.size(); ++i) {
        const Json::Value& element = note[i];
        if (!element.isObject()) return reject(chartPath, "note entry is not an object", i);
        Entry e;
        e.beat = tripleOf(element["beat"], divide);
        e.hasEnd = element.isMember("endbeat");
        e.endBeat = tripleOf(element["endbeat"], divide);
        e.column = integer(number(element["column"], 0));
        if (e.beat.denominator == 0 || (e.hasEnd && e.endBeat.denominator == 0)) {
            return reject(chartPath, "zero beat denominator", i);
        }
        // A denominator such as 0.5 passes the test above yet truncates to 0 in
        // laneChangePassageway.
        if (e.column == kLaneChangeColumn && integer(e.beat.denominator) == 0) {
            return reject(chartPath, "lane change with a fractional denominator below 1", i);
        }
        e.tick = ticksOf(e.beat, divide);
        e.endTick = e.hasEnd ? ticksOf(e.endBeat, divide) : 0;
        // The comparisons are negated so that a NaN or infinite tick is rejected as well, before
        // rounded casts it to int.
        if (!(std::fabs(e.tick) < kMaxTick) || !(std::fabs(e.endTick) < kMaxTick)) {
            return reject(chartPath, "position out of range", i);
        }
        entries.push_back(e);
    }

    const bool merging = isLaneChangeMergingSong(songId, chartVariant);
    std::vector<BeanNote*> made;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        int passageway = 0;
        int way = e.column;
        if (e.column == kLaneChangeColumn) {
            passageway = laneChangePassageway(e.beat);
            // With nothing made yet, the merge reaches back to the last note already in
            // chartNotes. If there is none either, the entry becomes a note even in a merging
            // song.
            BeanNote* previous = !made.empty() ? made.back() : (!chartNotes.empty() ? chartNotes.back() : nullptr);
            if (merging && previous != nullptr) {
                previous->setPassageway(passageway);
                continue;
            }
            way = 0;
        } else if (i == 0) {
            passageway = 1;  // the first note always starts a passage
        }
        const bool hold = e.endTick != 0;
        BeanNote* bean = BeanNote::create(static_cast<int>(i), rounded(e.tick), hold ? 2 : 1, way, 0,
                                          static_cast<float>(e.tick), static_cast<float>(e.endTick));
        if (bean == nullptr) continue;
        bean->setPassageway(passageway);
        bean->beatInt = e.beat.whole;
        bean->beatNum = static_cast<float>(e.beat.numerator);
        bean->beatDen = static_cast<float>(e.beat.denominator);
        if (hold) {
            bean->setEndBeat(rounded(e.endTick));
            bean->endBeatInt = e.endBeat.whole;
            bean->endBeatNum = static_cast<float>(e.endBeat.numerator);
            bean->endBeatDen = static_cast<float>(e.endBeat.denominator);
        }
        bean->setIsNeedTouch(1);
        // This is the reference that the owner of chartNotes gives back later; GameLoadingScene
        // does so in its destructor.
        bean->retain();
        made.push_back(bean);
    }

    tempoSegments.insert(tempoSegments.end(), segments.begin(), segments.end());
    chartNotes.insert(chartNotes.end(), made.begin(), made.end());
    // The whole beat where the last note starts is what counts, not the end of a hold. With no
    // notes at all the caller's value stays.
    if (!chartNotes.empty()) lastBeat = chartNotes.back()->beatInt;
    return true;
}
