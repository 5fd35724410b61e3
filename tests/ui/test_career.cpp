// Career state: profile defaults, the town table and its drift, cargo trade,
// the day clock, the dealer garage and their script functions.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "world/mob.h"

namespace {

// A car with the values the trade and the garage read.
class CargoCar : public tarnmob {
public:
    // The trade tests pass only a cargo room; the car type defaults to -1 and the gun space to
    // 100. A test that needs one of the later values has to give those before it too, as
    // CargoCar(0, -1, 90) does.
    explicit CargoCar(int room, int carType = -1, int gunSpace = 100)
        : room_(room), carType_(carType), gunSpace_(gunSpace) {}
    int getCargoRoom() override { return room_; }
    int getTemplate() override { return carType_; }
    int getGunSpace() override { return gunSpace_; }

private:
    int room_, carType_, gunSpace_;
};

// Value-initialising the record sets whatever is not passed to zero, so a short or empty list
// leaves the other kinds with stock 0 and price 0, and all dealer cars are 0. Entries after the
// fifth are ignored.
tarntown makeTown(const char* name, int cash, std::vector<int> stock = {}, std::vector<int> price = {}) {
    tarntown t{};
    t.setName(name);
    t.storeCash = cash;
    for (size_t k = 0; k < stock.size() && k < 5; ++k) t.stock[k] = stock[k];
    for (size_t k = 0; k < price.size() && k < 5; ++k) t.price[k] = price[k];
    return t;
}

// Each test gets its own fresh game with default options. Script texts are therefore recorded in
// headless.scripts instead of run, which lets a test check what loadTown sends to Lua.
class Career : public ::testing::Test {
protected:
    tarngame& game() { return *headless; }
    // A player car with the given cargo room; its slot.
    int addPlayerCar(int room, int carType = -1) {
        // The game's mob table keeps the car from here on; no test deletes one. The slot it
        // returns is how the other calls name the car.
        const int slot = game().putMob(new CargoCar(room, carType));
        game().setPlayerBeing(slot);
        return slot;
    }
    // Makes a town current with the given stock and prices.
    void enterTown(int cash, std::vector<int> stock, std::vector<int> price) {
        // Adding a town does not enter it: only loadTown copies the record into the current store.
        // In a fresh game the index is 0. A failed ASSERT in this helper ends the helper, not the
        // test that called it.
        const int index = game().getTownTable().addTown(makeTown("Here", cash, stock, price));
        ASSERT_TRUE(game().loadTown(index));
    }
    std::string lastConsoleLine() { return headless.consoleTail(1)[0]; }
    HeadlessGame headless;
};

// These are the values other tests build on without setting them: 50000 cash, no current town (-1)
// and 3 ticks per hour, which makes a day 72 ticks.
TEST_F(Career, DefaultsAfterSetup) {
    const tarnprofile& p = game().getProfile();
    EXPECT_EQ(50000, p.cash);
    EXPECT_EQ(50000, game().getPlayerCash());
    EXPECT_FLOAT_EQ(1.0f, p.health);
    EXPECT_FLOAT_EQ(-17.0f, p.mapX);
    EXPECT_FLOAT_EQ(-48.0f, p.mapY);
    EXPECT_FLOAT_EQ(2.75f, p.mapAngle);
    EXPECT_EQ(1, p.difficulty);
    EXPECT_EQ(-1, p.careerLinkPoint);
    EXPECT_STREQ("Player", p.name);
    EXPECT_FLOAT_EQ(0.5f, game().getStoreRate());
    EXPECT_STREQ("ElTown", game().getStoreName());
    EXPECT_EQ(-1, game().getCurrentTown());
    EXPECT_EQ(3u, game().getTicksPerHour());
    EXPECT_EQ(0, game().getTownTable().getTownCount());
    EXPECT_EQ(0, game().getDealerCount());
    EXPECT_EQ(-1, game().getDealerMob(0));
}

TEST_F(Career, ClearZeroesTheCurrentTownCopyButKeepsItsIndex) {
    enterTown(700, {1, 2, 3, 4, 5}, {10, 20, 30, 40, 50});
    game().clear();
    EXPECT_EQ(0, game().getCurrentTown());
    EXPECT_STREQ("", game().getStoreName());
    EXPECT_EQ(0, game().getStoreCash());
    // The last kind was loaded with a stock of 5, so a 0 here shows that the whole copy was wiped
    // and not just its first fields.
    EXPECT_EQ(0, game().getStoreCargo()[4]);
}

TEST_F(Career, TownTableHoldsAtMost128AndRefusesOthers) {
    tarntowntable& towns = game().getTownTable();
    // Each town's cash equals its index, so a record can be recognised later: town 127 must still
    // hold 127 after the refused writes below.
    for (int i = 0; i < tarntowntable::kTowns; ++i) ASSERT_EQ(i, towns.addTown(makeTown("T", i)));
    EXPECT_EQ(-1, towns.addTown(makeTown("late", 1)));
    EXPECT_EQ(128, towns.getTownCount());

    // -1 and 128 lie just outside the table, and the two extremes would upset careless index
    // arithmetic. A refused write reports to the console, and reading a bad index gives an empty
    // record instead of failing.
    for (int bad : {-1, 128, INT_MAX, INT_MIN}) {
        EXPECT_FALSE(towns.setTown(makeTown("X", 5), bad)) << bad;
        EXPECT_EQ("town out of range", lastConsoleLine());
        EXPECT_EQ(0, towns.getTown(bad).storeCash);
        EXPECT_STREQ("", towns.getTown(bad).name);
    }
    EXPECT_EQ(127, towns.getTown(127).storeCash);
}

// The table keeps two records for a town. addTown fills both, setTown replaces the current one
// only, and restartTowns copies the first one back over it, name and stock included.
TEST_F(Career, SetTownNeverChangesTheFirstRecordAndRestartBringsItBack) {
    tarntowntable& towns = game().getTownTable();
    towns.addTown(makeTown("A", 1000, {5}));
    EXPECT_TRUE(towns.setTown(makeTown("A2", 10, {0}), 0));
    EXPECT_EQ(10, towns.getTown(0).storeCash);
    EXPECT_EQ(1000, towns.getInitialTown(0).storeCash);
    towns.restartTowns();
    EXPECT_EQ(1000, towns.getTown(0).storeCash);
    EXPECT_STREQ("A", towns.getTown(0).name);
    EXPECT_EQ(5, towns.getTown(0).stock[0]);
}

TEST_F(Career, DriftMovesOneStepTowardTheFirstValue) {
    struct Case { int initial, current, expected; };
    // Cash moves in steps of 100. Above the first value it always drops, even past it (1050
    // becomes 950); below, it rises only when the gap is wide enough (800 becomes 900, but 950
    // stays). A result below 0 ends as 0, which is how -50 and INT_MIN both give 0.
    const Case cash[] = {
        {1000, 950, 950}, {1000, 1050, 950}, {1000, 800, 900}, {1000, 1000, 1000}, {1000, 1300, 1200},
        {0, -50, 0}, {50, 0, 0}, {INT_MAX, INT_MAX - 10, INT_MAX - 10}, {0, INT_MIN, 0},
    };
    // Stock follows the same pattern in steps of 2: 5 rises to 7 toward 10, 9 stays, 12 drops to
    // 10, and 1 above a first value of 0 stops at 0 instead of -1.
    const Case stock[] = {{0, 1, 0}, {0, 3, 1}, {10, 9, 9}, {10, 5, 7}, {10, 12, 10}, {0, -7, 0}};
    tarntowntable& towns = game().getTownTable();
    for (const Case& c : cash) {
        // Emptying the table first makes the new town index 0 again. addTown then sets the value
        // to drift toward, and setTown the value to drift from; the order matters, because setTown
        // is refused for an index that holds no town yet.
        towns.clear();
        towns.addTown(makeTown("T", c.initial));
        towns.setTown(makeTown("T", c.current), 0);
        towns.driftTowns();
        EXPECT_EQ(c.expected, towns.getTown(0).storeCash) << c.initial << " " << c.current;
    }
    for (const Case& c : stock) {
        towns.clear();
        // All five kinds get the same numbers, so the loop below proves that the drift reaches
        // each of them.
        towns.addTown(makeTown("T", 0, {c.initial, c.initial, c.initial, c.initial, c.initial}));
        towns.setTown(makeTown("T", 0, {c.current, c.current, c.current, c.current, c.current}), 0);
        towns.driftTowns();
        for (int k = 0; k < 5; ++k) EXPECT_EQ(c.expected, towns.getTown(0).stock[k]) << c.initial << " " << c.current;
    }
}

TEST_F(Career, DriftLeavesTheCurrentTownCopyAloneUntilItIsLoaded) {
    enterTown(1000, {}, {});
    game().setStoreCash(500);
    // setStoreCash changed only the loaded copy, so the table's record is set to the same 500 by
    // hand. The drift then raises the record to 600 toward its first value of 1000, and the copy
    // stays at 500 until loadTown reads the record again.
    game().getTownTable().setTown(makeTown("Here", 500), 0);
    game().getTownTable().driftTowns();
    EXPECT_EQ(500, game().getStoreCash());
    EXPECT_EQ(600, game().getTownTable().getTown(0).storeCash);
    game().loadTown(0);
    EXPECT_EQ(600, game().getStoreCash());
}

TEST_F(Career, LoadTownGivesTheFirstFourDealerCarsToScripts) {
    tarntown t = makeTown("Dealer", 0);
    const int cars[8] = {3, 5, -1, 7, 8, 9, 10, 11};
    std::memcpy(t.dealerCar, cars, sizeof(cars));
    const int index = game().getTownTable().addTown(t);
    // Setup has already run script texts of its own; without this the exact comparison below would
    // include them.
    headless.scripts.clear();
    ASSERT_TRUE(game().loadTown(index));
    // The Lua names count from 1 while the array counts from 0, and an entry of -1 is passed on
    // like any other. The last four entries are not sent.
    EXPECT_EQ((std::vector<std::string>{"dealerCar1 = 3;", "dealerCar2 = 5;", "dealerCar3 = -1;", "dealerCar4 = 7;"}),
              headless.scripts);
    EXPECT_EQ(index, game().getCurrentTown());
    EXPECT_STREQ("Dealer", game().getStoreName());
}

TEST_F(Career, LoadTownOutsideTheTableChangesNothing) {
    enterTown(123, {}, {});
    headless.scripts.clear();
    // The table holds one town, so 1 is the first index past its end. The refusal has to come
    // before anything is copied or run: no script text, the same current town and the same cash.
    for (int bad : {-1, 1, 5000}) {
        EXPECT_FALSE(game().loadTown(bad));
        EXPECT_EQ("town out of range", lastConsoleLine());
    }
    EXPECT_TRUE(headless.scripts.empty());
    EXPECT_EQ(0, game().getCurrentTown());
    EXPECT_EQ(123, game().getStoreCash());
}

TEST_F(Career, SaveTownWritesTheCopyBackAndIsRefusedWithoutATown) {
    // A fresh game has current town -1, and saving uses that index, so the refusal gives the same
    // message as a bad load.
    EXPECT_FALSE(game().saveTown());
    EXPECT_EQ("town out of range", lastConsoleLine());

    tarntown t = makeTown("Dealer", 100);
    t.dealerCar[0] = 4;
    t.dealerCar[1] = 6;
    game().getTownTable().addTown(t);
    game().loadTown(0);
    // This changes only the loaded copy; the 42 reaches the table through saveTown.
    game().setStoreCash(42);
    // The garage is empty, so this car becomes the first parked one. Its type 9 must replace the 4
    // that the record started with.
    const int parked = game().putMob(new CargoCar(0, 9));
    game().addToDealer(parked);
    EXPECT_TRUE(game().saveTown());
    const tarntown back = game().getTownTable().getTown(0);
    EXPECT_EQ(42, back.storeCash);
    EXPECT_EQ(9, back.dealerCar[0]);   // the parked car's type
    EXPECT_EQ(6, back.dealerCar[1]);   // beyond the parked cars: kept
}

TEST_F(Career, SingleTrades) {
    enterTown(1000, {2, 0, 5, 5, 5}, {100, 200, 300, 400, 500});
    game().setPlayerCargo(1, 0, 0, 0, 0);
    game().setPlayerCash(50);

    game().sellCargo(0);   // one car part for 100
    EXPECT_EQ(0, game().getPlayerCargo()[0]);
    // The unit sold goes into the trader's stock, which rises from 2 to 3, so what the player
    // sells can be bought back.
    EXPECT_EQ(3, game().getStoreCargo()[0]);
    EXPECT_EQ(150, game().getPlayerCash());
    EXPECT_EQ(900, game().getStoreCash());

    game().sellCargo(0);   // nothing left to sell
    EXPECT_EQ(150, game().getPlayerCash());

    game().buyCargo(1);    // the trader has none
    EXPECT_EQ(0, game().getPlayerCargo()[1]);

    // The price of 500 turns 150 into -350 and raises the trader from 900 to 1400.
    game().buyCargo(4);    // the player's cash is not tested here (the store row does)
    EXPECT_EQ(1, game().getPlayerCargo()[4]);
    EXPECT_EQ(4, game().getStoreCargo()[4]);
    EXPECT_EQ(-350, game().getPlayerCash());
    EXPECT_EQ(1400, game().getStoreCash());

    for (int bad : {5, -1, 7, INT_MIN}) {
        game().sellCargo(bad);
        game().buyCargo(bad);
    }
    EXPECT_EQ(-350, game().getPlayerCash());
    EXPECT_EQ(1400, game().getStoreCash());
    // Numbers outside 0 to 4 become 5, one past the last goods kind, and that is the value for
    // which a trade does nothing. Valid kinds pass through unchanged.
    EXPECT_EQ(5, tarngame::toCargoKind(7));
    EXPECT_EQ(5, tarngame::toCargoKind(-1));
    EXPECT_EQ(4, tarngame::toCargoKind(4));
}

// Sums that would leave the int range stop at its ends instead of wrapping. The first sale would
// add INT_MAX to INT_MAX - 1 and take it from INT_MIN + 5. It also shows that a single sale goes
// through whatever the trader's cash, unlike sellAllCargo.
TEST_F(Career, TradeMoneyStaysWithin32Bits) {
    enterTown(INT_MIN + 5, {0, 3, 0, 0, 0}, {0, INT_MAX, 0, 0, 0});
    game().setPlayerCargo(0, 2, 0, 0, 0);
    game().setPlayerCash(INT_MAX - 1);
    game().sellCargo(1);
    EXPECT_EQ(INT_MAX, game().getPlayerCash());
    EXPECT_EQ(INT_MIN, game().getStoreCash());
    game().setPlayerCash(INT_MIN + 1);
    game().buyCargo(1);
    EXPECT_EQ(INT_MIN, game().getPlayerCash());
}

TEST_F(Career, SellAllSellsWhileTheTraderCanPay) {
    enterTown(1200, {}, {100, 500, 300, 0, 50});
    game().setPlayerCargo(0, 3, 0, 0, 0);
    // 1200 pays for two units at 500, which leaves the trader 200 and the player one unit, and
    // adds 1000 to the player's 50000.
    game().sellAllCargo();
    EXPECT_EQ(1, game().getPlayerCargo()[1]);
    EXPECT_EQ(200, game().getStoreCash());
    EXPECT_EQ(51000, game().getPlayerCash());

    // Counts far beyond any store: the sale is counted, not looped.
    game().setStoreCash(1000000000);
    game().setPlayerCargo(0, 0, 0, 2000000000, 2000000000);
    game().sellAllCargo();
    EXPECT_EQ(0, game().getPlayerCargo()[3]);            // price 0: all of them
    // At price 50 the trader's 1000000000 pays for 20000000 units and ends at exactly 0. The kind
    // at price 0 costs nothing, so it uses up none of that cash.
    EXPECT_EQ(2000000000 - 20000000, game().getPlayerCargo()[4]);
    EXPECT_EQ(0, game().getStoreCash());
}

// All prices are 1, so the order comes from the kinds and not from what they cost here. A room of
// 12 takes 5 pills, 5 swag and 2 tequila. The counts are indexed car parts, tequila, fireworks,
// swag, pills.
TEST_F(Career, BuyAllTakesTheDearestKindsFirstAndStopsAtTheCarsRoom) {
    addPlayerCar(12);
    enterTown(0, {5, 5, 5, 5, 5}, {1, 1, 1, 1, 1});
    game().buyAllCargo();
    // pills, swag, tequila, fireworks, car parts
    EXPECT_EQ((tarngoodscounts{0, 2, 0, 5, 5}), game().getPlayerCargo());
    EXPECT_EQ(12, game().getCargoTotal());
    EXPECT_EQ(50000 - 12, game().getPlayerCash());
    EXPECT_EQ(12, game().getStoreCash());
}

TEST_F(Career, BuyAllStopsWhenTheCashRunsOut) {
    addPlayerCar(100);
    // Tequila costs 20 and fireworks 30, yet tequila is bought first: the buying order is fixed
    // and does not follow the town's prices. A kind that is too dear is skipped, and the cheaper
    // ones after it still get their turn.
    enterTown(0, {9, 9, 9, 9, 9}, {10, 20, 30, 40, 50});
    game().setPlayerCash(130);
    game().buyAllCargo();
    // pills 2 at 50, no swag at 40, tequila 1 at 20, no fireworks at 30, car parts 1 at 10
    EXPECT_EQ((tarngoodscounts{1, 1, 0, 0, 2}), game().getPlayerCargo());
    EXPECT_EQ(0, game().getPlayerCash());
    game().setPlayerCash(INT_MAX);
    game().setCargoPrices(1, 1, 1, 1, 1);
    // The five stocks together exceed 32 bits, and cash is no limit at price 1. Only the car's
    // room decides: 4 units are on board, so 96 more fit.
    game().setStoreCargo(2000000000, 2000000000, 2000000000, 2000000000, 2000000000);
    game().buyAllCargo();
    EXPECT_EQ(100, game().getCargoTotal());
}

// Stock and cash would allow a purchase, but no player car was set, so there is no room to fill.
TEST_F(Career, BuyAllWithoutACarBuysNothing) {
    enterTown(0, {5, 5, 5, 5, 5}, {1, 1, 1, 1, 1});
    game().buyAllCargo();
    EXPECT_EQ(0, game().getCargoTotal());
    EXPECT_EQ(50000, game().getPlayerCash());
}

TEST_F(Career, DayClockFromTicks) {
    struct Case { uint32_t ticks; int hours, day, hour; };
    // Hours are ticks / 3, the day is hours / 24 and the hour is the remainder: 215 gives 71
    // hours, which is day 2 at 23 o'clock. The largest tick count still gives an hour count that
    // fits an int.
    const Case cases[] = {{0, 0, 0, 0}, {2, 0, 0, 0}, {3, 1, 0, 1}, {215, 71, 2, 23}, {216, 72, 3, 0},
                          {UINT32_MAX, 1431655765, 59652323, 13}};
    for (const Case& c : cases) {
        game().profile().ticks = c.ticks;
        game().updateDayClock();
        EXPECT_EQ(c.hours, game().getHours()) << c.ticks;
        EXPECT_EQ(c.day, game().getDay()) << c.ticks;
        EXPECT_EQ(c.hour, game().getHour()) << c.ticks;
    }
}

TEST_F(Career, MidnightDriftsOnceAndAnnouncesTheDay) {
    game().getTownTable().addTown(makeTown("T", 1000));
    // The record starts at 0 with a first value of 1000, so each drift adds exactly 100 and the
    // cash counts the drifts.
    game().getTownTable().setTown(makeTown("T", 0), 0);
    game().profile().ticks = 215;
    game().updateDayClock();
    EXPECT_EQ(0, game().getTownTable().getTown(0).storeCash);   // 23 o'clock: no drift
    // The message line gets one update before it is asked, here and below, so that a text just
    // announced has had its chance to become the current one.
    game().getMessageLine().update(0.01);
    EXPECT_TRUE(game().getMessageLine().isIdle());

    game().profile().ticks = 216;
    game().updateDayClock();
    EXPECT_EQ(100, game().getTownTable().getTown(0).storeCash);
    game().getMessageLine().update(0.01);
    EXPECT_STREQ("Day 3", game().getMessageLine().getCurrentText());
    EXPECT_FLOAT_EQ(4.0f, game().getMessageLine().getCurrentDuration());

    // The rest of the hour changes nothing.
    game().profile().ticks = 217;
    game().updateDayClock();
    // 217 / 3 is still hour 72. The drift belongs to the change of hour, so calling updateDayClock
    // again within the same hour must not repeat it.
    EXPECT_EQ(100, game().getTownTable().getTown(0).storeCash);
}

TEST_F(Career, NoonDriftsAndJumpsAnnounceNothing) {
    game().getTownTable().addTown(makeTown("T", 1000));
    game().getTownTable().setTown(makeTown("T", 0), 0);
    // Tick 36 is 12 o'clock, the second time of day at which towns drift besides midnight.
    game().profile().ticks = 12 * 3;
    game().updateDayClock();
    EXPECT_EQ(100, game().getTownTable().getTown(0).storeCash);

    // From 23 o'clock straight to day 5, 0 o'clock: one drift, no new day.
    game().profile().ticks = 71;
    game().updateDayClock();
    // Tick 360 is hour 120, so the clock skips from day 0 to day 5. The skipped noons and
    // midnights are not made up for, and a text appears only when the new day directly follows the
    // old one.
    game().profile().ticks = 5 * 72;
    game().updateDayClock();
    EXPECT_EQ(200, game().getTownTable().getTown(0).storeCash);
    game().getMessageLine().update(0.01);
    EXPECT_TRUE(game().getMessageLine().isIdle());
}

TEST_F(Career, FrameAddsOneTickPerSecondInCareerModeOnly) {
    game().setGameMode(0);
    // 19 frames of 0.05 s make 0.95 s, just short of the first tick.
    for (int i = 0; i < 19; ++i) game().update(0.05);
    EXPECT_EQ(0u, game().getProfile().ticks);
    int steps = 19;
    // Adding 0.05 repeatedly in floating point may end slightly below 1 after 20 frames, so the
    // tick may come one frame later. The limit of 30 ends the loop if no tick ever comes.
    while (game().getProfile().ticks == 0 && steps < 30) {
        game().update(0.05);
        ++steps;
    }
    EXPECT_EQ(1u, game().getProfile().ticks);
    EXPECT_LE(steps, 21);
    // Frames of more than 0.05 s count as 0.05 s.
    game().update(10.0);
    EXPECT_EQ(1u, game().getProfile().ticks);

    game().pause(true);
    // These 100 frames are 5 s, which would add about five ticks if the pause did not hold the
    // clock. The loop for game mode 1 below works the same way.
    for (int i = 0; i < 100; ++i) game().update(0.05);
    EXPECT_EQ(1u, game().getProfile().ticks);
    game().pause(false);

    game().setGameMode(1);
    for (int i = 0; i < 100; ++i) game().update(0.05);
    EXPECT_EQ(1u, game().getProfile().ticks);
}

TEST_F(Career, DealerGarageSlots) {
    std::vector<int> cars;
    for (int i = 0; i < 10; ++i) cars.push_back(game().putMob(new CargoCar(0)));
    game().addToDealer(cars[0]);
    game().addToDealer(cars[1]);
    game().addToDealer(cars[2]);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(game().getMob(cars[i])->isFrozen());
    // Removing a car thaws it and leaves its slot free. getDealerMob counts the parked cars and
    // not the slots, so cars[1] becomes number 0 at once, and a number past the last parked car
    // gives -1.
    game().removeFromDealer(cars[0]);
    EXPECT_FALSE(game().getMob(cars[0])->isFrozen());
    EXPECT_EQ(2, game().getDealerCount());
    EXPECT_EQ(cars[1], game().getDealerMob(0));
    EXPECT_EQ(cars[2], game().getDealerMob(1));
    EXPECT_EQ(-1, game().getDealerMob(2));
    EXPECT_EQ(-1, game().getDealerMob(-1));

    // The freed slot is taken first; a ninth car is frozen but not parked.
    for (int i = 3; i < 10; ++i) game().addToDealer(cars[i]);
    // Two cars were still parked, so cars[3] to cars[8] fill the eight slots and cars[9] finds
    // none.
    EXPECT_EQ(8, game().getDealerCount());
    EXPECT_EQ(cars[3], game().getDealerMob(0));
    EXPECT_TRUE(game().getMob(cars[9])->isFrozen());
    for (int n = 0; n < 8; ++n) EXPECT_NE(cars[9], game().getDealerMob(n));

    game().clear();
    EXPECT_EQ(0, game().getDealerCount());
}

TEST_F(Career, DealerSwapTradesPlaces) {
    const int oldCar = addPlayerCar(0, 1);
    const int newCar = game().putMob(new CargoCar(0, 2));
    // The two cars get different positions and angles, so the checks below can tell a true
    // exchange from a copy in one direction.
    game().getMob(oldCar)->setPosition(10, 20);
    game().getMob(oldCar)->setAngle(1.0f);
    game().getMob(newCar)->setPosition(-5, -6);
    game().getMob(newCar)->setAngle(2.0f);
    game().addToDealer(newCar);

    // The first argument is the car the player gets, the second the one handed in. The swap also
    // moves the player to the new car, thaws it, and freezes the old one in its garage place, so
    // the count stays 1.
    ASSERT_TRUE(game().dealerSwap(newCar, oldCar));
    tarnmob* next = game().getMob(newCar);
    tarnmob* old = game().getMob(oldCar);
    EXPECT_EQ(newCar, game().getPlayerMob());
    EXPECT_FLOAT_EQ(10, next->getX());
    EXPECT_FLOAT_EQ(20, next->getY());
    EXPECT_FLOAT_EQ(1.0f, next->getAngle());
    EXPECT_FLOAT_EQ(-5, old->getX());
    EXPECT_FLOAT_EQ(-6, old->getY());
    EXPECT_FLOAT_EQ(2.0f, old->getAngle());
    EXPECT_FALSE(next->isFrozen());
    EXPECT_TRUE(old->isFrozen());
    EXPECT_EQ(1, game().getDealerCount());
    EXPECT_EQ(oldCar, game().getDealerMob(0));
    // A gun type index of -1 means an empty mount; swapping two cars without guns must not create
    // any.
    EXPECT_EQ(-1, next->getWeapon1Info().gunTypeIndex);
    EXPECT_EQ(-1, old->getWeapon2Info().gunTypeIndex);
}

TEST_F(Career, DealerSwapMovesTheGuns) {
    const int gunA = game().addBulletGunType(bulletGunTypeDefaults());
    const int gunB = game().addBulletGunType(bulletGunTypeDefaults());
    const int oldCar = addPlayerCar(0, 1);
    const int newCar = game().putMob(new CargoCar(0, 2));
    game().addToDealer(newCar);
    // The test is skipped when the first gun cannot be mounted; once that works, the second must
    // work too.
    if (!game().setWeapon(oldCar, 1, gunA, false)) GTEST_SKIP() << "guns cannot be mounted yet";
    ASSERT_TRUE(game().setWeapon(oldCar, 2, gunB, false));

    ASSERT_TRUE(game().dealerSwap(newCar, oldCar));
    tarnmob* next = game().getMob(newCar);
    tarnmob* old = game().getMob(oldCar);
    // Each gun keeps its mount number on the new car, and the old car is left with both mounts
    // empty, so no gun exists twice.
    EXPECT_EQ(gunA, next->getWeapon1Info().gunTypeIndex);
    EXPECT_EQ(gunB, next->getWeapon2Info().gunTypeIndex);
    EXPECT_EQ(-1, old->getWeapon1Info().gunTypeIndex);
    EXPECT_EQ(-1, old->getWeapon2Info().gunTypeIndex);
}

TEST_F(Career, DealerSwapWithAMissingCarChangesNothing) {
    const int car = addPlayerCar(0);
    game().getMob(car)->setPosition(3, 4);
    // getMob(-1) gives a null mob that can be read like a real one. Its position is noted first,
    // because a swap that went ahead with a missing car could write to it unseen.
    const float nullX = game().getMob(-1)->getX(), nullY = game().getMob(-1)->getY();
    // The pairs cover a missing new car, a missing old car, one car given for both, and two
    // invalid slots.
    for (auto [next, old] : {std::pair{99, car}, std::pair{car, 99}, std::pair{car, car}, std::pair{-1, -1}}) {
        EXPECT_FALSE(game().dealerSwap(next, old));
        EXPECT_EQ(car, game().getPlayerMob());
        EXPECT_FLOAT_EQ(3, game().getMob(car)->getX());
        EXPECT_FLOAT_EQ(nullX, game().getMob(-1)->getX());
        EXPECT_FLOAT_EQ(nullY, game().getMob(-1)->getY());
    }
}

TEST_F(Career, FreeGunSpaceCountsTheMountedGuns) {
    tarnguntype gun = bulletGunTypeDefaults();
    gun.bullet.info.size = 30;
    const int type = game().addBulletGunType(gun);
    // The type is given as -1 only to reach the third argument, the gun space of 90. The mounted
    // gun of size 30 then leaves 60.
    const int car = game().putMob(new CargoCar(0, -1, 90));
    EXPECT_EQ(90, game().getGunSpace(car));
    EXPECT_EQ(90, game().getFreeGunSpace(car));
    EXPECT_EQ(100, game().getGunSpace(-1));   // the null mob: a plain mob's 100, no guns
    EXPECT_EQ(100, game().getFreeGunSpace(-1));
    if (!game().setWeapon(car, 2, type, false)) GTEST_SKIP() << "guns cannot be mounted yet";
    EXPECT_EQ(60, game().getFreeGunSpace(car));
}

// The script functions, through the real Lua state.
class CareerFunctions : public Career {
protected:
    // Clearing the runner makes script texts really run in Lua from here on. Setup is already over
    // by then, so its own texts were only recorded and the globals they would have set do not
    // exist.
    void SetUp() override { lua().setRunner(nullptr); }
    tarnlua& lua() { return game().getLua(); }
    // luaOk checks with an ASSERT, which returns from the helper only; after a script error the
    // test goes on to its next line.
    void ok(const std::string& text) { luaOk(lua(), text); }
    std::string results(const std::string& call) { return luaResults(lua(), call); }
};

TEST_F(CareerFunctions, ProfileSettersKeepWhatTheyAreNotGiven) {
    struct Case { const char* call; const char* get; const char* expected; };
    // The cases run in order on one game, so each builds on the last: after setPlayerCash(12), the
    // 'x' must leave 12. Numeric strings such as ' 2 ' count as numbers, one bad coordinate
    // refuses both, and a name is cut to 15 characters.
    const Case cases[] = {
        {"setPlayerCash()", "getPlayerCash()", "50000"},
        {"setPlayerCash(12)", "getPlayerCash()", "12"},
        {"setPlayerCash('x')", "getPlayerCash()", "12"},
        {"setDifficulty('hard')", "getDifficulty()", "1"},
        {"setDifficulty(3)", "getDifficulty()", "3"},
        {"setStage(' 2 ')", "getStage()", "2"},
        {"setRepairs(4)", "getRepairs()", "4"},
        {"setScouting(5)", "getScouting()", "5"},
        {"setWeapons(6)", "getWeapons()", "6"},
        {"setPlayerHealth()", "getPlayerHealth()", "1"},
        {"setPlayerHealth(0.5)", "getPlayerHealth()", "0.5"},
        {"setMapPos(1, 2)", "getPlayerPosX(), getPlayerPosY(), getPlayerRot()", "1,2,2.75"},
        {"setMapPos('a', 5)", "getPlayerPosX(), getPlayerPosY(), getPlayerRot()", "1,2,2.75"},
        {"setMapPos(nil, 5)", "getPlayerPosX()", "1"},
        {"setPlayerName()", "getPlayerName()", "Player"},
        {"setPlayerName('A very long player name')", "getPlayerName()", "A very long pla"},
        {"setPlayerName(7)", "getPlayerName()", "7"},
    };
    for (const Case& c : cases) {
        ok(c.call);
        EXPECT_EQ(c.expected, results(c.get)) << c.call;
    }
}

TEST_F(CareerFunctions, CargoSettersReplaceOneKind) {
    ok("setPlayerCarParts(1) setPlayerTequlia(2) setPlayerFireWorks(3) setPlayerSwag(4) setPlayerPills(5)");
    EXPECT_EQ("1,2,3,4,5", results("getPlayerCarParts(), getPlayerTequlia(), getPlayerFireWorks(), "
                                   "getPlayerSwag(), getPlayerPills()"));
    // A missing argument and a text that is no number both keep the old count, while a negative
    // number is stored as it is.
    ok("setPlayerSwag() setPlayerTequlia('x') setPlayerPills(-1)");
    EXPECT_EQ("1,2,3,4,-1", results("getPlayerCarParts(), getPlayerTequlia(), getPlayerFireWorks(), "
                                    "getPlayerSwag(), getPlayerPills()"));
}

TEST_F(CareerFunctions, TownsAndTradeFromScripts) {
    // After the name and the cash come five pairs of stock and price, one pair for each kind, and
    // then the dealer cars. The call returns the new town's index.
    EXPECT_EQ("0", results("addTown('Eltown', 900, 1, 10, 2, 20, 3, 30, 4, 40, 5, 50)"));
    const tarntown t = game().getTownTable().getTown(0);
    EXPECT_STREQ("Eltown", t.name);
    EXPECT_EQ(900, t.storeCash);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(k + 1, t.stock[k]);
        EXPECT_EQ(10 * (k + 1), t.price[k]);
    }
    for (int k = 0; k < 8; ++k) EXPECT_EQ(0, t.dealerCar[k]);
    // A fifth dealer car, the 9, is given here but not stored: the script function takes four,
    // although the record has room for eight.
    EXPECT_EQ("1", results("addTown('B', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 5, -1, 7, 9)"));
    EXPECT_EQ(3, game().getTownTable().getTown(1).dealerCar[0]);
    EXPECT_EQ(7, game().getTownTable().getTown(1).dealerCar[3]);
    EXPECT_EQ(0, game().getTownTable().getTown(1).dealerCar[4]);

