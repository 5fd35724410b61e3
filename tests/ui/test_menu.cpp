// The menu manager: row placement, activation and the pause, settling,
// escape, popups, clearing from inside a row's own command, its script
// functions and the bundled pause menu.
#include <algorithm>
#include <filesystem>
#include <string>

#include "tests/ui/menu_fixture.h"

namespace fs = std::filesystem;

namespace {

using Menu = MenuFixture;

// The slots are checked relative to the first one, because how many textures the game loaded
// earlier does not matter here. The run is right arrow, left arrow, money, five goods and the
// divider, which makes the divider first + 8.
TEST_F(Menu, InitLoadsItsTexturesAndStartsIdle) {
    tarnmenu& m = menu();
    EXPECT_FALSE(m.isActive());
    EXPECT_EQ(0, m.getItemCount());
    EXPECT_STREQ("quit()", m.getEscapeCommand());
    EXPECT_EQ(0, m.getButtonTexture());
    EXPECT_EQ(0, m.getPopupMode());
    // Loaded in this order, so their slots follow one another.
    const int first = m.getArrowRightTexture();
    ASSERT_GE(first, 0);
    EXPECT_EQ(first + 1, m.getArrowLeftTexture());
    EXPECT_EQ(first + 2, m.getMoneyTexture());
    for (int k = 0; k < 5; ++k) EXPECT_EQ(first + 3 + k, m.getGoodsTexture(k));
    EXPECT_EQ(first + 8, m.getDividerTexture());
    // Only goods 0 to 4 exist; an index past them answers -1 instead of reading beyond the array.
    EXPECT_EQ(-1, m.getGoodsTexture(5));
    std::vector<std::string> loaded;
    for (const auto& c : headless.device->log)
        if (c.kind == plat::DeviceCall::TextureFromFile) loaded.push_back(fs::path(c.text).filename().string());
    for (const char* name : {"ui_arrow_right.dds", "ui_tequlia.dds", "ui_divider.dds"})
        EXPECT_NE(loaded.end(), std::find(loaded.begin(), loaded.end(), name)) << name;
}

// Adding a row returns its index. A spacer takes no index but still pushes later rows down by one
// place: two rows at 15 and 20, the gap at 25, then 30 and 35. The status line is wider than the
// other rows, 63 units against 45.
TEST_F(Menu, RowsStackFiveUnitsApartAndThePanelFitsThem) {
    tarnmenu& m = menu();
    EXPECT_EQ(0, m.addMenuButton("a", "", false));
    EXPECT_EQ(1, m.addMenuSlider("b", "f", 0.5f));
    m.addMenuSpacer();
    EXPECT_EQ(2, m.addMenuStatus(0, false));
    EXPECT_EQ(3, m.addMenuButton("d", "", false));
    const float ys[] = {15, 20, 30, 35};
    const float ws[] = {45, 45, 63, 45};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(15.0f, m.getItem(i)->getX()) << i;
        EXPECT_FLOAT_EQ(ys[i], m.getItem(i)->getY()) << i;
        EXPECT_FLOAT_EQ(ws[i], m.getItem(i)->getW()) << i;
        EXPECT_FLOAT_EQ(4.0f, m.getItem(i)->getH()) << i;
    }
    EXPECT_EQ(1, m.getExtraRows());

    m.setBackDrop(10, 12, 50, 1, -1, 0.5f);
    // Only the height is recomputed, as five units for each row and spacer: (4 + 1) x 5 = 25. The
    // position and width stay as setBackDrop left them, and the height of 1 given there is
    // replaced.
    m.autoSizeBackDrop();
    const float* r = m.getBackDropRect();
    EXPECT_FLOAT_EQ(10, r[0]);
    EXPECT_FLOAT_EQ(12, r[1]);
    EXPECT_FLOAT_EQ(50, r[2]);
    EXPECT_FLOAT_EQ(25, r[3]);   // four rows and the spacer
    // The panel in world units: centre and size from the UI rectangle.
    float cx = 0, cy = 0;
    // The sprite is placed by its centre, so half the size is added to the corner: (35, 24.5) in
    // UI units.
    world(10 + 25, 12 + 12.5f, cx, cy);
    EXPECT_NEAR(cx, m.getBackDrop().getX(), 1e-3);
    EXPECT_NEAR(cy, m.getBackDrop().getY(), 1e-3);
    EXPECT_NEAR(50 * scale(), m.getBackDrop().getWidth(), 1e-3);
    EXPECT_NEAR(25 * scale(), m.getBackDrop().getHeight(), 1e-3);
    EXPECT_FLOAT_EQ(0.5f, m.getBackDrop().getAlpha());
}

