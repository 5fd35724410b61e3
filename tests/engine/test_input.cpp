/*
 * Drives the input reader and the player controller through a headless backend whose keyboard and
 * mouse are scripted by the tests. A test sets keys, buttons, motion or focus on the fake device,
 * calls poll or pollTypedKey, then checks the returned record and the getters. State carries over
 * from one poll to the next: edges, toggles, typed keys and repeat timers depend on what earlier
 * polls saw, so the number and order of polls in a test are part of what it checks. The controller
 * tests add mouse steering on top of the polled record, and the last test goes through a whole
 * headless game.
 */
#include "engine/input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/mathutil.h"
#include "platform/headless/headless_backend.h"
#include "support/test_support.h"

namespace {

using plat::InputDevice;

// The input over the scripted devices, with a 200 x 150 view at the origin.
class InputTest : public ::testing::Test {
protected:
    // The backend has to exist before init, which opens its devices. The view size and camera then
    // fix the box the mouse may move in: x from -100 to 100 and y from -75 to 75.
    void SetUp() override {
        ASSERT_TRUE(input.init(nullptr));
        input.setViewSize(200, 150);
        input.followCamera(0, 0, false);
    }
    void TearDown() override { input.release(); }

    // Replaces the whole set of held keys. A test that adds a key to those already down calls
    // setKey directly instead.
    void hold(std::initializer_list<int> codes) {
        dev().releaseAllKeys();
        for (int c : codes) dev().setKey(c, true);
    }
    plat::HeadlessInput& dev() { return backend.input; }

