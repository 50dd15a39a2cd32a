// The test fixture every suite builds on: every singleton of the engine and the game destroyed
// and the process-wide settings as a fresh process has them, so that cases also pass all in
// one process and in any order; the engine pointed at the sample assets (with a folder of the
// test's own fixture files searched first), a fresh temporary writable directory, a set
// clock, a seeded random source, a fresh director at the design resolution 1136 × 640 (fixed
// width), frame stepping at exactly 1/60 s and input through the real dispatch path. Points
// given to the input helpers are scene coordinates.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ui/GameHelper.h"
#include "engine/base/Geometry.h"
#include "engine/input/Event.h"
#include "engine/scene/Scene.h"
#include "tests/support/ProcessState.h"
#include "tests/support/ScriptedJava.h"

class AppDelegate;

namespace testing_support {

class Harness : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // One case of a table in a fresh state, as if it were a test of its own.
    void freshCase() {
        TearDown();
        SetUp();
    }

    // The temporary folders of this test; both end in "/".
    const std::string& writableDir() const { return writableDir_; }
    const std::string& fixtureDir() const { return fixtureDir_; }

    // Writes a file under the fixture folder (searched before the sample assets) and returns
    // its full path. Parent folders are made.
    std::string writeFixture(const std::string& relativePath, const std::string& content);
    // Writes a file under the writable directory and returns its full path.
    std::string writeWritable(const std::string& relativePath, const std::string& content);
    // Sets a file's modification time `seconds` before the one it has (a file of a past run).
    static void ageFile(const std::string& fullPath, long seconds);
    static std::string readFile(const std::string& fullPath);

    // The clock starts at this local time (UTC offset 0): 2026-03-14 10:00:00.
    static constexpr double kStartTime = kFixedStartTime;

    // ---- Frames
    static constexpr float kFrame = 1.0f / 60;
    // Runs `frames` frames of the director at dt = 1/60. The wall clock (eng::Clock) stays
    // where the test sets it.
    void step(int frames = 1);
    // Runs the whole frames that fit in `seconds` (rounded to the nearest frame).
    void advance(double seconds);
    // Steps until `done` holds (checked before each frame); false when `maxSeconds` pass first.
    bool advanceUntil(const std::function<bool()>& done, double maxSeconds);
    // Runs (or pushes) `scene` and steps one frame so that it is entered.
    void runScene(eng::Scene* scene);
    eng::Scene* runningScene() const;
    // The first child of `parent` of type T (a dialog on its screen), or null.
    template <typename T>
    static T* childOf(const eng::Node* parent) {
        if (!parent) return nullptr;
        for (eng::Node* child : parent->getChildren()) {
            if (T* found = dynamic_cast<T*>(child)) return found;
        }
        return nullptr;
    }
    // The first child of `scene` of type T (a screen's layer), or null.
    template <typename T>
    static T* layerOf(const eng::Scene* scene) {
        return childOf<T>(scene);
    }
    // The running scene's layer of type T, or null.
    template <typename T>
    T* runningLayer() const {
        return layerOf<T>(runningScene());
    }
    // The running scene's widget `name` as a T, by the screens' own lookup (which logs a miss).
    template <typename T>
    T* findWidget(const std::string& name) const {
        return GameHelper::findWidget<T>(runningScene(), name);
    }

    // ---- Touch (one finger per id; points in scene coordinates)
    struct Finger {
        int id;
        eng::Vec2 point;
    };
    void press(const eng::Vec2& point, int finger = 0);
    void move(const eng::Vec2& point, int finger = 0);
    // Lifts the finger where it last was.
    void release(int finger = 0);
    void release(const eng::Vec2& point, int finger);
    void cancel(int finger = 0);
    void press(const std::vector<Finger>& fingers);
    void move(const std::vector<Finger>& fingers);
    void release(const std::vector<Finger>& fingers);
    // Press and release at `point`, `holdFrames` frames apart (0: between the same two frames).
    void tap(const eng::Vec2& point, int holdFrames = 0);
    // A tap at the centre of the node's world bounds; a null node fails the test.
    void tap(const eng::Node* node, int holdFrames = 0);
    // Press at `from`, move in `steps` even moves one frame apart to `to`, release there.
    void drag(const eng::Vec2& from, const eng::Vec2& to, int steps = 6);

    // ---- Keys and mouse
    void key(eng::EventKeyboard::KeyCode code);  // press and release
    void keyDown(eng::EventKeyboard::KeyCode code);
    void keyUp(eng::EventKeyboard::KeyCode code);
    void scroll(const eng::Vec2& point, float scrollY, float scrollX = 0);

    // ---- The Java side
    // The scripted Java side (ScriptedJava.h), installed beneath the bridge on first use for
    // the rest of the test. Without it the bridge finds no VM and takes its fallbacks; calls
    // made so are in no record, so installing it after the bridge was used fails the test.
    ScriptedJava& java();

private:
    std::string root_;
    std::string writableDir_;
    std::string fixtureDir_;
    std::map<int, eng::Vec2> fingers_;  // last point of each finger that is down
    std::unique_ptr<ScriptedJava> java_;
};

// A harness whose test starts with an empty scene running, for screens added to it.
class SceneHarness : public Harness {
protected:
    void SetUp() override {
        Harness::SetUp();
        scene = eng::Scene::create();
        runScene(scene);
    }

    eng::Scene* scene = nullptr;  // non-owning: the running scene
};

// A harness whose test launches the app as the Android side does: the application object made
// by the native start-up entry, its launch run; the object is deleted after the test.
class AppHarness : public Harness {
protected:
    void TearDown() override;
    void launch();

    AppDelegate* app = nullptr;
};

}  // namespace testing_support
