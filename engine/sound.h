#pragma once
// Effects, engine loops, the delayed-effect queue and the music list.

namespace plat {
class AudioSystem;
struct AudioSample;
struct AudioStream;
} // namespace plat

struct tarncontrols;

class tarnsound {
public:
    static constexpr int kEffects = 64;
    static constexpr int kLoops = 32;
    static constexpr int kSongs = 16;
    static constexpr int kQueue = 32;
    static constexpr int kPathLength = 80;     // "sounds\" or "music\" plus the name, with the terminator
    static constexpr int kSongText = 255;      // file and title of a song, with the terminator
    static constexpr int kLoopPriority = 64;
    static constexpr int kLoopBaseRate = 22050;

    struct soundslot {
        bool inUse;
        plat::AudioSample* sample;
    };
    struct song {
        char file[kSongText];
        char title[kSongText];
        int first;
        int second;
    };

    void init();
    int addSoundFX(const char* name);
    int addSoundLoop(const char* name);
    void playSound(int slot, float x, float y, int volume, bool nearSound);
    void playSound2D(int slot);
    int startLoop(int loopSlot, float x, float y);
    void moveLoop(int channel, float x, float y, float vx, float vy);
    void setLoopVolume(int channel, int volume);
    void setLoopPitch(int channel, float factor);
    void stopLoop(int channel);

    int addSong(const char* file, const char* title, int first, int second);
    void playSong(const char* file);
    void playTrack(int n);
    void playRandTrack();
    void musicScore(bool on);
    bool musicPlaying() const { return musicScore_; }
    void stopMusic();
    void setMusicVol(float v);
    float getMusicVol() const { return musicVolume_; }
    void saveMusicVolFull();
    void restoreMusicVol();
    void setEffectVolume(float f) { effectVolume_ = f; }
    float getEffectVolume() const { return effectVolume_; }
    void setSfxMasterVolume(int v);
    bool setListenerMob(int index);

    void update();
    void updateQueue(double dt) { tickQueue(dt); }
    void tickQueue(double dt);
    void queueFx(int slot, float delay);
    void clearQueue();
    void handleMusicKeys();
    // The key step of handleMusicKeys for a given control record.
    void applyMusicKeys(const tarncontrols& controls);

    // --- state, for the save games and the tests ---
    int getSongCount() const { return songCount_; }
    int getCurrentTrack() const { return currentTrack_; }
    const song* getSong(int n) const { return n >= 0 && n < songCount_ ? &songs_[n] : nullptr; }
    int getMusicChannel() const { return musicChannel_; }
    bool hasMusicStream() const { return musicStream_ != nullptr; }
    int getListenerMob() const { return listenerMobIndex_; }
    const float* getListenerPosition() const { return listenerPos_; }
    bool isEffectUsed(int slot) const { return slot >= 0 && slot < kEffects && effects_[slot].inUse; }
    bool isEffectLoaded(int slot) const { return isEffectUsed(slot) && effects_[slot].sample; }
    bool isLoopUsed(int slot) const { return slot >= 0 && slot < kLoops && loops_[slot].inUse; }
    bool isLoopLoaded(int slot) const { return isLoopUsed(slot) && loops_[slot].sample; }
    bool isQueueEmpty() const { return queueEmpty_; }
    int queuePending() const;

private:
    plat::AudioSystem& audio() const;
    int addSample(soundslot* table, int count, const char* name, unsigned mode);
    int volumeOf(float v) const;   // scaled volume, clamped to 0-255
    bool streamEnded();
    void advanceTrack();

    plat::AudioSystem* audio_ = nullptr;
    soundslot effects_[kEffects] = {};
    soundslot loops_[kLoops] = {};
    song songs_[kSongs] = {};
    int songCount_ = 0;
    plat::AudioStream* musicStream_ = nullptr;
    int currentTrack_ = 0;
    int musicChannel_ = -1;
    bool musicScore_ = false;
    int listenerMobIndex_ = -1;
    int listenerMobUid_ = 0;        // unique id of the followed mob, to notice a freed or reused slot
    bool listenerHeld_ = false;     // the followed mob went away: stay where it was last heard
    float musicVolume_ = 1.0f;
    float savedMusicVolume_ = 1.0f;
    float effectVolume_ = 1.0f;
    float listenerPos_[3] = {0, 0, 0};
    float listenerVel_[3] = {0, 0, 0};
    int queueSamples_[kQueue] = {};
    float queueDelays_[kQueue] = {};
    bool queueUsed_[kQueue] = {};   // an entry waiting to play (a slot of -1 is a silent pause, not a free entry)
    int queueRead_ = 0;
    int queueWrite_ = 0;
    bool queueEmpty_ = true;
    float queueCurrentDelay_ = 0;
};