    // Declared before input, so it is constructed first and destroyed last; the input never
    // outlives the devices it opened in these tests.
    plat::HeadlessBackend backend;
    tarninput input;
};

TEST(ControlRecord, LayoutMatchesTheNetworkPackingOrder) {
    // The gaps are padding: space ends at byte 21 and lastKey is aligned to 24, and the three
    // one-byte flags from 28 on end at 31, which rounds up to 32. Moving or widening a field
    // shifts the offsets that packing depends on.
    EXPECT_EQ(sizeof(tarncontrols), 32u);
    EXPECT_EQ(offsetof(tarncontrols, aimY), 4u);
    EXPECT_EQ(offsetof(tarncontrols, leftHeld), 8u);
    EXPECT_EQ(offsetof(tarncontrols, rightHeld), 9u);
    EXPECT_EQ(offsetof(tarncontrols, leftPressed), 10u);
    EXPECT_EQ(offsetof(tarncontrols, rightReleased), 13u);
    EXPECT_EQ(offsetof(tarncontrols, forward), 14u);
    EXPECT_EQ(offsetof(tarncontrols, space), 20u);
    EXPECT_EQ(offsetof(tarncontrols, lastKey), 24u);
    EXPECT_EQ(offsetof(tarncontrols, escapePressed), 28u);
    EXPECT_EQ(offsetof(tarncontrols, prevTrackPressed), 30u);
}

// The scan codes held for one poll and the record they should give. In each row with keys, the
// expected lastKey is the highest code, which is also the one pressed last.
struct KeyCase {
    std::vector<int> keys;
    bool forward, back, q, e, left, right, space;
    int lastKey;
};

TEST_F(InputTest, DrivingKeysFillTheRecord) {
    // Two codes feed each direction, for example 17 and 200 for forward, and opposite directions
    // don't cancel: 30 with 32 sets both left and right. Code 42 drives nothing but still shows up
    // as lastKey.
    const KeyCase cases[] = {
        {{}, false, false, false, false, false, false, false, 0},
        {{17}, true, false, false, false, false, false, false, 17},
        {{200}, true, false, false, false, false, false, false, 200},
        {{17, 200}, true, false, false, false, false, false, false, 200},
        {{31, 208}, false, true, false, false, false, false, false, 208},
        {{30, 32}, false, false, false, false, true, true, false, 32},
        {{203, 205}, false, false, false, false, true, true, false, 205},
        {{16, 18, 57}, false, false, true, true, false, false, true, 57},
        {{17, 42}, true, false, false, false, false, false, false, 42},
    };
    for (const KeyCase& c : cases) {
        dev().releaseAllKeys();
        for (int k : c.keys) dev().setKey(k, true);
        tarncontrols r = input.poll();
        SCOPED_TRACE(c.lastKey);
        EXPECT_EQ(r.forward, c.forward);
        EXPECT_EQ(r.back, c.back);
        EXPECT_EQ(r.q, c.q);
        EXPECT_EQ(r.e, c.e);
        EXPECT_EQ(r.left, c.left);
        EXPECT_EQ(r.right, c.right);
        EXPECT_EQ(r.space, c.space);
        EXPECT_EQ(r.lastKey, c.lastKey);
        // getControls hands out the record of the last poll without reading the devices again, so
        // both must agree.
        tarncontrols copy;
        input.getControls(copy);
        EXPECT_EQ(copy.lastKey, r.lastKey);
    }
}

TEST_F(InputTest, EscapeAndMusicKeysReportOnlyTheFirstPollOfAPress) {
    // A pointer to member lets one loop check three different flags of the record.
    struct Edge { int code; bool tarncontrols::*flag; };
    const Edge edges[] = {{1, &tarncontrols::escapePressed},
                          {27, &tarncontrols::nextTrackPressed},
                          {26, &tarncontrols::prevTrackPressed}};
    for (const Edge& e : edges) {
        SCOPED_TRACE(e.code);
        hold({e.code});
        EXPECT_TRUE(input.poll().*e.flag);
        EXPECT_FALSE(input.poll().*e.flag);
        EXPECT_FALSE(input.poll().*e.flag);
        hold({});
        EXPECT_FALSE(input.poll().*e.flag);
        // A second key going down in the same poll must not hide the edge.
        hold({e.code, 17});
        EXPECT_TRUE(input.poll().*e.flag);
        hold({});
        // This poll sees all keys up, so the next code starts from a clean state.
        input.poll();
    }
}

TEST_F(InputTest, FunctionKeysAndGraveFlipTheirToggleOncePerPress) {
    using Getter = bool (tarninput::*)() const;
    // Pairs each scan code with the getter of the toggle it flips; the codes are 59 to 66 for F1
    // to F8 and 41 for grave.
    const std::pair<int, Getter> toggles[] = {
        {59, &tarninput::getF1Toggle}, {60, &tarninput::getF2Toggle}, {61, &tarninput::getF3Toggle},
        {62, &tarninput::getF4Toggle}, {63, &tarninput::getF5Toggle}, {64, &tarninput::getF6Toggle},
        {65, &tarninput::getF7Toggle}, {66, &tarninput::getF8Toggle}, {41, &tarninput::getGraveToggle},
    };
    for (const auto& [code, get] : toggles) {
        SCOPED_TRACE(code);
        EXPECT_FALSE((input.*get)());
        hold({code});
        // The flip belongs to the press and not to the held state. If each poll with the key down
        // flipped it, the value would alternate in these five rounds.
        for (int i = 0; i < 5; ++i) {
            input.poll();
            EXPECT_TRUE((input.*get)());
        }
        hold({});
        input.poll();
        EXPECT_TRUE((input.*get)());
        // The second press turns the toggle off again, which the check at the head of the loop and
        // the sweep over the other toggles both rely on.
        hold({code});
        input.poll();
        EXPECT_FALSE((input.*get)());
        hold({});
        input.poll();
        // No other toggle moved.
        for (const auto& [other, otherGet] : toggles) EXPECT_FALSE((input.*otherGet)()) << other;
    }
}

TEST_F(InputTest, TabIsHeldNotToggled) {
    hold({15});
    input.poll();
    EXPECT_TRUE(input.isTabHeld());
    input.poll();
    EXPECT_TRUE(input.isTabHeld());
    // Tab follows the key itself, so the first poll after letting go already reads false.
    hold({});
    input.poll();
    EXPECT_FALSE(input.isTabHeld());
}

TEST_F(InputTest, LostFocusGivesAClearedRecordUntilTheDevicesAreBack) {
    // At the initial sensitivity of 7, 70 counts make 10 units. Device y grows downward, so -70
    // becomes +10.
    dev().moveMouse(70, -70);
    hold({17});
    dev().setButton(0, true);
    tarncontrols r = input.poll();
    ASSERT_TRUE(r.forward);
    ASSERT_FLOAT_EQ(r.aimX, 10);
    ASSERT_FLOAT_EQ(r.aimY, 10);

    dev().focus = false;
    // F1 goes down while the focus is away. Its toggle may only flip once a keyboard read succeeds
    // again.
    hold({17, 59});
    // A failed keyboard read returns an empty record, aim included, and doesn't repeat the last
    // good one.
    for (int i = 0; i < 3; ++i) {
        r = input.poll();
        EXPECT_FALSE(r.forward);
        EXPECT_FALSE(r.leftHeld);
        EXPECT_EQ(r.lastKey, 0);
        EXPECT_EQ(r.aimX, 0);
        EXPECT_EQ(r.aimY, 0);
    }
    EXPECT_FALSE(input.getF1Toggle());
    int attempts = dev().acquires[0];
    EXPECT_GE(attempts, 3);  // one re-acquire per failed read, never a loop

    // Back in front: one poll re-acquires the keyboard, the next reads keys
    // and re-acquires the mouse, the one after that has the mouse too.
    dev().focus = true;
    r = input.poll();
    EXPECT_FALSE(r.forward);
    // The keyboard works again, so W and the waiting F1 press arrive. The mouse read still fails
    // in this poll, which leaves the aim at 0.
    r = input.poll();
    EXPECT_TRUE(r.forward);
    EXPECT_TRUE(input.getF1Toggle());
    EXPECT_EQ(r.aimX, 0);
    // The mouse position was kept through the loss although the records showed 0, so the aim
    // returns to 10 without any new motion.
    r = input.poll();
    EXPECT_TRUE(r.leftHeld);
    EXPECT_FALSE(r.leftPressed);  // it was held before the focus went
    EXPECT_FLOAT_EQ(r.aimX, 10);
    EXPECT_FLOAT_EQ(input.getMouseX(), 10);
}

TEST_F(InputTest, AFailedMouseReadKeepsTheKeysAndDropsTheAim) {
    dev().moveMouse(70, 0);
    input.poll();
    // Only the mouse is lost here, so the keyboard part of the record stays valid. The same poll
    // re-acquires the mouse, and the next one shows the kept position of 70 / 7 = 10.
    dev().unacquire(InputDevice::Mouse);
    hold({30});
    tarncontrols r = input.poll();
    EXPECT_TRUE(r.left);
    EXPECT_EQ(r.aimX, 0);
    EXPECT_TRUE(dev().isAcquired(InputDevice::Mouse));
    r = input.poll();
    EXPECT_FLOAT_EQ(r.aimX, 10);
}

TEST(InputWithoutDevices, PollsReadNothingAndNeverCrash) {
    plat::HeadlessBackend backend;
    // The devices exist but refuse to open. init reports that with false, yet the object must stay
    // usable.
    backend.input.failOpen = true;
    tarninput input;
    EXPECT_FALSE(input.init(nullptr));
    input.setMousePosition(3, 4);
    // The position set just before does not appear in the record, because a poll without devices
    // returns an empty one.
    tarncontrols r = input.poll();
    EXPECT_EQ(r.aimX, 0);
    EXPECT_EQ(r.lastKey, 0);
    EXPECT_EQ(input.pollTypedKey(), 0);
    // The slider runs from sensitivity 17 at 0 to 2 at 1, so the initial 7 gives (17 - 7) / 15 =
    // 0.6667 even without devices.
    EXPECT_NEAR(input.getSensitivitySlider(), 0.6667f, 1e-4f);

    // Now the backend offers no input interface at all; init, poll and release each have to cope
    // with the null pointer.
    plat::backend().input = nullptr;
    tarninput none;
    EXPECT_FALSE(none.init(nullptr));
    EXPECT_EQ(none.poll().lastKey, 0);
    none.release();
}

TEST(InputRelease, ABackendThatIsGoneIsNotTouched) {
    tarninput input;
    {
        // The inner scope destroys the backend while the input still counts as initialised, the
        // reverse of the fixture's order.
        auto backend = std::make_unique<plat::HeadlessBackend>();
        ASSERT_TRUE(input.init(nullptr));
    }
    input.release();  // under ASan a use of the destroyed devices would show here
    EXPECT_EQ(input.poll().lastKey, 0);
}

TEST_F(InputTest, ReleaseClosesTheDevices) {
    input.release();
    EXPECT_FALSE(dev().isOpen());
    // A repeated release must not close the devices again, since TearDown also calls it after
    // tests that have already released.
    input.release();
    EXPECT_EQ(dev().closes, 1);
}

TEST_F(InputTest, ButtonsReportHeldPressedAndReleasedEdges) {
    // The first two flags are the buttons as set on the device; the others are the expected held,
    // pressed and released states, left button first. A pressed or released flag lasts for one
    // poll, as the second and last rows show.
    struct Step { bool left, right; bool lh, lp, lr, rh, rp, rr; };
    const Step steps[] = {
        {true, false, true, true, false, false, false, false},
        {true, false, true, false, false, false, false, false},
        {true, true, true, false, false, true, true, false},
        {false, true, false, false, true, true, false, false},
        {false, false, false, false, false, false, false, true},
        {false, false, false, false, false, false, false, false},
    };
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(i++);
        dev().setButton(0, s.left);
        dev().setButton(1, s.right);
        tarncontrols r = input.poll();
        EXPECT_EQ(r.leftHeld, s.lh);
        EXPECT_EQ(r.leftPressed, s.lp);
        EXPECT_EQ(r.leftReleased, s.lr);
        EXPECT_EQ(r.rightHeld, s.rh);
        EXPECT_EQ(r.rightPressed, s.rp);
        EXPECT_EQ(r.rightReleased, s.rr);
    }
}

