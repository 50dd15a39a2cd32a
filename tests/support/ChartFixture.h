// The chart mode's base fixture: the harness with small charts read by the chart reader from
// inline text, and recorders of the run's custom events and of "GAME_WIN". The spawner's
// fixture and the chart run's build on it.
#pragma once

#include <json/json.h>

#include <memory>
#include <string>
#include <vector>

#include "chartmode/BeanNote.h"
#include "core/ui/EventNames.h"
#include "engine/base/Ref.h"
#include "run/ChartFile.h"
#include "tests/support/Harness.h"
#include "tests/support/Recorders.h"

namespace testing_support {

class ChartTest : public Harness {
protected:
    static constexpr const char* kTempo120 = R"([{"beat":[0,0,1],"bpm":120}])";

    void SetUp() override {
        Harness::SetUp();
        events = std::make_unique<CustomEventRecorder>();
        wins = std::make_unique<NotificationRecorder>(std::vector<std::string>{kNotificationGameWin});
    }

    void TearDown() override {
        events.reset();
        wins.reset();
        for (BeanNote* note : notes) note->release();
        notes.clear();
        eng::AutoreleasePool::getInstance()->clear();
        Harness::TearDown();
    }

    // A chart of `entries` (JSON objects, comma-separated) plus the closing element, at one
    // tempo, or with the "time" array given. The first entry always starts a passage (the
    // reader gives it passageway 1), so the spawner drops it at start: tests lead with one.
    void read(const std::string& entries, int divide = 4, const std::string& time = kTempo120) {
        const std::string text = R"({"time":)" + time + R"(,"note":[)" + entries +
                                 R"(,{"offset":0}],"extra":{"test":{"divide":)" + std::to_string(divide) + "}}}";
        Json::Value chart;
        ASSERT_TRUE(Json::Reader().parse(text, chart)) << text;
        ASSERT_TRUE(readChart(chart, "test chart", 1, 2, notes, tempos, lastBeat)) << text;
    }

    int count(const std::string& event) const { return events->count(event); }

    std::vector<BeanNote*> notes;  // retained
    std::vector<BeatData> tempos;
    int lastBeat = 0;
    std::unique_ptr<CustomEventRecorder> events;
    std::unique_ptr<NotificationRecorder> wins;
};

}  // namespace testing_support
