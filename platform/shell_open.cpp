/*
 * Starts external desktop programs found through FindProgramOnPath. SpawnDetached forks twice: the
 * middle process starts a new session, forks the program and exits at once, so the caller reaps it
 * right away and the program runs unwaited; a close-on-exec status pipe carries back any errno.
 * ShellOpenFile and OpenFolderInExplorer hand paths to xdg-open that way, while RunAndWait forks
 * once and waits, polling with a callback, for MailAttachment's xdg-email.
 */
#include "platform/shell_open.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "platform/file.h"
#include "platform/path_parts.h"
#include "platform/run_program.h"

namespace brx {

namespace {

// Used only in children after fork: _exit skips exit handlers and stdio buffers copied from the
// parent.
void ReportAndExit(int pipeFd, int error) {
    ssize_t ignored = ::write(pipeFd, &error, sizeof error);
    (void)ignored;
    ::_exit(127);
}

}  // namespace

int SpawnDetached(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& workingFolder) {
    std::string executable = FindProgramOnPath(program);
    if (executable.empty()) return ENOENT;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    int status[2];
    if (::pipe2(status, O_CLOEXEC) != 0) return errno;
    pid_t child = ::fork();
    if (child < 0) {
        int error = errno;
        ::close(status[0]);
        ::close(status[1]);
        return error;
    }
    if (child == 0) {
        // The middle process exits at once; the opener is adopted by init and reaped there.
        ::close(status[0]);
        ::setsid();
        pid_t opener = ::fork();
        if (opener < 0) ReportAndExit(status[1], errno);
        if (opener > 0) ::_exit(0);
        if (!workingFolder.empty() && ::chdir(workingFolder.c_str()) != 0)
            ReportAndExit(status[1], errno);
        ::execv(executable.c_str(), argv.data());
        ReportAndExit(status[1], errno);
    }
    ::close(status[1]);
    int waited;
    // Reaps the middle process, which exits right after its fork, so this does not wait for the
    // program itself.
    do waited = ::waitpid(child, nullptr, 0);
    while (waited < 0 && errno == EINTR);
    int error = 0;
    ssize_t n;
    // Blocks until every write end is gone: the opener's closes on a successful execv or after it
    // reports an errno.
    do n = ::read(status[0], &error, sizeof error);  // end of file: exec succeeded
    while (n < 0 && errno == EINTR);
    ::close(status[0]);
    return n == ssize_t(sizeof error) ? error : 0;
}

bool ShellOpenFile(std::string_view path, bool raiseOnError) {
    // Absolute, so a name starting with "-" can never read as an option.
    std::error_code ec;
    std::string full = std::filesystem::absolute(std::string(path), ec).string();
    // When no absolute path can be made, the path is passed as given.
    if (ec) full = std::string(path);
    // The file's folder becomes the working folder; an absolute path always gives a non-empty
    // FolderOf.
    int error = SpawnDetached("xdg-open", {full}, FolderOf(full));
    if (error == 0) return true;
    if (raiseOnError)
        throw EShellOpenError(std::string(std::strerror(error)) + " \n( " + std::string(path) +
                              " )");
    return false;
}

bool OpenFolderInExplorer(std::string_view folder) {
    std::string_view name = folder;
    while (name.size() > 1 && name.back() == '/') name.remove_suffix(1);
    std::optional<FileStamp> found = TryStatFile(std::string(name));
    // A missing or non-folder path returns false without running xdg-open.
    return found && found->isFolder() && ShellOpenFile(name, false);
}

int RunAndWait(const std::string& program, const std::vector<std::string>& arguments,
               const std::function<void()>& whileWaiting) {
    std::string executable = FindProgramOnPath(program);
    if (executable.empty()) return -1;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        ::execv(executable.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    for (;;) {
        // With a callback, waitpid polls (WNOHANG) and the loop sleeps 20 ms, so whileWaiting runs
        // about 50 times a second; without one it blocks.
        pid_t waited = ::waitpid(child, &status, whileWaiting ? WNOHANG : 0);
        if (waited == child) break;
        if (waited < 0 && errno != EINTR) return -1;
        if (waited == 0) {
            whileWaiting();
            ::usleep(20000);
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool MailAttachment(std::string_view path, const std::function<void()>& whileWaiting) {
    std::error_code ec;
    std::string full = std::filesystem::absolute(std::string(path), ec).string();
    // Unlike ShellOpenFile, a path that cannot be made absolute is a failure here.
    if (ec) return false;
    return RunAndWait("xdg-email", {"--attach", full}, whileWaiting) == 0;
}

}  // namespace brx