TEST_F(InputTest, MouseMotionIsScaledBySensitivityAndUiScaleWithYUp) {
    // A negative slider value means the sensitivity is left as it is. The distance is counts /
    // sensitivity * UI scale with y negated, so 70 counts at 7 and scale 2 give 20, and 19 counts
    // at 9.5 and scale 1.5 give 3.
    struct Case { float slider; float uiScale; int dx, dy; float x, y; };
    const Case cases[] = {
        {-1, 1.0f, 70, 35, 10, -5},       // the initial sensitivity 7
        {-1, 2.0f, 70, -35, 20, 10},
        {1.0f, 1.0f, 20, 0, 10, 0},       // fastest: 2 counts per unit
        {0.0f, 1.0f, 170, 0, 10, 0},      // slowest: 17 counts per unit
        {0.5f, 1.5f, 19, 0, 3, 0},        // 9.5 counts per 1.5 units
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        if (c.slider >= 0) input.setSensitivitySlider(c.slider);
        input.setUiScale(c.uiScale);
        // Motion adds to the position, so each case starts again from the origin.
        input.setMousePosition(0, 0);
        dev().moveMouse(c.dx, c.dy);
        tarncontrols r = input.poll();
        EXPECT_NEAR(r.aimX, c.x, 1e-4f);
        EXPECT_NEAR(r.aimY, c.y, 1e-4f);
        EXPECT_EQ(input.getMouseX(), r.aimX);
        EXPECT_EQ(input.getMouseY(), r.aimY);
    }
}

