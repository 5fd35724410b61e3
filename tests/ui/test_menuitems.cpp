// The menu's widgets: placement in UI units, the mouse on buttons and
// sliders, the texts they draw and the script text they run, the status line
// and the text entry.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/ui/menu_fixture.h"

namespace {

using Widgets = MenuFixture;

// One frame of mouse input: where the pointer is, in UI units, and whether the button is held. The
// tests hand each step to pointer() and then call update() on the widget, so a gesture is a list
// of these.
struct Step {
    float u, v;
    bool down;
};
constexpr float kInU = 20, kInV = 17;    // inside a row at (15, 15), 45 x 4
// Same column as the inside point, but below the row's lower edge at 19.
constexpr float kOutU = 20, kOutV = 30;

// The settings that differ between tests are parameters; the rest is fixed, so the label is
// "Label" and a click runs "fire()". It returns the button it was given, so that a call can be
// chained onto it.
tarnbutton& makeButton(tarnbutton& b, bool title = false, bool centred = false, bool autoRepeat = false) {
    b.init(15, 15, 45, 4, 0, 0, title, "Label", "fire()", centred, autoRepeat, false);
    return b;
}

TEST_F(Widgets, LayoutTurnsUiUnitsIntoTheWorld) {
    tarnbutton b;
    // layout() is called directly here, so the placement is tested without an update or any mouse
    // input.
    makeButton(b).layout();
    float cx = 0, cy = 0;
    // UI rectangles start at their top left corner and world ones at their centre, so half the
    // size is added: (37.5, 17).
    world(15 + 22.5f, 15 + 2, cx, cy);
    const float s = scale();
    EXPECT_NEAR(cx, b.getWorldX(), 1e-3);
    EXPECT_NEAR(cy, b.getWorldY(), 1e-3);
    EXPECT_NEAR(45 * s, b.getWorldW(), 1e-4);
    EXPECT_NEAR(4 * s, b.getWorldH(), 1e-4);
    // The face sits one row height right of the centre, the icon at the left end.
    EXPECT_NEAR(cx + 4 * s, b.getBackground().getX(), 1e-3);
    EXPECT_NEAR(45 * s, b.getBackground().getWidth(), 1e-4);
    // The icon's centre ends up 1.8 units inside the left edge, at 37.5 - 20.7 = 16.8 in UI units.
    EXPECT_NEAR(cx - (22.5f - 1.8f) * s, b.getIcon().getX(), 1e-3);
    EXPECT_NEAR(2.8f * s, b.getIcon().getWidth(), 1e-4);
    tarnbutton c;
    // A centred button leaves out the shift to the right, so its face sits on the centre itself.
    makeButton(c, false, true).layout();
    EXPECT_NEAR(cx, c.getBackground().getX(), 1e-3);

    // Edges belong to the button.
    const float left = b.getWorldX() - b.getWorldW() / 2, right = b.getWorldX() + b.getWorldW() / 2;
    // World y grows upwards, so the top edge is the larger value although UI y counts downwards.
    const float bottom = b.getWorldY() - b.getWorldH() / 2, top = b.getWorldY() + b.getWorldH() / 2;
    EXPECT_TRUE(b.contains(left, top));
    EXPECT_TRUE(b.contains(right, bottom));
    // A hundredth of a UI unit past the edge is already outside.
    EXPECT_FALSE(b.contains(right + 0.01f * s, b.getWorldY()));
    EXPECT_FALSE(b.contains(b.getWorldX(), top + 0.01f * s));

    // After a reset the size is zero while the corner is still 15.
    b.reset();
    EXPECT_EQ(0.0f, b.getW());
    EXPECT_EQ(15.0f, b.getX()) << "reset keeps the position";
}

// A click needs the press to begin over the button, the pointer to stay there, and the release to
// happen there. Leaving once cancels it for good, so coming back before the release does not fire.
// Sliding in with the button already down does not count as a press, and holding still gives one
// click, at the release.
TEST_F(Widgets, APlainButtonFiresOnlyWhenPressedAndReleasedOverIt) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
        int fires;
    } cases[] = {
        {"click", {{kInU, kInV, true}, {kInU, kInV, false}}, 1},
        {"held a while", {{kInU, kInV, true}, {kInU, kInV, true}, {kInU, kInV, true}, {kInU, kInV, false}}, 1},
        {"dragged off and released outside", {{kInU, kInV, true}, {kOutU, kOutV, true}, {kOutU, kOutV, false}}, 0},
        {"dragged off and back", {{kInU, kInV, true}, {kOutU, kOutV, true}, {kInU, kInV, true}, {kInU, kInV, false}},
         0},
        {"pressed outside, released over it", {{kOutU, kOutV, true}, {kInU, kInV, true}, {kInU, kInV, false}}, 0},
        {"two clicks", {{kInU, kInV, true}, {kInU, kInV, false}, {kInU, kInV, true}, {kInU, kInV, false}}, 2},
    };
    for (const Case& c : cases) {
        tarnbutton b;
        makeButton(b);
        // Lets go of the mouse away from the row, so that no state from the previous case is
        // carried into this one.
        pointer(0, 0, false);
        scripts().clear();
        for (const Step& s : c.steps) {
            pointer(s.u, s.v, s.down);
            b.update(0.02);
        }
        EXPECT_EQ(c.fires, int(scripts().size())) << c.what;
        for (const std::string& t : scripts()) EXPECT_EQ("fire()", t) << c.what;
        EXPECT_FALSE(b.isPressed()) << c.what;
    }
}

