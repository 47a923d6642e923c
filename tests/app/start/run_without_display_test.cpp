// brindlex without a display, run in this process: the batch extraction gives the trees unzip
// gives, modes with a window refuse with 2, help and version end with 0.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "app/start/program_start.h"
#include "app/wizard/wizard_options.h"
#include "app/wizard/wizard_sources.h"
#include "tests/app/jobs/job_fakes.h"
#include "tests/app/settings/temp_home.h"

namespace brx {
namespace {

namespace fs = std::filesystem;

// Each test runs with DISPLAY and WAYLAND_DISPLAY unset and stdin on /dev/null, a TempHome for
// settings, and a scratch folder for archives and output.
class NoDisplay : public ::testing::Test {
  public:
    // The real stdin is duplicated before dup2 replaces descriptor 0, so the destructor can put it
    // back. The /dev/null descriptor is closed once stdin holds its own copy.
    NoDisplay() {
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        // No terminal to ask, as in a script.
        savedStdin_ = ::dup(STDIN_FILENO);
        int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, STDIN_FILENO);
        ::close(null);
    }
    // Puts the saved stdin back and releases the copy, so later tests in this process read the
    // real stdin again.
    ~NoDisplay() override {
        ::dup2(savedStdin_, STDIN_FILENO);
        ::close(savedStdin_);
    }
    // Builds the argv that main would receive, with "brindlex" as argv[0] and a trailing null, and
    // runs RunWithoutDisplay in this process. The pointers point into args' own strings, which
    // live until the call returns, and taking args by value leaves the caller's vector unchanged.
    int Run(std::vector<std::string> args) {
        args.insert(args.begin(), "brindlex");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        return RunWithoutDisplay(int(args.size()), argv.data());
    }
    fs::path Dir() const { return scratch_.Path(); }

    test::TempHome home_;
    test::TestPathDir scratch_;
    int savedStdin_ = -1;
};

// The unzip tool extracts each archive into ref/<name> as the reference. --extract-to-folders must
// then produce the same files and contents in <name> beside each archive. a.zip includes an
// explicit folder entry, and b.zip a 70000-byte entry in nested folders.
TEST_F(NoDisplay, ExtractToFoldersGivesTheTreesOfUnzip) {
    test::MakeZip(Dir() / "a.zip", {{"docs/", ""}, {"docs/one.txt", "1"}, {"README", "read me"}});
    test::MakeZip(Dir() / "b.zip", {{"x/y/z.bin", std::string(70000, 'z')}, {"b.txt", "b"}});
    fs::create_directories(Dir() / "ref");
    for (const char* name : {"a", "b"})
        ASSERT_EQ(test::RunArgs({"unzip", "-q", (Dir() / (std::string(name) + ".zip")).string(),
                                 "-d", (Dir() / "ref" / name).string()}),
                  0);
    // Named as a user in that folder names them.
    fs::path before = fs::current_path();
    // The archives are passed as bare names, so the working folder is Dir only for the run and is
    // restored right after. Tree then compares the sets of paths and diff -r the contents.
    fs::current_path(Dir());
    int status = Run({"--extract-to-folders", "--", "a.zip", "b.zip"});
    fs::current_path(before);
    EXPECT_EQ(status, 0);
    for (const char* name : {"a", "b"}) {
        EXPECT_EQ(test::Tree(Dir() / name), test::Tree(Dir() / "ref" / name)) << name;
        EXPECT_EQ(
            test::RunArgs({"diff", "-r", (Dir() / name).string(), (Dir() / "ref" / name).string()}),
            0);
    }
}

// With stdin on /dev/null no one can answer the overwrite question, so a.txt must keep "old" while
// the run names the skip on stderr and exits 1.
TEST_F(NoDisplay, ExistingFilesAreKeptWithoutATerminalAndTheRunSaysSo) {
    test::MakeZip(Dir() / "a.zip", {{"a.txt", "new"}});
    std::ofstream(Dir() / "a.txt") << "old";
    ::testing::internal::CaptureStderr();
    int status = Run({"--extract-here", "--", (Dir() / "a.zip").string()});
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(test::Slurp(Dir() / "a.txt"), "old");
    EXPECT_NE(err.find("a.txt: skipped: the target exists"), std::string::npos) << err;
}

// Window modes, --about, a mode with no items and no arguments at all end with 2. --nothing,
// --help, --version and items with no mode end with 0.
TEST_F(NoDisplay, WindowModesRefuseAndSimpleOnesEnd) {
    test::MakeZip(Dir() / "a.zip", {{"a.txt", "a"}});
    std::string zip = (Dir() / "a.zip").string();
    struct {
        std::vector<std::string> Args;
        int Status;
    } cases[] = {
        {{"--extract-ask", "--", zip}, 2},
        {{"--about"}, 2},
        {{"--zip-ask", "--", zip}, 2},
        {{"--zip-files"}, 2},
        {{}, 2},
        {{"--extract-here"}, 2},
        {{"--nothing", "--", zip}, 0},
        {{"--help"}, 0},
        {{"--version"}, 0},
        {{"--", zip}, 0},
    };
    for (const auto& c : cases) {
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        // Output is captured only to keep the log quiet; each GetCaptured call ends its capture so
        // the next row can start one.
        int status = Run(c.Args);
        ::testing::internal::GetCapturedStdout();
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, c.Status) << (c.Args.empty() ? "" : c.Args[0]);
    }
    // a.zip holds a.txt, so its absence shows that no row extracted anything.
    EXPECT_FALSE(fs::exists(Dir() / "a.txt"));  // none of them extracted
}

