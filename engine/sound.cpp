/*
 * Plays effects, loops and one music stream through the platform's audio system. init takes the
 * backend and resets the state the rest relies on, so it comes first. Samples are then registered
 * in slot tables and songs in a list, and the indexes handed back are what playSound, startLoop
 * and playTrack take. update moves the listener with its mob and starts the next song when one
 * ends, while tickQueue counts down the effects that queueFx has lined up.
 */
#include "engine/sound.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/game.h"
#include "platform/audio/audio.h"
#include "platform/backend.h"

namespace {

constexpr const char* kSoundFolder = "sounds\\";
constexpr const char* kMusicFolder = "music\\";
constexpr int kMixRate = 44100;
constexpr int kVoices = 20;
constexpr float kMinDistance = 4.0f;
constexpr float kMaxDistance = 10000.0f;
constexpr float kNearMinDistance = 50.0f;
constexpr int kStreamBufferMs = 2000;
constexpr int kRestartWindowMs = 1000;
constexpr float kTitleSeconds = 4.0f;

// Folder plus name into an 80-character path. A name that does not fit is
// refused, so it fails as a missing file would.
bool buildPath(char (&path)[tarnsound::kPathLength], const char* folder, const char* name) {
    if (!name) return false;
    // The >= leaves room for the terminator: with 80 characters and a 7-character folder, a name
    // may have up to 72.
    if (std::strlen(folder) + std::strlen(name) >= sizeof(path)) return false;
    std::snprintf(path, sizeof(path), "%s%s", folder, name);
    return true;
}

void copyText(char (&out)[tarnsound::kSongText], const char* text) {
    std::snprintf(out, sizeof(out), "%s", text ? text : "");
}

void print(const char* text) {
    if (tarngame* g = getGame()) g->getConsole().print(text);
}

} // namespace

// Falls back to the silent system, so callers use the result without a null check.
plat::AudioSystem& tarnsound::audio() const { return audio_ ? *audio_ : plat::silentAudio(); }

int tarnsound::volumeOf(float v) const {
    if (!(v > 0.0f)) return 0;   // also NaN
    if (v >= 255.0f) return 255;
    return static_cast<int>(v);
}

void tarnsound::init() {
    audio_ = plat::backend().audio;
    listenerMobIndex_ = -1;
    listenerMobUid_ = 0;
    listenerHeld_ = false;
    musicStream_ = nullptr;
    for (int k = 0; k < 3; ++k) listenerPos_[k] = listenerVel_[k] = 0.0f;
    songCount_ = 0;
    musicScore_ = false;
    currentTrack_ = 0;
    musicChannel_ = -1;
    musicVolume_ = effectVolume_ = savedMusicVolume_ = 1.0f;

    plat::AudioSystem& a = audio();
    a.init(kMixRate, kVoices);
    a.setDistanceFactor(2.0f);
    a.setDopplerFactor(1.5f);
    a.setRolloffFactor(0.67f);
    a.setListener(listenerPos_, listenerVel_, 0, 0, 1, 0, 1, 0);

    for (soundslot& s : effects_) s = soundslot{false, nullptr};
    for (soundslot& s : loops_) s = soundslot{false, nullptr};
    clearQueue();
}

// The slot is taken even when the name is refused, which leaves its sample null, so a returned
// index does not prove that a sound was loaded. -1 means the table is full.
int tarnsound::addSample(soundslot* table, int count, const char* name, unsigned mode) {
    for (int i = 0; i < count; ++i) {
        if (table[i].inUse) continue;
        table[i].inUse = true;
        table[i].sample = nullptr;
        char path[kPathLength];
        if (buildPath(path, kSoundFolder, name)) {
            table[i].sample = audio().loadSample(path, mode);
            audio().setSampleMinMaxDistance(table[i].sample, kMinDistance, kMaxDistance);
        }
        return i;
    }
    return -1;
}

int tarnsound::addSoundFX(const char* name) { return addSample(effects_, kEffects, name, plat::kAudio3D); }

int tarnsound::addSoundLoop(const char* name) {
    return addSample(loops_, kLoops, name, plat::kAudio3D | plat::kAudioLoop);
}