TEST_F(Widgets, AutoRepeatFiresAtOnceThenAfterAQuarterThenEveryOneAndAHalfTenths) {
    tarnbutton b;
    makeButton(b, false, false, true);
    // A quarter second is exactly 16 of these frames. 0.15 s is 9.6 frames, so a repeat comes
    // after 10, or 0.15625 s, which is why the gaps below are allowed one frame of slack.
    const double dt = 1.0 / 64.0;   // exact in binary, so the frame counts are exact
    std::vector<double> fires;
    double t = 0;
    // The runner notes the time of the frame that is being updated, because t moves on only after
    // update() returns.
    game().getLua().setRunner([&](const char*, std::string*) {
        fires.push_back(t);
        return false;
    });
    auto run = [&](bool down, int frames) {
        for (int i = 0; i < frames; ++i) {
            pointer(kInU, kInV, down);
            b.update(dt);
            t += dt;
        }
    };
    pointer(0, 0, false);
    // The press at frame 0 does not fire. Shots come at frames 1 and 17 and then every ten, at 27,
    // 37, 47 and 57, so 65 frames hold six of them.
    run(true, 65);   // the press, then one second held
    ASSERT_GE(fires.size(), 2u);
    EXPECT_DOUBLE_EQ(dt, fires[0]) << "the first held frame fires";
    EXPECT_DOUBLE_EQ(0.25, fires[1] - fires[0]);
    for (size_t i = 2; i < fires.size(); ++i) {
        EXPECT_GE(fires[i] - fires[i - 1], 0.15) << i;
        EXPECT_LT(fires[i] - fires[i - 1], 0.15 + dt) << i;
    }
    EXPECT_GE(fires.size(), 6u);
    EXPECT_LE(fires.size(), 7u);
    const size_t held = fires.size();
    // A plain button fires at the release. One that has repeated already has to stay quiet, or
    // letting go would add an extra shot.
    run(false, 1);
    EXPECT_EQ(held, fires.size()) << "the release after repeats does not fire";
    EXPECT_FLOAT_EQ(0.15f, b.getRepeatInterval());

    // Held again without leaving: the 0.15 s pace goes on at once.
    const double again = t;
    run(true, 12);
    ASSERT_GT(fires.size(), held);
    // A full restart would fire in the first held frame or wait a quarter second; here the wait is
    // at most one repeat interval, give or take a frame.
    EXPECT_LT(fires[held] - again, 0.15 + dt);

    // Released outside, the timer and interval start over.
    pointer(kOutU, kOutV, true);
    b.update(dt);
    pointer(kOutU, kOutV, false);
    b.update(dt);
    EXPECT_FLOAT_EQ(0.5f, b.getRepeatInterval());
    EXPECT_FLOAT_EQ(0.5f, b.getRepeatTimer());
}