TEST_F(Menu, ThreeButtonsAndASpacerGiveATwentyUnitPanel) {
    tarnmenu& m = menu();
    for (const char* l : {"a", "b", "c"}) m.addMenuButton(l, "", false);
    m.addMenuSpacer();
    m.autoSizeBackDrop();
    // The third row stands at 15 + 2 x 5 = 25. The spacer added after it moves only the next row,
    // which lands at 15 + (3 + 1) x 5 = 35.
    EXPECT_FLOAT_EQ(25.0f, m.getItem(2)->getY());
    EXPECT_FLOAT_EQ(20.0f, m.getBackDropRect()[3]);
    m.addMenuButton("next", "", false);
    EXPECT_FLOAT_EQ(35.0f, m.getItem(3)->getY());
}

TEST_F(Menu, AThirtyThirdRowIsRefused) {
    tarnmenu& m = menu();
    // Indexes 0 to 31 are handed out, and the eight adds after them return -1.
    for (int i = 0; i < 40; ++i) EXPECT_EQ(i < 32 ? i : -1, m.addMenuButton("row", "", false)) << i;
    // The limit covers all kinds of row together, so a slider or status line is refused as well,
    // and the count stays at 32.
    EXPECT_EQ(-1, m.addMenuSlider("s", "f", 0));
    EXPECT_EQ(-1, m.addMenuStatus(0, false));
    EXPECT_EQ(32, m.getItemCount());
    EXPECT_EQ(0, m.getExtraRows());
}

// The pause depth is a counter shared with the rest of the game, so the menu must push once when
// it becomes active and pop once when it stops. A second activation must not push again, or one
// deactivation would leave the game paused. A second deactivation must not pop a pause that
// somebody else holds.
TEST_F(Menu, ActivationPushesOnePauseAndPrintsOnce) {
    tarnmenu& m = menu();
    const int depth = game().getPauseDepth();
    m.activateMenu(true);
    m.activateMenu(true);
    EXPECT_EQ(depth + 1, game().getPauseDepth());
    EXPECT_TRUE(game().isPaused());
    m.activateMenu(false);
    EXPECT_EQ(depth, game().getPauseDepth());
    m.activateMenu(false);
    EXPECT_EQ(depth, game().getPauseDepth());
    int printed = 0;
    // The comparison adds 1 for each matching line, so the sum is the number of times the text was
    // printed.
    for (const std::string& l : headless.consoleTail(20)) printed += l == "MenuPauseCalled";
    EXPECT_EQ(1, printed);
    // Clearing deactivates, so it pops the pause too.
    m.activateMenu(true);
    m.clearMenu();
    EXPECT_FALSE(m.isActive());
    EXPECT_EQ(depth, game().getPauseDepth());
}

TEST_F(Menu, NothingShowsUntilTwoUpdatesAfterActivationOrPopupChange) {
    tarnmenu& m = menu();
    m.addMenuButton("Label", "", false);
    m.setBackDrop(10, 10, 50, 10, -1, 1.0f);
    // Draws once and returns the sprite and text counts. Both logs are cleared first, so earlier
    // frames are not counted.
    auto shown = [&] {
        headless.device->clearLog();
        headless.backend.fonts.clearCalls();
        m.draw();
        const int sprites = int(headless.device->draws().size());
        m.drawText();
        return std::make_pair(sprites, int(drawnTexts().size()));
    };
    m.activateMenu(true);
    EXPECT_EQ(std::make_pair(0, 0), shown());
    step(0, 0, false);
    // One update is not enough; the rows appear only after the second.
    EXPECT_EQ(std::make_pair(0, 0), shown());
    step(0, 0, false);
    // The panel, the button's face and its icon; the label.
    EXPECT_EQ(std::make_pair(3, 1), shown());
    EXPECT_EQ(std::vector<std::string>{"Label"}, drawnTexts());

    m.popMenuTexter("Name?", "Ok", "Back", "setName", "menuUnPop()");
    // Opening the popup restarts the settling, so a menu that was already showing goes blank again
    // for two updates.
    EXPECT_EQ(std::make_pair(0, 0), shown());
    step(0, 0, false);
    step(0, 0, false);
    const auto popup = shown();
    EXPECT_GT(popup.first, 0);
    // drawnTexts() still holds the calls of the last shown(), because nothing has cleared them
    // since.
    for (const std::string& t : drawnTexts()) EXPECT_NE("Label", t) << "the list is hidden behind a popup";

    // Deactivated, nothing at all.
    m.activateMenu(false);
    EXPECT_EQ(std::make_pair(0, 0), shown());
}

