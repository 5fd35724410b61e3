#include "platform/files/files.h"
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <algorithm>

namespace plat {

std::string mapPath(const std::string& gamePath) {
    std::string out = gamePath;
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

std::vector<std::string> findFiles(const std::string& pattern) {
    std::vector<std::string> names;
    std::string p = mapPath(pattern);
    size_t slash = p.rfind('/');
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : p.substr(0, slash));
    std::string wild = slash == std::string::npos ? p : p.substr(slash + 1);
    if (wild.empty()) return names;
    DIR* d = opendir(dir.c_str());
    if (!d) return names;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        if (fnmatch(wild.c_str(), name.c_str(), FNM_NOESCAPE) == 0) names.push_back(name);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

bool fileExists(const std::string& gamePath) {
    struct stat st {};
    return stat(mapPath(gamePath).c_str(), &st) == 0;
}

bool isDirectory(const std::string& gamePath) {
    struct stat st {};
    return stat(mapPath(gamePath).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace plat