// The states have a rank. The pointer wins over the highlight, so a highlighted button under it
// shows colour 1 and not 5. A disabled button keeps 3 and a title 0 even with the mouse pressed on
// them.
TEST_F(Widgets, LabelColoursFollowTheState) {
    const tarntext& text = game().getText();
    struct Case {
        const char* what;
        bool title, enabled, highlighted;
        std::vector<Step> steps;
        int colour;
    } cases[] = {
        {"idle", false, true, false, {}, 0},
        {"hover", false, true, false, {{kInU, kInV, false}}, 1},
        {"pressed", false, true, false, {{kInU, kInV, true}}, 2},
        {"highlighted", false, true, true, {}, 5},
        {"highlighted under the pointer", false, true, true, {{kInU, kInV, false}}, 1},
        {"disabled", false, false, false, {{kInU, kInV, true}}, 3},
        {"title", true, true, false, {{kInU, kInV, true}}, 0},
    };
    for (const Case& c : cases) {
        tarnbutton b;
        makeButton(b, c.title);
        b.setEnabled(c.enabled);
        b.setHighlighted(c.highlighted);
        pointer(0, 0, false);
        for (const Step& s : c.steps) {
            pointer(s.u, s.v, s.down);
            b.update(0.02);
        }
        headless.backend.fonts.clearCalls();
        b.drawText();
        const auto draws = headless.backend.fonts.draws();
        ASSERT_EQ(1u, draws.size()) << c.what;
        // Compares the colour that reached the font, so a correct labelColour() that drawText()
        // ignored would still fail.
        EXPECT_EQ(text.colorValue(c.colour, 1.0f), draws[0].argb) << c.what;
        EXPECT_EQ(c.colour, b.labelColour()) << c.what;
    }
    // Titles and disabled buttons ignore a click and never show the pointer.
    for (bool title : {true, false}) {
        tarnbutton b;
        makeButton(b, title);
        b.setEnabled(title);
        scripts().clear();
        for (const Step& s : std::vector<Step>{{kInU, kInV, false}, {kInU, kInV, true}, {kInU, kInV, false}}) {
            pointer(s.u, s.v, s.down);
            b.update(0.02);
            EXPECT_FALSE(b.isHover());
            EXPECT_FALSE(b.isPressed());
        }
        EXPECT_TRUE(scripts().empty()) << title;
    }
}

TEST_F(Widgets, TextsGoToTheirUiPlaces) {
    const float s = scale();
    // Pixels for each UI unit: the scale turns units into world size, and the screen over the view
    // turns that into pixels.
    const float xPixels = s * game().getScreenWidth() / game().getViewWidth();
    const float yPixels = s * game().getScreenHeight() / game().getViewHeight();
    struct Case {
        bool title, centred;
        // The row starts at 15. A plain label begins 5 units in and half a unit down, a title 1
        // unit in and level with the row's top, and a centred label has its middle at 15 + 22.5.
        float u, v;   // where the text starts, or its centre when centred
    } cases[] = {{false, false, 20, 15.5f}, {true, false, 16, 15}, {false, true, 37.5f, 15.5f}};
    for (const Case& c : cases) {
        tarnbutton b;
        makeButton(b, c.title, c.centred);
        headless.backend.fonts.clearCalls();
        b.drawText();
        const auto draws = headless.backend.fonts.draws();
        ASSERT_EQ(1u, draws.size());
        EXPECT_EQ("Label", draws[0].text);
        const auto& r = draws[0].rectOut;
        // A centred text has no fixed left edge, since that depends on its width, so the middle of
        // its rectangle is compared.
        const float x = c.centred ? (r.left + r.right) / 2.0f : float(r.left);
        EXPECT_NEAR(c.u * xPixels, x, 1.0) << c.title << c.centred;
        EXPECT_NEAR(c.v * yPixels, r.top, 1.0) << c.title << c.centred;
    }
}

// --- slider ---

class Slider : public MenuFixture {
protected:
    void SetUp() override { slider.init(15, 15, 45, 4, 0, 0, 0, "Sense", "f", 0.2f); }
    // Press at u, then move to each point with the button held, then release there.
    void drag(float from, const std::vector<float>& to) {
        // An update with the button up comes first, so that the press after it is seen as a new
        // one.
        pointer(0, 0, false);
        slider.update(0.02);
        pointer(from, kInV, true);
        slider.update(0.02);
        for (float u : to) {
            pointer(u, kInV, true);
            slider.update(0.02);
        }
        // The release happens at the last point, so it does not move the value any further.
        pointer(to.back(), kInV, false);
        slider.update(0.02);
    }
    tarnslider slider;
};

