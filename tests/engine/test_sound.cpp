/*
 * Drives a tarnsound object on a headless audio backend that records the library calls it
 * receives, and checks their order, their arguments and the state of the voices they leave behind.
 * A backend has to exist before the sound is initialised on it, and tests clear the recorded calls
 * just before the step they examine. Song time is set by hand with setStreamTime and noticed at
 * the next update, while the effect queue advances by the step given to updateQueue. The later
 * tests run inside a HeadlessGame, because following a mob and printing to the console need a game
 * around the sound.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/sound.h"
#include "platform/audio/headless_audio.h"
#include "platform/headless/headless_backend.h"
#include "support/test_support.h"

using Call = plat::HeadlessAudio::Call;

namespace {

// A sound object on the headless audio, without a game around it.
struct SoundTest : ::testing::Test {
    void SetUp() override {
        // init makes library calls of its own, so the record is cleared afterwards and a test sees
        // only what it causes itself.
        sound.init();
        audio().clearCalls();
    }
    plat::HeadlessAudio& audio() { return backend.audio; }
    // Names of the calls recorded since the last clear, without the per-tick ones.
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const Call& c : audio().calls)
            if (c.name != "update" && c.name != "setListener") out.push_back(c.name);
        return out;
    }
    // Counts since the last clearCalls, so a test that clears in between must not compare counts
    // from before and after.
    int count(const std::string& name) { return static_cast<int>(audio().callsNamed(name).size()); }
    // The sample path of the sound the last playSound call started ("" for none).
    std::string lastPlayed() {
        // The third argument recorded for playSound is the handle of the voice it got. That handle
        // can be -1 or out of date by now, so the voice and its sample are both checked before
        // use.
        auto plays = audio().callsNamed("playSound");
        if (plays.empty() || plays.back().args.size() < 3) return "";
        const auto* v = audio().voice(static_cast<int>(plays.back().args[2]));
        return v && v->sample ? v->sample->path : "";
    }
    // Needs an empty song table, since each song must get index i. Giving a path a stream length
    // is what makes the song exist for the backend; tests erase the entry to make a song go
    // missing. A failed ASSERT here leaves only this helper, not the calling test.
    void addSongs(int n) {
        for (int i = 0; i < n; ++i) {
            const std::string file = "song" + std::to_string(i) + ".ogg";
            audio().streamLengths["music\\" + file] = 60000;
            ASSERT_EQ(sound.addSong(file.c_str(), ("Song " + std::to_string(i)).c_str(), i, -i), i);
        }
    }
    // Failed attempts are listed too, because a call is recorded whether or not the stream opens.
    std::vector<std::string> opened() {
        std::vector<std::string> out;
        for (const Call& c : audio().callsNamed("openStream")) out.push_back(c.path);
        return out;
    }

    // Members are built in this order and destroyed in reverse, so the backend is there before the
    // sound and outlives it.
    plat::HeadlessBackend backend;
    tarnsound sound;
};

tarncontrols keys(bool next, bool prev) {
    // Value-initialised, so the controls not set below read as not pressed.
    tarncontrols c{};
    c.nextTrackPressed = next;
    c.prevTrackPressed = prev;
    return c;
}

} // namespace

TEST_F(SoundTest, InitStartsTheLibraryAndCentresTheListener) {
    // The fixture already has a backend, yet the calls of s must land in this one: a sound uses
    // the backend that was created last.
    plat::HeadlessBackend other;
    tarnsound s;
    s.init();
    const auto& calls = other.audio.calls;
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].name, "init");
    // The second number is the count of voices, which a later test fills up to 20.
    EXPECT_EQ(calls[0].args, (std::vector<double>{44100, 20}));
    EXPECT_EQ(calls[1].name, "setDistanceFactor");
    EXPECT_FLOAT_EQ(float(calls[1].args[0]), 2.0f);
    EXPECT_EQ(calls[2].name, "setDopplerFactor");
    EXPECT_FLOAT_EQ(float(calls[2].args[0]), 1.5f);
    EXPECT_EQ(calls[3].name, "setRolloffFactor");
    EXPECT_FLOAT_EQ(float(calls[3].args[0]), 0.67f);
    EXPECT_EQ(calls[4].name, "setListener");
    // Four groups of three: the first two are zero, so the listener rests at the origin, and the
    // last two are the unit vectors (0, 0, 1) and (0, 1, 0).
    EXPECT_EQ(calls[4].args, (std::vector<double>{0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0}));
    EXPECT_FLOAT_EQ(s.getMusicVol(), 1.0f);
    EXPECT_FLOAT_EQ(s.getEffectVolume(), 1.0f);
    EXPECT_EQ(s.getMusicChannel(), -1);
    EXPECT_FALSE(s.musicPlaying());
    EXPECT_TRUE(s.isQueueEmpty());
}

TEST_F(SoundTest, TablesFillOnceAndRefuseWhenFull) {
    struct Case {
        const char* what;
        int limit;
        // A plain function pointer is enough because the lambdas below capture nothing; the sound
        // comes in as a parameter.
        int (*add)(tarnsound&, int);
    };
    const Case cases[] = {
        {"effects", tarnsound::kEffects, [](tarnsound& s, int i) { return s.addSoundFX(("fx" + std::to_string(i) + ".wav").c_str()); }},
        {"loops", tarnsound::kLoops, [](tarnsound& s, int i) { return s.addSoundLoop(("lp" + std::to_string(i) + ".wav").c_str()); }},
        {"songs", tarnsound::kSongs, [](tarnsound& s, int i) { return s.addSong(("s" + std::to_string(i) + ".ogg").c_str(), "t", 0, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Indexes are handed out from 0 without gaps, and callers use them later as slot numbers.
        for (int i = 0; i < c.limit; ++i) ASSERT_EQ(c.add(sound, i), i);
        const int loadsBefore = count("loadSample");
        EXPECT_EQ(c.add(sound, c.limit), -1);
        // A second refusal shows that the first one did not move the fill count.
        EXPECT_EQ(c.add(sound, c.limit + 1), -1);
        EXPECT_EQ(count("loadSample"), loadsBefore) << "nothing is loaded for a full table";
    }
    // The refused songs must not be counted, or the track list would reach past its table.
    EXPECT_EQ(sound.getSongCount(), tarnsound::kSongs);
}

TEST_F(SoundTest, LoadsFromTheSoundFolderWithTheirModesAndDistances) {
    EXPECT_EQ(sound.addSoundFX("MS_ImpactDefault.wav"), 0);
    EXPECT_EQ(sound.addSoundLoop("ML_SkidCon.wav"), 0);
    const auto loads = audio().callsNamed("loadSample");
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[0].path, "sounds\\MS_ImpactDefault.wav");
    EXPECT_EQ(unsigned(loads[0].args[0]), plat::kAudio3D);
    EXPECT_EQ(loads[1].path, "sounds\\ML_SkidCon.wav");
    // A loop needs both flags: one to be placed in the world, the other to repeat.
    EXPECT_EQ(unsigned(loads[1].args[0]), plat::kAudio3D | plat::kAudioLoop);
    EXPECT_EQ(names(), (std::vector<std::string>{"loadSample", "setSampleMinMaxDistance", "loadSample",
                                                 "setSampleMinMaxDistance"}));
    // Argument 0 is the sample; 1 and 2 are the minimum and maximum distance, the same for effects
    // and loops.
    for (const Call& c : audio().callsNamed("setSampleMinMaxDistance")) {
        EXPECT_FLOAT_EQ(float(c.args[1]), 4.0f);
        EXPECT_FLOAT_EQ(float(c.args[2]), 10000.0f);
    }
    EXPECT_TRUE(sound.isEffectLoaded(0));
    EXPECT_TRUE(sound.isLoopLoaded(0));
}

TEST_F(SoundTest, AFailedLoadKeepsItsSlotAndPlaysNothing) {
    // Failures are looked up by the full path, folder included.
    audio().failingSamples.insert("sounds\\missing.wav");
    const std::string longest(72, 'a');   // "sounds\" + 72 characters fill the 80-character path
    // "sounds\" has 7 characters, so 72 more make 79 and the terminating zero fills the 80th. With
    // 73 the path would need 81.
    const std::string tooLong(73, 'b');
    EXPECT_EQ(sound.addSoundFX("missing.wav"), 0);
    EXPECT_EQ(sound.addSoundFX(tooLong.c_str()), 1);
    EXPECT_EQ(sound.addSoundFX(longest.c_str()), 2);
    EXPECT_EQ(sound.addSoundFX("next.wav"), 3);
    EXPECT_EQ(sound.addSoundLoop(tooLong.c_str()), 0);
    // A slot counts as used even though its load failed. That keeps the numbers of later sounds
    // stable: next.wav gets 3 whether or not the ones before it loaded.
    EXPECT_TRUE(sound.isEffectUsed(0));
    EXPECT_FALSE(sound.isEffectLoaded(0));
    EXPECT_TRUE(sound.isEffectUsed(1));
    EXPECT_FALSE(sound.isEffectLoaded(1));
    EXPECT_TRUE(sound.isEffectLoaded(2));
    EXPECT_TRUE(sound.isLoopUsed(0));
    EXPECT_FALSE(sound.isLoopLoaded(0));
    std::vector<std::string> paths;
    // The names that are too long are absent from the list, so they are turned down before the
    // library is asked to load anything.
    for (const Call& c : audio().callsNamed("loadSample")) paths.push_back(c.path);
    EXPECT_EQ(paths, (std::vector<std::string>{"sounds\\missing.wav", "sounds\\" + longest, "sounds\\next.wav"}));

    audio().clearCalls();
    // Slot 0 failed in the library and slot 1 never got that far; both must stay silent. Library
    // calls are still allowed here, provided that those after playSound carry the handle -1 and so
    // touch no voice.
    sound.playSound(0, 1, 2, 200, false);
    sound.playSound2D(1);
    EXPECT_EQ(audio().activeVoices(), 0);
    for (const Call& c : audio().calls)
        if (c.name != "playSound") {
            EXPECT_EQ(int(c.args[0]), -1) << c.name << " reached a voice";
        }
}

TEST_F(SoundTest, PlaySoundSetsEverythingBeforeUnpausing) {
    ASSERT_EQ(sound.addSoundFX("hit.wav"), 0);
    struct Case {
        int volume;
        float effectVolume;
        bool nearSound;
        int expectVolume;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The volume is scaled first, then clamped to 0..255: 200 * 0.33 = 66, and 300 * 0.5 = 150,
    // where clamping first would give 127. A scale that is negative or not a number ends at 0.
    const Case cases[] = {
        {200, 0.33f, false, 66}, {200, 1.0f, true, 200}, {255, 1.0f, false, 255}, {1000, 1.0f, false, 255},
        {300, 0.5f, false, 150}, {-5, 1.0f, false, 0},   {200, nan, false, 0},   {200, -1.0f, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.volume << " x " << c.effectVolume << (c.nearSound ? " near" : ""));
        audio().clearCalls();
        // Frees the voices of the previous case, so that each case starts with none in use.
        audio().endAllSounds();
        sound.setEffectVolume(c.effectVolume);
        sound.playSound(0, 12.5f, -3.0f, c.volume, c.nearSound);
        // The voice starts paused and is released last, so nothing can be heard at a default place
        // or volume. A near sound adds one step, its own distances, which must also come before
        // the release.
        std::vector<std::string> expect{"playSound", "set3DAttributes", "setVolume"};
        if (c.nearSound) expect.push_back("setMinMaxDistance");
        expect.push_back("setPaused");
        ASSERT_EQ(names(), expect);
        const auto& calls = audio().calls;
        EXPECT_EQ(calls[0].args[1], 1.0) << "started paused";
        const int ch = int(calls[0].args[2]);
        // The 1 after the handle says that a position follows, here (12.5, -3, 0), and the second
        // 1 that a velocity follows, here zero. The 2D test expects 0 in both places and no
        // vectors.
        EXPECT_EQ(calls[1].args, (std::vector<double>{double(ch), 1, 12.5, -3, 0, 1, 0, 0, 0}));
        EXPECT_EQ(int(calls[2].args[1]), c.expectVolume);
        if (c.nearSound) {
            EXPECT_FLOAT_EQ(float(calls[3].args[1]), 50.0f);
            EXPECT_FLOAT_EQ(float(calls[3].args[2]), 10000.0f);
        }
        EXPECT_EQ(calls.back().args, (std::vector<double>{double(ch), 0}));
        const auto* v = audio().voice(ch);
        ASSERT_NE(v, nullptr);
        EXPECT_FALSE(v->paused);
        // A voice begins with the 4 set on its sample; only a near sound replaces it with 50.
        EXPECT_FLOAT_EQ(v->minDistance, c.nearSound ? 50.0f : 4.0f);
    }
}

TEST_F(SoundTest, PlaySound2DIgnoresTheEffectVolume) {
    ASSERT_EQ(sound.addSoundFX("bell.wav"), 0);
    // If this were applied, the volume below would be 84 instead of 255.
    sound.setEffectVolume(0.33f);
    audio().clearCalls();
    sound.playSound2D(0);
    ASSERT_EQ(names(), (std::vector<std::string>{"playSound", "set3DAttributes", "setVolume", "setMinMaxDistance",
                                                 "setPaused"}));
    const auto& calls = audio().calls;
    const int ch = int(calls[0].args[2]);
    EXPECT_EQ(calls[1].args, (std::vector<double>{double(ch), 0, 0})) << "no position, no velocity";
    EXPECT_EQ(int(calls[2].args[1]), 255);
    EXPECT_EQ(calls[3].args, (std::vector<double>{double(ch), 10000, 10000}));
    EXPECT_FALSE(audio().voice(ch)->positioned);
}

TEST_F(SoundTest, SlotsOutsideTheTableAreIgnored) {
    ASSERT_EQ(sound.addSoundFX("hit.wav"), 0);
    ASSERT_EQ(sound.addSoundLoop("loop.wav"), 0);
    audio().clearCalls();
    sound.playSound(-1, 0, 0, 255, false);
    sound.playSound2D(-1);
    // kEffects is the first index past the end, so the upper bound is tested exactly.
    sound.playSound(tarnsound::kEffects, 0, 0, 255, false);
    sound.playSound2D(-7);
    EXPECT_EQ(sound.startLoop(-1, 0, 0), -1);
    EXPECT_EQ(sound.startLoop(tarnsound::kLoops, 0, 0), -1);
    // Bad slots are turned away before any library call, unlike an empty slot in range, which may
    // still reach playSound.
    EXPECT_TRUE(audio().calls.empty());
    // A slot in range that was never filled has no sample: nothing sounds.
    sound.playSound(5, 0, 0, 255, false);
    EXPECT_EQ(audio().activeVoices(), 0);
}

TEST_F(SoundTest, LoopsRunOnReservedVoices) {
    ASSERT_EQ(sound.addSoundLoop("engine.wav"), 0);
    audio().clearCalls();
    const int ch = sound.startLoop(0, 4, 5);
    ASSERT_GE(ch, 0);
    // The voice is reserved while still paused, so by the time the loop is heard no effect can
    // take its voice.
    EXPECT_EQ(names(), (std::vector<std::string>{"playSound", "set3DAttributes", "setPriority", "setReserved",
                                                 "setPaused"}));
    EXPECT_EQ(audio().calls[0].args[1], 1.0) << "started paused";
    EXPECT_TRUE(audio().isReserved(ch));
    EXPECT_EQ(audio().priorityOf(ch), 64);
    EXPECT_FALSE(audio().voice(ch)->paused);

    sound.moveLoop(ch, 7, 8, 1.5f, -2.5f);
    // v points at the live voice, so the checks below see what each setter changes without
    // fetching it again.
    const auto* v = audio().voice(ch);
    // Positions and velocities are given in the plane; z is filled with 0.
    EXPECT_EQ(std::vector<float>(v->position, v->position + 3), (std::vector<float>{7, 8, 0}));
    EXPECT_EQ(std::vector<float>(v->velocity, v->velocity + 3), (std::vector<float>{1.5f, -2.5f, 0}));

    sound.setEffectVolume(0.33f);
    sound.setLoopVolume(ch, 200);
    EXPECT_EQ(v->volume, 66);
    // 900 * 0.33 = 297, which is cut to 255. Clamping before scaling would leave 84.
    sound.setLoopVolume(ch, 900);
    EXPECT_EQ(v->volume, 255) << "clamped after scaling";

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The factor is held between 0.5 and 1.5 and multiplied by 22050: 0.2 gives 11025 like 0.5,
    // and 2.0 gives 33075 like 1.5. A factor that is not a number falls to the lower bound.
    const std::pair<float, int> pitches[] = {{0.2f, 11025}, {0.5f, 11025}, {1.0f, 22050},
                                             {1.5f, 33075}, {2.0f, 33075}, {nan, 11025}};
    for (const auto& p : pitches) {
        sound.setLoopPitch(ch, p.first);
        EXPECT_EQ(v->frequency, p.second) << "factor " << p.first;
    }

    audio().clearCalls();
    sound.stopLoop(ch);
    // The reservation is lifted before the stop, while the handle still names a playing voice.
    // Left in place, it would keep the voice from being used by effects.
    EXPECT_EQ(names(), (std::vector<std::string>{"setReserved", "stopSound"}));
    EXPECT_EQ(audio().calls[0].args[1], 0.0);
    EXPECT_EQ(audio().activeVoices(), 0);
}

TEST_F(SoundTest, EffectsNeverTakeALoopsVoiceAndOldHandlesGoStale) {
    ASSERT_EQ(sound.addSoundFX("hit.wav"), 0);
    ASSERT_EQ(sound.addSoundLoop("engine.wav"), 0);
    const int loop = sound.startLoop(0, 0, 0);
    ASSERT_GE(loop, 0);
    std::vector<int> effects;
    // The loop holds one of the 20 voices, so 30 effects share 19 and at least 11 of them lose
    // theirs to later ones.
    for (int i = 0; i < 30; ++i) {
        sound.playSound(0, 0, 0, 255, false);
        effects.push_back(int(audio().callsNamed("playSound").back().args[2]));
    }
    EXPECT_EQ(audio().activeVoices(), 20);
    EXPECT_TRUE(audio().isReserved(loop));
    EXPECT_NE(audio().voice(loop), nullptr);
    // The first effects were taken over by later ones: their handles no longer reach anything.
    EXPECT_EQ(audio().voice(effects[0]), nullptr);
    const int newest = effects.back();
    // The handle is out of date and the effects play at 255, so a volume of 1 on any of them would
    // show that the call reached a voice now used by another sound.
    sound.setLoopVolume(effects[0], 1);
    for (int h : effects)
        if (audio().voice(h)) {
            EXPECT_EQ(audio().voice(h)->volume, 255) << "a stale handle changed another sound";
        }
    EXPECT_EQ(audio().voice(newest)->volume, 255);
    // Once the loop is stopped its voice is free for effects again.
    sound.stopLoop(loop);
    sound.stopLoop(loop);   // twice is harmless
    // Passes both when the handle no longer reaches a voice and when the voice has no sample left.
    EXPECT_EQ(audio().voice(loop) ? audio().voice(loop)->sample : nullptr, nullptr);
}

TEST_F(SoundTest, PlayTrackStreamsTheSongFromTheMusicFolder) {
    addSongs(3);
    sound.setMusicVol(0.65f);
    audio().clearCalls();
    sound.playTrack(1);
    // The buffer size is set before the stream is opened, and as with effects the stream starts
    // paused and is released only after its volume is set.
    EXPECT_EQ(names(), (std::vector<std::string>{"setStreamBufferSize", "openStream", "playStream", "setVolume",
                                                 "setPaused"}));
    const auto& calls = audio().calls;
    EXPECT_EQ(int(calls[0].args[0]), 2000);
    EXPECT_EQ(calls[1].path, "music\\song1.ogg");
    EXPECT_EQ(unsigned(calls[1].args[0]), plat::kAudio2D);
    // playStream records the handle as its second argument, where playSound records it as its
    // third.
    const int ch = int(calls[2].args[1]);
    EXPECT_EQ(sound.getMusicChannel(), ch);
    EXPECT_EQ(int(calls[3].args[1]), 165);   // 0.65 x 255, truncated
    EXPECT_EQ(calls[4].args, (std::vector<double>{double(ch), 0}));
    EXPECT_EQ(sound.getCurrentTrack(), 1);

    // With three songs, -1 and 3 lie just outside the list. Both are ignored completely, and the
    // running song goes on.
    audio().clearCalls();
    sound.playTrack(-1);
    sound.playTrack(3);
    EXPECT_TRUE(audio().calls.empty());
    EXPECT_EQ(sound.getCurrentTrack(), 1);

    sound.setMusicVol(2.0f);
    // Changing the volume of running music pauses the channel around the change. The voice gets
    // the clamped 255, while getMusicVol returns the 2.0 as it was given.
    EXPECT_EQ(names(), (std::vector<std::string>{"setPaused", "setVolume", "setPaused"}));
    EXPECT_EQ(audio().voice(ch)->volume, 255);
    EXPECT_FLOAT_EQ(sound.getMusicVol(), 2.0f);
}

TEST_F(SoundTest, AHeldStreamIsAlwaysClosedBeforeTheNext) {
    addSongs(2);
    audio().streamLengths.erase("music\\song1.ogg");   // song 1 is missing
    sound.playTrack(0);
    // Starting the same song again opens a second stream, so the first must be closed: one open,
    // one closed.
    sound.playTrack(0);
    EXPECT_EQ(audio().openStreams(), 1);
    EXPECT_EQ(audio().streamsClosed(), 1);
    // The held stream is closed before the open is tried, so a missing song leaves no stream and
    // no channel, and the old song does not play on.
    sound.playTrack(1);
    EXPECT_EQ(audio().openStreams(), 0);
    EXPECT_EQ(audio().streamsClosed(), 2);
    EXPECT_FALSE(sound.hasMusicStream());
    EXPECT_EQ(sound.getMusicChannel(), -1);
    // A name too long for the path fails like a missing file, after closing the held stream.
    sound.playTrack(0);
    // "music\" has 6 characters: 74 more and the terminating zero need 81, one over the limit, so
    // no open is attempted and song0 stays the last path. With 73 the path just fits and is passed
    // on.
    sound.playSong(std::string(74, 'x').c_str());
    EXPECT_EQ(audio().openStreams(), 0);
    EXPECT_EQ(opened().back(), "music\\song0.ogg");
    sound.playSong(std::string(73, 'y').c_str());
    EXPECT_EQ(opened().back(), "music\\" + std::string(73, 'y'));
    sound.stopMusic();
    EXPECT_FALSE(sound.hasMusicStream());
}

TEST_F(SoundTest, MusicKeysNavigateTheList) {
    struct Case {
        const char* what;
        int songs;
        int start;
        int timeMs;
        bool next, prev;
        int expect;
        bool plays;
    };
    // Next and previous wrap round at both ends. Previous goes back only in the first second: at
    // 999 ms it picks the song before, from 1000 ms on it restarts the current one. A restart
    // leaves the index alone, so only the plays flag tells it from no key at all.
    const Case cases[] = {
        {"next", 3, 0, 0, true, false, 1, true},
        {"next on the last song", 3, 2, 0, true, false, 0, true},
        {"previous early on song 0", 3, 0, 500, false, true, 2, true},
        {"previous early", 3, 2, 999, false, true, 1, true},
        {"previous late restarts", 3, 1, 5000, false, true, 1, true},
        {"previous at 1000 ms restarts", 3, 1, 1000, false, true, 1, true},
        {"next wins over previous", 3, 1, 0, true, true, 2, true},
        {"no key", 3, 1, 0, false, false, 1, false},
        {"one song, next", 1, 0, 0, true, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case builds its own backend and sound, so the song list and the recorded calls
        // start empty. The backend comes first so that s is initialised on it.
        plat::HeadlessBackend b;
        tarnsound s;
        s.init();
        for (int i = 0; i < c.songs; ++i) {
            b.audio.streamLengths["music\\" + std::to_string(i) + ".ogg"] = 60000;
            s.addSong((std::to_string(i) + ".ogg").c_str(), "t", 0, 0);
        }
        s.playTrack(c.start);
        // The time has to be set after playTrack, because a new stream starts at 0.
        b.audio.setStreamTime(c.timeMs);
        b.audio.clearCalls();
        s.applyMusicKeys(keys(c.next, c.prev));
        EXPECT_EQ(s.getCurrentTrack(), c.expect);
        const auto opens = b.audio.callsNamed("openStream");
        EXPECT_EQ(opens.size(), c.plays ? 1u : 0u);
        // A failed EXPECT does not end the test, so the list is checked again before its first
        // element is read.
        if (c.plays && !opens.empty()) {
            EXPECT_EQ(opens[0].path, "music\\" + std::to_string(c.expect) + ".ogg");
        }
    }
}

TEST_F(SoundTest, MusicKeysWithoutSongsDoNothing) {
    sound.applyMusicKeys(keys(true, false));
    sound.applyMusicKeys(keys(false, true));
    EXPECT_EQ(sound.getCurrentTrack(), 0);
    EXPECT_TRUE(audio().calls.empty());
    // With an empty list there is nothing to wrap to: neither the keys nor automatic play may
    // change the index or try to open a stream.
    sound.musicScore(true);
    for (int i = 0; i < 5; ++i) sound.update();
    EXPECT_EQ(sound.getCurrentTrack(), 0);
    EXPECT_EQ(count("openStream"), 0);
}

TEST_F(SoundTest, MusicScoreAdvancesWhenASongEnds) {
    addSongs(3);
    sound.musicScore(true);
    EXPECT_TRUE(sound.musicPlaying());
    EXPECT_EQ(opened(), (std::vector<std::string>{"music\\song0.ogg"}));
    sound.musicScore(true);
    EXPECT_EQ(count("openStream"), 1) << "switching on twice does not restart";

    // The song lasts 60000 ms. At 59999 it still plays; when the time equals the length it has
    // ended, and the next update moves on.
    audio().setStreamTime(59999);
    sound.update();
    EXPECT_EQ(count("openStream"), 1);
    audio().setStreamTime(60000);
    sound.update();
    EXPECT_EQ(sound.getCurrentTrack(), 1);
    // A further update must not move on again, as it would if the old song's end time were still
    // in force.
    sound.update();
    EXPECT_EQ(count("openStream"), 2) << "the new song starts at 0";

    sound.playTrack(2);
    audio().setStreamTime(60000);
    sound.update();
    EXPECT_EQ(sound.getCurrentTrack(), 0) << "after the last song comes the first";
    EXPECT_EQ(opened().back(), "music\\song0.ogg");

    // Switched off, the song runs out and nothing follows.
    sound.musicScore(false);
    // Song 0 has reached its end, but with the score off update opens nothing. The four opens are
    // songs 0, 1, 2 and 0 again.
    audio().setStreamTime(60000);
    sound.update();
    sound.update();
    EXPECT_EQ(opened().back(), "music\\song0.ogg");
    EXPECT_EQ(count("openStream"), 4);
}

TEST_F(SoundTest, AMissingSongIsNotRetriedEveryTick) {
    addSongs(3);
    audio().streamLengths.clear();   // every song is missing
    sound.musicScore(true);
    // Switching on tries the current song once. The count then has to stay at 1, so that a missing
    // file does not cost an attempt on every tick.
    const int opensAfterStart = count("openStream");
    EXPECT_EQ(opensAfterStart, 1);
    for (int i = 0; i < 40; ++i) sound.update();
    EXPECT_EQ(count("openStream"), opensAfterStart);
    EXPECT_EQ(sound.getCurrentTrack(), 0);

    // A missing song in the list is skipped once the one before it ends.
    audio().streamLengths["music\\song0.ogg"] = 1000;
    audio().streamLengths["music\\song2.ogg"] = 1000;
    sound.playTrack(0);
    audio().setStreamTime(1000);
    // One update is enough to try song 1, fail and go on to song 2.
    sound.update();
    EXPECT_EQ(sound.getCurrentTrack(), 2);
    EXPECT_EQ(audio().openStreams(), 1);
    const int opens = count("openStream");
    for (int i = 0; i < 40; ++i) sound.update();
    EXPECT_EQ(count("openStream"), opens);

    // A song of length 0 never counts as ended.
    audio().streamLengths["music\\song1.ogg"] = 0;
    // Here time and length are both 0, so the plain test for the end would be true at once and
    // each tick would change the song.
    sound.playTrack(1);
    for (int i = 0; i < 10; ++i) sound.update();
    EXPECT_EQ(sound.getCurrentTrack(), 1);
}

TEST_F(SoundTest, MusicVolumeIsSavedAndRestoredAroundFullVolume) {
    addSongs(1);
    sound.setMusicVol(0.5f);
    sound.playTrack(0);
    const int ch = sound.getMusicChannel();
    // 0.5 * 255 = 127.5, truncated to 127.
    EXPECT_EQ(audio().voice(ch)->volume, 127);
    // Keeps the current 0.5 aside and switches to full volume, on the running channel as well;
    // restoreMusicVol puts both back.
    sound.saveMusicVolFull();
    EXPECT_FLOAT_EQ(sound.getMusicVol(), 1.0f);
    EXPECT_EQ(audio().voice(ch)->volume, 255);
    sound.restoreMusicVol();
    EXPECT_FLOAT_EQ(sound.getMusicVol(), 0.5f);
    EXPECT_EQ(audio().voice(ch)->volume, 127);
    sound.stopMusic();
    EXPECT_FALSE(sound.musicPlaying());
    EXPECT_EQ(sound.getMusicChannel(), -1);
    EXPECT_EQ(audio().openStreams(), 0);
    audio().clearCalls();
    sound.setMusicVol(0.3f);
    EXPECT_TRUE(audio().calls.empty()) << "no channel, nothing to set";
}

TEST_F(SoundTest, MasterVolumeIsClamped) {
    const std::pair<int, int> cases[] = {{0, 0}, {255, 255}, {300, 255}, {-1, 0}, {128, 128}};
    for (const auto& c : cases) {
        sound.setSfxMasterVolume(c.first);
        EXPECT_EQ(audio().sfxMasterVolume(), c.second);
        // The argument is already clamped when it reaches the library, so the limit is applied by
        // the sound object itself.
        EXPECT_EQ(int(audio().calls.back().args[0]), c.second);
    }
}

TEST_F(SoundTest, UpdateHandsTheListenerOverThenUpdatesTheLibrary) {
    sound.update();
    // The listener goes first, so the library's update works with this tick's position. With no
    // mob followed, it gets the same values as at init.
    ASSERT_EQ(audio().calls.size(), 2u);
    EXPECT_EQ(audio().calls[0].name, "setListener");
    EXPECT_EQ(audio().calls[0].args, (std::vector<double>{0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0}));
    EXPECT_EQ(audio().calls[1].name, "update");
}

namespace {
// Runs the queue in steps of `dt` and notes when each effect starts.
std::vector<std::pair<double, std::string>> runQueue(SoundTest& t, double dt, int steps) {
    // An effect's start shows as a change in the playSound count, and i * dt is the time after
    // that step. A step that started two effects would give one entry, naming the later one. Steps
    // of 0.25 are exact in binary, so the times can be compared as exact doubles.
    std::vector<std::pair<double, std::string>> played;
    for (int i = 1; i <= steps; ++i) {
        const int before = t.count("playSound");
        t.sound.updateQueue(dt);
        if (t.count("playSound") != before) played.emplace_back(i * dt, t.lastPlayed());
    }
    return played;
}
} // namespace

TEST_F(SoundTest, QueueTimesEachEffectFromTheOneBefore) {
    const int a = sound.addSoundFX("a.wav");
    const int b = sound.addSoundFX("b.wav");
    // Delays add up along the queue: a plays at 1.0 and b at 1.0 + 0.5 = 1.5, not at 0.5.
    sound.queueFx(a, 1.0f);
    sound.queueFx(b, 0.5f);
    EXPECT_EQ(sound.queuePending(), 2);
    const auto played = runQueue(*this, 0.25, 12);
    ASSERT_EQ(played.size(), 2u);
    EXPECT_DOUBLE_EQ(played[0].first, 1.0);
    EXPECT_EQ(played[0].second, "sounds\\a.wav");
    EXPECT_DOUBLE_EQ(played[1].first, 1.5);
    EXPECT_EQ(played[1].second, "sounds\\b.wav");
    EXPECT_TRUE(sound.isQueueEmpty());
    EXPECT_EQ(sound.queuePending(), 0);
    // Queued effects play in 2D at full volume.
    const auto volumes = audio().callsNamed("setVolume");
    EXPECT_EQ(int(volumes.back().args[1]), 255);

    // Once empty, the next entry counts from the moment it is queued.
    sound.queueFx(b, 0.5f);
    // runQueue counts its time from 0 again, so 0.5 shows that the seconds spent before this entry
    // was queued are not charged to it.
    const auto again = runQueue(*this, 0.25, 4);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_DOUBLE_EQ(again[0].first, 0.5);
}

TEST_F(SoundTest, QueueHoldsThirtyTwoAndDropsTheRest) {
    const int a = sound.addSoundFX("a.wav");
    const int b = sound.addSoundFX("b.wav");
    for (int i = 0; i < tarnsound::kQueue; ++i) sound.queueFx(a, 0.25f);
    // The queue is full here. b is a different sound so that it would be noticed if it replaced an
    // entry instead of being dropped.
    sound.queueFx(b, 0.25f);
    EXPECT_EQ(sound.queuePending(), tarnsound::kQueue);
    // With 32 entries of one step each, 40 steps are enough to empty the queue.
    const auto played = runQueue(*this, 0.25, 40);
    ASSERT_EQ(played.size(), size_t(tarnsound::kQueue));
    for (const auto& p : played) EXPECT_EQ(p.second, "sounds\\a.wav");
    EXPECT_TRUE(sound.isQueueEmpty());
}

TEST_F(SoundTest, AQueuedSilentPauseIsNotAFreeEntry) {
    const int a = sound.addSoundFX("a.wav");
    const int b = sound.addSoundFX("b.wav");
    // A pause between two effects.
    sound.queueFx(a, 0.5f);
    // Slot -1 plays nothing but still uses up its delay: a comes at 0.5, the pause ends at 1.0 and
    // b comes at 1.5. Only two starts are seen.
    sound.queueFx(-1, 0.5f);
    sound.queueFx(b, 0.5f);
    auto played = runQueue(*this, 0.25, 10);
    ASSERT_EQ(played.size(), 2u);
    EXPECT_DOUBLE_EQ(played[0].first, 0.5);
    EXPECT_EQ(played[1].second, "sounds\\b.wav");
    EXPECT_DOUBLE_EQ(played[1].first, 1.5);

    // A pause waiting at the read entry while the ring fills must not be
    // overwritten when the writer comes round to it.
    sound.queueFx(-1, 1.0f);
    // Starts at 1 because the pause already takes one entry; the b after the loop finds the ring
    // full.
    for (int i = 1; i < tarnsound::kQueue; ++i) sound.queueFx(a, 0.25f);
    sound.queueFx(b, 0.25f);
    EXPECT_EQ(sound.queuePending(), tarnsound::kQueue);
    played = runQueue(*this, 0.25, 60);
    ASSERT_EQ(played.size(), size_t(tarnsound::kQueue - 1));
    // The pause of 1.0 and the first delay of 0.25 add up to 1.25. Had b overwritten the pause, it
    // would have been heard, and earlier.
    EXPECT_DOUBLE_EQ(played[0].first, 1.25) << "the pause is kept";
    for (const auto& p : played) EXPECT_EQ(p.second, "sounds\\a.wav");
    EXPECT_TRUE(sound.isQueueEmpty());
}

TEST_F(SoundTest, ClearQueueDropsEverything) {
    const int a = sound.addSoundFX("a.wav");
    sound.queueFx(a, 0.25f);
    sound.queueFx(a, 0.25f);
    sound.clearQueue();
    EXPECT_TRUE(sound.isQueueEmpty());
    EXPECT_TRUE(runQueue(*this, 0.25, 8).empty());
    // A delay that is not a number plays at the next tick instead of blocking the queue.
    sound.queueFx(a, std::numeric_limits<float>::quiet_NaN());
    // Comparisons with a value that is not a number are false, so a countdown waiting to fall to
    // zero would never finish, and entries behind it would wait for ever.
    EXPECT_EQ(runQueue(*this, 0.05, 1).size(), 1u);
}

// --- with a game around the sound ---

namespace {
// The mob is allocated with new; the tests pass it straight to putMob and do not delete it
// themselves.
tarnmob* mobAt(float x, float y, float vx, float vy) {
    auto* m = new tarnmob;
    m->setPosition(x, y);
    m->setVelocityX(vx);
    m->setVelocityY(vy);
    return m;
}
} // namespace

TEST(SoundInGame, SetupLoadsTheBuiltInSounds) {
    HeadlessGame g;
    std::vector<std::string> paths;
    // Nothing is cleared after the game's set-up, so its loads are still in the record.
    for (const Call& c : g.backend.audio.callsNamed("loadSample")) paths.push_back(c.path);
    EXPECT_EQ(paths, (std::vector<std::string>{"sounds\\MS_ImpactDefault.wav", "sounds\\MS_Impactscrape.wav",
                                               "sounds\\ML_SkidCon.wav", "sounds\\ML_SkidSnow.wav"}));
    // Effects and loops are numbered separately, which is why both an effect and a loop have slot
    // 0.
    EXPECT_EQ(g->getImpactSound(), 0);
    EXPECT_EQ(g->getScrapeSound(), 1);
    EXPECT_EQ(g->getSkidLoop(), 0);
    EXPECT_EQ(g->getSnowSkidLoop(), 1);
    EXPECT_FLOAT_EQ(g->getSound().getMusicVol(), 0.65f);
}

TEST(SoundInGame, BundledBuiltInSoundsExist) {
    for (const char* name : {"MS_ImpactDefault.wav", "MS_Impactscrape.wav", "ML_SkidCon.wav", "ML_SkidSnow.wav"}) {
        // Looks on the disk itself, since a load on the headless audio does not prove that the
        // file exists.
        const std::string path = sourceDir() + "/data/sounds/" + name;
        FILE* f = std::fopen(path.c_str(), "rb");
        EXPECT_NE(f, nullptr) << path;
        if (f) std::fclose(f);
    }
}

TEST(SoundInGame, TheListenerFollowsItsMobAndNoStranger) {
    HeadlessGame g;
    tarnsound& s = g->getSound();
    plat::HeadlessAudio& audio = g.backend.audio;
    const int slot = g->putMob(mobAt(3, 4, 1, 2));
    ASSERT_GE(slot, 0);
    EXPECT_TRUE(s.setListenerMob(slot));
    s.update();
    // The listener is placed 0.5 above its mob, while its velocity is the mob's own with z = 0.
    EXPECT_EQ(std::vector<float>(audio.listenerPosition(), audio.listenerPosition() + 3),
              (std::vector<float>{3, 4, 0.5f}));
    EXPECT_EQ(std::vector<float>(audio.listenerVelocity(), audio.listenerVelocity() + 3),
              (std::vector<float>{1, 2, 0}));

    // The mob dies and another takes its slot: the listener stays where it was.
    g->removeMob(slot);
    // The new mob must get the very same slot, or the checks below would prove nothing. The slot
    // number alone is not enough to recognise a mob: the listener lets go, keeps its last place
    // and has its velocity set to zero so that it does not seem to move.
    ASSERT_EQ(g->putMob(mobAt(-50, 80, 9, 9)), slot);
    s.update();
    EXPECT_EQ(std::vector<float>(audio.listenerPosition(), audio.listenerPosition() + 3),
              (std::vector<float>{3, 4, 0.5f}));
    EXPECT_EQ(std::vector<float>(audio.listenerVelocity(), audio.listenerVelocity() + 3),
              (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(s.getListenerMob(), -1);

    // Following the new mob on purpose works; following none centres the listener.
    s.setListenerMob(slot);
    s.update();
    EXPECT_FLOAT_EQ(audio.listenerPosition()[0], -50.0f);
    // With no mob to follow, the height goes back to 0 as well, unlike the frozen listener above,
    // which kept its 0.5.
    s.setListenerMob(-1);
    s.update();
    EXPECT_EQ(std::vector<float>(audio.listenerPosition(), audio.listenerPosition() + 3),
              (std::vector<float>{0, 0, 0}));

    // A slot with no mob in it is not followed either.
    g->removeMob(slot);
    s.setListenerMob(slot);
    s.update();
    EXPECT_EQ(s.getListenerMob(), -1);
    EXPECT_EQ(std::vector<float>(audio.listenerPosition(), audio.listenerPosition() + 3),
              (std::vector<float>{0, 0, 0}));
}

TEST(SoundInGame, PlayTrackPrintsTheFileAndNumber) {
    HeadlessGame g;
    tarnsound& s = g->getSound();
    g.backend.audio.streamLengths["music\\tune.ogg"] = 3000;
    ASSERT_EQ(s.addSong("tune.ogg", "A Tune", 0, 0), 0);
    // Adding a song prints its file name, so the list still starts with a known line before
    // playTrack adds its own.
    EXPECT_EQ(g.consoleTail(1), (std::vector<std::string>{"tune.ogg"}));
    s.playTrack(0);
    EXPECT_EQ(g.consoleTail(2), (std::vector<std::string>{"tune.ogg", "0.000000"}));
    EXPECT_STREQ(g->getMessageLine().getDirectText(), "A Tune");
    // The title is also shown on the message line, with a timer of 4.
    EXPECT_FLOAT_EQ(g->getMessageLine().getDirectTimer(), 4.0f);

    // Texts too long for a song record are cut, not overrun.
    const std::string longTitle(300, 't');
    ASSERT_EQ(s.addSong(std::string(300, 'f').c_str(), longTitle.c_str(), 1, 2), 1);
    // One character of the field is kept for the terminating zero, so kSongText - 1 characters of
    // the text remain.
    EXPECT_EQ(std::string(s.getSong(1)->title), longTitle.substr(0, tarnsound::kSongText - 1));
    EXPECT_EQ(std::string(s.getSong(1)->file).size(), size_t(tarnsound::kSongText - 1));
    EXPECT_EQ(s.getSong(1)->first, 1);
    EXPECT_EQ(s.getSong(1)->second, 2);
    const int opens = int(g.backend.audio.callsNamed("openStream").size());
    // The name was cut to fit its record but is still too long for a path, so playTrack gives up
    // before it tries to open a stream.
    s.playTrack(1);
    EXPECT_EQ(int(g.backend.audio.callsNamed("openStream").size()), opens) << "refused like a missing file";
    EXPECT_FALSE(s.hasMusicStream());
}
