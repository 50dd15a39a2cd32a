// A world-level chart ("res/Levels/Level%d/MusicMap%d.json"): its tempo segments and its notes.
// Positions are beat triples [whole, numerator, denominator], converted to ticks at the chart's
// divide (ticks per beat, 4 when absent). The loading scene reads the chart once and hands both
// lists to the chart-mode play layer.
#pragma once

#include <string>
#include <vector>

#include <json/forwards.h>

class BeanNote;

// One tempo segment, a plain value kept in chart order.
struct BeatData {
    int tick = 0;               // trunc(divide × whole + numerator): the numerator undivided
    float secondsPerTick = 0;   // 60 ÷ (divide × bpm)
    int startTick = 0;          // the segment's start in ticks, rounded
    int beat = 0;               // the whole beat where the segment starts
    float bpm = 0;
    double offset = 0;          // music offset in ms, the same in every segment
};

// Songs whose lane-change entries merge into the note before them instead of becoming notes.
bool isLaneChangeMergingSong(int songId, int chartVariant);

// Appends the chart's tempo segments and notes (each note retained once for chartNotes, whose
// owner releases them) and sets lastBeat to the whole beat of the last note. A chart that is
// missing, holds no note or no tempo segment, or has a non-positive tempo or divide, or a zero
// denominator, is rejected with a log line: false, and nothing is changed.
bool loadNewMusicMap(const std::string& chartPath, int songId, int chartVariant,
                     std::vector<BeanNote*>& chartNotes, std::vector<BeatData>& tempoSegments,
                     int& lastBeat);
bool readChart(const Json::Value& chart, const std::string& chartPath, int songId, int chartVariant,
               std::vector<BeanNote*>& chartNotes, std::vector<BeatData>& tempoSegments, int& lastBeat);
