// The scoreboard (while Tab is held or the round is over) and the name tags
// over other players' cars, rebuilt from the player slots every frame.
#include <cstdio>
#include <string>

#include "engine/game.h"
#include "net/session.h"
#include "world/mob.h"

namespace {
// Distances here are in UI units and get multiplied by the game's UI scale when drawn; y counts
// downwards from the top. Text row r starts at 19 + 3.1 * r, so the third row (r = 2) sits at
// 25.2.
constexpr float kRowStep = 3.1f;
constexpr float kHeaderY = 16.0f;
constexpr float kFirstRowY = 19.0f;
// Left edges of the player, ping, score, deaths and cash cells. The header loop and the row loop
// in drawHud both index it from 0 to 4, so its order must match kHeaders and the cells array
// there.
constexpr float kColumns[] = {20, 41, 49, 57, 67};
constexpr float kDebugColumn = 74;

std::string number(int v) { return std::to_string(v); }
} // namespace

// Both drawScoreboard and drawHud ask this, so the panel and its text appear and vanish together.
bool tarnnetsession::scoreboardShown() const {
    if (!scoresShown_ && !roundOver_) return false;
    return mode_ != kNone && game_ && !game_->isPaused();
}

// Sizes the panel from the number of slots in use, plus one row for the column header and, in team
// games, two for the team headers. Four players in a team game give a height of 5 * 3.1 + 6.2 =
// 21.7, a centre at 27.85 and 1 + 4 + 2 = 7 quads.
tarnnetsession::ScorePanel tarnnetsession::getScorePanel() const {
    const int n = getNumPlayers();
    const int extra = isTeamGame() ? 2 : 0;
    ScorePanel p;
    p.height = (n + 1) * kRowStep + (isTeamGame() ? 2 * kRowStep : 0.0f);
    p.centreY = p.height / 2 + 17;
    p.rowQuads = 1 + n + extra;
    return p;
}

// Team games list team 0's header and members, then team 1's; other games list the slots in use in
// slot order. Nothing is sorted by score: the leader is only marked, with colour 1 and a star.
std::vector<tarnnetsession::ScoreRow> tarnnetsession::getScoreRows() const {
    std::vector<ScoreRow> rows;
    const int leader = getLeaderSlot();
    auto player = [&](int slot, int colour) {
        const tarnnetplayer& s = slots_[slot];
        ScoreRow r{slot, slot == leader ? 1 : colour, s.name, number(s.ping), number(s.score), number(s.deaths),
                   number(s.cash)};
        if (slot == leader) r.name += "*";
        rows.push_back(r);
    };
    if (isTeamGame()) {
        tarnstringtable* t = game_ ? &game_->getStringTable() : nullptr;
        for (int team = 0; team < 2; ++team) {
            const int colour = team == 0 ? 6 : 7;
            const int score = team == 0 ? teamScore0_ : teamScore1_;
            // teamLead_ holds the leading team, or -1 for a tie. With teamLead_ at 1, team 0 reads
            // "losing" and team 1 "winning".
            const char* state = teamLead_ == team ? "winning" : (teamLead_ == -1 ? "tied" : "losing");
            // Slot -1 marks a header so that drawHud does not look up a player for it. The state
            // word is joined straight to the score, and the empty cells are skipped when drawn.
            ScoreRow header{-1, colour, t ? t->getString(team == 0 ? "team0" : "team1") : "",
                            "", number(score) + (t ? t->getString(state) : ""), "", ""};
            rows.push_back(header);
            const int count = countTeam(team);
            for (int i = 0; i < count; ++i) {
                // A negative result means no such member and must not reach player(), which
                // indexes slots_ without a check.
                const int slot = getTeamMember(i, team);
                if (slot >= 0) player(slot, colour);
            }
        }
    } else {
        for (int i = 0; i < kSlots; ++i)
            if (slots_[i].inUse) player(i, 0);
    }
    return rows;
}

void tarnnetsession::drawScoreboard() {
    if (!scoreboardShown()) return;
    tarngame& g = game();
    const float s = g.getUiScale();
    float left, top;
    g.getViewTopLeft(left, top);
    const ScorePanel p = getScorePanel();
    // The 2 extra units are the margin that ScorePanel.height leaves out.
    scoreBack_.setSize(64 * s, (p.height + 2) * s);
    scoreBack_.setPosition(left + 48 * s, top - p.centreY * s);
    scoreBack_.draw();
    scoreEntry_.setSize(60 * s, 3 * s);
    for (int i = 0; i < p.rowQuads; ++i) {
        // Quad 0 lies behind the column headers at 17.5, and the later ones follow at the text's
        // row step: 20.6, 23.7 and so on.
        scoreEntry_.setPosition(left + 47 * s, top - (17.5f + kRowStep * i) * s);
        scoreEntry_.draw();
    }
}

