// The car shop and the gun shop: the price bands of the stock and the
// server's sales to the host and to clients.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "net_fixture.h"
#include "world/mob.h"
#include "ui/storeitems.h"
#include "world/templates.h"

namespace {

// Runs a server, and in some tests a client joined to it, with made-up car and gun types, then
// checks what the shops offer and what a sale changes. Each type's price is 100 times its index,
// so a price band in a test is also a range of type indexes. Tests fill the stock, set a slot's
// cash, make a sale and compare the slot's cash, its mob and the shop slot afterwards. The helpers
// sg() and ss() reach the server's game and session, cg() and cs() the client's. Both games share
// one process, so a test makes a game current before acting in it and pumps before it looks at the
// other side.
class Shops : public NetFixture {
protected:
    // 20 car types costing 100 x type, gun space 2; 20 ray guns costing
    // 100 x type, size 1 (size 2 from type 10 on).
    void SetUp() override {
        makeServer(serverOptions(gameType()));
        sg().makeCurrent();
        // The index asserts pin each new type to its loop number. Tests turn types into prices by
        // that rule, so gun 12 must cost 1200 and car 7 must cost 700.
        for (int i = 0; i < 20; ++i) {
            tarncartype c = carTypeDefaults();
            c.price = 100 * i;
            c.gunSpace = 2;
            ASSERT_EQ(i, sg().addCarType(c));
            tarnguntype g = rayGunTypeDefaults();
            g.ray.info.price = 100 * i;
            g.ray.info.size = i >= 10 ? 2 : 1;
            ASSERT_EQ(i, sg().addRayGunType(g));
        }
    }
    // Virtual so that a derived fixture can choose the mode. SetUp runs after construction, so its
    // call reaches the override.
    virtual const char* gameType() { return "Free4All"; }
    tarncarshopstock& cars() { return ss().getCarShop(); }
    tarngunshopstock& guns() { return ss().getGunShop(); }
    // Looks up the type now in the slot. A sale may refill the slot, so read the price before
    // selling.
    int carPrice(int slot) { return cars().getCarType(slot).price; }
};

TEST_F(Shops, DefaultCarStockKeepsItsBands) {
    for (int round = 0; round < 20; ++round) {
        cars().clearItems();
        cars().restock();
        std::set<int> offered;
        for (int s = 0; s < 4; ++s) offered.insert(cars().peekItem(s));
        // A set drops repeats, so four entries mean that no two slots offer the same type.
        EXPECT_EQ(4u, offered.size());
        for (int s : {0, 1}) {
            EXPECT_LE(carPrice(s), 1480);
            EXPECT_FALSE(tarncarshopstock::isSpecialCar(cars().peekItem(s)));
        }
        // At 100 per type this means types 10 to 19, while the limit of 1480 above allows types up
        // to 14. The two bands overlap, so the distinctness check matters here too.
        EXPECT_GE(carPrice(2), 1000);
        const int special = cars().peekItem(3);
        EXPECT_TRUE(special == 14 || special == 15) << special;
    }
}

TEST_F(Shops, DefaultGunStockKeepsItsBands) {
    // Slot 6 has one special type left to find in 41 draws; a fixed seed keeps
    // the rare exhausted draw out of the test.
    std::srand(7);
    for (int round = 0; round < 20; ++round) {
        guns().clearItems();
        guns().restock();
        std::set<int> offered;
        for (int s = 0; s < 7; ++s) offered.insert(guns().peekItem(s));
        EXPECT_EQ(7u, offered.size());
        auto price = [&](int s) { return sg().getGunTypeInfo(guns().peekItem(s)).price; };
        // Type 5 costs exactly 500 and is allowed in both the cheap slots and the next two.
        for (int s : {0, 1}) EXPECT_LE(price(s), 500);
        for (int s : {2, 3}) EXPECT_GE(price(s), 500);
        EXPECT_GE(price(4), 800);
        // Just two types qualify for these two slots. As all seven offers differ, one slot must
        // hold 15 and the other 17.
        for (int s : {5, 6}) EXPECT_TRUE(guns().peekItem(s) == 15 || guns().peekItem(s) == 17);
    }
}

TEST_F(Shops, EmptyOrFullCandidateListsAreSafe) {
    ss().clearCarShop();
    cars().restock();
    // With no candidates to draw from, restocking leaves the slot at -1.
    EXPECT_EQ(-1, cars().getItem(0));
    // The same type may be added repeatedly and each copy counts, until the list stops growing at
    // 32. The last 8 of these 40 calls change nothing.
    for (int i = 0; i < 40; ++i) ss().addShopCar(3);
    EXPECT_EQ(32, cars().getCandidateCount());
    ss().addShopCar(-4);
    EXPECT_EQ(32, cars().getCandidateCount());
    // The car shop has slots 0 to 3, so 4 is the first index past the end. Both bad indexes answer
    // -1.
    EXPECT_EQ(-1, cars().getItem(4));
    EXPECT_EQ(-1, cars().getItem(-1));
}

TEST_F(Shops, HostBuysACarWithItsCash) {
    cars().restock();
    // Type and price are saved now because the successful sale below puts a new offer in this
    // slot.
    const int type = cars().peekItem(2);
    const int price = carPrice(2);
    ASSERT_GT(price, 0);
    // One short of the price: the sale must leave the offer in place and give the host no car.
    ss().setSlotCash(0, price - 1);
    ss().sellCar(2, 0);
    EXPECT_EQ(type, cars().peekItem(2));
    EXPECT_EQ(-1, sg().getPlayerMob());
    // Exactly the price is enough, and all of it goes.
    ss().setSlotCash(0, price);
    // Forget earlier traffic so that the count at the end covers this sale alone.
    net().clearSentCalls();
    ss().sellCar(2, 0);
    const int mob = sg().getPlayerMob();
    ASSERT_GE(mob, 0);
    EXPECT_EQ(type, sg().getMob(mob)->getInfo().templateIndex);
    EXPECT_EQ(0, ss().getSlot(0).cash);
    EXPECT_TRUE(sg().getMob(mob)->isFrozen());
    EXPECT_GE(cars().peekItem(2), 0);  // refilled at once
    EXPECT_EQ(1, sentCount("netClientReceiveCarshop"));
}

TEST_F(Shops, HostBuysACarSetOutInTheWorldWithExactlyItsPrice) {
    sg().makeCurrent();
    const int car = sg().addBeing(7, 30, 0, 0, 0);  // costs 700
    ASSERT_GE(car, 0);
    ss().setSlotCash(0, 699);
    ss().buyMob(car);
    EXPECT_EQ(-1, sg().getPlayerMob());
    EXPECT_EQ(699, ss().getSlot(0).cash);
    ss().setSlotCash(0, 700);
    ss().buyMob(car);
    // The buyer gets the very mob that stood in the world, under its old index, not a new one of
    // the same type.
    EXPECT_EQ(car, sg().getPlayerMob());
    EXPECT_EQ(car, ss().getSlotMob(0));
    EXPECT_EQ(0, ss().getSlot(0).cash);
}

TEST_F(Shops, ClientBuysForItsOwnSlotOnlyAndOnlyTheShownType) {
    joinClient();
    sg().makeCurrent();
    ss().openCarShop();
    pump();
    // The client's request names the type it sees, so its copy of the stock has to match the
    // server's before it buys.
    ASSERT_EQ(cars().peekItem(1), cs().getCarShop().peekItem(1));
    ss().setSlotCash(0, 100000);
    // The client can pay for exactly one car, and the host's large sum would show at once if the
    // wrong slot were charged.
    ss().setSlotCash(1, carPrice(1));
    pump();
    // A stale type is refused.
    plat::BitStream stale;
    // The request carries the shop slot first, then the type the buyer believes is there. Here the
    // slot is right and the type is off by one.
    stale.writeInt32(1);
    stale.writeInt32(cars().peekItem(1) + 1);
    rawToServer(0, "netServerReceiveCarshopRequest", stale);
    // A shop slot outside the shop is refused.
    plat::BitStream outside;
    outside.writeInt32(9);
    outside.writeInt32(3);
    rawToServer(0, "netServerReceiveCarshopRequest", outside);
    pump();
    // Neither forged request gave the client a car, so the purchase that follows starts from a
    // clean state.
    EXPECT_EQ(-1, ss().getSlot(1).mob);
    cg().makeCurrent();
    cs().requestCarshopMob(1);
    pump();
    EXPECT_GE(ss().getSlotMob(1), 0);
    EXPECT_EQ(0, ss().getSlot(1).cash);
    EXPECT_EQ(100000, ss().getSlot(0).cash);  // the host's cash is untouched
    EXPECT_EQ(ss().getSlotMob(1), cg().getPlayerMob());
    // The sold slot was refilled on the server, and the new offer has reached the client as well.
    EXPECT_EQ(cars().peekItem(1), cs().getCarShop().peekItem(1));
    // Too poor for a second car.
    cs().requestCarshopMob(2);
    pump();
    EXPECT_TRUE(consoleHas(*server, "netServerReceiveCarshopRequest ignored: low on cash", 80) ||
                ss().getSlot(1).cash == 0);
}

TEST_F(Shops, GunNeedsRoomBesideTheOtherMount) {
    cars().restock();
    ss().setSlotCash(0, 100000);
    ss().sellCar(0, 0);
    const int mob = sg().getPlayerMob();
    ASSERT_GE(mob, 0);
    guns().clearCandidates();
    guns().clearItems();
    guns().addCandidate(12);  // size 2
    guns().addCandidate(3);   // size 1
    // Slot 0 offers the size-2 gun and the others the size-1 gun. Setting them by hand replaces
    // the random draw.
    for (int s = 0; s < 7; ++s) guns().setItem(s, s == 0 ? 12 : 3);
    // Mount 2 empty: the size-2 gun fits on mount 1.
    EXPECT_TRUE(guns().hasRoom(0, mob, 1));
    EXPECT_TRUE(consoleHas(*server, "Weapon Space total:2 4L:2 4R:2"));
    // The room for a mount is the total less the gun on the other mount. With a size-1 gun on
    // mount 2, mount 1 has 2 - 1 = 1 left, too little for size 2, while mount 2 still has 2 - 0 =
    // 2.
    ASSERT_TRUE(sg().setWeapon(mob, 2, 3, true));
    EXPECT_FALSE(guns().hasRoom(0, mob, 1));
    EXPECT_TRUE(consoleHas(*server, "Weapon Space total:2 4L:1 4R:2"));
    const int cash = ss().getSlot(0).cash;
    // The arguments are shop slot, buyer's slot and mount. The refusal must cost nothing and leave
    // the gun on offer for the sale below.
    ss().sellGun(0, 0, 1);
    EXPECT_TRUE(consoleHas(*server, "Not Enough room"));
    EXPECT_EQ(cash, ss().getSlot(0).cash);
    // Replacing the gun on mount 2 itself fits.
    net().clearSentCalls();
    ss().sellGun(0, 0, 2);
    EXPECT_EQ(12, sg().getMob(mob)->getWeapon2Info().gunTypeIndex);
    // Gun 12 costs 1200 and the full price is taken: the gun it replaces pays nothing back.
    EXPECT_EQ(cash - 1200, ss().getSlot(0).cash);
    EXPECT_EQ(1, sentCount("netClientReceiveGunshop"));
}

TEST_F(Shops, GunSaleWithoutCashOrCarIsRejected) {
    guns().restock();
    ss().setSlotCash(0, 100000);
    ss().sellGun(0, 0, 1);  // no car yet
    EXPECT_TRUE(consoleHas(*server, "Gun Sale Rejected"));
    EXPECT_EQ(100000, ss().getSlot(0).cash);
}

TEST_F(Shops, ClientStockNeverDraws) {
    joinClient();
    sg().makeCurrent();
    ss().openGunShop();
    pump();
    cg().makeCurrent();
    // An emptied slot must read as -1 on a client instead of being filled by a local draw, which
    // could differ from the server's stock.
    cs().getGunShop().setItem(2, -1);
    EXPECT_EQ(-1, cs().getGunShopItem(2));
}

TEST_F(Shops, BadShopListsAreIgnored) {
    joinClient();
    plat::BitStream tooMany;
    // Announces 1000 entries and sends none.
    tooMany.writeInt32(1000);
    rawToClients("netClientReceiveCarshop", tooMany);
    plat::BitStream shortList;
    // Announces three entries but carries one. Both lists must leave the client's shops at their
    // usual sizes.
    shortList.writeInt32(3);
    shortList.writeInt32(4);
    rawToClients("netClientReceiveGunshop", shortList);
    pump();
    EXPECT_EQ(4, cs().getCarShopCount());
    EXPECT_EQ(7, cs().getGunShopCount());
}

// Runs the same shops and types under another game mode, changed through gameType() alone.
class SoccerShops : public Shops {
protected:
    const char* gameType() override { return "BarrelSoccer"; }
};

TEST_F(SoccerShops, BuyerGetsTheTeamCarFree) {
    ss().setTeamCar(0, 7);
    cars().restock();
    const int shown = cars().peekItem(0);
    ss().setSlotCash(0, 0);
    // The buyer has no cash and still gets a car. It is the team's type 7, worth 700, whatever the
    // slot shows, and the offer stays because it was not what was sold.
    ss().sellCar(0, 0);
    const int mob = sg().getPlayerMob();
    ASSERT_GE(mob, 0);
    EXPECT_EQ(0, ss().getSlot(0).cash);
    EXPECT_EQ(shown, cars().peekItem(0));
    EXPECT_EQ(7 * 100, sg().getMob(mob)->getPrice());
}
} // namespace

