#pragma once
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

// Opens a document or web address with the desktop's opener.
bool openDocument(const std::string& target);

} // namespace plat
