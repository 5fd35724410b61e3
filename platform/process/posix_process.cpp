#include "platform/process/process.h"
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>

extern char** environ;

namespace plat {

// The program is started by a short-lived intermediate child and so becomes a
// child of init, which reaps it; the caller's own SIGCHLD handling stays as it is.
bool spawnProgram(const std::string& program, const std::vector<std::string>& args, const std::string& workingDir) {
    if (program.empty()) return false;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    // Everything is prepared before fork(): the intermediate child only spawns and exits.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!workingDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);  // no sockets or files of ours
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD}) sigaddset(&defaults, s);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);

    bool ok = false;
    pid_t child = fork();
    if (child == 0) {
        pid_t started = 0;
        int rc = posix_spawnp(&started, argv[0], &actions, &attr, argv.data(), environ);
        _exit(rc == 0 ? 0 : 127);
    }
    if (child > 0) {
        int status = 0;
        pid_t r;
        while ((r = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
        }
        // ECHILD: the caller ignores SIGCHLD or reaps children itself; the status is gone.
        ok = r < 0 ? errno == ECHILD : (WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    return ok;
}

bool openDocument(const std::string& target) { return spawnProgram("xdg-open", {target}); }

} // namespace plat
