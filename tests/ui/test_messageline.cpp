// The message line: the fade ramp, the direct line holding the queue, the
// queue's order and its limits.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/font/headless_font.h"
#include "support/test_support.h"

// Checks the message line, first its fade ramp alone, then its timing, order, capacity, bad
// durations, text limits and drawing in a headless game. update() drives everything: it counts
// down the direct line first and lets the queue's timer run only once that line has ended. The
// tests with a game call init() first, since it empties both the direct line and the queue, then
// add messages and step the time by hand. The drawing test reads back the calls recorded by the
// headless fonts.
TEST(MessageRamp, FadesInAndOutOverAQuarterEach) {
    struct Case {
        float t, d, alpha;
    } cases[] = {
        {4.0f, 4.0f, 0.0f}, {3.5f, 4.0f, 0.5f}, {3.0f, 4.0f, 1.0f}, {2.0f, 4.0f, 1.0f}, {1.0f, 4.0f, 1.0f},
        {0.5f, 4.0f, 0.5f}, {0.0f, 4.0f, 0.0f}, {-0.5f, 4.0f, 0.0f}, {5.0f, 4.0f, 0.0f},
        {0.0f, 0.0f, 0.0f},   // no duration: no division by zero
        {1.0f, -2.0f, 0.0f},
    };
    // t is the time left, not the time gone: 3.5 of 4 is half a second into the one-second fade-in
    // and gives 0.5, while 0.5 of 4 is halfway through the fade-out.
    for (const Case& c : cases) EXPECT_FLOAT_EQ(tarnmessageline::ramp(c.t, c.d), c.alpha) << c.t << " of " << c.d;
}

TEST(MessageLine, DirectLineFadesAndHoldsTheQueue) {
    HeadlessGame game;
    tarnmessageline& m = game->getMessageLine();
    m.init();
    m.message("direct", 4.0f);
    m.messageQ("queued", 2.0f);
    EXPECT_FLOAT_EQ(m.getDirectAlpha(), 0.0f);
    struct Step {
        double dt;
        float alpha;
    } steps[] = {{0.5, 0.5f}, {0.5, 1.0f}, {2.0, 1.0f}, {0.5, 0.5f}, {0.5, 0.0f}};
    // The time left after each step is 3.5, 3, 1, 0.5 and 0. The step that ends the direct line
    // doesn't touch the queue's timer either; the update after the loop is the first to do so.
    for (const Step& s : steps) {
        m.update(s.dt);
        EXPECT_FLOAT_EQ(m.getDirectAlpha(), s.alpha);
        EXPECT_FLOAT_EQ(m.getCurrentTimer(), 2.0f);   // the queue waits
    }
    m.update(0.5);
    EXPECT_FLOAT_EQ(m.getCurrentTimer(), 1.5f);
}

TEST(MessageLine, QueuedMessagesShowInOrderEachForItsSeconds) {
    HeadlessGame game;
    tarnmessageline& m = game->getMessageLine();
    m.init();
    m.messageQ("one", 1.0f);
    m.messageQ("two", 2.0f);
    m.messageQText("three", 0.5f);
    std::string shown;
    // 80 steps of 0.05 s cover 4 s, more than the 3.5 s queued. The search in shown keeps a text
    // from being added twice, which works because no text here is part of another.
    for (int i = 0; i < 80; ++i) {
        if (!m.isIdle() && m.getCurrentTimer() > 0 && shown.rfind(m.getCurrentText()) == std::string::npos)
            shown += std::string(m.getCurrentText()) + ",";
        m.update(0.05);
    }
    EXPECT_EQ(shown, "one,two,three,");
    EXPECT_TRUE(m.isIdle());

    // Timing: "two" takes over after 1 s and runs 2 s.
    m.messageQ("a", 1.0f);
    m.messageQ("b", 2.0f);
    for (int i = 0; i < 20; ++i) m.update(0.05);
    EXPECT_STREQ(m.getCurrentText(), "b");
    EXPECT_FLOAT_EQ(m.getCurrentDuration(), 2.0f);
}

