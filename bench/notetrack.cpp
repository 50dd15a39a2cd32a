// The note track's per-frame step (GameMusicNote::update) with a level's worth of notes and
// long-note pieces on it, none of them at the hit line yet: the motion, the visibility at the
// right edge and the arrival, miss and firing checks of every note, as in most frames of a run.
// The floor is a plain loop that moves the same nodes by the same distance.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "run/GameMusicNote.h"
#include "run/NoteObj.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kFramesPerRound = 150;  // then every note goes back to where it started

struct Track {
    GameMusicNote* track = nullptr;
    std::vector<eng::Node*> moving;  // the notes and long pieces
};

// `notes` records one beat apart, every sixteenth a four-beat long note, at 120 bpm.
Track buildTrack(int notes) {
    eng::LogCapture quiet;  // the sample sheets are not generated for benchmarks: no images
    eng::Director::destroyInstance();
    auto* director = eng::Director::getInstance();
    director->setFrameSize(1136, 640);
    director->setDesignResolutionSize(1136, 640, eng::ResolutionPolicy::FIXED_WIDTH);
    std::vector<NOTE_INFO> bucket;
    for (int i = 0; i < notes; ++i) {
        NOTE_INFO info;
        info.beat = 8 + i * 4;
        info.x = 600 + 71.0f * 4 * static_cast<float>(i);
        info.y = 200;
        info.imageID = 2;
        info.category = i % 16 == 15 ? 3 : 2;
        info.endBeat = info.beat + 4;
        info.bpm = i == 0 ? 120 : 0;
        bucket.push_back(info);
    }
    eng::Scene* scene = eng::Scene::create();
    Track track;
    track.track = GameMusicNote::create();
    scene->addChild(track.track);
    track.track->loadMusciNote(bucket, 0, false);
    director->runWithScene(scene);
    director->mainLoop(kFrame);
    director->mainLoop(kFrame);
    for (NoteObj* note : track.track->getNotes()) track.moving.push_back(note);
    for (NoteObj* piece : track.track->getLongPieces()) track.moving.push_back(piece);
    return track;
}

void rewind(Track& track, float distance) {
    for (eng::Node* node : track.moving) node->setPositionX(node->getPositionX() + distance);
}

void BM_NoteTrackFrameStep(benchmark::State& state) {
    Track track = buildTrack(static_cast<int>(state.range(0)));
    int frame = 0;
    for (auto _ : state) {
        track.track->update(kFrame);
        if (++frame == kFramesPerRound) {
            rewind(track, track.track->getFrameStep() * kFramesPerRound);
            frame = 0;
        }
        benchmark::DoNotOptimize(track.moving.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(track.moving.size()));
    eng::Director::destroyInstance();
}
BENCHMARK(BM_NoteTrackFrameStep)->Arg(32)->Arg(256);

// Floor: the same nodes moved by the same step in a plain loop.
void BM_NoteMotionBaseline(benchmark::State& state) {
    Track track = buildTrack(static_cast<int>(state.range(0)));
    const float step = track.track->getFrameStep();
    int frame = 0;
    for (auto _ : state) {
        for (eng::Node* node : track.moving) node->setPositionX(node->getPositionX() - step);
        if (++frame == kFramesPerRound) {
            rewind(track, step * kFramesPerRound);
            frame = 0;
        }
        benchmark::DoNotOptimize(track.moving.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(track.moving.size()));
    eng::Director::destroyInstance();
}
BENCHMARK(BM_NoteMotionBaseline)->Arg(32)->Arg(256);

}  // namespace

BENCHMARK_MAIN();
