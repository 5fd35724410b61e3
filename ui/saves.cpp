/*
 * Turns the running career into a text of keyed words and back. Saving builds the text from the
 * player profile, towns, missions and sound settings and hands it over to replace the slot's file.
 * Loading reads the file, splits it into words and runs one parser over them twice: first without
 * a game on a scratch profile, to judge the file, then with the game, to apply it. The second pass
 * sets towns, missions, sound and Lua globals as it goes, while the profile is handed to the game
 * only after it. The slot functions wrap this under names made from a slot number, and slot labels
 * use the same check as loading.
 */
#include "ui/saves.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/game.h"
#include "platform/files/files.h"
#include "script/args.h"

namespace {

constexpr const char* kEmptyLabel = "-empty-";
constexpr float kRefusedSeconds = 6.0f;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// A name as one word of the file: white space becomes '_', and an empty name
// is written as "_" so that the words after it keep their places.
std::string toFileWord(const char* text) {
    std::string out = text ? text : "";
    for (char& c : out)
        if (isBlank(c)) c = '_';
    if (out.empty()) out = "_";
    return out;
}

// The way back is not exact: "Big_Joe" and "Big Joe" are both written as "Big_Joe" and both come
// back as "Big Joe". The "_" of an empty name comes back as one space.
std::string fromFileWord(std::string word) {
    for (char& c : word)
        if (c == '_') c = ' ';
    return word;
}

// "%f" in the C locale whatever the process locale is.
std::string fixed6(double value) {
    // The largest double has 309 digits before the point; with sign, point and six decimals that
    // is 317 characters, so 400 hold any finite value.
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof(buf), value, std::chars_format::fixed, 6);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0.000000");
}

// The attribute makes the compiler check the arguments against the format: 2 is the position of
// the format, 3 that of the first value.
void appendf(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void appendf(std::string& out, const char* format, ...) {
    char buf[600];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buf, sizeof(buf), format, args);
    va_end(args);
    // vsnprintf returns the length the full text would have had. A result of 700 means the buffer
    // holds only the first 599 characters and a closing zero, so 599 are added. A negative result
    // is a formatting error and adds nothing.
    if (n > 0) out.append(buf, static_cast<std::size_t>(n) < sizeof(buf) ? static_cast<std::size_t>(n) : sizeof(buf) - 1);
}

// Line ends count like any other white space, so the parser sees one flat row of words and no
// lines: "!Town 0 500", a line end and "Trader" give four words.
std::vector<std::string> splitWords(const std::string& text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isBlank(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !isBlank(text[i])) ++i;
        // White space at the end of the text leaves start at the end too, and no empty word may
        // come of it.
        if (i > start) words.emplace_back(text, start, i - start);
    }
    return words;
}

// Reads at most `limit` bytes; `whole` tells whether the file ended within them.
bool readFile(const std::string& path, std::size_t limit, std::string& out, bool& whole) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    out.clear();
    char buf[8192];
    whole = true;
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) {
        // The limit itself is allowed: a file of exactly `limit` bytes is whole, and only one byte
        // more cuts the text to the limit and clears `whole`.
        if (out.size() + n > limit) {
            out.append(buf, limit - out.size());
            whole = false;
            break;
        }
        out.append(buf, n);
    }
    // fread gives 0 at the end of the file and on an error alike, so the stream has to be asked
    // which it was, and before fclose ends its life.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    return !failed;
}

// Why a save file is refused.
struct Damage {
    std::string why;
    void set(const char* reason) {
        // The first reason is the one reported; later ones do not replace it.
        if (why.empty()) why = reason;
    }
};

// Values after a key, read the way the file was written: a value that is not
// there (another word, or the end) keeps what the field holds.
class SaveReader {
public:
    SaveReader(const std::vector<std::string>& words, Damage& damage) : words_(words), damage_(damage) {}