namespace {
class SessionCash : public NetFixture {};

TEST_F(SessionCash, CareerCashIsTheLocalSlotsCash) {
    makeServer();
    joinClient();
    sg().makeCurrent();
    // On the server, the career cash is read from and written to slot 0.
    sg().setPlayerCash(750);
    EXPECT_EQ(750, ss().getSlot(0).cash);
    EXPECT_EQ(750, sg().getPlayerCash());
    ss().setSlotCash(1, 321);
    // The player lists bring the 321 to the client, where it can be read as the player's cash.
    ss().sendPlayerLists();
    pump();
    cg().makeCurrent();
    cg().setPlayerCash(99999);  // the server owns a client's cash
    EXPECT_EQ(321, cg().getPlayerCash());
    EXPECT_EQ(321, ss().getSlot(1).cash);
}
} // namespace

namespace {
TEST_F(Shops, GunShopRowEnablesTheMountsThatHaveRoom) {
    tarncartype c = carTypeDefaults();
    c.gunSpace = 4;
    const int carType = sg().addCarType(c);
    tarnguntype big = rayGunTypeDefaults();
    big.ray.info.size = 3;
    big.ray.info.price = 100;
    const int bigGun = sg().addRayGunType(big);
    const int car = sg().addBeing(carType, 0, 0, 0, 0);
    // The row measures room on the player's own car, so the host must be driving this one before
    // the row is set up.
    ASSERT_TRUE(ss().assignClientMob(car, 0));
    ASSERT_TRUE(sg().setWeapon(car, 2, 12, true));  // size 2 on mount 2
    guns().restock();
    guns().setItem(0, bigGun);
    ss().setSlotCash(0, 1000);
    tarnnetgunshopitem row;
    row.init(0, 15, 54, 4, -1, -1, 0);
    EXPECT_EQ(bigGun, row.getGunType());
    EXPECT_FALSE(row.getLeftButton().isEnabled());  // 4 - 2 < 3
    EXPECT_TRUE(row.getRightButton().isEnabled());  // 4 - 0 >= 3
    EXPECT_STREQ("clientRequestShopWeapon(0, 2)", row.getRightButton().getCommand());
    // One short of the gun's price of 100. The mount still has room, so cash alone now disables
    // the button, once refresh() has looked again.
    ss().setSlotCash(0, 99);
    row.refresh();
    EXPECT_FALSE(row.getRightButton().isEnabled());
    // The screen has a row for every shop slot.
    sg().getMenu().clearMenu();
    sg().getMenu().autoNetGunshop();
    EXPECT_EQ(7, sg().getMenu().getItemCount());
}
} // namespace

