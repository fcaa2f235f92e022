#pragma once

// A virtual X server of the caller's own. Xvfb picks a free display itself and writes its number through
// -displayfd once it accepts connections, so two runs never share a server and no number is ever guessed.
// Standard C++ and POSIX only, so that programs linking no Qt can use it.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <string>
#include <thread>

class XvfbServer {
public:
    XvfbServer() = default;
    ~XvfbServer() { stop(); }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // Starts the server with one screen of width x height in 24-bit colour, local connections only, its
    // messages in logPath (or nowhere when empty). Empty when it runs, else why it does not.
    std::string start(int width, int height, const std::string& logPath = {},
                      std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        stop();
        int ready[2];
        if (pipe2(ready, O_CLOEXEC) != 0)
            return "no pipe for Xvfb's display number";
        const std::string fd = std::to_string(ready[1]);
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        const std::string log = logPath.empty() ? std::string("/dev/null") : logPath;
        const pid_t pid = fork();
        if (pid == 0) {
            // The server ends with its owner, however the owner ends.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            fcntl(ready[1], F_SETFD, 0);
            const int output = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (output >= 0) {
                dup2(output, STDOUT_FILENO);
                dup2(output, STDERR_FILENO);
            }
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
                   "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        if (pid < 0) {
            close(ready[0]);
            return "cannot start Xvfb";
        }
        pid_ = pid;

        // The number comes with a line break; the pipe stays open until then, since the server dies when a
        // write to a closed pipe fails. A server that exits closes the pipe instead.
        std::string answer;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (answer.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd wait{ready[0], POLLIN, 0};
            if (poll(&wait, 1, 100) != 1)
                continue;
            char chunk[16];
            const ssize_t got = read(ready[0], chunk, sizeof chunk);
            if (got <= 0)
                break;
            answer.append(chunk, static_cast<std::size_t>(got));
        }
        close(ready[0]);
        std::string number;
        for (const char c : answer) {
            if (std::isdigit(static_cast<unsigned char>(c)))
                number += c;
            else if (c == '\n')
                break;
        }
        if (number.empty() || answer.find('\n') == std::string::npos) {
            const int status = stop();
            if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
                return "Xvfb missing";
            return "Xvfb did not start" + (logPath.empty() ? std::string() : ", see " + logPath);
        }
        display_ = ":" + number;
        return {};
    }

    // Ends the server and waits for it; its wait status, or -1 when none ran.
    int stop() {
        display_.clear();
        if (pid_ <= 0)
            return -1;
        int status = -1;
        kill(pid_, SIGTERM);
        if (!reaped(std::chrono::seconds(5), status)) {
            kill(pid_, SIGKILL);
            reaped(std::chrono::seconds(5), status);
        }
        pid_ = -1;
        return status;
    }

    // ":N" while the server runs, empty otherwise.
    const std::string& display() const { return display_; }
    bool running() const { return !display_.empty(); }

private:
    bool reaped(std::chrono::milliseconds timeout, int& status) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            int result = 0;
            const pid_t done = waitpid(pid_, &result, WNOHANG);
            if (done == pid_ || done < 0) {
                status = result;
                return true;
            }
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    pid_t pid_ = -1;
    std::string display_;
};
