/*
 * Runs a program in a forked child wired to three close-on-exec pipes: standard output, standard
 * error, and a status pipe on which the child writes its errno if setup or execv fails. The parent
 * closes the write ends, drains both output pipes, reaps the child, and only then reads the status
 * pipe, where end of file means execv succeeded. DescribeFailure turns the resulting TProgramRun
 * into one line.
 */
#include "platform/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace brx {

namespace {

std::vector<std::string> SearchFolders() {
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "/usr/bin:/bin";
    std::vector<std::string> folders;
    // Splits at each colon; ":a" yields "" then "a", an empty entry that FindProgramOnPath reads
    // as the current folder, while a trailing colon adds nothing.
    for (size_t colon; (colon = rest.find(':')) != rest.npos; rest.remove_prefix(colon + 1))
        folders.emplace_back(rest.substr(0, colon));
    if (!rest.empty()) folders.emplace_back(rest);
    return folders;
}

void CloseAll(std::initializer_list<int> fds) {
    for (int fd : fds)
        if (fd >= 0) ::close(fd);
}

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void ExecChild(const std::string& executable, const std::vector<char*>& argv,
                            int output, int errors, int status) {
    int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    // dup2 gives fds 0, 1 and 2 without close-on-exec, so they survive execv, while the pipe ends
    // and /dev/null, opened close-on-exec, vanish.
    if (null < 0 || ::dup2(null, 0) < 0 || ::dup2(output, 1) < 0 || ::dup2(errors, 2) < 0) {
        int error = errno;
        ssize_t ignored = ::write(status, &error, sizeof error);
        (void)ignored;
        ::_exit(127);
    }
    ::execv(executable.c_str(), argv.data());
    // Reached only when execv failed: the errno goes up the status pipe and 127 becomes the exit
    // status.
    int error = errno;
    ssize_t ignored = ::write(status, &error, sizeof error);
    (void)ignored;
    ::_exit(127);
}

// Reads both pipes to their ends, whichever has data, so neither can fill and block the child.
void ReadBoth(int output, int errors, TProgramRun& run) {
    pollfd fds[2] = {{output, POLLIN, 0}, {errors, POLLIN, 0}};
    std::string* sinks[2] = {&run.Output, &run.Errors};
    int open = 2;
    char buffer[4096];
    while (open > 0) {
        // No timeout; a poll failure other than EINTR stops reading with whatever arrived so far.
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, size_t(n));
            } else if (n == 0 || errno != EINTR) {
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

void WaitForEnd(pid_t child, TProgramRun& run) {
    int status = 0;
    pid_t waited;
    do waited = ::waitpid(child, &status, 0);
    while (waited < 0 && errno == EINTR);
    if (waited < 0) return;
    if (WIFEXITED(status)) run.ExitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.Signal = WTERMSIG(status);
}

int ReadStartError(int status) {
    int error = 0;
    ssize_t n;
    do n = ::read(status, &error, sizeof error);  // end of file: exec succeeded
    while (n < 0 && errno == EINTR);
    // A full int is the child's errno; end of file or a short read counts as a successful start.
    return n == ssize_t(sizeof error) ? error : 0;
}

}  // namespace

std::string FindProgramOnPath(const std::string& program) {
    if (program.find('/') != std::string::npos) return program;
    for (const std::string& folder : SearchFolders()) {
        std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

TProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments) {
    TProgramRun run;
    const std::string executable = FindProgramOnPath(program);
    if (executable.empty()) {
        run.StartError = ENOENT;
        return run;
    }
    std::vector<char*> argv;
    // argv[0] is the name as given, not the path found.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    int output[2] = {-1, -1}, errors[2] = {-1, -1}, status[2] = {-1, -1};
    // Close-on-exec everywhere: when execv succeeds the child's status write end closes, which is
    // how the parent learns of the start.
    if (::pipe2(output, O_CLOEXEC) != 0 || ::pipe2(errors, O_CLOEXEC) != 0 ||
        ::pipe2(status, O_CLOEXEC) != 0) {
        run.StartError = errno;
        CloseAll({output[0], output[1], errors[0], errors[1], status[0], status[1]});
        return run;
    }
    pid_t child = ::fork();
    if (child == 0) ExecChild(executable, argv, output[1], errors[1], status[1]);
    if (child < 0) run.StartError = errno;
    // The parent must drop its write ends before reading, or the pipes would never reach end of
    // file.
    CloseAll({output[1], errors[1], status[1]});
    if (child > 0) {
        // Draining before waiting: a child that fills a pipe would block forever while the parent
        // sat in waitpid.
        ReadBoth(output[0], errors[0], run);
        WaitForEnd(child, run);
        // Read after the child ended, so every write end is closed and this cannot block; a failed
        // start leaves ExitStatus 127 but StartError set.
        run.StartError = ReadStartError(status[0]);
    }
    CloseAll({output[0], errors[0], status[0]});
    return run;
}

std::string DescribeFailure(const std::string& program, const std::vector<std::string>& arguments,
                            const TProgramRun& run) {
    if (run.Succeeded()) return {};
    std::string text = program;
    for (const std::string& a : arguments) text += " " + a;
    text += ": ";
    if (run.StartError != 0)
        text += std::strerror(run.StartError);
    else if (run.Signal != 0)
        text += std::string("ended by signal ") + std::to_string(run.Signal);
    else
        text += "exit status " + std::to_string(run.ExitStatus);
    std::string_view said = run.Errors;
    while (!said.empty() && (said.back() == '\n' || said.back() == ' ')) said.remove_suffix(1);
    if (!said.empty()) text += ": " + std::string(said);
    return text;
}

}  // namespace brx
