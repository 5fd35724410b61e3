// The session's life cycle: start options, starting and stopping server and
// client, the packet reactions (refusal, loss, disconnection: the quit
// countdown), the player slots, heartbeats and the pacing of the fixed tick.
#include <gtest/gtest.h>

#include "engine/startup.h"
#include "net/gameinfo.h"
#include "net_fixture.h"

namespace {

// Starts, stops and breaks sessions, then reads the mode, the slots, the console and the quit
// countdown to see how each side reacted. Mode 0 is single play, 1 a server, 2 a client. Time
// moves only when a test ticks or updates a game, so heartbeats and state streams can be counted
// exactly. A lost connection or a goodbye takes effect when the side that remains is updated.
class Session : public NetFixture {};

TEST_F(Session, InitClampsTheBotCountAndSetsDefaults) {
    struct Case {
        int given, kept;
    };
    // The bot count is held between 0 and 14: 20 becomes 14, -3 becomes 0, and values inside the
    // range are kept.
    for (const Case& k : {Case{20, 14}, Case{14, 14}, Case{-3, 0}, Case{5, 5}}) {
        HeadlessGame::Options o;
        o.number = k.given;
        HeadlessGame g(o);
        EXPECT_EQ(k.kept, g->getNetSession().getBotCount()) << k.given;
    }
    HeadlessGame::Options o;
    o.netStartMode = 3;
    o.serverName = "Arena";
    o.number = 0;
    makeServer(o, false);
    tarnnetsession& s = ss();
    EXPECT_EQ(1, s.getMode());  // setup's last step started the listed server
    EXPECT_TRUE(s.isListed());
    EXPECT_STREQ("Arena", s.getServerName());
    EXPECT_EQ(2000, s.getCashMin());
    EXPECT_EQ(16, s.getMaxPlayers());
    // Slot 0 is left out because starting the server has already given it to the host. The others
    // show what a free slot holds: the minimum cash of 2000, but no team, mob or address.
    for (int i = 1; i < tarnnetsession::kSlots; ++i) {
        const tarnnetplayer p = s.getSlot(i);
        EXPECT_STREQ(kUnusedSlotName, p.name);
        EXPECT_EQ(2000, p.cash);
        EXPECT_EQ(-1, p.team);
        EXPECT_EQ(-1, p.mob);
        EXPECT_TRUE(p.id().isUnassigned());
    }
}

TEST_F(Session, ServerStartFillsTheHostSlotAndTheGameType) {
    struct Case {
        const char* word;
        int type;
    };
    // Upper and lower case count: "TeamFight" is type 4, while "teamfight" isn't recognised as
    // such and ends up as type 1.
    for (const Case& k : {Case{"shop", 1}, Case{"Free4All", 1}, Case{"BarrelSoccer", 3}, Case{"TeamFight", 4},
                          Case{"teamfight", 1}}) {
        SCOPED_TRACE(k.word);
        HeadlessGame::Options o = serverOptions(k.word);
        o.netStartMode = 2;
        HeadlessGame g(o);
        tarnnetsession& s = g->getNetSession();
        EXPECT_EQ(1, s.getMode());
        EXPECT_EQ(k.type, s.getGameType());
        EXPECT_EQ(2, g->getGameMode());
        EXPECT_EQ(0, s.getLocalSlot());
        const tarnnetplayer host = s.getSlot(0);
        EXPECT_TRUE(host.inUse && host.templatesSent && host.worldSent);
        EXPECT_STREQ("Host", host.name);
        EXPECT_EQ(0, host.team);
        EXPECT_EQ(-1, host.mob);
        EXPECT_TRUE(host.id().isUnassigned());
        EXPECT_EQ(1, s.getNumPlayers());
        EXPECT_EQ("gofile(\"netServer.lua\")", g.scripts.back());
        EXPECT_FALSE(s.isListed());
    }
}

TEST_F(Session, SecondStartsChangeNothing) {
    makeServer();
    // A running session refuses another start of either kind and keeps its mode, so scripts may
    // call the start functions again without harm.
    EXPECT_FALSE(ss().startServer(false));
    EXPECT_FALSE(ss().startClient("127.0.0.1"));
    EXPECT_EQ(1, ss().getMode());
    HeadlessGame& c = joinClient();
    c.game->makeCurrent();
    EXPECT_FALSE(cs().startClient("127.0.0.1"));
    EXPECT_FALSE(cs().startServer(false));
    EXPECT_EQ(2, cs().getMode());
}

TEST_F(Session, StartFailuresLeaveSinglePlay) {
    makeServer();
    // The port is taken by the first server.
    HeadlessGame& other = addClient(serverOptions());
    other.game->makeCurrent();
    EXPECT_FALSE(sessionOf(other).startServer(false));
    EXPECT_EQ(0, sessionOf(other).getMode());
    EXPECT_TRUE(consoleHas(other, "Failed to start the server."));
    // Game mode 2 belongs to a server that did start; a failed start must not leave it set, or the
    // game would run as a network game without a network.
    EXPECT_NE(2, other->getGameMode());

    HeadlessGame& c = addClient();
    c.game->makeCurrent();
    EXPECT_FALSE(sessionOf(c).startClient("no host"));
    EXPECT_EQ(0, sessionOf(c).getMode());
    EXPECT_TRUE(consoleHas(c, "Failed to start the client."));
}

TEST_F(Session, ActivePlayersCountInSlotOrder) {
    makeServer();
    sg().makeCurrent();
    // The ports 40001 to 40003 go with slots 1 to 3. After slots 1 and 2 are freed, active player
    // 1 is slot 3, which its port 40003 proves: the index counts players in use, not slots.
    for (int i = 1; i <= 3; ++i) ss().addPlayer("p", plat::PlayerId{0x7F000001u, uint16_t(40000 + i)});
    ss().resetSlot(1);
    ss().resetSlot(2);
    EXPECT_STREQ("Host", ss().getActivePlayer(0).name);
    const tarnnetplayer third = ss().getActivePlayer(1);
    EXPECT_STREQ("p", third.name);
    EXPECT_EQ(40003, third.port);
    const tarnnetplayer none = ss().getActivePlayer(2);
    EXPECT_STREQ(kUnusedSlotName, none.name);
    EXPECT_FALSE(none.inUse);
    EXPECT_EQ(-1, none.team);
    EXPECT_TRUE(none.id().isUnassigned());
    // Past the last active player comes a blank record with no cash, unlike a free slot, which
    // holds the minimum cash.
    EXPECT_EQ(0, none.cash);
    EXPECT_EQ(-1, ss().getSlotByAddress(plat::PlayerId{0x7F000001u, 40001}));
    EXPECT_EQ(3, ss().getSlotByAddress(plat::PlayerId{0x7F000001u, 40003}));
    // Outside the slots: a blank record, and nothing written.
    EXPECT_STREQ(kUnusedSlotName, ss().getSlot(16).name);
    EXPECT_STREQ(kUnusedSlotName, ss().getSlot(-1).name);
    // Writes to slots outside 0 to 15 are dropped without a word, just as reads there give a blank
    // record.
    ss().setSlotCash(16, 5);
    ss().resetSlot(-1);
}

TEST_F(Session, MaxPlayersIsHeldTo16) {
    makeServer();
    ss().setMaxPlayers(40);
    EXPECT_EQ(16, ss().getMaxPlayers());
    ss().setMaxPlayers(2);
    EXPECT_EQ(2, ss().getMaxPlayers());
    EXPECT_TRUE(consoleHas(*server, "Setting Max Players"));
}

TEST_F(Session, LosingTheServerStartsTheQuitCountdown) {
    struct Case {
        bool lost;
        const char* console;
        const char* message;
    };
    for (const Case& k : {Case{false, "We have been disconnected.", "Server Disconnected"},
                          Case{true, "Connection lost.", "Connection to Server Lost"}}) {
        SCOPED_TRACE(k.console);
        // The fixture is torn down by hand so that the second case doesn't meet the first one's
        // server, which would still hold the port.
        TearDown();
        makeServer();
        HeadlessGame& c = joinClient();
        ASSERT_TRUE(cs().isTemplatesAccepted());
        // A cut connection and a server that stops properly reach the client as different packets
        // with different texts, but both lead to the same countdown of 4 seconds.
        if (k.lost) {
            ASSERT_TRUE(net().loseConnection(ss().getSlot(1).id()));
        } else {
            sg().makeCurrent();
            ss().stop();
        }
        updateClients();
        EXPECT_TRUE(consoleHas(c, k.console));
        float seconds = 0;
        EXPECT_EQ(k.message, lastMessage(cg(), &seconds));
        EXPECT_FLOAT_EQ(6.0f, seconds);
        EXPECT_FLOAT_EQ(4.0f, cg().getQuitCountdown());
    }
}

TEST_F(Session, ServerFreesTheSlotOfALostClient) {
    makeServer();
    joinClient(clientOptions("Ann"));
    joinClient(clientOptions("Bob"));
    const int mob = addServerMob();
    // The car is tied to Ann's slot so that the test can see it die with her connection and not
    // stay behind without a driver.
    ss().setSlotMob(1, mob);
    net().clearSentCalls();
    ASSERT_TRUE(net().loseConnection(ss().getSlot(1).id()));
    updateServer();
    EXPECT_TRUE(consoleHas(*server, "A client lost the connection."));
    EXPECT_FALSE(ss().getSlot(1).inUse);
    EXPECT_TRUE(sg().getMob(mob)->isDead());
    EXPECT_EQ(1, sentCount("netClientReceivePlayerList"));  // to Bob
    updateClients();
    EXPECT_FALSE(cs(1).getSlot(1).inUse);
    EXPECT_TRUE(consoleHas(*clients[1], "Another client has lost the connection."));
    // Bob hears of Ann's loss, but it must not be taken for the loss of his own server; a negative
    // countdown means he isn't quitting.
    EXPECT_LT(cg(1).getQuitCountdown(), 0.0f);
}

// The display going away ends the program at once (the real window system
// does that); the game first says the goodbyes of its session, so the others
// learn of it now rather than after the connection's time-out.
TEST_F(Session, ALostDisplaySaysTheSessionsGoodbye) {
    makeServer();
    HeadlessGame& ann = joinClient(clientOptions("Ann"));
    HeadlessGame& bob = joinClient(clientOptions("Bob"));
    ASSERT_TRUE(ss().getSlot(1).inUse);
    ann.backend.windows.setDisplayLostHandler(displayLost);
    // Both games here use the same handler function, so the game whose display is lost is made
    // current first.
    ann.game->makeCurrent();
    ann.backend.windows.loseDisplay();
    EXPECT_EQ(0, cs(0).getMode());
    updateServer();
    EXPECT_TRUE(consoleHas(*server, "A client has disconnected."));
    EXPECT_FALSE(ss().getSlot(1).inUse);

    // Now the server loses its display. Ann's session has already ended, so Bob alone is updated;
    // he gets a proper goodbye and starts to quit.
    server->backend.windows.setDisplayLostHandler(displayLost);
    sg().makeCurrent();
    server->backend.windows.loseDisplay();
    EXPECT_EQ(0, ss().getMode());
    updateOf(bob);
    EXPECT_TRUE(consoleHas(bob, "We have been disconnected."));
    EXPECT_FLOAT_EQ(4.0f, cg(1).getQuitCountdown());
}

TEST_F(Session, QuitOnAServerDelists) {
    makeServer();
    sg().quit(0.1f);
    EXPECT_TRUE(ss().isDelisted());
    // The 0.1 seconds asked for become 0.5 on a server, which is also taken off the list by the
    // quit.
    EXPECT_FLOAT_EQ(0.5f, sg().getQuitCountdown());
    EXPECT_TRUE(consoleHas(*server, "Delisting server"));
    ss().relist();
    EXPECT_FALSE(ss().isDelisted());
}

TEST_F(Session, UnknownPacketsArePrintedWithTheirId) {
    makeServer(serverOptions(), false);
    HeadlessGame& c = addClient();
    c.game->makeCurrent();
    // Starting succeeds because it only begins the attempt. The failure arrives later as a packet
    // without a reaction of its own, so its id, 17, is printed.
    ASSERT_TRUE(cs().startClient("127.0.0.1"));  // nobody listens: the attempt fails
    updateClients();
    const std::vector<std::string> tail = c.consoleTail(2);
    EXPECT_EQ("Message with the following identifier has arrived.", tail[0]);
    EXPECT_EQ("17", tail[1]);
}

TEST_F(Session, OfflinePingAnswersWithTheRecord) {
    makeServer(serverOptions("TeamFight"));
    joinClient();
    for (int i = 0; i < 5; ++i) tickOf(*server);  // phase 0 refreshes the record
    auto pinger = net().createClient();
    // The pinger never connects. The record comes back inside the pong, and its player count of 2
    // is the host and the joined client.
    ASSERT_TRUE(pinger->pingServer("127.0.0.1", kTarnGamePort, 0, false));
    updateServer();
    plat::Packet* p = pinger->receive();
    ASSERT_NE(nullptr, p);
    tarngameinfo info{};
    ASSERT_TRUE(readGameInfoPong(*p, &info));
    EXPECT_STREQ("Machine", info.serverName);
    EXPECT_EQ(2, info.players);
    EXPECT_EQ(16, info.maxPlayers);
    EXPECT_STREQ("TeamFight", info.gameType);
    pinger->deallocatePacket(p);
}

// Heartbeats of a listed server: one at the start, then every 1802 ticks from
// the program's 1702nd; none while delisted; the closing one at stop.
TEST_F(Session, ListedServerPostsHeartbeats) {
    HeadlessGame::Options o = serverOptions("Free4All");
    o.netStartMode = 3;
    makeServer(o, false);
    auto& http = server->backend.http;
    ASSERT_EQ(1u, http.requests.size());
    EXPECT_NE(std::string::npos, http.requests[0].text.find("numplayers=1&maxplayers=16"));
    // Tick 1701 must still be silent and tick 1702 must post. The next post would be due at 1702 +
    // 1802 = 3504, which the 1802 ticks after delisting reach exactly, so a missing request there
    // is due to the delisting.
    for (int i = 0; i < 1701; ++i) tickOf(*server);
    EXPECT_EQ(1u, http.requests.size());
    tickOf(*server);
    EXPECT_EQ(2u, http.requests.size());
    EXPECT_TRUE(consoleHas(*server, "updating on master server"));
    ss().delist();
    for (int i = 0; i < 1802; ++i) tickOf(*server);
    EXPECT_EQ(2u, http.requests.size());
    EXPECT_TRUE(consoleHas(*server, "updating on master server", 5));
    sg().makeCurrent();
    // The closing heartbeat is sent even though the server is delisted, and reports 0 players of
    // 0.
    ss().stop();
    ASSERT_EQ(3u, http.requests.size());
    EXPECT_NE(std::string::npos,
              http.requests[2].text.find("request=heartbeat&port=55100&numplayers=0&maxplayers=0&game=%6e%6f%6e%65"
                                         "&map=%6e%6f%6e%65&servername=%63%6c%6f%73%69%6e%67"));
}

TEST_F(Session, UnlistedServerNeverPosts) {
    makeServer();
    // 1900 ticks go past the 1702nd, where a listed server would have posted.
    for (int i = 0; i < 1900; ++i) tickOf(*server);
    sg().makeCurrent();
    ss().stop();
    EXPECT_TRUE(server->backend.http.requests.empty());
}

// Over five ticks (phases 1, 2, 3, 4, 0) the server serves a client by its
// ping: at most the limit; a client reports its car below the limit.
TEST_F(Session, PingsPaceTheStateStreams) {
    struct Case {
        uint32_t ping;
        int served, reported;
    };
    // The cases 150 and 350 sit on a limit and show the difference between the sides. At 150 the
    // server still serves 4 times in five ticks, but the client, which has to be below the limit,
    // reports only twice; at 350 it is 2 against 1.
    for (const Case& k : {Case{0, 4, 4}, Case{150, 4, 2}, Case{200, 2, 2}, Case{350, 2, 1}, Case{400, 1, 1}}) {
        SCOPED_TRACE(k.ping);
        TearDown();
        makeServer();
        const int mob = addServerMob();
        joinClient();
        ss().setSlotMob(1, mob);
        cg().makeCurrent();
        cg().setPlayerBeing(mob);
        net().setPing(k.ping);
        // Five ticks pass every phase once: the client learns its ping from the stats.
        for (int i = 0; i < 5; ++i) {
            advanceMs(50);
            tickOf(*server);
            pump(1);
        }
        ASSERT_EQ(int(k.ping), cs().getSlot(1).ping);
        net().clearSentCalls();
        for (int i = 0; i < 5; ++i) {
            advanceMs(50);
            tickOf(*server);
            tickOf(*clients[0]);
        }
        EXPECT_EQ(k.served, sentCount("netClientReceiveUpdate"));
        EXPECT_EQ(k.served, sentCount("netClientReceiveInputs"));
        EXPECT_EQ(k.served, sentCount("netClientReceiveStats"));
        EXPECT_EQ(k.served, sentCount("netClientReceiveScore"));
        EXPECT_EQ(k.reported, sentCount("netServerReceiveUpdate"));
    }
}

TEST_F(Session, ScriptFunctionsDriveTheSession) {
    HeadlessGame::Options o = serverOptions("BarrelSoccer");
    // Scripts have to run here and not just be recorded, since the test is about what the Lua
    // functions do to the session.
    o.recordScripts = false;
    makeServer(o, false);
    tarnlua& lua = sg().getLua();
    sg().makeCurrent();
    // Called without an argument, netStartClient leaves the session in mode 0 and netPrint must
    // not fail. The limit of 16 players holds for scripts too.
    lua.doString("netStartClient() netPrint() netSetMaxPlayers(40)");
    EXPECT_EQ(0, ss().getMode());
    EXPECT_EQ(16, ss().getMaxPlayers());
    lua.doString("netStartServer() netSetMaxPlayers(3) soccer = netIsSoccer() teams = netIsTeams()");
    EXPECT_EQ(1, ss().getMode());
    EXPECT_EQ(3, ss().getMaxPlayers());
    EXPECT_EQ(3, sg().getNetSession().getGameType());
    // Barrel soccer counts as a team game as well, so both answers are true and the text printed
    // is "both".
    lua.doString("netPrint(soccer and teams and 'both' or 'not both') netDelist()");
    EXPECT_TRUE(ss().isDelisted());
    ASSERT_EQ(1, sentCount("netPrint"));
    EXPECT_EQ("both", std::string(reinterpret_cast<const char*>(lastSent("netPrint")->payload.data())));
    joinClient();
    lua.doString("netRelist() ndc() setScoreBack(2) setScoreEntry()");
    EXPECT_FALSE(ss().isDelisted());
    // Joining had given the client the world; ndc() takes that mark off its slot again.
    EXPECT_FALSE(ss().getSlot(1).worldSent);
    EXPECT_EQ(2, ss().getScoreBackSprite().getTextureIndex());
    // Without an argument setScoreEntry ends with texture 1, while setScoreBack takes the 2 it was
    // given.
    EXPECT_EQ(1, ss().getScoreEntrySprite().getTextureIndex());
}

} // namespace