TEST_F(Slider, DraggingSevenAndAHalfUnitsAddsAHalf) {
    // The full range takes 15 units of travel, a third of the row's width, and counts from where
    // the press began: 0.2 + 7.5 / 15 = 0.7.
    drag(30, {32, 35, 37.5f});
    EXPECT_NEAR(0.7f, slider.getValue(), 1e-5);
    EXPECT_FALSE(slider.isDragging());
    // A call for every drag step, then on release the call once more and the print.
    ASSERT_EQ(5u, scripts().size());
    EXPECT_EQ("f(0.700000)", scripts()[3]);
    EXPECT_EQ("print(\"f(0.700000)\")", scripts()[4]);
}

TEST_F(Slider, TheValueStaysWithinZeroAndOneAndSoDoesTheKnob) {
    drag(30, {60, 200, 900});
    EXPECT_FLOAT_EQ(1.0f, slider.getValue());
    // At value 1 the knob stands 0.13 + 0.34 = 0.47 of the width right of the centre, just inside
    // the row's end, however far the pointer went.
    const float knobEnd = slider.getWorldX() + 0.13f * slider.getWorldW() + 0.34f * slider.getWorldW();
    EXPECT_NEAR(knobEnd, slider.getKnob().getX(), 1e-3);
    drag(40, {-100, -500});
    EXPECT_FLOAT_EQ(0.0f, slider.getValue());
    for (const std::string& t : scripts()) {
        // Skips the print texts, which do not begin with "f(". In the others the number starts
        // right after those two characters.
        if (t.rfind("f(", 0) != 0) continue;
        const double v = std::atof(t.c_str() + 2);
        EXPECT_GE(v, 0.0) << t;
        EXPECT_LE(v, 1.0) << t;
    }
    tarnslider nan;
    // NaN passes a plain clamp because its comparisons are false, so it has to be caught in init()
    // and become 0.
    nan.init(15, 15, 45, 4, 0, 0, 0, "n", "f", std::nanf(""));
    EXPECT_EQ(0.0f, nan.getValue());
}

TEST_F(Slider, APressOutsideDoesNotDragAndHoverNeedsTheButtonUp) {
    pointer(kOutU, kOutV, true);
    slider.update(0.02);
    // The pointer reaches the slider with the button already held. That neither starts a drag nor
    // counts as hovering until the button is let go.
    pointer(30, kInV, true);
    slider.update(0.02);
    EXPECT_FALSE(slider.isDragging());
    EXPECT_FALSE(slider.isHover());
    pointer(30, kInV, false);
    slider.update(0.02);
    EXPECT_TRUE(slider.isHover());
    EXPECT_TRUE(scripts().empty());
}

TEST_F(Slider, OddFunctionNamesReachLuaAndPrintVerbatim) {
    realLua();
    // In Lua this key is a"b, so the function can only be reached through a name that contains a
    // quote itself.
    lua("t = {}; t['a\"b'] = function(v) got = v end");
    struct Case {
        const char* function;
        const char* printed;   // the console line (print ends it with a blank)
    } cases[] = {
        {"t[\"a\\\"b\"]", "t[\"a\\\"b\"](0.500000) "},
        {"f\") injected = 1 --", "f\") injected = 1 --(0.500000) "},
        {"f\\", "f\\(0.500000) "},
    };
    for (const Case& c : cases) {
        tarnslider s;
        s.init(15, 15, 45, 4, 0, 0, 0, "odd", c.function, 0.5f);
        char call[tarnslider::kCallSize], print[tarnslider::kPrintSize];
        s.composeCall(call, sizeof call);
        s.composePrint(print, sizeof print);
        // The call holds the name exactly as given, because it is meant to be Lua code.
        EXPECT_EQ(std::string(c.function) + "(0.500000)", call);
        s.runCall();
        // The print puts the call inside a quoted Lua string, so quotes and backslashes in the
        // name must be escaped there. Otherwise a quote in the name would end the string early and
        // the rest would run as code.
        s.printCall();
        EXPECT_TRUE(consoleHas(c.printed, 3)) << print;
    }
    EXPECT_EQ("0.5", global("got"));
    // The second name sets this global if its text escapes from the printed string, so nil shows
    // that it stayed text.
    EXPECT_EQ("(nil)", global("injected"));
}

