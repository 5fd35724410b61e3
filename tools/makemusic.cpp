// Composes and renders the bundled songs as 16-bit mono WAV files at 22050 Hz
// (tools/make_music.sh encodes them to Ogg Vorbis). Usage: makemusic DIR
//
// A song is a tempo, a chord per bar and a list of sections; each section
// names the parts that play in it. Parts turn the chords into notes (bass
// lines, arpeggios, pads, drum patterns from step strings) or play a written
// melody; the notes are rendered by small instruments (plucked string, saw
// bass, pulse lead, pad, drums) and mixed with an echo on the lead.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979;

// --- instruments: each renders one note into the buffer ---

struct Rng {
    uint32_t s;
    float next() {  // -1..1
        s = s * 1664525u + 1013904223u;
        return (s >> 8) / float(1 << 23) - 1.0f;
    }
};

double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Band-limited step correction for saw and pulse waves.
double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// A resonant low-pass (state-variable form); stable only up to about an
// eighth of the rate, so cutoffs are held below that.
struct LowPass {
    double low = 0, band = 0;
    double run(double x, double cutoff, double q) {
        const double f = 2 * std::sin(kPi * std::min(cutoff, kRate * 0.12) / kRate);
        low += f * band;
        const double high = x - low - q * band;
        band += f * high;
        return low;
    }
};

// A one-pole low-pass; subtracted from its input it gives the bright part.
struct OnePole {
    double y = 0;
    double run(double x, double cutoff) {
        y += (1 - std::exp(-2 * kPi * cutoff / kRate)) * (x - y);
        return y;
    }
};

enum class Instrument { Pluck, Bass, Lead, Pad, Kick, Snare, Hat, OpenHat, Chip };

struct Note {
    Instrument inst;
    double start;     // seconds
    double length;    // seconds held
    double pitch;     // midi note
    double velocity;  // 0..1
};

