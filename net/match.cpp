// The referee of a match on the server: scoring destroyed cars, the lead and
// win announcements, the match end, map rotation, goals and the server's bots.
// Clients only mirror the results through the calls.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/game.h"
#include "net/session.h"
#include "world/mob.h"

namespace {
// Appends `word` and a blank to an 80-character announcement, cutting what
// does not fit.
void appendWord(char (&line)[tarnnetsession::kTextBuffer], const std::string& word) {
    const size_t used = std::strlen(line);
    // Only a full line is turned away here; otherwise snprintf cuts the word to the space left and
    // keeps the terminator.
    if (used >= sizeof line - 1) return;
    std::snprintf(line + used, sizeof line - used, "%s ", word.c_str());
}
} // namespace

// --- rules ---

void tarnnetsession::setKillLimit(int n) { if (mode_ == kServer) killLimit_ = n; }
void tarnnetsession::setTeamLimit(int n) { if (mode_ == kServer) teamLimit_ = n; }
void tarnnetsession::setCashKill(int n) { if (mode_ == kServer) cashKill_ = n; }
// submitKill adds this value to the victim's cash as it stands, so a penalty is given as a
// negative number.
void tarnnetsession::setCashDeath(int n) { if (mode_ == kServer) cashDeath_ = n; }

// Raising the minimum lifts poorer slots at once, free ones included. Balances already at or above
// the new value stay as they are.
void tarnnetsession::setCashMin(int n) {
    if (mode_ != kServer) return;
    cashMin_ = n;
    for (tarnnetplayer& s : slots_)
        if (s.cash < n) s.cash = n;
}

// --- scoring ---

void tarnnetsession::announceKill(const char* key, int killerSlot, int victimSlot) {
    const std::string text = game().getStringTable().getString(key);
    char line[kTextBuffer] = {};
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        // Two blanks in a row give an empty word that is kept, so the spacing survives; an empty
        // word at the end is dropped. Markers count only as whole words: with the names Red and
        // Blue, "#1 hit #2" becomes "Red hit Blue ", while "#2!" would stay as written.
        if (!word.empty() || end < text.size()) {
            if (word == "#1") appendWord(line, slots_[killerSlot].name);
            else if (word == "#2") appendWord(line, slots_[victimSlot].name);
            else appendWord(line, word);
        }
        start = end + 1;
    }
    announce(line);
}

void tarnnetsession::submitKill(int victim, int killer) {
    if (mode_ != kServer) return;
    const int vs = getSlotByMob(victim);
    if (vs < 0) return;
    // Looked up before the victim's slot lets go of its mob. A victim without a slot is not scored
    // at all; a killer without one still costs the victim a death, but nothing is awarded or
    // announced.
    const int ks = getSlotByMob(killer);
    tarnnetplayer& v = slots_[vs];
    v.deaths += 1;
    v.mob = -1;
    v.mobUniqueId = -1;
    // The floor is applied after the change: with a minimum of 100, 120 cash and a cashDeath_ of
    // -50, the sum of 70 is lifted back to 100.
    v.cash += cashDeath_;
    if (v.cash < cashMin_) v.cash = cashMin_;
    char line[kTextBuffer];
    std::snprintf(line, sizeof line, "Submitting kill for mob: %d", killer);
    game().getConsole().print(line);

    if (ks >= 0 && victim != killer) {
        tarnnetplayer& k = slots_[ks];
        char key[16];
        std::snprintf(key, sizeof key, "killtaunt%d", std::rand() % 4);
        if (!isTeamGame()) {
            k.kills += 1;
            k.score += 1;
            k.cash += cashKill_;
            // The score is raised before this test because endMatch names the current leader. The
            // win line therefore goes out before the line of the kill that decided the match.
            if (k.score >= killLimit_) endMatch();
            announceKill(key, ks, vs);
        } else if (k.team == v.team) {
            // Destroying a team mate still counts as a kill, but it costs a point, pays no cash
            // and leaves the team scores alone.
            k.kills += 1;
            k.score -= 1;
            announceKill("killteam", ks, vs);
        } else {
            k.kills += 1;
            k.score += 1;
            k.cash += cashKill_;
            if (k.team == 0) teamScore0_ += 1;
            else teamScore1_ += 1;
            if (teamScore0_ >= teamLimit_ || teamScore1_ >= teamLimit_) endMatch();
            announceKill(key, ks, vs);
        }
    } else if (victim == killer) {
        // The death and the cash are already booked above, so only the line is left. Each text
        // needs exactly one %s, which takes the name.
        static const char* const kSuicides[] = {"%s couldn't handle it", "%s offed themself",
                                                "%s auto-butt-kicked", "%s needs practice"};
        std::snprintf(line, sizeof line, kSuicides[std::rand() % 4], v.name);
        announce(line);
    }
}