    // Takes the next word whatever it is, even one that looks like a key or a number.
    bool word(std::string& out) {
        if (i_ >= words_.size()) return false;
        out = words_[i_++];
        return true;
    }
    // A whole number in the int32_t range is stored and the reader moves on. Any other word is
    // left unread and is no damage, so the caller's next read meets it again. A whole number out
    // of range is damage.
    bool integer(int32_t& value) {
        if (i_ >= words_.size()) return false;
        const std::string& w = words_[i_];
        const char* begin = w.c_str();
        const char* end = begin + w.size();
        // from_chars knows no leading '+', so it is stepped over here. "+-5" would then be read as
        // -5, hence the second test.
        if (begin != end && *begin == '+') {
            ++begin;
            if (begin != end && *begin == '-') return false;
        }
        if (begin == end) return false;
        int64_t v = 0;
        auto r = std::from_chars(begin, end, v);
        // This test has to come before the range test. For "12abc" or "Cars" parsing stops before
        // the end, which means another word; for a number of thirty digits it runs to the end with
        // an error, which means damage.
        if (r.ptr != end) return false;   // not a whole number: another word
        if (r.ec != std::errc() || v < INT32_MIN || v > INT32_MAX) {
            damage_.set("number out of range");
            return false;
        }
        value = static_cast<int32_t>(v);
        ++i_;
        return true;
    }
    bool real(float& value) {
        if (i_ >= words_.size()) return false;
        double v = 0;
        if (!scriptParseNumber(words_[i_].c_str(), &v)) return false;
        const float f = static_cast<float>(v);
        // Tested after the narrowing, so that a value which fits a double but not a float is
        // refused as well.
        if (!std::isfinite(f)) {
            damage_.set("number out of range");
            return false;
        }
        value = f;
        ++i_;
        return true;
    }

private:
    // Both are references: the words and the damage record must outlive the reader.
    const std::vector<std::string>& words_;
    Damage& damage_;
    // The next unread word. integer() and real() move it only when they succeed.
    std::size_t i_ = 0;
};

// What the file holds against what it says it holds. The number of count keys is kept so that a
// missing or repeated TownCount or MissionCount can be told from a single one.
struct Counts {
    int towns = 0, missions = 0;
    int townCountKeys = 0, missionCountKeys = 0;
    // Stays -1 when the key has no readable number after it, which the check then refuses as
    // negative.
    int32_t townCount = -1, missionCount = -1;
};

