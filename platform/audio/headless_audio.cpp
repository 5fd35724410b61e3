/*
 * Stands in for a sound output: it plays nothing, but logs the calls that change something and
 * keeps the state a real mixer would hold. The voice table hands out handles and picks voices,
 * while a parallel array, under the same index, holds what each voice is playing. Streams also
 * remember their voice, and that link is cut whenever the voice is freed or taken. Time does not
 * pass by itself, so sounds end and stream positions move only when the caller says so. init must
 * come first, as it sizes both the table and the array.
 */
#include "platform/audio/headless_audio.h"

#include <algorithm>

namespace plat {

namespace {
// The interface's sample and stream types are opaque, so a handle is simply the address of the
// object kept here. Stream handles are looked up in streams_ before use; sample handles are cast
// directly and must come from loadSample.
const HeadlessAudio::Sample* asSample(AudioSample* s) { return reinterpret_cast<const HeadlessAudio::Sample*>(s); }
AudioStream* asHandle(HeadlessAudio::Stream* s) { return reinterpret_cast<AudioStream*>(s); }
} // namespace

HeadlessAudio::HeadlessAudio() = default;
HeadlessAudio::~HeadlessAudio() = default;

void HeadlessAudio::record(const char* name, std::vector<double> args, const char* path) {
    // A null path is replaced because a std::string must not be built from a null pointer.
    calls.push_back(Call{name, std::move(args), path ? path : ""});
}

std::vector<std::string> HeadlessAudio::callNames() const {
    std::vector<std::string> names;
    for (const Call& c : calls) names.push_back(c.name);
    return names;
}

std::vector<HeadlessAudio::Call> HeadlessAudio::callsNamed(const std::string& name) const {
    std::vector<Call> out;
    for (const Call& c : calls)
        if (c.name == name) out.push_back(c);
    return out;
}

HeadlessAudio::Stream* HeadlessAudio::find(AudioStream* s) {
    auto it = streams_.find(s);
    return it == streams_.end() ? nullptr : it->second.get();
}

const HeadlessAudio::Stream* HeadlessAudio::stream(const AudioStream* s) const {
    // The map is keyed by non-const pointers, so the const is cast away for the search alone; the
    // pointer is compared, not followed.
    auto it = streams_.find(const_cast<AudioStream*>(s));
    return it == streams_.end() ? nullptr : it->second.get();
}

// The pointer leads into state_, so a later init invalidates it. A handle still resolves after its
// sound has ended, until the voice goes to another sound, and then shows a reset state.
const HeadlessAudio::VoiceState* HeadlessAudio::voice(int handle) const {
    const int i = voices_.lookup(handle);
    return i < 0 ? nullptr : &state_[static_cast<size_t>(i)];
}

bool HeadlessAudio::isReserved(int handle) const {
    const int i = voices_.lookup(handle);
    return i >= 0 && voices_[i].reserved;
}

int HeadlessAudio::priorityOf(int handle) const {
    const int i = voices_.lookup(handle);
    return i < 0 ? -1 : voices_[i].priority;
}

int HeadlessAudio::activeVoices() const {
    int n = 0;
    for (int i = 0; i < voices_.size(); ++i) n += voices_[i].active ? 1 : 0;
    return n;
}

// Cuts the link from a stream to this voice before the state is wiped. Without that, stopping the
// old stream later would silence whatever sound had taken the voice over.
void HeadlessAudio::detach(int index) {
    if (state_[static_cast<size_t>(index)].stream) {
        for (auto& entry : streams_)
            if (entry.second->voice == index) entry.second->voice = -1;
    }
    state_[static_cast<size_t>(index)] = VoiceState{};
}

// Frees the voice entirely. A stolen voice gets only detach, because it stays in use for the new
// sound.
void HeadlessAudio::release(int index) {
    detach(index);
    voices_[index].active = false;
}

void HeadlessAudio::setStreamTime(int ms) {
    for (auto& entry : streams_) entry.second->timeMs = ms;
}

// Plays the part of a sound reaching its end. Unlike stopSound it also works on a stream's voice,
// and it leaves no entry in the log.
void HeadlessAudio::endSound(int handle) {
    const int i = voices_.lookup(handle);
    if (i >= 0) release(i);
}

void HeadlessAudio::endAllSounds() {
    for (int i = 0; i < voices_.size(); ++i)
        if (voices_[i].active) release(i);
}

bool HeadlessAudio::init(int mixRate, int voices) {
    record("init", {double(mixRate), double(voices)});
    voices_.reset(voices);
    // Sized from the table and not from the argument, so both always have the same length.
    state_.assign(static_cast<size_t>(voices_.size()), VoiceState{});
    return true;
}

void HeadlessAudio::setDistanceFactor(float f) { record("setDistanceFactor", {f}); }
void HeadlessAudio::setDopplerFactor(float f) { record("setDopplerFactor", {f}); }
void HeadlessAudio::setRolloffFactor(float f) { record("setRolloffFactor", {f}); }

void HeadlessAudio::setListener(const float position[3], const float velocity[3], float fx, float fy, float fz,
                                float tx, float ty, float tz) {
    record("setListener", {position[0], position[1], position[2], velocity[0], velocity[1], velocity[2], fx, fy, fz,
                           tx, ty, tz});
    std::copy(position, position + 3, listenerPos_);
    std::copy(velocity, velocity + 3, listenerVel_);
}

AudioSample* HeadlessAudio::loadSample(const char* path, unsigned mode) {
    // Logged before the checks, so failed loads show up as well.
    record("loadSample", {double(mode)}, path);
    if (!path || failingSamples.count(path)) return nullptr;
    // Each sample is allocated on its own, so its address, which is the handle, stays valid when
    // the vector grows. Loading a path twice gives two samples.
    samples_.push_back(std::make_unique<Sample>());
    samples_.back()->path = path;
    samples_.back()->mode = mode;
    return reinterpret_cast<AudioSample*>(samples_.back().get());
}

void HeadlessAudio::setSampleMinMaxDistance(AudioSample* sample, float minDistance, float maxDistance) {
    record("setSampleMinMaxDistance", {sample ? 1.0 : 0.0, minDistance, maxDistance});
    if (!sample) return;
    Sample* s = reinterpret_cast<Sample*>(sample);
    // Voices copy these distances when they start, so a change reaches later sounds but not those
    // already playing.
    s->minDistance = minDistance;
    s->maxDistance = maxDistance;
}

int HeadlessAudio::playSound(AudioSample* sample, bool paused) {
    if (!sample) {
        record("playSound", {0.0, paused ? 1.0 : 0.0});
        return -1;
    }
    bool stolen = false;
    const int i = voices_.allocate(kAudioDefaultPriority, stolen);
    int handle = -1;
    if (i >= 0) {
        // A stolen voice may still be linked to its former sound, so that link is cut before the
        // new state is written.
        if (stolen) detach(i);
        VoiceState& v = state_[static_cast<size_t>(i)];
        v = VoiceState{};
        v.sample = asSample(sample);
        v.paused = paused;
        v.positioned = (v.sample->mode & kAudio3D) != 0;
        v.minDistance = v.sample->minDistance;
        v.maxDistance = v.sample->maxDistance;
        v.frequency = 22050;
        handle = voices_.handleOf(i);
    }
    // Logged last so that the handle can be included; it is -1 when no voice was available. The
    // entry for a null sample has two values instead of three.
    record("playSound", {1.0, paused ? 1.0 : 0.0, double(handle)});
    return handle;
}

void HeadlessAudio::set3DAttributes(int voice, const float* position, const float* velocity) {
    // The length of the entry depends on what was passed: voice, flag, three coordinates, flag and
    // three velocities make 9 values, a position alone gives 6, and two null pointers give 3.
    std::vector<double> args{double(voice), position ? 1.0 : 0.0};
    if (position) args.insert(args.end(), {position[0], position[1], position[2]});
    args.push_back(velocity ? 1.0 : 0.0);
    if (velocity) args.insert(args.end(), {velocity[0], velocity[1], velocity[2]});
    record("set3DAttributes", args);
    const int i = voices_.lookup(voice);
    if (i < 0) return;
    VoiceState& v = state_[static_cast<size_t>(i)];
    // The position decides this, whatever mode the sample was loaded with. A null position also
    // resets the stored coordinates to 0.
    v.positioned = position != nullptr;
    for (int k = 0; k < 3; ++k) {
        v.position[k] = position ? position[k] : 0.0f;
        v.velocity[k] = velocity ? velocity[k] : 0.0f;
    }
}

void HeadlessAudio::setMinMaxDistance(int voice, float minDistance, float maxDistance) {
    record("setMinMaxDistance", {double(voice), minDistance, maxDistance});
    const int i = voices_.lookup(voice);
    if (i < 0) return;
    state_[static_cast<size_t>(i)].minDistance = minDistance;
    state_[static_cast<size_t>(i)].maxDistance = maxDistance;
}

void HeadlessAudio::setVolume(int voice, int volume) {
    record("setVolume", {double(voice), double(volume)});
    const int i = voices_.lookup(voice);
    // The log keeps the raw value and the voice the clamped one: 300 is logged as 300 and stored
    // as 255.
    if (i >= 0) state_[static_cast<size_t>(i)].volume = std::clamp(volume, 0, 255);
}

void HeadlessAudio::setPaused(int voice, bool paused) {
    record("setPaused", {double(voice), paused ? 1.0 : 0.0});
    const int i = voices_.lookup(voice);
    if (i >= 0 && voices_[i].active) state_[static_cast<size_t>(i)].paused = paused;
}

void HeadlessAudio::setPriority(int voice, int priority) {
    record("setPriority", {double(voice), double(priority)});
    const int i = voices_.lookup(voice);
    // A stream's voice keeps the priority it was allocated with, so this call changes sample
    // voices only.
    if (i >= 0 && !state_[static_cast<size_t>(i)].stream) voices_[i].priority = std::clamp(priority, 0, 255);
}

void HeadlessAudio::setReserved(int voice, bool reserved) {
    record("setReserved", {double(voice), reserved ? 1.0 : 0.0});
    const int i = voices_.lookup(voice);
    if (i >= 0) voices_[i].reserved = reserved;
}

void HeadlessAudio::setFrequency(int voice, int hz) {
    record("setFrequency", {double(voice), double(hz)});
    const int i = voices_.lookup(voice);
    if (i >= 0 && hz > 0) state_[static_cast<size_t>(i)].frequency = hz;
}

void HeadlessAudio::stopSound(int voice) {
    record("stopSound", {double(voice)});
    const int i = voices_.lookup(voice);
    // Streams are left alone here and have to be ended through stopStream or closeStream.
    if (i >= 0 && voices_[i].active && !state_[static_cast<size_t>(i)].stream) release(i);
}

bool HeadlessAudio::isPlaying(int voice) {
    const int i = voices_.lookup(voice);
    // The handle may still resolve after the sound has ended, so the active flag is tested too. A
    // paused voice counts as playing.
    return i >= 0 && voices_[i].active;
}

void HeadlessAudio::setSfxMasterVolume(int volume) {
    record("setSfxMasterVolume", {double(volume)});
    sfxMaster_ = std::clamp(volume, 0, 255);
}

void HeadlessAudio::setStreamBufferSize(int ms) { record("setStreamBufferSize", {double(ms)}); }

AudioStream* HeadlessAudio::openStream(const char* path, unsigned mode) {
    record("openStream", {double(mode)}, path);
    if (!path) return nullptr;
    auto known = streamLengths.find(path);
    // A stream opens only if its path has been given a length in streamLengths; any other path
    // acts like a missing file.
    if (known == streamLengths.end()) return nullptr;
    auto s = std::make_unique<Stream>();
    s->path = path;
    s->lengthMs = known->second;
    // The handle is taken before the move, which leaves s empty. The object itself stays where it
    // is, so the address remains right.
    AudioStream* handle = asHandle(s.get());
    streams_[handle] = std::move(s);
    return handle;
}

int HeadlessAudio::playStream(AudioStream* stream) {
    Stream* s = find(stream);
    int handle = -1;
    if (s) {
        // A stream that is already playing gives up its voice first, so it never holds two. If no
        // voice can then be had, it stays open but silent and -1 is returned.
        if (s->voice >= 0) release(s->voice);
        bool stolen = false;
        const int i = voices_.allocate(VoiceTable::kStreamPriority, stolen);
        if (i >= 0) {
            if (stolen) detach(i);
            state_[static_cast<size_t>(i)] = VoiceState{};
            state_[static_cast<size_t>(i)].stream = true;
            state_[static_cast<size_t>(i)].paused = true;
            // This link and the stream flag above belong together: detach looks for the stream
            // only when the flag is set.
            s->voice = i;
            handle = voices_.handleOf(i);
        }
    }
    record("playStream", {stream ? 1.0 : 0.0, double(handle)});
    return handle;
}

int HeadlessAudio::getStreamOpenState(AudioStream* stream) { return find(stream) ? 0 : -1; }

void HeadlessAudio::stopStream(AudioStream* stream) {
    record("stopStream", {stream ? 1.0 : 0.0});
    Stream* s = find(stream);
    if (s && s->voice >= 0) release(s->voice);
}

void HeadlessAudio::closeStream(AudioStream* stream) {
    record("closeStream", {stream ? 1.0 : 0.0});
    Stream* s = find(stream);
    if (!s) return;
    // The voice is freed while the stream still exists; erased first, it would leave a voice in
    // use that no stream could stop.
    if (s->voice >= 0) release(s->voice);
    streams_.erase(stream);
    ++streamsClosed_;
}

int HeadlessAudio::getStreamTime(AudioStream* stream) {
    Stream* s = find(stream);
    return s ? s->timeMs : 0;
}

int HeadlessAudio::getStreamLengthMs(AudioStream* stream) {
    Stream* s = find(stream);
    return s ? s->lengthMs : 0;
}

void HeadlessAudio::update() {
    record("update", {});
    // Only counts the ticks. No voice is freed and no stream time advances here; endSound and
    // setStreamTime do that.
    ++updates_;
}

} // namespace plat
