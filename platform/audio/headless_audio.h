#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/voice_table.h"

namespace plat {

// Test audio: records every call with its arguments and models the voices
// (the same allocation and reservation rules as the real backend), the
// samples and a stream clock that the test moves. Sounds play until stopped
// or until the test ends them.
class HeadlessAudio final : public AudioSystem {
public:
    struct Call {
        std::string name;
        std::vector<double> args;
        std::string path;   // for loads and opens
    };
    struct Sample {
        std::string path;
        unsigned mode = 0;
        float minDistance = 1.0f, maxDistance = 1000000000.0f;
    };
    struct VoiceState {
        const Sample* sample = nullptr;
        bool stream = false;
        bool paused = false;
        bool positioned = false;   // false: centred 2D
        float position[3] = {0, 0, 0};
        float velocity[3] = {0, 0, 0};
        float minDistance = 0, maxDistance = 0;
        int volume = 255;
        int frequency = 0;
    };
    struct Stream {
        std::string path;
        int lengthMs = 0;
        int timeMs = 0;
        int voice = -1;
    };

    HeadlessAudio();
    ~HeadlessAudio() override;

    // --- test controls ---
    // Loads of these paths fail (as a missing or broken file would).
    std::set<std::string> failingSamples;
    // Streams that exist, with their lengths; opening any other path fails.
    std::map<std::string, int> streamLengths;
    void setStreamTime(int ms);          // every open stream
    void endSound(int voice);            // the sound on this voice has played out
    void endAllSounds();

    // --- inspection ---
    std::vector<Call> calls;
    void clearCalls() { calls.clear(); }
    std::vector<std::string> callNames() const;
    // Calls with this name, in order.
    std::vector<Call> callsNamed(const std::string& name) const;
    const VoiceState* voice(int handle) const;   // null for a stale handle
    bool isReserved(int handle) const;
    int priorityOf(int handle) const;
    int activeVoices() const;
    int openStreams() const { return static_cast<int>(streams_.size()); }
    int streamsClosed() const { return streamsClosed_; }
    const Stream* stream(const AudioStream* s) const;
    int sfxMasterVolume() const { return sfxMaster_; }
    const float* listenerPosition() const { return listenerPos_; }
    const float* listenerVelocity() const { return listenerVel_; }
    int updates() const { return updates_; }
    bool initialised() const { return voices_.size() > 0; }

    // --- AudioSystem ---
    bool init(int mixRate, int voices) override;
    void setDistanceFactor(float f) override;
    void setDopplerFactor(float f) override;
    void setRolloffFactor(float f) override;
    void setListener(const float position[3], const float velocity[3], float fx, float fy, float fz, float tx, float ty,
                     float tz) override;
    AudioSample* loadSample(const char* path, unsigned mode) override;
    void setSampleMinMaxDistance(AudioSample* sample, float minDistance, float maxDistance) override;
    int playSound(AudioSample* sample, bool paused) override;
    void set3DAttributes(int voice, const float* position, const float* velocity) override;
    void setMinMaxDistance(int voice, float minDistance, float maxDistance) override;
    void setVolume(int voice, int volume) override;
    void setPaused(int voice, bool paused) override;
    void setPriority(int voice, int priority) override;
    void setReserved(int voice, bool reserved) override;
    void setFrequency(int voice, int hz) override;
    void stopSound(int voice) override;
    bool isPlaying(int voice) override;
    void setSfxMasterVolume(int volume) override;
    void setStreamBufferSize(int ms) override;
    AudioStream* openStream(const char* path, unsigned mode) override;
    int playStream(AudioStream* stream) override;
    int getStreamOpenState(AudioStream* stream) override;
    void stopStream(AudioStream* stream) override;
    void closeStream(AudioStream* stream) override;
    int getStreamTime(AudioStream* stream) override;
    int getStreamLengthMs(AudioStream* stream) override;
    void update() override;

private:
    void record(const char* name, std::vector<double> args, const char* path = nullptr);
    Stream* find(AudioStream* s);
    void detach(int index);    // forgets the voice's sound
    void release(int index);   // and frees the voice

    VoiceTable voices_;
    std::vector<VoiceState> state_;
    std::vector<std::unique_ptr<Sample>> samples_;
    std::map<AudioStream*, std::unique_ptr<Stream>> streams_;
    int streamsClosed_ = 0;
    int sfxMaster_ = 255;
    float listenerPos_[3] = {0, 0, 0};
    float listenerVel_[3] = {0, 0, 0};
    int updates_ = 0;
};

} // namespace plat
