// The script host: libraries, console printing, running text and files.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/game.h"
#include "script/lua.h"
#include "script/luatext.h"

namespace fs = std::filesystem;

namespace {

// Runs Lua text and files through the game's script host and checks what comes back: error texts,
// console lines, globals and the height of the stack. Most tests run a piece of text with ok() and
// then question the Lua state with holds(), which evaluates an expression in the same state.
// HostFiles below adds a folder of its own as the current directory, for the tests that load
// files. A test that sets a runner has to clear it before using ok() or holds(), because both go
// through doStringGetError, which the runner takes over.
class Host : public ::testing::Test {
protected:
    void SetUp() override {
        game = std::make_unique<tarngame>();
        lua().init();
    }
    tarnlua& lua() { return game->getLua(); }
    std::string lastLine() { return game->getConsole().recentLine(0); }
    // Runs text that must succeed.
    void ok(const std::string& text) {
        std::string error;
        // doStringGetError returns true on failure. ASSERT leaves only this helper, so the calling
        // test runs on with the failure recorded.
        ASSERT_FALSE(lua().doStringGetError(text.c_str(), &error)) << text << ": " << error;
    }
    // Evaluates a Lua expression to a boolean.
    bool holds(const std::string& expr) {
        std::string error;
        // "and true or false" turns any value into a boolean, and the parentheses keep an "or"
        // inside the expression from binding to it. On an error the function returns early, since
        // __holds would still have the answer of an earlier call.
        if (lua().doStringGetError(("__holds = (" + expr + ") and true or false").c_str(), &error)) {
            ADD_FAILURE() << expr << ": " << error;
            return false;
        }
        lua_State* L = lua().getState();
        lua_getglobal(L, "__holds");
        const bool v = lua_toboolean(L, -1) != 0;
        // The pop keeps the stack level, however often a test asks.
        lua_pop(L, 1);
        return v;
    }
    std::unique_ptr<tarngame> game;
};

// Compared letter for letter, and as the newest line it has to be the last thing init() prints.
TEST_F(Host, InitAnnouncesItself) { EXPECT_EQ("LUA intialized", lastLine()); }

TEST_F(Host, LibrariesOpenAndClosed) {
    const char* present[] = {
        "type(coroutine.create) == 'function'", "type(coroutine.wrap) == 'function'",
        "type(table.insert) == 'function'", "type(io.open) == 'function'", "type(io.write) == 'function'",
        "type(os.time) == 'function'", "type(os.getenv) == 'function'", "type(string.format) == 'function'",
        "type(math.floor) == 'function'", "type(dofile) == 'function'", "type(loadstring) == 'function'",
        "type(require) == 'function'", "type(print) == 'function'", "type(write) == 'function'",
        "type(_LOADED) == 'table'",
    };
    for (const char* e : present) EXPECT_TRUE(holds(e)) << e;
    // Reading an undefined global gives nil without an error, so absence can be tested by name.
    const char* absent[] = {"debug == nil", "package == nil", "module == nil", "loadlib == nil"};
    for (const char* e : absent) EXPECT_TRUE(holds(e)) << e;
    // io's own write is not the console printer.
    EXPECT_TRUE(holds("io.write ~= print and io.write ~= write"));
}

TEST_F(Host, PopenFailsAsItDidIn50) {
    std::string error;
    // The function exists but raises, instead of returning nil, so a script can catch the failure
    // with pcall.
    EXPECT_TRUE(lua().doStringGetError("io.popen('true')", &error));
    EXPECT_NE(std::string::npos, error.find("'popen' not supported")) << error;
    EXPECT_TRUE(holds("not pcall(io.popen, 'echo x')"));
}

TEST_F(Host, PrintAndWriteMakeOneConsoleLine) {
    // Each printed argument is followed by a space, the last one too. Tables print only their type
    // name; functions, userdata and coroutines print nothing, not even the space. The line is cut
    // at 79 characters: 70 letters and a space leave room for 8 more, hence "abcdefgh".
    struct { const char* call; std::string line; } cases[] = {
        {"print(nil, false, 1.5, 'x', print)", "nil false 1.5 x "},
        {"print('a', 5, nil, true, {})", "a 5 nil true table "},
        {"print()", ""},
        {"print({})", "table "},
        {"print(io.stdout)", ""},
        {"print(coroutine.create(function() end))", ""},
        {"write('w', 2)", "w 2 "},
        {"print(1e15, -0.5, 100)", "1e+15 -0.5 100 "},
        {"print(string.rep('x', 200))", std::string(79, 'x')},
        {"print(string.rep('y', 70), 'abcdefghijkl')", std::string(70, 'y') + " abcdefgh"},
    };
    for (const auto& c : cases) {
        // The marker tells a call that prints an empty line from one that prints no line at all.
        game->getConsole().print("-");
        ok(c.call);
        EXPECT_EQ(c.line, lastLine()) << c.call;
    }
}

TEST_F(Host, SyntaxErrorRunsNothingAndNamesTheChunk) {
    std::string error;
    // Lua compiles the whole text before running it, so the valid first statement must not run
    // either.
    EXPECT_TRUE(lua().doStringGetError("ran = true; this is not lua", &error));
    EXPECT_NE(std::string::npos, error.find("[string \"line\"]:1:")) << error;
    EXPECT_TRUE(holds("ran == nil"));
}

TEST_F(Host, FailureKeepsWhatRanBefore) {
    std::string error;
    EXPECT_TRUE(lua().doStringGetError("a1 = 1; a2 = 2; error('third'); a3 = 3", &error));
    EXPECT_NE(std::string::npos, error.find("third"));
    // There is no rollback: what ran before the error stays.
    EXPECT_TRUE(holds("a1 == 1 and a2 == 2 and a3 == nil"));
}

TEST_F(Host, ErrorObjectsThatAreNoText) {
    // None of these errors carries a string, yet the host must still produce some text to report.
    for (const char* text : {"error()", "error({})", "error(nil)", "error(print)"}) {
        std::string error;
        EXPECT_TRUE(lua().doStringGetError(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        char buf[16];
        EXPECT_TRUE(lua().doStringGetError(text, buf, sizeof(buf))) << text;
        // A length below 16 shows that the small buffer was terminated within its bounds.
        EXPECT_LT(std::strlen(buf), sizeof(buf));
    }
    std::string error;
    // Level 0 asks Lua to add no position, so the text is the bare number.
    EXPECT_TRUE(lua().doStringGetError("error(42, 0)", &error));
    EXPECT_EQ("42", error);
}

TEST_F(Host, ErrorsAreCopiedWithABound) {
    const char* text = "error(string.rep('e', 5000), 0)";
    char buf[80];
    // Filling the buffer first leaves no stray zero in it that could pass for the terminator.
    std::memset(buf, 'z', sizeof(buf));
    EXPECT_TRUE(lua().doStringGetError(text, buf, sizeof(buf)));
    // 79 characters and the terminator fill the 80 bytes.
    EXPECT_EQ(std::string(79, 'e'), std::string(buf));
    std::string error;
    EXPECT_TRUE(lua().doStringGetError(text, &error));
    // The string version has a bound too, kErrorLength, and the 5000 letters are cut to it.
    EXPECT_EQ(tarnlua::kErrorLength, error.size());
    // A success leaves an empty text in the buffer.
    EXPECT_FALSE(lua().doStringGetError("x = 1", buf, sizeof(buf)));
    EXPECT_STREQ("", buf);
    // The error text is optional: without a place to put it, the return value must still report
    // the failure.
    EXPECT_TRUE(lua().doStringGetError("error('x')", nullptr));
    EXPECT_TRUE(lua().doStringGetError("error('x')", static_cast<char*>(nullptr), 0));
}

TEST_F(Host, StackIsLeftAsItWas) {
    lua_State* L = lua().getState();
    // Two values of the caller lie on the stack while text runs. Success, runtime error, syntax
    // error and null text must each leave the height as it was; a failed run is the likeliest to
    // leave its message behind.
    lua_pushnumber(L, 1);
    lua_pushstring(L, "keep");
    const int top = lua_gettop(L);
    lua().doString("local t = {} for i = 1, 100 do t[i] = i end");
    EXPECT_EQ(top, lua_gettop(L));
    lua().doString("error('x')");
    EXPECT_EQ(top, lua_gettop(L));
    lua().doString("syntax error here");
    EXPECT_EQ(top, lua_gettop(L));
    lua().doString(nullptr);
    EXPECT_EQ(top, lua_gettop(L));
    // The height alone wouldn't show that a value had been replaced.
    EXPECT_STREQ("keep", lua_tostring(L, -1));
    lua_settop(L, 0);
}

TEST_F(Host, RunnerReplacesLuaWhileSet) {
    std::vector<std::string> seen;
    // The runner's return value becomes the failure flag, so true makes the call below report an
    // error. doString is given no error string by its caller, so the pointer is tested before use.
    lua().setRunner([&](const char* text, std::string* error) {
        seen.push_back(text);
        if (error) *error = "recorded";
        return true;
    });
    lua().doString("ranByLua = true");
    std::string error;
    EXPECT_TRUE(lua().doStringGetError("gofile(\"init.lua\")", &error));
    EXPECT_EQ("recorded", error);
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ("gofile(\"init.lua\")", seen[1]);
    // The runner refers to the local vector, so it must be gone before the test ends, and holds()
    // needs Lua itself again.
    lua().setRunner(nullptr);
    EXPECT_TRUE(holds("ranByLua == nil"));
}

TEST_F(Host, ScriptFunctionsActOnTheBoundGame) {
    EXPECT_EQ(game.get(), lua().getScriptGame());
    ok("setDebug(true)");
    EXPECT_TRUE(game->getDebug());
    // Without a game the names do nothing and return nothing.
    lua().setScriptGame(nullptr);
    // The flag is true from the call above, so a setDebug(false) that still reached the game would
    // show.
    ok("setDebug(false); r = getDebug()");
    EXPECT_TRUE(game->getDebug());
    lua().setScriptGame(game.get());
    EXPECT_TRUE(holds("r == nil"));
}

TEST(LuaText, QuotedNamesCannotEndTheLiteral) {
    EXPECT_EQ("\"plain.lua\"", luaQuote("plain.lua"));
    EXPECT_EQ("\"a\\\"b\"", luaQuote("a\"b"));
    EXPECT_EQ("\"a\\\\b\"", luaQuote("a\\b"));
    EXPECT_EQ("\"a\\nb\\r\"", luaQuote("a\nb\r"));
    // Control bytes become three decimal digits. With fewer, a digit that followed would be read
    // as part of the escape: \7 and then 1 would mean \71. The length is passed because the text
    // starts with a zero byte.
    EXPECT_EQ("\"\\000\\007\"", luaQuote(std::string_view("\0\a", 2)));
    EXPECT_EQ("0.500000", luaFixed(0.5));
    EXPECT_EQ("-12.250000", luaFixed(-12.25));
    EXPECT_EQ("3", luaNumber(3));
    // Every byte survives the round trip through Lua.
    lua_State* L = luaL_newstate();
    std::string all;
    // Starts at 1; the zero byte is checked above.
    for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
    const std::string chunk = "return " + luaQuote(all);
    ASSERT_EQ(0, luaL_loadstring(L, chunk.c_str()));
    ASSERT_EQ(0, lua_pcall(L, 0, 1, 0));
    size_t len = 0;
    const char* s = lua_tolstring(L, -1, &len);
    // The pointer belongs to the Lua string on the stack, so the bytes are compared before the
    // state is closed.
    EXPECT_EQ(all, std::string(s, len));
    lua_close(L);
}

// Files run relative to the current directory, as the program runs from its folder.
class HostFiles : public Host {
protected:
    // The folder is made and entered before the base SetUp, so the game is created and initialized
    // inside it. The test's name keeps the tests apart, and remove_all clears what an earlier run
    // may have left.
    void SetUp() override {
        saved = fs::current_path();
        dir = fs::temp_directory_path() /
              ("tarn_lua_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::current_path(dir);
        Host::SetUp();
    }
    // The order matters: the game goes first, so it holds no file open, and the old directory is
    // restored before the deletion, since some systems refuse to remove the current one.
    void TearDown() override {
        game.reset();
        fs::current_path(saved);
        fs::remove_all(dir);
    }
    void write(const fs::path& name, const std::string& text) {
        if (name.has_parent_path()) fs::create_directories(dir / name.parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of the
        // statement, before Lua opens it.
        std::ofstream(dir / name) << text;
    }
    fs::path saved, dir;
};

TEST_F(HostFiles, MissingFileLetsTheCallerGoOn) {
    lua().setWorkingDirectory("");
    ok("gofile('nope.lua'); after = 1");
    EXPECT_TRUE(holds("after == 1"));
}

TEST_F(HostFiles, WorkingDirectoryPrefixesTheName) {
    write("data/a.lua", "ran = 'a'");
    // The host adds the slash itself, so 'data' and 'a.lua' join to data/a.lua.
    ok("setWorkingDir('data'); gofile('a.lua')");
    EXPECT_TRUE(holds("ran == 'a'"));
    EXPECT_EQ("data/", lua().getWorkingDirectory());
    // Without a string the directory stays.
    ok("setWorkingDir(); setWorkingDir(5 == 5)");
    EXPECT_EQ("data/", lua().getWorkingDirectory());
    // Too long for the 79-character buffer: refused.
    ok("setWorkingDir(string.rep('d', 79))");
    EXPECT_EQ("data/", lua().getWorkingDirectory());
    ok("setWorkingDir(string.rep('d', 78))");
    EXPECT_EQ(std::string(78, 'd') + "/", lua().getWorkingDirectory());
}

TEST_F(HostFiles, AnErrorInsideTheFileIsDropped) {
    write("bad.lua", "x = 1\nerror('boom')\nx = 2\n");
    write("syntax.lua", "y = = 1");
    lua().setWorkingDirectory("");
    // bad.lua stops at its second line, so x stays 1. syntax.lua doesn't compile and sets nothing.
    // Neither error reaches the calling text.
    ok("gofile('bad.lua'); gofile('syntax.lua'); goesOn = true");
    EXPECT_TRUE(holds("x == 1 and y == nil and goesOn"));
}

TEST_F(HostFiles, NamesAreEscapedNotInjected) {
    write("q\"uote.lua", "quoted = true");
    write("new\nline.lua", "newline = true");
    write("sub/b.lua", "backslash = true");
    write("d\"q/c.lua", "dirQuote = true");
    lua().setWorkingDirectory("");
    // After the C++ escapes, Lua sees sub\\b.lua, which is a single backslash; gofile turns it
    // into a slash and finds sub/b.lua.
    ok("gofile('q\"uote.lua'); gofile('new\\nline.lua'); gofile('sub\\\\b.lua')");
    EXPECT_TRUE(holds("quoted and newline and backslash"));
    // A name that tries to close the literal runs nothing of its own.
    ok("gofile('x\") injected = true --')");
    ok("gofile('x\\\") injected = true --')");
    EXPECT_TRUE(holds("injected == nil"));
    // The directory goes into the same literal, so it needs the same quoting as the name.
    ok("setWorkingDir('d\"q'); gofile('c.lua')");
    EXPECT_TRUE(holds("dirQuote"));
}

TEST_F(HostFiles, OverlongNameRunsNothing) {
    const std::string name(300, 'n');
    // The runner would receive any text that gofile builds, so a call to it proves that the name
    // got through.
    lua().setRunner([&](const char*, std::string*) {
        ADD_FAILURE() << "nothing may run";
        return true;
    });
    EXPECT_FALSE(lua().gofile(name.c_str()));
    lua().setRunner(nullptr);
    // From a script the refusal raises no error; it shows only as a console line.
    ok("gofile(string.rep('n', 300)); after = 1");
    EXPECT_TRUE(holds("after == 1"));
    EXPECT_EQ("gofile: file name too long", lastLine());
}

TEST_F(HostFiles, GofileTextIsTheDofileOfThePath) {
    std::vector<std::string> seen;
    lua().setRunner([&](const char* text, std::string*) {
        seen.push_back(text);
        return false;
    });
    lua().setWorkingDirectory("GAME_KVO_ENGLISH/");
    lua().gofile("menu\\menu_pause.lua");
    lua().gofile(nullptr);
    lua().setRunner(nullptr);
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ("dofile(\"GAME_KVO_ENGLISH/menu/menu_pause.lua\")", seen[0]);
    // A null name counts as an empty one, so the path is the directory alone.
    EXPECT_EQ("dofile(\"GAME_KVO_ENGLISH/\")", seen[1]);
}

TEST_F(HostFiles, NestedRunsAndRunawayRecursionEnd) {
    write("outer.lua", "gofile('inner.lua'); outerDone = true");
    write("inner.lua", "innerDone = true; error('inner fails')");
    write("deep.lua", "depth = (depth or 0) + 1; gofile('deep.lua')");
    lua().setWorkingDirectory("");
    // The error in inner.lua ends at the inner gofile, so outer.lua goes on to its last statement.
    ok("gofile('outer.lua')");
    EXPECT_TRUE(holds("innerDone and outerDone"));
    // deep.lua calls itself without end. The recursion has to be stopped by an error that is
    // dropped on the way out. The bounds are wide because the exact depth is not part of the
    // contract.
    ok("gofile('deep.lua'); survived = true");
    EXPECT_TRUE(holds("survived and depth > 10 and depth < 1000"));
}

TEST_F(HostFiles, ScriptFunctionsInsideCoroutines) {
    write("co.lua", "fromFile = coroutine.yield and 1");
    lua().setWorkingDirectory("");
    // A coroutine has a lua_State of its own, so the functions must take their arguments from the
    // calling state, not the main one. The first resume passes true as a; the second passes 3 as
    // the result of yield.
    ok("co = coroutine.create(function(a) setDebug(a); gofile('co.lua'); local b = coroutine.yield(getDebug()); "
       "setGameMode(b) end)");
    ok("ok1, r1 = coroutine.resume(co, true); ok2 = coroutine.resume(co, 3)");
    EXPECT_TRUE(holds("ok1 and r1 == true and ok2 and fromFile == 1"));
    EXPECT_TRUE(game->getDebug());
    EXPECT_EQ(3, game->getGameMode());
}

TEST_F(HostFiles, RequireLoadsLuaFilesOnce) {
    write("mod.lua", "loads = (loads or 0) + 1; return { value = 5, name = _REQUIREDNAME }");
    write("lib/other.lua", "otherLoaded = true");
    write("broken.lua", "this is not lua");
    // The first require runs the file and keeps its result in _LOADED; the second returns the same
    // table, so loads stays 1.
    ok("m = require('mod'); m2 = require('mod')");
    EXPECT_TRUE(holds("m.value == 5 and m.name == 'mod' and m2 == m and loads == 1 and _LOADED.mod == m"));
    std::string error;
    // A file that isn't found and one that doesn't compile give different messages.
    EXPECT_TRUE(lua().doStringGetError("require('missing')", &error));
    EXPECT_NE(std::string::npos, error.find("could not load package `missing'")) << error;
    EXPECT_TRUE(lua().doStringGetError("require('broken')", &error));
    EXPECT_NE(std::string::npos, error.find("error loading package `broken'")) << error;
    // The ? in LUA_PATH is replaced by the name, giving lib/other.lua. That file returns nothing,
    // so require yields true.
    ok("LUA_PATH = 'lib/?.lua'; r = require('other')");
    EXPECT_TRUE(holds("otherLoaded and r == true"));
}

} // namespace
