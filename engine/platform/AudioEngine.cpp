/*
 * Tracks sounds as plain records in a map from id to path, loop, volume and state, with no audio
 * output. play2d() adds a record, and the other calls look it up by id, change it or drop it. Time
 * does not pass here, so a sound that does not loop also stays active until a call removes it.
 * Calls that act on sounds or the cache are also appended to a log, even when they have no effect;
 * plain queries are not.
 */
#include "engine/platform/AudioEngine.h"

#include <set>

#include "engine/platform/FileUtils.h"

namespace eng {
namespace {
std::vector<AudioEngine::Call>& callLog() {
    // Built on first use, so it does not depend on the order in which static objects are set up.
    static std::vector<AudioEngine::Call> calls;
    return calls;
}
std::set<std::string>& preloaded() {
    static std::set<std::string> paths;
    return paths;
}
// Counts up and is not reset by stopAll() or end(), so an old id does not come to mean a newer
// sound.
int g_nextId = 0;

void record(const char* op, const std::string& path = {}, int id = AudioEngine::INVALID_AUDIO_ID,
            bool loop = false, float volume = 1.0f) {
    callLog().push_back({op, path, id, loop, volume});
}
}  // namespace

std::map<int, AudioEngine::Sound>& AudioEngine::sounds() {
    static std::map<int, Sound> active;
    return active;
}

int AudioEngine::play2d(const std::string& path, bool loop, float volume) {
    // A missing file is logged with INVALID_AUDIO_ID and uses up no id.
    if (FileUtils::getInstance()->fullPathForFilename(path).empty()) {
        record("play2d", path, INVALID_AUDIO_ID, loop, volume);
        return INVALID_AUDIO_ID;
    }
    int id = g_nextId++;
    sounds()[id] = {path, loop, volume, AudioState::PLAYING};
    record("play2d", path, id, loop, volume);
    return id;
}

void AudioEngine::stop(int id) {
    auto it = sounds().find(id);
    // Logged before the erase, while the path can still be read. An unknown id is logged with an
    // empty path.
    record("stop", it == sounds().end() ? std::string() : it->second.path, id);
    if (it != sounds().end()) sounds().erase(it);
}

void AudioEngine::stopAll() {
    record("stopAll");
    sounds().clear();
}

void AudioEngine::pause(int id) {
    auto it = sounds().find(id);
    record("pause", it == sounds().end() ? std::string() : it->second.path, id);
    // Only a playing sound changes, so pausing twice or pausing an unknown id just adds a log
    // entry.
    if (it != sounds().end() && it->second.state == AudioState::PLAYING) it->second.state = AudioState::PAUSED;
}

void AudioEngine::pauseAll() {
    record("pauseAll");
    for (auto& [id, sound] : sounds()) {
        if (sound.state == AudioState::PLAYING) sound.state = AudioState::PAUSED;
    }
}

void AudioEngine::resume(int id) {
    auto it = sounds().find(id);
    record("resume", it == sounds().end() ? std::string() : it->second.path, id);
    if (it != sounds().end() && it->second.state == AudioState::PAUSED) it->second.state = AudioState::PLAYING;
}

// Sounds paused one by one through pause() resume too, as the state does not record which call
// paused them.
void AudioEngine::resumeAll() {
    record("resumeAll");
    for (auto& [id, sound] : sounds()) {
        if (sound.state == AudioState::PAUSED) sound.state = AudioState::PLAYING;
    }
}

void AudioEngine::setLoop(int id, bool loop) {
    auto it = sounds().find(id);
    record("setLoop", it == sounds().end() ? std::string() : it->second.path, id, loop);
    if (it != sounds().end()) it->second.loop = loop;
}

bool AudioEngine::isLoop(int id) {
    auto it = sounds().find(id);
    return it != sounds().end() && it->second.loop;
}

void AudioEngine::setVolume(int id, float volume) {
    auto it = sounds().find(id);
    // The false only fills the loop field of the entry and says nothing about the sound. The
    // volume is logged and stored as given, without clamping.
    record("setVolume", it == sounds().end() ? std::string() : it->second.path, id, false, volume);
    if (it != sounds().end()) it->second.volume = volume;
}

float AudioEngine::getVolume(int id) {
    auto it = sounds().find(id);
    return it == sounds().end() ? 0.0f : it->second.volume;
}

AudioEngine::AudioState AudioEngine::getState(int id) {
    auto it = sounds().find(id);
    // A stopped sound has no record left, so it reads as ERROR, just like an id that was never
    // given out.
    return it == sounds().end() ? AudioState::ERROR : it->second.state;
}

std::string AudioEngine::getPath(int id) {
    auto it = sounds().find(id);
    return it == sounds().end() ? std::string() : it->second.path;
}

// The callback runs before this returns. The log entry is the same for success and failure; only
// the callback and isPreloaded() tell them apart.
void AudioEngine::preload(const std::string& path, std::function<void(bool)> callback) {
    bool ok = !FileUtils::getInstance()->fullPathForFilename(path).empty();
    record("preload", path);
    if (ok) preloaded().insert(path);
    if (callback) callback(ok);
}

void AudioEngine::uncache(const std::string& path) {
    record("uncache", path);
    preloaded().erase(path);
    for (auto it = sounds().begin(); it != sounds().end();) {
        // erase() returns the next valid iterator, which keeps the walk going after a removal.
        // Paths are compared as the caller wrote them, so two spellings of one file do not match.
        it = it->second.path == path ? sounds().erase(it) : std::next(it);
    }
}

void AudioEngine::uncacheAll() {
    record("uncacheAll");
    preloaded().clear();
    sounds().clear();
}

// Clears the same state as uncacheAll() under another log name; the call log itself survives.
void AudioEngine::end() {
    record("end");
    preloaded().clear();
    sounds().clear();
}

std::vector<int> AudioEngine::getActiveIds() {
    std::vector<int> ids;
    // The map is sorted by id and ids only rise, which gives the order of start.
    for (const auto& [id, sound] : sounds()) ids.push_back(id);
    return ids;
}

// Refers to the live log, so later calls show up in it and clearCallLog() empties it.
const std::vector<AudioEngine::Call>& AudioEngine::getCallLog() { return callLog(); }

void AudioEngine::clearCallLog() { callLog().clear(); }

bool AudioEngine::isPreloaded(const std::string& path) { return preloaded().count(path) > 0; }

}  // namespace eng
