// The bundled multiplayer scripts with the session: netServer.lua sets up a
// match of each game type, the rotation's maps load, and a client buys a car
// and its guns through the bundled mpgui menus and drives off.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "net_fixture.h"

namespace fs = std::filesystem;

namespace {

class BundledMatch : public NetFixture {
protected:
    void SetUp() override {
        saved = fs::current_path();
        fs::current_path(gameDir());  // the program runs from its folder
    }
    void TearDown() override {
        NetFixture::TearDown();
        fs::current_path(saved);
    }

    // A server started as the lobby starts it, running the bundled scripts.
    void startServer(const char* gameType, int bots = 0) {
        HeadlessGame::Options o = serverOptions(gameType);
        o.recordScripts = false;
        o.netStartMode = 2;
        o.number = bots;
        makeServer(o, false);
        ASSERT_EQ(1, ss().getMode());
    }
    // A client on the server's network with the bundled scripts; its start
    // comes once it shares the network, so init.lua ran as for single play
    // and the network look is set up here as init.lua does for a client.
    HeadlessGame& joinBundledClient(const char* name) {
        HeadlessGame::Options o = clientOptions(name);
        o.recordScripts = false;
        HeadlessGame& c = addClient(o);
        c.game->makeCurrent();
        luaOk(c->getLua(), "gofile(\"common/network.lua\")");
        EXPECT_TRUE(c->getNetSession().startClient("127.0.0.1"));
        pump(6);
        return c;
    }
    static void run(HeadlessGame& g, const std::string& text) {
        g.game->makeCurrent();
        luaOk(g->getLua(), text);
    }
    // The shop stock of the server: every offered type exists.
    void expectStockOfKnownTypes() {
        for (int i = 0; i < ss().getCarShopCount(); ++i) {
            const int t = ss().getCarShopItem(i);
            EXPECT_TRUE(t >= 0 && t < sg().getCarTypeCount()) << "car shop slot " << i << ": " << t;
        }
        for (int i = 0; i < ss().getGunShopCount(); ++i) {
            const int t = ss().getGunShopItem(i);
            EXPECT_TRUE(t >= 0 && t < sg().getGunTypeCount()) << "gun shop slot " << i << ": " << t;
        }
    }

    fs::path saved;
};

TEST_F(BundledMatch, EachGameTypeGetsItsRulesMapsAndShops) {
    struct Case {
        const char* type;
        int gameType;
        size_t maps;
    };
    for (const Case& k : {Case{"Free4All", 1, 2}, Case{"TeamFight", 4, 2}, Case{"BarrelSoccer", 3, 1}}) {
        SCOPED_TRACE(k.type);
        startServer(k.type);
        EXPECT_EQ(k.gameType, ss().getGameType());
        EXPECT_EQ(k.maps, ss().getMapCount());
        EXPECT_EQ(14000, ss().getCashMin());
        EXPECT_FALSE(sg().getDebug());
        // The first map is built: a background, walls, waypoints to spawn at.
        EXPECT_GT(sg().getBackgroundWidth(), 100.0f);
        EXPECT_GE(sg().getWaypointCount(), 2);
        expectStockOfKnownTypes();
        EXPECT_GE(ss().getBotTypeCount(), 1u);
        if (k.gameType == 3) {
            EXPECT_TRUE(sg().isMobInUse(sg().getBallMob()));
        }
        NetFixture::TearDown();
    }
}

TEST_F(BundledMatch, AClientBuysACarAndItsGunsThroughTheMenusAndDrives) {
    startServer("Free4All");
    HeadlessGame& ann = joinBundledClient("Ann");
    ASSERT_TRUE(cs().isTemplatesAccepted());
    ASSERT_EQ(1, cs().getLocalSlot());
    // The left click's car shop, then its first row's purchase.
    run(ann, "gofile(\"mpgui/mpgui_deathmatchBuy.lua\")");
    EXPECT_TRUE(ann->getMenu().isActive());
    run(ann, "clientRequestCarshopMob(0); deactivateMenu()");
    pump(6);
    const int car = ann->getPlayerMob();
    ASSERT_TRUE(ann->isMobInUse(car)) << "the server sold no car";
    EXPECT_TRUE(ann->getMob(car)->isFrozen());
    EXPECT_LT(ss().getSlot(1).cash, 14000);
    // The gun shop while the car waits, then "Drive".
    run(ann, "gofile(\"mpgui/mpgui_buyguns.lua\")");
    EXPECT_TRUE(ann->getMenu().isActive());
    run(ann, "netDrive()");
    EXPECT_FALSE(ann->getMenu().isActive());
    pump(6);
    EXPECT_FALSE(sg().getMob(car)->isFrozen());
    EXPECT_FALSE(ann->getMob(car)->isFrozen());
    // It stands at a spawn point inside the walls.
    EXPECT_LT(std::abs(sg().getMob(car)->getX()), sg().getBackgroundWidth() / 2);
}

} // namespace