TEST_F(Slider, ALongFunctionNameGetsItsWholeCall) {
    const std::string name(200, 'n');
    tarnslider s;
    s.init(15, 15, 45, 4, 0, 0, 0, "long", name.c_str(), 1.0f);
    char call[tarnslider::kCallSize];
    s.composeCall(call, sizeof call);
    // 200 characters and the ten of "(1.000000)" fit together. A cut would lose the closing
    // bracket and leave a call that Lua cannot parse.
    EXPECT_EQ(name + "(1.000000)", call);
}

TEST_F(Slider, ItsLabelColourShowsHoverAndDragging) {
    auto colour = [&] {
        // Clears the log first, so that entry 0 is the label drawn by this call.
        headless.backend.fonts.clearCalls();
        slider.drawText();
        return headless.backend.fonts.draws().at(0).argb;
    };
    const tarntext& text = game().getText();
    EXPECT_EQ(text.colorValue(0, 1), colour());
    pointer(30, kInV, false);
    slider.update(0.02);
    EXPECT_EQ(text.colorValue(1, 1), colour());
    pointer(30, kInV, true);
    slider.update(0.02);
    EXPECT_EQ(text.colorValue(2, 1), colour());
}

// --- status line ---

TEST_F(Widgets, StatusLineKinds) {
    // A filled-in record stands in for the career, so the texts can be checked without setting up
    // a game state.
    tarnstatussources src;
    std::snprintf(src.playerName, sizeof src.playerName, "Ana");
    src.cash = 1234567;
    src.gunSpace = 4;
    // The line shows space in use, not space left: 4 - 1 = 3, hence "3/4".
    src.freeGunSpace = 1;
    src.cargoCarried = 3;
    src.cargoRoom = 10;
    std::snprintf(src.storeName, sizeof src.storeName, "ElTown");
    struct Case {
        int kind;
        const char *label, *text1, *text2, *text3;
    } cases[] = {
        {0, "Ana", "$1,234,567", "3/4Space", " "},
        {1, " ", "ElTown", "Ana", " "},
        {2, "Trade Goods", "3/10 cargo", " ", " "},
        {3, "Loot Goods", "3/10 cargo", " ", " "},
        {4, "Dump Goods", "3/10 cargo", " ", " "},
        {5, "Ana", "$1,234,567", "3/4 guns", "3/10 cargo"},
        {6, "Ana", "$1,234,567", " ", " "},
        {9, "status", " ", " ", " "},
        {-1, "status", " ", " ", " "},
    };
    for (const Case& c : cases) {
        tarnstatusline line;
        line.init(15, 15, 63, 4, 0, 0, c.kind, false);
        // fill() alone builds the texts from the record. A kind outside 0 to 6 falls back to
        // "status" with blanks.
        line.fill(src);
        EXPECT_STREQ(c.label, line.getLabel()) << c.kind;
        EXPECT_STREQ(c.text1, line.getText1()) << c.kind;
        EXPECT_STREQ(c.text2, line.getText2()) << c.kind;
        EXPECT_STREQ(c.text3, line.getText3()) << c.kind;
        headless.backend.fonts.clearCalls();
        line.drawText();
        // The label is drawn even when it is a blank, while blank texts after it are skipped. Kind
        // 1 therefore draws three, its blank label and two names, and an unknown kind draws one.
        const size_t texts = c.kind == 5 ? 4 : c.kind == 0 || c.kind == 1 ? 3 : c.kind >= 2 && c.kind <= 6 ? 2 : 1;
        EXPECT_EQ(texts, headless.backend.fonts.draws().size()) << c.kind;
    }
}

