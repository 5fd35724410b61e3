/*
 * Meets the audio interface with fixed answers and holds no state, so calls may come in any order
 * and nothing needs releasing. Pointers come back null and voices as -1, the same values
 * OpenALAudio gives on failure, so code that copes with a failed load or play needs no special
 * case here.
 */
#pragma once
#include "platform/audio/audio.h"

namespace plat {

// An audio system without output: loads nothing, plays nothing.
class SilentAudio final : public AudioSystem {
public:
    // Reports success, so the result does not tell whether there is output.
    bool init(int, int) override { return true; }
    void setDistanceFactor(float) override {}
    void setDopplerFactor(float) override {}
    void setRolloffFactor(float) override {}
    void setListener(const float*, const float*, float, float, float, float, float, float) override {}
    AudioSample* loadSample(const char*, unsigned) override { return nullptr; }
    void setSampleMinMaxDistance(AudioSample*, float, float) override {}
    int playSound(AudioSample*, bool) override { return -1; }
    void set3DAttributes(int, const float*, const float*) override {}
    void setMinMaxDistance(int, float, float) override {}
    void setVolume(int, int) override {}
    void setPaused(int, bool) override {}
    void setPriority(int, int) override {}
    void setReserved(int, bool) override {}
    void setFrequency(int, int) override {}
    void stopSound(int) override {}
    bool isPlaying(int) override { return false; }
    void setSfxMasterVolume(int) override {}
    void setStreamBufferSize(int) override {}
    AudioStream* openStream(const char*, unsigned) override { return nullptr; }
    int playStream(AudioStream*) override { return -1; }
    // Negative, as openStream hands out no stream that could be ready.
    int getStreamOpenState(AudioStream*) override { return -1; }
    void stopStream(AudioStream*) override {}
    void closeStream(AudioStream*) override {}
    int getStreamTime(AudioStream*) override { return 0; }
    int getStreamLengthMs(AudioStream*) override { return 0; }
    void update() override {}
};

} // namespace plat
