/*
 * Plays sound files on OpenAL sources, each paired by index with a slot in the voice table. Sounds
 * are decoded whole into one buffer that playSound attaches to a source; streams cycle four small
 * buffers between a free list and a source's queue. Callers hold opaque handles that are looked up
 * before use, and an unknown one is ignored or answered with a failure value. After init, update()
 * must run often enough to refill the queues before they run dry; it also frees voices that have
 * ended.
 */
#include "platform/audio/openal_audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "platform/audio/voice_table.h"
#include "platform/files/files.h"

namespace plat {

namespace {

constexpr int kStreamBuffers = 4;
// Checked before a chunk is converted, so a sample holds at most 2^24 stereo frames: 67108864
// bytes, which fits the ALsizei given to alBufferData.
constexpr sf_count_t kMaxSampleFrames = sf_count_t(1) << 24;   // about six minutes at 44.1 kHz
// Keeps stream buffer sizes within int: 768000 Hz at the largest setting of 10000 ms gives 1920000
// frames per buffer.
constexpr int kMaxRate = 768000;
constexpr sf_count_t kReadChunk = 4096;
constexpr float kSpeedOfSound = 343.3f;   // metres per second

bool finite(const float* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// Opens a sound file and checks the header values everything below relies on.
SNDFILE* openSoundFile(const char* path, SF_INFO& info) {
    if (!path || !*path) return nullptr;
    info = SF_INFO{};
    SNDFILE* file = sf_open(mapPath(path).c_str(), SFM_READ, &info);
    if (!file) return nullptr;
    // Later code divides by the channel count and the rate and sizes its read buffers by channels,
    // so zero or huge values must stop here. On success the caller owns the file and must close
    // it.
    if (info.channels < 1 || info.channels > 64 || info.samplerate < 1 || info.samplerate > kMaxRate ||
        info.frames < 0) {
        sf_close(file);
        return nullptr;
    }
    return file;
}

// Converts interleaved frames of `inChannels` into `outChannels` (1 or 2):
// stereo stays stereo, everything else is averaged.
void convertFrames(const short* in, int inChannels, sf_count_t frames, int outChannels, std::vector<short>& out) {
    // Appends, so loadSample can build a sound from successive chunks; fill clears its vector
    // first. dst is taken after the resize, which may move the storage.
    const size_t base = out.size();
    out.resize(base + size_t(frames) * size_t(outChannels));
    short* dst = out.data() + base;
    for (sf_count_t f = 0; f < frames; ++f) {
        const short* src = in + f * inChannels;
        if (outChannels == 2 && inChannels == 2) {
            dst[0] = src[0];
            dst[1] = src[1];
        } else {
            // Two channels of 100 and 201 give 301 / 2 = 150. Even 64 full-scale channels sum to
            // only 2097152 in size, well within int.
            int sum = 0;
            for (int c = 0; c < inChannels; ++c) sum += src[c];
            const short mono = static_cast<short>(sum / inChannels);
            for (int c = 0; c < outChannels; ++c) dst[c] = mono;
        }
        dst += outChannels;
    }
}

int msOf(int64_t frames, int rate) {
    const int64_t ms = frames * 1000 / rate;
    return ms > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(ms);
}

} // namespace

struct OpenALAudio::Impl {
    struct Sample {
        ALuint buffer = 0;
        int rate = 0;
        unsigned mode = 0;
        float minDistance = 1.0f, maxDistance = 1000000000.0f;
    };
    // Between calls, each buffer is either in freeBuffers or queued on the source, and
    // queuedFrames matches that queue entry for entry. voice and Voice::stream refer to each other
    // and must be set and cleared together.
    struct Stream {
        SNDFILE* file = nullptr;
        SF_INFO info{};
        int channels = 1;       // of the buffers: 1 or 2
        int bufferFrames = 0;
        ALuint buffers[kStreamBuffers] = {};
        std::vector<ALuint> freeBuffers;
        std::deque<int> queuedFrames;   // per queued buffer, oldest first
        int64_t playedFrames = 0;       // of buffers already taken off the queue
        bool eof = false;
        bool finished = false;          // played to the end
        int lengthMs = 0;
        int voice = -1;                 // voice index, -1 when not playing
        std::vector<short> readBuffer, mixBuffer;
    };
    struct Voice {
        ALuint source = 0;
        Sample* sample = nullptr;
        Stream* stream = nullptr;
        // What the caller asked for, not the source's state: a sound that has already ended can
        // still be marked paused.
        bool paused = false;
        int volume = 255;
    };

