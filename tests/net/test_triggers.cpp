// Trigger pulls, handing cars to player slots, freezing, activation and
// placement between a server and its clients.
#include <gtest/gtest.h>

#include "net_fixture.h"
#include "world/mob.h"
#include "world/templates.h"

namespace {

// Runs one server and two joined clients against each other and checks both ends: what the server
// returns, how many messages of each name were sent, and the mob, slot and trigger queue state
// that results. Client index and slot differ by one: cg(0) and cs(0) belong to slot 1, cg(1) and
// cs(1) to slot 2, and slot 0 is the host itself. A test makes one side current, acts on it,
// pumps, and then compares the two sides. Message counts run from the last clearSentCalls().
class Triggers : public NetFixture {
protected:
    // The mob exists before the clients join, so it must reach them with the join. The slots are
    // asserted because the tests use 1 and 2 as literals, and the log is cleared last so that the
    // join traffic is not counted.
    void SetUp() override {
        makeServer();
        sg().makeCurrent();
        tarnguntype t = rayGunTypeDefaults();
        gunType = sg().addRayGunType(t);
        mob = addServerMob(3, 4);
        joinClient(clientOptions("Ann"));  // slot 1
        joinClient(clientOptions("Bob"));  // slot 2
        ASSERT_EQ(1, cs(0).getLocalSlot());
        ASSERT_EQ(2, cs(1).getLocalSlot());
        ASSERT_TRUE(cg(0).isMobInUse(mob));
        net().clearSentCalls();
    }
    // Returns the server's answer, not a client's. It leaves the server current, so a test that
    // goes on to act as a client must call makeCurrent() on that client first.
    bool assign(int m, int slot) {
        sg().makeCurrent();
        const bool ok = ss().assignClientMob(m, slot);
        pump();
        return ok;
    }
    // Fields go in the order slot, weapon, then two floats. The floats are fixed because the tests
    // that use this look only at queue sizes.
    plat::BitStream pull(int slot, int weapon) {
        plat::BitStream b;
        b.writeInt32(slot);
        b.writeInt32(weapon);
        b.writeFloat(1);
        b.writeFloat(2);
        return b;
    }
    // Fitted to the mob only by the test that needs a shot; elsewhere its mounts stay empty.
    int gunType = -1;
    int mob = -1;
};

TEST_F(Triggers, AssignedCarDrivesOnItsClientAndIsRemoteEverywhereElse) {
    ss().setSlotTeam(1, 1);
    // Sends the team change out before the log is cleared, so that the counts below cover the
    // assignment alone.
    pump();
    net().clearSentCalls();
    ASSERT_TRUE(assign(mob, 1));
    EXPECT_EQ(1, sentCount("netClientReceiveSetMob"));
    EXPECT_EQ(1, sentCount("netClientReceiveAttachCon"));  // only slot 2 is told
    EXPECT_EQ(0, sentCount("netClientDetachMob"));
    EXPECT_EQ(mob, cg(0).getPlayerMob());
    EXPECT_EQ(1, sg().getMob(mob)->getNetConnection());
    EXPECT_EQ(1, cg(1).getMob(mob)->getNetConnection());
    EXPECT_EQ(2, sg().getMob(mob)->getTeam());  // team 1 + 1
    EXPECT_EQ(mob, ss().getSlotMob(1));
}

TEST_F(Triggers, ReassigningTellsTheOldHolderFirst) {
    ASSERT_TRUE(assign(mob, 1));
    net().clearSentCalls();
    ASSERT_TRUE(assign(mob, 2));
    EXPECT_EQ(1, sentCount("netClientDetachMob"));
    EXPECT_EQ(1, sentCount("netClientReceiveSetMob"));
    EXPECT_EQ(1, sentCount("netClientReceiveAttachCon"));  // slot 1, the old holder
    // A car has one holder: the old client loses its player mob, and the server's record for slot
    // 1 goes back to -1.
    EXPECT_EQ(-1, cg(0).getPlayerMob());
    EXPECT_EQ(mob, cg(1).getPlayerMob());
    EXPECT_EQ(2, cg(0).getMob(mob)->getNetConnection());
    EXPECT_EQ(-1, ss().getSlot(1).mob);
}

TEST_F(Triggers, HostTakesItsCarAtOnceAndEveryClientGetsARemote) {
    ASSERT_TRUE(assign(mob, 0));
    EXPECT_EQ(mob, sg().getPlayerMob());
    // One message for each client, both naming connection 0; the host needs none for itself.
    EXPECT_EQ(2, sentCount("netClientReceiveAttachCon"));
    EXPECT_EQ(0, cg(0).getMob(mob)->getNetConnection());
    EXPECT_EQ(0, cg(1).getMob(mob)->getNetConnection());
}

TEST_F(Triggers, AssignmentIsRefusedOnAClientAndForAFreeSlot) {
    // Only slots 1 and 2 were joined, so 7 is free.
    EXPECT_FALSE(assign(mob, 7));
    cg(0).makeCurrent();
    // Called directly, since assign() would make the server current again.
    EXPECT_FALSE(cs(0).assignClientMob(mob, 1));
    EXPECT_EQ(0, sentCount("netClientReceiveSetMob"));
}

TEST_F(Triggers, SetMobWithAnotherUniqueIdChangesNothing) {
    plat::BitStream b;
    b.writeInt32(mob);
    // The mob number is right but the unique id is one too high, so the message means some other
    // car.
    b.writeUInt32(static_cast<uint32_t>(sg().getMob(mob)->getUniqueId() + 1));
    rawToClients("netClientReceiveSetMob", b);
    pump();
    EXPECT_EQ(-1, cg(0).getPlayerMob());
}

TEST_F(Triggers, PullForAnUnknownWeaponIsPassedOnButQueuedNowhere) {
    cg(0).makeCurrent();
    cs(0).requestTriggerPull(3, 5, 6);
    pump();
    EXPECT_EQ(1, sentCount("netServerReceiveTriggerPull"));
    EXPECT_EQ(1, sentCount("netClientTriggerPull"));
    // Weapon 3 must not spill into the queues of weapons 1 and 2, on the server or on the other
    // client.
    for (int m : {1, 2}) {
        EXPECT_EQ(0u, ss().getTriggerQueueSize(1, m));
        EXPECT_EQ(0u, cs(1).getTriggerQueueSize(1, m));
    }
}

TEST_F(Triggers, ClientsIgnorePullsForTheirOwnSlotAndOutsideTheSlots) {
    for (int slot : {-1, 1, 16}) rawToClients("netClientTriggerPull", pull(slot, 1));
    rawToClients("netClientTriggerPull", pull(5, 2));
    pump();
    // Slot 1 is this client's own. Slot 15 is next to the refused 16, so a pull clamped into range
    // would show up there.
    for (int slot : {1, 15}) EXPECT_EQ(0u, cs(0).getTriggerQueueSize(slot, 1));
    // Slot 5 is not in use: its pull waits.
    EXPECT_EQ(1u, cs(0).getTriggerQueueSize(5, 2));
}

TEST_F(Triggers, RemotePullFiresOnTheServerAndIsAnnouncedTwice) {
    ASSERT_TRUE(sg().setWeapon(mob, 1, gunType, true));
    ASSERT_TRUE(assign(mob, 1));
    net().clearSentCalls();
    cg(0).makeCurrent();
    cs(0).requestTriggerPull(1, 10, 10);
    // Clients go first so that the request is already out when the server updates. An unknown
    // weapon is announced once without a shot, so the second announcement here goes with the
    // firing.
    updateClients();
    updateServer();
    EXPECT_EQ(0u, ss().getTriggerQueueSize(1, 1));
    EXPECT_EQ(2, sentCount("netClientTriggerPull"));
    pump();
    // Both name slot 1: the shooter ignores them, the other client fires them.
    EXPECT_EQ(0u, cs(0).getTriggerQueueSize(1, 1));
}

// Nothing is fitted to mount 2, so no shot takes the pulls off the queue. Resetting the slot must
// drop them, or they would be left for its next holder.
TEST_F(Triggers, PullForAnEmptyMountStaysQueued) {
    ASSERT_TRUE(assign(mob, 1));
    cg(0).makeCurrent();
    cs(0).requestTriggerPull(2, 10, 10);
    cs(0).requestTriggerPull(2, 10, 10);
    pump();
    EXPECT_EQ(2u, ss().getTriggerQueueSize(1, 2));
    ss().resetSlot(1);
    EXPECT_EQ(0u, ss().getTriggerQueueSize(1, 2));
}

// The mount is empty, so nothing drains while ten pulls too many arrive. The server and the other
// client must both stop at the limit.
TEST_F(Triggers, AFloodOfPullsIsCutAtTheQueueLimit) {
    ASSERT_TRUE(assign(mob, 1));
    cg(0).makeCurrent();
    for (size_t i = 0; i < tarnnetsession::kMaxQueuedPulls + 10; ++i) cs(0).requestTriggerPull(2, 10, 10);
    pump();
    EXPECT_EQ(tarnnetsession::kMaxQueuedPulls, ss().getTriggerQueueSize(1, 2));
    EXPECT_EQ(tarnnetsession::kMaxQueuedPulls, cs(1).getTriggerQueueSize(1, 2));
}

TEST_F(Triggers, ActivationUnfreezesOnlyTheSendersOwnCar) {
    ASSERT_TRUE(assign(mob, 1));
    const int other = addServerMob(30, 0);
    pump();
    sg().makeCurrent();
    ss().freezeMob(mob, true);
    ss().freezeMob(other, true);
    pump();
    EXPECT_TRUE(cg(1).getMob(mob)->isFrozen());
    plat::BitStream b;
    // requestActivation() takes no mob number, so naming a car that the sender does not hold needs
    // a raw message.
    b.writeInt32(other);
    rawToServer(0, "netServerReceiveActivateRequest", b);
    pump();
    EXPECT_TRUE(sg().getMob(other)->isFrozen());
    cg(0).makeCurrent();
    cs(0).requestActivation();
    pump();
    EXPECT_FALSE(sg().getMob(mob)->isFrozen());
    EXPECT_FALSE(cg(1).getMob(mob)->isFrozen());
    EXPECT_TRUE(consoleHas(*server, "Placing Waypoint Mob"));
}

TEST_F(Triggers, ServerPlacementMovesTheClientsMob) {
    sg().makeCurrent();
    sg().getMob(mob)->placeMob(12, -7, 1.5f);
    pump();
    EXPECT_EQ(1, sentCount("netClientReceiveMobPlace"));
    EXPECT_FLOAT_EQ(12.0f, cg(0).getMob(mob)->getX());
    EXPECT_FLOAT_EQ(-7.0f, cg(0).getMob(mob)->getY());
    EXPECT_FLOAT_EQ(1.5f, cg(0).getMob(mob)->getAngle());
    EXPECT_TRUE(consoleHas(*clients[0], "received Mob Placement"));
}

TEST_F(Triggers, ShortOrBadPayloadsAreIgnored) {
    plat::BitStream shortPull;
    shortPull.writeInt32(1);
    rawToClients("netClientTriggerPull", shortPull);
    plat::BitStream attach;
    attach.writeInt32(mob);
    // Slot 40 is out of range, so the mob must stay without a controller.
    attach.writeInt32(40);
    rawToClients("netClientReceiveAttachCon", attach);
    plat::BitStream freeze;
    // No mob has number 999; the freeze must not land on the one that exists.
    freeze.writeInt32(999);
    freeze.writeBit(true);
    rawToClients("netClientReceiveFreeze", freeze);
    pump();
    EXPECT_EQ(nullptr, cg(0).getMob(mob)->getController());
    EXPECT_FALSE(cg(0).getMob(mob)->isFrozen());
}
} // namespace
