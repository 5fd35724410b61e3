/*
 * Turns strings and numbers into Lua source text; luaNumber shares scriptNumberText with the
 * console's print.
 */
#include "script/luatext.h"

#include <charconv>
#include <cstdio>

#include "script/args.h"

std::string luaQuote(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (char ch : text) {
        // Without the unsigned cast, bytes from 0x80 up could be negative and be escaped as
        // control characters.
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default:
            if (c < 0x20 || c == 0x7f) {
                char esc[8];
                // Three digits keep a following digit apart: byte 1 before "2" gives \0012, not
                // \12.
                std::snprintf(esc, sizeof(esc), "\\%03u", static_cast<unsigned>(c));
                out += esc;
            } else {
                out += ch;
            }
        }
    }
    out += '"';
    return out;
}

std::string luaNumber(double value) { return scriptNumberText(value); }

std::string luaFixed(double value) {
    // The longest finite double needs 317 characters here.
    char buf[512];
    auto r = std::to_chars(buf, buf + sizeof(buf), value, std::chars_format::fixed, 6);
    if (r.ec != std::errc()) return std::string("0");
    return std::string(buf, r.ptr);
}