TEST_F(InputTest, TheMouseStaysInsideTheViewAroundTheCamera) {
    // This is about 14285 units each way, far past the box. The position stops at the lower right
    // corner, (100, -75), since device y points down.
    dev().moveMouse(100000, 100000);
    tarncontrols r = input.poll();
    EXPECT_FLOAT_EQ(r.aimX, 100);
    EXPECT_FLOAT_EQ(r.aimY, -75);
    // The overshoot of the first move was not stored, and the opposite move ends in the opposite
    // corner.
    dev().moveMouse(-1000000, -1000000);
    r = input.poll();
    EXPECT_FLOAT_EQ(r.aimX, -100);
    EXPECT_FLOAT_EQ(r.aimY, 75);

    // The allowed box moves with the camera and the new view size.
    input.followCamera(500, -300, true);
    // The box is now x 450 to 550 and y -320 to -280. The mouse stood at (-100, 75), so it is
    // pulled to the nearest corner, (450, -280), without any mouse motion.
    input.setViewSize(100, 40);
    r = input.poll();
    EXPECT_FLOAT_EQ(r.aimX, 450);
    EXPECT_FLOAT_EQ(r.aimY, -280);
}

TEST_F(InputTest, TheMouseKeepsItsScreenSpotWhileTheCameraFollows) {
    input.setMousePosition(12, 7);
    // The camera went from (0, 0) to (30, -20), and the mouse takes the same step: 12 + 30 = 42
    // and 7 - 20 = -13.
    input.followCamera(30, -20, false);
    EXPECT_FLOAT_EQ(input.getMouseX(), 42);
    EXPECT_FLOAT_EQ(input.getMouseY(), -13);
    // Scrolling by hand: the render moves the mouse, the camera is only noted.
    input.followCamera(80, -20, true);
    EXPECT_FLOAT_EQ(input.getMouseX(), 42);
    // The step is measured from the camera noted last, (80, -20), so it is (5, 10) and not (55,
    // 10). If the noting call had skipped the update, the mouse would jump.
    input.followCamera(85, -10, false);
    EXPECT_FLOAT_EQ(input.getMouseX(), 47);
    EXPECT_FLOAT_EQ(input.getMouseY(), -3);
    tarncontrols r = input.poll();
    EXPECT_FLOAT_EQ(r.aimX, 47);
    EXPECT_FLOAT_EQ(r.aimY, -3);
}