// The counter does not grow without end. After 10000 it falls back to 100, not to 0, because a
// value below 2 would hide the menu for a moment.
TEST_F(Menu, SettleCounterRestartsAtOneHundred) {
    tarnmenu& m = menu();
    m.activateMenu(true);
    for (int i = 0; i < 10000; ++i) m.update(0.01);
    EXPECT_EQ(10000, m.getSettleFrames());
    m.update(0.01);
    EXPECT_EQ(100, m.getSettleFrames());
}

// The click lies inside the row, which covers 15 to 60 across and 15 to 19 down. It does nothing
// only because the menu was not activated.
TEST_F(Menu, InactiveMenuIsNotUpdated) {
    tarnmenu& m = menu();
    m.addMenuButton("a", "clicked()", false);
    click(20, 17);
    EXPECT_EQ(0, m.getSettleFrames());
    EXPECT_TRUE(scripts().empty());
}

// Clearing drops what belongs to one page: rows, spacers, popup, settling and panel. The escape
// command and the chosen textures outlive it, so a script sets them once and rebuilds pages as
// often as it likes. Each texture gets a different number here, so that two mixed-up fields would
// show.
TEST_F(Menu, ClearingKeepsEscapeAndTexturesAndHidesThePanel) {
    tarnmenu& m = menu();
    m.setMenuEscape("deactivateMenu()");
    m.setMenuButton(3);
    m.setMenuButtonWide(4);
    m.setMenuBullet(5);
    m.setMenuSlider(6);
    m.setMenuRequester(7);
    m.setMenuShadow(8);
    m.setBackDrop(10, 10, 40, 20, 2, 0.8f);
    m.addMenuButton("a", "", false);
    m.addMenuSpacer();
    m.popMenuTexter("p", "y", "n", "f", "");
    m.activateMenu(true);
    m.clearMenu();
    EXPECT_EQ(0, m.getItemCount());
    EXPECT_EQ(0, m.getExtraRows());
    EXPECT_EQ(0, m.getPopupMode());
    EXPECT_EQ(0, m.getSettleFrames());
    EXPECT_FALSE(m.isActive());
    EXPECT_STREQ("deactivateMenu()", m.getEscapeCommand());
    EXPECT_EQ(3, m.getButtonTexture());
    EXPECT_EQ(4, m.getWideButtonTexture());
    EXPECT_EQ(5, m.getBulletTexture());
    EXPECT_EQ(6, m.getSliderTexture());
    EXPECT_EQ(7, m.getRequesterTexture());
    EXPECT_EQ(8, m.getShadowTexture());
    const float* r = m.getBackDropRect();
    // The rectangle goes back to a unit square at the origin, and the zero alpha checked next is
    // what hides it.
    EXPECT_EQ((std::vector<float>{0, 0, 1, 1}), std::vector<float>(r, r + 4));
    EXPECT_FLOAT_EQ(0.0f, m.getBackDrop().getAlpha());
    EXPECT_EQ(game().getDefaultTexture(), m.getBackDrop().getTextureHandle());
    // Rows added afterwards take the textures set before.
    m.addMenuButton("b", "", false);
    // The cast is sound because row 0 was just added as a button. Its face takes the button
    // texture, 3, and its icon the bullet texture, 5.
    auto* b = static_cast<tarnbutton*>(m.getItem(0));
    EXPECT_EQ(3, b->getBackground().getTextureIndex());
    EXPECT_EQ(5, b->getIcon().getTextureIndex());
}

