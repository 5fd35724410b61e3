// The argument reader: which values each parameter kind accepts, what stays
// for the next parameter, and the conversions.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "script/args.h"
#include "script/binding.h"

namespace {

// One parameter of a case: its kind and default.
struct P {
    enum Kind { Int, Float, Bool, Str, Lenient, Peek } kind;
    double def = 0;
    const char* sdef = "";
    size_t max = 255;
};
P pi(double d = 0) { return {P::Int, d}; }
P pf(double d = 0) { return {P::Float, d}; }
P pb() { return {P::Bool}; }
P ps(const char* d = "", size_t max = 255) { return {P::Str, 0, d, max}; }
P pl(double d = 0) { return {P::Lenient, d}; }
P pk() { return {P::Peek}; }

std::string text(double v) {
    if (std::isnan(v)) return "nan";
    char b[64];
    std::snprintf(b, sizeof(b), "%.9g", v);
    return b;
}

struct Case {
    const char* args;              // Lua expression list
    std::vector<P> params;
    std::vector<std::string> want;
    int left;                      // values left on the stack after reading
};

class ArgReader : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        L = luaL_newstate();
        luaL_openlibs(L);   // string.rep for building arguments
    }
    void TearDown() override { lua_close(L); }
    // Pushes the values of `args` as the arguments of a call.
    void push(const char* args) {
        lua_settop(L, 0);
        std::string chunk = std::string("return ") + args;
        ASSERT_EQ(0, luaL_loadstring(L, chunk.c_str())) << lua_tostring(L, -1);
        ASSERT_EQ(0, lua_pcall(L, 0, LUA_MULTRET, 0));
    }
    std::vector<std::string> read(const std::vector<P>& params) {
        tarnargs a(L);
        std::vector<std::string> got;
        for (const P& p : params) {
            switch (p.kind) {
            case P::Int: {
                int32_t v = static_cast<int32_t>(p.def);
                a.take(v);
                got.push_back(std::to_string(v));
                break;
            }
            case P::Float: {
                float v = static_cast<float>(p.def);
                a.take(v);
                got.push_back(text(v));
                break;
            }
            case P::Bool: {
                bool v = false;
                a.take(v);
                got.push_back(v ? "true" : "false");
                break;
            }
            case P::Str: {
                std::string v = p.sdef;
                a.take(v, p.max);
                got.push_back(v);
                break;
            }
            case P::Lenient: {
                double v = p.def;
                a.takeLenient(v);
                got.push_back(text(v));
                break;
            }
            case P::Peek: got.push_back(text(a.peekNumber())); break;
            }
        }
        return got;
    }
    lua_State* L = nullptr;
};

const std::string k300(300, 'a');

TEST_P(ArgReader, ReadsInOrderFromIndexOne) {
    const Case& c = GetParam();
    push(c.args);
    EXPECT_EQ(c.want, read(c.params)) << "args: " << c.args;
    EXPECT_EQ(c.left, lua_gettop(L)) << "args: " << c.args;
}

