// The debug console: its ring of lines, the shared line editor, Enter and the
// panel it draws.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/font/headless_font.h"
#include "support/test_support.h"
#include "ui/lineedit.h"

namespace {

// Feeds the text to the console one key at a time, as a keyboard would. The cast keeps a character
// above 127 from reaching handleKey as a negative code where char is signed.
void type(tarnconsole& c, const std::string& s) {
    for (char ch : s) c.handleKey(static_cast<unsigned char>(ch));
}

// The editor of either panel after a sequence of codes.
template <int W>
struct Edited {
    tarnlineedit<W> e;
    // init comes first so that every sequence starts from the same empty line. The limit goes
    // along with each edit call, so one editor type can be tried with different limits.
    explicit Edited(const std::vector<int>& codes, int limit) {
        e.init();
        for (int c : codes) e.edit(c, limit);
    }
};

std::vector<int> codes(const std::string& s) { return std::vector<int>(s.begin(), s.end()); }

} // namespace

TEST(ConsoleRing, InitPrintsTheTwoStartLines) {
    HeadlessGame game;
    tarnconsole& c = game->getConsole();
    c.init();
    // A print moves head on and then writes there, so the two start lines land in slots 1 and 2
    // and slot 0 stays empty. recentLine counts back from head, while line takes the slot itself.
    EXPECT_EQ(c.head(), 2);
    EXPECT_STREQ(c.recentLine(0), "console window");
    EXPECT_STREQ(c.recentLine(1), "Tarnwicket version 0.5");
    EXPECT_STREQ(c.line(0), "");
    EXPECT_STREQ(c.line(1), "Tarnwicket version 0.5");
    // The ring has 200 slots, so -1 and 200 are just outside the range on either side and give an
    // empty string.
    EXPECT_STREQ(c.recentLine(-1), "");
    EXPECT_STREQ(c.recentLine(200), "");
}

TEST(ConsoleRing, HeadWrapsAndTheOldestLineIsOverwritten) {
    HeadlessGame game;
    tarnconsole& c = game->getConsole();
    c.init();
    // With head at 2 after init, each number i lands in slot i, which leaves head on the last
    // slot, 199.
    for (int i = 3; i <= 199; ++i) c.printInt(i);
    EXPECT_EQ(c.head(), 199);
    c.print("wrapped");
    EXPECT_EQ(c.head(), 0);
    EXPECT_STREQ(c.line(0), "wrapped");
    c.print("again");
    EXPECT_EQ(c.head(), 1);
    EXPECT_STREQ(c.line(1), "again");   // "Tarnwicket version 0.5" is gone
    // Head is 1, so 199 lines back is slot 1 - 199 + 200 = 2, the oldest line still held.
    EXPECT_STREQ(c.recentLine(199), "console window");
}

TEST(ConsoleRing, PrintsAreCutAt79Characters) {
    HeadlessGame game;
    tarnconsole& c = game->getConsole();
    std::string longText(500, 'x');
    EXPECT_TRUE(c.print(longText.c_str()));
    EXPECT_EQ(std::string(c.recentLine(0)), std::string(79, 'x'));
    // A null text still takes a line of its own: the newest line is now empty, not the row of x.
    c.print(nullptr);
    EXPECT_STREQ(c.recentLine(0), "");
    c.printInt(-42);
    EXPECT_STREQ(c.recentLine(0), "-42");
    c.printFloat(1.5f);
    EXPECT_STREQ(c.recentLine(0), "1.500000");
    // Close to the largest float, so this is about the longest text printFloat has to hold.
    c.printFloat(-3.0e38f);
    const std::string huge = c.recentLine(0);
    EXPECT_EQ(huge.size(), 47u);   // "-", 39 digits, "." and 6 decimals
    EXPECT_EQ(huge.substr(huge.size() - 7), ".000000");
}