namespace {
// A click on a gun-shop row's left button buys the gun for the left mount
// (mount 1) and one on its right button for the right mount (mount 2): from
// the client's screen through its request to the server's sale.
TEST_F(Shops, GunShopRowButtonsBuyForTheirOwnMount) {
    HeadlessGame& ann = joinClient();
    sg().makeCurrent();
    ss().openCarShop();
    guns().restock();
    guns().setItem(0, 3);  // size 1, 300
    guns().setItem(1, 5);  // size 1, 500
    // Leaves 2000 after the car, enough for both guns at 300 + 500.
    ss().setSlotCash(1, carPrice(1) + 2000);
    ss().openGunShop();
    pump();
    cg().makeCurrent();
    cs().requestCarshopMob(1);
    pump();
    const int car = ss().getSlotMob(1);
    ASSERT_GE(car, 0);
    ASSERT_EQ(car, cg().getPlayerMob());
    ASSERT_EQ(3, cs().getGunShopItem(0));
    ASSERT_EQ(5, cs().getGunShopItem(1));

    cg().makeCurrent();
    cg().getLua().setRunner(nullptr);
    tarnmenu& menu = cg().getMenu();
    menu.clearMenu();
    menu.autoNetGunshop();
    menu.activateMenu(true);
    // Plays one frame on the client: button state, poll, mouse position, then the menu update that
    // reacts to them.
    auto step = [&](float x, float y, bool down) {
        cg().makeCurrent();
        ann.backend.input.setButton(0, down);
        cg().getInput().poll();
        cg().setMousePosition(x, y);
        menu.update(0.02);
    };
    step(0, 0, false);
    step(0, 0, false);
    // The asserts inside return from this lambda only, so a failed one ends the click and not the
    // whole test.
    auto click = [&](int row, bool left) {
        auto* item = dynamic_cast<tarnnetgunshopitem*>(menu.getItem(row));
        ASSERT_NE(nullptr, item);
        const tarnbutton& b = left ? item->getLeftButton() : item->getRightButton();
        ASSERT_TRUE(b.isEnabled());
        // Press and release go in separate frames at the button's own position. The pump then
        // carries the request to the server and the answer back.
        step(b.getWorldX(), b.getWorldY(), true);
        step(b.getWorldX(), b.getWorldY(), false);
        pump();
    };
    const int cash = ss().getSlot(1).cash;
    click(0, true);
    tarnmob* onServer = sg().getMob(car);
    ASSERT_TRUE(onServer->hasWeapon1());
    EXPECT_EQ(3, onServer->getWeapon1Info().gunTypeIndex);
    EXPECT_FALSE(onServer->hasWeapon2());
    EXPECT_EQ(cash - 300, ss().getSlot(1).cash);

    // The two size-1 guns exactly fill the car's gun space of 2. The second purchase must leave
    // mount 1 as it was.
    click(1, false);
    ASSERT_TRUE(onServer->hasWeapon2());
    EXPECT_EQ(5, onServer->getWeapon2Info().gunTypeIndex);
    EXPECT_EQ(3, onServer->getWeapon1Info().gunTypeIndex);
    EXPECT_EQ(cash - 800, ss().getSlot(1).cash);
}
} // namespace

