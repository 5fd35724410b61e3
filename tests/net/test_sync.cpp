// Mob state sync and remote control: the server's state and control streams
// reach the clients' mobs, missing or replaced mobs are asked for again, a
// client reports its own car and steers nothing else.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "net_fixture.h"
#include "platform/backend.h"
#include "platform/net/enet_net.h"
#include "world/netcontroller.h"

namespace {

class Sync : public NetFixture {
protected:
    void SetUp() override {
        makeServer();
        mob = addServerMob(3, 4);
        joinClient();
        ASSERT_TRUE(cg().isMobInUse(mob));
        net().clearSentCalls();
    }
    // One server tick in a phase that serves every client (ping 0), handled.
    void serveOnce() {
        const int before = sentCount("netClientReceiveUpdate");
        advanceMs(50);
        tickOf(*server);
        if (sentCount("netClientReceiveUpdate") == before) {  // phase 3 sends nothing
            advanceMs(50);
            tickOf(*server);
        }
        updateClients();
        updateServer();
        updateClients();
    }
    // A state update as a server would send it, with the given time.
    // Times are milliseconds before the library clock's present.
    void rawUpdate(uint32_t msAgo, const std::vector<tarnmobstate>& states) {
        plat::BitStream b;
        b.writeUInt32(tarnnetsession::netTime() - msAgo);
        b.writeInt32(int32_t(states.size()));
        for (const tarnmobstate& s : states) {
            for (float f : {s.x, s.y, s.angle, s.velocityX, s.velocityY, s.spin}) b.writeCompressedFloat(f);
            b.writeCompressedInt32(s.slot);
            b.writeCompressedUInt32(uint32_t(s.uniqueId));
            b.writeCompressedInt32(s.structure);
        }
        rawToClients("netClientReceiveUpdate", b);
        updateClients();
    }
    int mob = -1;
};

TEST_F(Sync, NetControllerHandsOverTheMobsControls) {
    tarnmob* m = cg().getMob(mob);
    cg().makeCurrent();
    m->createNetController(5);
    ASSERT_NE(nullptr, m->getController());
    EXPECT_EQ(1, m->getController()->getKind());
    EXPECT_EQ(-1, m->getController()->getTarget());
    EXPECT_EQ(5, m->getNetConnection());
    tarncontrols c{};
    c.aimX = 7;
    c.forward = true;
    m->setInputs(c);
    tarncontrols out{};
    m->getController()->getControls(out, 0, 0, 0, 0, 0);
    EXPECT_FLOAT_EQ(7.0f, out.aimX);
    EXPECT_TRUE(out.forward);
    tarnnetcontroller unbound;
    unbound.readControls(out);
    EXPECT_FALSE(out.forward);
}

TEST_F(Sync, StateUpdatesMoveTheClientsMobs) {
    tarnmob* s = sg().getMob(mob);
    s->setPosition(10, -20);
    s->setVelocityX(1.5f);
    s->setStructure(40);
    serveOnce();
    EXPECT_EQ(1, sentCount("netClientReceiveUpdate"));
    tarnmob* c = cg().getMob(mob);
    EXPECT_FLOAT_EQ(10.0f, c->getNetX());
    EXPECT_FLOAT_EQ(-20.0f, c->getNetY());
    EXPECT_FLOAT_EQ(1.5f, c->getNetVelocityX());
    EXPECT_EQ(40, c->getStructure());
    EXPECT_TRUE(c->isSynced());
    EXPECT_EQ(tarnnetsession::netTime(), cs().getLastUpdateTime());
    EXPECT_LT(cs().getSnapshotAge(), 0.1f);
}

TEST_F(Sync, AnUpdateNoNewerThanTheLastIsIgnored) {
    const int uid = cg().getMob(mob)->getUniqueId();
    rawUpdate(500, {tarnmobstate{1, 1, 0, 0, 0, 0, 99, mob, uid}});
    EXPECT_FLOAT_EQ(1.0f, cg().getMob(mob)->getNetX());
    // The same time again and an older one: nothing applied, no mob asked for.
    rawUpdate(500, {tarnmobstate{2, 2, 0, 0, 0, 0, 99, 7, 1}});
    rawUpdate(600, {tarnmobstate{2, 2, 0, 0, 0, 0, 99, mob, uid}});
    EXPECT_FLOAT_EQ(1.0f, cg().getMob(mob)->getNetX());
    EXPECT_TRUE(cg().getMob(mob)->isSynced());
    EXPECT_EQ(0, sentCount("netServerReceiveRequestMobInfo"));
}

// The last update and inputs times only grow, also across the 32-bit wrap of
// the clock; before anything was taken any time is taken.
TEST(SyncTimes, NewerIsASerialNumberComparison) {
    struct Case {
        uint32_t time, last;
        bool newer;
    };
    for (const Case& c : {Case{5, 4, true}, Case{4, 4, false}, Case{3, 4, false}, Case{0, 0, true},
                          Case{0xFFFFFFF0u, 0, true}, Case{5, 0xFFFFFFF0u, true}, Case{0xFFFFFFF0u, 5, false},
                          Case{0x80000010u, 0x10u, false}}) {
        SCOPED_TRACE(testing::Message() << c.time << " after " << c.last);
        EXPECT_EQ(c.newer, tarnnetsession::isNewerTime(c.time, c.last));
    }
}

TEST_F(Sync, AMissingMobIsAskedForInEveryUpdateUntilItArrives) {
    const int uid = cg().getMob(mob)->getUniqueId();
    rawUpdate(500, {tarnmobstate{0, 0, 0, 0, 0, 0, 99, mob, uid}, tarnmobstate{0, 0, 0, 0, 0, 0, 99, 7, 1234}});
    rawUpdate(499, {tarnmobstate{0, 0, 0, 0, 0, 0, 99, mob, uid}, tarnmobstate{0, 0, 0, 0, 0, 0, 99, 7, 1234},
                     tarnmobstate{0, 0, 0, 0, 0, 0, 99, 500, 1}});
    EXPECT_EQ(2, sentCount("netServerReceiveRequestMobInfo"));  // none for slot 500
    EXPECT_TRUE(consoleHas(*clients[0], "requesting mobinfo"));
    // The server answers with the description of a mob it has.
    const int second = addServerMob(5, 5);
    net().clearSentCalls();
    serveOnce();
    EXPECT_EQ(1, sentCount("netServerReceiveRequestMobInfo"));
    EXPECT_EQ(1, sentCount("netClientReceiveAddMob"));
    ASSERT_TRUE(cg().isMobInUse(second));
    EXPECT_EQ(sg().getMob(second)->getUniqueId(), cg().getMob(second)->getUniqueId());
    net().clearSentCalls();
    serveOnce();
    EXPECT_EQ(0, sentCount("netServerReceiveRequestMobInfo"));
}

TEST_F(Sync, AReplacedMobIsRemovedAndAskedForAgain) {
    sg().makeCurrent();
    sg().removeMob(mob);
    ASSERT_EQ(mob, addServerMob(8, 8));  // a new mob, a new unique id, the same slot
    serveOnce();
    EXPECT_TRUE(consoleHas(*clients[0], "removing mob"));
    tarnmob* old = cg().getMob(mob);
    EXPECT_FALSE(old->isSynced());
    cg().makeCurrent();
    old->update(0.01);
    cg().removeDeadMobs();  // marks it dying
    cg().removeDeadMobs();  // removes it
    EXPECT_FALSE(cg().isMobInUse(mob));
    net().clearSentCalls();
    serveOnce();
    EXPECT_EQ(1, sentCount("netServerReceiveRequestMobInfo"));
    ASSERT_TRUE(cg().isMobInUse(mob));
    EXPECT_EQ(sg().getMob(mob)->getUniqueId(), cg().getMob(mob)->getUniqueId());
}

// A car sold while the client's copy of its slot still holds a mob the
// server has replaced: the description and the assignment both find the old
// mob. The car still becomes the player's once it arrives.
TEST_F(Sync, ACarAssignedBeforeItArrivesIsTakenWhenItDoes) {
    sg().makeCurrent();
    sg().removeMob(mob);
    ASSERT_EQ(mob, addServerMob(8, 8));
    ss().sendAddMobAll(sg().getMob(mob)->getInfo());
    ASSERT_TRUE(ss().assignClientMob(mob, 1));
    pump();
    EXPECT_NE(sg().getMob(mob)->getUniqueId(), cg().getMob(mob)->getUniqueId());
    EXPECT_EQ(-1, cg().getPlayerMob());
    // The next update removes the old mob, the one after asks for the car.
    serveOnce();
    cg().makeCurrent();
    cg().getMob(mob)->update(0.01);
    cg().removeDeadMobs();
    cg().removeDeadMobs();
    ASSERT_FALSE(cg().isMobInUse(mob));
    serveOnce();
    ASSERT_TRUE(cg().isMobInUse(mob));
    EXPECT_EQ(mob, cg().getPlayerMob());
    EXPECT_EQ(mob, cs().getSlotMob(1));
    // A car taken away again before it arrives is not taken.
    sg().makeCurrent();
    sg().removeMob(mob);
    ASSERT_EQ(mob, addServerMob(9, 9));
    ss().sendAddMobAll(sg().getMob(mob)->getInfo());
    ASSERT_TRUE(ss().assignClientMob(mob, 1));
    plat::BitStream b;
    b.writeInt32(mob);
    rawToClients("netClientDetachMob", b);
    pump();
    serveOnce();
    cg().makeCurrent();
    cg().getMob(mob)->update(0.01);
    cg().removeDeadMobs();
    cg().removeDeadMobs();
    serveOnce();
    ASSERT_TRUE(cg().isMobInUse(mob));
    EXPECT_EQ(sg().getMob(mob)->getUniqueId(), cg().getMob(mob)->getUniqueId());
    EXPECT_EQ(-1, cg().getPlayerMob());
}

TEST_F(Sync, ControlsOfControlledMobsReachTheClients) {
    sg().makeCurrent();
    tarnmob* s = sg().getMob(mob);
    s->createNetController(-1);
    tarncontrols c{};
    c.aimX = 3;
    c.aimY = -4;
    c.forward = true;
    c.space = true;
    c.leftPressed = true;  // does not travel
    s->setInputs(c);
    // On the client the mob is driven from the network too.
    cg().makeCurrent();
    cg().getMob(mob)->createNetController(0);
    serveOnce();
    ASSERT_EQ(1u, ss().getInputs().size());
    EXPECT_EQ(mob, ss().getInputs()[0].mob);
    EXPECT_EQ(65u, ss().getInputs()[0].keys);
    const tarncontrols got = cg().getMob(mob)->getInputs();
    EXPECT_FLOAT_EQ(3.0f, got.aimX);
    EXPECT_FLOAT_EQ(-4.0f, got.aimY);
    EXPECT_TRUE(got.forward && got.space);
    EXPECT_FALSE(got.back || got.leftPressed);
}

TEST_F(Sync, InputsForFreeSlotsLeaveTheNullMobAlone) {
    plat::BitStream b;
    b.writeUInt32(9000);
    b.writeInt32(3);
    for (int32_t index : {5, -1, 500}) {
        tarnnetinput e{index, 1, 2, 0x7F};
        b.writeBytes(&e, sizeof e);
    }
    rawToClients("netClientReceiveInputs", b);
    updateClients();
    EXPECT_EQ(9000u, cs().getLastInputsTime());
    const tarncontrols n = cg().getMob(-1)->getInputs();
    EXPECT_FALSE(n.forward);
    EXPECT_FLOAT_EQ(0.0f, n.aimX);
}

TEST_F(Sync, StatsAndScoresReachTheClient) {
    ss().setSlotCash(1, 777);
    serveOnce();
    EXPECT_EQ(777, cs().getSlot(1).cash);
    EXPECT_EQ(777, cs().getLocalCash());
    plat::BitStream b;
    b.writeInt32(3);
    b.writeInt32(4);
    rawToClients("netClientReceiveScore", b);
    updateClients();
    EXPECT_EQ(3, cs().getTeamScore(0));
    EXPECT_EQ(4, cs().getTeamScore(1));
}

// The client's car on the server follows the client; nothing else does.
TEST_F(Sync, AClientSteersOnlyItsOwnCar) {
    const int other = addServerMob(-5, -5);
    serveOnce();
    serveOnce();
    ASSERT_TRUE(cg().isMobInUse(other));
    net().clearSentCalls();
    // As car assignment does: the server drives the car from the network.
    sg().makeCurrent();
    sg().getMob(mob)->createNetController(1);
    ss().setSlotMob(1, mob);
    cg().makeCurrent();
    cg().setPlayerBeing(mob);
    tarnmob* own = cg().getMob(mob);
    own->setPosition(7, 8);
    tarncontrols c{};
    c.forward = true;
    c.aimX = 2;
    own->setInputs(c);
    advanceMs(50);
    tickOf(*clients[0]);  // phase 1: ping 0 reports
    updateServer();
    EXPECT_EQ(1, sentCount("netServerReceiveUpdate"));
    tarnmob* onServer = sg().getMob(mob);
    EXPECT_FLOAT_EQ(7.0f, onServer->getNetX());
    EXPECT_FLOAT_EQ(8.0f, onServer->getNetY());
    EXPECT_TRUE(onServer->getInputs().forward);
    EXPECT_FLOAT_EQ(2.0f, onServer->getInputs().aimX);

    // Forged reports: another car, a wrong unique id, an old time, a short record.
    struct Case {
        int index;
        int uid;
        uint32_t time;
        uint32_t bytes;
    };
    const int otherUid = sg().getMob(other)->getUniqueId();
    const int ownUid = sg().getMob(mob)->getUniqueId();
    const uint32_t later = tarnnetsession::netTime() + 1000;
    for (const Case& k : {Case{other, otherUid, later, 44}, Case{mob, ownUid + 1, later + 1, 44},
                          Case{mob, ownUid, 10, 44}, Case{mob, ownUid, later + 2, 20}}) {
        SCOPED_TRACE(k.index);
        tarnmobsync r = cg().getMob(mob)->getSyncRecord();
        r.slot = k.index;
        r.uniqueId = k.uid;
        r.x = 99;
        r.controls.keys = 0x7F;
        plat::BitStream b;
        b.writeUInt32(k.time);
        b.writeBytes(&r, k.bytes);
        rawToServer(0, "netServerReceiveUpdate", b, true);
        updateServer();
        EXPECT_FLOAT_EQ(7.0f, sg().getMob(mob)->getNetX());
        EXPECT_NE(99.0f, sg().getMob(other)->getNetX());
        EXPECT_FALSE(sg().getMob(other)->getInputs().back);
        EXPECT_FALSE(sg().getMob(mob)->getInputs().back);
    }
}

TEST_F(Sync, NoOwnReportBeforeTheFirstPlayerList) {
    // A client that has a car but no slot yet reads no slot's ping.
    TearDown();
    makeServer(serverOptions(), false);
    auto raw = net().createServer();
    ASSERT_TRUE(raw->start(15, kTarnGamePort));
    HeadlessGame& c = addClient();
    c.game->makeCurrent();
    ASSERT_TRUE(cs().startClient("127.0.0.1"));
    const int local = c->addMob(-1, 2, 2, 0, 0, 1.0f, 0.5f, 1.0f, false);
    c->setPlayerBeing(local);
    ASSERT_EQ(-1, cs().getLocalSlot());
    net().clearSentCalls();
    for (int i = 0; i < 5; ++i) tickOf(c);
    EXPECT_EQ(0, sentCount("netServerReceiveUpdate"));
}

// Two games over ENet on 127.0.0.1 with the library's own clock and
// round-trip estimate. The server is slow while the client connects, as a
// loaded host is, so the client's estimate is large when its first updates
// come, while its clock may be young. From then on the client must keep
// taking the server's state and controls, and the server the client's car.
TEST(SyncOverUdp, StateKeepsFlowingBothWaysFromTheFirstUpdate) {
    plat::EnetNetSystem enet;
    HeadlessGame server(serverOptions());
    HeadlessGame client(clientOptions());
    plat::NetSystem* saved = plat::backend().net;
    plat::backend().net = &enet;
    tarnnetsession& ss = server->getNetSession();
    tarnnetsession& cs = client->getNetSession();
    server.game->makeCurrent();
    const int car = server->addMob(-1, 2, 2, 5, 6, 1.0f, 0.5f, 100.0f, false);
    const int other = server->addMob(-1, 2, 2, -5, -6, 1.0f, 0.5f, 100.0f, false);
    if (!startServerOnTheGamePort(ss)) {
        plat::backend().net = saved;
        GTEST_SKIP() << "UDP port " << kTarnGamePort << " is taken";
    }
    client.game->makeCurrent();
    ASSERT_TRUE(cs.startClient("127.0.0.1"));

    // Real time: the client updates every 10 ms; the server every
    // `serverEveryMs`; each side's fixed tick every 50 ms.
    using clock = std::chrono::steady_clock;
    auto serverLast = clock::now(), serverTick = serverLast, clientTick = serverLast;
    bool assigned = false;
    auto run = [&](double seconds, int serverEveryMs, const std::function<bool()>& done) {
        const auto until = clock::now() + std::chrono::duration<double>(seconds);
        while (clock::now() < until && !done()) {
            const auto now = clock::now();
            if (now - serverLast >= std::chrono::milliseconds(serverEveryMs)) {
                serverLast = now;
                server.game->makeCurrent();
                ss.update(0.01);
                if (now - serverTick >= std::chrono::milliseconds(50)) {
                    serverTick = now;
                    ss.tick();
                }
                if (!assigned && ss.getSlot(1).inUse && cs.getLocalSlot() == 1 && client->isMobInUse(car))
                    assigned = ss.assignClientMob(car, 1);
            }
            client.game->makeCurrent();
            cs.update(0.01);
            if (now - clientTick >= std::chrono::milliseconds(50)) {
                clientTick = now;
                cs.tick();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };
    run(10, 400, [&] { return cs.getClient()->isConnected(); });
    ASSERT_TRUE(cs.getClient()->isConnected());
    run(10, 10, [&] { return client->getPlayerMob() == car; });
    ASSERT_EQ(car, client->getPlayerMob()) << "the client never got its car";

    // The server moves the other mob, the client its own car.
    server.game->makeCurrent();
    server->getMob(other)->setPosition(40, -30);
    client.game->makeCurrent();
    client->getMob(car)->setPosition(-25, 12);
    run(10, 10, [&] {
        return client->getMob(other)->getNetX() == 40.0f && server->getMob(car)->getNetX() == -25.0f;
    });
    EXPECT_FLOAT_EQ(40.0f, client->getMob(other)->getNetX());
    EXPECT_FLOAT_EQ(-30.0f, client->getMob(other)->getNetY());
    EXPECT_FLOAT_EQ(-25.0f, server->getMob(car)->getNetX());
    EXPECT_FLOAT_EQ(12.0f, server->getMob(car)->getNetY());

    // And it goes on: every stream keeps being accepted.
    const uint32_t update = cs.getLastUpdateTime(), inputs = cs.getLastInputsTime(),
                   own = ss.getSlot(1).lastUpdateTime;
    run(0.6, 10, [] { return false; });
    EXPECT_GT(int32_t(cs.getLastUpdateTime() - update), 0);
    EXPECT_GT(int32_t(cs.getLastInputsTime() - inputs), 0);
    EXPECT_GT(int32_t(ss.getSlot(1).lastUpdateTime - own), 0);
    EXPECT_LT(cs.getSnapshotAge(), 1.0f);

    client.game->makeCurrent();
    cs.stop();
    server.game->makeCurrent();
    ss.stop();
    plat::backend().net = saved;
    client.game->makeCurrent();
}

} // namespace
