// Every registered name: present, never raising, the declared result count,
// whatever it is called with; and the names table against the registration.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <filesystem>
#include <set>
#include <string>

#include "script/binding.h"
#include "script/names.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

// Holds the script interface to its list, then to its behaviour. The first tests match the names
// table and the registered rows one to one and look the names up in a new game. The sweep then
// calls the rows, bar the slow ones, with a set of awkward arguments. It walks the rows, not the
// names table, so the match between the two is what makes it cover the listed names.
TEST(ScriptNames, TableHoldsThe247NamesOnce) {
    std::set<std::string> names;
    for (const tarnscriptname& n : kScriptNames) {
        EXPECT_TRUE(names.insert(n.name).second) << "twice: " << n.name;
        EXPECT_NE(nullptr, n.group);
    }
    // The count is fixed, so adding or removing a script function means changing it here as well.
    EXPECT_EQ(247u, names.size());
    // Three functions have two names each.
    for (const char* alias : {"quit", "exit", "netDesetClients", "ndc", "assignClientMob", "acm"})
        EXPECT_EQ(1u, names.count(alias)) << alias;
}

TEST(ScriptNames, EveryNameIsARowAndEveryRowAName) {
    std::set<std::string> rows;
    for (const tarnscriptrow* r : allScriptRows()) EXPECT_TRUE(rows.insert(r->name).second) << "twice: " << r->name;
    for (const tarnscriptname& n : kScriptNames) EXPECT_EQ(1u, rows.count(n.name)) << "not registered: " << n.name;
    // Every name has a row by now, so equal counts leave no room for an extra row.
    EXPECT_EQ(static_cast<size_t>(kScriptNameCount), rows.size()) << "a row that is not a name of the script interface";
}

TEST(ScriptNames, RegisteredNamesAreFunctionsFromConstruction) {
    tarngame game;   // the state exists with its names before init opens any library
    lua_State* L = game.getLua().getState();
    ASSERT_NE(nullptr, L);
    for (const tarnscriptname& n : kScriptNames) {
        lua_getglobal(L, n.name);
        EXPECT_EQ(LUA_TFUNCTION, lua_type(L, -1)) << n.name;
        lua_pop(L, 1);
    }
    // print is still nil, which shows that the names above don't depend on the libraries.
    lua_getglobal(L, "print");
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
}

// Argument patterns every script function must survive.
const char* const kPatterns[] = {
    "",
    "nil",
    "{}",
    "'junk'",
    "string.rep('x', 1000)",
    "1e10",
    "-1",
    "0/0",
    "-1/0",
    "true",
    "'inf', '0x10', '1e400'",
    "nil, 1, 2, 3",
    "1, 'a', nil, true, {}, -5, 2.5, 'x', 1e10, false, print, 0/0, '12', -1e10, 3, 4, 5, 6, 7, 8,"
    " string.rep('y', 600), 9, 10, 11, 12, 13, true, 15, 16, 17",
};

// Searching backwards from position 0 can match only at the start, so this tests for the prefix.
bool slow(const std::string& name) { return name.rfind("primes", 0) == 0; }

class Sweep : public ::testing::Test {
protected:
    void SetUp() override {
        saved = fs::current_path();
        dir = fs::temp_directory_path() /
              ("tarn_sweep_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Script functions that write or look for files by relative name do so in this folder.
        fs::current_path(dir);
        headless = std::make_unique<HeadlessGame>();
    }
    void TearDown() override {
        headless.reset();
        fs::current_path(saved);
        fs::remove_all(dir);
    }
    fs::path saved, dir;
    std::unique_ptr<HeadlessGame> headless;
};

TEST_F(Sweep, EveryNameTakesAnyArguments) {
    // The first star opens the unique_ptr, the second gets the game out of HeadlessGame. This one
    // game serves all the calls, so each meets the state that earlier ones left.
    tarngame& game = **headless;
    lua_State* L = game.getLua().getState();
    ASSERT_NE(nullptr, L);
    for (const tarnscriptrow* row : allScriptRows()) {
        if (slow(row->name)) continue;
        for (const char* args : kPatterns) {
            const int top = lua_gettop(L);
            // The function is pushed before its arguments, as lua_pcall expects.
            lua_getglobal(L, row->name);
            ASSERT_EQ(LUA_TFUNCTION, lua_type(L, -1)) << row->name;
            // Lua evaluates the pattern itself, so its values land right above the function. The
            // empty pattern becomes a bare return and gives no arguments.
            const std::string chunk = std::string("return ") + args;
            ASSERT_EQ(0, luaL_loadstring(L, chunk.c_str()));
            ASSERT_EQ(0, lua_pcall(L, 0, LUA_MULTRET, 0));
            // The 1 is the function: with three arguments the stack has grown by four.
            const int nargs = lua_gettop(L) - top - 1;
            const int rc = lua_pcall(L, nargs, LUA_MULTRET, 0);
            ASSERT_EQ(0, rc) << row->name << "(" << args << ") raised " << lua_tostring(L, -1);
            // lua_pcall has removed the function and its arguments, so what lies above top are the
            // results.
            const int results = lua_gettop(L) - top;
            EXPECT_EQ(row->fn.results, results) << row->name << "(" << args << ")";
            for (int i = top + 1; i <= lua_gettop(L); ++i) {
                const int t = lua_type(L, i);
                // A nil result fails here: a function must return a real value or declare fewer
                // results.
                EXPECT_TRUE(t == LUA_TNUMBER || t == LUA_TSTRING || t == LUA_TBOOLEAN)
                    << row->name << " result " << i - top << " is a " << lua_typename(L, t);
            }
            // Clears the results, so the next pattern starts from the same height.
            lua_settop(L, top);
        }
    }
}

} // namespace
