#pragma once

// Scripted stand-ins for the job services and archives made for a test.

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/jobs/job_services.h"

extern char** environ;

namespace brx::test {

// Answers from a script; once the script is used up, the safe answers.
struct TScriptedPrompter : TJobPrompter {
    std::deque<TOverwriteAnswer> OverwriteAnswers;
    std::vector<TOverwriteQuestion> OverwriteQuestions;
    std::deque<TPasswordReply> PasswordReplies;
    std::vector<TPasswordQuestion> PasswordQuestions;
    std::vector<TJobNotice> Information, Errors;

    TOverwriteAnswer AskOverwrite(const TOverwriteQuestion& q) override {
        OverwriteQuestions.push_back(q);
        if (OverwriteAnswers.empty()) return TOverwriteAnswer::No;
        TOverwriteAnswer a = OverwriteAnswers.front();
        OverwriteAnswers.pop_front();
        return a;
    }
    TPasswordReply AskPassword(const TPasswordQuestion& q) override {
        PasswordQuestions.push_back(q);
        if (PasswordReplies.empty()) return {};
        TPasswordReply r = PasswordReplies.front();
        PasswordReplies.pop_front();
        return r;
    }
    void ShowInformation(const TJobNotice& n) override { Information.push_back(n); }
    void ShowError(const TJobNotice& n) override { Errors.push_back(n); }
};

struct TListErrorLog : TJobErrorLog {
    std::vector<std::string> Lines;
    bool Broken = false;  // every write fails
    bool Append(std::string_view line) override {
        if (Broken) return false;
        Lines.emplace_back(line);
        return true;
    }
};

struct TRecordingProgress : TJobProgressSink {
    std::vector<std::string> Archives;
    std::vector<TJobStage> Stages;
    int Finished = 0;
    void ArchiveStarted(const std::string& a, int, int) override { Archives.push_back(a); }
    void StageChanged(TJobStage s) override { Stages.push_back(s); }
    void JobFinished() override { ++Finished; }
};

using TFiles = std::map<std::string, std::string>;  // stored name -> content

// Runs a program by argument vector and waits for it; its exit status, -1 when it did not end.
inline int RunArgs(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Archives written by Python's zipfile, all in one run of it.
inline void MakeZips(const std::vector<std::pair<std::filesystem::path, TFiles>>& zips) {
    std::vector<std::string> args = {
        "python3", "-c",
        "import sys, zipfile\n"
        "args, z = sys.argv[1:], None\n"
        "while args:\n"
        "    if args[0] == ':zip:':\n"
        "        if z: z.close()\n"
        "        z = zipfile.ZipFile(args[1], 'w', zipfile.ZIP_DEFLATED)\n"
        "    else:\n"
        "        z.writestr(args[0], args[1])\n"
        "    args = args[2:]\n"
        "z.close()\n"};
    for (const auto& [zip, files] : zips) {
        std::filesystem::create_directories(zip.parent_path());
        args.push_back(":zip:");
        args.push_back(zip.string());
        for (const auto& [name, content] : files) {
            args.push_back(name);
            args.push_back(content);
        }
    }
    if (RunArgs(args) != 0) std::abort();
}

inline void MakeZip(const std::filesystem::path& zip, const TFiles& files) {
    MakeZips({{zip, files}});
}

// An archive by Info-ZIP zip of the files written below a folder (for contents too big to pass
// as arguments); the folder is removed.
inline void ZipFolder(const std::filesystem::path& zip, const std::filesystem::path& folder) {
    std::string command = "cd '" + folder.string() + "' && zip -q -r '" +
                          std::filesystem::absolute(zip).string() + "' .";
    if (std::system(command.c_str()) != 0) std::abort();
    std::filesystem::remove_all(folder);
}

// An archive of one file encrypted with the traditional cipher, written by Info-ZIP zip.
inline void MakeEncryptedZip(const std::filesystem::path& zip, const std::string& name,
                             const std::string& content, const std::string& password) {
    std::filesystem::path work = zip.parent_path() / ".src";
    std::filesystem::create_directories(work);
    std::ofstream(work / name, std::ios::binary) << content;
    std::string command = "cd '" + work.string() + "' && zip -q -P '" + password + "' '" +
                          std::filesystem::absolute(zip).string() + "' '" + name + "'";
    if (std::system(command.c_str()) != 0) std::abort();
    std::filesystem::remove_all(work);
}

inline std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every file below root, relative, in order.
inline std::vector<std::string> Tree(const std::filesystem::path& root) {
    std::vector<std::string> files;
    for (auto& e : std::filesystem::recursive_directory_iterator(root))
        if (!e.is_directory()) files.push_back(std::filesystem::relative(e.path(), root).string());
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace brx::test