// Items named relative to the current folder, as a user types them; every archive passes
// unzip -t.
TEST_F(NoDisplay, CompressionModesWriteTheArchivesOfTheirMode) {
    // Each file's content is its own relative name; the tree holds a hidden file and a nested
    // folder.
    for (const char* name : {"f1.txt", "f2.txt", "dir/a.txt", "dir/.b", "dir/sub/c.txt"}) {
        fs::create_directories((Dir() / name).parent_path());
        std::ofstream(Dir() / name) << name;
    }
    struct {
        // Each row pairs a command with the archives it must leave. --zip-files makes one archive
        // per file, beside it and named without the extension; .b becomes .b.zip, and a folder
        // item adds only its direct files. --zip-folders-recursive puts each folder's archive
        // inside that folder under the folder's name.
        std::vector<std::string> Args;
        std::vector<std::string> Zips;  // every archive below the folder afterwards
    } cases[] = {
        {{"--zip-files", "--", "f1.txt", "f2.txt", "dir"},
         {"dir/.b.zip", "dir/a.zip", "f1.zip", "f2.zip"}},
        {{"--zip-folders-recursive", "--", "dir"}, {"dir/dir.zip", "dir/sub/sub.zip"}},
        // Named after the items' folder, in it.
        {{"--zip", "--", "f1.txt", "dir"}, {Dir().filename().string() + ".zip"}},
    };
    fs::path before = fs::current_path();
    for (const auto& c : cases) {
        // The previous row's archives are removed first, so each row's list holds only what it
        // wrote. The expected lists are in the order Tree returns.
        for (const std::string& f : test::Tree(Dir()))
            if (f.ends_with(".zip")) fs::remove(Dir() / f);
        fs::current_path(Dir());
        ::testing::internal::CaptureStderr();
        int status = Run(c.Args);
        ::testing::internal::GetCapturedStderr();
        fs::current_path(before);
        EXPECT_EQ(status, 0) << c.Args[0];
        std::vector<std::string> zips;
        for (const std::string& f : test::Tree(Dir()))
            if (f.ends_with(".zip")) zips.push_back(f);
        EXPECT_EQ(zips, c.Zips) << c.Args[0];
        // unzip -tqq tests each archive quietly; status 0 means every entry checked out.
        for (const std::string& zip : zips)
            EXPECT_EQ(test::RunArgs({"unzip", "-tqq", (Dir() / zip).string()}), 0) << zip;
    }
}

// Each compression mode that would open a window ends with 2, says it needs a display, and writes
// nothing, so only f.txt remains.
TEST_F(NoDisplay, CompressionModesWithAWindowRefuse) {
    std::ofstream(Dir() / "f.txt") << "f";
    for (const char* mode :
         {"--zip-ask", "--zip-mail", "--zip-mail-alt", "--zip-folders-ask", "--zip-files-ask"}) {
        ::testing::internal::CaptureStderr();
        int status = Run({mode, "--", (Dir() / "f.txt").string()});
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 2) << mode;
        EXPECT_NE(err.find("needs a display"), std::string::npos) << err;
    }
    EXPECT_EQ(test::Tree(Dir()), std::vector<std::string>{"f.txt"});
}