// The voice stays paused until position, velocity and volume are set, so it is not heard at the
// wrong place or loudness. A volume of 200 with effectVolume_ at 0.5 gives 100.
void tarnsound::playSound(int slot, float x, float y, int volume, bool nearSound) {
    if (slot < 0 || slot >= kEffects) return;
    plat::AudioSystem& a = audio();
    const int ch = a.playSound(effects_[slot].sample, true);
    const float pos[3] = {x, y, 0.0f};
    const float vel[3] = {0.0f, 0.0f, 0.0f};
    a.set3DAttributes(ch, pos, vel);
    a.setVolume(ch, volumeOf(static_cast<float>(volume) * effectVolume_));
    if (nearSound) a.setMinMaxDistance(ch, kNearMinDistance, kMaxDistance);
    a.setPaused(ch, false);
}

void tarnsound::playSound2D(int slot) {
    if (slot < 0 || slot >= kEffects) return;
    plat::AudioSystem& a = audio();
    const int ch = a.playSound(effects_[slot].sample, true);
    a.set3DAttributes(ch, nullptr, nullptr);
    a.setVolume(ch, 255);
    a.setMinMaxDistance(ch, kMaxDistance, kMaxDistance);
    a.setPaused(ch, false);
}

// The caller keeps the returned channel for moveLoop, setLoopVolume, setLoopPitch and stopLoop. It
// stays reserved until stopLoop clears the flag.
int tarnsound::startLoop(int loopSlot, float x, float y) {
    if (loopSlot < 0 || loopSlot >= kLoops) return -1;
    plat::AudioSystem& a = audio();
    const int ch = a.playSound(loops_[loopSlot].sample, true);
    const float pos[3] = {x, y, 0.0f};
    const float vel[3] = {0.0f, 0.0f, 0.0f};
    a.set3DAttributes(ch, pos, vel);
    a.setPriority(ch, kLoopPriority);
    a.setReserved(ch, true);
    a.setPaused(ch, false);
    return ch;
}

void tarnsound::moveLoop(int channel, float x, float y, float vx, float vy) {
    const float pos[3] = {x, y, 0.0f};
    const float vel[3] = {vx, vy, 0.0f};
    audio().set3DAttributes(channel, pos, vel);
}

void tarnsound::setLoopVolume(int channel, int volume) {
    audio().setVolume(channel, volumeOf(static_cast<float>(volume) * effectVolume_));
}

void tarnsound::setLoopPitch(int channel, float factor) {
    if (!(factor >= 0.5f)) factor = 0.5f;   // also NaN
    if (factor > 1.5f) factor = 1.5f;
    audio().setFrequency(channel, static_cast<int>(kLoopBaseRate * factor));
}

void tarnsound::stopLoop(int channel) {
    audio().setReserved(channel, false);
    audio().stopSound(channel);
}

int tarnsound::addSong(const char* file, const char* title, int first, int second) {
    if (songCount_ >= kSongs) return -1;
    song& s = songs_[songCount_];
    copyText(s.file, file);
    copyText(s.title, title);
    s.first = first;
    s.second = second;
    print(s.file);
    return songCount_++;
}

void tarnsound::playSong(const char* file) {
    plat::AudioSystem& a = audio();
    // Whatever state the held stream is in, it goes before the next one.
    if (musicStream_) {
        a.stopStream(musicStream_);
        a.closeStream(musicStream_);
        musicStream_ = nullptr;
    }
    // Cleared before the path check, so a refused name leaves setMusicVol with no channel to
    // touch.
    musicChannel_ = -1;
    char path[kPathLength];
    if (!buildPath(path, kMusicFolder, file)) return;
    a.setStreamBufferSize(kStreamBufferMs);
    musicStream_ = a.openStream(path, plat::kAudio2D);
    musicChannel_ = a.playStream(musicStream_);
    a.setVolume(musicChannel_, volumeOf(musicVolume_ * 255.0f));
    a.setPaused(musicChannel_, false);
}

// currentTrack_ is set even when the song fails to open, so advanceTrack and the music keys count
// on from n.
void tarnsound::playTrack(int n) {
    if (n < 0 || n >= songCount_) return;
    playSong(songs_[n].file);
    print(songs_[n].file);
    if (tarngame* g = getGame()) g->getConsole().printFloat(static_cast<float>(n));
    currentTrack_ = n;
    if (tarngame* g = getGame()) g->getMessageLine().message(songs_[n].title, kTitleSeconds);
}

