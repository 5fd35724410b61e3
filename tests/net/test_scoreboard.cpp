// The scoreboard's panel and rows, built from the player slots.
#include <gtest/gtest.h>

#include "net_fixture.h"

namespace {
// Adds players straight to a server session under made-up ids, changes their slots, kills and
// goals, and checks the panel and rows computed from them. No client joins, so the results can be
// read at once, with nothing to deliver first. The host holds slot 0, so added players start at
// slot 1, and their ids need to differ only in port.
plat::PlayerId fakeId(uint16_t port) { return plat::PlayerId{0x0100007f, port}; }

class Scoreboard : public NetFixture {
protected:
    void start(const char* type) { makeServer(serverOptions(type)); }
};

TEST_F(Scoreboard, ShownWhileTabOrRoundOverAndOnlyInASession) {
    HeadlessGame single(serverOptions());
    single.game->makeCurrent();
    single->getNetSession().setShowScores(true);
    EXPECT_FALSE(single->getNetSession().scoreboardShown());
    start("Free4All");
    EXPECT_FALSE(ss().scoreboardShown());
    ss().setShowScores(true);
    EXPECT_TRUE(ss().scoreboardShown());
    ss().setShowScores(false);
    ss().endMatch();
    EXPECT_TRUE(ss().scoreboardShown());
    ss().drawScoreboard();
    ss().drawHud();
}

TEST_F(Scoreboard, PanelGrowsWithPlayersAndTeamHeaders) {
    struct Case { const char* type; int extraPlayers; float height; int quads; };
    // The host counts as well: 1 + 2 players give 3 rows, and 1 + 3 players with two team headers
    // give 6. One more quad makes 4 and 7, and at 3.1 each the heights are 12.4 and 21.7.
    for (const Case& c : {Case{"Free4All", 2, 12.4f, 4}, Case{"TeamFight", 3, 15.5f + 6.2f, 7}}) {
        SCOPED_TRACE(c.type);
        clients.clear();
        server.reset();
        start(c.type);
        for (int i = 0; i < c.extraPlayers; ++i) ss().addPlayer("P", fakeId(static_cast<uint16_t>(5000 + i)));
        const tarnnetsession::ScorePanel p = ss().getScorePanel();
        EXPECT_FLOAT_EQ(c.height, p.height);
        EXPECT_FLOAT_EQ(c.height / 2 + 17, p.centreY);
        EXPECT_EQ(c.quads, p.rowQuads);
    }
}

TEST_F(Scoreboard, FreeForAllRowsKeepTheirOwnPlayersAcrossAFreeSlot) {
    start("Free4All");
    ss().addPlayer("Ann", fakeId(5001));  // slot 1
    ss().addPlayer("Bob", fakeId(5002));  // slot 2
    ss().addPlayer("Cid", fakeId(5003));  // slot 3
    ss().removePlayer(fakeId(5002));
    ss().setSlotCash(3, 1234);
    const int cid = addServerMob();
    ss().setSlotMob(3, cid);
    ss().submitKill(addServerMob(), cid);  // nobody holds the victim: no score
    ss().setSlotMob(1, addServerMob());
    // This is the only kill that scores, so Cid has 1 and not 2, and it pays 2000. Cid is in row 2
    // but slot 3, which tells rows apart from slots.
    ss().submitKill(ss().getSlotMob(1), cid);  // Cid kills Ann
    const auto rows = ss().getScoreRows();
    ASSERT_EQ(3u, rows.size());
    EXPECT_EQ("Host", rows[0].name);
    EXPECT_EQ("Ann", rows[1].name);
    EXPECT_EQ("1", rows[1].deaths);
    EXPECT_EQ("Cid*", rows[2].name);
    EXPECT_EQ(1, rows[2].colour);
    EXPECT_EQ(0, rows[0].colour);
    EXPECT_EQ("1", rows[2].score);
    EXPECT_EQ(std::to_string(1234 + 2000), rows[2].cash);
}

TEST_F(Scoreboard, TeamRowsGroupUnderTheirHeaders) {
    start("TeamFight");
    ss().addPlayer("Ann", fakeId(5001));
    ss().addPlayer("Bob", fakeId(5002));
    ss().setSlotTeam(0, 0);
    ss().setSlotTeam(1, 1);
    ss().setSlotTeam(2, 0);
    // One goal is worth 5 points to team 1. Header rows carry slot -1, and each team's players
    // follow their own header.
    ss().scoreGoal(1);
    ss().runLeadAnnouncements();
    const auto rows = ss().getScoreRows();
    ASSERT_EQ(5u, rows.size());
    EXPECT_EQ(-1, rows[0].slot);
    EXPECT_EQ("team 0", rows[0].name);
    EXPECT_EQ("0 losing", rows[0].score);
    EXPECT_EQ(6, rows[0].colour);
    EXPECT_EQ(0, rows[1].slot);
    EXPECT_EQ(2, rows[2].slot);
    EXPECT_EQ(-1, rows[3].slot);
    EXPECT_EQ("5 leader", rows[3].score);
    EXPECT_EQ(7, rows[3].colour);
    EXPECT_EQ(1, rows[4].slot);
}
} // namespace