// The input starts with a space that is never deleted, so an empty line has length 1 and cursor 1.
// For "left then insert", " ac" has its cursor at 3, Left moves it to 2, and 'b' goes in there,
// giving " abc" with the cursor at 3.
TEST(LineEditor, EditingTable) {
    const int L = kKeyLeft, R = kKeyRight, B = kKeyBackspace;
    struct Case {
        const char* name;
        std::vector<int> codes;
        const char* input;
        int cursor;
    } cases[] = {
        {"empty", {}, " ", 1},
        {"typed", codes("abc"), " abc", 4},
        {"backspace", {'a', 'b', B}, " a", 2},
        {"backspace at the start does nothing", {B, B}, " ", 1},
        {"left then insert", {'a', 'c', L, 'b'}, " abc", 3},
        {"left stops at 1", {'a', L, L, L, 'x'}, " xa", 2},
        {"right stops at the end", {'a', L, R, R, R, 'b'}, " ab", 3},
        {"backspace in the middle", {'a', 'b', 'c', L, B}, " ac", 2},
        {"zero is nothing", {0, 'a', 0}, " a", 2},
        {"tab is a character", {9}, " \t", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Edited<80> console(c.codes, 79);
        EXPECT_STREQ(console.e.input(), c.input);
        EXPECT_EQ(console.e.cursor(), c.cursor);
        EXPECT_EQ(console.e.length(), int(std::string(c.input).size()));
        // Rebuilt after every code; init leaves a lone "_".
        std::string cursorLine = c.codes.empty() ? "_" : std::string(size_t(c.cursor), ' ') + "_";
        EXPECT_EQ(std::string(console.e.cursorLine()), cursorLine);
        // The same codes must give the same text and cursor in the narrower editor with its lower
        // limit.
        Edited<60> chat(c.codes, 53);
        EXPECT_STREQ(chat.e.input(), c.input);
        EXPECT_EQ(chat.e.cursor(), c.cursor);
    }
}

TEST(LineEditor, AFullLineIgnoresCharactersAndTheCursorLineStaysInside) {
    std::vector<int> many(100, 'q');
    // The limit counts the leading space: 78 of the 100 characters fit and the rest are dropped.
    Edited<80> full(many, 79);
    EXPECT_EQ(full.e.length(), 79);
    EXPECT_EQ(full.e.cursor(), 79);
    EXPECT_EQ(std::string(full.e.cursorLine()).size(), 80u);   // "_" at 79, its terminator at 80
    EXPECT_EQ(full.e.cursorLine()[79], '_');
    full.e.edit(kKeyRight, 79);
    EXPECT_EQ(full.e.cursor(), 79);

    Edited<60> chat(many, 53);
    EXPECT_EQ(chat.e.length(), 53);
    // A limit beyond the buffer is held to it.
    Edited<60> wide(many, 500);
    // 59 characters and the terminator fill the 60 bytes of input. The cursor line needs one byte
    // more, since its "_" may stand at index 59.
    EXPECT_EQ(wide.e.length(), 59);
    EXPECT_EQ(wide.e.cursorLine()[59], '_');
}

TEST(LineEditor, HistoryRecallsAtMostThe31Newest) {
    tarnlineedit<80> e;
    e.init();
    e.edit(kKeyUp, 79);
    e.edit(kKeyDown, 79);
    EXPECT_STREQ(e.input(), " ");   // empty history: nothing
    EXPECT_EQ(e.historyIndex(), -1);

    for (int i = 0; i < 40; ++i) {
        for (char ch : std::to_string(i)) e.edit(ch, 79);
        // The line is stored before reset, and no text carries over into the next round: the last
        // entry is " 39", not a run of digits.
        e.addHistory();
        e.reset();
    }
    EXPECT_EQ(e.historyCount(), 31);
    e.edit(kKeyDown, 79);   // from idle Down shows the newest too
    EXPECT_STREQ(e.input(), " 39");
    EXPECT_EQ(e.cursor(), 3);
    // Back to idle, so that Up starts at the newest entry again instead of stepping on to " 38".
    e.reset();
    e.edit(kKeyUp, 79);
    EXPECT_STREQ(e.input(), " 39");
    // More steps than there are entries: Up stops at index 30, and 39 - 30 = 9.
    for (int i = 0; i < 50; ++i) e.edit(kKeyUp, 79);
    EXPECT_STREQ(e.input(), " 9");   // the 31st newest
    EXPECT_EQ(e.historyIndex(), 30);
    e.edit(kKeyDown, 79);
    EXPECT_STREQ(e.input(), " 10");
    // Down stops at the newest entry and does not go on to an empty line.
    for (int i = 0; i < 50; ++i) e.edit(kKeyDown, 79);
    EXPECT_STREQ(e.input(), " 39");
    EXPECT_EQ(e.historyIndex(), 0);
}

TEST(ConsoleEnter, EchoesRunsAndPrintsTheError) {
    HeadlessGame game;
    tarnconsole& c = game->getConsole();
    std::vector<std::string> ran;
    // The runner stands in for the script host and gets the input with its leading space, hence "
    // x=" in the comparisons below.
    game->getLua().setRunner([&](const char* text, std::string* error) {
        ran.emplace_back(text);
        // True on failure, like the host.
        if (std::string(text) == " x=") {
            *error = "[string \"line\"]:1: unexpected symbol near `<eof>'";
            return true;
        }
        if (std::string(text) == " long()") {
            *error = std::string(203, 'e');
            return true;
        }
        return false;
    });
    type(c, "x=");
    c.handleKey(kKeyEnter);
    // An assert, because ran[0] would be out of range if Enter had run nothing.
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0], " x=");
    // The echo is printed before the error, so it is one line further back. It shows ">" in place
    // of the leading space.
    EXPECT_STREQ(c.recentLine(1), ">x=");
    EXPECT_STREQ(c.recentLine(0), "[string \"line\"]:1: unexpected symbol near `<eof>'");
    EXPECT_STREQ(c.editor().input(), " ");
    EXPECT_EQ(c.editor().cursor(), 1);
    EXPECT_STREQ(c.editor().history(0), " x=");

    type(c, "capture(1)");
    c.handleKey(kKeyEnter);
    EXPECT_EQ(ran.back(), " capture(1)");
    EXPECT_STREQ(c.recentLine(0), ">capture(1)");   // no error line

    type(c, "long()");
    c.handleKey(kKeyEnter);
    EXPECT_EQ(std::string(c.recentLine(0)), std::string(79, 'e'));
    // Lines that failed are kept in the history as well: two of these three did.
    EXPECT_EQ(c.editor().historyCount(), 3);
}