// One pass over the words. Without a game nothing is applied: the pass only
// counts what the file holds, so a damaged file is refused before anything
// changes.
void readSave(const std::vector<std::string>& words, tarngame* game, tarnprofile& p, Counts& counts,
              Damage& damage) {
    SaveReader r(words, damage);
    // Keys with one whole number that goes straight into a profile field. A new field of this kind
    // needs an entry here and a line in buildSaveText, or it is lost between saving and loading.
    struct IntKey { const char* key; int32_t tarnprofile::*field; };
    static const IntKey intKeys[] = {
        {"!Difficulty", &tarnprofile::difficulty}, {"!Stage", &tarnprofile::stage},
        {"!Repairs", &tarnprofile::repairs},       {"!Scouting", &tarnprofile::scouting},
        {"!Weapons", &tarnprofile::weapons},       {"!CarParts", &tarnprofile::carParts},
        {"!Tequila", &tarnprofile::tequila},       {"!Fireworks", &tarnprofile::fireworks},
        {"!Swag", &tarnprofile::swag},             {"!Pills", &tarnprofile::pills},
    };
    std::string key;
    // After a record with values missing the loop finds its place by itself: the record stops at
    // the first word that is no number, and that word is tested here as a key.
    while (r.word(key)) {
        bool known = false;
        for (const IntKey& k : intKeys) {
            if (key == k.key) {
                r.integer(p.*k.field);
                known = true;
                break;
            }
        }
        if (known) continue;

        if (key == "!Player") {
            std::string name;
            // The name is taken unseen. Had an empty name been written as nothing, the cash would
            // be read as the name.
            if (r.word(name)) {
                p.setName(fromFileWord(name).c_str());
                r.integer(p.cash);
            }
        } else if (key == "!CarInfo") {
            // Reading stops at the first missing number, so that one and those after it stay -1.
            // The three go into Lua globals, not into the profile, and are set before loadGame
            // runs control.lua.
            int32_t car = -1, gun1 = -1, gun2 = -1;
            if (r.integer(car) && r.integer(gun1)) r.integer(gun2);
            if (game) {
                char text[64];
                std::snprintf(text, sizeof(text), "playerCar = %d", static_cast<int>(car));
                game->getLua().doString(text);
                std::snprintf(text, sizeof(text), "playerWeapon1 = %d", static_cast<int>(gun1));
                game->getLua().doString(text);
                std::snprintf(text, sizeof(text), "playerWeapon2 = %d", static_cast<int>(gun2));
                game->getLua().doString(text);
            }
        } else if (key == "!Health") {
            r.real(p.health);
        } else if (key == "!MapLocation") {
            if (r.real(p.mapX) && r.real(p.mapY)) r.real(p.mapAngle);
        } else if (key == "!Time") {
            // Ticks are unsigned but travel as int32_t. The casts undo each other: 3000000000 is
            // written as -1294967296 and read back as 3000000000.
            int32_t ticks = static_cast<int32_t>(p.ticks);
            if (r.integer(ticks)) p.ticks = static_cast<uint32_t>(ticks);
        } else if (key == "!Mouse") {
            r.real(p.mouse);
        } else if (key == "!MusicOn") {
            r.integer(p.musicOn);
            if (game) {
                if (p.musicOn != 0) game->getSound().musicScore(true);
                else game->getSound().stopMusic();
            }
        } else if (key == "!MusicVol") {
            r.real(p.musicVolume);
            if (game) game->getSound().setMusicVol(p.musicVolume);
        } else if (key == "!Town") {
            ++counts.towns;
            int32_t index = -1;
            r.integer(index);
            // Starts from the town as it stands, so values the record lacks keep their present
            // ones when the whole town is set below. The checking pass fills a blank town and
            // drops it.
            tarntown t = game ? game->getTownTable().getTown(index) : tarntown{};
            std::string name, label;
            // `game` is tested last on purpose: the checking pass must take the cash and the name
            // too, or the two passes would read different words. The name is only printed, not
            // stored in the town.
            if (r.integer(t.storeCash) && r.word(name) && game) {
                char line[300];
                std::snprintf(line, sizeof(line), "%s %d", name.c_str(), static_cast<int>(t.storeCash));
                game->getConsole().print(line);
            }
            // Takes the word "Trader" without looking at it; after it stock and price alternate,
            // one pair for each kind of goods.
            if (r.word(label)) {
                for (int k = 0; k < tarngoods::kKinds; ++k)
                    if (!r.integer(t.stock[k]) || !r.integer(t.price[k])) break;
            }
            if (game) {
                game->getConsole().print("tequlia");
                game->getConsole().printInt(t.stock[tarngoods::kTequila]);
            }
            // Takes the word "Cars". If the list above broke off there, the word is still unread,
            // as integer() leaves it in place.
            if (r.word(label)) {
                for (int k = 0; k < tarntown::kDealerCars; ++k)
                    if (!r.integer(t.dealerCar[k])) break;
            }
            if (game) game->getTownTable().setTown(t, index);
        } else if (key == "!Mission") {
            ++counts.missions;
            std::string name;
            int32_t state = -1, countdown = -1;
            if (r.word(name) && r.integer(state)) r.integer(countdown);
            if (game) {
                tarnmissionboard& board = game->getMissionBoard();
                // A "_" in a name may be the name's own: the word as written first.
                int slot = board.findMission(name.c_str());
                if (slot < 0) slot = board.findMission(fromFileWord(name).c_str());
                // A mission the board does not know is not set. The check compares only the number
                // of records, so such a file is not refused for it.
                if (slot >= 0) board.setMissionStateAndCountdown(slot, state, countdown);
                const tarnmission& m = board.getMission(slot);
                char line[64];
                std::snprintf(line, sizeof(line), "%d %d %d", m.getId(), m.getState(), m.getCountdown());
                game->getConsole().print(line);
            }
        } else if (key == "TownCount") {
            ++counts.townCountKeys;
            r.integer(counts.townCount);
        } else if (key == "MissionCount") {
            ++counts.missionCountKeys;
            r.integer(counts.missionCount);
        }
        // Any other word ("SaveFile", "End_of_File", a stray value) is passed over.
    }
}

// Refuses what the writer never makes: a file that is cut short, has no
// marker, holds overlong words or numbers, or whose counts disagree with its
// records.
std::string checkSave(const std::vector<std::string>& words, const tarnprofile& profile) {
    // The empty test stands first because front() and back() need at least one word.
    if (words.empty() || words.front() != "SaveFile") return "not a save file";
    // The writer puts this word last, so a file cut anywhere, even within the word, ends in
    // something else.
    if (words.back() != "End_of_File") return "cut short (no End_of_File)";
    for (const std::string& w : words)
        if (w.size() > tarnsavemanager::kMaxWord) return "a word longer than 255 characters";
    Damage damage;
    Counts counts;
    tarnprofile scratch = profile;
    // The null game and the scratch copy keep this pass from touching the running career or the
    // caller's profile.
    readSave(words, nullptr, scratch, counts, damage);
    if (!damage.why.empty()) return damage.why;
    // Needs exactly one TownCount, in range and equal to the records found: "TownCount 3" with two
    // !Town records is refused.
    if (counts.townCountKeys != 1 || counts.townCount < 0 || counts.townCount > tarntowntable::kTowns ||
        counts.townCount != counts.towns)
        return "town count does not match its towns";
    if (counts.missionCountKeys != 1 || counts.missionCount < 0 ||
        counts.missionCount > tarnmissionboard::kMissions || counts.missionCount != counts.missions)
        return "mission count does not match its missions";
    return std::string();
}

