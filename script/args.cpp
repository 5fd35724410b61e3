/*
 * Turns the Lua values a script passed into C++ values, one parameter at a time. The int and float
 * overloads of take go through the double one and then narrow the result, so numbers and numeric
 * text share one path: scriptIsNumber, scriptParseNumber for text, then scriptToInt or
 * scriptToFloat. A take that fails leaves both the stack and the caller's variable as they were,
 * which is how defaults survive.
 */
#include "script/args.h"

#include <lua.hpp>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>

namespace {
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Made once on first use and kept until exit. It is null if newlocale fails, so the caller tests
// it.
locale_t cLocale() {
    static locale_t loc = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}
} // namespace

bool scriptParseNumber(const char* text, double* value) {
    if (!text) return false;
    const char* p = text;
    while (isSpace(*p)) ++p;
    const char* start = p;
    if (*p == '+' || *p == '-') ++p;
    // Counts digits on both sides of the point, so "5." and ".5" pass while "." and "-" fail.
    int digits = 0;
    while (isDigit(*p)) { ++p; ++digits; }
    if (*p == '.') {
        ++p;
        while (isDigit(*p)) { ++p; ++digits; }
    }
    if (digits == 0) return false;
    if (*p == 'e' || *p == 'E') {
        ++p;
        if (*p == '+' || *p == '-') ++p;
        // An exponent mark needs a digit after it: "1e" and "1e+" are refused, not read as 1.
        if (!isDigit(*p)) return false;
        while (isDigit(*p)) ++p;
    }
    const char* end = p;
    while (isSpace(*p)) ++p;
    if (*p != '\0') return false;
    // The text is plain decimal now; strtod_l gives overflow as +-inf like the C library.
    std::string number(start, end);
    locale_t loc = cLocale();
    const double v = loc ? strtod_l(number.c_str(), nullptr, loc) : std::strtod(number.c_str(), nullptr);
    if (value) *value = v;
    return true;
}

bool scriptIsNumber(lua_State* L, int index, double* value) {
    switch (lua_type(L, index)) {
    case LUA_TNUMBER:
        if (value) *value = lua_tonumber(L, index);
        return true;
    case LUA_TSTRING:
        return scriptParseNumber(lua_tostring(L, index), value);
    default:
        return false;
    }
}

int32_t scriptToInt(double value) {
    // The cast is undefined outside the int range, so this test comes first. The bounds are open
    // because truncation follows: 2147483647.9 still gives 2147483647. Written as a negation, it
    // catches NaN too, for which both comparisons are false.
    if (!(value > -2147483649.0 && value < 2147483648.0)) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

float scriptToFloat(double value) {
    const double limit = std::numeric_limits<float>::max();
    if (std::isnan(value) || std::fabs(value) <= limit) return static_cast<float>(value);
    // Round to nearest: up to half a unit above the largest float stays the largest.
    const double halfUlpAbove = 0x1.ffffffp+127;
    const float big = std::fabs(value) < halfUlpAbove ? std::numeric_limits<float>::max()
                                                      : std::numeric_limits<float>::infinity();
    return value < 0 ? -big : big;
}

std::string scriptNumberText(double value) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof(buf), value, std::chars_format::general, 14);
    if (r.ec != std::errc()) return std::string();
    return std::string(buf, r.ptr);
}

void tarnargs::drop() { lua_remove(L_, 1); }

bool tarnargs::take(double& value) {
    if (lua_gettop(L_) < 1) return false;
    double v;
    if (!scriptIsNumber(L_, 1, &v)) return false;
    value = v;
    drop();
    return true;
}

bool tarnargs::take(int32_t& value) {
    double v;
    if (!take(v)) return false;
    value = scriptToInt(v);
    return true;
}

bool tarnargs::take(float& value) {
    double v;
    if (!take(v)) return false;
    value = scriptToFloat(v);
    return true;
}

bool tarnargs::take(bool& value) {
    // The type is tested first because lua_toboolean calls 0 and "" true.
    if (lua_gettop(L_) < 1 || lua_type(L_, 1) != LUA_TBOOLEAN) return false;
    value = lua_toboolean(L_, 1) != 0;
    drop();
    return true;
}

bool tarnargs::take(std::string& value, std::size_t max) {
    if (lua_gettop(L_) < 1) return false;
    switch (lua_type(L_, 1)) {
    case LUA_TSTRING: {
        // Copied before removal: a removed string is no longer anchored.
        const char* s = lua_tostring(L_, 1);
        value.assign(s, strnlen(s, max));
        break;
    }
    case LUA_TNUMBER: {
        // lua_tostring would turn the stack slot itself into a string and format it by Lua's own
        // rules; this keeps the text independent of the locale.
        std::string text = scriptNumberText(lua_tonumber(L_, 1));
        if (text.size() > max) text.resize(max);
        value = std::move(text);
        break;
    }
    default:
        return false;
    }
    drop();
    return true;
}

bool tarnargs::takeLenient(double& value) {
    if (lua_gettop(L_) < 1) return false;
    const int type = lua_type(L_, 1);
    if (type != LUA_TNUMBER && type != LUA_TSTRING) return false;
    double v = 0.0;
    // "abc" reads as 0 and is still removed, where take(double&) would leave it for the next
    // parameter.
    if (!scriptIsNumber(L_, 1, &v)) v = 0.0;
    value = v;
    drop();
    return true;
}

double tarnargs::peekNumber() const {
    double v = 0.0;
    if (lua_gettop(L_) < 1 || !scriptIsNumber(L_, 1, &v)) return 0.0;
    return v;
}

void tarnargs::clear() { lua_settop(L_, 0); }
