// The OpenAL backend against OpenAL Soft's wave-file driver, which mixes in
// real time into a file: what a listener would hear can be measured.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/openal_audio.h"
#include "support/test_support.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// OpenAL Soft reads its configuration once, at the first call into it, so
// every test points it at the wave driver before doing anything else.
struct WaveDriver {
    // `conf` and `output` lie inside `dir`, so the folder can be deleted once they and the tests'
    // own files are gone.
    std::string dir, conf, output;
    // The configuration must be complete on disk and the environment set before the constructor
    // returns, because the library picks both up at its first call and does not look again.
    WaveDriver() {
        // mkdtemp writes the unique suffix over the X's in place, so the template has to be a
        // writable array rather than a string literal.
        char tmpl[] = "/tmp/tarn_openal_XXXXXX";
        const char* d = mkdtemp(tmpl);
        dir = d ? d : "/tmp";
        conf = dir + "/alsoft.conf";
        output = dir + "/mix.wav";
        std::ofstream f(conf);
        f << "[general]\ndrivers=wave\nchannels=stereo\nsample-type=int16\nfrequency=44100\nhrtf=false\n"
          << "[wave]\nfile=" << output << "\n";
        f.close();
        // The final 1 replaces a value inherited from the shell, which could otherwise send the
        // sound to a real device.
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
        setenv("ALSOFT_LOGLEVEL", "0", 1);
    }
    // The folder goes last: std::remove deletes a directory only when it is empty. This is also
    // why the tests delete the tones they write.
    ~WaveDriver() {
        std::remove(output.c_str());
        std::remove(conf.c_str());
        std::remove(dir.c_str());
    }
    std::string file(const std::string& name) const { return dir + "/" + name; }
};

// The static is built on the first call and shared by every test in the process, so all of them
// mix into the same `output` path and must read it before another test starts a device.
WaveDriver& driver() {
    static WaveDriver d;
    return d;
}

// Low byte first, as WAV requires: 0x1234 is stored as 34 12.
void put16(std::string& s, uint16_t v) { s.push_back(char(v & 0xFF)), s.push_back(char(v >> 8)); }
void put32(std::string& s, uint32_t v) { put16(s, uint16_t(v & 0xFFFF)), put16(s, uint16_t(v >> 16)); }

// A 16-bit PCM file; `frames` holds interleaved samples.
void writeWav(const std::string& path, int rate, int channels, const std::vector<int16_t>& samples) {
    std::string s = "RIFF";
    put32(s, uint32_t(36 + samples.size() * 2));
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, 1);
    put16(s, uint16_t(channels));
    put32(s, uint32_t(rate));
    put32(s, uint32_t(rate * channels * 2));
    put16(s, uint16_t(channels * 2));
    put16(s, 16);
    s += "data";
    put32(s, uint32_t(samples.size() * 2));
    for (int16_t v : samples) put16(s, uint16_t(v));
    std::ofstream(path, std::ios::binary) << s;
}

// Each frame repeats one value across the channels, or puts zero in all but the first with
// `leftOnly`. The peak of 12000 is about 0.37 of full scale. At 22050 Hz, 0.2 seconds gives 4410
// frames, hence 8820 samples in stereo.
std::vector<int16_t> sine(int rate, double hz, double seconds, int channels, bool leftOnly = false) {
    const int frames = int(rate * seconds);
    std::vector<int16_t> out;
    for (int i = 0; i < frames; ++i) {
        const auto v = int16_t(12000 * std::sin(2 * kPi * hz * i / rate));
        for (int c = 0; c < channels; ++c) out.push_back(leftOnly && c > 0 ? int16_t(0) : v);
    }
    return out;
}

