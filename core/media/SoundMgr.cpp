/*
 * Starts and stops sounds through the audio engine after deciding whether a start is allowed. The
 * constructor reads the sound table into a map keyed by path, and the same entries then carry each
 * effect's last start time. playEffect passes the stored switch, then the interval, then the
 * engine; playMusic checks only its switch and leaves the id in musicId, where stopMusic finds it.
 * The switches are read from the stored settings at each check, so a change takes effect with the
 * next call.
 */
#include "core/media/SoundMgr.h"

#include <cmath>

#include "core/data/Csv.h"
#include "core/data/EncryptUtil.h"
#include "core/data/TableRows.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Singleton.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Device.h"
#include "engine/platform/UserDefault.h"

namespace {

constexpr const char* kTableName = "sound.csv";
constexpr float kVibrationSeconds = 0.5f;

// The default is true, so a switch the player has never touched counts as on.
bool storedSwitch(const char* key) { return eng::UserDefault::getInstance()->getBoolForKey(key, true); }

// Reads with the same default as storedSwitch: the first flip of an unset switch therefore stores
// false.
void flipSwitch(const char* key) {
    auto* settings = eng::UserDefault::getInstance();
    settings->setBoolForKey(key, !settings->getBoolForKey(key, true));
    settings->flush();
}

}  // namespace

SoundMgr* SoundMgr::getInstance() {
    return eng::Singleton<SoundMgr>::get([] { return new SoundMgr(); });
}

void SoundMgr::destroyInstance() { delete eng::Singleton<SoundMgr>::take(); }

SoundMgr::SoundMgr() { loadTable(); }

void SoundMgr::loadTable() {
    using table_rows::column;
    static const table_rows::Columns<SoundDef> kColumns = {
        column("ID", &SoundDef::id), column("IsMusic", &SoundDef::isMusic), column("Interval", &SoundDef::interval)};
    // If a required column is missing, readTable returns no records and sounds stays empty;
    // effects then play without an interval.
    Csv table = EncryptUtil::loadCsv(kTableName, true, false);
    for (SoundDef& def : table_rows::readTable(table, kTableName, kColumns)) {
        sounds[def.id] = def;  // a later row with the same ID wins
    }
}

// Rounds down to whole milliseconds: 12.3456 s becomes 12345.
int64_t SoundMgr::nowMs() { return static_cast<int64_t>(std::floor(eng::Clock::now() * 1000.0)); }

int SoundMgr::playEffect(std::string path, bool loop) {
    if (!isSoundOn()) return eng::AudioEngine::INVALID_AUDIO_ID;
    SoundDef& def = sounds[path];  // an unlisted path gets a zero entry: no interval
    // A clock set back keeps the effect silent until its last start plus its interval.
    if (def.interval > static_cast<float>(nowMs() - def.lastStartMs)) return eng::AudioEngine::INVALID_AUDIO_ID;
    def.lastStartMs = nowMs();
    if (path.empty()) return eng::AudioEngine::INVALID_AUDIO_ID;
    return eng::AudioEngine::play2d(path, loop, 1.0f);
}

void SoundMgr::stopEffect(unsigned audioId, const std::string& path) {
    eng::AudioEngine::stop(static_cast<int>(audioId));
    if (path.empty()) return;
    // Uses find rather than the index operator, so stopping an unlisted path adds no entry.
    auto it = sounds.find(path);
    if (it != sounds.end()) it->second.lastStartMs = 0;
}

int SoundMgr::startMusic(const std::string& path) {
    // Overwrites musicId without stopping anything: after playMusic with stopCurrent false,
    // stopMusic reaches only the newer track.
    musicId = path.empty() ? eng::AudioEngine::INVALID_AUDIO_ID : eng::AudioEngine::play2d(path, true, 1.0f);
    return musicId;
}

int SoundMgr::playMusic(std::string path, bool stopCurrent) {
    if (!isMusicOn()) return eng::AudioEngine::INVALID_AUDIO_ID;
    if (stopCurrent) stopMusic();
    return startMusic(path);
}

void SoundMgr::stopMusic() {
    eng::AudioEngine::stop(musicId);
    musicId = eng::AudioEngine::INVALID_AUDIO_ID;
}

void SoundMgr::musicSwitch(std::string path) {
    // The flip comes first, so isMusicOn below sees the new value: switching off only stops the
    // music, switching on starts the path from its beginning.
    flipSwitch(kMusicOnKey);
    stopMusic();
    if (isMusicOn()) startMusic(path);
}

void SoundMgr::soundSwitch() { flipSwitch(kSoundOnKey); }
void SoundMgr::vibrationSwitch() { flipSwitch(kVibrationOnKey); }
bool SoundMgr::isSoundOn() const { return storedSwitch(kSoundOnKey); }
bool SoundMgr::isMusicOn() const { return storedSwitch(kMusicOnKey); }
bool SoundMgr::isVibrationOn() const { return storedSwitch(kVibrationOnKey); }

void SoundMgr::deviceVibrated() {
    if (isVibrationOn()) eng::Device::vibrate(kVibrationSeconds);
}

int SoundMgr::play(const std::string& path, bool loop) {
    // Leaves the last start time alone, so a sound started here does not delay a following
    // playEffect.
    if (path.empty()) return eng::AudioEngine::INVALID_AUDIO_ID;
    return eng::AudioEngine::play2d(path, loop, 1.0f);
}

void SoundMgr::preload(const std::string& path) {
    // Adds a zero entry for an unlisted path and leaves a listed one as it is; preloadAudio does
    // not touch the map.
    sounds[path];
    if (!path.empty()) eng::AudioEngine::preload(path);
}

void SoundMgr::preloadAudio(std::string path) {
    if (!path.empty()) eng::AudioEngine::preload(path);
}

void SoundMgr::pauseEffect(int audioId) { eng::AudioEngine::pause(audioId); }
void SoundMgr::resumeEffect(int audioId) { eng::AudioEngine::resume(audioId); }
void SoundMgr::setLoop(int audioId, bool loop) { eng::AudioEngine::setLoop(audioId, loop); }

void SoundMgr::setVolume(int audioId, float volume) {
    // Lets a caller pass on the result of a refused playEffect or playMusic without checking it.
    if (audioId != eng::AudioEngine::INVALID_AUDIO_ID) eng::AudioEngine::setVolume(audioId, volume);
}

void SoundMgr::pauseAll() { eng::AudioEngine::pauseAll(); }
void SoundMgr::resumeAll() { eng::AudioEngine::resumeAll(); }
void SoundMgr::stopAll() { eng::AudioEngine::stopAll(); }
void SoundMgr::unloadAll() { eng::AudioEngine::uncacheAll(); }
void SoundMgr::end() { eng::AudioEngine::end(); }