TEST_F(InputTest, SetMousePositionMovesTheAimPointToo) {
    // No poll runs in this test: the stored record itself has to change, so that a reader in the
    // same update sees the new aim.
    input.setMousePosition(5, -6);
    tarncontrols r;
    input.getControls(r);
    EXPECT_EQ(r.aimX, 5);
    EXPECT_EQ(r.aimY, -6);
}

TEST_F(InputTest, SensitivitySliderMapsOntoTwoToSeventeen) {
    struct Case { float v; float sensitivity; float slider; };
    // The sensitivity is 17 - 15 * v with v held to 0..1: 0.5 gives 9.5, 2/3 gives 7, and 1.5
    // counts as 1. The slider read back is the limited value.
    const Case cases[] = {
        {0.0f, 17, 0}, {1.0f, 2, 1}, {0.5f, 9.5f, 0.5f}, {1.5f, 2, 1}, {-0.5f, 17, 0},
        {2.0f / 3.0f, 7, 2.0f / 3.0f},
    };
    EXPECT_NEAR(input.getSensitivitySlider(), 0.6667f, 1e-4f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        input.setSensitivitySlider(c.v);
        EXPECT_NEAR(input.getSensitivity(), c.sensitivity, 1e-5f);
        EXPECT_NEAR(input.getSensitivitySlider(), c.slider, 1e-5f);
    }
    // NaN passes ordinary range comparisons unnoticed, so it needs its own check. The expected 7
    // is both the initial sensitivity and what the last row set.
    input.setSensitivitySlider(std::nanf(""));
    EXPECT_NEAR(input.getSensitivity(), 7, 1e-5f);
}

// A scan code, whether Shift is held, and the character code expected from pollTypedKey, where 0
// means nothing was typed.
struct TypedCase {
    int code;
    bool shift;
    int expected;
};

TEST_F(InputTest, TypedKeysFollowTheUsLayout) {
    // Keys without a printable character give control codes, such as 8 for code 14, 13 for code 28
    // and 17 to 20 for the arrows. Code 41 types only when shifted.
    const TypedCase cases[] = {
        {2, false, '1'}, {2, true, '!'}, {11, false, '0'}, {11, true, ')'}, {12, false, '-'}, {12, true, '_'},
        {13, false, '='}, {13, true, '+'}, {16, false, 'q'}, {16, true, 'Q'}, {25, false, 'p'}, {26, false, '['},
        {26, true, '{'}, {27, false, ']'}, {27, true, '}'}, {30, false, 'a'}, {38, true, 'L'}, {39, false, ';'},
        {39, true, ':'}, {40, false, '\''}, {40, true, '"'}, {43, false, '\\'}, {43, true, '|'}, {44, false, 'z'},
        {50, true, 'M'}, {51, false, ','}, {51, true, '<'}, {52, false, '.'}, {53, false, '/'}, {53, true, '?'},
        {41, false, 0}, {41, true, '~'}, {15, false, 0}, {15, true, 0},
        {14, false, 8}, {14, true, 8}, {28, false, 13}, {57, false, 32}, {57, true, 32},
        {200, false, 19}, {203, false, 17}, {205, false, 18}, {208, false, 20},
        {56, false, 0}, {29, false, 0}, {1, false, 0}, {59, false, 0}, {157, false, 0}, {255, false, 0},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.code);
        // Letting everything go and polling once makes the next key a new press and leaves no
        // typed key over from the previous row.
        hold({});
        input.pollTypedKey();
        if (c.shift) {
            // Shift goes down a poll earlier and must not type anything by itself. The key is then
            // added with setKey, because hold would let go of Shift.
            hold({42});
            EXPECT_EQ(input.pollTypedKey(), 0);
            dev().setKey(c.code, true);
        } else {
            hold({c.code});
        }
        EXPECT_EQ(input.pollTypedKey(), c.expected);
        EXPECT_EQ(input.pollTypedKey(), 0);  // still held: nothing new
    }
}

TEST_F(InputTest, TypedKeyChoiceAmongKeysPressedTogether) {
    // Keys pressed since the previous poll come one per poll, in their order.
    hold({16, 30});
    EXPECT_EQ(input.pollTypedKey(), 'q');
    EXPECT_EQ(input.pollTypedKey(), 'a');
    // A key held from before does not count; the new one does.
    dev().setKey(17, true);
    EXPECT_EQ(input.pollTypedKey(), 'w');
    // Alt, Ctrl and Tab never become the typed key.
    hold({});
    // Code 30 was still down from the first step; this poll lets it count as newly pressed below.
    input.pollTypedKey();
    hold({30, 56, 29, 15});
    EXPECT_EQ(input.pollTypedKey(), 'a');
    // Shift pressed in the same poll as the key still shifts it.
    hold({});
    input.pollTypedKey();
    // 54 is the right Shift, and it goes down after the 3, so here the order of the two does not
    // matter.
    hold({3, 54});
    EXPECT_EQ(input.pollTypedKey(), '@');
}

