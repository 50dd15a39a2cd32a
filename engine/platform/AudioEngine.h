// The audio engine, headless: it plays nothing, but keeps every sound's state and a log of
// the calls, which tests and the host read.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace eng {

class AudioEngine {
public:
    static constexpr int INVALID_AUDIO_ID = -1;
    enum class AudioState { ERROR = -1, INITIALIZING, PLAYING, PAUSED };

    struct Call {
        std::string op;    // "play2d", "stop", "pause", "resume", "setVolume", ...
        std::string path;  // the file, where the call names one
        int id = INVALID_AUDIO_ID;
        bool loop = false;
        float volume = 1.0f;
    };

    // Returns INVALID_AUDIO_ID when the file is not among the assets.
    static int play2d(const std::string& path, bool loop = false, float volume = 1.0f);
    static void stop(int id);
    static void stopAll();
    static void pause(int id);
    static void pauseAll();
    static void resume(int id);
    static void resumeAll();
    static void setLoop(int id, bool loop);
    static bool isLoop(int id);
    static void setVolume(int id, float volume);
    static float getVolume(int id);
    static AudioState getState(int id);
    static std::string getPath(int id);
    static void preload(const std::string& path, std::function<void(bool isSuccess)> callback = nullptr);
    static void uncache(const std::string& path);
    static void uncacheAll();
    static void end();

    // Ids of the sounds that are playing or paused, in order of start.
    static std::vector<int> getActiveIds();
    static const std::vector<Call>& getCallLog();
    static void clearCallLog();
    static bool isPreloaded(const std::string& path);

private:
    struct Sound {
        std::string path;
        bool loop;
        float volume;
        AudioState state;
    };
    static std::map<int, Sound>& sounds();
};

}  // namespace eng