// The missing archive is reported as "brindlex: <path>: ..." and the run goes on to b.zip; the one
// failed item makes the status 1.
TEST_F(NoDisplay, AMissingArchiveFailsTheRunAndTheOthersAreExtracted) {
    test::MakeZip(Dir() / "b.zip", {{"b.txt", "b"}});
    ::testing::internal::CaptureStderr();
    int status =
        Run({"--extract-here", "--", (Dir() / "missing.zip").string(), (Dir() / "b.zip").string()});
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(test::Slurp(Dir() / "b.txt"), "b");
    EXPECT_NE(err.find("brindlex: " + (Dir() / "missing.zip").string() + ": "), std::string::npos)
        << err;
}

// Ctrl-C while the first of four archives is extracted: exit status 130, the archives not yet
// reached untouched, every file written complete, nothing else left.
TEST_F(NoDisplay, CtrlCCancelsWith130) {
    // 32 MiB of zeros per archive keeps the first extraction busy long enough for SIGINT to arrive
    // during it; small.txt gives each archive a second entry.
    constexpr size_t kSize = 32 << 20;
    for (const char* name : {"a", "b", "c", "d"}) {
        fs::path src = Dir() / (std::string(name) + "-src");
        fs::create_directories(src);
        std::ofstream(src / "zeros.bin", std::ios::binary) << std::string(kSize, '\0');
        std::ofstream(src / "small.txt") << name;
        test::ZipFolder(Dir() / (std::string(name) + ".zip"), src);
    }
    std::vector<std::string> args = {"--extract-to-folders", "--"};
    for (const char* name : {"a", "b", "c", "d"})
        args.push_back((Dir() / (std::string(name) + ".zip")).string());
    // The run goes into a child so the signal and the exit status stay out of the test process.
    // _exit ends the child without running the inherited exit handlers.
    pid_t child = ::fork();
    if (child == 0) {
        ::testing::internal::CaptureStderr();  // keep the child's messages out of the log
        ::_exit(Run(args));
    }
    // As soon as the first target folder exists, the user presses Ctrl-C.
    for (int i = 0; i < 20000 && !fs::exists(Dir() / "a"); ++i) ::usleep(100);
    ::kill(child, SIGINT);
    // The poll above waits at most 20000 × 100 µs, about 2 s, before the signal is sent anyway;
    // waitpid then collects the child.
    int status = 0;
    ::waitpid(child, &status, 0);
    // The child must leave through exit with 130 rather than die of the signal, so the program has
    // to handle SIGINT itself.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
    // The runs for c and d were never started, so their folders must not exist; folders a and b
    // may.
    EXPECT_FALSE(fs::exists(Dir() / "c"));
    EXPECT_FALSE(fs::exists(Dir() / "d"));
    // Anything left besides the archives must be one of the two entries, and each zeros.bin must
    // be full size, so no partly written file remains.
    for (const std::string& file : test::Tree(Dir())) {
        if (file.ends_with(".zip")) continue;
        EXPECT_TRUE(file.ends_with("zeros.bin") || file.ends_with("small.txt")) << file;
        if (file.ends_with("zeros.bin")) {
            EXPECT_EQ(fs::file_size(Dir() / file), kSize) << file;
        }
    }
}