TEST_F(Menu, EscapeRunsACopyOfTheEscapeCommandOrClosesThePopup) {
    tarnmenu& m = menu();
    m.activateMenu(true);
    m.onEscape();
    ASSERT_EQ(1u, scripts().size());
    EXPECT_EQ("quit()", scripts().back());

    // The command is cut to 79 characters, which leaves room for the terminator in 80.
    m.setMenuEscape(std::string(100, 'e').c_str());
    EXPECT_EQ(std::string(79, 'e'), m.getEscapeCommand());

    m.popMenuTexter("p", "y", "n", "f", "");
    step(0, 0, false);
    step(0, 0, false);
    // The "quit()" recorded earlier has to go, so that the list shows only what the next Escape
    // runs.
    scripts().clear();
    m.onEscape();
    EXPECT_EQ(0, m.getPopupMode());
    EXPECT_EQ(0, m.getSettleFrames()) << "closing by Escape settles the list again, as menuUnPop does";
    EXPECT_TRUE(scripts().empty()) << "the escape command does not run while a popup closes";
    EXPECT_TRUE(m.isActive());
}

// Only the popup is updated while it is open, so rows added under a popup
// lay themselves out only once it closes.
TEST_F(Menu, RowsUnderAPopupClosedByEscapeAreLaidOutAndClickable) {
    tarnmenu& m = menu();
    m.addMenuButton("row", "row()", false);
    m.popMenuTexter("p", "Yes", "No", "f", "no()");
    settle();
    // Escape closes the popup without running its no command; "no()" would otherwise stand in the
    // list checked at the end.
    m.onEscape();
    // Closing resets the settling, so the list needs two updates of its own before a click can
    // reach the row.
    step(0, 0, false);
    step(0, 0, false);
    click(20, 17);
    EXPECT_EQ(std::vector<std::string>{"row()"}, scripts());
}

TEST_F(Menu, PopupModesAndUnPop) {
    tarnmenu& m = menu();
    m.popMenuTexter("Name?", "Ok", "Back", "setName", "menuUnPop()");
    EXPECT_EQ(tarnmenu::TextEntry, m.getPopupMode());
    EXPECT_FALSE(m.isActive()) << "opening a popup does not activate the menu";
    EXPECT_STREQ("Name?", m.getTexter().getPrompt());
    m.activateMenu(true);
    step(0, 0, false);
    // menuUnPop() takes the counter back to 0 even though an update has already run, so the list
    // settles again before it shows.
    m.menuUnPop();
    EXPECT_EQ(0, m.getPopupMode());
    EXPECT_EQ(0, m.getSettleFrames());
    // Deactivating keeps a popup open for the next activation.
    m.popMenuTexter("Again?", "Ok", "Back", "setName", "");
    m.activateMenu(false);
    // The popup has to survive both calls. Deactivating gives up the pause but not the popup mode,
    // unlike clearMenu(), which drops both.
    m.activateMenu(true);
    EXPECT_EQ(tarnmenu::TextEntry, m.getPopupMode());
}

// The popup takes the whole update, so a row beneath it cannot see the mouse. The first click
// would hit the row at 15 to 60 by 15 to 19, and the second falls on the no button, which covers
// about 53.6 to 75 by 40.5 to 45.
TEST_F(Menu, WhileAPopupIsOpenOnlyItIsUpdated) {
    tarnmenu& m = menu();
    m.addMenuButton("row", "row()", false);
    m.popMenuTexter("p", "Yes", "No", "f", "no()");
    settle();
    // The list row lies under the pointer; the popup's no button does not.
    click(20, 17);
    EXPECT_TRUE(scripts().empty());
    // The no button: (30 + 0.525 x 45, 30 + 10.5) and 21.4 x 4.5.
    click(60, 42);
    EXPECT_EQ(std::vector<std::string>{"no()"}, scripts());
}

// A command may change or remove the row that runs it. The row must therefore be done with its own
// state, and be running a copy of the text, before Lua gets control.
TEST_F(Menu, ARowRunsItsCommandAfterItsStateIsFinishedAndFromACopy) {
    tarnmenu& m = menu();
    m.addMenuButton("first", "first()", false);
    m.addMenuButton("second", "second()", false);
    settle();
    auto* first = static_cast<tarnbutton*>(m.getItem(0));
    // Starts as true, so the test fails if the runner is not called at all.
    bool pressedWhileRunning = true;
    std::string ran;
    game().getLua().setRunner([&](const char* text, std::string*) {
        pressedWhileRunning = first->isPressed();
        first->setCommand("changed()");   // the running text is a copy
        // Read after setCommand() on purpose: if the text pointed into the button's own buffer, it
        // would now say "changed()".
        ran = text;
        return false;
    });
    click(20, 17);
    EXPECT_EQ("first()", ran);
    EXPECT_FALSE(pressedWhileRunning);
    EXPECT_STREQ("changed()", first->getCommand());
}

