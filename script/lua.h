#pragma once
// The script host: the game's one Lua state, the script names registered in it,
// the working directory that "gofile" runs files from, and the runners of
// script text for the engine.
#include <cstddef>
#include <functional>
#include <string>

struct lua_State;
class tarngame;

class tarnlua {
public:
    // Test hook: when set, doString and doStringGetError hand the text to the
    // runner instead of Lua. It answers like doStringGetError (true on failure).
    using Runner = std::function<bool(const char* text, std::string* error)>;

    static constexpr std::size_t kWorkingDirLength = 79;   // characters
    static constexpr std::size_t kErrorLength = 203;       // characters kept of an error
    static constexpr std::size_t kPrintLength = 79;        // characters of a console line
    static constexpr std::size_t kGofileLength = 259;      // characters of the text gofile builds

    // A state with every registered script name and no library yet.
    tarnlua();
    ~tarnlua();
    tarnlua(const tarnlua&) = delete;
    tarnlua& operator=(const tarnlua&) = delete;

    // Opens the libraries, binds "print" and "write" to the console and the
    // script functions to the current game.
    void init();

    // Runs script text as the chunk "line"; errors are dropped.
    void doString(const char* text);
    // Runs script text; true on failure, with at most kErrorLength characters
    // of the error in `error` (when given), false when it ran through. The
    // stack is left as it was.
    bool doStringGetError(const char* text, std::string* error);
    // As above, the error cut to fit `size` bytes with its terminator (empty
    // after a success).
    bool doStringGetError(const char* text, char* errorOut, std::size_t size);

    // The prefix of every file "gofile" runs, given with its trailing "/".
    // Longer than kWorkingDirLength: refused, the old one stays (false).
    bool setWorkingDirectory(const char* dir);
    const std::string& getWorkingDirectory() const { return workingDir_; }
    // Builds dofile("<working dir><name>") and runs it; a name that would make
    // the text longer than kGofileLength runs nothing (false). An error inside
    // the file is not passed on; it is written to standard error.
    bool gofile(const char* name);

    void setRunner(Runner r) { runner_ = std::move(r); }

    // The game every script function acts on.
    void setScriptGame(tarngame* game) { game_ = game; }
    tarngame* getScriptGame() const { return game_; }
    lua_State* getState() const { return L_; }

    // The C function behind "print" and "write": one console line of the arguments.
    static int printToConsole(lua_State* L);

private:
    void registerNames();
    void diagnostic(const char* text);

    lua_State* L_ = nullptr;
    tarngame* game_ = nullptr;
    Runner runner_;
    std::string workingDir_ = "lua/";
};