// A file-size limit (ulimit -f) fails the write that meets it instead of killing the program:
// the run says why, the item fails with 1, and no half-written archive or file is left.
TEST_F(NoDisplay, AFileSizeLimitFailsTheItemInsteadOfKillingTheRun) {
    // The 64 KiB limit is below the 200 KiB of data, so both writing an archive of big.bin and
    // extracting it reach the limit.
    constexpr rlim_t kLimit = 64 << 10;
    std::string noise(200 << 10, '\0');
    uint32_t seed = 1;
    // Each byte takes the top 8 bits of a running 32-bit multiply-add on the seed, so the data
    // does not shrink below the limit when zipped.
    for (char& c : noise) c = char((seed = seed * 1103515245 + 12345) >> 24);  // not compressible
    for (const char* folder : {"in", "src"}) {
        fs::create_directories(Dir() / folder);
        std::ofstream(Dir() / folder / "big.bin", std::ios::binary) << noise;
    }
    fs::create_directories(Dir() / "x");
    // big.zip is made here in the parent, before any limit applies. The in and x folders are kept
    // apart so each case checks only its own folder.
    test::ZipFolder(Dir() / "x" / "big.zip", Dir() / "src");
    struct {
        std::vector<std::string> Args;
        fs::path Folder;  // holds only what it held before
    } cases[] = {
        {{"--zip", "--", (Dir() / "in" / "big.bin").string()}, Dir() / "in"},
        {{"--extract-here", "--", (Dir() / "x" / "big.zip").string()}, Dir() / "x"},
        {{"--extract-to-folders", "--", (Dir() / "x" / "big.zip").string()}, Dir() / "x"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> before = test::Tree(c.Folder);
        fs::path errFile = Dir() / "stderr.txt";
        pid_t child = ::fork();
        // The child lowers RLIMIT_FSIZE, so a write past 64 KiB fails. By default such a write
        // also brings SIGXFSZ, which ends a process that does not handle it.
        if (child == 0) {
            // What a shell's ulimit -f does in a subshell.
            rlimit limit{kLimit, kLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            // stderr goes to a file so the parent can read the messages after the child ends.
            int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(err, STDERR_FILENO);
            // RunWithoutWindows returns an optional status; 99 stands in for no value, which the
            // expected 1 rules out.
            std::vector<std::string> args = c.Args;
            args.insert(args.begin(), "brindlex");
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::_exit(RunWithoutWindows(int(args.size()), argv.data()).value_or(99));
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // A child killed by SIGXFSZ fails here and shows the signal number.
        ASSERT_TRUE(WIFEXITED(status)) << c.Args[0] << ": killed by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 1) << c.Args[0];
        std::string err = test::Slurp(errFile);
        // "File too large" is the system's text for a write refused by the size limit.
        EXPECT_NE(err.find("File too large"), std::string::npos) << c.Args[0] << ": " << err;
        fs::remove(errFile);
        // The folder must hold exactly what it held before: no partial archive or extracted file.
        EXPECT_EQ(test::Tree(c.Folder), before) << c.Args[0];
    }
}

// A link planted in a download folder where an extraction makes a folder (dl/plain_dir ->
// ../other): every extraction mode and the wizard leave the link's target untouched, skip what
// would go through it with the reason, and end with 1.
struct TPlantedLinkCase {
    // Gives gtest the case name when it prints a failing parameter.
    friend void PrintTo(const TPlantedLinkCase& c, std::ostream* os) { *os << c.Name; }
    const char* Name;
    // Runs the extraction on dl (a folder) or dl/plain_dir.zip; returns the exit status and
    // adds what the run said to said.
    std::function<int(NoDisplay&, std::string& said)> Run;
};

// Runs one command-line mode on an item below Dir and appends what it wrote to stderr to said.
int RunSwitch(NoDisplay& t, const std::string& mode, const std::string& item, std::string& said) {
    ::testing::internal::CaptureStderr();
    int status = t.Run({mode, "--", (t.Dir() / item).string()});
    said += ::testing::internal::GetCapturedStderr();
    return status;
}

// The job's services as a window gives them; the failures and the error log are what it says.
int RunWithServices(const std::function<TJobTotals(const TJobServices&)>& job, std::string& said) {
    // Gives the job a scripted prompter and a list error log. It then gathers the log lines and
    // the failure texts into said, one per line, and turns the totals into an exit status with
    // JobExitStatus.
    test::TScriptedPrompter prompter;
    test::TListErrorLog log;
    TJobServices services;
    services.Prompter = &prompter;
    services.ErrorLog = &log;
    TJobTotals totals = job(services);
    for (const std::string& line : log.Lines) said += line + "\n";
    for (const std::string& failure : totals.Failures) said += failure + "\n";
    return JobExitStatus(totals);
}

// Runs --extract-ask without a window. The callback stands in for the dialog, turns on a folder
// per archive in the settings from GetDecompressSettings(true), and accepts. A non-zero status
// becomes a failure, so JobExitStatus reports it.
int RunAskWithAFolderPerArchive(NoDisplay& t, std::string& said) {
    TStartPlan plan = PlanStart(std::vector<std::string>{"brindlex", "--extract-ask", "--",
                                                         (t.Dir() / "dl/plain_dir.zip").string()});
    return RunWithServices(
        [&](const TJobServices& services) {
            TJobTotals totals;
            int status = RunCommandLineExtraction(
                plan, services,
                [](const TExtractAskRequest&) {
                    GetDecompressSettings(true).MakeDirByFileName = true;  // the dialog's choice
                    return true;
                },
                {});
            if (status != 0) totals.Failures.push_back("exit status " + std::to_string(status));
            return totals;
        },
        said);
}

// Sets up the wizard to extract the archives in dl with a folder per archive. The target is either
// beside the archives or the dl folder chosen explicitly, depending on appointedPath. The settings
// start from SetDefaults, SetUnZipOptions applies the wizard state, and the job runs on the
// wizard's source items.
int RunWizard(NoDisplay& t, bool appointedPath, std::string& said) {
    TWizardState state;
    state.Mode = TWizardMode::Extraction;
    state.Sources = {{(t.Dir() / "dl").string()}};
    state.Extract.MakeFolder = true;
    state.Target.AppointedPath = appointedPath;
    state.Target.PathText = (t.Dir() / "dl").string();
    TDecompressSettings settings("", "TestUnZipOptions");
    settings.SetDefaults();
    SetUnZipOptions(state, settings);
    return RunWithServices(
        [&](const TJobServices& services) {
            return TExtractionJob(settings, services).ExtractItems(SourceItems(state));
        },
        said);
}

// Joins the NoDisplay fixture with a case parameter, so every case gets its own fresh home and
// scratch folder.
class PlantedLink : public NoDisplay, public ::testing::WithParamInterface<TPlantedLinkCase> {};

TEST_P(PlantedLink, ItsTargetStaysUntouched) {
    // Extracting beside the archive would write plain_dir/f.txt into dl/plain_dir, where a link to
    // ../other already sits; a.txt meets no link.
    test::MakeZip(Dir() / "dl/plain_dir.zip", {{"plain_dir/f.txt", "f"}, {"a.txt", "a"}});
    fs::create_directories(Dir() / "other");
    fs::create_directory_symlink("../other", Dir() / "dl/plain_dir");
    std::string said;
    int status = GetParam().Run(*this, said);
    EXPECT_EQ(status, 1);
    // other must stay empty, and the link must still be a link and not be replaced by a folder.
    EXPECT_TRUE(fs::is_empty(Dir() / "other"));
    EXPECT_TRUE(fs::is_symlink(Dir() / "dl/plain_dir"));
    EXPECT_NE(said.find("\"plain_dir\" is a symbolic link; it is not followed"), std::string::npos)
        << said;
}

// Wraps RunSwitch as a case callback. The capture copies the two pointers, which point at string
// literals that outlive every test.
std::function<int(NoDisplay&, std::string&)> Switch(const char* mode, const char* item) {
    return [=](NoDisplay& t, std::string& said) { return RunSwitch(t, mode, item, said); };
}

// The last argument names each generated test after its case's Name.
INSTANTIATE_TEST_SUITE_P(
    EveryMode, PlantedLink,
    ::testing::Values(
        TPlantedLinkCase{"extract_to_root", Switch("--extract-to-root", "dl/plain_dir.zip")},
        TPlantedLinkCase{"extract_here", Switch("--extract-here", "dl/plain_dir.zip")},
        TPlantedLinkCase{"extract_to_folders", Switch("--extract-to-folders", "dl/plain_dir.zip")},
        TPlantedLinkCase{"extract_to_root_recursive", Switch("--extract-to-root-recursive", "dl")},
        TPlantedLinkCase{"extract_here_recursive", Switch("--extract-here-recursive", "dl")},
        TPlantedLinkCase{"extract_to_folders_recursive",
                         Switch("--extract-to-folders-recursive", "dl")},
        TPlantedLinkCase{"extract_ask_with_a_folder_per_archive", RunAskWithAFolderPerArchive},
        TPlantedLinkCase{"wizard_beside_the_archives",
                         [](NoDisplay& t, std::string& said) { return RunWizard(t, false, said); }},
        TPlantedLinkCase{"wizard_into_a_chosen_folder",
                         [](NoDisplay& t, std::string& said) { return RunWizard(t, true, said); }}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace brx
