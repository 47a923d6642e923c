#pragma once

// Helpers of the compression driver's tests: a source tree, a shell that records what it is
// given, and archives checked with Python's zipfile, unzip and 7z.

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/jobs/job_shell.h"
#include "tests/app/jobs/job_fakes.h"
#include "tests/platform/test_dir.h"

namespace brx::test {

// Runs a program by argument vector with its output going to `out` (a file; /dev/null to drop
// it) and waits for it; its exit status, -1 when it did not end normally.
inline int RunInto(const std::vector<std::string>& args, const std::string& out) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                       0600);
    ::posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int started = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline int RunQuiet(const std::vector<std::string>& args) {
    return RunInto(args, "/dev/null");
}

// The program's standard output.
inline std::string Capture(const std::vector<std::string>& args) {
    TestDir dir;
    RunInto(args, dir / "out");
    return Slurp(dir / "out");
}

// a/ holds plain names, one without a dot, a dot-file and a UTF-8 name; a/sub/ one file and
// a/sub/deep/ another.
inline void MakeSourceFolder(const std::filesystem::path& dir) {
    const std::map<std::string, std::string> files = {
        {"a/x.txt", "ex"},
        {"a/y.txt", "why"},
        {"a/README", "no dot"},
        {"a/.hidden", "dot-file"},
        {"a/caf\xc3\xa9 \xe6\x96\x87.txt", "utf-8"},
        {"a/sub/s.txt", "sub"},
        {"a/sub/deep/d.txt", "deep"},
    };
    for (const auto& [name, content] : files) {
        std::filesystem::create_directories((dir / name).parent_path());
        std::ofstream(dir / name, std::ios::binary) << content;
    }
}

inline unsigned ModeOf(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

// Records each file opened or mailed, with whether it existed and what it held then.
struct TRecordingShell : TJobShell {
    struct TCall {
        std::string Path;
        bool Existed = false;
        std::string Content;
        unsigned FolderMode = 0;  // of the file's folder
    };
    std::vector<TCall> Opened, Mailed;
    bool MailWorks = true;

    static TCall Look(const std::string& path) {
        return {path, std::filesystem::exists(path), Slurp(path),
                ModeOf(std::filesystem::path(path).parent_path())};
    }
    bool OpenFile(const std::string& path) override {
        Opened.push_back(Look(path));
        return true;
    }
    bool OpenFolder(const std::string& folder) override { return OpenFile(folder); }
    bool MailFile(const std::string& path) override {
        Mailed.push_back(Look(path));
        return MailWorks;
    }
};

// What Python's zipfile sees of an archive: its names, which are encrypted, its comment and
// testzip()'s verdict ("ok" or the first bad name).
struct TZipView {
    std::vector<std::string> Names;
    std::vector<std::string> Encrypted;
    std::string Comment;
    std::string Test;
};

inline std::map<std::string, TZipView> ViewZips(const std::vector<std::string>& archives,
                                                const std::string& password = "") {
    std::vector<std::string> args = {
        "python3", "-c",
        "import sys, zipfile\n"
        "pw = sys.argv[1].encode() or None\n"
        "for a in sys.argv[2:]:\n"
        "    with zipfile.ZipFile(a) as z:\n"
        "        if pw: z.setpassword(pw)\n"
        "        bad = z.testzip()\n"
        "        print('A\\t' + a + '\\t' + ('ok' if bad is None else bad) + '\\t' + "
        "z.comment.hex())\n"
        "        for i in z.infolist():\n"
        "            print('E\\t' + i.filename + '\\t' + str(i.flag_bits & 1))\n",
        password};
    args.insert(args.end(), archives.begin(), archives.end());
    std::string out = Capture(args);
    std::map<std::string, TZipView> views;
    TZipView* view = nullptr;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string x; std::getline(fields, x, '\t');) f.push_back(x);
        if (!f.empty() && f[0] == "A") f.resize(4);  // an empty comment ends the line
        if (f.size() == 4 && f[0] == "A") {
            view = &views[f[1]];
            view->Test = f[2];
            for (size_t i = 0; i + 1 < f[3].size(); i += 2)
                view->Comment += char(std::stoi(f[3].substr(i, 2), nullptr, 16));
        } else if (view && f.size() == 3 && f[0] == "E") {
            view->Names.push_back(f[1]);
            if (f[2] == "1") view->Encrypted.push_back(f[1]);
        }
    }
    return views;
}

// unzip -t and 7z t both pass.
inline bool ToolsAccept(const std::string& archive, const std::string& password = "") {
    std::vector<std::string> unzip = {"unzip", "-qq", "-t"};
    std::vector<std::string> sevenZip = {"7z", "t", "-bso0", "-bsp0"};
    if (!password.empty()) {
        unzip.insert(unzip.end(), {"-P", password});
        sevenZip.push_back("-p" + password);
    }
    unzip.push_back(archive);
    sevenZip.push_back(archive);
    return RunQuiet(unzip) == 0 && RunQuiet(sevenZip) == 0;
}

}  // namespace brx::test