// Adds the note to `out`; each instrument shapes its own envelope and tail.
void render(const Note& n, std::vector<float>& out, Rng& rng) {
    const int begin = int(n.start * kRate);
    const double hz = midiHz(n.pitch);
    auto put = [&](int i, double v) {
        if (begin + i >= 0 && begin + i < int(out.size())) out[size_t(begin + i)] += float(v * n.velocity);
    };
    switch (n.inst) {
    case Instrument::Pluck: {
        // Karplus-Strong: a noise burst in a delay line that averages itself.
        const int period = std::max(2, int(kRate / hz));
        std::vector<double> line(static_cast<size_t>(period));
        for (double& v : line) v = rng.next();
        const int len = int((n.length + 1.2) * kRate);
        const int held = int(n.length * kRate);
        double prev = 0;
        for (int i = 0; i < len; ++i) {
            const size_t k = size_t(i % period);
            const double damp = i < held ? 0.996 : 0.97;
            const double v = line[k];
            line[k] = damp * 0.5 * (v + prev);
            prev = v;
            put(i, v * 0.5);
        }
        break;
    }
    case Instrument::Bass: {
        LowPass lp;
        double phase = 0;
        const double dt = hz / kRate;
        const int len = int((n.length + 0.08) * kRate);
        for (int i = 0; i < len; ++i) {
            const double t = double(i) / kRate;
            double saw = 2 * phase - 1 - polyBlep(phase, dt);
            phase += dt;
            if (phase >= 1) phase -= 1;
            const double env = std::min(1.0, t / 0.004) * (t < n.length ? std::exp(-t * 2.0) * 0.6 + 0.4 : 0.4 * std::exp(-(t - n.length) * 60));
            const double cutoff = 180 + 1400 * std::exp(-t * 9);
            put(i, std::tanh(lp.run(saw, cutoff, 0.6) * 1.6) * env * 0.55);
        }
        break;
    }
    case Instrument::Lead:
    case Instrument::Chip: {
        LowPass lp;
        double phase = 0;
        const bool chip = n.inst == Instrument::Chip;
        const int len = int((n.length + 0.15) * kRate);
        for (int i = 0; i < len; ++i) {
            const double t = double(i) / kRate;
            const double vib = t > 0.18 ? 0.18 * std::sin(2 * kPi * 5.5 * t) * std::min(1.0, (t - 0.18) * 3) : 0;
            const double dt = midiHz(n.pitch + (chip ? 0 : vib)) / kRate;
            const double duty = chip ? 0.25 : 0.5 + 0.2 * std::sin(2 * kPi * 0.7 * t);
            double sq = phase < duty ? 1 : -1;
            sq += polyBlep(phase, dt);
            double shifted = phase - duty;
            if (shifted < 0) shifted += 1;
            sq -= polyBlep(shifted, dt);
            phase += dt;
            if (phase >= 1) phase -= 1;
            const double attack = std::min(1.0, t / (chip ? 0.003 : 0.02));
            const double env = t < n.length ? attack * (0.75 + 0.25 * std::exp(-t * 4)) : 0.75 * std::exp(-(t - n.length) * 25);
            put(i, lp.run(sq, chip ? 5000 : 2600, 0.9) * env * 0.32);
        }
        break;
    }
    case Instrument::Pad: {
        LowPass lp;
        double phases[3] = {0, 0.33, 0.66};
        const double detune[3] = {-0.09, 0.0, 0.1};
        const int len = int((n.length + 0.6) * kRate);
        for (int i = 0; i < len; ++i) {
            const double t = double(i) / kRate;
            double v = 0;
            for (int k = 0; k < 3; ++k) {
                const double dt = midiHz(n.pitch + detune[k]) / kRate;
                v += 2 * phases[k] - 1 - polyBlep(phases[k], dt);
                phases[k] += dt;
                if (phases[k] >= 1) phases[k] -= 1;
            }
            const double env = t < n.length ? std::min(1.0, t / 0.35) : std::exp(-(t - n.length) * 6);
            put(i, lp.run(v / 3, 900 + 300 * std::sin(2 * kPi * 0.25 * t), 0.5) * env * 0.22);
        }
        break;
    }
    case Instrument::Kick: {
        double phase = 0;
        for (int i = 0; i < int(0.35 * kRate); ++i) {
            const double t = double(i) / kRate;
            phase += (45 + 110 * std::exp(-t * 30)) / kRate;
            put(i, std::sin(2 * kPi * phase) * std::exp(-t * 9) * 0.9);
        }
        break;
    }
    case Instrument::Snare: {
        OnePole lp;
        for (int i = 0; i < int(0.22 * kRate); ++i) {
            const double t = double(i) / kRate;
            const double noise = rng.next();
            const double tone = std::sin(2 * kPi * 185 * t) * std::exp(-t * 30);
            const double bright = noise - lp.run(noise, 1200);
            put(i, (bright * std::exp(-t * 18) * 0.45 + tone * 0.35));
        }
        break;
    }
    case Instrument::Hat:
    case Instrument::OpenHat: {
        OnePole lp;
        const double decay = n.inst == Instrument::Hat ? 70 : 14;
        for (int i = 0; i < int(0.3 * kRate); ++i) {
            const double t = double(i) / kRate;
            const double noise = rng.next();
            put(i, (noise - lp.run(noise, 6000)) * std::exp(-t * decay) * 0.18);
        }
        break;
    }
    }
}

// --- composing ---

struct Chord {
    int root;    // midi note of the root
    bool minor;
};

// Chord tones in order: root, third, fifth, octave, ninth.
int chordTone(const Chord& c, int index) {
    static const int major[] = {0, 4, 7, 12, 14, 16, 19};
    static const int minor[] = {0, 3, 7, 12, 14, 15, 19};
    index = std::clamp(index, 0, 6);
    return c.root + (c.minor ? minor[index] : major[index]);
}

// Note names like "C4", "F#3", "Bb5" to midi numbers.
int noteNumber(const std::string& name) {
    static const std::map<char, int> base = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
    int n = base.at(name[0]);
    size_t i = 1;
    if (i < name.size() && name[i] == '#') ++n, ++i;
    else if (i < name.size() && name[i] == 'b') --n, ++i;
    return n + 12 * (std::stoi(name.substr(i)) + 1);
}

Chord chordNamed(const std::string& name) {
    // "Am" = A minor below middle C, "F" = F major.
    const bool minor = name.back() == 'm';
    const std::string root = minor ? name.substr(0, name.size() - 1) : name;
    int n = noteNumber(root + "3");
    if (n > noteNumber("E3")) n -= 12;
    return {n, minor};
}

struct Song;

// A part fills the notes of one bar: the bar's start, its chord, the song.
using Part = std::function<void(std::vector<Note>&, double barStart, const Chord&, int barInSection, const Song&)>;

