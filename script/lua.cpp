/*
 * Runs script text in one Lua state and routes the calls scripts make back into the engine. The
 * constructor creates the state and registers a closure for each script row, carrying the host and
 * that row; dispatch reads both back and runs the row against the current game. The constructor
 * opens no library, so init has to run before scripts can use the libraries, require or the
 * console. doString, gofile and the buffer form of doStringGetError all go through its std::string
 * form, which loads and calls the text and restores the stack.
 */
#include "script/lua.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/game.h"
#include "script/args.h"
#include "script/binding.h"
#include "script/luatext.h"

namespace {
// Upvalue 1: the host, upvalue 2: the row. Every name gets its own closure.
int dispatch(lua_State* L) {
    auto* host = static_cast<tarnlua*>(lua_touserdata(L, lua_upvalueindex(1)));
    auto* row = static_cast<const tarnscriptrow*>(lua_touserdata(L, lua_upvalueindex(2)));
    // The game is looked up on each call instead of being bound into the closure, so setScriptGame
    // also takes effect for names registered earlier. With no game set, a script call returns no
    // values and raises no error.
    tarngame* game = host ? host->getScriptGame() : nullptr;
    if (!game || !row) {
        lua_settop(L, 0);
        return 0;
    }
    return row->fn.run(L, *game);
}

// io.popen of the 5.0 library the scripts were written for: not available.
int noPopen(lua_State* L) { return luaL_error(L, "'popen' not supported"); }

// The base library's require of 5.0: Lua files only, found through LUA_PATH
// (the global, then the environment, then "?;?.lua"), remembered in _LOADED.
const char kRequire[] = R"lua(
local type, tostring, error, loadfile = type, tostring, error, loadfile
local open, getenv, gmatch, gsub = io.open, os.getenv, string.gmatch, string.gsub
local loaded = {}
_LOADED = loaded
function require(name)
  if type(name) ~= "string" and type(name) ~= "number" then
    error("bad argument #1 to `require' (string expected, got " .. type(name) .. ")", 0)
  end
  name = tostring(name)
  if loaded[name] then return loaded[name] end
  local path = LUA_PATH
  if type(path) ~= "string" then path = getenv("LUA_PATH") or "?;?.lua" end
  local plain = gsub(name, "%%", "%%%%")
  for template in gmatch(path, "[^;]+") do
    local file = gsub(template, "%?", plain)
    local f = open(file)
    if f then
      f:close()
      local chunk, message = loadfile(file)
      if not chunk then error("error loading package `" .. name .. "' (" .. message .. ")", 0) end
      loaded[name] = true
      local outer = _REQUIREDNAME
      _REQUIREDNAME = name
      local result = chunk()
      _REQUIREDNAME = outer
      if result ~= nil then loaded[name] = result end
      return loaded[name]
    end
  end
  error("could not load package `" .. name .. "' from path `" .. path .. "'", 0)
end
)lua";

// The buffer needs limit + 1 bytes: used can reach limit, and the terminator goes there. Text past
// the limit is dropped.
void appendBounded(char* line, std::size_t& used, std::size_t limit, const char* text) {
    for (const char* p = text; *p && used < limit; ++p) line[used++] = *p;
    line[used] = '\0';
}
} // namespace

tarnlua::tarnlua() {
    L_ = luaL_newstate();
    if (L_) registerNames();
}

tarnlua::~tarnlua() {
    if (L_) lua_close(L_);
}

void tarnlua::registerNames() {
    for (const tarnscriptrow* row : allScriptRows()) {
        lua_pushlightuserdata(L_, this);
        // Lua stores the bare pointer, so the rows must outlive the state. The const is cast away
        // only because light userdata takes a void*; dispatch restores it.
        lua_pushlightuserdata(L_, const_cast<tarnscriptrow*>(row));
        lua_pushcclosure(L_, dispatch, 2);
        lua_setglobal(L_, row->name);
    }
    lua_settop(L_, 0);
}

void tarnlua::diagnostic(const char* text) {
    if (game_) game_->getConsole().print(text);
}

void tarnlua::init() {
    if (!L_) return;
    // 5.1 openers need a call frame of their own; each runs protected.
    static const luaL_Reg libraries[] = {
        {"", luaopen_base},           {LUA_TABLIBNAME, luaopen_table},   {LUA_IOLIBNAME, luaopen_io},
        {LUA_OSLIBNAME, luaopen_os},  {LUA_STRLIBNAME, luaopen_string},  {LUA_MATHLIBNAME, luaopen_math},
    };
    // Set before the libraries open, because diagnostic prints nothing while game_ is null.
    game_ = getGame();
    for (const luaL_Reg& lib : libraries) {
        lua_pushcfunction(L_, lib.func);
        lua_pushstring(L_, lib.name);
        if (lua_pcall(L_, 1, 0, 0) != 0) {
            const char* msg = lua_tostring(L_, -1);
            diagnostic(msg ? msg : "LUA library failed to open");
            lua_pop(L_, 1);
        }
    }
    lua_getglobal(L_, LUA_IOLIBNAME);
    if (lua_istable(L_, -1)) {
        lua_pushcfunction(L_, noPopen);
        lua_setfield(L_, -2, "popen");
    }
    lua_pop(L_, 1);
    std::string error;
    const bool failed = [&] {
        // The require text has to reach Lua even when a runner is set, so the runner is moved
        // aside for this one call. Clearing it explicitly matters: a moved-from std::function may
        // still hold a target.
        Runner saved = std::move(runner_);
        runner_ = nullptr;
        const bool f = doStringGetError(kRequire, &error);
        runner_ = std::move(saved);
        return f;
    }();
    if (failed) diagnostic(error.c_str());
    // Bound after the libraries, since luaopen_base defines its own print and would otherwise
    // replace this one.
    for (const char* name : {"print", "write"}) {
        lua_pushlightuserdata(L_, this);
        lua_pushcclosure(L_, printToConsole, 1);
        lua_setglobal(L_, name);
    }
    lua_settop(L_, 0);
    setScriptGame(game_);
    diagnostic("LUA intialized");
}