void tarnsound::playRandTrack() {
    // The count test also keeps the modulo from dividing by zero.
    if (songCount_ >= 1) playTrack(std::rand() % songCount_);
}

// Only the change from off to on starts a track, so repeated calls with true do not restart it.
// Turning it off lets the current song play on, but update no longer moves to the next.
void tarnsound::musicScore(bool on) {
    if (on && !musicScore_) playTrack(currentTrack_);
    musicScore_ = on;
}

void tarnsound::stopMusic() {
    // Cleared so that a later musicScore(true) counts as a change and starts a track.
    musicScore_ = false;
    if (musicStream_) {
        audio().stopStream(musicStream_);
        audio().closeStream(musicStream_);
    }
    musicStream_ = nullptr;
    musicChannel_ = -1;
}

// The value is kept even with no channel, and the next playSong applies it.
void tarnsound::setMusicVol(float v) {
    musicVolume_ = v;
    if (musicChannel_ == -1) return;
    plat::AudioSystem& a = audio();
    a.setPaused(musicChannel_, true);
    a.setVolume(musicChannel_, volumeOf(v * 255.0f));
    a.setPaused(musicChannel_, false);
}

// Pairs with restoreMusicVol. A second save before the restore would store the 1.0 set here.
void tarnsound::saveMusicVolFull() {
    savedMusicVolume_ = musicVolume_;
    setMusicVol(1.0f);
}

void tarnsound::restoreMusicVol() { setMusicVol(savedMusicVolume_); }

void tarnsound::setSfxMasterVolume(int v) { audio().setSfxMasterVolume(v < 0 ? 0 : v > 255 ? 255 : v); }

// The unique id is stored with the index so that update can tell when the slot has passed to
// another mob. Index -1 puts the listener at the origin, while an index with no mob keeps it where
// it last was.
bool tarnsound::setListenerMob(int index) {
    listenerMobIndex_ = index;
    listenerHeld_ = false;
    listenerMobUid_ = 0;
    tarngame* g = getGame();
    if (index != -1 && g && g->isMobInUse(index)) {
        listenerMobUid_ = g->getMob(index)->getUniqueId();
    } else if (index != -1) {
        // Nothing lives in that slot: nothing to follow.
        listenerMobIndex_ = -1;
        listenerHeld_ = true;
    }
    return true;
}

bool tarnsound::streamEnded() {
    plat::AudioSystem& a = audio();
    if (!musicStream_ || a.getStreamOpenState(musicStream_) != 0) return false;
    const int length = a.getStreamLengthMs(musicStream_);
    // Without the length test a stream reporting length 0 would count as ended at once.
    return length > 0 && a.getStreamTime(musicStream_) >= length;
}

// The bound gives each song one try, ending with the current one again: with 3 songs and track 2,
// the order is 0, 1, 2.
void tarnsound::advanceTrack() {
    // A song that fails to open is skipped; once every song has failed the music rests.
    for (int tries = 0; tries < songCount_; ++tries) {
        currentTrack_ = currentTrack_ + 1 >= songCount_ ? 0 : currentTrack_ + 1;
        playTrack(currentTrack_);
        if (musicStream_ && audio().getStreamOpenState(musicStream_) == 0) return;
    }
}