// `left` and `right` grow together, one value per frame, with 16-bit samples scaled to -1..1.
// `rate` stays 0 until a format chunk has been read.
struct Mix {
    int rate = 0;
    std::vector<float> left, right;
    // The mean runs over the whole recording, so silence around a tone lowers the result. An empty
    // channel gives 0 instead of a division by zero.
    double rms(const std::vector<float>& ch) const {
        double sum = 0;
        for (float v : ch) sum += double(v) * v;
        return ch.empty() ? 0 : std::sqrt(sum / double(ch.size()));
    }
};

// Going through uint8_t matters where char is signed: a byte such as 0xF0 would otherwise be
// sign-extended and fill the higher bytes with ones. The caller must make sure that four bytes
// exist at `at`.
uint32_t get32(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16 |
           uint32_t(uint8_t(s[at + 3])) << 24;
}
uint16_t get16(const std::string& s, size_t at) { return uint16_t(uint8_t(s[at]) | uint8_t(s[at + 1]) << 8); }

// Reads the driver's stereo output (16-bit or float samples).
bool readMix(const std::string& path, Mix& mix) {
    std::ifstream f(path, std::ios::binary);
    const std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (s.size() < 12 || s.compare(0, 4, "RIFF") != 0 || s.compare(8, 4, "WAVE") != 0) return false;
    int channels = 0, bits = 0, format = 0;
    size_t at = 12;
    while (at + 8 <= s.size()) {
        const std::string id = s.substr(at, 4);
        uint32_t size = get32(s, at + 4);
        const size_t body = at + 8;
        if (id == "fmt " && body + 16 <= s.size()) {
            format = get16(s, body);
            channels = get16(s, body + 2);
            mix.rate = int(get32(s, body + 4));
            bits = get16(s, body + 14);
            // 0xFFFE marks the extensible format, where the real tag (1 for PCM, 3 for float) is
            // in the first two bytes of the sub-format field, 24 bytes into the chunk.
            if (format == 0xFFFE && body + 26 <= s.size()) format = get16(s, body + 24);
        } else if (id == "data") {
            // `channels` starts at 0, so a data chunk that comes before any format chunk is
            // refused here as well.
            if (channels != 2 || (format == 1 && bits != 16) || (format == 3 && bits != 32)) return false;
            if (size == 0 || body + size > s.size()) size = uint32_t(s.size() - body);   // header not finished
            const size_t frameBytes = size_t(bits / 8) * 2;
            // The bound asks for a whole frame, so a partly written last frame is dropped. A frame
            // is 4 bytes for 16-bit stereo and 8 for float.
            for (size_t p = body; p + frameBytes <= body + size; p += frameBytes) {
                for (int c = 0; c < 2; ++c) {
                    float v;
                    if (format == 1) {
                        // The cast back to int16_t restores the sign before scaling: 0x8000
                        // becomes -32768 and so -1.0.
                        v = int16_t(get16(s, p + size_t(c) * 2)) / 32768.0f;
                    } else {
                        const uint32_t bitsValue = get32(s, p + size_t(c) * 4);
                        // Copying the bytes reinterprets the bits as a float without breaking the
                        // aliasing rules.
                        std::memcpy(&v, &bitsValue, 4);
                    }
                    (c == 0 ? mix.left : mix.right).push_back(v);
                }
            }
            return true;
        }
        // Chunks are padded to an even length that the size field leaves out: a size of 5 moves on
        // by 6.
        at = body + size + (size & 1);
    }
    return false;
}

