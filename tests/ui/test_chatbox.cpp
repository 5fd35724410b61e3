// The chat box: refused and relayed lines, the line sent by mode, the input
// limit by name, timers and the strips behind the lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "support/test_support.h"

namespace {

// Prints and types lines into the chat box of a headless game, then reads them back by age through
// recentLine and recentTimer, where 0 is the newest. Each game is local to its test, so the ring,
// the timers and the typing history start fresh. A typed line takes its speaker from the profile,
// so setName has to run before the keys are handled.
void setName(HeadlessGame& game, const char* name) {
    std::memset(game->profile().name, 0, sizeof game->profile().name);
    // The copy stops one short of the buffer and the zeros set above end the string, even for a
    // name too long to fit.
    std::strncpy(game->profile().name, name, sizeof game->profile().name - 1);
}

} // namespace

TEST(ChatPrint, RefusesLongTextsButCutsRelayedOnes) {
    HeadlessGame game;
    tarnchatbox& chat = game->getChatBox();
    const int head = chat.head();
    // 59 characters is the longest text print accepts. One more, below, is refused and must leave
    // both head and the newest line as they were.
    EXPECT_TRUE(chat.print(std::string(59, 'a').c_str(), 3.0f));
    EXPECT_EQ(chat.head(), head + 1);
    EXPECT_EQ(std::string(chat.recentLine(0)), std::string(59, 'a'));
    EXPECT_FLOAT_EQ(chat.recentTimer(0), 3.0f);

    EXPECT_FALSE(chat.print(std::string(60, 'b').c_str(), 3.0f));
    EXPECT_EQ(chat.head(), head + 1);
    EXPECT_EQ(std::string(chat.recentLine(0)), std::string(59, 'a'));

    // A line from the network of up to 79 characters still shows, cut.
    EXPECT_TRUE(chat.printRelayed(std::string(79, 'c').c_str(), 3.0f));
    EXPECT_EQ(std::string(chat.recentLine(0)), std::string(59, 'c'));

    // printInt takes no duration, yet its line is expected to get 3 s.
    chat.printInt(7);
    EXPECT_STREQ(chat.recentLine(0), "7");
    EXPECT_FLOAT_EQ(chat.recentTimer(0), 3.0f);
    chat.printFloat(0.25f);
    EXPECT_STREQ(chat.recentLine(0), "0.250000");
}

TEST(ChatPrint, AskingForANetworkStartShowsTheHint) {
    HeadlessGame quiet;
    EXPECT_STREQ(quiet->getChatBox().recentLine(0), "");

    HeadlessGame::Options o;
    o.netStartMode = 2;
    HeadlessGame game(o);
    game->getChatBox().init();
    EXPECT_STREQ(game->getChatBox().recentLine(0), "press ~ to chat");
    EXPECT_FLOAT_EQ(game->getChatBox().recentTimer(0), 3.0f);
}

TEST(ChatLine, ComposedByModeFromTheNameAndTheInput) {
    // The input already begins with a space, so name + ":" + input gives "Ann: hi". Mode 2 sends
    // the bare input; mode 0 composes the same line as mode 1 but does not ask for it to be sent.
    struct Case {
        int mode;
        const char* name;
        const char* input;
        const char* line;
        bool send;
    } cases[] = {
        {0, "Ann", " hi", "Ann: hi", false},
        {1, "Ann", " hi", "Ann: hi", true},
        {2, "Ann", " hi", " hi", true},
        {0, "", " hi", ": hi", false},
    };
    for (const Case& c : cases) {
        char out[tarnchatbox::kWidth];
        // Starts as the opposite of the expected value, so a composeLine that left send unwritten
        // would fail.
        bool send = !c.send;
        tarnchatbox::composeLine(c.mode, c.name, c.input, out, send);
        EXPECT_STREQ(out, c.line) << c.mode;
        EXPECT_EQ(send, c.send) << c.mode;
    }
    // The input is cut at 56 - length(name) characters, so the line fits.
    const std::string name(15, 'n'), input(59, 'i');
    char out[tarnchatbox::kWidth];
    bool send = false;
    tarnchatbox::composeLine(0, name.c_str(), input.c_str(), out, send);
    // 56 - 15 leaves 41 characters of input: 15 + 1 + 41 = 57, within the 59 that print takes.
    EXPECT_EQ(std::string(out), name + ":" + std::string(41, 'i'));
    tarnchatbox::composeLine(2, name.c_str(), input.c_str(), out, send);
    // The cut depends on the name even in mode 2, where the name is not part of the line.
    EXPECT_EQ(std::string(out), std::string(41, 'i'));
}

TEST(ChatLine, TheInputHoldsNoMoreThanIsSent) {
    HeadlessGame game;
    setName(game, "Ann");
    tarnchatbox& chat = game->getChatBox();
    // 56 - 3 = 53, and the leading space counts towards it: of the 80 key presses below, 52 are
    // kept.
    EXPECT_EQ(tarnchatbox::inputLimit("Ann"), 53);
    for (int i = 0; i < 80; ++i) chat.handleKey('z');
    EXPECT_EQ(chat.editor().length(), 53);
    // Every typed character reaches the line.
    chat.handleKey(13);
    EXPECT_EQ(std::string(chat.recentLine(0)), "Ann: " + std::string(52, 'z'));
    EXPECT_FLOAT_EQ(chat.recentTimer(0), 3.0f);
    // Enter puts the input back to its leading space, not to an empty string.
    EXPECT_STREQ(chat.editor().input(), " ");
    EXPECT_EQ(chat.editor().historyCount(), 1);
}

