#include "platform/process/process.h"
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>

extern char** environ;

namespace plat {

namespace {

// The argument vector, the attributes and the file actions of a start: its
// own session, default signal handling, nothing of ours inherited above 2.
// Everything is prepared before any fork(), so a forked child only spawns.
class SpawnSetup {
public:
    SpawnSetup(const std::string& program, const std::vector<std::string>& args, const std::string& workingDir)
        : words_(1, program) {
        words_.insert(words_.end(), args.begin(), args.end());
        for (std::string& w : words_) argv_.push_back(w.data());
        argv_.push_back(nullptr);
        posix_spawn_file_actions_init(&actions_);
        if (!workingDir.empty()) posix_spawn_file_actions_addchdir_np(&actions_, workingDir.c_str());
        posix_spawn_file_actions_addclosefrom_np(&actions_, 3);  // no sockets or files of ours
        posix_spawnattr_init(&attr_);
        sigset_t none, defaults;
        sigemptyset(&none);
        sigemptyset(&defaults);
        for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD}) sigaddset(&defaults, s);
        posix_spawnattr_setsigmask(&attr_, &none);
        posix_spawnattr_setsigdefault(&attr_, &defaults);
        posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
    }
    ~SpawnSetup() {
        posix_spawnattr_destroy(&attr_);
        posix_spawn_file_actions_destroy(&actions_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    // 0 and the child's id, or the error number.
    int spawn(pid_t& child) { return posix_spawnp(&child, argv_[0], &actions_, &attr_, argv_.data(), environ); }

private:
    std::vector<std::string> words_;  // argv_ points into these
    std::vector<char*> argv_;
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attr_;
};

class WatchedOpening final : public DocumentOpening {
public:
    WatchedOpening(std::string opener, pid_t pid) : opener_(std::move(opener)), pid_(pid) {}
    State poll() override {
        if (state_ != State::Running) return state_;
        int status = 0;
        pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == 0 || (r < 0 && errno == EINTR)) return state_;
        if (r < 0) {
            // ECHILD: the program reaps its children itself; the outcome is unknown, so nothing to report.
            state_ = State::Opened;
            return state_;
        }
        reason_ = openerFailure(opener_, status);
        state_ = reason_.empty() ? State::Opened : State::Failed;
        return state_;
    }
    std::string reason() const override { return reason_; }

private:
    std::string opener_;
    pid_t pid_;
    State state_ = State::Running;
    std::string reason_;
};

class FailedOpening final : public DocumentOpening {
public:
    explicit FailedOpening(std::string reason) : reason_(std::move(reason)) {}
    State poll() override { return State::Failed; }
    std::string reason() const override { return reason_; }

private:
    std::string reason_;
};

} // namespace

// The program is started by a short-lived intermediate child and so becomes a
// child of init, which reaps it; the caller's own SIGCHLD handling stays as it is.
bool spawnProgram(const std::string& program, const std::vector<std::string>& args, const std::string& workingDir) {
    if (program.empty()) return false;
    SpawnSetup setup(program, args, workingDir);
    bool ok = false;
    pid_t child = fork();
    if (child == 0) {
        pid_t started = 0;
        _exit(setup.spawn(started) == 0 ? 0 : 127);
    }
    if (child > 0) {
        int status = 0;
        pid_t r;
        while ((r = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
        }
        // ECHILD: the caller ignores SIGCHLD or reaps children itself; the status is gone.
        ok = r < 0 ? errno == ECHILD : (WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    return ok;
}

// The opener stays a child of ours, so that its exit status can be read.
std::unique_ptr<DocumentOpening> openDocument(const std::string& target, const std::string& opener) {
    if (target.empty()) return std::make_unique<FailedOpening>("there is nothing to open");
    SpawnSetup setup(opener, {target}, "");
    pid_t pid = 0;
    const int rc = setup.spawn(pid);
    if (rc == ENOENT)
        return std::make_unique<FailedOpening>("the desktop's opener " + opener +
                                               " is not installed (Debian package xdg-utils)");
    if (rc != 0) return std::make_unique<FailedOpening>(opener + " could not be started: " + std::strerror(rc));
    return std::make_unique<WatchedOpening>(opener, pid);
}

// xdg-open's exit statuses, as its manual gives them.
std::string openerFailure(const std::string& opener, int waitStatus) {
    if (WIFSIGNALED(waitStatus)) return opener + " was stopped by signal " + std::to_string(WTERMSIG(waitStatus));
    if (!WIFEXITED(waitStatus)) return opener + " ended abnormally";
    switch (WEXITSTATUS(waitStatus)) {
    case 0: return "";
    case 1: return opener + " did not understand the request";
    case 2: return "the file does not exist";
    case 3: return "no program that can show it is installed";
    case 4: return "the program that should show it failed";
    default: return opener + " failed with exit status " + std::to_string(WEXITSTATUS(waitStatus));
    }
}

} // namespace plat