// Lets the real-time mixer run for a while, feeding the streams as the game's tick would.
void run(plat::AudioSystem& audio, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        audio.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Frequency of the sounding part of a channel, from its rising zero crossings.
double measureHz(const std::vector<float>& ch, int rate) {
    // The channel's size stands for "nothing loud yet", so silent and empty channels both end in
    // the `first >= last` return.
    size_t first = ch.size(), last = 0;
    for (size_t i = 0; i < ch.size(); ++i) {
        if (std::fabs(ch[i]) > 0.05f) {
            if (first == ch.size()) first = i;
            last = i;
        }
    }
    if (first >= last) return 0;
    int crossings = 0;
    size_t firstCrossing = 0, lastCrossing = 0;
    for (size_t i = first + 1; i <= last; ++i) {
        // Strictly below zero, then zero or above, counts a cycle once even when a sample is
        // exactly 0.
        if (ch[i - 1] < 0 && ch[i] >= 0) {
            if (crossings == 0) firstCrossing = i;
            lastCrossing = i;
            ++crossings;
        }
    }
    if (crossings < 2) return 0;
    return (crossings - 1) * double(rate) / double(lastCrossing - firstCrossing);
}

// A macro because GTEST_SKIP returns from the function it stands in, and because `audio` has to
// live in the caller's scope. It expands to several statements, so it needs a braced block around
// it.
#define START_AUDIO(audio)                                                               \
    driver();                                                                            \
    plat::OpenALAudio audio;                                                             \
    if (!audio.init(44100, 20)) GTEST_SKIP() << "OpenAL Soft's wave driver is not available"

} // namespace

TEST(OpenALAudio, WithoutADeviceEverythingIsSilentAndSafe) {
    // Needed although no device is opened: this may be the first test to run, and the library's
    // configuration is fixed for the process from its first call.
    driver();
    plat::OpenALAudio audio("no such output device");
    EXPECT_FALSE(audio.init(44100, 20));
    EXPECT_FALSE(audio.isLive());
    const std::string tone = driver().file("silent.wav");
    // The file is a valid one, so the null results below come from the missing device and not from
    // bad data.
    writeWav(tone, 22050, 1, sine(22050, 440, 0.1, 1));
    EXPECT_EQ(audio.loadSample(tone.c_str(), plat::kAudio3D), nullptr);
    EXPECT_EQ(audio.playSound(nullptr, false), -1);
    audio.setVolume(-1, 255);
    audio.setVolume(12345, 255);
    audio.setPaused(-1, false);
    audio.setSfxMasterVolume(0);
    EXPECT_EQ(audio.openStream(tone.c_str(), plat::kAudio2D), nullptr);
    EXPECT_EQ(audio.playStream(nullptr), -1);
    EXPECT_EQ(audio.getStreamTime(nullptr), 0);
    EXPECT_EQ(audio.getStreamLengthMs(nullptr), 0);
    const float p[3] = {1, 2, 3};
    audio.setListener(p, p, 0, 0, 1, 0, 1, 0);
    audio.update();
    std::remove(tone.c_str());
}