TEST_F(InputTest, TypedKeysAfterALostFocusStartFromAllUp) {
    hold({30});
    EXPECT_EQ(input.pollTypedKey(), 'a');
    dev().focus = false;
    // The failed read also forgets which keys were down, which is why the held key is typed a
    // second time later.
    EXPECT_EQ(input.pollTypedKey(), 0);
    dev().focus = true;
    EXPECT_EQ(input.pollTypedKey(), 0);   // this read re-acquires
    EXPECT_EQ(input.pollTypedKey(), 'a'); // held through, now counts as new
}

// Under load several presses come and go between two polls; the polls keep
// their model but see each press at least once.
TEST_F(InputTest, PressesBetweenPollsGiveTheirEdgesToTheNextPoll) {
    // tapKey presses and lets go before the poll, so the key is already up when it is read; a
    // plain look at the current state would miss it.
    dev().tapKey(tarnkey::Escape);
    tarncontrols r = input.poll();
    EXPECT_TRUE(r.escapePressed);
    EXPECT_EQ(r.lastKey, tarnkey::Escape);
    EXPECT_FALSE(input.poll().escapePressed);

    dev().tapKey(tarnkey::RightBracket);
    EXPECT_TRUE(input.poll().nextTrackPressed);
    dev().tapKey(tarnkey::W);
    EXPECT_TRUE(input.poll().forward) << "a tapped driving key drives for one poll";
    EXPECT_FALSE(input.poll().forward);

    dev().tapKey(tarnkey::F1);
    input.poll();
    EXPECT_TRUE(input.getF1Toggle());
    input.poll();
    EXPECT_TRUE(input.getF1Toggle());
    dev().tapKey(tarnkey::F1);
    input.poll();
    EXPECT_FALSE(input.getF1Toggle());

    // Held, let go and pressed again between two polls: a second press.
    dev().setKey(tarnkey::F1 + 1, true);
    input.poll();
    EXPECT_TRUE(input.getF2Toggle());
    // The key is down at both polls, so comparing their states shows no change. The press in
    // between still has to flip the toggle.
    dev().setKey(tarnkey::F1 + 1, false);
    dev().setKey(tarnkey::F1 + 1, true);
    input.poll();
    EXPECT_FALSE(input.getF2Toggle());
    hold({});
    input.poll();

    // A click between two polls: down in the next, let go in the one after.
    dev().clickButton(0);
    r = input.poll();
    EXPECT_TRUE(r.leftHeld);
    EXPECT_TRUE(r.leftPressed);
    EXPECT_FALSE(r.leftReleased);
    r = input.poll();
    EXPECT_FALSE(r.leftHeld);
    EXPECT_FALSE(r.leftPressed);
    EXPECT_TRUE(r.leftReleased);
    dev().clickButton(1);
    EXPECT_TRUE(input.poll().rightPressed);
    EXPECT_TRUE(input.poll().rightReleased);

    // What happens while the window is in the background is nobody's.
    dev().focus = false;
    input.poll();
    dev().tapKey(tarnkey::Escape);
    dev().clickButton(0);
    dev().focus = true;
    // These two polls bring back the keyboard and then the mouse; the third is the first to read
    // both. Neither the tap nor the click made during the loss may appear in it.
    input.poll();
    input.poll();
    r = input.poll();
    EXPECT_FALSE(r.escapePressed);
    EXPECT_FALSE(r.leftPressed);
}

