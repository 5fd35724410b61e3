#pragma once
// Lua source text that the engine builds (file runs, slider and store commands,
// the globals it assigns). Numbers are formatted in the C locale whatever the
// process locale is, and names are quoted so that no character of a name can
// end the literal or the statement.
#include <string>
#include <string_view>

// A Lua string literal holding `text`: quote, backslash, line breaks and other
// control characters are escaped.
std::string luaQuote(std::string_view text);
// "%.14g", the way Lua writes a number.
std::string luaNumber(double value);
// "%f" (six decimals), as slider commands pass their value.
std::string luaFixed(double value);
