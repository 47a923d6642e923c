#pragma once

// Runs another program by argument vector and collects its standard output and error, for
// tests that make archives with independent tools or read them back with one.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace brx::test {

struct ToolResult {
    int status = -1;  // exit status, or 128 + signal
    std::string out;
    std::string err;
};

inline ToolResult RunTool(const std::vector<std::string>& args, const std::string& cwd = "",
                          const std::string& input = "") {
    int out[2], in[2];
    if (pipe(out) != 0 || pipe(in) != 0) return {};
    std::FILE* err = std::tmpfile();  // a file, so a chatty program never blocks on it
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(fileno(err), 2);
        close(in[1]);
        close(out[0]);
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
        setenv("LC_ALL", "C.UTF-8", 1);
        setenv("TZ", "UTC", 1);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    // Inputs here are small; larger ones would need a writer thread.
    if (!input.empty()) (void)!write(in[1], input.data(), input.size());
    close(in[1]);
    ToolResult r;
    char buf[65536];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0) r.out.append(buf, size_t(n));
    close(out[0]);
    int ws = 0;
    waitpid(pid, &ws, 0);
    r.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
    std::rewind(err);
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, err)) > 0) r.err.append(buf, got);
    std::fclose(err);
    return r;
}

}  // namespace brx::test