TEST(ConsoleOpen, PushesThePauseOnce) {
    HeadlessGame game;
    tarnconsole& c = game->getConsole();
    // Closing a console that is not open must not take a pause away, or the depth would drop below
    // 0.
    c.close();
    EXPECT_EQ(game->getPauseDepth(), 0);
    c.open();
    // A second open must not push again, since a single close has to bring the depth back to 0.
    c.open();
    EXPECT_TRUE(c.isOpen());
    EXPECT_EQ(game->getPauseDepth(), 1);
    c.close();
    c.close();
    EXPECT_FALSE(c.isOpen());
    EXPECT_EQ(game->getPauseDepth(), 0);
}

TEST(ConsolePanel, LineHeightFontAndBlink) {
    struct Case {
        int screen, lineHeight;
    } cases[] = {{480, 16}, {600, 16}, {768, 20}, {1024, 26}};
    for (const Case& c : cases) EXPECT_EQ(tarnconsole::lineHeightFor(c.screen), c.lineHeight) << c.screen;

    HeadlessGame game;
    tarnconsole& c = game->getConsole();
    EXPECT_EQ(c.getLineHeight(), 20);
    // The value before the panel is first opened and drawn; the next test sees 38 after that.
    EXPECT_EQ(c.getVisibleLines(), 10);
    ASSERT_NE(c.getFont(), nullptr);
    EXPECT_STREQ(c.getFont()->desc().faceName, "Lucida Console");
    EXPECT_EQ(c.getFont()->desc().height, 16);
    EXPECT_EQ(c.getFont()->desc().quality, 2);
    EXPECT_EQ(c.getFont()->desc().pitchAndFamily, 1);
    EXPECT_FLOAT_EQ(c.getBackground().getAlpha(), 0.75f);

    EXPECT_TRUE(c.isBlinkOn());
    // 0.3 + 0.3 is above 0.5, so the second update turns the blink off. The timer then starts
    // again from 0: had it kept the extra 0.1, the 0.5 below would have turned the blink on.
    c.update(0.3);
    EXPECT_TRUE(c.isBlinkOn());
    c.update(0.3);
    EXPECT_FALSE(c.isBlinkOn());
    c.update(0.5);   // not above 0.5
    EXPECT_FALSE(c.isBlinkOn());
}