// The clicked row's update is still on the call stack when its command clears the menu, so
// deleting the rows at that point would pull the object from under its own method. clearMenu()
// retires them instead, and they are freed when the pass over the rows has ended.
TEST_F(Menu, ARowsOwnCommandMayClearTheMenu) {
    tarnmenu& m = menu();
    m.addMenuButton("clear", "clearMenu()", false);
    m.addMenuButton("after", "after()", false);
    m.addMenuSlider("s", "f", 0.5f);
    settle();
    // -1 cannot be a real count, so a command that did not run shows up as a failure.
    int retiredDuringTheCommand = -1;
    game().getLua().setRunner([&](const char* text, std::string*) {
        if (std::string(text) == "clearMenu()") {
            m.clearMenu();
            retiredDuringTheCommand = m.getRetiredCount();
        }
        // Records the text here, so that scripts() lists what ran under this runner.
        scripts().emplace_back(text);
        return false;
    });
    click(20, 17);
    // Two buttons and the slider make three retired rows, including the one whose command is
    // running.
    EXPECT_EQ(3, retiredDuringTheCommand) << "the cleared rows wait for the end of the pass";
    EXPECT_EQ(0, m.getRetiredCount());
    EXPECT_EQ(0, m.getItemCount());
    EXPECT_FALSE(m.isActive());
    EXPECT_EQ(std::vector<std::string>{"clearMenu()"}, scripts()) << "the rows after it are not updated";
    // Outside the pass rows go at once.
    m.addMenuButton("x", "", false);
    m.clearMenu();
    EXPECT_EQ(0, m.getRetiredCount());
}

TEST_F(Menu, ClearingAndRebuildingFromARowThroughLua) {
    realLua();
    // The quotes nest in three levels: C++ double quotes, Lua single quotes around the row's
    // command, and escaped double quotes for the strings inside that command.
    lua("clearMenu(); addMenuButton('Rebuild', 'clearMenu(); addMenuButton(\"New\", \"done = 1\"); activateMenu()')");
    lua("addMenuButton('Other', 'other = 1')");
    // Taken before the menu is active, so a depth one higher at the end means exactly one push is
    // outstanding.
    const int depth = game().getPauseDepth();
    settle();
    // Runs the whole rebuild inside the old row's command: the clear pops the pause, a new row
    // takes index 0, and the activation pushes the pause again.
    click(20, 17);
    ASSERT_EQ(1, menu().getItemCount());
    EXPECT_STREQ("New", static_cast<tarnbutton*>(menu().getItem(0))->getLabel());
    EXPECT_TRUE(menu().isActive());
    EXPECT_EQ(depth + 1, game().getPauseDepth()) << "the pause stays balanced across clear and activate";
    // The rebuilt menu settles like a new one, so it needs two updates before its row takes a
    // click.
    step(0, 0, false);
    step(0, 0, false);
    click(20, 17);
    EXPECT_EQ("1", global("done"));
}

TEST_F(Menu, ASliderCallOrTextEntryAnswerMayClearTheMenu) {
    realLua();
    lua("function clearAt(v) clearMenu() end");
    lua("addMenuSlider('s', 'clearAt', 0.5)");
    settle();
    // Press on the slider, then drag: the call runs and clears.
    step(20, 17, true);
    // The press alone only starts the drag. The two units moved here change the value and call
    // clearAt, which removes the slider during its own update.
    step(22, 17, true);
    EXPECT_EQ(0, menu().getItemCount());

    lua("function takeName(n) typedName = n; clearMenu() end");
    lua("popMenuTexter('Name?', 'Ok', 'Back', 'takeName', 'menuUnPop()')");
    settle();
    tarntexter& t = menu().getTexter();
    for (int k : {'b', 'o', 'b'}) t.handleKey(k);
    // Keys passed straight to handleKey() do not rebuild the yes button's command, so it is
    // composed here before the click runs it.
    t.composeCommand();
    click(35, 42);   // the yes button at (30, 40.5), 21.4 x 4.5
    EXPECT_EQ("bob", global("typedName"));
    // takeName cleared the menu from within the popup's own button, and that closes the popup as
    // well.
    EXPECT_EQ(0, menu().getPopupMode());
    EXPECT_FALSE(menu().isActive());
}

