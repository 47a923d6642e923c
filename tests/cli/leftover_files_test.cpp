// A brx that is killed or meets a file-size limit half way leaves the archive as it was and no
// temporary file behind: the new archive and each extracted file have no name until complete.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/engine/decompress/run_tool.h"
#include "tests/platform/test_dir.h"
#include "tests/test_paths.h"

namespace {

namespace fs = std::filesystem;
using brx::test::RunTool;
using brx::test::TestDir;

const std::string kBrx = BRX_BIN;

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Half incompressible, half text: the writer both stores and compresses.
void WriteSources(const fs::path& folder, int files, size_t bytesEach) {
    fs::create_directories(folder);
    std::mt19937_64 random(42);
    for (int i = 0; i < files; ++i) {
        std::string data(bytesEach, '\0');
        if (i % 2 == 0) {
            for (size_t p = 0; p + 8 <= data.size(); p += 8) {
                uint64_t v = random();
                std::memcpy(&data[p], &v, 8);
            }
        } else {
            std::ostringstream text;
            for (size_t n = 0; size_t(text.tellp()) < bytesEach; ++n) text << n << " line\n";
            data = text.str().substr(0, bytesEach);
        }
        std::ostringstream name;
        name << "f" << i << ".bin";
        std::ofstream(folder / name.str(), std::ios::binary) << data;
    }
}

std::set<std::string> FolderNames(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        names.insert(fs::relative(e.path(), folder).string());
    return names;
}

// Starts brx quietly in cwd.
pid_t Spawn(const std::vector<std::string>& args, const fs::path& cwd) {
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(cwd.c_str()) != 0) _exit(127);
        freopen("/dev/null", "r", stdin);
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// How long a whole run takes here and now, in milliseconds: the kills land within it.
int RunTimeMs(const std::vector<std::string>& args, const fs::path& cwd) {
    auto start = std::chrono::steady_clock::now();
    int status = 0;
    waitpid(Spawn(args, cwd), &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    auto elapsed = std::chrono::steady_clock::now() - start;
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

// Runs brx and kills it with SIGKILL after a random delay; true when it was still running.
bool RunAndKill(const std::vector<std::string>& args, const fs::path& cwd, std::mt19937& random,
                int maxDelayMs) {
    pid_t pid = Spawn(args, cwd);
    int delayMs = std::uniform_int_distribution<int>(0, maxDelayMs)(random);
    struct timespec pause {
        delayMs / 1000, (delayMs % 1000) * 1'000'000
    };
    nanosleep(&pause, nullptr);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

constexpr int kKills = 12;
// Some runs may finish first on a loaded machine; enough of them must have been killed.
constexpr int kEnoughKilled = kKills / 3;

TEST(LeftoverFiles, KilledAddLeavesTheArchiveAsItWasAndNothingBeside) {
    TestDir dir;
    const fs::path src = fs::path(dir.path()) / "src", arc = fs::path(dir.path()) / "arc";
    WriteSources(src, 4, 10'000'000);
    fs::create_directories(arc);
    std::ofstream(arc / "small.txt") << "the archive's old entry\n";
    ASSERT_EQ(RunTool({kBrx, "add", "a.zip", "small.txt"}, arc.string()).status, 0);
    fs::remove(arc / "small.txt");
    const std::string original = Slurp(arc / "a.zip");

    const std::vector<std::string> add = {
        kBrx, "add", (arc / "a.zip").string(), "f0.bin", "f1.bin", "f2.bin", "f3.bin"};
    const int fullMs = RunTimeMs(add, src);
    std::ofstream(arc / "a.zip", std::ios::binary | std::ios::trunc) << original;
    std::mt19937 random(7);
    int killed = 0;
    for (int i = 0; i < kKills; ++i) {
        bool wasRunning = RunAndKill(add, src, random, fullMs * 9 / 10);
        EXPECT_EQ(FolderNames(arc), std::set<std::string>{"a.zip"}) << "kill " << i;
        if (wasRunning && Slurp(arc / "a.zip") != original) {
            // Killed after the new archive took the old one's place (a busy machine can be that
            // late): then it must be the whole new archive, never a part of it.
            auto listed = RunTool({kBrx, "test", "a.zip"}, arc.string());
            EXPECT_EQ(listed.status, 0) << "kill " << i << " changed the archive: " << listed.out;
            EXPECT_NE(RunTool({kBrx, "list", "a.zip"}, arc.string()).out.find("5 entries"),
                      std::string::npos)
                << "kill " << i << " left a partial archive";
            std::ofstream(arc / "a.zip", std::ios::binary | std::ios::trunc) << original;
        } else if (wasRunning) {
            ++killed;
        } else {
            std::ofstream(arc / "a.zip", std::ios::binary | std::ios::trunc) << original;
        }
    }
    EXPECT_GE(killed, kEnoughKilled);
}

TEST(LeftoverFiles, KilledExtractLeavesOnlyCompleteFiles) {
    TestDir dir;
    const fs::path src = fs::path(dir.path()) / "src", out = fs::path(dir.path()) / "out";
    WriteSources(src, 8, 5'000'000);
    ASSERT_EQ(RunTool({kBrx, "add", "../a.zip", "*.bin"}, src.string()).status, 0);
    ASSERT_NE(RunTool({kBrx, "list", "a.zip"}, dir.path()).out.find("8 entries"),
              std::string::npos);

    const std::vector<std::string> extract = {kBrx, "extract", "a.zip", "-d", "out"};
    const int fullMs = RunTimeMs(extract, dir.path());
    std::mt19937 random(11);
    int killed = 0;
    for (int i = 0; i < kKills; ++i) {
        fs::remove_all(out);
        killed += RunAndKill(extract, dir.path(), random, fullMs * 9 / 10);
        if (!fs::exists(out)) continue;
        for (const std::string& name : FolderNames(out)) {
            ASSERT_TRUE(fs::exists(src / name)) << "kill " << i << " left " << name;
            ASSERT_TRUE(Slurp(out / name) == Slurp(src / name)) << "kill " << i << ": " << name;
        }
    }
    EXPECT_GE(killed, kEnoughKilled);
}

// A file-size limit (in 512-byte blocks) below what brx has to write.
struct LimitCase {
    const char* name;
    std::vector<std::string> args;  // after "brx"
};

TEST(LeftoverFiles, FileSizeLimitIsAnErrorWithNothingLeftBehind) {
    TestDir dir;
    const fs::path src = fs::path(dir.path()) / "src", work = fs::path(dir.path()) / "work";
    WriteSources(src, 2, 2'000'000);
    fs::create_directories(work);
    fs::copy_file(src / "f0.bin", work / "big.bin");
    ASSERT_EQ(RunTool({kBrx, "add", "a.zip", "f1.bin"}, src.string()).status, 0);
    fs::rename(src / "a.zip", work / "a.zip");
    const std::string original = Slurp(work / "a.zip");
    const std::set<std::string> before = FolderNames(work);

    const LimitCase cases[] = {
        {"add", {"add", "a.zip", "big.bin"}},
        {"extract", {"extract", "a.zip", "-d", "out", "--overwrite", "always"}},
    };
    for (const LimitCase& c : cases) {
        std::string command = "ulimit -f 1000; exec " + kBrx;
        for (const std::string& a : c.args) command += " '" + a + "'";
        auto r = RunTool({"bash", "-c", command}, work.string());
        EXPECT_EQ(r.status, 1) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find("File too large"), std::string::npos) << c.name << ": " << r.err;
        EXPECT_TRUE(Slurp(work / "a.zip") == original) << c.name;
        std::set<std::string> after = FolderNames(work);
        after.erase("out");  // the target folder itself may have been made
        EXPECT_EQ(after, before) << c.name;
        if (fs::exists(work / "out")) {
            EXPECT_TRUE(fs::is_empty(work / "out")) << c.name;
        }
    }
}

}  // namespace