    std::string deviceName;
    bool hasDeviceName = false;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool live = false;
    // Slot i describes voices[i]. init sizes both alike and voices does not grow afterwards, so
    // references into it survive allocate and release.
    VoiceTable table;
    std::vector<Voice> voices;
    // Held by pointer because the addresses serve as handles and are kept in Voice, so they must
    // survive growth of the vector. Samples stay until shutdown.
    std::vector<std::unique_ptr<Sample>> samples;
    std::vector<std::unique_ptr<Stream>> streams;
    int sfxMaster = 255;
    float rolloff = 1.0f;
    int streamBufferMs = 2000;

    ~Impl() { shutdown(); }

    // Sources go before buffers, since OpenAL refuses to delete a buffer that a source still uses,
    // and both need the context to be current.
    void shutdown() {
        if (!live) return;
        for (Voice& v : voices) {
            alSourceStop(v.source);
            alSourcei(v.source, AL_BUFFER, 0);
            alDeleteSources(1, &v.source);
        }
        voices.clear();
        for (auto& s : streams) {
            alDeleteBuffers(kStreamBuffers, s->buffers);
            sf_close(s->file);
        }
        streams.clear();
        for (auto& s : samples) alDeleteBuffers(1, &s->buffer);
        samples.clear();
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        alcCloseDevice(device);
        context = nullptr;
        device = nullptr;
        live = false;
    }

    // The handle is only compared with the addresses of owned samples, not followed, so null or an
    // unknown value yields null.
    Sample* findSample(AudioSample* handle) {
        for (auto& s : samples)
            if (reinterpret_cast<AudioSample*>(s.get()) == handle) return s.get();
        return nullptr;
    }
    Stream* findStream(AudioStream* handle) {
        for (auto& s : streams)
            if (reinterpret_cast<AudioStream*>(s.get()) == handle) return s.get();
        return nullptr;
    }

    // The master level applies to sounds but not to streams. At volume 255 with sfxMaster 51, a
    // sound gets 0.2 and a stream 1.0.
    float gainOf(const Voice& v) const {
        float g = v.volume / 255.0f;
        if (!v.stream) g *= sfxMaster / 255.0f;
        return g;
    }
    void applyGain(int i) { alSourcef(voices[size_t(i)].source, AL_GAIN, gainOf(voices[size_t(i)])); }

    ALint stateOf(int i) {
        ALint state = AL_INITIAL;
        alGetSourcei(voices[size_t(i)].source, AL_SOURCE_STATE, &state);
        return state;
    }

    // Takes every buffer off a stopped stream's source and back to the stream.
    void unqueueAll(int i) {
        Voice& v = voices[size_t(i)];
        if (!v.stream) return;
        ALint queued = 0;
        // The source must be stopped first, because OpenAL gives back only processed buffers and
        // stopping marks the whole queue as processed. playedFrames is left alone, so frames cut
        // off here do not count as played.
        alGetSourcei(v.source, AL_BUFFERS_QUEUED, &queued);
        for (ALint k = 0; k < queued; ++k) {
            ALuint b = 0;
            alSourceUnqueueBuffers(v.source, 1, &b);
            v.stream->freeBuffers.push_back(b);
        }
        v.stream->queuedFrames.clear();
    }

    // Silences voice i and forgets its sound; the voice stays allocated.
    void detach(int i) {
        Voice& v = voices[size_t(i)];
        // Stopping comes first so the queue can be emptied, and unqueueAll needs v.stream still
        // set. Clearing the stream's voice then keeps it from feeding a source that another sound
        // may take over.
        alSourceStop(v.source);
        unqueueAll(i);
        alSourcei(v.source, AL_BUFFER, 0);
        if (v.stream) v.stream->voice = -1;
        v.stream = nullptr;
        v.sample = nullptr;
        v.paused = false;
    }
    void release(int i) {
        detach(i);
        table[i].active = false;
    }