TEST(ChatLine, EnterWithoutASessionPrintsTheLine) {
    HeadlessGame game;
    setName(game, "Ann");
    tarnchatbox& chat = game->getChatBox();
    for (char c : std::string("hi")) chat.handleKey(c);
    chat.handleKey(13);
    EXPECT_STREQ(chat.recentLine(0), "Ann: hi");
    // History keeps the raw input with its leading space, not the composed "Ann: hi".
    chat.handleKey(19);   // up: the line comes back
    EXPECT_STREQ(chat.editor().input(), " hi");
}

TEST(ChatOpen, StaysClosedWithoutASession) {
    HeadlessGame game;
    tarnchatbox& chat = game->getChatBox();
    chat.open();
    EXPECT_FALSE(chat.isOpen());
    EXPECT_EQ(game->getPauseDepth(), 0);
    game.backend.fonts.clearCalls();
    chat.drawText();
    EXPECT_TRUE(game.backend.fonts.calls().empty());
}

TEST(ChatTimers, CountDownToZero) {
    HeadlessGame game;
    tarnchatbox& chat = game->getChatBox();
    chat.print("a", 1.0f);
    chat.print("b", 3.0f);
    chat.update(0.75);
    // "a" goes from 1 to 0.25; the next 0.75 s would take it to -0.5, so it has to stop at 0.
    EXPECT_FLOAT_EQ(chat.recentTimer(1), 0.25f);
    EXPECT_FLOAT_EQ(chat.recentTimer(0), 2.25f);
    chat.update(0.75);
    EXPECT_FLOAT_EQ(chat.recentTimer(1), 0.0f);
    EXPECT_FLOAT_EQ(chat.recentTimer(0), 1.5f);
}

TEST(ChatStrips, OneBehindEachShownLineFadingWithItsTimer) {
    HeadlessGame game;
    tarnchatbox& chat = game->getChatBox();
    chat.print("old", 0.2f);
    chat.print("new", 3.0f);
    game.device->clearLog();
    chat.draw();
    auto draws = game.device->draws();
    ASSERT_EQ(draws.size(), 2u);   // only non-empty lines
    // The newest first and lowest; a closed chat holds its strips at 0.5.
    EXPECT_FLOAT_EQ(draws[0].material.diffuse.a, 0.5f);
    // A strip's alpha is the line's timer capped at 0.5: 0.2 stays as it is, 3.0 becomes 0.5.
    EXPECT_FLOAT_EQ(draws[1].material.diffuse.a, 0.2f);

    const float u = game->getUiScale();
    float left = 0, top = 0;
    game->getViewTopLeft(left, top);
    const float bottom = top - game->getViewHeight();
    const float k = 20 * 0.125f * (600.0f / 768.0f);
    EXPECT_NEAR(chat.getBackground().getX(), left + 0.76f * game->getViewWidth(), 1e-3);
    EXPECT_NEAR(chat.getBackground().getY(), bottom + 3.7f * k * u, 1e-3);   // the second strip
    EXPECT_NEAR(chat.getBackground().getWidth(), game->getViewWidth() / 1.8f, 1e-3);
    EXPECT_NEAR(chat.getBackground().getHeight(), (k + 0.1f) * u, 1e-3);
}

// The lines are a ring of 200: past that the oldest go, and the newest are
// counted back across the wrap without a gap or an old line showing through.
TEST(ChatRing, MoreThanTheRingHoldsKeepsTheNewestInOrder) {
    HeadlessGame game;
    tarnchatbox& chat = game->getChatBox();
    const int kLines = tarnchatbox::kLines;
    auto line = [](int n) { return "line " + std::to_string(n); };
    // 199, 200, 201 and 407 lines: one short of full, exactly full, one overwritten, and two laps
    // plus 7.
    for (const int total : {kLines - 1, kLines, kLines + 1, 2 * kLines + 7}) {
        SCOPED_TRACE(total);
        // Empties the ring and returns head to 0; without it, lines of the previous round would
        // fill the slots expected to be empty.
        chat.init();
        for (int n = 0; n < total; ++n) ASSERT_TRUE(chat.print(line(n).c_str(), float(n % 7)));
        EXPECT_EQ(total % kLines, chat.head());
        for (int back = 0; back < kLines; ++back) {
            // Negative where fewer lines were printed than the ring holds: with 199 lines, back
            // 199 gives -1, an empty slot with timer 0.
            const int n = total - 1 - back;
            EXPECT_EQ(n >= 0 ? line(n) : "", chat.recentLine(back)) << "back " << back;
            EXPECT_FLOAT_EQ(n >= 0 ? float(n % 7) : 0.0f, chat.recentTimer(back)) << "back " << back;
        }
        EXPECT_STREQ("", chat.recentLine(kLines));
    }
    // Every line's timer counts down, those on both sides of the wrap too.
    chat.update(1.0);
    for (int back = 0; back < kLines; ++back)
        EXPECT_FLOAT_EQ(std::max(0.0f, float((2 * kLines + 6 - back) % 7) - 1.0f), chat.recentTimer(back))
            << "back " << back;
}
