/*
 * Works on host files through POSIX calls: lists folders by pattern, tests paths and replaces a
 * file by way of a temporary. Listing and testing pass the name through mapPath first, while
 * replaceFileDurably takes its path as it is. The replacement keeps a fixed order of write, flush,
 * close, rename and folder flush, so that the text reaches the disk before the final name points
 * to it. Its failures return false with a message made from errno.
 */
#include "platform/files/files.h"
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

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
    // A pattern that ends in a slash names no entries, so the result is empty.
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

namespace {

// write may take fewer bytes than asked, so the loop advances by n until none remain; an
// interrupted call is repeated.
bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

std::string reason(const std::string& what, const std::string& path) {
    return what + " " + path + " (" + std::strerror(errno) + ")";
}

} // namespace

bool replaceFileDurably(const std::string& path, const std::string& text, std::string& problem) {
    std::string folder = std::filesystem::path(path).parent_path().string();
    if (folder.empty()) folder = ".";
    std::error_code ec;
    // The error is not checked here: without the folder a later step fails and reports its own
    // reason.
    std::filesystem::create_directories(folder, ec);
    const std::string temp = path + ".tmp";
    // Whatever an earlier run left under the temporary's name goes first: a
    // link there must not lead the new text elsewhere.
    if (::unlink(temp.c_str()) != 0 && errno != ENOENT) {
        problem = reason("cannot remove", temp);
        return false;
    }
    // O_EXCL fails if the name has reappeared since the unlink, so the text goes into a file
    // created by this call.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        problem = reason("cannot write", temp);
        return false;
    }
    const bool synced = writeAll(fd, text.data(), text.size()) && ::fsync(fd) == 0;
    // close can overwrite errno, so the value from a failed write or fsync is kept for the
    // message.
    const int savedErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!synced || !closed) {
        if (!synced) errno = savedErrno;
        // Built before the unlink, which could change errno.
        problem = reason("cannot write", temp);
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        problem = reason("cannot replace", path);
        ::unlink(temp.c_str());
        return false;
    }
    // The rename lives in the folder: until the folder is flushed a crash may
    // bring the old entry back.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        problem = reason("cannot flush the folder", folder);
        return false;
    }
    // Some file systems cannot flush a folder (EINVAL); their renames are as
    // durable as they get.
    const bool dirSynced = ::fsync(dir) == 0 || errno == EINVAL;
    if (!dirSynced) problem = reason("cannot flush the folder", folder);
    ::close(dir);
    return dirSynced;
}

} // namespace plat
