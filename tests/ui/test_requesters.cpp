// The popups: the yes/no requester and its one-answer form, the mission
// requester from the board and from the map, and the weapon requester's
// prices, refunds, space checks, sell mode and mission form.
#include <string>

#include "tests/ui/store_fixture.h"

namespace {

using Requesters = StoreFixture;

// The requester at (30, 30), 45 x 10: its answers 4.5 high at y 40.5.
constexpr float kAnswerV = 42.75f, kYesU = 40, kNoU = 64;
// The weapon requester at (30, 30), 45 x 15: mount 1 at x 30, mount 2 at x
// 59.25, both 15.75 x 7.5 at y 45.75; cancel between them.
constexpr float kMountV = 49.5f, kMount1U = 37, kMount2U = 67, kCancelU = 52.5f, kCancelV = 47;
// The mission requester at (30, 30), 45 x 20: its answers 4 high at y 51.
constexpr float kMissionV = 53, kAcceptU = 40, kDeclineU = 64;

// The commands are Lua text handed over at opening, so this test needs the real Lua state: each
// one sets the global answer, and reading that global back shows which of the two ran.
TEST_F(Requesters, YesAndNoRunTheirCommands) {
    realLua();
    for (const char* answer : {"yes", "no"}) {
        SCOPED_TRACE(answer);
        // Setting answer to nil first keeps the second pass from succeeding on a value left over
        // from the first.
        lua("answer = nil; popMenuRequester('Sure?', 'Yes!', 'Nope', \"answer = 'yes'\", \"answer = 'no'\")");
        ASSERT_EQ(tarnmenu::Requester, menu().getPopupMode());
        tarnrequester& r = menu().getRequester();
        EXPECT_STREQ("Sure?", r.getText());
        EXPECT_FALSE(r.isSingle());
        settle();
        drawMenuTexts();
        EXPECT_TRUE(drawn("Sure?"));
        EXPECT_TRUE(drawn("Yes!"));
        EXPECT_TRUE(drawn("Nope"));
        // The popup runs from u 30 to 75, so 40 falls in the left answer and 64 in the right one.
        // The height is the middle of the answers: 40.5 + 4.5 / 2 = 42.75.
        click(std::string(answer) == "yes" ? kYesU : kNoU, kAnswerV);
        EXPECT_EQ(answer, global("answer"));
    }
}

// The one-answer form still has a second answer, whose label and command both hold the word blank.
// The test fixes that the word stays in those fields and is not drawn.
TEST_F(Requesters, InfoShowsOneFullWidthAnswerAndNeverItsBlankHalf) {
    realLua();
    lua("answer = nil; popMenuInfo('Saved', 'Fine', \"answer = 'ok'\")");
    tarnrequester& r = menu().getRequester();
    EXPECT_TRUE(r.isSingle());
    EXPECT_STREQ("blank", r.getNoLabel());
    EXPECT_STREQ("blank", r.getNoButton().getCommand());
    settle();
    // 45 is the width of the whole popup, so the yes button reaches from u 30 to 75 and covers u
    // 64, where the second answer of the two-answer form stands.
    EXPECT_FLOAT_EQ(45, r.getYesButton().getW());
    drawMenuTexts();
    EXPECT_TRUE(drawn("Fine"));
    EXPECT_FALSE(drawn("blank"));
    // Where the second answer would stand, the one answer takes the click.
    click(kNoU, kAnswerV);
    EXPECT_EQ("ok", global("answer"));
}

TEST_F(Requesters, ClearingTheMenuBlanksThePopupsAndEscapeClosesThem) {
    // Opened with two answers and filled commands, so that the blanks and the one-answer form
    // found below can only come from clearMenu.
    menu().popMenuRequester("Sure?", "Yes", "No", "a()", "b()", false);
    menu().clearMenu();
    tarnrequester& r = menu().getRequester();
    // A cleared text is a single space and not an empty string, so a check for a cleared popup has
    // to compare with that.
    EXPECT_STREQ(" ", r.getText());
    EXPECT_STREQ(" ", r.getYesButton().getCommand());
    EXPECT_TRUE(r.isSingle());
    EXPECT_EQ(tarnmenu::List, menu().getPopupMode());
    EXPECT_FALSE(menu().getWeaponRequester().isSellMode());

    menu().popMenuRequester("Sure?", "Yes", "No", "a()", "b()", false);
    settle();
    menu().onEscape();
    EXPECT_EQ(tarnmenu::List, menu().getPopupMode());
    // Neither a() nor b() was recorded: escape closes the popup without choosing an answer for the
    // player, not even the no answer.
    EXPECT_TRUE(scripts().empty());
}

// --- mission requester ---

class MissionPopup : public StoreFixture {
protected:
    // Puts an offered mission on the board and returns the index that popMenuRequestMission takes.
    // The prerequisites are set to -1 because the zeroed struct would leave them at 0, which is
    // the index of a real mission. Every mission made here is named m, so only the index tells
    // them apart.
    int add(const char* description, bool completeOnAccept = false) {
        tarnmissiondef d{};
        std::snprintf(d.name, sizeof d.name, "m");
        std::snprintf(d.description, sizeof d.description, "%s", description);
        d.state = tarnmissionstate::kOffered;
        d.prerequisite1 = d.prerequisite2 = -1;
        d.group = -1;
        d.radius = 2;
        d.completeOnAccept = completeOnAccept;
        return game().getMissionBoard().addMission(-1, d);
    }
    tarnmissionrequester& popup() { return menu().getMissionRequester(); }
};

TEST_F(MissionPopup, FromTheBoardAcceptOrDecline) {
    // A popup that ignored its index and took the entry before m would show this text and fail the
    // test.
    add("decoy");
    const int m = add("Take the parcel to the coast.");
    menu().popMenuRequestMission(m, false);
    EXPECT_EQ(tarnmenu::MissionRequester, menu().getPopupMode());
    EXPECT_STREQ("Take the parcel to the coast.", popup().getText());
    EXPECT_STREQ("Accept", popup().getAcceptLabel());
    EXPECT_STREQ("Decline", popup().getDeclineLabel());
    EXPECT_FALSE(popup().isOneAnswer());
    // The order inside the command matters: the mission is accepted, the popup closes, and only
    // then does the missions page run again, with the mission's new state in place.
    const std::string accept = "acceptMission(" + std::to_string(m) +
                               "); menuUnPop(); gofile(\"store/store_missions.lua\")";
    settle();
    // The scripts are only recorded in this test, so the menuUnPop() inside the command is not
    // carried out. The popup is therefore still up for the click on Decline and for the drawing
    // after it.
    click(kAcceptU, kMissionV);
    EXPECT_EQ(1, runs(accept));
    click(kDeclineU, kMissionV);
    EXPECT_EQ(1, runs("menuUnPop()"));
    drawMenuTexts();
    EXPECT_TRUE(drawn("Decline"));
}

// Two separate causes lead to the one-answer form: a mission with completeOnAccept set, and the
// view-only flag given as the second argument. The first still accepts the mission while the
// second must not, so their commands differ.
TEST_F(MissionPopup, OneAnswerForAMissionThatCompletesOnAcceptanceAndFromTheMap) {
    const int m = add("Free money.", true);
    menu().popMenuRequestMission(m, false);
    EXPECT_TRUE(popup().isOneAnswer());
    EXPECT_STREQ("Okay", popup().getAcceptLabel());
    EXPECT_STREQ("Okay", popup().getDeclineLabel());
    EXPECT_NE(std::string::npos, std::string(popup().getAcceptButton().getCommand()).find("acceptMission("));
    settle();
    EXPECT_FLOAT_EQ(45, popup().getAcceptButton().getW());
    click(kDeclineU, kMissionV);   // the one answer spans the popup
    EXPECT_EQ(1, runs(popup().getAcceptButton().getCommand()));
    drawMenuTexts();
    EXPECT_TRUE(drawn("Okay"));

    // completeOnAccept is false for this mission, so its single answer can only come from the
    // view-only flag.
    const int plain = add("Look only.");
    menu().popMenuRequestMission(plain, true);
    EXPECT_TRUE(popup().isViewOnly());
    EXPECT_TRUE(popup().isOneAnswer());
    EXPECT_STREQ("deactivateMenu()", popup().getAcceptButton().getCommand());
    // The decline button carries the same command as the accept button, so whichever of them were
    // run, the menu would close and the mission would keep its state.
    EXPECT_STREQ("deactivateMenu()", popup().getDeclineButton().getCommand());
}

TEST_F(MissionPopup, ThePlaceholderAndLongDescriptions) {
    realLua();
    // Without an index the script function still opens the popup, with a placeholder text. The
    // weapon requester differs here: without its argument it stays closed.
    lua("popMenuRequestMission()");
    EXPECT_STREQ("Empty Page", popup().getText());
    // 500 characters go in and 254 come out. The copy in add is itself bounded by the size of the
    // description field, so the test fixes the length that reaches the popup, wherever the cut is
    // made.
    const int m = add(std::string(500, 'd').c_str());
    menu().popMenuRequestMission(m, false);
    EXPECT_EQ(std::string(254, 'd'), popup().getText());
}

// The test does not open the popup itself: the board's update finds the mission under the mouse
// while button 1 is down, and opens the popup with the view-only form.
TEST_F(MissionPopup, ARightClickOnTheMapShowsTheMissionViewOnly) {
    game().setGameMode(0);
    const int car = addPlayerCar(CarSpec{});
    // The mission lies at (30, 0) with radius 2, so a car at (100, 100) is well outside it and
    // cannot be what brings the popup up.
    game().getMob(car)->setPosition(100, 100);
    tarnmissiondef d{};
    std::snprintf(d.description, sizeof d.description, "On the map.");
    d.state = tarnmissionstate::kAccepted;
    d.prerequisite1 = d.prerequisite2 = -1;
    d.group = -1;
    d.x = 30;
    d.radius = 2;
    game().getMissionBoard().addMission(-1, d);
    headless.backend.input.setButton(1, true);
    // The press set on the backend reaches the game's input through poll, so poll has to run
    // between setButton and the board's update.
    game().getInput().poll();
    // One unit from the mission's centre at (30, 0), so inside its radius of 2.
    game().setMousePosition(31, 0);
    game().getMissionBoard().update(0.02);
    EXPECT_TRUE(menu().isActive());
    EXPECT_EQ(tarnmenu::MissionRequester, menu().getPopupMode());
    EXPECT_TRUE(popup().isViewOnly());
    EXPECT_STREQ("On the map.", popup().getText());
}

// --- weapon requester ---

class WeaponPopup : public StoreFixture {
protected:
    // The tests start from $1000 and a car with gun space 4 and nothing mounted. A gun of size 2
    // fits on either mount, one of size 5 on neither.
    void SetUp() override {
        CarSpec spec;
        spec.gunSpace = 4;
        car = addPlayerCar(spec);
        setCash(1000);
    }
    tarnweaponrequester& popup() { return menu().getWeaponRequester(); }
    // Builds the exact script expected behind a mount's answer. The price and the refund both
    // appear in it even when they are 0, so a plain purchase at $300 ends in "- 300 + 0". A gun of
    // -1 empties the mount, which is how a sale is written. It reads car at the time of the call,
    // so a test that replaces the car must assign car first.
    std::string command(int mount, int gun, int price, int refund) {
        char text[200];
        std::snprintf(text, sizeof text,
                      "setWeapon(%d, %d, %d); menuUnPop(); playerWeapon%d = %d; "
                      "setPlayerCash(getPlayerCash() - %d + %d)",
                      car, mount, gun, mount, gun, price, refund);
        return text;
    }
    int car = -1;
};

TEST_F(WeaponPopup, InstallOnAnEmptyCar) {
    const int gun = addGun("Cannon", 300, 2);
    menu().popMenuRequestWeapon(gun, false, false);
    EXPECT_EQ(tarnmenu::WeaponRequester, menu().getPopupMode());
    EXPECT_EQ(1, runs("gofile(\"menu/requester_weapon.lua\")"));
    EXPECT_STREQ("Install Cannon?", popup().getText());
    EXPECT_STREQ("Install Left\n$300", popup().getYesLabel());
    EXPECT_STREQ("Install Right\n$300", popup().getNoLabel());
    // Both mounts are empty, so there is nothing to refund and the last number is 0.
    EXPECT_EQ(command(1, gun, 300, 0), popup().getMount1Button().getCommand());
    EXPECT_EQ(command(2, gun, 300, 0), popup().getMount2Button().getCommand());
    EXPECT_STREQ("Cancel", popup().getCancelButton().getLabel());
    EXPECT_STREQ("menuUnPop()", popup().getCancelButton().getCommand());
    EXPECT_TRUE(popup().getMount1Button().isEnabled());
    EXPECT_TRUE(popup().getMount2Button().isEnabled());
    EXPECT_FALSE(popup().hasGun1());
    EXPECT_FLOAT_EQ(3, popup().getCarW());
    EXPECT_FLOAT_EQ(5, popup().getCarH());
}

TEST_F(WeaponPopup, TheLeftAnswerIsMountOneAndTheRightMountTwo) {
    const int gun = addGun("Cannon", 300, 2);
    // A click point and the one script that the click must run. The mounts cover u 30 to 45.75 and
    // u 59.25 to 75, which leaves 52.5 to the cancel button between them.
    struct Case {
        float u, v;
        std::string ran;
    } cases[] = {
        {kMount1U, kMountV, command(1, gun, 300, 0)},
        {kMount2U, kMountV, command(2, gun, 300, 0)},
        {kCancelU, kCancelV, "menuUnPop()"},
    };
    for (const Case& c : cases) {
        menu().popMenuRequestWeapon(gun, false, false);
        settle();
        // Opening the popup runs its page script, so the record is emptied just before the click.
        // Otherwise the count of one below could not hold.
        scripts().clear();
        click(c.u, c.v);
        ASSERT_EQ(1u, scripts().size()) << c.ran;
        EXPECT_EQ(c.ran, scripts()[0]);
    }
    drawMenuTexts();
    EXPECT_TRUE(drawn("Install Left\n$300"));
    EXPECT_TRUE(drawn("Install Right\n$300"));
    EXPECT_TRUE(drawn("Cancel"));
}

TEST_F(WeaponPopup, AGunTooLargeForTheCarDisablesBothAnswers) {
    game().getStringTable().putString("not enough space", "Full");
    // Size 5 exceeds the car's space of 4 even with both mounts empty, so neither answer can be
    // offered.
    const int gun = addGun("Tank Gun", 300, 5);
    menu().popMenuRequestWeapon(gun, false, false);
    EXPECT_FALSE(popup().getMount1Button().isEnabled());
    EXPECT_FALSE(popup().getMount2Button().isEnabled());
    // The left answer's text is fixed; the right one is a display text.
    EXPECT_STREQ("Not enough\nspace", popup().getMount1Button().getLabel());
    EXPECT_STREQ("Full", popup().getMount2Button().getLabel());
}

TEST_F(WeaponPopup, DisplayTextsAreNeverFormats) {
    // If this text were used as a format, %s would read an argument that was not passed and %n
    // would write through one. It has to come out letter for letter, with the price added after
    // it.
    game().getStringTable().putString("install left", "Left %s%n");
    const int gun = addGun("Cannon", 300, 2);
    menu().popMenuRequestWeapon(gun, false, false);
    EXPECT_STREQ("Left %s%n\n$300", popup().getYesLabel());
}

TEST_F(WeaponPopup, TheReplacedGunIsRefundedAtTheStoreRate) {
    game().setStoreRate(0.5f);
    const int dear = addGun("Laser", 1000, 1, 6);
    const int cheap = addGun("Pea", 300, 1, 7);
    ASSERT_TRUE(mount(car, 1, dear));
    menu().popMenuRequestWeapon(cheap, false, false);
    // The label shows the net sum while the command keeps both parts: the Laser brings back 1000 x
    // 0.5 = 500, the new gun costs 300, and 200 is left for the player. The empty right mount has
    // no refund, so its label shows the full $300.
    EXPECT_STREQ("Install Left\n$200 Refund", popup().getYesLabel());
    EXPECT_STREQ("Install Right\n$300", popup().getNoLabel());
    EXPECT_EQ(command(1, cheap, 300, 500), popup().getMount1Button().getCommand());
    EXPECT_EQ(command(2, cheap, 300, 0), popup().getMount2Button().getCommand());
    EXPECT_TRUE(popup().hasGun1());
    settle();
    drawMenuTexts();
    EXPECT_EQ(colour(5), drawnColour("Install Left\n$200 Refund")) << "a refund is highlighted";
    EXPECT_EQ(colour(0), drawnColour("Install Right\n$300"));

    // Real Lua is switched on only now, so that the click carries out the purchase: 1000 - 300 +
    // 500 = 1200.
    realLua();
    click(kMount1U, kMountV);
    EXPECT_EQ(1200, game().getPlayerCash());
    EXPECT_EQ(cheap, game().getMob(car)->getWeapon1Info().gunTypeIndex);
    EXPECT_EQ(tarnmenu::List, menu().getPopupMode());
}

TEST_F(WeaponPopup, EachMountLeavesRoomForTheOtherMountsGun) {
    CarSpec spec;
    spec.gunSpace = 3;
    // The car from SetUp is removed and car is pointed at its replacement, because mount and
    // command both work on that index.
    game().removeMob(car);
    car = addPlayerCar(spec);
    const int small = addGun("Small", 10, 1);
    const int big = addGun("Big", 10, 2);
    ASSERT_TRUE(mount(car, 1, small));
    ASSERT_TRUE(mount(car, 2, big));
    menu().popMenuRequestWeapon(big, false, false);
    // The gun being replaced does not count against the new one, only the gun on the other mount
    // does. The two guns here already fill the car exactly, 1 + 2 = 3, and swapping Big for Big on
    // mount 2 is still allowed.
    EXPECT_FALSE(popup().getMount1Button().isEnabled()) << "3 - 2 < 2";
    EXPECT_STREQ("Not enough\nspace", popup().getMount1Button().getLabel());
    EXPECT_TRUE(popup().getMount2Button().isEnabled()) << "3 - 1 >= 2";
}

TEST_F(WeaponPopup, SellModeOnAnEmptyCar) {
    realLua();
    lua("popMenuRequestWeapon(-1)");
    ASSERT_EQ(tarnmenu::WeaponRequester, menu().getPopupMode());
    EXPECT_TRUE(popup().isSellMode());
    EXPECT_STREQ("Choose Weapon to sell", popup().getText());
    EXPECT_STREQ("Back", popup().getCancelButton().getLabel());
    EXPECT_STREQ("No Weapon", popup().getMount1Button().getLabel());
    EXPECT_STREQ("No Weapon", popup().getMount2Button().getLabel());
    EXPECT_FALSE(popup().getMount1Button().isEnabled());
    EXPECT_FALSE(popup().getMount2Button().isEnabled());
    // The command is filled in even though the button is disabled. Its last part opens the sell
    // popup again after the sale.
    const std::string sale = command(1, -1, 0, 0) + "; popMenuRequestWeapon(-1)";
    EXPECT_EQ(sale, popup().getMount1Button().getCommand());
    settle();
    drawMenuTexts();
    EXPECT_EQ(colour(3), drawnColour("No Weapon"));
}

TEST_F(WeaponPopup, ASaleReopensTheSellPopup) {
    game().setStoreRate(0.5f);
    const int gun = addGun("Laser", 1000, 1);
    ASSERT_TRUE(mount(car, 2, gun));
    menu().popMenuRequestWeapon(-1, true, false);
    EXPECT_STREQ("Sell Right\n$500", popup().getNoLabel());
    EXPECT_FALSE(popup().getMount1Button().isEnabled());
    EXPECT_TRUE(popup().getMount2Button().isEnabled());
    settle();

    realLua();
    // The command gives the mount gun -1, adds 1000 x 0.5 = 500 to the cash of 1000, closes the
    // popup and opens it anew, so the checks below read the second opening.
    click(kMount2U, kMountV);
    EXPECT_EQ(1500, game().getPlayerCash());
    EXPECT_FALSE(game().getMob(car)->hasWeapon2());
    EXPECT_EQ(tarnmenu::WeaponRequester, menu().getPopupMode()) << "the sell popup opens again";
    EXPECT_TRUE(popup().isSellMode());
    EXPECT_STREQ("No Weapon", popup().getMount2Button().getLabel());
    EXPECT_FALSE(popup().getMount2Button().isEnabled());
}

TEST_F(WeaponPopup, AMountEmptyAtOneOpeningCanBeSoldAtTheNext) {
    game().setStoreRate(0.5f);
    const int gun = addGun("Laser", 1000, 1);
    menu().popMenuRequestWeapon(-1, true, false);
    settle();
    // The first opening disables mount 1 because it is empty. The second one has to enable it
    // again, or the earlier state would stick to the button.
    EXPECT_FALSE(popup().getMount1Button().isEnabled());
    menu().menuUnPop();
    // A gun mounted by other means: a mission's script, a car from the dealer.
    ASSERT_TRUE(mount(car, 1, gun));
    menu().popMenuRequestWeapon(-1, true, false);
    settle();
    EXPECT_TRUE(popup().getMount1Button().isEnabled());
    EXPECT_STREQ("Sell Left\n$500", popup().getMount1Button().getLabel());
    EXPECT_FALSE(popup().getMount2Button().isEnabled());
}

TEST_F(WeaponPopup, AFreeGunInAMissionCostsNothingAndCompletesIt) {
    const int gun = addGun("Prize", 900, 1);
    realLua();
    lua("freeWeapon(" + std::to_string(gun) + ")");
    EXPECT_TRUE(menu().isActive());
    ASSERT_EQ(tarnmenu::WeaponRequester, menu().getPopupMode());
    EXPECT_TRUE(popup().isInMission());
    EXPECT_STREQ("Install Left", popup().getYesLabel());
    EXPECT_STREQ("Install Right", popup().getNoLabel());
    // In the mission form the command has no cash part at all, and it ends by closing the menu and
    // completing the mission. The gun's price of 900 appears in neither label.
    char text[200];
    std::snprintf(text, sizeof text,
                  "setWeapon(%d, 2, %d); menuUnPop(); playerWeapon2 = %d; deactivateMenu(); completeInMission()", car,
                  gun, gun);
    EXPECT_STREQ(text, popup().getMount2Button().getCommand());
    EXPECT_STREQ("deactivateMenu(); setInMission(-1)", popup().getCancelButton().getCommand());

    // Cancel leaves the mission.
    game().getMissionBoard().setInMission(4);
    settle();
    click(kCancelU, kCancelV);
    EXPECT_FALSE(menu().isActive());
    EXPECT_EQ(-1, game().getMissionBoard().getInMission());
    EXPECT_EQ(1000, game().getPlayerCash());
}

TEST_F(WeaponPopup, WithoutAGunTypeNothingOpens) {
    realLua();
    // A missing argument and a text that is not a number are both ignored, whereas -1 is a valid
    // argument and opens the sell popup.
    lua("popMenuRequestWeapon(); popMenuRequestWeapon('x')");
    EXPECT_EQ(tarnmenu::List, menu().getPopupMode());
}

} // namespace