    // Frees the voices whose sample has played out.
    void reap() {
        for (int i = 0; i < table.size(); ++i) {
            Voice& v = voices[size_t(i)];
            // Streams are left to feed, because a source that merely ran dry also reads as
            // stopped. A sound started paused is still AL_INITIAL and would look finished.
            if (!table[i].active || v.stream || v.paused) continue;
            const ALint state = stateOf(i);
            if (state != AL_PLAYING && state != AL_PAUSED) release(i);
        }
    }

    int allocate(int priority) {
        // Frees finished sounds first, so the table sees their voices as inactive when it picks
        // one.
        reap();
        bool stolen = false;
        const int i = table.allocate(priority, stolen);
        if (i < 0) return -1;
        detach(i);
        Voice& v = voices[size_t(i)];
        v.volume = 255;
        const ALuint s = v.source;
        // Source settings outlive a sound, so those of the last user are reset here. Gain and
        // rolloff are set by playSound and playStream.
        alSourcef(s, AL_PITCH, 1.0f);
        alSourcei(s, AL_LOOPING, AL_FALSE);
        alSource3f(s, AL_POSITION, 0, 0, 0);
        alSource3f(s, AL_VELOCITY, 0, 0, 0);
        return i;
    }

    // A relative source at (0, 0, 0) sits on the listener and so is centred; zero rolloff keeps
    // distance from weakening it.
    void setRelative(ALuint s, bool relative) {
        alSourcei(s, AL_SOURCE_RELATIVE, relative ? AL_TRUE : AL_FALSE);
        alSourcef(s, AL_ROLLOFF_FACTOR, relative ? 0.0f : rolloff);
    }

    // Reads and queues stream buffers while there is room and data.
    void fill(Stream& st) {
        if (st.voice < 0) return;
        const ALuint source = voices[size_t(st.voice)].source;
        while (!st.eof && !st.freeBuffers.empty()) {
            st.readBuffer.resize(size_t(st.bufferFrames) * size_t(st.info.channels));
            const sf_count_t got = sf_readf_short(st.file, st.readBuffer.data(), st.bufferFrames);
            // A short read marks the end, but its frames are still queued: with 22050-frame
            // buffers and 5000 frames left, got is 5000. If the length is an exact multiple, the
            // next read gives 0 and the loop ends before a buffer leaves freeBuffers.
            if (got < st.bufferFrames) st.eof = true;
            if (got <= 0) break;
            st.mixBuffer.clear();
            convertFrames(st.readBuffer.data(), st.info.channels, got, st.channels, st.mixBuffer);
            const ALuint b = st.freeBuffers.back();
            st.freeBuffers.pop_back();
            alBufferData(b, st.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, st.mixBuffer.data(),
                         ALsizei(st.mixBuffer.size() * sizeof(short)), st.info.samplerate);
            alSourceQueueBuffers(source, 1, &b);
            st.queuedFrames.push_back(int(got));
        }
    }

