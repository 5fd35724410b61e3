#pragma once
// Sound service: samples played on a fixed set of voices, positioned in 3D,
// and music streamed from files.
//
// Coordinates are the game's left-handed ones (x right, y up, z into the
// screen); backends convert. Voices are addressed by handles: a handle goes
// stale when its voice is handed to another sound, and every call with a stale
// or negative handle does nothing. Paths are game paths ("sounds\x.wav").

namespace plat {

struct AudioSample;   // owned by the audio system; lives until it is destroyed
struct AudioStream;   // owned by the audio system until closeStream

// Sample and stream modes (bit flags).
constexpr unsigned kAudioLoop = 0x0002;   // loops until stopped
constexpr unsigned kAudio3D = 0x1000;     // positioned; multi-channel files are mixed down to mono
constexpr unsigned kAudio2D = 0x2000;     // not positioned

constexpr int kAudioDefaultPriority = 128;   // priority a new voice gets (0 lowest, 255 highest)

class AudioSystem {
public:
    virtual ~AudioSystem() = default;

    // Opens the output at the mixing rate with this many voices. False when no
    // output could be opened; the system then stays silent and every call is safe.
    virtual bool init(int mixRate, int voices) = 0;
    virtual void setDistanceFactor(float unitsPerMetre) = 0;
    virtual void setDopplerFactor(float factor) = 0;
    virtual void setRolloffFactor(float factor) = 0;
    virtual void setListener(const float position[3], const float velocity[3], float forwardX, float forwardY,
                             float forwardZ, float topX, float topY, float topZ) = 0;

    // Null when the file is missing or unreadable.
    virtual AudioSample* loadSample(const char* path, unsigned mode) = 0;
    virtual void setSampleMinMaxDistance(AudioSample* sample, float minDistance, float maxDistance) = 0;

    // Starts a sample on a free voice (or one taken from a sound of lower or
    // equal priority; reserved voices are never taken). Returns the voice
    // handle, or -1 for a null sample or when every voice is held.
    virtual int playSound(AudioSample* sample, bool paused) = 0;
    // A null position centres the voice and takes it out of 3D (no attenuation);
    // a null velocity means standing still.
    virtual void set3DAttributes(int voice, const float* position, const float* velocity) = 0;
    virtual void setMinMaxDistance(int voice, float minDistance, float maxDistance) = 0;
    virtual void setVolume(int voice, int volume) = 0;   // 0-255, clamped
    virtual void setPaused(int voice, bool paused) = 0;
    virtual void setPriority(int voice, int priority) = 0;
    virtual void setReserved(int voice, bool reserved) = 0;
    virtual void setFrequency(int voice, int hz) = 0;   // playback rate in Hz; the sample's own rate plays unchanged
    virtual void stopSound(int voice) = 0;
    virtual bool isPlaying(int voice) = 0;   // started and not yet ended or stopped (paused counts)
    virtual void setSfxMasterVolume(int volume) = 0;   // 0-255; applies to samples, not to streams

    // Music streams. openStream is synchronous: a stream that is returned is open.
    virtual void setStreamBufferSize(int ms) = 0;
    virtual AudioStream* openStream(const char* path, unsigned mode) = 0;
    // Starts the stream on a voice, paused: the caller sets the volume and unpauses.
    virtual int playStream(AudioStream* stream) = 0;
    virtual int getStreamOpenState(AudioStream* stream) = 0;   // 0 open, negative failed or null
    virtual void stopStream(AudioStream* stream) = 0;
    virtual void closeStream(AudioStream* stream) = 0;          // frees the stream
    virtual int getStreamTime(AudioStream* stream) = 0;         // ms played; the length once it has ended
    virtual int getStreamLengthMs(AudioStream* stream) = 0;

    // Once per game tick: feeds the streams and frees the voices of ended sounds.
    virtual void update() = 0;
};

// Does nothing, plays nothing: the fallback when no output exists.
AudioSystem& silentAudio();

} // namespace plat
