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

// Puts text into the file at a host path so that a crash or power loss
// leaves either the old file or the whole new one: the text goes to
// path + ".tmp", is flushed to the disk, takes the file's name, and the
// folder's new entry is flushed too. A temporary left by an earlier crash is
// removed first (never written through). Creates the folder when missing.
// False with the reason in problem; the old file then stays as it was.
bool replaceFileDurably(const std::string& path, const std::string& text, std::string& problem);

bool fileExists(const std::string& gamePath);
bool isDirectory(const std::string& gamePath);

} // namespace plat
