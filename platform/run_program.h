#pragma once

#include <string>
#include <vector>

namespace brx {

// How a program run by RunProgram ended, with what it wrote.
struct TProgramRun {
    int StartError = 0;   // errno when the program could not be started, else 0
    int ExitStatus = -1;  // its exit status; -1 when it did not exit normally
    int Signal = 0;       // the signal that ended it, else 0
    std::string Output;   // everything it wrote to standard output
    std::string Errors;   // everything it wrote to standard error
    bool Succeeded() const { return StartError == 0 && ExitStatus == 0; }
};

// The file program names: itself when it holds a "/", else the first executable of that name in
// the folders of $PATH; empty when there is none.
std::string FindProgramOnPath(const std::string& program);

// Runs program (looked up on PATH when it has no "/") with the arguments as given, no shell in
// between, its standard input from /dev/null, and waits for it to end.
TProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments);

// One line for a message: the command and how it failed ("xdg-mime default a.desktop x/y:
// exit status 2: <what it wrote to standard error>"); empty when it succeeded.
std::string DescribeFailure(const std::string& program, const std::vector<std::string>& arguments,
                            const TProgramRun& run);

}  // namespace brx