TEST(ConsolePanel, DrawsTheNewestLinesUpwardAndTheInputBelow) {
    HeadlessGame game;
    tarnconsole& c = game->getConsole();
    plat::HeadlessFontSystem& fonts = game.backend.fonts;
    fonts.clearCalls();
    c.drawText();
    EXPECT_TRUE(fonts.calls().empty());   // closed: nothing

    c.open();
    type(c, "ab");
    // Cleared after opening and typing, so that only the calls made by drawText are compared.
    fonts.clearCalls();
    c.drawText();
    EXPECT_EQ(c.getVisibleLines(), 38);   // 768 / 20
    auto draws = fonts.draws();
    // Only the printed lines show (empty ones draw nothing), newest lowest;
    // then input, prompt and cursor line.
    int printed = 0;
    while (printed < 38 && *c.recentLine(printed)) ++printed;
    // Starting the game prints lines of its own, so the count is found by looking and only its
    // minimum is fixed.
    ASSERT_GE(printed, 3);
    ASSERT_EQ(draws.size(), size_t(printed + 3));
    for (int i = 0; i < printed; ++i) {
        EXPECT_EQ(draws[size_t(i)].text, c.recentLine(i));
        // The newest line is at 768 - 80 = 688 and the one before it at 668. The input row is at
        // 708, directly below the newest.
        EXPECT_EQ(draws[size_t(i)].rectIn.top, 768 - (4 + i) * 20);
        EXPECT_EQ(draws[size_t(i)].rectIn.left, 10);
        EXPECT_EQ(draws[size_t(i)].argb, 0xCF000000u);
    }
    EXPECT_EQ(draws[size_t(printed - 1)].text, "Tarnwicket version 0.5");
    const size_t in = size_t(printed);
    EXPECT_EQ(draws[in].text, " ab");
    // Input, prompt and cursor line are drawn over each other from the same left edge. The leading
    // space of the input leaves room for ">", and in a fixed-width font three spaces put "_" right
    // after "ab".
    EXPECT_EQ(draws[in + 1].text, ">");
    EXPECT_EQ(draws[in + 2].text, "   _");
    for (size_t i = in; i < in + 3; ++i) {
        EXPECT_EQ(draws[i].rectIn.top, 768 - 3 * 20);
        EXPECT_EQ(draws[i].rectIn.left, 10);
        EXPECT_EQ(draws[i].argb, 0xFF000000u);
    }
}

TEST(ConsolePanel, DrawPlacesThePanelOverTheViewAndTakesAKey) {
    HeadlessGame game;
    tarnconsole& c = game->getConsole();
    game.device->clearLog();
    c.draw();
    EXPECT_EQ(game.device->count(plat::DeviceCall::Draw), 0);   // closed
    // Moved off the origin, so that a panel left at 0, 0 would fail the checks below.
    game->setCameraPos(12.0f, -7.0f);
    c.open();
    c.draw();
    EXPECT_EQ(game.device->count(plat::DeviceCall::Draw), 1);
    EXPECT_FLOAT_EQ(c.getBackground().getX(), game->getCamera().getX());
    EXPECT_FLOAT_EQ(c.getBackground().getY(), game->getCamera().getY());
    EXPECT_FLOAT_EQ(c.getBackground().getWidth(), game->getViewWidth());
}

TEST(ConsoleEnter, RealScriptErrorsAreShown) {
    HeadlessGame::Options o;
    // With recording off the text reaches the real Lua interpreter, so the message below is its
    // own.
    o.recordScripts = false;
    HeadlessGame game(o);
    tarnconsole& c = game->getConsole();
    type(c, "x=");
    c.handleKey(kKeyEnter);
    EXPECT_STREQ(c.recentLine(1), ">x=");
    // rfind with position 0 only tries the start of the string, so this checks the prefix and
    // leaves the rest of the message open.
    EXPECT_EQ(std::string(c.recentLine(0)).rfind("[string \"line\"]:1:", 0), 0u) << c.recentLine(0);
    type(c, "y = 1");
    c.handleKey(kKeyEnter);
    // A line that runs without error leaves its echo as the newest line, with the inner spaces
    // kept.
    EXPECT_STREQ(c.recentLine(0), ">y = 1");
}