TEST_F(Menu, ScriptFunctionsReachTheMenu) {
    realLua();
    tarnmenu& m = menu();
    // Both strings are longer than the buttons keep: the label is cut to 79 characters and the
    // command to 254.
    const std::string longLabel(100, 'L'), longCommand(300, 'c');
    lua("addMenuButton('" + longLabel + "', '" + longCommand + "', true)");
    // A number is accepted as a label and becomes its text, and a missing third argument means no
    // title.
    lua("addMenuButton(12, 'print(1)')");
    lua("addMenuSlider('Sense', 'mouseSense', 0.25)");
    lua("addMenuSlider('NoValue', 'f')");
    // 0/0 is not a number in Lua. It must become 0, as a missing value does, because NaN would
    // pass through ordinary range comparisons.
    lua("addMenuSlider('NaN', 'f', 0/0)");
    lua("addMenuStatus(3, true)");
    lua("addMenuSpacer()");
    ASSERT_EQ(6, m.getItemCount());
    EXPECT_EQ(1, m.getExtraRows());
    auto* b = static_cast<tarnbutton*>(m.getItem(0));
    EXPECT_EQ(std::string(79, 'L'), b->getLabel());
    EXPECT_EQ(std::string(254, 'c'), b->getCommand());
    EXPECT_TRUE(b->isTitle());
    EXPECT_STREQ("12", static_cast<tarnbutton*>(m.getItem(1))->getLabel());
    EXPECT_FALSE(static_cast<tarnbutton*>(m.getItem(1))->isTitle());
    auto* s = static_cast<tarnslider*>(m.getItem(2));
    EXPECT_STREQ("mouseSense", s->getFunction());
    EXPECT_FLOAT_EQ(0.25f, s->getValue());
    EXPECT_FLOAT_EQ(0.0f, static_cast<tarnslider*>(m.getItem(3))->getValue());
    EXPECT_FLOAT_EQ(0.0f, static_cast<tarnslider*>(m.getItem(4))->getValue());
    auto* st = static_cast<tarnstatusline*>(m.getItem(5));
    EXPECT_EQ(3, st->getKind());
    EXPECT_TRUE(st->isTitle());

    // Without a string the call changes nothing, so the command set first stays.
    lua("setMenuEscape('deactivateMenu()'); setMenuEscape(); setMenuEscape(nil)");
    EXPECT_STREQ("deactivateMenu()", m.getEscapeCommand());
    // A texture setter without an argument stores -1, unlike setMenuEscape(), which keeps the old
    // value.
    lua("setMenuButton(4); setMenuBullet(); setMenuSlider(6); setMenuButtonWide(7); setMenuRequester(8); "
        "setMenuShadow(9)");
    EXPECT_EQ(4, m.getButtonTexture());
    EXPECT_EQ(-1, m.getBulletTexture());
    EXPECT_EQ(6, m.getSliderTexture());
    EXPECT_EQ(7, m.getWideButtonTexture());
    EXPECT_EQ(8, m.getRequesterTexture());
    EXPECT_EQ(9, m.getShadowTexture());

    lua("setBackDrop(1, 2, 3, 4, -1, 7)");
    const float* r = m.getBackDropRect();
    EXPECT_EQ((std::vector<float>{1, 2, 3, 4}), std::vector<float>(r, r + 4));
    EXPECT_FLOAT_EQ(1.0f, m.getBackDrop().getAlpha()) << "alpha is clamped by the sprite";
    lua("autoSizeBackDrop()");
    // Six rows and a spacer: 7 x 5 = 35.
    EXPECT_FLOAT_EQ(35.0f, m.getBackDropRect()[3]);
    lua("setBackDrop()");
    // r points at the menu's own rectangle, so it shows the new values without being fetched
    // again. Calling setBackDrop() with no arguments gives the same unit square as clearing.
    EXPECT_EQ((std::vector<float>{0, 0, 1, 1}), std::vector<float>(r, r + 4));

    lua("activateMenu(); activateMenu()");
    EXPECT_TRUE(m.isActive());
    // The two activations count as one push, so the single deactivateMenu() below brings the depth
    // back to 0.
    EXPECT_EQ(1, game().getPauseDepth());
    lua("popMenuTexter('Your name?', 'Ok', 'Back', 'setPlayerName', 'menuUnPop()')");
    EXPECT_EQ(tarnmenu::TextEntry, m.getPopupMode());
    EXPECT_STREQ("Your name?", m.getTexter().getPrompt());
    EXPECT_STREQ("setPlayerName", m.getTexter().getFunction());
    EXPECT_STREQ("menuUnPop()", m.getTexter().getNoButton().getCommand());
    EXPECT_STREQ("Back", m.getTexter().getNoButton().getLabel());
    lua("menuUnPop()");
    EXPECT_EQ(0, m.getPopupMode());
    lua("deactivateMenu()");
    EXPECT_EQ(0, game().getPauseDepth());
    lua("clearMenu()");
    EXPECT_EQ(0, m.getItemCount());
}

