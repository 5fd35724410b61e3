// Damage in a session: a bullet's kill is credited to its shooter through the
// match rules up to the kill limit; a host applies damage as it comes, whatever
// its difficulty; a client applies none of its own and shows the server's.
#include <gtest/gtest.h>

#include "net/net_fixture.h"
#include "world/bullet.h"
#include "world/templates.h"

namespace {

class DamageNet : public NetFixture {
protected:
    // Car types with 100 structure; made before a join, they reach the client.
    void makeCar() {
        sg().makeCurrent();
        carType = sg().addCarType(carTypeDefaults());
    }
    int addServerCar(float x, float y, int team) {
        sg().makeCurrent();
        return sg().addBeing(carType, x, y, 0, team);
    }
    // One server tick that sends the state to every client (ping 0), handled.
    void serveOnce() {
        const int before = sentCount("netClientReceiveUpdate");
        for (int i = 0; i < 5 && sentCount("netClientReceiveUpdate") == before; ++i) {
            advanceMs(50);
            tickOf(*server);
        }
        pump(2);
    }
    tarnnetplayer slot(int i) { return ss().getSlot(i); }
    int carType = -1;
};

TEST_F(DamageNet, ABulletKillIsCreditedToItsShooterUpToTheKillLimit) {
    makeServer(serverOptions("Free4All"));
    makeCar();
    joinClient(clientOptions("Ann"));
    sg().makeCurrent();
    ASSERT_TRUE(slot(1).inUse);
    ss().setKillLimit(2);
    tarnbullettype t = bulletTypeDefaults();
    t.impactDamage = 100;
    t.hitEffect = -1;
    const int shell = sg().addBulletType(t);
    const int host = addServerCar(0, 0, 1);
    ss().setSlotMob(0, host);
    for (int kill = 1; kill <= 2; ++kill) {
        // Each time at a new place: the last car's wreck lies where it died.
        const float x = 50.0f * static_cast<float>(kill - 1);
        const int ann = addServerCar(x, 30, 2);
        ss().setSlotMob(1, ann);
        const int cash = slot(0).cash;
        // Fired by the host's car, straight at Ann's.
        ASSERT_NE(-1, sg().addBullet(shell, x, 9, 0, 6.0f, host, -1, -1000));
        for (int i = 0; i < 120 && !sg().getMob(ann)->isDead(); ++i) sg().frameStep(1.0 / 60);
        ASSERT_TRUE(sg().getMob(ann)->isDead()) << kill;
        EXPECT_EQ(kill, slot(0).kills);
        EXPECT_EQ(kill, slot(0).score);
        EXPECT_EQ(cash + 2000, slot(0).cash) << kill;
        EXPECT_EQ(kill, slot(1).deaths);
        EXPECT_EQ(0, slot(1).kills);
        EXPECT_EQ(kill == 2, ss().isRoundOver()) << kill;
        for (int i = 0; i < 3; ++i) sg().frameStep(1.0 / 60);   // the dead car leaves its slot
    }
}

TEST_F(DamageNet, AHostTakesDamageAsItComesAtAnyDifficulty) {
    makeServer();
    makeCar();
    for (int difficulty : {0, 1, 2}) {
        sg().profile().difficulty = difficulty;
        const int car = addServerCar(20.0f * static_cast<float>(difficulty), 0, 3);
        sg().getMob(car)->takeDamage(7, -1, false);
        // Offline the same hit would cost 10 or 14 at difficulty 1 or 2.
        EXPECT_EQ(100 - 7, sg().getMob(car)->getStructure()) << difficulty;
    }
}

TEST_F(DamageNet, AClientAppliesNoDamageItselfAndShowsTheServers) {
    makeServer();
    makeCar();
    const int car = addServerCar(0, 0, 3);
    joinClient();
    cg().makeCurrent();
    ASSERT_TRUE(cg().isMobInUse(car));
    for (int difficulty : {0, 1, 2}) {
        cg().profile().difficulty = difficulty;
        cg().getMob(car)->takeDamage(7, -1, false);
        EXPECT_EQ(100, cg().getMob(car)->getStructure()) << difficulty;
    }
    sg().makeCurrent();
    sg().getMob(car)->takeDamage(7, -1, false);
    serveOnce();
    EXPECT_EQ(100 - 7, cg().getMob(car)->getStructure());
    EXPECT_FALSE(cg().getMob(car)->isDead());
}

} // namespace