TEST(MessageLine, AFullQueueKeepsWhatWaits) {
    HeadlessGame game;
    tarnmessageline& m = game->getMessageLine();
    m.init();
    for (int i = 0; i < 130; ++i) m.messageQ(std::to_string(i).c_str(), 1.0f);
    // The text on show doesn't count as waiting, so 128 are held in all: 0 to 127 stay, and 128
    // and 129 are refused.
    EXPECT_EQ(m.waiting(), 127);
    EXPECT_STREQ(m.getCurrentText(), "0");
    for (int i = 1; i < 128; ++i) {
        m.update(1.0);
        ASSERT_STREQ(m.getCurrentText(), std::to_string(i).c_str());
    }
    m.update(1.0);
    EXPECT_TRUE(m.isIdle());
}

TEST(MessageLine, BadSecondsNeverBlockTheQueue) {
    HeadlessGame game;
    tarnmessageline& m = game->getMessageLine();
    m.init();
    m.messageQ("nan", std::numeric_limits<float>::quiet_NaN());
    m.messageQ("next", 1.0f);
    m.update(0.01);
    EXPECT_STREQ(m.getCurrentText(), "next");

    // Infinity is cut to kMaxSeconds and still shown, whereas NaN and negative times give way
    // within one short update.
    m.messageQ("forever", std::numeric_limits<float>::infinity());
    m.messageQ("after", 1.0f);
    m.update(1.0);
    EXPECT_STREQ(m.getCurrentText(), "forever");
    EXPECT_FLOAT_EQ(m.getCurrentDuration(), tarnmessageline::kMaxSeconds);

    m.init();
    m.messageQ("never shown", -1.0f);
    m.messageQ("shown", 1.0f);
    m.update(0.01);
    EXPECT_STREQ(m.getCurrentText(), "shown");
}

TEST(MessageLine, LongTextsAreCut) {
    HeadlessGame game;
    tarnmessageline& m = game->getMessageLine();
    m.init();
    const std::string longText(400, 'x');
    m.message(longText.c_str(), 1.0f);
    EXPECT_EQ(std::string(m.getDirectText()), std::string(255, 'x'));
    m.messageQText(longText.c_str(), 1.0f);
    EXPECT_EQ(std::string(m.getCurrentText()), std::string(255, 'x'));
}

TEST(MessageLine, DrawsTheDirectLineRightAndTheQueuedOneCentred) {
    HeadlessGame::Options o;
    o.details = false;
    HeadlessGame game(o);
    tarnmessageline& m = game->getMessageLine();
    plat::HeadlessFontSystem& fonts = game.backend.fonts;
    m.init();
    m.messageQ("queued", 4.0f);
    // Halfway through its 4 s the text is past the fade-in, hence the full alpha byte below.
    m.update(2.0);
    fonts.clearCalls();
    m.drawText();
    auto draws = fonts.draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].text, "queued");
    // Heading glyphs are 16 wide: "queued" is 96, centred on 512.
    EXPECT_NEAR(draws[0].rectIn.left, 512 - 48, 1);
    EXPECT_NEAR(draws[0].rectIn.top, int(0.05f * 768), 1);
    EXPECT_EQ(draws[0].argb, 0xFFFFFFFFu);
    EXPECT_EQ(draws[0].format, uint32_t(plat::TextWordBreak));

    m.message("direct", 4.0f);
    m.update(0.5);
    fonts.clearCalls();
    m.drawText();
    draws = fonts.draws();
    // The queued text still has 2 s left but isn't drawn while the direct line is up.
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].text, "direct");
    EXPECT_NEAR(draws[0].rectIn.right, int(0.9f * 1024), 1);   // right edge at 0.9 of the view
    // 0.5 s into 4 s gives an alpha of 0.5, and 0.5 * 255 = 127.5 is cut to 127.
    EXPECT_EQ(draws[0].argb >> 24, 127u);

    m.init();
    fonts.clearCalls();
    m.drawText();
    EXPECT_TRUE(fonts.calls().empty());
}
