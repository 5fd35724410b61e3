// Guns in a network session: the server spawns bullets, slicks and blasts and
// tells the clients; a client's guns fire without spawning anything.
#include <gtest/gtest.h>

#include "net/net_fixture.h"
#include "world/bullet.h"
#include "world/gun.h"

namespace {

class GunNet : public NetFixture {
protected:
    // Templates made before the join reach the client with the download.
    void SetUp() override {
        makeServer();
        sg().makeCurrent();
        tarnoiltype o = oilTypeDefaults();
        o.lifetime = 10;
        o.size = 2;
        oilType = sg().addOilType(o);
        tarnguntype b = bulletGunTypeDefaults();
        b.bullet.bulletType = sg().addBulletType(bulletTypeDefaults());
        bulletGun = sg().addBulletGunType(b);
        tarnguntype g = oilGunTypeDefaults();
        g.oil.oilType = oilType;
        oilGun = sg().addOilGunType(g);
        joinClient();
    }
    static int bulletsIn(tarngame& g) {
        int n = 0;
        for (int i = 0; i < tarngame::kMobs; ++i) n += g.isMobInUse(i) && dynamic_cast<tarnbullet*>(g.getMob(i)) ? 1 : 0;
        return n;
    }
    // One shot of the gun on mount 1 of a mob in the current game.
    static void fire(tarngame& g, int mob) {
        g.makeCurrent();
        tarngun* gun = g.getMob(mob)->getWeapon1();
        ASSERT_NE(nullptr, gun);
        ASSERT_TRUE(gun->trigger(0, 1, 0, 50, mob, false));
        gun->update(0.01, 0, 1, 0, 50, mob);
    }
    int oilType = -1, bulletGun = -1, oilGun = -1;
};

TEST_F(GunNet, TheServersShotsReachTheClients) {
    const int shooter = addServerMob(0, 0);
    ASSERT_TRUE(sg().setWeapon(shooter, 1, bulletGun, false));
    EXPECT_EQ(1, sentCount("netClientReceiveWeaponChange"));
    fire(sg(), shooter);
    ASSERT_EQ(1, bulletsIn(sg()));
    const int slot = shooter + 1;
    const int uid = sg().getMob(slot)->getUniqueId();
    pump();
    cg().makeCurrent();
    auto* copy = dynamic_cast<tarnbullet*>(cg().getMob(slot));
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(uid, copy->getUniqueId());
    EXPECT_EQ(shooter, copy->getOwnerMob());

    // The oil gun's slick: on the client it belongs to nobody.
    sg().makeCurrent();
    ASSERT_TRUE(sg().setWeapon(shooter, 1, oilGun, false));
    fire(sg(), shooter);
    ASSERT_TRUE(sg().isOilInUse(0));
    EXPECT_EQ(shooter, sg().getOilOwner(0));
    pump();
    cg().makeCurrent();
    ASSERT_TRUE(cg().isOilInUse(0));
    EXPECT_EQ(-1, cg().getOilOwner(0));
}

TEST_F(GunNet, AStrayBulletsFlightEndsOnTheServerNotByTheClientsClock) {
    const int shooter = addServerMob(0, 0);
    ASSERT_TRUE(sg().setWeapon(shooter, 1, bulletGun, false));
    fire(sg(), shooter);
    const int slot = shooter + 1;
    pump();
    for (tarngame* g : {&sg(), &cg()}) {
        g->makeCurrent();
        auto* b = dynamic_cast<tarnbullet*>(g->getMob(slot));
        ASSERT_NE(nullptr, b);
        EXPECT_EQ(-1000.0f, b->getRangeLeft());
        for (int i = 0; i < 62; ++i) b->update(0.1);
    }
    EXPECT_TRUE(sg().getMob(slot)->isDead());
    // The client's copy waits for the server's word.
    EXPECT_FALSE(cg().getMob(slot)->isDead());
}

TEST_F(GunNet, AClientsGunsSpawnNothing) {
    cg().makeCurrent();
    const int mob = cg().addMob(-1, 2, 2, 30, 30, 1, 1, 0.1f, false);
    EXPECT_FALSE(cg().setWeapon(mob, 1, bulletGun, false));   // a client asks the server instead
    ASSERT_TRUE(cg().setWeapon(mob, 1, bulletGun, true));
    fire(cg(), mob);
    EXPECT_EQ(0, bulletsIn(cg()));
    cg().makeCurrent();
    ASSERT_TRUE(cg().setWeapon(mob, 1, oilGun, true));
    fire(cg(), mob);
    EXPECT_FALSE(cg().isOilInUse(0));
}

TEST_F(GunNet, ClientsTakeTheBlastsPushButNotItsDamage) {
    cg().makeCurrent();
    const int mob = cg().addMob(-1, 2, 2, 5, 0, 1, 1, 0.1f, false);
    cg().getMob(mob)->setDamageable(true);
    sg().makeCurrent();
    sg().doBlast(0, 0, 10, 4, 50, -1);
    pump();
    cg().makeCurrent();
    EXPECT_EQ(99, cg().getMob(mob)->getStructure());
    EXPECT_NEAR(2.0f, cg().getMob(mob)->getVelocityX(), 1e-4);   // 4 x (1 - 5 / 10) along +x
}

} // namespace