TEST_F(Widgets, StatusLineReadsTheCareerEveryUpdateAndStaysAButton) {
    game().profile().setName("Bo");
    game().setPlayerCash(1500);
    tarnstatusline line;
    line.init(15, 15, 63, 4, 0, 0, 6, false);
    pointer(kInU, kInV, true);
    line.update(0.02);
    EXPECT_STREQ("Bo", line.getLabel());
    EXPECT_STREQ("$1,500", line.getText1());
    // Changed between two updates, so the new text proves that the line reads the cash again each
    // time and does not keep its first value.
    game().setPlayerCash(20);
    pointer(kInU, kInV, false);
    line.update(0.02);
    EXPECT_STREQ("$20", line.getText1());
    // The two updates above were also a press and a release over the line, which is a full click
    // on a button whose command is "status".
    EXPECT_EQ(std::vector<std::string>{"status"}, scripts()) << "a status line that is no title clicks";
}

// --- text entry ---

class TextEntry : public MenuFixture {
protected:
    void SetUp() override {
        menu().popMenuTexter("Name?", "Ok", "Back", "setName", "menuUnPop()");
        // The popup has to be settled first, because it neither shows nor takes clicks in its
        // first updates.
        settle();
    }
    tarntexter& texter() { return menu().getTexter(); }
    void type(const std::vector<int>& codes) {
        for (int k : codes) texter().handleKey(k);
        // handleKey() changes only the text. The yes button's command is rebuilt from it here,
        // once after the last key.
        texter().composeCommand();
    }
    static std::vector<int> letters(const char* s) {
        std::vector<int> out;
        for (; *s; ++s) out.push_back(*s);
        return out;
    }
};

// The first two are the ASCII codes for backspace and carriage return; the rest are the codes
// handleKey() takes for the arrow keys.
constexpr int kBack = 8, kEnter = 13, kLeft = 17, kRight = 18, kUp = 19, kDown = 20;

TEST_F(TextEntry, TypingABCGivesTheCall) {
    EXPECT_FALSE(texter().getYesButton().isEnabled()) << "nothing typed yet";
    EXPECT_STREQ("setName(\"\")", texter().getYesButton().getCommand());
    type(letters("abc"));
    // The text keeps a blank in front that is not typed and not passed on. Length and cursor count
    // it, so three letters give 4, while the command holds just "abc".
    EXPECT_STREQ(" abc", texter().getTyped());
    EXPECT_EQ(4, texter().getLength());
    EXPECT_EQ(4, texter().getCursor());
    EXPECT_STREQ("setName(\"abc\")", texter().getYesButton().getCommand());
    EXPECT_TRUE(texter().getYesButton().isEnabled());
    // A line of blanks with an underscore under the cursor's place: 4 + 1 + 74 = 79 characters, as
    // long as the text can get.
    EXPECT_EQ(std::string(4, ' ') + "_" + std::string(74, ' '), texter().getCursorLine());
    EXPECT_STREQ("menuUnPop()", texter().getNoButton().getCommand());
}

// Cursor positions count the leading blank, so 1 is the lowest and typing stops at 12. In the
// insert case the cursor goes from 4 to 2, the x lands between a and b, and the cursor ends at 3.
// Backspace removes the character before the cursor and leaves the leading blank alone.
TEST_F(TextEntry, Editing) {
    struct Case {
        const char* what;
        std::vector<int> keys;
        const char* typed;
        int cursor;
    } cases[] = {
        {"fifteen at the end keep eleven", letters("abcdefghijklmno"), " abcdefghijk", 12},
        {"backspace at the start", {kBack, kBack}, " ", 1},
        {"blanks are ignored", {'a', ' ', 'b'}, " ab", 3},
        {"insert before the end", {'a', 'b', 'c', kLeft, kLeft, 'x'}, " axbc", 3},
        {"backspace in the middle", {'a', 'b', 'c', kLeft, kBack}, " ac", 2},
        {"right stops at the end", {'a', kRight, kRight}, " a", 2},
        {"left stops at the start", {'a', kLeft, kLeft, kLeft}, " a", 1},
        {"up and down type nothing", {'a', kUp, kDown, 0}, " a", 2},
        {"enter only prints", {'a', kEnter}, " a", 2},
    };
    for (const Case& c : cases) {
        // Opening the popup again empties the text and puts the cursor back, so each case starts
        // from the same state.
        menu().popMenuTexter("Name?", "Ok", "Back", "setName", "menuUnPop()");
        type(c.keys);
        EXPECT_STREQ(c.typed, texter().getTyped()) << c.what;
        EXPECT_EQ(c.cursor, texter().getCursor()) << c.what;
        EXPECT_EQ(int(std::strlen(c.typed)), texter().getLength()) << c.what;
    }
}

