/*
 * Runs a program for the tests, waits for it, and returns its exit status with everything it wrote
 * to stdout and stderr. The Windows version captures into temporary files that are read after the
 * program ends. The other version forks and reads two pipes while the child runs. Both give status
 * 127 when the program cannot be started.
 */
#include "batch_process.h"

#ifdef _WIN32
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#else
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <stdexcept>

#ifndef SWEEPMIX_BATCH
#error "SWEEPMIX_BATCH must name the executable under test"
#endif

BatchRun runBatchProcess(const std::vector<std::string>& arguments, const std::string& directory) {
    return runProgram(SWEEPMIX_BATCH, arguments, directory);
}

#ifdef _WIN32

namespace {

// Going through u8string makes the path constructor read the bytes as UTF-8 rather than in the
// system's code page.
std::wstring wide(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end())).wstring();
}

// One argument as the C runtime's command-line parser will give it back.
std::wstring quoted(const std::wstring& argument) {
    // An empty argument must still be quoted, or it would vanish from the command line.
    if (!argument.empty() && argument.find_first_of(L" \t\n\"") == std::wstring::npos)
        return argument;
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are special only before a quote. There each is doubled and one more escapes
        // the quote; elsewhere they are written as counted.
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    // The closing quote follows, so trailing backslashes are doubled: one at the end of the
    // argument becomes two and does not escape that quote.
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

HANDLE captureFile(const std::filesystem::path& path) {
    // TRUE makes the handle inheritable, which the child needs to use it as a standard stream.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_TEMPORARY, nullptr);
}

std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace

BatchRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& directory) {
    // Captured into files: the program's output is small and a wait needs no second thread.
    static int serial = 0;
    // The process id separates test programs running at once, and the counter separates runs
    // within one.
    const std::filesystem::path base =
        std::filesystem::temp_directory_path() /
        ("run" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++serial));
    const std::filesystem::path outPath = base.string() + ".out";
    const std::filesystem::path errPath = base.string() + ".err";
    HANDLE out = captureFile(outPath);
    HANDLE err = captureFile(errPath);
    if (out == INVALID_HANDLE_VALUE || err == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot capture the output");
    std::wstring commandLine = quoted(wide(program));
    for (const std::string& argument : arguments) commandLine += L" " + quoted(wide(argument));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    const std::wstring where = wide(directory);
    // CreateProcessW may write to the command line, so it gets the string's own mutable buffer. A
    // null directory leaves the child in the current one.
    const BOOL started =
        CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                       directory.empty() ? nullptr : where.c_str(), &startup, &process);
    // The child has inherited its own handles, so the parent's can be closed whether or not the
    // start succeeded.
    CloseHandle(out);
    CloseHandle(err);
    BatchRun run;
    if (started) {
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        run.status = static_cast<int>(code);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    } else {
        run.status = 127;
    }
    run.out = slurp(outPath);
    run.err = slurp(errPath);
    // The error_code overloads keep a failed cleanup from throwing away the result.
    std::error_code ignored;
    std::filesystem::remove(outPath, ignored);
    std::filesystem::remove(errPath, ignored);
    return run;
}

#else

BatchRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& directory) {
    int outPipe[2], errPipe[2];
    if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0) throw std::runtime_error("pipe failed");
    pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork failed");
    // In the child, the pipe ends become stdout and stderr, and the original descriptors are
    // closed once duplicated. It leaves through _exit, which does not flush stdio buffers copied
    // from the parent.
    if (child == 0) {
        ::dup2(outPipe[1], 1);
        ::dup2(errPipe[1], 2);
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        ::close(outPipe[1]);
        ::close(errPipe[1]);
        // Status 126 marks a directory that could not be entered, apart from 127 for a failed
        // exec.
        if (!directory.empty() && ::chdir(directory.c_str()) != 0) ::_exit(126);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        // execv finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    // The parent's write ends are closed by now; left open, they would keep read from ever
    // reporting the end of the output.
    BatchRun run;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    int open = 2;
    // Both pipes are served together. Draining one first could hang: the child would block on the
    // other once it was full, and never finish the first.
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0) break;
        for (int i = 0; i < 2; ++i) {
            // POLLHUP counts as ready because a closed pipe may report only that, and the read is
            // needed to see its end.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[4096];
            ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(n));
            } else {
                ::close(fds[i].fd);
                // poll ignores negative descriptors, so the finished pipe drops out while the
                // other is still read.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal gets 128 plus the signal number, as in a shell: signal 11 gives
    // 139.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

#endif

// A final newline adds no empty line, but blank lines inside are kept: "a\n\nb\n" gives "a", ""
// and "b". Empty text gives no lines.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (start < text.size()) {
        std::string::size_type end = text.find('\n', start);
        // The last line may lack a newline; it then runs to the end of the text, and the next
        // start ends the loop.
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}
