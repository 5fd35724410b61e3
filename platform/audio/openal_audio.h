#pragma once
#include <memory>

#include "platform/audio/audio.h"

namespace plat {

// Sound through OpenAL Soft, files read with libsndfile. Samples are decoded
// whole into buffers; music is streamed through a short queue of buffers that
// update() refills. Without an output device every call is a safe no-op.
class OpenALAudio final : public AudioSystem {
public:
    // deviceName: null for the default output.
    explicit OpenALAudio(const char* deviceName = nullptr);
    ~OpenALAudio() override;   // stops everything and closes the device
    OpenALAudio(const OpenALAudio&) = delete;
    OpenALAudio& operator=(const OpenALAudio&) = delete;

    bool isLive() const;   // an output device is open

    bool init(int mixRate, int voices) override;
    void setDistanceFactor(float unitsPerMetre) override;
    void setDopplerFactor(float factor) override;
    void setRolloffFactor(float factor) override;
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
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace plat
