#pragma once
#include <string>
#include <vector>

namespace plat {

// Turns a game path ("textures\default.dds") into a host path ("textures/default.dds").
std::string mapPath(const std::string& gamePath);

// Names (not paths) of the entries of a folder that match a wildcard pattern
// ("*", "*.lua", "slot?.fsv"); the folder part of the pattern may use '\' or '/'.
// Sorted by name; "." and ".." are not listed.
std::vector<std::string> findFiles(const std::string& pattern);

bool fileExists(const std::string& gamePath);
bool isDirectory(const std::string& gamePath);

} // namespace plat