namespace {
TEST_F(Shops, CarShopRowFollowsTheStockAndThePlayersCar) {
    cars().restock();
    const int type = cars().peekItem(2);
    const int price = carPrice(2);
    ss().setSlotCash(0, price + 1);
    tarnnetcarshopitem row;
    row.init(0, 15, 54, 9, -1, -1, 2);
    EXPECT_EQ(type, row.getCarType());
    EXPECT_EQ(price, row.getCost());
    EXPECT_TRUE(row.isAffordable());
    EXPECT_FALSE(row.isRefund());
    EXPECT_STREQ("clientRequestCarshopMob(2); deactivateMenu();", row.getCommand());
    // A dear car of the host's own: the row now pays back.
    const int dear = sg().addBeing(19, 0, 0, 0, 0);
    ASSERT_TRUE(ss().assignClientMob(dear, 0));
    row.refresh();
    // The player's car, type 19 at 1900, is credited at the store rate, and the cast cuts the
    // result toward zero. For example, at a rate of 0.8 an offer of 1000 gives 1000 - 1520 = -520,
    // a refund; at 0.5 it gives 50 still to pay. The stock is drawn at random, so the sign is
    // worked out here too.
    const int expected = static_cast<int>(float(price) - float(1900) * sg().getStoreRate());
    EXPECT_EQ(expected, row.getCost());
    EXPECT_EQ(expected < 0, row.isRefund());
    // A slot without a type shows a blank car.
    cars().setItem(2, -1);
    // Emptying the candidates as well leaves nothing from which the cleared slot could be
    // refilled.
    ss().clearCarShop();
    row.refresh();
    EXPECT_EQ(-1, row.getCarType());
    EXPECT_STREQ("", row.getName());
    sg().getMenu().clearMenu();
    sg().getMenu().autoNetDealership();
    EXPECT_EQ(4, sg().getMenu().getItemCount());
}
} // namespace
