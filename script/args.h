#pragma once
// The one argument reader of every script function.
//
// Each parameter looks at stack index 1: when the value there fits its type it
// is converted, stored and removed, so the next argument moves up to index 1;
// otherwise the parameter keeps its default and the value stays for the next
// parameter. Nothing here raises a Lua error.
#include <cstddef>
#include <cstdint>
#include <string>

struct lua_State;

// A number or a strict decimal string ("12", " -1.5e3 "), parsed in the C
// locale; hex, "inf" and "nan" are not numbers to the binding.
bool scriptIsNumber(lua_State* L, int index, double* value);
// Strict decimal text to a double (leading and trailing white space allowed).
bool scriptParseNumber(const char* text, double* value);
// Truncation toward zero; NaN and values outside 32 bits give INT32_MIN.
int32_t scriptToInt(double value);
// Rounding to single precision; values beyond the float range give +-inf.
float scriptToFloat(double value);
// "%.14g" in the C locale, the text a number has as a string argument.
std::string scriptNumberText(double value);

class tarnargs {
public:
    explicit tarnargs(lua_State* L) : L_(L) {}

    bool take(int32_t& value);
    bool take(float& value);
    bool take(double& value);
    // Only a Lua boolean.
    bool take(bool& value);
    // A string (cut at its first NUL and at `max` characters) or a number as text.
    bool take(std::string& value, std::size_t max);
    // A string or a number, read as a number; a string that is not one reads as 0.
    bool takeLenient(double& value);
    // Index 1 as a number, without test or removal; anything else reads as 0.
    double peekNumber() const;
    // Empties the stack before the result is pushed.
    void clear();

private:
    void drop();
    lua_State* L_;
};