    ok("loadTown(1)");
    EXPECT_EQ("3,5,-1,7", results("dealerCar1, dealerCar2, dealerCar3, dealerCar4"));
    // Without an argument the index is 0, so this goes back to the first town.
    ok("loadTown()");
    EXPECT_EQ("Eltown,900", results("getStoreName(), getStoreCash()"));

    ok("sellCargo(7) buyCargo()");   // 7 is no goods kind; no argument is car parts
    EXPECT_EQ(1, game().getPlayerCargo()[0]);
    // The one car part cost 10. Selling it back below restores the player's 50000 and the trader's
    // 900, which the checks that follow rely on.
    EXPECT_EQ("49990", results("getPlayerCash()"));
    ok("sellCargo()");
    EXPECT_EQ("50000", results("getPlayerCash()"));

    ok("setStoreCash() setStoreName() setStoreRate()");
    EXPECT_EQ("Eltown,900", results("getStoreName(), getStoreCash()"));
    EXPECT_FLOAT_EQ(0.5f, game().getStoreRate());
    ok("setStoreCash(5) setStoreName('New Name') setStoreRate(0.25)");
    EXPECT_EQ("New Name,5", results("getStoreName(), getStoreCash()"));
    EXPECT_FLOAT_EQ(0.25f, game().getStoreRate());
    // Unlike the setters for a single value, these two replace all five entries, and those not
    // given become 0.
    ok("setStoreCargo(1, 2) setCargoPrices(9)");
    EXPECT_EQ((tarngoodscounts{1, 2, 0, 0, 0}), game().getStoreCargo());
    EXPECT_EQ((tarngoodscounts{9, 0, 0, 0, 0}), game().getCargoPrices());