void tarnsound::update() {
    float pos[3] = {0.0f, 0.0f, 0.0f};
    float vel[3] = {0.0f, 0.0f, 0.0f};
    if (listenerMobIndex_ != -1) {
        tarngame* g = getGame();
        // A freed or reused slot is not followed: the listener stays where it was.
        if (g && g->isMobInUse(listenerMobIndex_) && g->getMob(listenerMobIndex_)->getUniqueId() == listenerMobUid_) {
            tarnmob* mob = g->getMob(listenerMobIndex_);
            pos[0] = mob->getX();
            pos[1] = mob->getY();
            pos[2] = 0.5f;
            vel[0] = mob->getVelocityX();
            vel[1] = mob->getVelocityY();
        } else {
            listenerMobIndex_ = -1;
            listenerHeld_ = true;
        }
    }
    // Also true in the same call that loses the mob, so the listener does not jump to the origin
    // for one update.
    if (listenerMobIndex_ == -1 && listenerHeld_) {
        for (int k = 0; k < 3; ++k) pos[k] = listenerPos_[k];
    }
    if (musicScore_ && songCount_ > 0 && streamEnded()) advanceTrack();
    for (int k = 0; k < 3; ++k) {
        listenerPos_[k] = pos[k];
        listenerVel_[k] = vel[k];
    }
    plat::AudioSystem& a = audio();
    a.setListener(listenerPos_, listenerVel_, 0, 0, 1, 0, 1, 0);
    a.update();
}

void tarnsound::handleMusicKeys() {
    tarngame* g = getGame();
    if (!g || g->getConsole().isOpen() || g->getComic().isActive()) return;
    tarncontrols controls;
    g->getInputState(controls);
    applyMusicKeys(controls);
}

void tarnsound::applyMusicKeys(const tarncontrols& controls) {
    if (songCount_ <= 0) return;
    if (controls.nextTrackPressed) {
        currentTrack_ = currentTrack_ + 1 >= songCount_ ? 0 : currentTrack_ + 1;
        playTrack(currentTrack_);
    } else if (controls.prevTrackPressed) {
        // Early in a song the key goes back a track, later it restarts the current one. With 3
        // songs on track 0, a press at 500 ms selects track 2 and one at 5000 ms replays track 0.
        if (audio().getStreamTime(musicStream_) < kRestartWindowMs)
            currentTrack_ = currentTrack_ - 1 < 0 ? songCount_ - 1 : currentTrack_ - 1;
        playTrack(currentTrack_);
    }
}

// The queue is a ring: queueWrite_ marks the newest entry and queueRead_ the next to play. A delay
// counts from the moment the entry before it plays, or from queueing when none waits, so delays 1
// and 2 queued together play at about 1 and 3.
void tarnsound::queueFx(int slot, float delay) {
    if (std::isnan(delay)) delay = 0.0f;   // would never count down
    const int kept = queueWrite_;
    queueWrite_ = queueWrite_ + 1 >= kQueue ? 0 : queueWrite_ + 1;
    if (queueUsed_[queueWrite_]) {
        queueWrite_ = kept;   // full: the new effect is dropped
        return;
    }
    queueUsed_[queueWrite_] = true;
    queueSamples_[queueWrite_] = slot;
    queueDelays_[queueWrite_] = delay;
    if (queueEmpty_) {
        queueRead_ = queueWrite_;
        queueCurrentDelay_ = delay;
        queueEmpty_ = false;
    }
}

// At most one effect plays per call, and time past zero is not carried over: a delay of 0.5 with
// steps of 0.3 plays on the second call, at -0.1, and the next entry starts with its full delay.
void tarnsound::tickQueue(double dt) {
    if (queueEmpty_) return;
    queueCurrentDelay_ = static_cast<float>(queueCurrentDelay_ - dt);
    if (!(queueCurrentDelay_ <= 0.0f)) return;
    playSound2D(queueSamples_[queueRead_]);
    queueSamples_[queueRead_] = -1;
    queueUsed_[queueRead_] = false;
    // The entry just played was the newest. The indexes can stay, because queueFx sets queueRead_
    // when it finds the queue empty.
    if (queueRead_ == queueWrite_) {
        queueEmpty_ = true;
        return;
    }
    queueRead_ = queueRead_ + 1 >= kQueue ? 0 : queueRead_ + 1;
    queueCurrentDelay_ = queueDelays_[queueRead_];
}

void tarnsound::clearQueue() {
    for (int i = 0; i < kQueue; ++i) {
        queueSamples_[i] = -1;
        queueDelays_[i] = 0.0f;
        queueUsed_[i] = false;
    }
    queueRead_ = queueWrite_ = 0;
    queueCurrentDelay_ = 0.0f;
    queueEmpty_ = true;
}

int tarnsound::queuePending() const {
    int n = 0;
    for (bool used : queueUsed_) n += used ? 1 : 0;
    return n;
}