struct Section {
    int bars;
    std::vector<std::string> parts;
};

struct Song {
    std::string file;
    double bpm;
    double swing;                  // 0..0.5 of a step: late off-beat sixteenths
    std::vector<std::string> chords;  // one per bar, repeated
    std::map<std::string, Part> parts;
    std::vector<Section> sections;
    double step() const { return 60.0 / bpm / 4; }
    double stepTime(int s) const { return s * step() + (s % 2 ? swing * step() : 0); }
};

// Drums from a step string: one character per sixteenth, 'x' a hit, 'o' a
// soft hit, anything else silence.
Part drum(Instrument inst, std::string pattern) {
    return [=](std::vector<Note>& out, double bar, const Chord&, int, const Song& s) {
        for (size_t i = 0; i < pattern.size(); ++i)
            if (pattern[i] == 'x' || pattern[i] == 'o')
                out.push_back({inst, bar + s.stepTime(int(i)), s.step(), 60, pattern[i] == 'x' ? 1.0 : 0.55});
    };
}

// A line over the chord: digits are chord tones (0 root .. 6), '-' holds
// the note before, '.' rests; `octave` moves it in octaves.
Part chordLine(Instrument inst, std::string pattern, int octave, double velocity) {
    return [=](std::vector<Note>& out, double bar, const Chord& c, int, const Song& s) {
        for (size_t i = 0; i < pattern.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(pattern[i]))) continue;
            size_t len = 1;
            while (i + len < pattern.size() && pattern[i + len] == '-') ++len;
            out.push_back({inst, bar + s.stepTime(int(i)), len * s.step() * 0.92, double(chordTone(c, pattern[i] - '0') + 12 * octave),
                           velocity * (i % 4 == 0 ? 1.0 : 0.8)});
        }
    };
}

// The chord held for the whole bar.
Part pad(int octave, double velocity) {
    return [=](std::vector<Note>& out, double bar, const Chord& c, int, const Song& s) {
        for (int k : {0, 1, 2}) out.push_back({Instrument::Pad, bar, 16 * s.step(), double(chordTone(c, k) + 12 * octave), velocity});
    };
}

// A written melody of several bars: "E5:2 D5:2 -:4 ..." (note or rest ':'
// sixteenths); the section's bar number picks where in it a bar starts.
Part melody(Instrument inst, std::string tune, int barsLong, double velocity) {
    struct Event {
        int step, len, note;
    };
    std::vector<Event> events;
    std::istringstream in(tune);
    std::string word;
    int at = 0;
    while (in >> word) {
        const size_t colon = word.find(':');
        const int len = std::stoi(word.substr(colon + 1));
        const std::string name = word.substr(0, colon);
        if (name != "-") events.push_back({at, len, noteNumber(name)});
        at += len;
    }
    return [=](std::vector<Note>& out, double bar, const Chord&, int barInSection, const Song& s) {
        const int from = (barInSection % barsLong) * 16;
        for (const Event& e : events)
            if (e.step >= from && e.step < from + 16)
                out.push_back({inst, bar + s.stepTime(e.step - from), e.len * s.step() * 0.95, double(e.note), velocity});
    };
}

std::vector<Note> compose(const Song& song) {
    std::vector<Note> notes;
    int bar = 0;
    for (const Section& sec : song.sections) {
        for (int b = 0; b < sec.bars; ++b, ++bar) {
            const Chord c = chordNamed(song.chords[size_t(bar) % song.chords.size()]);
            const double start = bar * 16 * song.step();
            for (const std::string& name : sec.parts) song.parts.at(name)(notes, start, c, b, song);
        }
    }
    return notes;
}

// Renders the song: the lead instruments through an echo, everything through
// a gentle limiter; a short fade at the end.
std::vector<float> perform(const Song& song) {
    const std::vector<Note> notes = compose(song);
    int bars = 0;
    for (const Section& s : song.sections) bars += s.bars;
    const double seconds = bars * 16 * song.step() + 2.0;
    std::vector<float> dry(size_t(seconds * kRate)), wet(dry.size());
    Rng rng{12345};
    for (const Note& n : notes) render(n, n.inst == Instrument::Lead || n.inst == Instrument::Pluck ? wet : dry, rng);
    const size_t delay = size_t(song.step() * 3 * kRate);
    for (size_t i = delay; i < wet.size(); ++i) wet[i] += 0.32f * wet[i - delay];
    float peak = 1e-6f;
    for (size_t i = 0; i < dry.size(); ++i) peak = std::max(peak, std::fabs(dry[i] + wet[i]));
    const float gain = 1.2f / peak;
    std::vector<float> out(dry.size());
    for (size_t i = 0; i < out.size(); ++i) out[i] = float(std::tanh((dry[i] + wet[i]) * gain) * 0.92);
    const size_t fade = size_t(2.0 * kRate);
    for (size_t i = 0; i < fade; ++i) out[out.size() - 1 - i] *= float(i) / fade;
    return out;
}

