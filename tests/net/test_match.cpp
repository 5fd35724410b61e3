// The server's referee: kills and scores, limits, cash rules, goals, bots and
// the map rotation.
#include <gtest/gtest.h>

#include <string>

#include "net_fixture.h"
#include "world/mob.h"
#include "world/templates.h"

namespace {
// The ids differ only in their port. setUpMatch counts up from 4000, so no two of its players
// share an id.
plat::PlayerId fakeId(uint16_t port) { return plat::PlayerId{0x0100007f, port}; }

// Plays the referee on a server without clients, unless a test joins some. The host has slot 0,
// bots take the next slots and added players come after them: with 2 bots, Ann and Bob are in 3
// and 4.
class MatchTest : public NetFixture {
protected:
    // A server of the game type with the host and `players` more named slots,
    // each holding a plain mob; returns nothing, mobs in mob_[slot].
    void setUpMatch(const char* gameType, int players, int bots = 0) {
        // The bot count must be in the options before makeServer, as the bots take their slots
        // when the server is made. kNames has four entries, so `players` may be 4 at most.
        HeadlessGame::Options o = serverOptions(gameType);
        o.number = bots;
        makeServer(o);
        static const char* const kNames[] = {"Ann", "Bob", "Cid", "Dee"};
        for (int i = 0; i < players; ++i) ss().addPlayer(kNames[i], fakeId(static_cast<uint16_t>(4000 + i)));
    }
    // Puts a new mob into the slot and returns its index, which is what submitKill takes. A kill
    // leaves the victim's slot at -1, so tests call this again before that player can die once
    // more. Mobs of different slots stand 10 units apart.
    int giveMob(int slot) {
        const int mob = addServerMob(static_cast<float>(slot * 10), 0);
        ss().setSlotMob(slot, mob);
        return mob;
    }
    // Returns a copy, so a test has to call it again after each change to see the new values.
    tarnnetplayer slot(int i) { return ss().getSlot(i); }
};

TEST_F(MatchTest, FreeForAllKillPaysBothAndTauntsWithNames) {
    setUpMatch("Free4All", 1);
    const int host = giveMob(0), ann = giveMob(1);
    ss().setSlotCash(1, 100);
    // The victim comes first, the killer second: here the host kills Ann.
    ss().submitKill(ann, host);
    EXPECT_EQ(1, slot(0).kills);
    EXPECT_EQ(1, slot(0).score);
    // The 2000 from the start plus 2000 for the kill. The victim is paid as well, 4000 on top of
    // her 100.
    EXPECT_EQ(2000 + 2000, slot(0).cash);
    EXPECT_EQ(1, slot(1).deaths);
    EXPECT_EQ(100 + 4000, slot(1).cash);
    EXPECT_EQ(-1, slot(1).mob);
    EXPECT_TRUE(consoleHas(*server, "Submitting kill for mob: " + std::to_string(host)));
    const std::string taunt = lastMessage(sg());
    EXPECT_NE(std::string::npos, taunt.find("Host")) << taunt;
    EXPECT_NE(std::string::npos, taunt.find("Ann")) << taunt;
    // Taunts keep a blank at their end, so code that compares whole texts has to include it.
    EXPECT_EQ(' ', taunt.back());
    EXPECT_FALSE(ss().isRoundOver());
}

TEST_F(MatchTest, FifthKillEndsTheMatchOnceWithTheWinnersName) {
    setUpMatch("Free4All", 1);
    net().clearSentCalls();
    // The sixth kill comes after the match is over. It still counts as a death, which makes 6, but
    // must not send a second match end.
    for (int k = 1; k <= 6; ++k) {
        // Both get new mobs each round, because the last kill emptied Ann's slot.
        const int host = giveMob(0), ann = giveMob(1);
        ss().submitKill(ann, host);
        EXPECT_EQ(k >= 5, ss().isRoundOver()) << "after kill " << k;
    }
    EXPECT_EQ(6, slot(1).deaths);
    EXPECT_EQ(1, sentCount("netClientReceiveMatchEnd"));
    // The win text is the last announcement of the fifth kill or the taunt after it.
    bool sawWin = false;
    tarnmessageline& m = sg().getMessageLine();
    // Walks through the waiting announcements, as the win text need not be the one on show. Each
    // step moves the clock just past the current message's time so that the next can appear; 300
    // steps bound the loop if the text never comes.
    for (int i = 0; i < 300 && !sawWin; ++i) {
        const std::string t = m.getCurrentText();
        // The win text is one of several, so a phrase from each is accepted, but only in a line
        // that starts with the host's name.
        sawWin = t.rfind("Host ", 0) == 0 && (t.find("schruled") != std::string::npos ||
                                              t.find("Badass") != std::string::npos ||
                                              t.find("Daddy") != std::string::npos ||
                                              t.find("won the match") != std::string::npos);
        m.update(m.getCurrentTimer() + 0.001);
    }
    EXPECT_TRUE(sawWin);
}

TEST_F(MatchTest, SuicideCountsADeathAndNoScore) {
    setUpMatch("Free4All", 0);
    const int host = giveMob(0);
    ss().setSlotCash(0, 0);
    ss().setCashDeath(500);
    // Victim and killer are the same mob, which is how the referee recognises a suicide: a death,
    // but no kill and no score.
    ss().submitKill(host, host);
    EXPECT_EQ(0, slot(0).kills);
    EXPECT_EQ(0, slot(0).score);
    EXPECT_EQ(1, slot(0).deaths);
    // 0 + 500 is below the minimum and is raised to it.
    EXPECT_EQ(2000, slot(0).cash);
    const std::string t = lastMessage(sg());
    // Any of the four suicide texts may be chosen. Unlike the kill taunts, they have no blank at
    // the end.
    EXPECT_TRUE(t == "Host couldn't handle it" || t == "Host offed themself" || t == "Host auto-butt-kicked" ||
                t == "Host needs practice")
        << t;
}

TEST_F(MatchTest, CarsWithoutAPlayerAreNotScored) {
    setUpMatch("Free4All", 0);
    const int host = giveMob(0);
    // This mob belongs to no slot, so there is no player to credit or to charge for it.
    const int ai = addServerMob(50, 0);
    ss().submitKill(ai, host);
    EXPECT_EQ(0, slot(0).kills);
    // An AI killer scores nothing, the victim still dies.
    ss().submitKill(host, ai);
    EXPECT_EQ(1, slot(0).deaths);
    EXPECT_EQ(0, slot(0).kills);
}

TEST_F(MatchTest, TeamKillCostsAPointAndEnemyKillScoresForTheTeam) {
    setUpMatch("TeamFight", 2);
    ss().setSlotTeam(0, 0);
    ss().setSlotTeam(1, 0);
    ss().setSlotTeam(2, 1);
    int host = giveMob(0), ann = giveMob(1);
    ss().submitKill(ann, host);
    // A team kill still counts as a kill, but costs the killer a point and pays nothing: the cash
    // stays at 2000. The team's score does not go down with the player's.
    EXPECT_EQ(1, slot(0).kills);
    EXPECT_EQ(-1, slot(0).score);
    EXPECT_EQ(2000, slot(0).cash);
    EXPECT_EQ(0, ss().getTeamScore(0));
    EXPECT_EQ("Host killed teammate Ann . ", lastMessage(sg()));

    host = giveMob(0);
    const int bob = giveMob(2);
    // Bob is on the other team, so this is a normal kill: 2000 + 2000 = 4000 for him and one point
    // for team 1.
    ss().submitKill(host, bob);
    EXPECT_EQ(1, slot(2).score);
    EXPECT_EQ(4000, slot(2).cash);
    EXPECT_EQ(1, ss().getTeamScore(1));
    EXPECT_EQ(0, ss().getTeamScore(0));
}

TEST_F(MatchTest, TeamLimitReachedOnATieNamesTeamOne) {
    setUpMatch("TeamFight", 1);
    ss().setSlotTeam(1, 1);
    ss().setTeamLimit(1);
    ss().scoreGoal(0);  // 5 points for team 0
    ss().scoreGoal(1);  // 5 for team 1: tied at the limit
    // scoreGoal adds points but does not look at the limit; the next tick does. That is how both
    // teams can stand at 5, over the limit of 1, before the match ends.
    EXPECT_FALSE(ss().isRoundOver());
    tickOf(*server);
    EXPECT_TRUE(ss().isRoundOver());
    EXPECT_EQ("team 1 won the match!", lastMessage(sg()));
}

TEST_F(MatchTest, GoalAddsGoalValueAndPlaysBothSounds) {
    setUpMatch("BarrelSoccer", 0);
    // Replaces the 5 points a goal gives by default.
    ss().setGoalValue(3);
    ss().setSoundCrowd(7);
    ss().setSoundBuzzer(8);
    net().clearSentCalls();
    ss().scoreGoal(1);
    EXPECT_EQ(3, ss().getTeamScore(1));
    EXPECT_EQ("team 1 has scored a goal!", lastMessage(sg()));
    // One call for the crowd and one for the buzzer. The count was cleared before the goal, so
    // calls from setting up the match are not in it.
    EXPECT_EQ(2, sentCount("netClientReceiveSound"));
}

TEST_F(MatchTest, CashMinimumRaisesEverySlot) {
    setUpMatch("Free4All", 1);
    ss().setSlotCash(1, 10);
    ss().setCashMin(3000);
    EXPECT_EQ(3000, slot(0).cash);
    EXPECT_EQ(3000, slot(1).cash);
    // Slot 15 has no player. The minimum is applied to empty slots too.
    EXPECT_EQ(3000, slot(15).cash);
}

TEST_F(MatchTest, LeaderHasTheHighestScoreThenFewestDeathsThenLowestSlot) {
    setUpMatch("Free4All", 2);
    // All scores and deaths are 0 here, so the lowest slot decides.
    EXPECT_EQ(0, ss().getLeaderSlot());
    // Ann kills Bob twice, Bob kills Ann once, then the host kills Bob once.
    int ann = giveMob(1), bob = giveMob(2);
    ss().submitKill(bob, ann);
    bob = giveMob(2);
    ss().submitKill(bob, ann);
    EXPECT_EQ(1, ss().getLeaderSlot());
    ann = giveMob(1);
    bob = giveMob(2);
    ss().submitKill(ann, bob);
    // The order in which the two giveMob calls run is not fixed in C++, but it does not matter, as
    // they touch different slots.
    ss().submitKill(giveMob(1), giveMob(0));
    // Ann 2 points 2 deaths, Bob 1 point, host 1 point 0 deaths.
    EXPECT_EQ(1, ss().getLeaderSlot());
    ss().submitKill(giveMob(2), giveMob(0));
    // Host and Ann on 2 points; the host has fewer deaths.
    EXPECT_EQ(0, ss().getLeaderSlot());
}

TEST_F(MatchTest, LeadAnnouncementsFollowTheLead) {
    setUpMatch("TeamFight", 1);
    ss().setSlotTeam(1, 1);
    ss().runLeadAnnouncements();  // stored lead 0, scores tied
    EXPECT_EQ("The game is tied", lastMessage(sg()));
    // A goal gives 5 points, so team 1 leads 5 to 0, and the announcement also moves the stored
    // lead to 1.
    ss().scoreGoal(1);
    ss().runLeadAnnouncements();
    EXPECT_EQ("team 1 has taken the lead!", lastMessage(sg()));
    EXPECT_EQ(1, ss().getTeamLead());
}

TEST_F(MatchTest, RotationLoadsMapsInOrderAndResetsTheMatch) {
    setUpMatch("Free4All", 1);
    ss().addMap("A.lua");
    ss().addMap("B.lua");
    giveMob(1);
    ss().setSlotCash(1, 9999);
    ss().submitKill(giveMob(0), giveMob(1));
    ss().endMatch();
    ASSERT_TRUE(ss().isRoundOver());
    // Forgets everything run so far, so that the three scripts counted below come from the three
    // cycleMap calls alone.
    server->scripts.clear();
    net().clearSentCalls();
    ss().cycleMap();
    ss().cycleMap();
    ss().cycleMap();
    ASSERT_EQ(3u, server->scripts.size());
    EXPECT_EQ("gofile(\"multiplayer/A.lua\")", server->scripts[0]);
    EXPECT_EQ("gofile(\"multiplayer/B.lua\")", server->scripts[1]);
    // After the last map the rotation starts again at the first.
    EXPECT_EQ("gofile(\"multiplayer/A.lua\")", server->scripts[2]);
    EXPECT_FALSE(ss().isRoundOver());
    EXPECT_EQ(3, sentCount("netClientReceiveMatchBegin"));
    EXPECT_EQ(0, slot(1).kills);
    EXPECT_EQ(0, slot(1).score);
    EXPECT_EQ(0, slot(0).deaths);
    // Cash does not carry over to the next map: Ann's 9999 and her pay for the death are replaced
    // by the starting 2000.
    EXPECT_EQ(2000, slot(1).cash);
    EXPECT_EQ(-1, slot(1).mob);
}

TEST_F(MatchTest, RoundOverRunsTheNextMapAfterFiveSeconds) {
    setUpMatch("Free4All", 0);
    ss().addMap("A.lua");
    ss().endMatch();
    server->scripts.clear();
    // The wait adds up over updates: 4.9 seconds are not enough, 4.9 + 0.2 = 5.1 are. Just one
    // script afterwards means the map changed only once.
    updateOf(*server, 4.9);
    EXPECT_TRUE(ss().isRoundOver());
    updateOf(*server, 0.2);
    EXPECT_FALSE(ss().isRoundOver());
    ASSERT_EQ(1u, server->scripts.size());
}

TEST_F(MatchTest, EmptyRotationRestartsTheMatchWithoutLoading) {
    setUpMatch("Free4All", 0);
    ss().endMatch();
    server->scripts.clear();
    ss().cycleMap();
    // With no maps there is no gofile call, yet the round is open again, so the reset does not
    // depend on a map being loaded.
    EXPECT_TRUE(server->scripts.empty());
    EXPECT_FALSE(ss().isRoundOver());
}

TEST_F(MatchTest, LongTauntIsCutToTheAnnouncementBuffer) {
    setUpMatch("Free4All", 1);
    // All four taunts are replaced, so whichever is picked is too long. This one has its names in
    // the middle: 60 + 10 + 60 = 130 characters once "Host" and "Ann" are filled in, against the
    // 79 allowed.
    sg().getStringTable().putString("killtaunt0", std::string(60, 'x').append(" #1 #2 ").append(60, 'y').c_str());
    sg().getStringTable().putString("killtaunt1", std::string(200, 'z').c_str());
    sg().getStringTable().putString("killtaunt2", std::string(200, 'z').c_str());
    sg().getStringTable().putString("killtaunt3", std::string(200, 'z').c_str());
    ss().submitKill(giveMob(1), giveMob(0));
    EXPECT_LE(lastMessage(sg()).size(), 79u);
}

TEST_F(MatchTest, BotsFillTheirSlotsAndGetCarsFromTheirTypes) {
    setUpMatch("Free4All", 0, 2);
    EXPECT_TRUE(ss().isBot(1));
    EXPECT_TRUE(ss().isBot(2));
    EXPECT_FALSE(ss().isBot(3));
    EXPECT_EQ("Bot", std::string(slot(1).name));
    // Outside team games bots have team 10, which is neither of the two playing teams.
    EXPECT_EQ(10, slot(1).team);
    // The host and two bots: bots count as players.
    EXPECT_EQ(3, ss().getNumPlayers());
    // No bot types: nobody gets a car.
    ss().respawnBots();
    EXPECT_EQ(-1, ss().getSlotMob(1));
}

TEST_F(MatchTest, BotsWithoutACarGetOneOfTheirTypes) {
    setUpMatch("Free4All", 0, 1);
    const int car = sg().addCarType(carTypeDefaults());
    ss().addBotType(tarnbottype{car, 0, -1, -1});
    ss().setSlotCash(1, 500);
    ss().respawnBots();
    const int mob = ss().getSlotMob(1);
    // Fatal, because the index is used to look up the mob, and -1 would mean the bot got no car.
    ASSERT_GE(mob, 0);
    EXPECT_EQ(11, sg().getMob(mob)->getTeam());  // bots outside team games are on 10
    // Getting the car takes the bot's cash from 500 down to 0.
    EXPECT_EQ(0, slot(1).cash);
    ss().respawnBots();  // it has a car: nothing new
    EXPECT_EQ(mob, ss().getSlotMob(1));
}

TEST_F(MatchTest, BalanceMovesABotToTheSmallerTeam) {
    setUpMatch("TeamFight", 2, 2);  // host, bots 1 and 2, Ann and Bob in 3 and 4
    for (int s : {0, 3, 4}) ss().setSlotTeam(s, 0);
    // The bots must start on team 0 for the count of 5 to hold: host, two bots, Ann and Bob.
    ASSERT_EQ(0, slot(1).team);
    // Team 0: 5 members, team 1: none.
    ss().balanceTeams();
    // Each call moves one bot, the lowest slot first, and leaves people where they are. The teams
    // go from 5:0 to 4:1 and then 3:2.
    EXPECT_EQ(1, slot(1).team);
    EXPECT_EQ(1, ss().countTeam(1));
    ss().balanceTeams();
    EXPECT_EQ(1, slot(2).team);
    ss().balanceTeams();  // 3 against 2: balanced enough
    EXPECT_EQ(3, ss().countTeam(0));
    EXPECT_EQ(2, ss().countTeam(1));
}

TEST_F(MatchTest, AClientChangesTeamOnRequestAndIsNeverRefused) {
    makeServer(serverOptions("TeamFight"));
    HeadlessGame& ann = joinClient(clientOptions("Ann"));
    HeadlessGame& bob = joinClient(clientOptions("Bob"));
    // The rest of the test builds on these teams, so it stops here if joining placed the two
    // differently.
    ASSERT_EQ(0, slot(1).team);
    ASSERT_EQ(1, slot(2).team);
    const int car = giveMob(1);
    ss().setSlotCash(1, 100);

    // Ann asks from team 0: she goes to team 1, though that makes it the larger.
    ann.game->makeCurrent();
    cs(0).changeTeam();
    // Carries the request to the server and the result back to the clients. The checks below then
    // read the server's slot, Ann's copy and Bob's copy.
    pump();
    EXPECT_EQ(1, slot(1).team);
    EXPECT_EQ(1, cs(0).getSlot(1).team);
    EXPECT_EQ(1, sessionOf(bob).getSlot(1).team);
    EXPECT_TRUE(sg().getMob(car)->isDead());  // the change costs her the car
    EXPECT_EQ(-1, slot(1).mob);
    // Her 100 is raised to the minimum of 2000. Losing the car this way is not paid like a death,
    // which would have given 100 + 4000.
    EXPECT_EQ(2000, slot(1).cash);
    EXPECT_EQ("Ann has joined team 1", lastMessage(cg(1)));

    // And back again.
    ann.game->makeCurrent();
    cs(0).changeTeam();
    pump();
    EXPECT_EQ(0, slot(1).team);
    EXPECT_EQ(0, sessionOf(bob).getSlot(1).team);
    EXPECT_EQ(1, slot(2).team);  // nobody else moves
}

TEST_F(MatchTest, PlayerWhoseCarVanishedIsRaisedToTheMinimum) {
    setUpMatch("Free4All", 1);
    const int mob = giveMob(1);
    ss().setSlotCash(1, 0);
    // Takes the mob away without telling the referee, so the slot still names a mob that is gone
    // until releaseLostMobs clears it.
    sg().removeMob(mob);
    ss().releaseLostMobs();
    // Only the minimum applies: the pay for a death would have made it 4000.
    EXPECT_EQ(2000, slot(1).cash);
    EXPECT_EQ(-1, slot(1).mob);
}
} // namespace