INSTANTIATE_TEST_SUITE_P(Table, ArgReader, ::testing::Values(
    // A numeric string is a number; a refused value blocks the later parameters.
    Case{"'640', 480", {pi(1024), pi(768)}, {"640", "480"}, 0},
    Case{"'abc', 800", {pi(1024), pi(768)}, {"1024", "768"}, 2},
    Case{"800", {pi(1024), pi(768)}, {"800", "768"}, 0},
    // nil, tables and functions are accepted by nothing.
    Case{"nil, 5", {pi(7), pi(9)}, {"7", "9"}, 2},
    Case{"{}, 5", {pi(7), pi(9), ps("d")}, {"7", "9", "d"}, 2},
    Case{"print, 5", {pi(7), pi(9)}, {"7", "9"}, 2},
    Case{"nil, 'x'", {ps("d"), ps("e")}, {"d", "e"}, 2},
    // Booleans only for bool parameters, and only booleans.
    Case{"true, 5", {pi(7), pb()}, {"7", "true"}, 1},
    Case{"5, true", {pb(), pi(7)}, {"false", "5"}, 1},
    Case{"1, 0", {pb(), pb()}, {"false", "false"}, 2},
    Case{"'true'", {pb()}, {"false"}, 1},
    Case{"nil", {pb()}, {"false"}, 1},
    // A mismatch moves on to the next parameter.
    Case{"5, 'x', 6", {pi(0), pi(3), ps()}, {"5", "3", "x"}, 1},
    // Numbers as string arguments: "%.14g".
    Case{"5", {ps()}, {"5"}, 0},
    Case{"1.5", {ps()}, {"1.5"}, 0},
    Case{"1e15", {ps()}, {"1e+15"}, 0},
    Case{"2^53", {ps()}, {"9.007199254741e+15"}, 0},
    Case{"-0.1", {ps()}, {"-0.1"}, 0},
    // Truncation toward zero; white space around a numeric string.
    Case{"-2.7, 2.9, ' 12 '", {pi(), pi(), pi()}, {"-2", "2", "12"}, 0},
    Case{"'+5', '.5', '5.', '-1e2'", {pi(), pf(), pf(), pi()}, {"5", "0.5", "5", "-100"}, 0},
    // Strict decimal: hex, inf, nan and other strtod forms are no numbers.
    Case{"'0x10'", {pi(7)}, {"7"}, 1},
    Case{"'inf'", {pi(7)}, {"7"}, 1},
    Case{"'nan'", {pf(7)}, {"7"}, 1},
    Case{"'infinity'", {pi(7)}, {"7"}, 1},
    Case{"'0X1p4'", {pf(7)}, {"7"}, 1},
    Case{"''", {pi(7)}, {"7"}, 1},
    Case{"'  '", {pi(7)}, {"7"}, 1},
    Case{"'5e'", {pi(7)}, {"7"}, 1},
    Case{"'1 2'", {pi(7)}, {"7"}, 1},
    Case{"'.'", {pi(7)}, {"7"}, 1},
    // Defined int conversion outside 32 bits.
    Case{"1e10, -1e10, 0/0", {pi(), pi(), pi()}, {"-2147483648", "-2147483648", "-2147483648"}, 0},
    Case{"1/0, -1/0", {pi(), pi()}, {"-2147483648", "-2147483648"}, 0},
    Case{"2147483647.9, -2147483648.9", {pi(), pi()}, {"2147483647", "-2147483648"}, 0},
    Case{"2147483648", {pi()}, {"-2147483648"}, 0},
    Case{"'1e400'", {pi(7)}, {"-2147483648"}, 0},
    // Float overflow is infinity.
    Case{"1e39, -1e39", {pf(), pf()}, {"inf", "-inf"}, 0},
    Case{"0/0", {pf(3)}, {"nan"}, 0},
    // The lenient reader: a string that is no number reads 0 and is consumed.
    Case{"'abc'", {pl(1)}, {"0"}, 0},
    Case{"'2.5'", {pl(1)}, {"2.5"}, 0},
    Case{"true", {pl(1)}, {"1"}, 1},
    Case{"nil", {pl(1)}, {"1"}, 1},
    // The peek reader: no test, no removal.
    Case{"", {pk()}, {"0"}, 0},
    Case{"'x'", {pk()}, {"0"}, 1},
    Case{"'2'", {pk()}, {"2"}, 1},
    Case{"1.25, 9", {pk(), pi()}, {"1.25", "1"}, 1},
    // Strings are cut at their limit and at an embedded NUL.
    Case{"string.rep('a', 300)", {ps("", 255)}, {std::string(255, 'a')}, 0},
    Case{"string.rep('a', 300), string.rep('b', 100)", {ps("", 79), ps("", 15)},
         {std::string(79, 'a'), std::string(15, 'b')}, 0},
    Case{"'a\\0b'", {ps()}, {"a"}, 0},
    Case{"12345678901234567890", {ps("", 5)}, {"1.234"}, 0},
    // Leftovers are ignored by the reader and stay until the stack is cleared.
    Case{"1, 2, 3, 4, 5, 6, 7, 8, 9, 10", {pi(), pi(), pi()}, {"1", "2", "3"}, 7}));

TEST(ArgReaderClear, EmptiesTheStack) {
    lua_State* L = luaL_newstate();
    for (int i = 0; i < 40; ++i) lua_pushnumber(L, i);
    tarnargs a(L);
    int32_t v = 0;
    EXPECT_TRUE(a.take(v));
    a.clear();
    EXPECT_EQ(0, lua_gettop(L));
    EXPECT_FALSE(a.take(v));
    lua_close(L);
}

TEST(NumberText, ConversionsIndependentOfLocale) {
    EXPECT_EQ("1.5", scriptNumberText(1.5));
    EXPECT_EQ("100", scriptNumberText(100));
    EXPECT_EQ("1e+15", scriptNumberText(1e15));
    EXPECT_EQ(INT_MIN, scriptToInt(std::nan("")));
    EXPECT_EQ(-7, scriptToInt(-7.99));
    EXPECT_EQ(std::numeric_limits<float>::max(), scriptToFloat(3.4028235e38));
    EXPECT_TRUE(std::isinf(scriptToFloat(3.5e38)));
    double d = 0;
    EXPECT_TRUE(scriptParseNumber(" -12.5e-1\t", &d));
    EXPECT_DOUBLE_EQ(-1.25, d);
    EXPECT_FALSE(scriptParseNumber(nullptr, &d));
}

} // namespace