bool writeWav(const std::string& path, const std::vector<float>& samples) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    auto put32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto put16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, f); };
    const uint32_t bytes = uint32_t(samples.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    put32(36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    put32(16);
    put16(1);
    put16(1);
    put32(kRate);
    put32(kRate * 2);
    put16(2);
    put16(16);
    std::fwrite("data", 1, 4, f);
    put32(bytes);
    for (float s : samples) put16(uint16_t(int16_t(std::lround(std::clamp(s, -1.0f, 1.0f) * 32000))));
    return std::fclose(f) == 0;
}

// --- the songs ---

// The theme (main menu): A minor, unhurried, a plucked arpeggio under a
// pulse melody.
Song theme() {
    Song s{"tarn_theme", 100, 0.08, {"Am", "F", "C", "G"}, {}, {}};
    s.parts["arp"] = chordLine(Instrument::Pluck, "0.2.3.2.1.2.3.2.", 1, 0.5);
    s.parts["pad"] = pad(1, 0.6);
    s.parts["bass"] = chordLine(Instrument::Bass, "0---..0.2---0...", 0, 0.8);
    s.parts["kick"] = drum(Instrument::Kick, "x.......x.o.....");
    s.parts["snare"] = drum(Instrument::Snare, "....x.......x...");
    s.parts["hat"] = drum(Instrument::Hat, "..o...o...o...o.");
    s.parts["tune"] = melody(Instrument::Lead,
                             "E5:6 D5:2 C5:4 B4:4  A4:6 C5:2 F5:8  E5:4 G5:4 E5:4 C5:4  D5:12 -:4 "
                             "E5:6 D5:2 C5:4 B4:4  A4:6 C5:2 F5:4 A5:4  G5:4 E5:4 C5:4 E5:4  D5:8 B4:8",
                             8, 0.7);
    s.parts["high"] = melody(Instrument::Lead,
                             "A5:4 C6:4 B5:4 A5:4  F5:8 A5:8  G5:4 E5:4 C5:4 G5:4  B5:8 D6:8 "
                             "C6:4 B5:4 A5:4 E5:4  F5:4 A5:4 C6:8  G5:6 F5:2 E5:4 C5:4  D5:16",
                             8, 0.6);
    s.sections = {{4, {"arp", "pad"}}, {8, {"arp", "pad", "bass", "tune"}}, {8, {"arp", "bass", "kick", "snare", "hat", "tune"}},
                  {8, {"arp", "pad", "bass", "kick", "snare", "hat", "high"}}, {4, {"arp", "pad"}}};
    return s;
}

// On the road (career map): D mixolydian, driving eighths, a twangy melody.
Song road() {
    Song s{"song_road", 124, 0.0, {"D", "C", "G", "D", "D", "C", "A", "A"}, {}, {}};
    s.parts["bass"] = chordLine(Instrument::Bass, "0.0.0.0.2.2.0.3.", -1, 0.85);
    s.parts["kick"] = drum(Instrument::Kick, "x.....x.x.......");
    s.parts["snare"] = drum(Instrument::Snare, "....x.......x..o");
    s.parts["hat"] = drum(Instrument::Hat, "x.x.x.x.x.x.x.x.");
    s.parts["chug"] = chordLine(Instrument::Pluck, "0.02..0.0.02..2.", 1, 0.45);
    s.parts["pad"] = pad(1, 0.45);
    s.parts["tune"] = melody(Instrument::Pluck,
                             "F#5:4 A5:4 A5:2 F#5:2 E5:4  E5:4 D5:4 C5:4 E5:4  D5:4 B4:4 G4:4 B4:4  A4:12 -:4 "
                             "F#5:4 A5:4 D6:4 A5:4  G5:4 E5:4 C5:4 E5:4  E5:4 C#5:4 A4:4 C#5:4  E5:12 -:4",
                             8, 0.85);
    s.parts["lead"] = melody(Instrument::Lead,
                             "D6:2 C6:2 A5:4 F#5:4 A5:4  G5:4 E5:4 C5:8  B4:4 D5:4 G5:4 B5:4  A5:16 "
                             "D6:2 C6:2 A5:4 F#5:4 D5:4  E5:4 G5:4 C6:8  C#6:4 B5:4 A5:4 E5:4  A5:16",
                             8, 0.55);
    s.sections = {{4, {"chug", "hat"}}, {8, {"bass", "kick", "snare", "hat", "chug"}}, {8, {"bass", "kick", "snare", "hat", "chug", "tune"}},
                  {8, {"bass", "kick", "snare", "hat", "pad", "lead"}}, {8, {"bass", "kick", "snare", "hat", "chug", "tune"}},
                  {4, {"chug", "pad"}}};
    return s;
}

// Battle (arenas, waves): E minor, fast, chip lead over a hard bass.
Song battle() {
    Song s{"song_battle", 146, 0.0, {"Em", "C", "D", "B", "Em", "C", "Am", "B"}, {}, {}};
    s.parts["bass"] = chordLine(Instrument::Bass, "0.00.00.0.00.30.", -1, 0.95);
    s.parts["kick"] = drum(Instrument::Kick, "x...x...x...x...");
    s.parts["snare"] = drum(Instrument::Snare, "....x.......x.xo");
    s.parts["hat"] = drum(Instrument::Hat, "xoxoxoxoxoxoxoxo");
    s.parts["open"] = drum(Instrument::OpenHat, "..x...x...x...x.");
    s.parts["arp"] = chordLine(Instrument::Chip, "0213021302130213", 1, 0.35);
    s.parts["tune"] = melody(Instrument::Chip,
                             "B5:4 G5:2 E5:2 B5:4 C6:4  C6:4 G5:4 E5:4 G5:4  A5:4 F#5:4 D5:4 A5:4  B5:8 D#6:8 "
                             "E6:4 B5:2 G5:2 E6:4 D6:4  C6:4 B5:4 G5:4 E5:4  A5:4 C6:4 E6:4 C6:4  B5:16",
                             8, 0.7);
    s.parts["pad"] = pad(1, 0.5);
    s.sections = {{4, {"bass", "hat"}}, {8, {"bass", "kick", "hat", "arp"}}, {8, {"bass", "kick", "snare", "hat", "arp", "tune"}},
                  {8, {"bass", "kick", "snare", "open", "pad", "arp"}}, {8, {"bass", "kick", "snare", "hat", "arp", "tune"}},
                  {4, {"bass", "kick", "pad"}}};
    return s;
}

// Dusk (towns and the evening): D minor, slow and swung, plucked and soft.
Song dusk() {
    Song s{"song_dusk", 84, 0.16, {"Dm", "Bb", "Gm", "A", "Dm", "F", "Gm", "A"}, {}, {}};
    s.parts["pad"] = pad(1, 0.55);
    s.parts["arp"] = chordLine(Instrument::Pluck, "0..2..3...2..1..", 1, 0.45);
    s.parts["bass"] = chordLine(Instrument::Bass, "0-------2---1---", 0, 0.6);
    s.parts["kick"] = drum(Instrument::Kick, "o.......o.......");
    s.parts["hat"] = drum(Instrument::Hat, "..o.o...o.o...o.");
    s.parts["tune"] = melody(Instrument::Lead,
                             "A5:6 G5:2 F5:8  F5:6 D5:2 Bb4:8  D5:4 G5:4 Bb5:4 A5:4  C#5:16 "
                             "A5:6 Bb5:2 A5:8  C6:6 A5:2 F5:8  G5:4 Bb5:4 D6:4 Bb5:4  A5:12 -:4",
                             8, 0.55);
    s.sections = {{4, {"pad", "arp"}}, {8, {"pad", "arp", "bass", "tune"}}, {8, {"arp", "bass", "kick", "hat", "tune"}},
                  {4, {"pad", "arp", "bass"}}};
    return s;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: makemusic OUTPUT_DIR\n");
        return 2;
    }
    for (const Song& song : {theme(), road(), battle(), dusk()}) {
        const std::string path = std::string(argv[1]) + "/" + song.file + ".wav";
        if (!writeWav(path, perform(song))) {
            std::fprintf(stderr, "makemusic: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