void tarnnetsession::drawHud() {
    // Comes before the early returns, so the announcements also run while the game is paused or no
    // scoreboard is shown.
    runLeadAnnouncements();
    if (!game_) return;
    tarngame& g = game();
    if (g.isPaused()) return;
    tarntext& text = g.getText();
    const float s = g.getUiScale();
    if (scoreboardShown()) {
        tarnstringtable& t = g.getStringTable();
        static const char* const kHeaders[] = {"player", "ping", "score", "deaths", "cash"};
        for (int c = 0; c < 5; ++c) text.drawText(s * kColumns[c], -s * kHeaderY, t.getString(kHeaders[c]), 1, 1.0f, 1, 0);
        const std::vector<ScoreRow> rows = getScoreRows();
        for (size_t r = 0; r < rows.size(); ++r) {
            const ScoreRow& row = rows[r];
            const float y = -s * (kFirstRowY + kRowStep * static_cast<float>(r));
            const std::string* cells[] = {&row.name, &row.ping, &row.score, &row.deaths, &row.cash};
            for (int c = 0; c < 5; ++c)
                if (!cells[c]->empty()) text.drawText(s * kColumns[c], y, cells[c]->c_str(), row.colour, 1.0f, 0, 0);
            // The slot test keeps team headers, whose slot is -1, from indexing slots_.
            if (g.getDebug() && row.slot >= 0) {
                const tarnnetplayer& p = slots_[row.slot];
                tarnmob* m = g.getMob(p.mob);
                char line[64];
                std::snprintf(line, sizeof line, "%d %d %d %d", p.mob, m->getTeam(), p.team, m->getControllerTarget());
                text.drawText(s * kDebugColumn, y, line, row.colour, 1.0f, 0, 0);
            }
        }
        if (g.getDebug()) {
            // Places the mob list below the table. With 5 rows k is 12, so the title is at 41 and
            // the mobs at 43, 45 and so on, while the last score row is at 31.4.
            const int k = 2 * static_cast<int>(rows.size()) + 2;
            text.drawText(s * 30, -s * static_cast<float>(2 * k + 17), "Mob index | id", 4, 1.0f, 0, 0);
            int j = 0;
            for (int i = 0; i < tarngame::kMobs; ++i) {
                if (!g.isMobInUse(i)) continue;
                const tarnmobinfo info = g.getMobInfo(i);
                char line[80];
                std::snprintf(line, sizeof line, "Mob Index:%d ID:%d team:%d", i, info.uniqueId, info.team);
                text.drawText(s * 30, -s * static_cast<float>(2 * k + 2 * j + 19), line, 4, 1.0f, 0, 0);
                ++j;
            }
        }
        // The name tags are left out while the scoreboard is up.
        return;
    }
    if (mode_ == kNone) return;
    // Name tags over the other players' cars.
    const int localTeam = localSlot_ >= 0 && localSlot_ < kSlots ? slots_[localSlot_].team : -1;
    const std::string hostile = std::string("(") + g.getStringTable().getString("hostile") + ")";
    for (int i = 0; i < kSlots; ++i) {
        const tarnnetplayer& p = slots_[i];
        if (!p.inUse) continue;
        // Goes through getSlotMob rather than p.mob, so a mob that has taken over a dead car's
        // index does not get the old player's tag.
        const int mob = getSlotMob(i);
        if (mob < 0 || mob == g.getPlayerMob()) continue;
        tarnmob* m = g.getMob(mob);
        std::string tag = p.name;
        int colour = 3;
        float offset = 7;
        if (isTeamGame() && p.team == localTeam) {
            colour = 4;
        } else {
            // Outside team games every other player counts as hostile. The second line makes the
            // tag taller, and team games lift such a tag from 7 to 10 units above the car.
            tag += "\n" + hostile;
            if (isTeamGame()) offset = 10;
        }
        text.drawWorldText(m->getX(), m->getY() + offset, tag.c_str(), colour, 1.0f, 0, 1);
    }
}
