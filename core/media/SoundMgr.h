// Music, sound effects and vibration through the engine's audio, behind the player's three
// stored switches ("IS_SOUND_ON", "IS_MUSIC_ON", "IS_VIBRATION_ON"). An effect listed in
// "sound.csv" may not start again within its interval (milliseconds, wall clock). A singleton
// created on first use; GL thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

class SoundMgr {
public:
    static constexpr const char* kSoundOnKey = "IS_SOUND_ON";
    static constexpr const char* kMusicOnKey = "IS_MUSIC_ON";
    static constexpr const char* kVibrationOnKey = "IS_VIBRATION_ON";

    struct SoundDef {
        std::string id;  // the path as callers pass it
        bool isMusic = false;
        float interval = 0;       // milliseconds between two starts
        int64_t lastStartMs = 0;  // 0 = never started, or released
    };

    static SoundMgr* getInstance();
    // Forgets the singleton and its start times (tests).
    static void destroyInstance();

    // Audio ids are the engine's; -1 means nothing was played.
    int playEffect(std::string path, bool loop);
    // A non-empty path also releases the effect's interval, so it may start again at once.
    void stopEffect(unsigned audioId, const std::string& path);
    int playMusic(std::string path, bool stopCurrent);
    void stopMusic();
    void musicSwitch(std::string path);
    void soundSwitch();
    void vibrationSwitch();
    bool isSoundOn() const;
    bool isMusicOn() const;
    bool isVibrationOn() const;
    void deviceVibrated();

    // Starts a path with no switch or interval check.
    int play(const std::string& path, bool loop);
    void preload(const std::string& path);
    void preloadAudio(std::string path);
    void pauseEffect(int audioId);
    void resumeEffect(int audioId);
    void setLoop(int audioId, bool loop);
    void setVolume(int audioId, float volume);
    void pauseAll();
    void resumeAll();
    void stopAll();
    void unloadAll();
    void end();

    int getMusicId() const { return musicId; }
    const std::map<std::string, SoundDef>& getSounds() const { return sounds; }

private:
    SoundMgr();
    void loadTable();
    static int64_t nowMs();
    int startMusic(const std::string& path);

    std::map<std::string, SoundDef> sounds;
    int musicId = -1;
};