// The pause menu that Escape opens during play.
class PauseMenu : public MenuFixture {
protected:
    void SetUp() override {
        // The working directory belongs to the whole process, so it is kept here and put back in
        // TearDown() for the tests that follow.
        saved = fs::current_path();
        fs::current_path(gameDir());   // the working directory holds the data directory
        realLua();
        runBundledInit(game().getLua());
        // Skip the intro comic, leave the main menu for a quick battle.
        input().setKey(tarnkey::Space, true);
        game().update(0.02);
        input().setKey(tarnkey::Space, false);
        game().update(0.02);
        // The main menu is closed before the scene is built, so Escape meets an inactive menu and
        // no pause of the main menu is left over.
        luaOk(game().getLua(), "deactivateMenu(); buildScene('battle')");
    }
    void TearDown() override { fs::current_path(saved); }
    // Press and release each get an update of their own, so the next call counts as a new key
    // press and not as the same key held down.
    void pressEscape() {
        input().setKey(tarnkey::Escape, true);
        game().update(0.02);
        input().setKey(tarnkey::Escape, false);
        game().update(0.02);
    }
    tarnbutton* row(const char* label) {
        for (int i = 0; i < menu().getItemCount(); ++i) {
            // Rows can be of other kinds, such as sliders. The dynamic cast gives null for those,
            // and they are skipped; without a match the caller gets a null pointer and has to
            // check it.
            auto* b = dynamic_cast<tarnbutton*>(menu().getItem(i));
            if (b && std::string(b->getLabel()) == label) return b;
        }
        return nullptr;
    }
    fs::path saved;
};

TEST_F(PauseMenu, EscapeOpensItAndEscapeAgainResumes) {
    const int depth = game().getPauseDepth();
    pressEscape();
    ASSERT_TRUE(menu().isActive());
    EXPECT_EQ(depth + 1, game().getPauseDepth());
    EXPECT_NE(nullptr, row("Resume"));
    EXPECT_NE(nullptr, row("Quit"));
    EXPECT_GT(menu().getBackDrop().getAlpha(), 0.05f);
    EXPECT_GE(menu().getButtonTexture(), 0);
    pressEscape();
    EXPECT_FALSE(menu().isActive());
    EXPECT_EQ(depth, game().getPauseDepth());
    // -10 is the countdown at rest, so this shows that the second Escape resumed the game and did
    // not quit it.
    EXPECT_FLOAT_EQ(-10.0f, game().getQuitCountdown());
    // Open again: the menu is rebuilt, not appended to, and loads no more textures.
    pressEscape();
    // Taken from the second opening and compared with the third. More rows would mean the old ones
    // were not cleared, and another slot that the texture was loaded again.
    const int rows = menu().getItemCount();
    const int slot = menu().getButtonTexture();
    pressEscape();
    pressEscape();
    EXPECT_EQ(rows, menu().getItemCount());
    EXPECT_EQ(slot, menu().getButtonTexture());
}

TEST_F(PauseMenu, ItsButtonsResumeAndQuit) {
    pressEscape();
    tarnbutton* resume = row("Resume");
    ASSERT_NE(nullptr, resume);
    // A point 5 units in from the row's left edge and 2 below its top, halfway down a row 4 units
    // high.
    const float u = resume->getX() + 5, v = resume->getY() + 2;
    click(u, v);
    EXPECT_FALSE(menu().isActive());
    EXPECT_EQ(0, game().getPauseDepth());

    pressEscape();
    // Opening the menu rebuilds its rows, so the button is looked up again and the old resume
    // pointer is not used.
    tarnbutton* quit = row("Quit");
    ASSERT_NE(nullptr, quit);
    click(quit->getX() + 5, quit->getY() + 2);
    EXPECT_GT(game().getQuitCountdown(), -10.0f) << "quit() started the countdown";
}

} // namespace
