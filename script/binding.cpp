/*
 * Carries values between Lua and the engine in both directions: scriptPush puts a result on the
 * Lua stack and returns how many values it pushed, and readField moves an argument into a byte
 * record at a field's offset. allScriptRows joins the row groups into one list.
 */
#include "script/binding.h"

#include <lua.hpp>

int scriptPush(lua_State* L, int32_t v) {
    lua_pushnumber(L, static_cast<lua_Number>(v));
    return 1;
}
int scriptPush(lua_State* L, float v) {
    lua_pushnumber(L, static_cast<lua_Number>(v));
    return 1;
}
int scriptPush(lua_State* L, double v) {
    lua_pushnumber(L, v);
    return 1;
}
int scriptPush(lua_State* L, bool v) {
    lua_pushboolean(L, v ? 1 : 0);
    return 1;
}
int scriptPush(lua_State* L, const std::string& v) {
    lua_pushstring(L, v.c_str());
    return 1;
}
int scriptPush(lua_State* L, const char* v) {
    // A null pointer reaches the script as an empty string, not as nil.
    lua_pushstring(L, v ? v : "");
    return 1;
}

namespace tarnbind {
void readField(tarnargs& a, unsigned char* record, std::size_t recordSize, const Field& field) {
    if (field.offset + field.size > recordSize) return;
    auto put = [&](const void* src, std::size_t n) {
        std::memcpy(record + field.offset, src, n);
        // The mirror gets the same bytes, so both places agree; when the argument is refused,
        // neither is touched and the defaults stay.
        if (field.mirror >= 0 && field.mirror + n <= recordSize) std::memcpy(record + field.mirror, src, n);
    };
    switch (field.kind) {
    case Field::Int32: {
        int32_t v;
        if (a.take(v)) put(&v, sizeof(v));
        break;
    }
    case Field::Float32: {
        float v;
        if (a.take(v)) put(&v, sizeof(v));
        break;
    }
    case Field::Flag: {
        bool v;
        if (a.take(v)) {
            const uint8_t b = v ? 1 : 0;
            put(&b, 1);
        }
        break;
    }
    case Field::Name: {
        std::string v;
        // One byte is kept for the terminator: a 32-byte field takes up to 31 characters. The
        // whole field is zeroed before the copy so that no tail of a longer default remains.
        if (a.take(v, field.size - 1u)) {
            std::memset(record + field.offset, 0, field.size);
            std::memcpy(record + field.offset, v.data(), v.size());
        }
        break;
    }
    }
}
} // namespace tarnbind

std::vector<const tarnscriptrow*> allScriptRows() {
    std::vector<const tarnscriptrow*> rows;
    for (const auto* group : {&engineScriptRows(), &worldScriptRows(), &careerScriptRows(), &menuScriptRows(),
                              &comicScriptRows(), &netScriptRows(), &templateScriptRows()})
        for (const tarnscriptrow& r : *group) rows.push_back(&r);
    return rows;
}