// The limit of eleven letters is on the cursor, not on the length. Going back to the start allows
// eleven more each round, from 12 to 23, 34 and so on up to 78 after six rounds. The seventh adds
// one character and meets the buffer's own limit of 79, and the rounds after it must change
// nothing.
TEST_F(TextEntry, MovingLeftAndInsertingGrowsTheTextUpToItsBuffer) {
    std::vector<int> keys = letters("abcdefghijk");
    for (int round = 0; round < 10; ++round) {
        for (int i = 0; i < 11; ++i) keys.push_back(kLeft);
        for (int i = 0; i < 11; ++i) keys.push_back('z');
    }
    type(keys);
    EXPECT_EQ(79, texter().getLength());
    EXPECT_EQ(79u, std::strlen(texter().getTyped()));
    EXPECT_LE(texter().getCursor(), 12);
}

TEST_F(TextEntry, EnterPrintsTheTextLedByAMark) {
    type(letters("abc"));
    type({kEnter});
    // The mark takes the place of the leading blank in the printed line.
    EXPECT_TRUE(consoleHas(">abc", 2));
    EXPECT_EQ(tarnmenu::TextEntry, menu().getPopupMode()) << "Enter does not answer the popup";
}

TEST_F(TextEntry, QuotesAndBackslashesReachTheFunctionAsText) {
    realLua();
    lua("function setName(n) typedName = n end");
    type(letters("a\"b\\c"));
    // The command is Lua source, so the quote and the backslash each get a backslash in front. Lua
    // removes them again when it reads the string, and the function receives what was typed.
    EXPECT_STREQ("setName(\"a\\\"b\\\\c\")", texter().getYesButton().getCommand());
    click(35, 42);   // the yes button
    EXPECT_EQ("a\"b\\c", global("typedName"));
}

TEST_F(TextEntry, KeysAreReadOncePerRenderedFrame) {
    input().setKey(tarnkey::A, true);
    // Keys are read in draw() and not in update(), so these frames need no update between them.
    // The same call rebuilds the yes button's command, which is why composeCommand() is not called
    // here.
    menu().draw();
    input().setKey(tarnkey::A, false);
    // A frame with the key up, so that the letter is finished before the next one is pressed.
    menu().draw();
    input().setKey(tarnkey::LeftShift, true);
    input().setKey(48, true);   // B
    menu().draw();
    input().releaseAllKeys();
    EXPECT_STREQ(" aB", texter().getTyped());
    EXPECT_STREQ("setName(\"aB\")", texter().getYesButton().getCommand());
}

TEST_F(TextEntry, TheCursorBlinksEveryHalfSecond) {
    tarntexter& t = texter();
    const bool start = t.isCursorVisible();
    // The total is 0.3 s, short of the half second. The next update makes it 0.6 and flips the
    // cursor, and at 1.2 it has flipped back.
    t.update(0.3);
    EXPECT_EQ(start, t.isCursorVisible());
    t.update(0.3);
    EXPECT_NE(start, t.isCursorVisible());
    t.update(0.3);
    t.update(0.3);
    EXPECT_EQ(start, t.isCursorVisible());
}

TEST_F(TextEntry, ItsTexts) {
    type(letters("abc"));
    headless.backend.fonts.clearCalls();
    menu().drawText();
    std::vector<std::string> texts = drawnTexts();
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ("Name?", texts[0]);
    EXPECT_EQ(" abc", texts[1]);
    const bool cursor = texter().isCursorVisible();
    // The cursor line is drawn between the typed text and the buttons, and only while the blink
    // shows it. The button labels are therefore counted from the end.
    EXPECT_EQ(cursor ? 5u : 4u, texts.size());
    EXPECT_EQ("Ok", texts[texts.size() - 2]);
    EXPECT_EQ("Back", texts.back());
}

} // namespace