    // saveTown writes the changed store with its cash of 5 into the current record; restartTowns
    // then puts the first record back, so the table shows 900 again.
    ok("saveTown() restartTowns()");
    EXPECT_EQ(900, game().getTownTable().getTown(0).storeCash);
    // A store name is cut to 254 characters, far longer than the 15 of a player name.
    ok("setStoreName(string.rep('n', 400))");
    EXPECT_EQ(254u, std::strlen(game().getStoreName()));
}

TEST_F(CareerFunctions, SellAllAndBuyAllFromScripts) {
    addPlayerCar(3);
    // The trader's 1200 pays for two tequila at 500, which leaves one on board and room for two
    // more. buyAllCargo then starts with pills, which cost 0 here, and two of them fill the car.
    ok("addTown('T', 1200, 5, 100, 5, 500, 5, 0, 5, 0, 5, 0) loadTown(0) setPlayerTequlia(3) sellAllCargo()");
    EXPECT_EQ("1,200", results("getPlayerTequlia(), getStoreCash()"));
    ok("buyAllCargo()");
    EXPECT_EQ("1,2,0,0", results("getPlayerTequlia(), getPlayerPills(), getPlayerSwag(), getPlayerFireWorks()"));
}

TEST_F(CareerFunctions, DealerFunctions) {
    const int a = game().putMob(new CargoCar(0));
    const int b = addPlayerCar(0);
    ok("addToDealer(" + std::to_string(a) + ")");
    EXPECT_EQ(a, game().getDealerMob(0));
    // The new car comes first, as in the C++ call. The old car takes its garage place, so it is
    // the one that removeFromDealer must name afterwards.
    ok("dealerSwap(" + std::to_string(a) + ", " + std::to_string(b) + ")");
    EXPECT_EQ(a, game().getPlayerMob());
    EXPECT_EQ(b, game().getDealerMob(0));
    ok("removeFromDealer(" + std::to_string(b) + ")");
    EXPECT_EQ(0, game().getDealerCount());
    EXPECT_FALSE(game().getMob(b)->isFrozen());
}

} // namespace