TEST(OpenALAudio, ASoundIsHeardOnTheSideItIsOn) {
    struct Case {
        const char* what;
        float x;
        int channels;
        bool leftOnly;
        bool expectRight;
    };
    const Case cases[] = {
        {"mono on the right", 20, 1, false, true},
        {"mono on the left", -20, 1, false, false},
        // A stereo file loaded for 3D is mixed down to mono, so it is placed too.
        {"stereo, left channel only, on the right", 20, 2, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string tone = driver().file("tone.wav");
        Mix mix;
        {
            // `audio` is destroyed at the end of this inner block, before the mix is read back.
            START_AUDIO(audio);
            writeWav(tone, 22050, c.channels, sine(22050, 440, 0.3, c.channels, c.leftOnly));
            plat::AudioSample* sample = audio.loadSample(tone.c_str(), plat::kAudio3D);
            ASSERT_NE(sample, nullptr);
            audio.setRolloffFactor(0.67f);
            audio.setSampleMinMaxDistance(sample, 4, 10000);
            const float origin[3] = {0, 0, 0}, still[3] = {0, 0, 0};
            // Taken as facing +z with +y up, OpenAL's own right-handed axes would put +x on the
            // left. The cases expect +x on the right, so the backend has to convert between the
            // two.
            audio.setListener(origin, still, 0, 0, 1, 0, 1, 0);
            // Started paused, so that position and volume are in place before the first sample is
            // mixed.
            const int ch = audio.playSound(sample, true);
            ASSERT_GE(ch, 0);
            const float pos[3] = {c.x, 0, 0};
            audio.set3DAttributes(ch, pos, still);
            audio.setVolume(ch, 255);
            audio.setPaused(ch, false);
            // Longer than the 0.3 second tone, so all of it reaches the file.
            run(audio, 0.45);
        }
        ASSERT_TRUE(readMix(driver().output, mix));
        const double l = mix.rms(mix.left), r = mix.rms(mix.right);
        // Reported separately, so that a silent mix is not mistaken for a sound on the wrong side.
        EXPECT_GT(std::max(l, r), 0.005) << "nothing was heard";
        if (c.expectRight)
            EXPECT_GT(r, 1.5 * l) << "left " << l << " right " << r;
        else
            EXPECT_GT(l, 1.5 * r) << "left " << l << " right " << r;
        std::remove(tone.c_str());
    }
}

// The file holds 1000 Hz at 22050 samples per second. Played at 22050 it keeps its pitch; at 11025
// it runs at half speed and is heard at 500 Hz. The 5 percent tolerance allows 950 to 1050 and 475
// to 525.
TEST(OpenALAudio, FrequencyIsInHertzOfTheSamplesOwnRate) {
    const std::pair<int, double> cases[] = {{22050, 1000.0}, {11025, 500.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        const std::string tone = driver().file("pitch.wav");
        Mix mix;
        {
            START_AUDIO(audio);
            writeWav(tone, 22050, 1, sine(22050, 1000, 0.3, 1));
            // Looping keeps the tone going for the whole 0.4 second run. The 0.3 seconds hold 300
            // full cycles, so the wave joins up at the loop point and adds no false crossing.
            plat::AudioSample* sample = audio.loadSample(tone.c_str(), plat::kAudio3D | plat::kAudioLoop);
            ASSERT_NE(sample, nullptr);
            const int ch = audio.playSound(sample, true);
            audio.set3DAttributes(ch, nullptr, nullptr);
            audio.setFrequency(ch, c.first);
            audio.setPaused(ch, false);
            run(audio, 0.4);
            audio.stopSound(ch);
            EXPECT_FALSE(audio.isPlaying(ch));
        }
        ASSERT_TRUE(readMix(driver().output, mix));
        const double hz = measureHz(mix.left, mix.rate);
        EXPECT_NEAR(hz, c.second, c.second * 0.05);
        std::remove(tone.c_str());
    }
}

TEST(OpenALAudio, TheBundledSongStreams) {
    Mix mix;
    {
        START_AUDIO(audio);
        const std::string song = sourceDir() + "/data/music/tarn_theme.ogg";
        audio.setStreamBufferSize(2000);
        plat::AudioStream* stream = audio.openStream(song.c_str(), plat::kAudio2D);
        ASSERT_NE(stream, nullptr) << song;
        EXPECT_EQ(audio.getStreamOpenState(stream), 0);
        const int length = audio.getStreamLengthMs(stream);
        EXPECT_GT(length, 60000);  // the theme runs over a minute
        const int ch = audio.playStream(stream);
        ASSERT_GE(ch, 0);
        audio.setVolume(ch, 255);
        audio.setPaused(ch, false);
        // Two runs give two readings: the position must have left 0 after the first and moved on
        // after the second, while half a second in all stays far from the song's end.
        run(audio, 0.2);
        const int early = audio.getStreamTime(stream);
        run(audio, 0.3);
        const int later = audio.getStreamTime(stream);
        EXPECT_GT(early, 0);
        EXPECT_GT(later, early);
        EXPECT_LT(later, length);
        audio.stopStream(stream);
        audio.closeStream(stream);
    }
    ASSERT_TRUE(readMix(driver().output, mix));
    EXPECT_GT(mix.rms(mix.left), 0.01);
    EXPECT_GT(mix.rms(mix.right), 0.01);
}

TEST(OpenALAudio, AStreamThatEndsReportsItsLengthAndFreesItsVoice) {
    START_AUDIO(audio);
    const std::string tone = driver().file("short.wav");
    writeWav(tone, 22050, 2, sine(22050, 300, 0.2, 2));
    audio.setStreamBufferSize(400);   // several buffers even for a short song
    plat::AudioStream* stream = audio.openStream(tone.c_str(), plat::kAudio2D);
    ASSERT_NE(stream, nullptr);
    // 4410 frames at 22050 Hz are exactly 200 ms.
    EXPECT_EQ(audio.getStreamLengthMs(stream), 200);
    const int ch = audio.playStream(stream);
    audio.setPaused(ch, false);
    // The limit turns a stream that never reaches its end into a failed expectation instead of a
    // hanging test.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (audio.getStreamTime(stream) < 200 && std::chrono::steady_clock::now() < giveUp) run(audio, 0.05);
    // Gives the backend further updates after the end was reached, before the voice is expected to
    // be free.
    run(audio, 0.05);
    EXPECT_EQ(audio.getStreamTime(stream), 200);
    EXPECT_FALSE(audio.isPlaying(ch));
    audio.setVolume(ch, 10);   // the handle is spent: harmless
    audio.closeStream(stream);
    audio.closeStream(stream);   // a second close finds nothing
    std::remove(tone.c_str());
}

TEST(OpenALAudio, TheBundledBuiltInSoundsLoad) {
    START_AUDIO(audio);
    for (const char* name : {"MS_ImpactDefault.wav", "MS_Impactscrape.wav", "ML_SkidCon.wav", "ML_SkidSnow.wav"}) {
        const std::string path = sourceDir() + "/data/sounds/" + name;
        EXPECT_NE(audio.loadSample(path.c_str(), plat::kAudio3D), nullptr) << path;
    }
    const std::string broken = driver().file("broken.wav");
    std::ofstream(broken, std::ios::binary) << "RIFF\x10\0\0\0WAVEfmt garbage";
    EXPECT_EQ(audio.loadSample(broken.c_str(), plat::kAudio3D), nullptr);
    EXPECT_EQ(audio.openStream(broken.c_str(), plat::kAudio2D), nullptr);
    EXPECT_EQ(audio.loadSample("sounds\\no_such_file.wav", plat::kAudio3D), nullptr);
    std::remove(broken.c_str());
}

TEST(OpenALAudio, ReservedVoicesAreNeverTaken) {
    START_AUDIO(audio);
    const std::string tone = driver().file("loop.wav");
    writeWav(tone, 22050, 1, sine(22050, 200, 0.2, 1));
    // A looping sample does not run out by itself, so a voice that stops in this test was stopped
    // or taken over.
    plat::AudioSample* loop = audio.loadSample(tone.c_str(), plat::kAudio3D | plat::kAudioLoop);
    ASSERT_NE(loop, nullptr);
    const int reserved = audio.playSound(loop, false);
    audio.setPriority(reserved, 64);
    audio.setReserved(reserved, true);
    std::vector<int> others;
    // Forty endless sounds are twice the 20 passed to init, so later ones can only play by taking
    // voices from earlier ones, which is what puts the reservation to the test.
    for (int i = 0; i < 40; ++i) others.push_back(audio.playSound(loop, false));
    EXPECT_TRUE(audio.isPlaying(reserved));
    for (int h : others) EXPECT_NE(h, reserved);
    EXPECT_FALSE(audio.isPlaying(others.front())) << "taken over by a later sound";
    EXPECT_TRUE(audio.isPlaying(others.back()));
    audio.setReserved(reserved, false);
    audio.stopSound(reserved);
    EXPECT_FALSE(audio.isPlaying(reserved));
    std::remove(tone.c_str());
}