// Picks the highest score, then the fewest deaths; on a full tie the lower slot stays, since both
// comparisons are strict. With 5 points each, 2 deaths beat 3. When no slot is in use the result
// is 0, so callers can index slots_ with it unchecked.
int tarnnetsession::getLeaderSlot() const {
    int best = -1;
    for (int i = 0; i < kSlots; ++i) {
        const tarnnetplayer& s = slots_[i];
        if (!s.inUse) continue;
        if (best < 0 || s.score > slots_[best].score ||
            (s.score == slots_[best].score && s.deaths < slots_[best].deaths))
            best = i;
    }
    return best < 0 ? 0 : best;
}

// Counts n from 0 in slot order: with team 1 in slots 2 and 5, n = 1 gives 5. The result is -1
// when the team has no such member.
int tarnnetsession::getTeamMember(int n, int team) const {
    int seen = 0;
    for (int i = 0; i < kSlots; ++i) {
        if (!slots_[i].inUse || slots_[i].team != team) continue;
        if (seen++ == n) return i;
    }
    return -1;
}

void tarnnetsession::runLeadAnnouncements() {
    if (mode_ == kNone) return;
    tarnstringtable& t = game().getStringTable();
    char line[kTextBuffer];
    if (!isTeamGame()) {
        const int leader = getLeaderSlot();
        // The last announced leader is remembered, so repeated calls stay silent until the lead
        // changes hands.
        if (leader != leader_) {
            leader_ = leader;
            std::snprintf(line, sizeof line, "%s %s", slots_[leader].name, t.getString("leadtaunt"));
            announce(line);
        }
        return;
    }
    if (teamScore1_ < teamScore0_ && teamLead_ != 0) {
        teamLead_ = 0;
        std::snprintf(line, sizeof line, "%s %s", t.getString("team0"), t.getString("leadtaunt"));
        announce(line);
    }
    // teamLead_ is 0 or 1 for the leading team and -1 for a tie. When the branch above has run,
    // neither test here can hold, because team 0 is ahead.
    if (teamScore0_ < teamScore1_ && teamLead_ != 1) {
        teamLead_ = 1;
        std::snprintf(line, sizeof line, "%s %s", t.getString("team1"), t.getString("leadtaunt"));
        announce(line);
    } else if (teamScore0_ == teamScore1_ && teamLead_ != -1) {
        teamLead_ = -1;
        announce(t.getString("tietaunt"));
    }
}

void tarnnetsession::endMatch() {
    // Further kills past the limit call this again; roundOver_ keeps the announcement and the
    // match end to one per round until cycleMap clears it.
    if (mode_ != kServer || roundOver_) return;
    tarngame& g = game();
    tarnstringtable& t = g.getStringTable();
    char line[kTextBuffer];
    if (isTeamGame()) {
        const bool team0Wins = teamScore1_ < teamScore0_;
        std::snprintf(line, sizeof line, "%s %s", t.getString(team0Wins ? "team0" : "team1"), t.getString("teamwin"));
    } else {
        char key[16];
        std::snprintf(key, sizeof key, "wintaunt%d", std::rand() % 4);
        std::snprintf(line, sizeof line, "%s %s", slots_[getLeaderSlot()].name, t.getString(key));
    }
    announce(line);
    roundOver_ = true;
    sendMatchEnd();
    g.getMenu().activateMenu(false);
}

// --- map rotation ---

void tarnnetsession::addMap(const char* name) {
    if (mode_ != kServer) return;
    std::string n = name ? name : "";
    if (n.size() > 255) n.resize(255);
    maps_.push_back(n);
    mapPosition_ = 0;
}

void tarnnetsession::clearMaps() {
    if (mode_ != kServer) return;
    maps_.clear();
    mapPosition_ = 0;
}

void tarnnetsession::cycleMap() {
    if (mode_ != kServer) return;
    tarngame& g = game();
    // With no map in the rotation the match only starts again on the same map.
    if (!maps_.empty()) {
        // The position may stand one past the end after the previous call, so it wraps here before
        // use: two maps are played as 0, 1, 0.
        if (mapPosition_ >= maps_.size()) mapPosition_ = 0;
        const std::string& name = maps_[mapPosition_];
        g.getConsole().print(name.c_str());
        const std::string script = "gofile(\"multiplayer/" + name + "\")";
        g.getLua().doString(script.c_str());
        ++mapPosition_;
    }
    // Without this, endMatch would return at once in the new match and the round could not end.
    roundOver_ = false;
    sendMatchBegin();
    for (tarnnetplayer& s : slots_) {
        s.mob = -1;
        s.kills = 0;
        s.score = 0;
        s.deaths = 0;
        s.cash = cashMin_;
    }
    teamScore0_ = 0;
    teamScore1_ = 0;
}