    // Takes played buffers off the queue, refills them and then settles the source's state. Paused
    // streams are refilled too, but their state is left alone.
    void feed(Stream& st) {
        if (st.voice < 0) return;
        const int i = st.voice;
        Voice& v = voices[size_t(i)];
        ALint processed = 0;
        alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
        for (ALint k = 0; k < processed && !st.queuedFrames.empty(); ++k) {
            ALuint b = 0;
            alSourceUnqueueBuffers(v.source, 1, &b);
            st.playedFrames += st.queuedFrames.front();
            st.queuedFrames.pop_front();
            st.freeBuffers.push_back(b);
        }
        fill(st);
        if (v.paused) return;
        // Checked after fill, so a stopped source with buffers queued has only starved, while an
        // empty queue at eof is the real end. finished outlives the voice and lets getStreamTime
        // report the full length.
        if (stateOf(i) == AL_STOPPED || stateOf(i) == AL_INITIAL) {
            if (!st.queuedFrames.empty()) {
                alSourcePlay(v.source);   // ran dry during a stall: carry on
            } else if (st.eof) {
                st.finished = true;
                release(i);
            }
        }
    }
};

OpenALAudio::OpenALAudio(const char* deviceName) : impl_(std::make_unique<Impl>()) {
    if (deviceName) {
        // Copied, so the caller's string need not last until init.
        impl_->deviceName = deviceName;
        impl_->hasDeviceName = true;
    }
}

// Defined here because unique_ptr needs the complete Impl to destroy it; ~Impl does the shutdown.
OpenALAudio::~OpenALAudio() = default;

bool OpenALAudio::isLive() const { return impl_->live; }

bool OpenALAudio::init(int mixRate, int voices) {
    Impl& m = *impl_;
    // A second call changes nothing, even with other arguments.
    if (m.live) return true;
    m.device = alcOpenDevice(m.hasDeviceName ? m.deviceName.c_str() : nullptr);
    if (!m.device) {
        std::fprintf(stderr, "No sound device could be opened; the game runs without sound.\n");
        return false;
    }
    voices = std::clamp(voices, 1, VoiceTable::kMaxVoices);
    const ALCint attributes[] = {ALC_FREQUENCY, mixRate, ALC_MONO_SOURCES, voices, ALC_STEREO_SOURCES, voices, 0};
    m.context = alcCreateContext(m.device, attributes);
    if (!m.context || !alcMakeContextCurrent(m.context)) {
        if (m.context) alcDestroyContext(m.context);
        alcCloseDevice(m.device);
        m.context = nullptr;
        m.device = nullptr;
        std::fprintf(stderr, "The sound device could not be started; the game runs without sound.\n");
        return false;
    }
    // Clears any older error, so the check after each alGenSources speaks only for that call.
    alGetError();
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    for (int i = 0; i < voices; ++i) {
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) break;
        Impl::Voice v;
        v.source = source;
        m.voices.push_back(v);
    }
    // The table gets the number of sources really made: if the 25th could not be created, there
    // are 24 voices.
    m.table.reset(int(m.voices.size()));
    m.live = true;
    return true;
}

void OpenALAudio::setDistanceFactor(float unitsPerMetre) {
    // Positions and velocities are in game units, so the speed of sound must be too: 100 units per
    // metre gives 34330. It affects the Doppler shift, not loudness.
    if (impl_->live && std::isfinite(unitsPerMetre) && unitsPerMetre > 0) alSpeedOfSound(kSpeedOfSound * unitsPerMetre);
}

void OpenALAudio::setDopplerFactor(float factor) {
    if (impl_->live && std::isfinite(factor) && factor >= 0) alDopplerFactor(factor);
}

void OpenALAudio::setRolloffFactor(float factor) {
    Impl& m = *impl_;
    if (!m.live || !std::isfinite(factor) || factor < 0) return;
    m.rolloff = factor;
    for (size_t i = 0; i < m.voices.size(); ++i) {
        ALint relative = AL_FALSE;
        alGetSourcei(m.voices[i].source, AL_SOURCE_RELATIVE, &relative);
        // Relative sources keep the zero rolloff from setRelative; the stored factor serves voices
        // that become positioned later.
        if (!relative) alSourcef(m.voices[i].source, AL_ROLLOFF_FACTOR, factor);
    }
}

void OpenALAudio::setListener(const float position[3], const float velocity[3], float fx, float fy, float fz, float tx,
                              float ty, float tz) {
    if (!impl_->live || !position || !velocity || !finite(position, 3) || !finite(velocity, 3)) return;
    // Left-handed game space to OpenAL's right-handed space: z flips.
    alListener3f(AL_POSITION, position[0], position[1], -position[2]);
    alListener3f(AL_VELOCITY, velocity[0], velocity[1], -velocity[2]);
    const ALfloat orientation[6] = {fx, fy, -fz, tx, ty, -tz};
    // Forward comes first, then up. A non-finite value leaves the old orientation in force,
    // although position and velocity have already been applied.
    if (finite(orientation, 6)) alListenerfv(AL_ORIENTATION, orientation);
}

AudioSample* OpenALAudio::loadSample(const char* path, unsigned mode) {
    Impl& m = *impl_;
    if (!m.live) return nullptr;
    SF_INFO info;
    SNDFILE* file = openSoundFile(path, info);
    if (!file) return nullptr;
    // OpenAL positions only mono buffers, so a stereo file meant for 3D is mixed down.
    const int outChannels = ((mode & kAudio3D) || info.channels != 2) ? 1 : 2;
    std::vector<short> chunk(size_t(kReadChunk) * size_t(info.channels));
    std::vector<short> pcm;
    sf_count_t total = 0;
    bool tooLong = false;
    // Reads until nothing comes back instead of relying on the header's frame count.
    for (;;) {
        const sf_count_t got = sf_readf_short(file, chunk.data(), kReadChunk);
        if (got <= 0) break;
        total += got;
        if (total > kMaxSampleFrames) {
            tooLong = true;
            break;
        }
        convertFrames(chunk.data(), info.channels, got, outChannels, pcm);
    }
    sf_close(file);
    if (tooLong) {
        std::fprintf(stderr, "%s: too long for a sound effect\n", path);
        return nullptr;
    }
    if (total == 0) return nullptr;
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return nullptr;
    alBufferData(buffer, outChannels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                 ALsizei(pcm.size() * sizeof(short)), info.samplerate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return nullptr;
    }
    auto sample = std::make_unique<Impl::Sample>();
    sample->buffer = buffer;
    sample->rate = info.samplerate;
    sample->mode = mode;
    m.samples.push_back(std::move(sample));
    return reinterpret_cast<AudioSample*>(m.samples.back().get());
}

void OpenALAudio::setSampleMinMaxDistance(AudioSample* handle, float minDistance, float maxDistance) {
    Impl::Sample* s = impl_->findSample(handle);
    if (!s || !std::isfinite(minDistance) || !std::isfinite(maxDistance) || minDistance < 0 || maxDistance < 0) return;
    // playSound copies these to the voice, so sounds already playing keep their distances.
    s->minDistance = minDistance;
    s->maxDistance = maxDistance;
}

int OpenALAudio::playSound(AudioSample* handle, bool paused) {
    Impl& m = *impl_;
    Impl::Sample* s = m.findSample(handle);
    if (!s) return -1;
    const int i = m.allocate(kAudioDefaultPriority);
    if (i < 0) return -1;
    Impl::Voice& v = m.voices[size_t(i)];
    v.sample = s;
    v.paused = paused;
    alSourcei(v.source, AL_BUFFER, ALint(s->buffer));
    alSourcei(v.source, AL_LOOPING, (s->mode & kAudioLoop) ? AL_TRUE : AL_FALSE);
    m.setRelative(v.source, (s->mode & kAudio3D) == 0);
    alSourcef(v.source, AL_REFERENCE_DISTANCE, s->minDistance);
    alSourcef(v.source, AL_MAX_DISTANCE, s->maxDistance);
    m.applyGain(i);
    // A 3D sound begins at the origin set by allocate. Starting it paused lets the caller place it
    // before it is heard.
    if (!paused) alSourcePlay(v.source);
    return m.table.handleOf(i);
}

void OpenALAudio::set3DAttributes(int voice, const float* position, const float* velocity) {
    Impl& m = *impl_;
    const int i = m.table.lookup(voice);
    // Both vectors are checked before either is used, so a bad one leaves the voice unchanged. A
    // null position makes the voice centred, a null velocity puts it at rest.
    if (i < 0 || (position && !finite(position, 3)) || (velocity && !finite(velocity, 3))) return;
    const ALuint s = m.voices[size_t(i)].source;
    if (position) {
        m.setRelative(s, false);
        alSource3f(s, AL_POSITION, position[0], position[1], -position[2]);
    } else {
        m.setRelative(s, true);
        alSource3f(s, AL_POSITION, 0, 0, 0);
    }
    if (velocity)
        alSource3f(s, AL_VELOCITY, velocity[0], velocity[1], -velocity[2]);
    else
        alSource3f(s, AL_VELOCITY, 0, 0, 0);
}

void OpenALAudio::setMinMaxDistance(int voice, float minDistance, float maxDistance) {
    Impl& m = *impl_;
    const int i = m.table.lookup(voice);
    if (i < 0 || !std::isfinite(minDistance) || !std::isfinite(maxDistance) || minDistance < 0 || maxDistance < 0) return;
    alSourcef(m.voices[size_t(i)].source, AL_REFERENCE_DISTANCE, minDistance);
    alSourcef(m.voices[size_t(i)].source, AL_MAX_DISTANCE, maxDistance);
}

void OpenALAudio::setVolume(int voice, int volume) {
    Impl& m = *impl_;
    const int i = m.table.lookup(voice);
    if (i < 0) return;
    m.voices[size_t(i)].volume = std::clamp(volume, 0, 255);
    m.applyGain(i);
}

void OpenALAudio::setPaused(int voice, bool paused) {
    Impl& m = *impl_;
    const int i = m.table.lookup(voice);
    if (i < 0 || !m.table[i].active) return;
    Impl::Voice& v = m.voices[size_t(i)];
    if (paused) {
        if (!v.paused) alSourcePause(v.source);
        v.paused = true;
        return;
    }
    if (!v.paused) return;
    v.paused = false;
    if (v.stream) {
        // With nothing queued, the next feed either supplies and starts the source or ends the
        // stream.
        if (!v.stream->queuedFrames.empty()) alSourcePlay(v.source);
        return;
    }
    // AL_INITIAL is a sound created paused, now started for the first time. One that ended before
    // the pause took hold reads as stopped, and playing it would start it over.
    const ALint state = m.stateOf(i);
    if (state == AL_INITIAL || state == AL_PAUSED)
        alSourcePlay(v.source);
    else
        m.release(i);   // played out while paused
}

void OpenALAudio::setPriority(int voice, int priority) {
    Impl& m = *impl_;
    const int i = m.table.lookup(voice);
    // A stream keeps the priority that playStream gave it.
    if (i >= 0 && !m.voices[size_t(i)].stream) m.table[i].priority = std::clamp(priority, 0, 255);
}

void OpenALAudio::setReserved(int voice, bool reserved) {
    Impl& m = *impl_;
    const int i = m.table.lookup(voice);
    if (i >= 0) m.table[i].reserved = reserved;
}

void OpenALAudio::setFrequency(int voice, int hz) {
    Impl& m = *impl_;
    const int i = m.table.lookup(voice);
    if (i < 0 || hz <= 0) return;
    const Impl::Voice& v = m.voices[size_t(i)];
    const int rate = v.sample ? v.sample->rate : v.stream ? v.stream->info.samplerate : 0;
    if (rate <= 0) return;
    // Pitch is relative to the file's own rate: 44100 asked of a 22050 Hz sound gives 2.0, an
    // octave up.
    alSourcef(v.source, AL_PITCH, float(hz) / float(rate));
}

void OpenALAudio::stopSound(int voice) {
    Impl& m = *impl_;
    const int i = m.table.lookup(voice);
    if (i >= 0 && m.table[i].active) m.release(i);
}

bool OpenALAudio::isPlaying(int voice) {
    Impl& m = *impl_;
    const int i = m.table.lookup(voice);
    if (i < 0 || !m.table[i].active) return false;
    // A sound may have ended since the last update, so the table is refreshed before answering.
    // Paused sounds still count as playing.
    m.reap();
    return m.table[i].active;
}

void OpenALAudio::setSfxMasterVolume(int volume) {
    Impl& m = *impl_;
    m.sfxMaster = std::clamp(volume, 0, 255);
    for (int i = 0; i < m.table.size(); ++i)
        if (!m.voices[size_t(i)].stream) m.applyGain(i);
}

// Affects only streams opened afterwards, since openStream fixes bufferFrames.
void OpenALAudio::setStreamBufferSize(int ms) { impl_->streamBufferMs = std::clamp(ms, 100, 10000); }

AudioStream* OpenALAudio::openStream(const char* path, unsigned mode) {
    Impl& m = *impl_;
    if (!m.live) return nullptr;
    SF_INFO info;
    SNDFILE* file = openSoundFile(path, info);
    if (!file) return nullptr;
    auto st = std::make_unique<Impl::Stream>();
    st->file = file;
    st->info = info;
    st->channels = (!(mode & kAudio3D) && info.channels == 2) ? 2 : 1;
    // The time is split over four buffers: 44100 Hz at 2000 ms gives 22050 frames each. At 8000 Hz
    // and 100 ms the share would be 200, so the floor of 1024 applies.
    st->bufferFrames =
        std::max(1024, int(int64_t(info.samplerate) * m.streamBufferMs / 1000 / kStreamBuffers));
    st->lengthMs = msOf(info.frames, info.samplerate);
    alGetError();
    alGenBuffers(kStreamBuffers, st->buffers);
    if (alGetError() != AL_NO_ERROR) {
        // Stream has no destructor that closes the file, so this exit must do it.
        sf_close(file);
        return nullptr;
    }
    st->freeBuffers.assign(st->buffers, st->buffers + kStreamBuffers);
    m.streams.push_back(std::move(st));
    return reinterpret_cast<AudioStream*>(m.streams.back().get());
}

int OpenALAudio::playStream(AudioStream* handle) {
    Impl& m = *impl_;
    Impl::Stream* st = m.findStream(handle);
    if (!st) return -1;
    // Releasing first returns the queued buffers to freeBuffers, ready for fill below.
    if (st->voice >= 0) m.release(st->voice);
    if (st->playedFrames > 0 || st->eof) sf_seek(st->file, 0, SEEK_SET);
    st->playedFrames = 0;
    st->eof = false;
    st->finished = false;
    const int i = m.allocate(VoiceTable::kStreamPriority);
    if (i < 0) return -1;
    Impl::Voice& v = m.voices[size_t(i)];
    v.stream = st;
    // The voice is handed back paused with its first buffers queued; setPaused(false) starts it.
    // The stream's voice must be set before fill, which does nothing without one.
    v.paused = true;
    st->voice = i;
    m.setRelative(v.source, true);
    m.applyGain(i);
    m.fill(*st);
    return m.table.handleOf(i);
}

// Opening is complete when openStream returns, so no state lies between 0 for a known stream and
// -1 for any other.
int OpenALAudio::getStreamOpenState(AudioStream* handle) { return impl_->findStream(handle) ? 0 : -1; }

void OpenALAudio::stopStream(AudioStream* handle) {
    Impl& m = *impl_;
    Impl::Stream* st = m.findStream(handle);
    if (st && st->voice >= 0) m.release(st->voice);
}

void OpenALAudio::closeStream(AudioStream* handle) {
    Impl& m = *impl_;
    for (auto it = m.streams.begin(); it != m.streams.end(); ++it) {
        if (reinterpret_cast<AudioStream*>(it->get()) != handle) continue;
        Impl::Stream& st = **it;
        // The source must let go of the buffers before they can be deleted.
        if (st.voice >= 0) m.release(st.voice);
        alDeleteBuffers(kStreamBuffers, st.buffers);
        sf_close(st.file);
        m.streams.erase(it);
        return;
    }
}

int OpenALAudio::getStreamTime(AudioStream* handle) {
    Impl& m = *impl_;
    Impl::Stream* st = m.findStream(handle);
    if (!st) return 0;
    int64_t frames = st->playedFrames;
    if (st->voice >= 0) {
        const ALint state = m.stateOf(st->voice);
        // The offset counts from the start of the queue, including played buffers not yet taken
        // off. With 44100 frames played and an offset of 11025 at 44100 Hz, the time is 1250 ms.
        if (state == AL_PLAYING || state == AL_PAUSED) {
            ALint offset = 0;
            alGetSourcei(m.voices[size_t(st->voice)].source, AL_SAMPLE_OFFSET, &offset);
            frames += offset;
        } else if (state == AL_STOPPED) {
            // A stopped source reports offset 0 although its whole queue has played, so the queued
            // frames count in full.
            for (int f : st->queuedFrames) frames += f;
        }
    }
    const int ms = msOf(frames, st->info.samplerate);
    // A file whose header overstates its length still counts as played out.
    return st->finished ? std::max(ms, st->lengthMs) : ms;
}

int OpenALAudio::getStreamLengthMs(AudioStream* handle) {
    Impl::Stream* st = impl_->findStream(handle);
    return st ? st->lengthMs : 0;
}

void OpenALAudio::update() {
    Impl& m = *impl_;
    if (!m.live) return;
    // feed may release a voice but does not remove a stream, so this loop stays valid.
    for (auto& st : m.streams) m.feed(*st);
    m.reap();
}

} // namespace plat
