#pragma once
// The script binding: one table row per script name, built from the engine
// call and the parameter list with its defaults. The reading, the clearing of
// the stack and the result all happen here, so no row touches the Lua stack.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "script/args.h"

class tarngame;

struct tarnscriptfn {
    int results = 0;   // values pushed: 0, 1 or 3 (threetwos)
    std::function<int(lua_State*, tarngame&)> run;
};

struct tarnscriptrow {
    const char* name;
    tarnscriptfn fn;
};

// The rows of each group; every name is registered as its own global.
const std::vector<tarnscriptrow>& engineScriptRows();    // engine and world
const std::vector<tarnscriptrow>& worldScriptRows();     // mobs, sprites and the world
const std::vector<tarnscriptrow>& careerScriptRows();    // career
const std::vector<tarnscriptrow>& menuScriptRows();      // menus
const std::vector<tarnscriptrow>& comicScriptRows();     // comic cut-scenes
const std::vector<tarnscriptrow>& netScriptRows();       // multiplayer and test commands
const std::vector<tarnscriptrow>& templateScriptRows();  // type templates
// All rows in registration order.
std::vector<const tarnscriptrow*> allScriptRows();

// Result pushing (numbers for ints and floats alike).
int scriptPush(lua_State* L, int32_t v);
int scriptPush(lua_State* L, float v);
int scriptPush(lua_State* L, double v);
int scriptPush(lua_State* L, bool v);
int scriptPush(lua_State* L, const std::string& v);
int scriptPush(lua_State* L, const char* v);

namespace tarnbind {

// Parameter kinds. A row lists one per parameter, in reading order.
struct Int { int32_t def; };
struct Float { float def; };
struct Bool {};
struct Text { const char* def; std::size_t max; };
// "With a value / without one": the engine learns whether one was given.
struct OptInt {};
struct OptText { std::size_t max; };
// A string or a number read as a number (a string that is no number reads 0).
struct Lenient { double def; };
struct OptLenient {};
// Index 1 read as a number without test or removal.
struct Peek {};

constexpr std::size_t kText = 255;

inline Int I(int32_t d = 0) { return {d}; }
inline Float F(float d = 0.0f) { return {d}; }
inline Bool B() { return {}; }
inline Text S(const char* d = "", std::size_t max = kText) { return {d, max}; }
inline OptInt OI() { return {}; }
inline OptText OS(std::size_t max = kText) { return {max}; }

inline int32_t read(tarnargs& a, const Int& p) { int32_t v = p.def; a.take(v); return v; }
inline float read(tarnargs& a, const Float& p) { float v = p.def; a.take(v); return v; }
inline bool read(tarnargs& a, const Bool&) { bool v = false; a.take(v); return v; }
inline std::string read(tarnargs& a, const Text& p) {
    std::string v(p.def);
    a.take(v, p.max);
    return v;
}
inline std::optional<int32_t> read(tarnargs& a, const OptInt&) {
    int32_t v = 0;
    return a.take(v) ? std::optional<int32_t>(v) : std::nullopt;
}
inline std::optional<std::string> read(tarnargs& a, const OptText& p) {
    std::string v;
    return a.take(v, p.max) ? std::optional<std::string>(std::move(v)) : std::nullopt;
}
inline double read(tarnargs& a, const Lenient& p) { double v = p.def; a.takeLenient(v); return v; }
inline std::optional<double> read(tarnargs& a, const OptLenient&) {
    double v = 0.0;
    return a.takeLenient(v) ? std::optional<double>(v) : std::nullopt;
}
inline double read(tarnargs& a, const Peek&) { return a.peekNumber(); }

template <class P>
using ValueOf = decltype(read(std::declval<tarnargs&>(), std::declval<const P&>()));

// A row's function from an engine call fn(game, values...) and its parameters.
template <class Fn, class... Ps>
tarnscriptfn bind(Fn fn, Ps... ps) {
    using R = std::invoke_result_t<Fn, tarngame&, ValueOf<Ps>&...>;
    tarnscriptfn f;
    f.results = std::is_void_v<R> ? 0 : 1;
    f.run = [fn, ps...](lua_State* L, tarngame& g) -> int {
        tarnargs a(L);
        // Braced initialisation runs left to right: the parameters are read in order.
        std::tuple<ValueOf<Ps>...> values{read(a, ps)...};
        a.clear();
        auto call = [&](auto&... v) -> R { return std::invoke(fn, g, v...); };
        if constexpr (std::is_void_v<R>) {
            std::apply(call, values);
            return 0;
        } else {
            return scriptPush(L, std::apply(call, values));
        }
    };
    return f;
}

// Record builders: a record starts from its defaults, then every field takes
// its argument in list order; the finished record goes to the engine.
struct Field {
    enum Kind : uint8_t { Int32, Float32, Flag, Name } kind;
    uint16_t offset;
    uint16_t size;     // bytes of a name field (terminator included)
    int16_t mirror;    // a second place the value is also written to, or -1
};
inline Field fi(std::size_t off, int mirror = -1) {
    return {Field::Int32, uint16_t(off), 4, int16_t(mirror)};
}
inline Field ff(std::size_t off) { return {Field::Float32, uint16_t(off), 4, -1}; }
inline Field fb(std::size_t off, int mirror = -1) { return {Field::Flag, uint16_t(off), 1, int16_t(mirror)}; }
inline Field fs(std::size_t off, std::size_t size) { return {Field::Name, uint16_t(off), uint16_t(size), -1}; }

void readField(tarnargs& a, unsigned char* record, std::size_t recordSize, const Field& field);

template <class Rec, class Fn>
tarnscriptfn record(Rec (*defaults)(), std::vector<Field> fields, Fn fn) {
    static_assert(std::is_trivially_copyable_v<Rec>, "records are byte images");
    for (const Field& f : fields) {
        assert(f.offset + f.size <= sizeof(Rec));
        assert(f.mirror < 0 || f.mirror + f.size <= int(sizeof(Rec)));
        (void)f;
    }
    using R = std::invoke_result_t<Fn, tarngame&, const Rec&>;
    tarnscriptfn out;
    out.results = std::is_void_v<R> ? 0 : 1;
    out.run = [defaults, fields, fn](lua_State* L, tarngame& g) -> int {
        tarnargs a(L);
        Rec r = defaults();
        for (const Field& f : fields) readField(a, reinterpret_cast<unsigned char*>(&r), sizeof(Rec), f);
        a.clear();
        if constexpr (std::is_void_v<R>) {
            std::invoke(fn, g, static_cast<const Rec&>(r));
            return 0;
        } else {
            return scriptPush(L, std::invoke(fn, g, static_cast<const Rec&>(r)));
        }
    };
    return out;
}

} // namespace tarnbind