// --- goals ---

void tarnnetsession::scoreGoal(int team) {
    if (mode_ != kServer) return;
    if (team == 0) teamScore0_ += goalValue_;
    else teamScore1_ += goalValue_;
    tarnstringtable& t = game().getStringTable();
    char line[kTextBuffer];
    std::snprintf(line, sizeof line, "%s %s", t.getString(team == 0 ? "team0" : "team1"), t.getString("teamscore"));
    announce(line);
    playSoundAll(soundCrowd_);
    playSoundAll(soundBuzzer_);
}

// --- bots ---

void tarnnetsession::addBotType(const tarnbottype& type) { botTypes_.push_back(type); }

int tarnnetsession::getBotSlotOfTeam(int team) const {
    for (int i = 0; i < kSlots; ++i)
        if (botFlags_[i] && slots_[i].inUse && slots_[i].team == team) return i;
    return -1;
}

void tarnnetsession::addBots() {
    tarngame& g = game();
    g.getConsole().print("adding botss");
    if (mode_ != kServer) return;
    g.getConsole().print("adding bots");
    const int count = botCount_ < kMaxBots ? botCount_ : kMaxBots;
    // Bots fill the slots from 1 upwards; slot 0 is left alone.
    for (int i = 1; i <= count; ++i) {
        g.getConsole().print("adding bot");
        botFlags_[i] = true;
        resetSlot(i);
        tarnnetplayer& s = slots_[i];
        s.inUse = 1;
        s.templatesSent = 1;
        s.worldSent = 1;
        // Bots in a team game all start in team 0, and balanceTeams moves them over one by one.
        // Outside team games 10 keeps them apart from teams 0 and 1.
        s.team = isTeamGame() ? 0 : 10;
        s.ping = 0;
        s.setId(plat::kUnassignedPlayerId);
        std::snprintf(s.name, sizeof s.name, "%s", g.getStringTable().getString("bot"));
    }
}

void tarnnetsession::respawnBots() {
    if (mode_ != kServer || botTypes_.empty()) return;
    tarngame& g = game();
    for (int i = 0; i < kSlots; ++i) {
        // Only bots without a mob go on. If creating the mob fails below, the slot stays without
        // one and is tried again at the next call.
        if (!botFlags_[i] || !slots_[i].inUse || getSlotMob(i) >= 0) continue;
        const tarnbottype& type = botTypes_[std::rand() % botTypes_.size()];
        int car = type.carType;
        if (isSoccer()) car = slots_[i].team != 0 ? teamCar(1) : teamCar(0);
        const int mob = g.addBeingFromTypeAI(car, 0, 0, 2, type.aiMode);
        if (!g.isMobInUse(mob)) continue;
        if (type.gun1 >= 0) g.setWeapon(mob, 1, type.gun1, false);
        if (type.gun2 >= 0) g.setWeapon(mob, 2, type.gun2, false);
        // The mob's team number is one above the slot's, so slot teams 0 and 1 become 1 and 2.
        g.getMob(mob)->setTeam(slots_[i].team + 1);
        g.placeWaypointMob(mob);
        slots_[i].cash = 0;
        setSlotMob(i, mob);
    }
}

// Moves at most one bot per call. Team 0 may be one ahead: 2 against 3 becomes 3 against 2 and
// then rests, where a symmetric test would send a bot back and forth.
void tarnnetsession::balanceTeams() {
    if (mode_ != kServer || !isTeamGame()) return;
    const int n0 = countTeam(0), n1 = countTeam(1);
    if (n0 < n1) {
        const int bot = getBotSlotOfTeam(1);
        if (bot >= 0) setSlotTeam(bot, 0);
    } else if (n0 > n1 + 1) {
        const int bot = getBotSlotOfTeam(0);
        if (bot >= 0) setSlotTeam(bot, 1);
    }
}

void tarnnetsession::releaseLostMobs() {
    if (mode_ != kServer) return;
    for (int i = 0; i < kSlots; ++i) {
        tarnnetplayer& s = slots_[i];
        // Bots are passed over because respawnBots gives them a new mob itself.
        if (!s.inUse || botFlags_[i] || getSlotMob(i) >= 0) continue;
        if (s.cash < cashMin_) s.cash = cashMin_;
        s.mob = -1;
        s.mobUniqueId = -1;
    }
}
