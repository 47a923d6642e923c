// What every brx command reads the same way: its options (one parser for all) and the password
// in a --password-file (one rule for add, test and extract).
#include <gtest/gtest.h>

#include <optional>

#include "tests/engine/compress/test_util.h"
#include "tests/test_paths.h"

namespace brx {
namespace {

using namespace test;

ToolResult Brx(const std::string& args, const std::string& cwd) {
    return Shell("cd " + Quote(cwd) + " && " + Quote(BRX_BIN) + " " + args);
}

// The password files: the first line counts, without its trailing CR/LF; an empty first line
// or a missing file is an error with one wording for every command.
TEST(BrxPasswordFile, AddTestAndExtractReadItAlike) {
    ScratchDir dir;
    WriteFile(dir / "f.txt", TextBytes(3000, 4));
    ASSERT_EQ(Shell("cd " + Quote(dir.path()) + " && zip -q -P 'pw one' sealed.zip f.txt").status,
              0);
    struct Case {
        const char* what;
        std::optional<std::string> content;  // nullopt: no file
        const char* error;                   // empty: the password is "pw one"
    } cases[] = {
        {"LF", "pw one\n", ""},
        {"CR LF", "pw one\r\n", ""},
        {"no line end", "pw one", ""},
        {"second line ignored", "pw one\nother\n", ""},
        {"empty file", "", "holds no password"},
        {"empty first line", "\npw one\n", "holds no password"},
        {"CR LF only", "\r\n", "holds no password"},
        {"missing file", std::nullopt, "cannot read the password file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(dir / "pw");
        std::filesystem::remove(dir / "new.zip");
        if (c.content) WriteFile(dir / "pw", *c.content);
        const ToolResult runs[] = {
            Brx("add new.zip f.txt --password-file pw", dir.path()),
            Brx("test sealed.zip --password-file pw", dir.path()),
            Brx("extract sealed.zip -d out --overwrite always --password-file pw", dir.path()),
        };
        for (const ToolResult& r : runs) {
            if (!*c.error) {
                EXPECT_EQ(r.status, 0) << r.output;
            } else {
                EXPECT_EQ(r.status, 1) << r.output;
                EXPECT_NE(r.output.find(c.error), std::string::npos) << r.output;
                EXPECT_NE(r.output.find("\"pw\""), std::string::npos) << r.output;
            }
        }
        if (!*c.error)
            EXPECT_EQ(Shell("unzip -tq -P 'pw one' " + Quote(dir / "new.zip")).status, 0);
        else
            EXPECT_FALSE(std::filesystem::exists(dir / "new.zip"));
    }
}

// One parser: the same spelling means the same thing, and the same mistake gets the same answer,
// whatever the command.
TEST(BrxOptions, EveryCommandParsesAlike) {
    ScratchDir dir;
    WriteFile(dir / "f.txt", "text");
    ASSERT_EQ(Brx("add a.zip f.txt", dir.path()).status, 0);
    const char* commands[] = {"list a.zip",      "test a.zip",     "extract a.zip -d out",
                              "add b.zip f.txt", "delete c.zip x", "comment a.zip",
                              "repair a.zip"};
    for (const char* command : commands) {
        SCOPED_TRACE(command);
        ToolResult unknown = Brx(std::string(command) + " --bogus", dir.path());
        EXPECT_EQ(unknown.status, 2);
        EXPECT_NE(unknown.output.find(": unknown option '--bogus'\nusage: brx "), std::string::npos)
            << unknown.output;
        for (const char* help : {" --help", " -h", " --bogus --help"}) {
            ToolResult r = Brx(std::string(command) + help, dir.path());
            EXPECT_EQ(r.status, 0) << help;
            EXPECT_EQ(r.output.find("usage: brx "), 0u) << help << r.output;
        }
    }
    struct Case {
        const char* args;
        int status;
        const char* says;
    } cases[] = {
        // A value joined with "=" or given as the next argument.
        {"list a.zip --sort=name", 0, "f.txt"},
        {"list a.zip --sort name", 0, "f.txt"},
        {"add d.zip f.txt --level=0", 0, ""},
        {"extract a.zip --overwrite=never -d out2", 0, "extracted"},
        {"comment a.zip --set=hello", 0, ""},
        {"comment a.zip", 0, "hello"},
        // A flag takes no value; a value option needs one.
        {"list a.zip --json=yes", 2, "option --json takes no value"},
        {"add e.zip f.txt --move=1", 2, "option --move takes no value"},
        {"comment a.zip --entry", 2, "option --entry needs a value"},
        {"extract a.zip --root", 2, "option --root needs a value"},
        // "--" ends the options: what follows is a name, even "--bogus".
        {"delete a.zip -- --bogus", 1, "no entry matches"},
        {"test -- a.zip", 0, "1 OK"},
    };
    for (const Case& c : cases) {
        ToolResult r = Brx(c.args, dir.path());
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
    }
}

}  // namespace
}  // namespace brx
