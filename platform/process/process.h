#pragma once
#include <memory>
#include <string>
#include <vector>

namespace plat {

// Starts a program with an argument vector (never through a shell), in the
// given working folder ("" keeps the current one). Nobody waits for it: its
// exit is reaped so no zombie stays. False when it cannot be started.
// args are the arguments after the program name; a program name without '/'
// is looked up in PATH. File descriptors above 2 are not inherited.
bool spawnProgram(const std::string& program, const std::vector<std::string>& args,
                  const std::string& workingDir = "");

// A document or web address being opened by the desktop's opener. The opener
// may run as long as the viewer it starts, so it is watched, never awaited:
// poll() answers Running until it has ended.
class DocumentOpening {
public:
    enum class State { Running, Opened, Failed };
    virtual ~DocumentOpening() = default;
    virtual State poll() = 0;
    // Once Failed: why, in words for the user.
    virtual std::string reason() const = 0;
};

// The desktop's opener: it finds the program that shows a file or a web page.
constexpr const char* kDesktopOpener = "xdg-open";

// Starts the opener on the target, in its own session with the current
// working folder. Failed at once when the opener cannot be started; never
// null. An opening dropped while Running leaves the opener running.
std::unique_ptr<DocumentOpening> openDocument(const std::string& target,
                                              const std::string& opener = kDesktopOpener);

// Why an opener that ended with this wait status failed ("" for success).
std::string openerFailure(const std::string& opener, int waitStatus);

} // namespace plat