void report(tarngame& g, const std::string& text) {
    g.getConsole().print(text.c_str());
    std::fprintf(stderr, "%s\n", text.c_str());
}

// A refused save tells the player why, not only the console.
void refuse(tarngame& g, const std::string& why, const std::string& path) {
    report(g, "save not loaded, " + why + ": " + path);
    const std::string line = std::string(g.getStringTable().getString("save not loaded")) + ": " + why;
    g.getMessageLine().message(line.c_str(), kRefusedSeconds);
}

std::string slotName(int slot) {
    char name[32];
    std::snprintf(name, sizeof(name), "slot%d", slot);
    return name;
}

} // namespace

std::string tarnsavemanager::getSavePath(const char* name) const {
    tarngame* g = getGame();
    std::string folder = g ? plat::mapPath(g->getLua().getWorkingDirectory()) : std::string();
    folder += folder.empty() ? "saves/" : "/saves/";
    // Runs of slashes become one, since the folder may already end in one: "data/" turns into
    // "data//saves/" and then "data/saves/".
    std::string clean;
    for (char c : folder)
        if (!(c == '/' && !clean.empty() && clean.back() == '/')) clean += c;
    std::string file = name ? name : "";
    for (char& c : file)
        if (c == '/' || c == '\\') c = '_';
    return clean + file + ".fsv";
}

std::string tarnsavemanager::buildSaveText() const {
    tarngame* g = getGame();
    if (!g) return std::string();
    tarnprofile p;
    g->getPlayerInfo(p);
    // The car is used without a test, so a player car must exist; saveGame makes sure of that
    // before it asks for the text.
    tarnmob* car = g->getMob(g->getPlayerMob());

    std::string out = "SaveFile\n";
    appendf(out, "!Player %s %d\n", toFileWord(p.name).c_str(), static_cast<int>(p.cash));
    appendf(out, "!CarInfo %d %d %d \n", static_cast<int>(car->getTemplate()),
            static_cast<int>(car->getWeapon1Info().gunTypeIndex), static_cast<int>(car->getWeapon2Info().gunTypeIndex));
    out += "!Health " + fixed6(p.health) + " \n";
    out += "!MapLocation " + fixed6(p.mapX) + " " + fixed6(p.mapY) + " " + fixed6(p.mapAngle) + "\n";
    appendf(out, "!Time %d\n", static_cast<int>(static_cast<int32_t>(p.ticks)));
    appendf(out, "!Difficulty %d\n", static_cast<int>(p.difficulty));
    // Mouse sense, music state and volume are asked of the running game, not taken from p like the
    // values around them.
    out += "!Mouse " + fixed6(g->getMouseSense()) + "\n";
    appendf(out, "!MusicOn %d\n", g->getSound().musicPlaying() ? 1 : 0);
    out += "!MusicVol " + fixed6(g->getSound().getMusicVol()) + "\n";
    const struct { const char* key; int32_t value; } fields[] = {
        {"!Stage", p.stage},       {"!Repairs", p.repairs}, {"!Scouting", p.scouting},
        {"!Weapons", p.weapons},   {"!CarParts", p.carParts}, {"!Tequila", p.tequila},
        {"!Fireworks", p.fireworks}, {"!Swag", p.swag},      {"!Pills", p.pills},
    };
    for (const auto& f : fields) appendf(out, "%s %d\n", f.key, static_cast<int>(f.value));

    const tarntowntable& towns = g->getTownTable();
    // Must equal the number of !Town lines below, or checkSave refuses the file.
    appendf(out, "TownCount %d\n", towns.getTownCount());
    for (int i = 0; i < towns.getTownCount(); ++i) {
        const tarntown t = towns.getTown(i);
        appendf(out, "!Town %d %d %s \n", i, static_cast<int>(t.storeCash), toFileWord(t.name).c_str());
        // "Trader" and "Cars" may not be dropped: the reader takes one word before each of the two
        // lists, and without the label that would be the first number.
        out += "Trader ";
        for (int k = 0; k < tarngoods::kKinds; ++k)
            appendf(out, "%d %d ", static_cast<int>(t.stock[k]), static_cast<int>(t.price[k]));
        out += "\nCars ";
        for (int k = 0; k < tarntown::kDealerCars; ++k) appendf(out, "%d ", static_cast<int>(t.dealerCar[k]));
        out += "\n";
    }

    const tarnmissionboard& board = g->getMissionBoard();
    const int missions = board.getMissionCount();
    appendf(out, "MissionCount %d \n", missions);
    for (int i = 0; i < missions; ++i) {
        const tarnmission& m = board.getMission(i);
        appendf(out, "!Mission %s %d %d\n", toFileWord(m.getName()).c_str(), m.getState(), m.getCountdown());
    }
    // Nothing may be written after this word, as checkSave wants it last.
    out += "End_of_File";
    return out;
}