TEST_F(InputTest, TypedKeysPressedBetweenPollsAllArriveInTheirOrder) {
    // The codes are not in ascending order, so a scan of the key table by number would give the
    // letters in the wrong order.
    const int gofile[] = {34, 24, 33, 23, 38, 18};
    for (int code : gofile) dev().tapKey(code);
    std::string typed;
    // Each poll hands out one character. Six of the eight rounds add a letter and the last two
    // return 0.
    for (int i = 0; i < 8; ++i)
        if (int c = input.pollTypedKey()) typed += static_cast<char>(c);
    EXPECT_EQ("gofile", typed);

    // Shifted by the Shift held with it, also when both are gone by the poll.
    dev().setKey(tarnkey::LeftShift, true);
    // 30 goes down while Shift is held and types 'A', while 31 comes after Shift was let go and
    // types 's', though one poll picks up both presses.
    dev().tapKey(30);
    dev().setKey(tarnkey::LeftShift, false);
    dev().tapKey(31);
    EXPECT_EQ(input.pollTypedKey(), 'A');
    EXPECT_EQ(input.pollTypedKey(), 's');
    EXPECT_EQ(input.pollTypedKey(), 0);

    // The control poll runs every update; presses older than the last update
    // don't reach a text field opened later, this update's presses do.
    dev().tapKey(30);
    // Three control polls run after the press of 30 and only one after 32, so just the 'd' is left
    // for the text field.
    input.poll();
    input.poll();
    dev().tapKey(32);
    input.poll();
    EXPECT_EQ(input.pollTypedKey(), 'd');
    EXPECT_EQ(input.pollTypedKey(), 0);
}

// Runs updates of dt seconds holding the given keys; returns the update
// numbers at which a character came, the way the frame polls (a consumer
// polls, then the repeat is updated).
std::vector<int> repeatTimeline(tarninput& input, int updates, double dt, int* character) {
    std::vector<int> at;
    for (int i = 0; i < updates; ++i) {
        // Polling before the time step puts the press itself at update 0, before any time has been
        // counted toward a repeat.
        int c = input.pollTypedKey();
        if (c) {
            at.push_back(i);
            if (character) *character = c;
        }
        input.updateRepeat(dt);
    }
    return at;
}

TEST_F(InputTest, AHeldKeyRepeatsAfterTheDelayThenAtTheInterval) {
    const double dt = 0.01;
    hold({30});
    int c = 0;
    // 150 updates cover 1.5 seconds. With the latest allowed times, 0.78 for the first repeat and
    // 0.11 for each further gap, the fifth character comes by 1.11 seconds.
    std::vector<int> at = repeatTimeline(input, 150, dt, &c);
    EXPECT_EQ(c, 'a');
    ASSERT_GE(at.size(), 5u);
    EXPECT_EQ(at[0], 0);
    EXPECT_GT(at[1] * dt, 0.67);
    EXPECT_LT(at[1] * dt, 0.67 + 0.08 + 3 * dt);
    for (size_t i = 2; i < at.size(); ++i) {
        double gap = (at[i] - at[i - 1]) * dt;
        EXPECT_GT(gap, 0.08) << i;
        EXPECT_LT(gap, 0.08 + 3 * dt) << i;
    }

    // Letting go restarts the delay.
    hold({});
    EXPECT_TRUE(repeatTimeline(input, 3, dt, nullptr).empty());
    hold({31});
    // 60 updates are 0.6 seconds, less than the 0.67 delay, so only the press itself may come. A
    // timer left over from the first key would add more.
    at = repeatTimeline(input, 60, dt, nullptr);
    ASSERT_EQ(at.size(), 1u);
    EXPECT_EQ(at[0], 0);
}

TEST_F(InputTest, AShiftedKeyRepeatsShifted) {
    hold({42});
    input.pollTypedKey();
    // Shift is already down and stays down, so the repeats must keep the upper case and not fall
    // back to 'a'.
    dev().setKey(30, true);
    int c = 0;
    std::vector<int> at = repeatTimeline(input, 100, 0.01, &c);
    EXPECT_GE(at.size(), 3u);
    EXPECT_EQ(c, 'A');
}

TEST_F(InputTest, RepeatTimersStayStillWithoutAHeldKey) {
    input.pollTypedKey();
    // Two idle seconds are longer than the delay. If the timer ran without a key, the next press
    // would repeat at once.
    for (int i = 0; i < 200; ++i) input.updateRepeat(0.01);
    hold({30});
    std::vector<int> at = repeatTimeline(input, 60, 0.01, nullptr);
    EXPECT_EQ(at.size(), 1u);
}

// How far the aim point is, its angle from the player's heading, and the keys steering should add.
struct SteerCase {
    float distance, relAngle;
    bool forward, back, left, right, space;
};

