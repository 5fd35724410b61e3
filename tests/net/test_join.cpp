// Joining a server: registration, the version check, the template download
// byte for byte, the world snapshot, teams of new players, full servers,
// resending the world and players leaving; and one join over real UDP.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "net_fixture.h"
#include "platform/backend.h"
#include "platform/net/enet_net.h"

namespace {

// Templates with values away from their defaults, in every table.
void fillTemplates(tarngame& g) {
    // The game has to be current before its tables are filled, as the fixture does before it runs
    // any game.
    g.makeCurrent();
    tarnvisualelement ve = visualElementDefaults();
    ve.width = 3.5f;
    ve.texture = 2;
    g.addVisualElement(ve);
    g.addVisualElement(visualElementDefaults());
    const int fx = g.addVisualEffect(4);
    tarneffectstage stage{};
    // The stage refers to visual element 1, so the elements are added before the effect that uses
    // them.
    stage.element = 1;
    stage.count = 9;
    stage.speed = 2.5f;
    g.setVisualEffectEntry(fx, stage);
    tarncartype car = carTypeDefaults();
    std::snprintf(car.name, sizeof car.name, "Racer");
    car.price = 1234;
    g.addCarType(car);
    // Ray guns and bullet guns share one gun table, which is why the join test expects two gun
    // types from these two calls.
    g.addRayGunType(rayGunTypeDefaults());
    g.addBulletGunType(bulletGunTypeDefaults());
    tarnbullettype bullet = bulletTypeDefaults();
    g.addBulletType(bullet);
    tarnoiltype oil = oilTypeDefaults();
    oil.lifetime = 7.0f;
    g.addOilType(oil);
}

// Rec is deduced from the getter passed in, so one helper serves every table. The comparison
// covers the whole record, bytes behind a name's terminator included. Callers check first that
// both games hold the same count, because each index is read from both.
template <class Rec>
void expectSameRecords(int count, Rec (tarngame::*get)(int) const, tarngame& a, tarngame& b, const char* what) {
    for (int i = 0; i < count; ++i) {
        const Rec x = (a.*get)(i), y = (b.*get)(i);
        EXPECT_EQ(0, std::memcmp(&x, &y, sizeof(Rec))) << what << " " << i;
    }
}

class Join : public NetFixture {};

TEST_F(Join, ClientGetsSlotTemplatesAndWorld) {
    makeServer();
    // Templates and world are in place before the client joins, so whatever the client holds
    // afterwards must have come through the join itself.
    fillTemplates(sg());
    sg().addBorder(1, 2, 0.5f, 0.6f, 0.1f);
    sg().addObstacle(-1, 4, 2, 10, 5, 0.5f);
    const int mob = addServerMob(3, 4);
    sg().setSunDist(2, 3);
    sg().setStoreRate(0.7f);
    HeadlessGame& c = joinClient();

    tarnnetsession& s = sessionOf(c);
    EXPECT_TRUE(s.isTemplatesAccepted());
    EXPECT_EQ(1, s.getLocalSlot());
    EXPECT_STREQ("Host", s.getSlot(0).name);
    EXPECT_STREQ("Ann", s.getSlot(1).name);
    EXPECT_EQ(0, s.getSlot(1).team);
    EXPECT_EQ(2, s.getNumPlayers());
    EXPECT_EQ(1, s.getGameType());
    // Clients never learn real addresses; the server keeps them.
    for (int i = 0; i < tarnnetsession::kSlots; ++i) EXPECT_TRUE(s.getSlot(i).id().isUnassigned()) << i;
    EXPECT_FALSE(ss().getSlot(1).id().isUnassigned());

    // Every template arrives byte for byte.
    tarngame& a = sg();
    tarngame& b = cg();
    ASSERT_EQ(a.getVisualElementCount(), b.getVisualElementCount());
    ASSERT_EQ(a.getVisualEffectCount(), b.getVisualEffectCount());
    ASSERT_EQ(a.getCarTypeCount(), b.getCarTypeCount());
    ASSERT_EQ(a.getBulletTypeCount(), b.getBulletTypeCount());
    ASSERT_EQ(a.getOilTypeCount(), b.getOilTypeCount());
    ASSERT_EQ(a.getGunTypeCount(), b.getGunTypeCount());
    ASSERT_EQ(2, b.getGunTypeCount());
    expectSameRecords(a.getVisualElementCount(), &tarngame::getVisualElement, a, b, "visual element");
    expectSameRecords(a.getVisualEffectCount(), &tarngame::getVisualEffect, a, b, "visual effect");
    expectSameRecords(a.getCarTypeCount(), &tarngame::getCarType, a, b, "car type");
    expectSameRecords(a.getBulletTypeCount(), &tarngame::getBulletType, a, b, "bullet type");
    expectSameRecords(a.getOilTypeCount(), &tarngame::getOilType, a, b, "oil type");
    expectSameRecords(a.getGunTypeCount(), &tarngame::getGunType, a, b, "gun type");

    // The world.
    ASSERT_TRUE(b.isMobInUse(mob));
    // The server's index is used on the client as well: a mob keeps its table index and its unique
    // id across the network.
    EXPECT_EQ(a.getMob(mob)->getUniqueId(), b.getMob(mob)->getUniqueId());
    EXPECT_FLOAT_EQ(3.0f, b.getMob(mob)->getX());
    EXPECT_FLOAT_EQ(4.0f, b.getMob(mob)->getY());
    EXPECT_EQ(1, b.getBorderCount());
    EXPECT_EQ(1, b.getObstacleCount());
    EXPECT_FLOAT_EQ(10.0f, b.getNthObstacleState(0).x);
    EXPECT_FLOAT_EQ(2.0f, b.getSunDistX());
    EXPECT_FLOAT_EQ(3.0f, b.getSunDistY());
    EXPECT_FLOAT_EQ(0.7f, b.getStoreRate());
    EXPECT_EQ(a.getBackgroundInfo(), b.getBackgroundInfo());
    EXPECT_EQ(2, b.getGameMode());

    // The server marked the slot's stages and announced the team.
    EXPECT_TRUE(ss().getSlot(1).templatesSent);
    EXPECT_TRUE(ss().getSlot(1).worldSent);
    EXPECT_EQ(0, ss().getSlot(1).team);
}

TEST_F(Join, TemplateListsAreOrderedAndClearCarriesNoBits) {
    makeServer();
    fillTemplates(sg());
    // Empties the log so that it holds this join's calls and nothing from the setup.
    net().clearSentCalls();
    joinClient();
    std::vector<std::string> order;
    for (const auto& c : net().sentCalls()) {
        // rfind with position 0 can match only at the start, so this is a prefix test. It picks up
        // the six template lists but not "netClientReceiveTeamUpdate", which differs in its last
        // letter before "Update".
        if (c.name.rfind("netClientReceiveTemp", 0) == 0 || c.name == "netClientReceiveClearTemplates") {
            order.push_back(c.name);
            EXPECT_EQ(plat::kReliableOrdered, c.reliability) << c.name;
        }
        // The full name is compared, so the longer "netClientReceiveClearTemplates", which does
        // carry data, is not caught here.
        if (c.name == "netClientReceiveClear") {
            EXPECT_EQ(0u, c.bits);
        }
    }
    const std::vector<std::string> expected = {
        "netClientReceiveClearTemplates", "netClientReceiveTempVElements", "netClientReceiveTempVEffects",
        "netClientReceiveTempBeings",     "netClientReceiveTempBullets",   "netClientReceiveTempOils",
        "netClientReceiveTempWeapons"};
    // The clearing call has to come first, because it empties the type tables that the lists after
    // it fill.
    EXPECT_EQ(expected, order);
}

TEST_F(Join, TeamsAlternateFromTheSecondClient) {
    makeServer();
    joinClient(clientOptions("Ann"));
    joinClient(clientOptions("Bob"));
    joinClient(clientOptions("Cy"));
    // Slot 0 belongs to the host, so the three clients take slots 1 to 3 and get teams 0, 1 and 0.
    EXPECT_EQ(0, ss().getSlot(1).team);
    EXPECT_EQ(1, ss().getSlot(2).team);
    EXPECT_EQ(0, ss().getSlot(3).team);
    // Every client learns every team.
    for (size_t i = 0; i < clients.size(); ++i) {
        // Ann joined before the other two, so she can know their teams only from updates sent
        // after her own join; Cy has to be told about Bob, who was there before him.
        EXPECT_EQ(1, cs(i).getSlot(2).team) << i;
        EXPECT_EQ(0, cs(i).getSlot(3).team) << i;
    }
    EXPECT_EQ(3, sessionOf(*clients[2]).getLocalSlot());
}

TEST_F(Join, RegistrationAtMaxPlayersIsRefused) {
    makeServer();
    // The limit counts the host: with Ann the server is at 2, so Bob's registration is turned
    // down. His connection itself succeeds, and the refusal reaches him as a call over it.
    ss().setMaxPlayers(2);
    joinClient(clientOptions("Ann"));
    HeadlessGame& bob = joinClient(clientOptions("Bob"));
    EXPECT_EQ(2, ss().getNumPlayers());
    EXPECT_FALSE(sessionOf(bob).isTemplatesAccepted());
    float seconds = 0;
    EXPECT_EQ("The server is full", lastMessage(*bob, &seconds));
    EXPECT_FLOAT_EQ(6.0f, seconds);
    EXPECT_FLOAT_EQ(4.0f, bob->getQuitCountdown());
    EXPECT_EQ(1, sentCount("netClientReceiveRefuse"));
}

TEST_F(Join, LibraryFullGivesPacket20) {
    makeServer();
    // 15 plain connections take every connection the server allows.
    std::vector<std::unique_ptr<plat::NetClient>> others;
    // These clients connect but never register, so they use up connections and no player slots.
    // The vector keeps them alive while the game client below tries to get in.
    for (int i = 0; i < tarnnetsession::kMaxConnections; ++i) {
        others.push_back(net().createClient());
        ASSERT_TRUE(others.back()->connect("127.0.0.1", kTarnGamePort, 0));
    }
    HeadlessGame& c = addClient();
    c.game->makeCurrent();
    // Starting still succeeds here; the refusal arrives as a packet while the rounds below are
    // pumped.
    ASSERT_TRUE(cs().startClient("127.0.0.1"));
    pump();
    // The console line ends in a full stop and the on-screen message does not, and both are
    // compared as whole texts.
    EXPECT_TRUE(consoleHas(c, "The server is full."));
    EXPECT_EQ("The server is full", lastMessage(*c));
    EXPECT_FLOAT_EQ(4.0f, c->getQuitCountdown());
}

// A server that is not a game session: it accepts and sends what a test says.
class RawServerJoin : public NetFixture {
protected:
    void SetUp() override { connect(); }
    // A fresh server game, raw server and client.
    void reset() {
        // The raw server was made from the old server game's network, so it is let go before
        // TearDown destroys that game.
        raw.reset();
        TearDown();
        connect();
    }
    void connect() {
        // The server game is built for its network alone. Its session is not started, which leaves
        // the game port on that network to the raw server.
        makeServer(serverOptions(), false);
        raw = net().createServer();
        ASSERT_TRUE(raw->start(15, kTarnGamePort));
        HeadlessGame& c = addClient();
        c.game->makeCurrent();
        ASSERT_TRUE(cs().startClient("127.0.0.1"));
        // Each round lets the raw server take in what the client sent and then lets the client
        // react. The rounds have to run before send() is used, as they supply the clientId it
        // addresses.
        for (int i = 0; i < 3; ++i) {
            drainRaw();
            updateClients();
        }
    }
    void drainRaw() {
        while (plat::Packet* p = raw->receive()) {
            // The sender of this packet is the client, so its id is kept for send(). Whatever else
            // arrives, a registration included, is released unanswered.
            if (p->data[0] == plat::kPacketNewIncomingConnection) clientId = p->playerId;
            raw->deallocatePacket(p);
        }
    }
    void send(const char* name, const plat::BitStream& b) {
        raw->rpc(name, b, plat::kHighPriority, plat::kReliableOrdered, 0, clientId, false, false);
        // The client is updated at once, so a test can check the effect right after send()
        // returns.
        updateClients();
    }
    std::unique_ptr<plat::NetServer> raw;
    plat::PlayerId clientId;
};

TEST_F(RawServerJoin, VersionMismatchStopsTheClient) {
    struct Case {
        int32_t version;
        const char* text;
    };
    // The client's own version is 7004, so one case is a newer server and the other an older one,
    // and the message names the side that has to update.
    const Case cases[] = {{7005, "Server Incompatable: you need to update"},
                          {7003, "Server Incompatable: server needs to update"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.version);
        // A mismatch stops the client's session, so each case needs a fresh connection; the first
        // pass also replaces the one made in SetUp.
        reset();
        // Gives the table something to lose, so that the count of 0 below proves it was cleared.
        cg().addCarType(carTypeDefaults());
        plat::BitStream b;
        b.writeInt32(k.version);
        b.writeInt32(4);
        send("netClientReceiveClearTemplates", b);
        EXPECT_EQ(0, cs().getMode());
        EXPECT_FALSE(cs().isTemplatesAccepted());
        EXPECT_EQ(k.text, lastMessage(cg()));
        EXPECT_FLOAT_EQ(6.0f, cg().getQuitCountdown());
        EXPECT_EQ(0, cg().getCarTypeCount());  // the type tables are cleared either way
        // The call carried game type 4, which must not be taken over after a mismatch.
        EXPECT_EQ(0, cs().getGameType());
    }
}

TEST_F(RawServerJoin, TeamNamesAreKeptAndCut) {
    // The call holds the version, the game type, the two name lengths as one byte each, and then
    // both names' characters without terminators. The first name is stored as "team0", the second
    // as "team1", and 200 characters are cut to 79.
    plat::BitStream b;
    b.writeInt32(kTarnProtocolVersion);
    b.writeInt32(3);
    const std::string longName(200, 'r');
    b.writeUInt8(4);
    b.writeUInt8(200);
    b.writeBytes("Blue", 4);
    b.writeBytes(longName.data(), 200);
    send("netClientReceiveClearTemplates", b);
    EXPECT_TRUE(cs().isTemplatesAccepted());
    EXPECT_EQ(3, cs().getGameType());
    EXPECT_STREQ("Blue", cg().getStringTable().getString("team0"));
    EXPECT_EQ(std::string(79, 'r'), cg().getStringTable().getString("team1"));
}

TEST_F(RawServerJoin, ServerThatSendsNoTemplatesEndsTheClient) {
    // One second is still within the time allowed, and a negative countdown means that no quit is
    // pending. The next update brings the total past 3.5 seconds, which is beyond the limit.
    updateClients(1.0);
    EXPECT_LT(cg().getQuitCountdown(), 0.0f);
    updateClients(2.5);
    EXPECT_TRUE(cs().getClientInitTimeout() <= 0);
    EXPECT_EQ("Server failed to initialize", lastMessage(cg()));
    EXPECT_FLOAT_EQ(4.0f, cg().getQuitCountdown());
    EXPECT_TRUE(consoleHas(*clients[0], "Server failed to initialize."));
}

TEST_F(RawServerJoin, ShortVersionCallsAreIgnored) {
    const plat::BitStream empty;
    plat::BitStream versionOnly;
    versionOnly.writeInt32(kTarnProtocolVersion);
    // One call has no bits at all, the other stops after a matching version and lacks the game
    // type. Neither may count as a mismatch, so the client stays in mode 2 with no quit pending.
    const plat::BitStream* calls[] = {&empty, &versionOnly};
    for (const plat::BitStream* b : calls) {
        send("netClientReceiveClearTemplates", *b);
        EXPECT_EQ(2, cs().getMode());
        EXPECT_FALSE(cs().isTemplatesAccepted());
        EXPECT_LT(cg().getQuitCountdown(), 0.0f);
    }
}

TEST_F(RawServerJoin, OversizedTemplateListsChangeNothing) {
    // A valid call with two empty team names comes first, so that the lists below reach a client
    // that has accepted templates.
    plat::BitStream ok;
    ok.writeInt32(kTarnProtocolVersion);
    ok.writeInt32(1);
    ok.writeUInt8(0);
    ok.writeUInt8(0);
    send("netClientReceiveClearTemplates", ok);
    ASSERT_TRUE(cs().isTemplatesAccepted());

    struct Case {
        const char* name;
        int32_t count;
        uint32_t recordBytes;
        int records;   // records actually sent
    };
    // The first and last cases send every record they count, so only the table's size can refuse
    // them. With a count of 2000000000 and 28 bytes a record, the total is 56000000000 bytes, more
    // than 32 bits can hold.
    const Case cases[] = {
        {"netClientReceiveTempBeings", 65, 208, 65},           // more than the table holds
        {"netClientReceiveTempBeings", 3, 208, 2},             // fewer records than counted
        {"netClientReceiveTempVEffects", -1, 776, 0},          // negative count
        {"netClientReceiveTempOils", 2000000000, 28, 1},       // absurd count
        {"netClientReceiveTempVElements", 129, 32, 129},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        plat::BitStream b;
        b.writeInt32(k.count);
        std::vector<uint8_t> record(k.recordBytes, 0);
        for (int i = 0; i < k.records; ++i) b.writeBytes(record.data(), k.recordBytes);
        send(k.name, b);
        // All four tables are checked for each case, and the mode shows that a refused list does
        // not end the session.
        EXPECT_EQ(0, cg().getCarTypeCount());
        EXPECT_EQ(0, cg().getVisualEffectCount());
        EXPECT_EQ(0, cg().getOilTypeCount());
        EXPECT_EQ(0, cg().getVisualElementCount());
        EXPECT_EQ(2, cs().getMode());
    }
}

TEST_F(Join, DesetClientsResendsTheWorldOnly) {
    makeServer();
    addServerMob(1, 1);
    joinClient(clientOptions("Ann"));
    joinClient(clientOptions("Bob"));
    net().clearSentCalls();
    ss().desetClients();
    pump();
    // One clear and one mob for each of the two clients; the log was emptied after the joins, so
    // their calls are not counted.
    EXPECT_EQ(2, sentCount("netClientReceiveClear"));
    EXPECT_EQ(2, sentCount("netClientReceiveAddMob"));
    EXPECT_EQ(0, sentCount("netClientReceiveClearTemplates"));
    EXPECT_EQ(0, sentCount("netClientReceiveTeamUpdate"));
    EXPECT_TRUE(cg(0).isMobInUse(0));
    EXPECT_TRUE(cg(1).isMobInUse(0));
}

TEST_F(Join, APeerHoldsOneSlotHoweverOftenItRegisters) {
    makeServer();
    HeadlessGame& ann = joinClient(clientOptions("Ann"));
    ASSERT_EQ(1, cs().getLocalSlot());
    net().clearSentCalls();
    // The session is called directly here rather than through updateOf, so the game has to be made
    // current by hand.
    ann.game->makeCurrent();
    for (int i = 0; i < 20; ++i) cs().clientRegister();
    pump();
    EXPECT_EQ(2, ss().getNumPlayers());
    // Answered with its own slot, never with the templates or the world again.
    EXPECT_EQ(0, sentCount("netClientReceiveClearTemplates"));
    EXPECT_EQ(0, sentCount("netClientReceiveClear"));
    EXPECT_EQ(0, sentCount("netClientReceiveTeamUpdate"));
    EXPECT_GE(sentCount("netClientReceivePlayerList"), 1);
    EXPECT_EQ(1, cs().getLocalSlot());

    // Others still find room; leaving frees the one slot.
    HeadlessGame& bob = joinClient(clientOptions("Bob"));
    // Slot 2 shows that the twenty repeated registrations took no further slots.
    EXPECT_EQ(2, sessionOf(bob).getLocalSlot());
    const int mob = addServerMob();
    ss().setSlotMob(1, mob);
    ann.game->makeCurrent();
    // Only the client's side is stopped; the server learns of it while pumping. Three players
    // become two, and Bob keeps slot 2 because slots do not move up.
    cs().stop();
    pump();
    EXPECT_EQ(2, ss().getNumPlayers());
    EXPECT_STREQ(kUnusedSlotName, ss().getSlot(1).name);
    EXPECT_STREQ("Bob", ss().getSlot(2).name);
    EXPECT_TRUE(sg().getMob(mob)->isDead());  // a departed player's car is killed
}

TEST_F(Join, LeavingDoesNotKillAMobThatReusedTheSlot) {
    makeServer();
    joinClient();
    const int mob = addServerMob();
    ss().setSlotMob(1, mob);
    // The car dies and another mob takes its table slot.
    sg().removeMob(mob);
    // The new mob gets the index the slot still remembers, so the index alone cannot tell the two
    // apart. The assertion makes sure the reuse really happened.
    const int other = addServerMob();
    ASSERT_EQ(mob, other);
    cg().makeCurrent();
    cs().stop();
    pump();
    EXPECT_EQ(1, ss().getNumPlayers());
    EXPECT_FALSE(sg().getMob(other)->isDead());
}

TEST_F(Join, PlayerListsGoToEveryClientEveryTenTicks) {
    makeServer();
    joinClient(clientOptions("Ann"));
    joinClient(clientOptions("Bob"));
    net().clearSentCalls();
    // Only the server ticks, as the log records calls when they are sent. Twenty ticks include two
    // sends and stop before a third at tick 21, which makes 2 * 2 = 4 calls.
    for (int i = 0; i < 20; ++i) tickOf(*server);
    // The counter starts at 100 with the program: ticks 1 and 11 send, to both clients.
    EXPECT_EQ(4, sentCount("netClientReceivePlayerList"));
}

// One join between two games over ENet on 127.0.0.1, bounded in time.
TEST(JoinOverUdp, ClientJoinsAServerOnTheGamePort) {
    // Declared before the games so that it is destroyed after them.
    plat::EnetNetSystem enet;
    HeadlessGame server(serverOptions());
    HeadlessGame client(clientOptions());
    // Read after both games are built, because each game installs its own backend; the pointer is
    // swapped in the one now active and put back on the way out.
    plat::NetSystem* saved = plat::backend().net;
    plat::backend().net = &enet;
    server.game->makeCurrent();
    server->addCarType(carTypeDefaults());
    const int mob = server->addMob(-1, 2, 2, 5, 6, 1.0f, 0.5f, 100.0f, false);
    if (!startServerOnTheGamePort(server->getNetSession())) {
        // The old network is put back before skipping, since enet ends with this test.
        plat::backend().net = saved;
        GTEST_SKIP() << "UDP port " << kTarnGamePort << " is taken";
    }
    client.game->makeCurrent();
    ASSERT_TRUE(client->getNetSession().startClient("127.0.0.1"));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits for the templates and for the mob, because the world follows the templates. The
    // updates pass no elapsed time, so the steady clock is what limits the wait.
    while (std::chrono::steady_clock::now() < deadline &&
           !(client->getNetSession().isTemplatesAccepted() && client->isMobInUse(mob))) {
        server.game->makeCurrent();
        server->getNetSession().update(0.0);
        client.game->makeCurrent();
        client->getNetSession().update(0.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(client->getNetSession().isTemplatesAccepted());
    EXPECT_EQ(1, client->getCarTypeCount());
    EXPECT_TRUE(client->isMobInUse(mob));
    EXPECT_EQ(1, client->getNetSession().getLocalSlot());
    EXPECT_EQ(2, server->getNetSession().getNumPlayers());
    // The client leaves first and the server stops second, each as the current game and both while
    // ENet is still installed.
    client.game->makeCurrent();
    client->getNetSession().stop();
    server.game->makeCurrent();
    server->getNetSession().stop();
    plat::backend().net = saved;
    // The client was built last and is destroyed first, so it is made current before the
    // destructors run.
    client.game->makeCurrent();
}

} // namespace