bool tarnsavemanager::saveGame(const char* name) {
    tarngame* g = getGame();
    if (!g) return false;
    const int mode = g->getGameMode();
    if (g->getPlayerMob() == -1 || (mode != 0 && mode != 3)) return false;
    std::string problem;
    if (!plat::replaceFileDurably(getSavePath(name), buildSaveText(), problem)) {
        report(*g, "save failed: " + problem);
        return false;
    }
    return true;
}

bool tarnsavemanager::loadGame(const char* name) {
    tarngame* g = getGame();
    if (!g) return false;
    const std::string path = getSavePath(name);
    std::string text;
    bool whole = false;
    if (!readFile(path, kMaxFileSize, text, whole)) return false;
    if (!whole) {
        refuse(*g, "larger than 1 MiB", path);
        return false;
    }
    const std::vector<std::string> words = splitWords(text);
    tarnprofile p;
    // Starts from the current profile: a field whose key the file lacks keeps its present value.
    g->getPlayerInfo(p);
    const std::string problem = checkSave(words, p);
    if (!problem.empty()) {
        refuse(*g, problem, path);
        return false;
    }
    // Filled again by the second pass but not looked at, because the same words have just been
    // checked.
    Counts counts;
    Damage damage;
    readSave(words, g, p, counts, damage);
    // The day clock and control.lua come after this, so that they run with the loaded profile in
    // place.
    g->setPlayerInfo(p);
    g->updateDayClock();
    g->getLua().doString("gofile(\"control.lua\")");
    return true;
}

void tarnsavemanager::newGame(const char* name) {
    tarngame* g = getGame();
    if (!g) return;
    // Runs before the profile is read, so whatever the script changes in it is kept and only the
    // name is replaced.
    g->getLua().doString("gofile(\"control.lua\")");
    tarnprofile p;
    g->getPlayerInfo(p);
    p.setName(name);
    g->setPlayerInfo(p);
    g->updateDayClock();
    g->getMenu().activateMenu(false);
    g->getConsole().print("startGame");
}

void tarnsavemanager::setSlot(int slot) {
    currentSlot_ = slot;
    if (tarngame* g = getGame()) g->getConsole().print("setSlot");
}

void tarnsavemanager::loadSlot(int slot) {
    // The slot becomes current even if the load then fails, and a later saveSlot writes to it.
    currentSlot_ = slot;
    if (tarngame* g = getGame()) g->getConsole().print("loadSlot");
    loadGame(slotName(slot).c_str());
}

bool tarnsavemanager::saveSlot() {
    // -1 is the state after init, before a slot is chosen.
    if (currentSlot_ < 0 || currentSlot_ >= kSlots) return false;
    const bool saved = saveGame(slotName(currentSlot_).c_str());
    if (tarngame* g = getGame()) g->getConsole().print("saveSlot");
    return saved;
}

void tarnsavemanager::listSaves() {
    tarngame* g = getGame();
    if (!g) return;
    for (int i = 0; i < kSlots; ++i) g->getConsole().print(getSlotLabel(i).c_str());
}

std::string tarnsavemanager::getSlotLabel(int slot) const {
    std::string text;
    bool whole = false;
    if (!readFile(getSavePath(slotName(slot).c_str()), kMaxFileSize, text, whole)) return kEmptyLabel;
    const std::vector<std::string> words = splitWords(text);
    if (words.empty()) return kEmptyLabel;
    // A written file begins "SaveFile !Player name", so the third word is the player's name. It is
    // taken by position, before the check, to have a name for damaged files too.
    std::string label = words.size() >= 3 ? fromFileWord(words[2]) : std::string();
    // A file that loading would refuse says so, first, so a cut label still shows it.
    tarngame* g = getGame();
    if (g && (!whole || !checkSave(words, g->getProfile()).empty())) {
        const std::string damaged = g->getStringTable().getString("damaged save");
        label = label.empty() ? damaged : damaged + ": " + label;
    } else if (words.size() < 3) {
        // Reached only without a game. With one, a file of fewer than three words cannot hold both
        // count keys and is labelled damaged above.
        return kEmptyLabel;
    }
    if (label.size() > kLabelLength) label.resize(kLabelLength);
    return label;
}