TEST(PlayerController, MouseSteeringAddsKeysTowardTheAimPoint) {
    // Positive angles lie to the left. At distance 5 nothing is added; at 20 an angle of 0.1 only
    // drives, 0.5 also turns, and 1.0 adds space. Points behind give back in place of forward, and
    // at 40 both such rows turn right.
    const SteerCase cases[] = {
        {5, 0.0f, false, false, false, false, false},
        {5, 3.14f, false, false, false, false, false},
        {20, 0.0f, true, false, false, false, false},
        {20, 0.5f, true, false, true, false, false},
        {20, 1.0f, true, false, true, false, true},
        {20, -0.5f, true, false, false, true, false},
        {20, -1.0f, true, false, false, true, true},
        {20, 0.1f, true, false, false, false, false},
        {20, 3.14159f, false, true, false, false, false},
        {20, 2.5f, false, true, true, false, false},
        {20, 3.8f, false, true, false, true, false},
        {40, 3.14159f, false, true, false, true, false},
        {40, 2.5f, false, true, false, true, false},
        {40, 1.0f, true, false, true, false, true},
    };
    tarninput input;  // no devices: an empty record
    tarnplayercontroller pc;
    pc.bindInput(&input);
    // This has to follow bindInput, which switches steering off.
    pc.setMouseSteering(true);
    // The same table must hold at each heading. 5.9 + 1.0 passes a full turn and 0 - 1.0 is
    // negative, so the controller has to wrap the angle difference.
    for (float mobAngle : {0.0f, 1.3f, 5.9f}) {
        const float mx = 7, my = -4;
        for (const SteerCase& c : cases) {
            SCOPED_TRACE(::testing::Message() << "angle " << mobAngle << " d " << c.distance << " a " << c.relAngle);
            float h = mobAngle + c.relAngle;
            // Heading 0 points along +y and grows counter-clockwise, hence the minus before the
            // sine. A heading of half pi at distance 20 would give (7 - 20, -4) = (-13, -4).
            float ax = mx - std::sin(h) * c.distance, ay = my + std::cos(h) * c.distance;
            tarncontrols r;
            pc.getControls(r, mx, my, mobAngle, ax, ay);
            EXPECT_EQ(r.forward, c.forward);
            EXPECT_EQ(r.back, c.back);
            EXPECT_EQ(r.left, c.left);
            EXPECT_EQ(r.right, c.right);
            EXPECT_EQ(r.space, c.space);
        }
    }
}

TEST_F(InputTest, PlayerControllerHandsOverTheInputsRecord) {
    tarnplayercontroller pc;
    tarncontrols r;
    pc.readControls(r);  // unbound: empty
    EXPECT_FALSE(r.forward);

    pc.setMouseSteering(true);
    pc.bindInput(&input);
    EXPECT_FALSE(pc.getMouseSteering());  // binding clears it
    EXPECT_EQ(pc.getKind(), 0);
    EXPECT_EQ(pc.getTarget(), -1);

    hold({17, 16});
    dev().moveMouse(70, 0);
    input.poll();
    // The aim point passed in lies 20 units straight behind a player at the origin with heading 0,
    // a spot where steering would add back.
    pc.getControls(r, 0, 0, 0, 0, -20);  // steering off: keys as held
    EXPECT_TRUE(r.forward);
    EXPECT_FALSE(r.back);
    EXPECT_TRUE(r.q);
    EXPECT_FLOAT_EQ(r.aimX, 10);

    // Steering only adds: the held W stays beside the added back key.
    pc.setMouseSteering(true);
    pc.getControls(r, 0, 0, 0, 0, -20);
    EXPECT_TRUE(r.forward);
    EXPECT_TRUE(r.back);
    EXPECT_TRUE(r.q);
    // Steering changed only the caller's copy; the record read from the input still has just the
    // held keys.
    pc.readControls(r);
    EXPECT_FALSE(r.back);
}

// The game object hands the UI scale and the view to the input.
TEST(InputInGame, MouseMovesInWorldUnitsScaledByTheView) {
    HeadlessGame g;
    g->render();
    // One full frame runs before the starting position is read, so the check below covers only the
    // motion that follows.
    g->update(0.01);
    float x0 = g->getMouseX();
    float scale = g->getUiScale();
    ASSERT_GT(scale, 0);
    g.backend.input.moveMouse(14, 0);
    g->update(0.01);
    // 14 counts at sensitivity 7 make 2 units, times the UI scale the game passed on.
    EXPECT_NEAR(g->getMouseX() - x0, 14 / (7 / scale), 1e-4f);
    g->mouseSense(1.0f);
    EXPECT_NEAR(g->getMouseSense(), 1.0f, 1e-6f);
    tarncontrols r;
    g->getInputState(r);
    EXPECT_EQ(r.aimX, g->getMouseX());

    g.backend.input.setKey(59, true);
    g->update(0.01);
    EXPECT_TRUE(g->getF1Toggle());
    // The F1 toggle also stops the game clock, which shows as a time scale of 0.
    EXPECT_EQ(g->getTimeScale(), 0.0);
}

} // namespace