namespace {
class SoccerField : public NetFixture {};

TEST_F(SoccerField, JoiningClientGetsGoalsAndBallAndAGoalRestartsAtKickOff) {
    makeServer(serverOptions("BarrelSoccer"));
    sg().makeCurrent();
    sg().setGoal0(50, 0, 10, 4, 0);
    sg().setGoal1(-50, 0, 10, 4, 0);
    sg().setKickOff(1, 2);
    const int ball = addServerMob(0, 0);
    sg().setBallMob(ball);
    EXPECT_EQ(ball, sg().getBallMob());
    // Joins after the goals and the ball are set, so the client can know them only from what the
    // server sends to a newcomer.
    joinClient();
    EXPECT_EQ(3, cs().getGameType());
    EXPECT_EQ(ball, cg().getBallMob());
    const tarnobstaclestate g0 = cg().getGoal(0).getState();
    EXPECT_FLOAT_EQ(50.0f, g0.x);
    EXPECT_FLOAT_EQ(10.0f, g0.width);
    EXPECT_FLOAT_EQ(4.0f, g0.height);
    EXPECT_TRUE(consoleHas(*clients[0], "got soccer goals!!!!"));

    sg().makeCurrent();
    // The goal is centred on 50 and 10 wide, so its near edge is at 45. The ball's centre is half
    // a unit short of that, and its own size makes the contact.
    sg().getMob(ball)->setPosition(44.5f, 0);  // touching the goal's near edge
    // The tick finds the contact, scores the goal and puts the ball back at the kick-off point (1,
    // 2).
    sg().fixedTick();
    EXPECT_EQ(5, ss().getTeamScore(0));
    EXPECT_FLOAT_EQ(1.0f, sg().getMob(ball)->getX());
    EXPECT_FLOAT_EQ(2.0f, sg().getMob(ball)->getY());
}

TEST_F(SoccerField, BallIsSetOnlyInASoccerSession) {
    makeServer(serverOptions("Free4All"));
    sg().makeCurrent();
    // The game type alone decides: outside soccer the call changes nothing and the ball stays at
    // -1, which means none.
    sg().setBallMob(3);
    EXPECT_EQ(-1, sg().getBallMob());
}
} // namespace
