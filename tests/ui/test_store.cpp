// The store rows: the dealer's prices, conditions and purchase text, the cargo
// trader's buttons and cells, the gun store's click, and the store screens'
// builders and script functions.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/ui/store_fixture.h"
#include "ui/storeitems.h"

namespace {

using Store = StoreFixture;

// Inside the first dealer row (15, 15, 54 x 9) and the row below it.
constexpr float kRowU = 42;
// A dealer row is 9 high with the next one starting 10 further down, so the first spans 15 to 24
// and the second 25 to 34. Both values hit the middle of their row.
constexpr float kFirstDealerV = 19.5f, kSecondDealerV = 29.5f;
// The script a dealer row runs before its requester opens. The tests compare it with the first
// recorded script, so the two texts must match to the character.
const std::string kLookScript = "gofile(\"menu/requester_ingamesetup.lua\")";

// The cast is unchecked, so the index must hold a row that was added as a dealer row. Any other
// item type here is undefined behaviour, not a failed test.
tarndealeritem& dealerRow(tarnmenu& m, int index) { return *static_cast<tarndealeritem*>(m.getItem(index)); }
tarncargorow& cargoRow(tarnmenu& m, int index) { return *static_cast<tarncargorow*>(m.getItem(index)); }

// The cost is the offer's price less the trade-in, which is the own car's price times the store
// rate: 8000 - 6000 x 0.5 = 5000. The click then tests cash before cargo, and cash must exceed the
// cost: 5000 is refused, 5001 buys. The last case fails both tests, and the cash text shows which
// came first.
TEST_F(Store, DealerPricesTheCarAgainstTheTradeInAndOpensTheRightRequester) {
    struct Case {
        const char* what;
        int cash;
        int cargo;                 // carried by the player, the car takes 10
        const char* text;          // the requester's question
        bool single;
    } cases[] = {
        {"cash equal to the cost is refused", 5000, 0, "You need more cash", true},
        {"cash above the cost buys", 5001, 0, "Purchase Car?", false},
        {"cargo that does not fit", 5001, 11, "You have too much cargo", true},
        {"cash is tested before cargo", 100, 11, "You need more cash", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The menu must be empty at the start of each case, because the row is expected at index 0
        // below.
        menu().clearMenu();
        game().setStoreRate(0.5f);
        setCash(c.cash);
        game().setPlayerCargo(c.cargo, 0, 0, 0, 0);
        CarSpec own;
        own.price = 6000;
        const int player = addPlayerCar(own);
        CarSpec offer;
        offer.name = "Hauler";
        offer.price = 8000;
        offer.templateIndex = 3;
        const int parked = addCar(offer);
        ASSERT_EQ(0, menu().addMenuDealerCar(parked, false));
        tarndealeritem& row = dealerRow(menu(), 0);
        EXPECT_EQ(5000, row.getCost());
        EXPECT_STREQ("$5,000", row.getPriceText());
        EXPECT_STREQ("Refund", row.getPriceCaption());
        EXPECT_FALSE(row.isRefund());
        char command[200];
        // The command is the same in all four cases, since the row builds it whether or not the
        // player can pay. The cost goes in as a fixed number, while the cash is read when the
        // script runs. The 3 assigned to playerCar is the offer's templateIndex.
        std::snprintf(command, sizeof command,
                      "dealerSwap(%d, %d); deactivateMenu(); playerCar = 3; setPlayerCash(getPlayerCash() - 5000); "
                      "setPlayerHealth(1)",
                      parked, player);
        EXPECT_STREQ(command, row.getCommand());

        settle();
        // Dropping what was recorded so far leaves just the scripts of the click, so the count of
        // one below is exact.
        scripts().clear();
        click(kRowU, kFirstDealerV);
        ASSERT_EQ(1u, scripts().size());
        EXPECT_EQ(kLookScript, scripts()[0]);
        ASSERT_EQ(tarnmenu::Requester, menu().getPopupMode());
        tarnrequester& r = menu().getRequester();
        EXPECT_STREQ(c.text, r.getText());
        EXPECT_EQ(c.single, r.isSingle());
        // A refusal has one button that closes the popup. An accepted offer has two, and the row's
        // own command moves to the yes button unchanged, so nothing is bought until that button is
        // pressed.
        if (c.single) {
            EXPECT_STREQ("Okay", r.getYesLabel());
            EXPECT_STREQ("menuUnPop()", r.getYesButton().getCommand());
        } else {
            EXPECT_STREQ("Yes", r.getYesLabel());
            EXPECT_STREQ("No", r.getNoLabel());
            EXPECT_STREQ(command, r.getYesButton().getCommand());
            EXPECT_STREQ("menuUnPop()", r.getNoButton().getCommand());
        }
        // Both cars go, so that the next case starts with one player car and one offer of its own.
        game().removeMob(parked);
        game().removeMob(player);
    }
}

// A gun of size 3 is mounted and one unit of cargo is carried, while the offer has gun space 2 and
// no cargo room. Both checks fail at once, so the text on the requester proves that guns are
// tested first. The price of 0 and the 10000 in cash keep the cash test out of the way.
TEST_F(Store, GunsThatDoNotFitTheOfferedCarComeBeforeCargo) {
    CarSpec own;
    own.gunSpace = 6;
    const int player = addPlayerCar(own);
    const int gun = addGun("Cannon", 100, 3);
    ASSERT_TRUE(mount(player, 1, gun));
    CarSpec small;
    small.price = 0;
    small.gunSpace = 2;
    small.cargoRoom = 0;
    game().setPlayerCargo(1, 0, 0, 0, 0);
    setCash(10000);
    menu().addMenuDealerCar(addCar(small), false);
    tarndealeritem& row = dealerRow(menu(), 0);
    EXPECT_FALSE(row.doGunsFit());
    EXPECT_FALSE(row.doesCargoFit());
    settle();
    click(kRowU, kFirstDealerV);
    EXPECT_STREQ("Your guns are too big", menu().getRequester().getText());
}

// The trade-in is worth more than the offer: 2000 - 6000 x 0.5 = -1000. The row keeps the negative
// cost but shows the amount without its sign, in colour 5.
TEST_F(Store, ACheaperCarIsARefundAndBuyingItPaysThePlayer) {
    game().setStoreRate(0.5f);
    setCash(100);
    CarSpec own;
    own.price = 6000;
    const int player = addPlayerCar(own);
    CarSpec cheap;
    cheap.price = 2000;
    cheap.templateIndex = 7;
    const int parked = addCar(cheap);
    game().addToDealer(parked);
    // This builder puts the player's own car in row 0 and the dealer's cars after it, so the offer
    // is in row 1 and the click has to use the second row's position.
    menu().autodealership();
    ASSERT_EQ(2, menu().getItemCount());
    tarndealeritem& row = dealerRow(menu(), 1);
    EXPECT_EQ(-1000, row.getCost());
    EXPECT_TRUE(row.isRefund());
    EXPECT_STREQ("$1,000", row.getPriceText());
    settle();
    drawMenuTexts();
    EXPECT_EQ(colour(5), drawnColour("$1,000"));

    // The purchase runs as script text through the real functions.
    realLua();
    click(kRowU, kSecondDealerV);
    ASSERT_EQ(tarnmenu::Requester, menu().getPopupMode());
    click(40, 42.75f);   // the yes answer
    // Subtracting the negative cost adds the refund: 100 - (-1000) = 1100.
    EXPECT_EQ(1100, game().getPlayerCash());
    EXPECT_EQ(parked, game().getPlayerMob());
    // The dealer still has one car after the sale, because the swap puts the player's former car
    // among the dealer's cars when the bought one leaves.
    EXPECT_EQ(1, game().getDealerCount());
    EXPECT_EQ(player, game().getDealerMob(0));
    EXPECT_FALSE(menu().isActive());
    EXPECT_EQ("7", global("playerCar"));
}

// The row shows the trade-in value, 6000 x 0.5 = 3000, not the full price. With 50000 in cash a
// purchase could not fail for lack of money, so the missing requester shows that the row itself
// ignores clicks. It does not take the hover state either.
TEST_F(Store, TheTradeInRowShowsTheCarsValueAndIgnoresClicks) {
    game().setStoreRate(0.5f);
    setCash(50000);
    CarSpec own;
    own.name = "Demo";
    own.price = 6000;
    addPlayerCar(own);
    menu().addMenuPlayerCar();
    ASSERT_EQ(1, menu().getItemCount());
    EXPECT_EQ(1, menu().getExtraRows()) << "a dealer row takes two rows";
    tarndealeritem& row = dealerRow(menu(), 0);
    EXPECT_TRUE(row.isPlayerCar());
    EXPECT_STREQ("Demo: your car", row.getName());
    EXPECT_STREQ("Trade in", row.getPriceCaption());
    EXPECT_STREQ("$3,000", row.getPriceText());
    settle();
    drawMenuTexts();
    EXPECT_TRUE(drawn("Trade in"));
    EXPECT_TRUE(drawn("$3,000"));
    scripts().clear();
    click(kRowU, kFirstDealerV);
    EXPECT_TRUE(scripts().empty());
    EXPECT_EQ(tarnmenu::List, menu().getPopupMode());
    EXPECT_FALSE(row.isHover());
}

// The 12 units carried fit the player's car, which takes 20, but not the offer, which takes 10.
// The check must therefore look at the offered car's room. A fact that rules the offer out is
// drawn in colour 3, and one that doesn't in colour 0.
TEST_F(Store, DealerFactsAndTheirColours) {
    CarSpec own;
    own.cargoRoom = 20;
    addPlayerCar(own);
    game().setPlayerCargo(0, 12, 0, 0, 0);
    CarSpec offer;
    offer.gunSpace = 4;
    offer.cargoRoom = 10;
    offer.maxStructure = 120;
    offer.maxSpeed = 40;   // (40 x 0.75) ^ 1.1 = 42.15
    menu().addMenuDealerCar(addCar(offer), false);
    tarndealeritem& row = dealerRow(menu(), 0);
    EXPECT_STREQ("Gun Space: 4 cu ft", row.getGunSpaceText());
    EXPECT_STREQ("Cargo Room: 10 cu ft", row.getCargoRoomText());
    EXPECT_STREQ("Structure: 120", row.getStructureText());
    EXPECT_STREQ("Max Speed: 42 mph", row.getMaxSpeedText());
    EXPECT_TRUE(row.doGunsFit());
    EXPECT_FALSE(row.doesCargoFit());
    settle();
    drawMenuTexts();
    EXPECT_EQ(colour(0), drawnColour("Gun Space: 4 cu ft"));
    EXPECT_EQ(colour(3), drawnColour("Cargo Room: 10 cu ft"));
}

TEST_F(Store, ADealerRowOfAMobThatIsNoCarShowsNoNonsense) {
    // A plain mob reports no speed (-1): the power of a negative number.
    menu().addMenuDealerCar(game().putMob(new tarnmob()), false);
    // -1 x 0.75 is negative, and raising it to 1.1 gives NaN, which has no defined conversion to
    // an integer. The row has to catch this case and show 0.
    EXPECT_STREQ("Max Speed: 0 mph", dealerRow(menu(), 0).getMaxSpeedText());
}

// The rows start at 15, 25 and 35 with a height of 9, which leaves a gap of 1 between them. The
// own car is listed first although the script call names no car.
TEST_F(Store, DealerScreenPlacesTheRowsTwoRowsApart) {
    addPlayerCar(CarSpec{});
    for (int i = 0; i < 2; ++i) game().addToDealer(addCar(CarSpec{}));
    realLua();
    lua("autodealership()");
    ASSERT_EQ(3, menu().getItemCount());
    EXPECT_EQ(15.0f, menu().getItem(0)->getY());
    EXPECT_EQ(25.0f, menu().getItem(1)->getY());
    EXPECT_EQ(35.0f, menu().getItem(2)->getY());
    EXPECT_EQ(54.0f, menu().getItem(1)->getW());
    EXPECT_EQ(9.0f, menu().getItem(1)->getH());
    EXPECT_TRUE(dealerRow(menu(), 0).isPlayerCar());
    EXPECT_FALSE(dealerRow(menu(), 1).isPlayerCar());
}

// --- cargo ---

class Cargo : public StoreFixture {
protected:
    void SetUp() override {
        CarSpec car;
        car.cargoRoom = 10;
        addPlayerCar(car);
    }
    // One cargo row of tequila (kind 1) at price 50 after one update.
    tarncargorow& row(int cash, int stock, int storeCash, int carried) {
        // Tests call this helper several times, and the row is fetched from index 0, so earlier
        // rows have to go first.
        menu().clearMenu();
        setCash(cash);
        game().setStoreCash(storeCash);
        game().setCargoPrices(0, 50, 0, 0, 0);
        game().setStoreCargo(0, stock, 0, 0, 0);
        game().setPlayerCargo(0, carried, 0, 0, 0);
        menu().addMenuCargo(1, 7);
        // Prices, stock and both purses must be set before this point, because the row works out
        // its buttons and cells from the game's values during an update.
        settle();
        return cargoRow(menu(), 0);
    }
};

// Apart from the first, each case moves one value away from a trade that works, so a wrong button
// points to one rule. Buying needs cash of at least the price, stock and free room; selling needs
// goods and enough store cash. Cash equal to the price is enough here, while the dealer refuses
// it.
TEST_F(Cargo, ButtonsFollowCashStockAndRoom) {
    struct Case {
        const char* what;
        int cash, stock, storeCash, carried;
        bool buy, sell;
    } cases[] = {
        {"everything possible", 100, 5, 100, 1, true, true},
        {"cash equal to the price buys", 50, 5, 100, 1, true, true},
        {"cash below the price", 49, 5, 100, 1, false, true},
        {"no stock", 100, 0, 100, 1, false, true},
        {"cargo room full", 100, 5, 100, 10, false, true},
        {"store cash below the price", 100, 5, 49, 1, true, false},
        {"nothing to sell", 100, 5, 100, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tarncargorow& r = row(c.cash, c.stock, c.storeCash, c.carried);
        EXPECT_EQ(c.buy, r.getBuyButton().isEnabled());
        EXPECT_EQ(c.sell, r.getSellButton().isEnabled());
        drawMenuTexts();
        EXPECT_EQ(c.buy, drawn("+>")) << "a disabled button shows no label";
        EXPECT_EQ(c.sell, drawn("<-"));
        EXPECT_TRUE(drawn("Tequila"));
        EXPECT_TRUE(drawn("$50"));
    }
}

// The buttons sit at fixed offsets from the row's left edge at 15. Sell starts at 46.1 and buy at
// 55.3, and with a width of 5.4 the buy button ends at 60.7. The number in each command is the
// kind of goods.
TEST_F(Cargo, CellsAndCommands) {
    tarncargorow& r = row(100, 5, 100, 0);
    EXPECT_STREQ("buyCargo(1)", r.getBuyButton().getCommand());
    EXPECT_STREQ("sellCargo(1)", r.getSellButton().getCommand());
    EXPECT_STREQ("+>", r.getBuyButton().getLabel());
    char store[32], middle[32], player[32];
    r.cellTexts(store, middle, player);
    EXPECT_STREQ("5", store);
    EXPECT_STREQ("$50", middle);
    EXPECT_STREQ(" ", player) << "nothing carried shows a blank";
    EXPECT_EQ(54.0f, r.getW());
    EXPECT_EQ(5.4f, r.getBuyButton().getW());
    EXPECT_FLOAT_EQ(15 + 40.3f, r.getBuyButton().getX());
    EXPECT_FLOAT_EQ(15 + 31.1f, r.getSellButton().getX());
    EXPECT_EQ(game().getMenu().getDividerTexture(), r.getBuyButton().getBackground().getTextureIndex());
}

TEST_F(Cargo, ClickingTheBuyButtonTradesThroughTheScriptFunctions) {
    row(100, 5, 100, 0);
    realLua();
    // The buy button: (55.3, 15), 5.4 x 4.
    click(58, 17);
    // One unit at 50 moves money and goods in opposite directions: the player goes from 100 to 50,
    // the store from 100 to 150, and the stock from 5 to 4.
    EXPECT_EQ(50, game().getPlayerCash());
    EXPECT_EQ(150, game().getStoreCash());
    EXPECT_EQ(1, game().getPlayerCargo()[1]);
    EXPECT_EQ(4, game().getStoreCargo()[1]);
    // The row was built with nothing carried, so its sell button was disabled. An update after the
    // purchase has to enable it before the second click can sell the unit back.
    step(0, 0, false);   // the next update shows the new counts
    char store[32], middle[32], player[32];
    cargoRow(menu(), 0).cellTexts(store, middle, player);
    EXPECT_STREQ("4", store);
    EXPECT_STREQ("1", player);
    // And back to the store.
    click(49, 17);
    EXPECT_EQ(100, game().getPlayerCash());
    EXPECT_EQ(0, game().getPlayerCargo()[1]);
}

// Kind 5 is the cash row, which the builder puts above the five goods. Its cells hold the store's
// purse, the column heading and the player's purse. Both buttons stay disabled although both sides
// have money, and the buy command is a single space.
TEST_F(Cargo, TheCashRowShowsBothPursesAndNeverTrades) {
    setCash(1234);
    game().setStoreCash(100);
    realLua();
    lua("autocargotrader()");
    ASSERT_EQ(6, menu().getItemCount());
    const int kinds[] = {5, 0, 1, 2, 3, 4};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(kinds[i], cargoRow(menu(), i).getKind());
        const int icon = i == 0 ? menu().getBulletTexture() : menu().getGoodsTexture(kinds[i]);
        EXPECT_EQ(icon, cargoRow(menu(), i).getIcon().getTextureIndex()) << i;
    }
    settle();
    tarncargorow& cash = cargoRow(menu(), 0);
    EXPECT_STREQ("Cash", cash.getName());
    EXPECT_STREQ(" ", cash.getBuyButton().getCommand());
    EXPECT_FALSE(cash.getBuyButton().isEnabled());
    EXPECT_FALSE(cash.getSellButton().isEnabled());
    EXPECT_FALSE(cash.canBuy());
    char store[32], middle[32], player[32];
    cash.cellTexts(store, middle, player);
    EXPECT_STREQ("$100", store);
    EXPECT_STREQ("Price", middle);
    EXPECT_STREQ("$1,234", player);
}

// The draws are counted for a menu with both rows and then for one with the goods row alone.
// Whatever the two have in common cancels out, so the difference is the cash row's own share. An
// icon would make it four instead of three.
TEST_F(Cargo, TheCashRowDrawsNoIcon) {
    menu().addMenuCargo(5, -1);
    menu().addMenuCargo(0, 3);
    settle();
    auto draws = [&]() {
        // The log is emptied before each draw, so the count covers one pass only.
        headless.device->clearLog();
        menu().draw();
        return headless.device->count(plat::DeviceCall::Draw);
    };
    const int both = draws();
    menu().clearMenu();
    menu().addMenuCargo(0, 3);
    settle();
    const int goods = draws();
    // The cash row draws its face and its two buttons' faces, no icon.
    EXPECT_EQ(goods + 3, both);
}

// --- gun store ---

TEST_F(Store, TheGunStoreOpensTheWeaponRequesterOnlyForAGunThatCanBeBought) {
    // A price equal to the cash is accepted, unlike at the car dealer, and a gun of size 2 fits a
    // gun space of exactly 2. The other two cases each miss one limit by 1.
    struct Case {
        const char* what;
        int cash, gunSpace;
        bool opens;
    } cases[] = {
        {"price equal to the cash", 5000, 2, true},
        {"cash below the price", 4999, 2, false},
        {"a gun larger than the car's gun space", 5000, 1, false},
    };
    const int gun = addGun("Cannon", 5000, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        menu().clearMenu();
        // Each case needs a car with its own gun space, so the previous one is removed. In the
        // first pass there is no player car yet, which the test for a negative index allows for.
        if (game().getPlayerMob() >= 0) game().removeMob(game().getPlayerMob());
        CarSpec car;
        car.gunSpace = c.gunSpace;
        addPlayerCar(car);
        setCash(c.cash);
        menu().addMenuWeapon(gun);
        settle();
        scripts().clear();
        click(42, 17);
        // A refused click has no popup to explain it: the menu stays in its list mode and the
        // requester script is not run.
        EXPECT_EQ(c.opens ? tarnmenu::WeaponRequester : tarnmenu::List, menu().getPopupMode());
        EXPECT_EQ(c.opens ? 1 : 0, runs("gofile(\"menu/requester_weapon.lua\")"));
        if (c.opens) {
            EXPECT_STREQ("Install Cannon?", menu().getWeaponRequester().getText());
        }
    }
}

// With 100 in cash and a gun space of 2, the first gun passes both limits and its texts use colour
// 0. The second costs 200 and needs 3, so its price and its size are both drawn in colour 3. The
// last argument of addGun turns "Aimed" into "Dropped".
TEST_F(Store, GunStoreTexts) {
    CarSpec car;
    car.gunSpace = 2;
    addPlayerCar(car);
    setCash(100);
    menu().addMenuWeapon(addGun("Pea", 90, 2, 9));
    menu().addMenuWeapon(addGun("Mine", 200, 3, 9, 10, true));
    auto* first = static_cast<tarnweaponitem*>(menu().getItem(0));
    EXPECT_EQ(9, first->getIcon().getTextureIndex());
    EXPECT_EQ(54.0f, first->getW());
    settle();
    drawMenuTexts();
    EXPECT_EQ(colour(0), drawnColour("Pea"));
    EXPECT_EQ(colour(0), drawnColour("$90"));
    EXPECT_EQ(colour(0), drawnColour("2  Aimed"));
    EXPECT_EQ(colour(3), drawnColour("$200"));
    EXPECT_EQ(colour(3), drawnColour("3  Dropped"));
}

// The index -1 stands for no gun and makes the row a sell entry. It opens its popup with no cash
// at all, so the checks for buying a gun do not apply to it.
TEST_F(Store, TheSellRowOpensTheSellPopup) {
    addPlayerCar(CarSpec{});
    setCash(0);
    realLua();
    lua("addMenuWeapon(-1)");
    auto* row = static_cast<tarnweaponitem*>(menu().getItem(0));
    EXPECT_TRUE(row->isSellEntry());
    EXPECT_STREQ("Sell Weapons", row->getInfo().name);
    EXPECT_EQ(menu().getMoneyTexture(), row->getIcon().getTextureIndex());
    settle();
    drawMenuTexts();
    EXPECT_TRUE(drawn("Sell Weapons"));
    EXPECT_FALSE(drawn("$0")) << "the sell row shows no price";
    click(42, 17);
    ASSERT_EQ(tarnmenu::WeaponRequester, menu().getPopupMode());
    EXPECT_TRUE(menu().getWeaponRequester().isSellMode());
}

// --- the other screens ---

TEST_F(Store, TheMissionBoardListsTheTownsAvailableMissions) {
    // The current town is number 0. Missions of town 0 and the one with town -2 are listed, while
    // the one of town 1 is not.
    game().setCurrentTown(tarntown{}, 0);
    auto add = [&](const char* name, int town, int state) {
        tarnmissiondef d{};
        std::snprintf(d.name, sizeof d.name, "%s", name);
        d.town = town;
        d.state = state;
        d.prerequisite1 = d.prerequisite2 = -1;
        d.group = -1;
        return game().getMissionBoard().addMission(-1, d);
    };
    add("Elsewhere", 1, tarnmissionstate::kOffered);
    const int first = add("Courier", 0, tarnmissionstate::kOffered);
    add("Taken", 0, tarnmissionstate::kAccepted);
    // The name is longer than the label can hold, and 79 characters of it arrive on the button.
    // The cut must not disturb the command, which carries the mission's index and not its name.
    const int second = add(std::string(100, 'n').c_str(), -2, tarnmissionstate::kOffered);
    menu().automissionboard();
    ASSERT_EQ(2, menu().getItemCount());
    auto* b0 = static_cast<tarnbutton*>(menu().getItem(0));
    auto* b1 = static_cast<tarnbutton*>(menu().getItem(1));
    EXPECT_STREQ("Courier", b0->getLabel());
    // The index is passed in quotes, as text, so the script function has to turn it back into a
    // number. The call further down checks that the right mission comes out.
    EXPECT_EQ("gofile(\"menu/requester_ingamesetup.lua\"); popMenuRequestMission(\"" + std::to_string(first) +
                  "\")",
              std::string(b0->getCommand()));
    EXPECT_EQ(std::string(79, 'n'), b1->getLabel());
    EXPECT_NE(std::string::npos, std::string(b1->getCommand()).find("(\"" + std::to_string(second) + "\")"));

    // The numeric text reaches the mission requester.
    realLua();
    lua(std::string("popMenuRequestMission(\"") + std::to_string(first) + "\")");
    EXPECT_EQ(tarnmenu::MissionRequester, menu().getPopupMode());
    EXPECT_NE(std::string::npos, std::string(menu().getMissionRequester().getAcceptButton().getCommand())
                                     .find("acceptMission(" + std::to_string(first) + ")"));

    menu().clearMenu();
    // Two missions are already on offer, so these ten make twelve, more than the board lists.
    for (int i = 0; i < 10; ++i) add("More", 0, tarnmissionstate::kOffered);
    menu().automissionboard();
    EXPECT_EQ(tarnmenu::kBoardButtons, menu().getItemCount()) << "at most eight missions";
}

class SaveSlots : public StoreFixture {
protected:
    // Each test gets its own folder with one complete save, in slot 2. mkdtemp writes the final
    // name into the array it is given, so that must be writable. The folder's name is stored
    // before the next check, so TearDown can still remove the folder if that check fails.
    void SetUp() override {
        char folder[] = "/tmp/tarn_store_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(folder));
        dir = folder;
        ASSERT_TRUE(game().getLua().setWorkingDirectory((dir + "/").c_str()));
        std::filesystem::create_directories(dir + "/saves");
        std::ofstream(dir + "/saves/slot2.fsv") << "SaveFile\n!Player Ann_Lee 5\nTownCount 0\nMissionCount 0 \nEnd_of_File";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string dir;
};

// A new game may use any slot, but a used one leads to the overwrite question first. In the
// continue list the row number is not the slot number: slot 2 is the only row, at index 0, so the
// command has to carry the slot.
TEST_F(SaveSlots, NewGameListsEverySlotAndContinueOnlyTheUsedOnes) {
    menu().autosavenew();
    ASSERT_EQ(5, menu().getItemCount());
    for (int slot = 0; slot < 5; ++slot) {
        auto* b = static_cast<tarnbutton*>(menu().getItem(slot));
        const std::string file = slot == 2 ? "requester_overwrite.lua" : "requester_name.lua";
        EXPECT_EQ("setSlot(" + std::to_string(slot) + "); gofile(\"menu/" + file + "\")", b->getCommand());
        EXPECT_STREQ(slot == 2 ? "Ann Lee" : "-empty-", b->getLabel());
    }
    EXPECT_TRUE(consoleHas("setSlot(4); gofile(\"menu/requester_name.lua\")"));

    menu().clearMenu();
    menu().autosavecontinue();
    ASSERT_EQ(1, menu().getItemCount());
    auto* b = static_cast<tarnbutton*>(menu().getItem(0));
    EXPECT_STREQ("Ann Lee", b->getLabel());
    EXPECT_STREQ("loadSlot(2); gofile(\"menu/menu_pause.lua\") ;deactivateMenu()", b->getCommand());
    EXPECT_TRUE(consoleHas("loadSlot(0); gofile(\"menu/menu_pause.lua\") ;deactivateMenu()"))
        << "every slot's command is printed";
}

// The file stops before its mission count and end mark, but the player's name can still be read
// and is shown. A damaged slot counts as used in both lists, so a new game there asks before
// overwriting.
TEST_F(SaveSlots, ADamagedSlotShowsAsDamagedAndItsButtonSaysWhy) {
    std::ofstream(dir + "/saves/slot3.fsv") << "SaveFile\n!Player Bo 5\nTownCount 0\n";  // cut short
    realLua();
    menu().autosavecontinue();
    ASSERT_EQ(2, menu().getItemCount());
    auto* b = static_cast<tarnbutton*>(menu().getItem(1));
    EXPECT_STREQ("Damaged Save: Bo", b->getLabel());
    // This copies the text, so it stays usable after the menu is cleared and built anew.
    const std::string command = b->getCommand();
    menu().clearMenu();
    menu().autosavenew();
    EXPECT_STREQ("setSlot(3); gofile(\"menu/requester_overwrite.lua\")",
                 static_cast<tarnbutton*>(menu().getItem(3))->getCommand());

    const int cash = game().getPlayerCash();
    // Running the damaged slot's command leaves the player's cash as it was and puts the reason in
    // the message line.
    lua(command);
    EXPECT_EQ(cash, game().getPlayerCash());
    EXPECT_STREQ("Save not loaded: cut short (no End_of_File)", game().getMessageLine().getDirectText());
}

TEST_F(SaveSlots, TheScriptFunctionsBuildTheSameLists) {
    realLua();
    // The second builder adds to the menu without clearing it: five slots for a new game plus the
    // one used slot make six.
    lua("autosavenew(); autosavecontinue()");
    EXPECT_EQ(6, menu().getItemCount());
}

// The bundled screens and popups run without error and open what they name.
TEST_F(Store, TheBundledStoreScriptsRun) {
    realLua();
    runBundledInit(game().getLua());
    // doStringGetError returns true on failure, so a script that breaks is reported with its file
    // name and Lua's message.
    auto run = [&](const char* file) {
        std::string error;
        const std::string text = std::string("dofile(\"GAME_KVO_ENGLISH/") + file + "\")";
        EXPECT_FALSE(game().getLua().doStringGetError(text.c_str(), &error)) << file << ": " << error;
    };
    run("menu/requester_weapon.lua");
    EXPECT_GE(menu().getRequesterTexture(), 0);
    run("menu/requester_overwrite.lua");
    EXPECT_EQ(tarnmenu::Requester, menu().getPopupMode());
    // The overwrite question leads to the name entry, whose text goes to newGame. Together the two
    // popups form the path from a used slot to a new game.
    EXPECT_STREQ("gofile(\"menu/requester_name.lua\")", menu().getRequester().getYesButton().getCommand());
    run("menu/requester_name.lua");
    EXPECT_EQ(tarnmenu::TextEntry, menu().getPopupMode());
    EXPECT_STREQ("newGame", menu().getTexter().getFunction());
    run("store/store_missions.lua");
    EXPECT_TRUE(menu().isActive());
    // The name entry was still open before this script ran, so the store screen must also return
    // the menu to its list mode.
    EXPECT_EQ(tarnmenu::List, menu().getPopupMode());
    EXPECT_GE(menu().getItemCount(), 2);
}

// Each function that adds a row reports a full menu with -1. The extra rows must stay at 0,
// because a refused dealer row may not reserve its second row and shift the layout.
TEST_F(Store, RowsOfAFullMenuAreRefused) {
    for (int i = 0; i < tarnmenu::kItems; ++i) menu().addMenuButton("b", "", false);
    realLua();
    EXPECT_EQ(-1, menu().addMenuWeapon(0));
    EXPECT_EQ(-1, menu().addMenuCargo(0, -1));
    EXPECT_EQ(-1, menu().addMenuPlayerCar());
    lua("autocargotrader(); autodealership()");
    EXPECT_EQ(tarnmenu::kItems, menu().getItemCount());
    EXPECT_EQ(0, menu().getExtraRows());
}

} // namespace