void tarnlua::doString(const char* text) {
    std::string error;
    doStringGetError(text, &error);
}

bool tarnlua::doStringGetError(const char* text, std::string* error) {
    // A runner takes over before the state is checked, so it works even without Lua. It receives
    // "" in place of null.
    if (runner_) return runner_(text ? text : "", error);
    if (!L_) {
        if (error) *error = "no Lua state";
        return true;
    }
    const char* chunk = text ? text : "";
    const int top = lua_gettop(L_);
    int rc = luaL_loadbuffer(L_, chunk, std::strlen(chunk), "line");
    if (rc == 0) rc = lua_pcall(L_, 0, 0, 0);
    if (rc != 0) {
        if (error) {
            // error() and error({}) leave no text.
            const char* msg = lua_isstring(L_, -1) ? lua_tostring(L_, -1) : nullptr;
            // lua_isstring also accepts numbers, so error(5) yields "5", while a table gets the
            // fixed text below.
            if (msg) error->assign(msg, strnlen(msg, kErrorLength));
            else error->assign("(error object is not a string)");
        }
        lua_settop(L_, top);
        return true;
    }
    lua_settop(L_, top);
    return false;
}

bool tarnlua::doStringGetError(const char* text, char* errorOut, std::size_t size) {
    std::string error;
    const bool failed = doStringGetError(text, &error);
    if (errorOut && size > 0) {
        // One byte is kept for the terminator: with size 8, "no Lua state" becomes "no Lua ". A
        // success copies nothing, even if a runner filled in the error.
        const std::size_t n = failed ? std::min(error.size(), size - 1) : 0;
        std::memcpy(errorOut, error.data(), n);
        errorOut[n] = '\0';
    }
    return failed;
}

bool tarnlua::setWorkingDirectory(const char* dir) {
    const char* d = dir ? dir : "";
    if (std::strlen(d) > kWorkingDirLength) {
        diagnostic("working directory too long");
        return false;
    }
    workingDir_ = d;
    return true;
}

bool tarnlua::gofile(const char* name) {
    std::string path = workingDir_ + (name ? name : "");
    for (char& c : path)
        if (c == '\\') c = '/';
    const std::string text = "dofile(" + luaQuote(path) + ")";
    // The limit covers the whole statement, quotes and escapes included. dofile("") takes 10
    // characters, so a path of 249 plain characters just fits.
    if (text.size() > kGofileLength) {
        diagnostic("gofile: file name too long");
        return false;
    }
    // The error stays out of the game, but a modder sees which file failed and why.
    std::string error;
    // A script that fails still makes gofile return true; false means only that the text was too
    // long to run.
    if (doStringGetError(text.c_str(), &error) && !runner_) std::fprintf(stderr, "gofile: %s\n", error.c_str());
    return true;
}

int tarnlua::printToConsole(lua_State* L) {
    auto* host = static_cast<tarnlua*>(lua_touserdata(L, lua_upvalueindex(1)));
    char line[kPrintLength + 1] = {};
    std::size_t used = 0;
    // Each pass handles argument 1 and then removes it, so the next one moves down into its place.
    // print("a", nil, true) gives "a nil true " with a trailing space, and a call without
    // arguments prints an empty line.
    while (lua_gettop(L) > 0) {
        switch (lua_type(L, 1)) {
        case LUA_TNIL: appendBounded(line, used, kPrintLength, "nil "); break;
        case LUA_TBOOLEAN: appendBounded(line, used, kPrintLength, lua_toboolean(L, 1) ? "true " : "false "); break;
        case LUA_TTABLE: appendBounded(line, used, kPrintLength, "table "); break;
        case LUA_TNUMBER:
            appendBounded(line, used, kPrintLength, scriptNumberText(lua_tonumber(L, 1)).c_str());
            appendBounded(line, used, kPrintLength, " ");
            break;
        case LUA_TSTRING:
            appendBounded(line, used, kPrintLength, lua_tostring(L, 1));
            appendBounded(line, used, kPrintLength, " ");
            break;
        default: break;   // functions, userdata and threads print nothing
        }
        lua_remove(L, 1);
    }
    if (host && host->game_) host->game_->getConsole().print(line);
    return 0;
}
