// Runs every benchmark and prints one table. The start-up is measured here, process by process, in rounds
// of one program run and one floor run, their order drawn anew each round: under X the unmodified program,
// watched from outside through the X DAMAGE extension; offscreen, where nothing can watch from outside, a
// build of main's steps that reports its first paint. The other figures come from programs that measure
// inside their own process and hand back their rows.

#include "bench/Measure.h"
#include "testing/XvfbServer.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Environment = std::map<std::string, std::string>;

struct Child {
    std::string output;
    int status = -1;
    long peakKiB = 0;
};

Environment currentEnvironment() {
    Environment environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const auto equals = text.find('=');
        if (equals != std::string::npos)
            environment[text.substr(0, equals)] = text.substr(equals + 1);
    }
    return environment;
}

// Where a child's messages go, so that the table stays readable; the driver names the file on a failure.
std::string logPath(const std::string& name) {
    return std::string(SOLVAREN_BENCH_LOG_DIR "/") + name + ".log";
}

// Starts program (looked up in PATH when it has no slash) with the environment, its standard output on a
// pipe whose reading end is returned, its standard error appended to its log; the child dies with the
// driver.
pid_t startProcess(const std::string& program, const std::vector<std::string>& arguments,
                   const Environment& environment, int& outputFd, const std::string& log) {
    const int logFd = open(logPath(log).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        if (logFd >= 0)
            close(logFd);
        return -1;
    }
    std::vector<std::string> envTexts;
    for (const auto& [key, value] : environment)
        envTexts.push_back(key + "=" + value);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& text : envTexts)
        envp.push_back(text.data());
    envp.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (logFd >= 0)
            dup2(logFd, STDERR_FILENO);
        dup2(pipeFds[1], STDOUT_FILENO);
        execvpe(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    close(pipeFds[1]);
    if (logFd >= 0)
        close(logFd);
    if (pid < 0) {
        close(pipeFds[0]);
        return -1;
    }
    outputFd = pipeFds[0];
    return pid;
}

std::string readAll(int fd) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0)
            text.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    close(fd);
    return text;
}

Child startChild(const std::string& program, const Environment& environment, const std::string& log) {
    Child child;
    int fd = -1;
    const pid_t pid = startProcess(program, {}, environment, fd, log);
    if (pid < 0)
        return child;
    child.output = readAll(fd);
    struct rusage usage {};
    int status = 0;
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    child.status = status;
    child.peakKiB = usage.ru_maxrss;
    return child;
}

struct StartUp {
    double milliseconds = 0.0;
    double peakMB = 0.0;
};

// A program that ends after its first paint and prints when that was on the driver's clock.
std::optional<StartUp> reportedStartUp(const std::string& program, const std::vector<std::string>& arguments,
                                       const Environment& environment) {
    const auto start = bench::Clock::now();
    int fd = -1;
    const pid_t pid = startProcess(program, arguments, environment, fd, "startup");
    if (pid < 0)
        return std::nullopt;
    const std::string output = readAll(fd);
    struct rusage usage {};
    int status = 0;
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    const auto marker = output.find("first-paint-ns ");
    if (status != 0 || marker == std::string::npos) {
        std::fprintf(stderr, "%s failed (status %d), see %s\n", program.c_str(), status,
                     logPath("startup").c_str());
        return std::nullopt;
    }
    const long long paintedNs = std::stoll(output.substr(marker + 15));
    const long long startNs =
        std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count();
    return StartUp{static_cast<double>(paintedNs - startNs) / 1e6,
                   static_cast<double>(usage.ru_maxrss) * 1024.0 / 1e6};
}

// The highest resident memory of a running process so far, in kB.
long peakKiBOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return 0;
}

// Any program, unmodified, on an X screen: from exec to the first drawing into a top-level window of the
// main window's size, as the X server records it (DAMAGE), and the peak memory at that moment. The program
// is ended then.
std::optional<StartUp> watchedStartUp(const std::string& program, const Environment& environment) {
    constexpr int windowWidth = 769;
    constexpr int windowHeight = 566;
    constexpr double timeoutMs = 20000;
    Display* display = XOpenDisplay(environment.at("DISPLAY").c_str());
    if (display == nullptr)
        return std::nullopt;
    int damageEvent = 0, damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        XCloseDisplay(display);
        std::fprintf(stderr, "the X server has no DAMAGE extension\n");
        return std::nullopt;
    }
    // Windows of the program that vanish while being looked at are not an error here.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const auto start = bench::Clock::now();
    int outputFd = -1;
    const pid_t pid = startProcess(program, {}, environment, outputFd, "startup");
    if (pid < 0) {
        XCloseDisplay(display);
        return std::nullopt;
    }
    Window target = 0;
    std::optional<double> paintedMs;
    long peakKiB = 0;
    const auto elapsedMs = [&] { return bench::secondsSince(start) * 1e3; };
    while (!paintedMs && elapsedMs() < timeoutMs) {
        if (XPending(display) == 0) {
            pollfd ready{ConnectionNumber(display), POLLIN, 0};
            poll(&ready, 1, 20);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == CreateNotify) {
            // Watched from its creation, so that no drawing slips by between mapping and watching.
            XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty);
        } else if (event.type == MapNotify && target == 0) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, event.xmap.window, &attributes) != 0 &&
                attributes.width == windowWidth && attributes.height == windowHeight)
                target = event.xmap.window;
        } else if (event.type == damageEvent + XDamageNotify) {
            const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
            if (target != 0 && damage.drawable == target) {
                paintedMs = elapsedMs();
                peakKiB = peakKiBOf(pid);
            }
        }
    }
    kill(pid, SIGTERM);
    close(outputFd);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    XCloseDisplay(display);
    if (!paintedMs) {
        std::fprintf(stderr, "%s drew nothing into a %dx%d window, see %s\n", program.c_str(), windowWidth,
                     windowHeight, logPath("startup").c_str());
        return std::nullopt;
    }
    return StartUp{*paintedMs, static_cast<double>(peakKiB) * 1024.0 / 1e6};
}

using Measure = std::function<std::optional<StartUp>()>;

// Decides which of program and floor runs first in each round. A fixed order gave the run that always
// came second a warmer cache or a busier machine than the first: an outside measurement found 1.21 x
// with a fixed order where the order shuffled each round gave 1.07 x.
std::mt19937& roundOrder() {
    static std::mt19937 generator = [] {
        const unsigned seed = std::random_device{}();
        std::fprintf(stderr, "start-up rounds in shuffled order, seed %u\n", seed);
        return std::mt19937(seed);
    }();
    return generator;
}

bool startUpRows(const std::string& where, const Measure& floor, const Measure& program, int runs,
                 std::vector<bench::Row>& rows) {
    std::vector<double> floorTimes, programTimes, floorPeaks, programPeaks;
    bool ok = true;
    const auto one = [&](const Measure& measure, std::vector<double>* times, std::vector<double>* peaks) {
        const auto measured = measure();
        if (!measured) {
            ok = false;
            return;
        }
        if (times != nullptr) {
            times->push_back(measured->milliseconds);
            peaks->push_back(measured->peakMB);
        }
    };
    // A first pair brings the libraries, fonts and artwork into the page cache.
    one(floor, nullptr, nullptr);
    one(program, nullptr, nullptr);
    for (int i = 0; i < runs && ok; ++i) {
        if (std::bernoulli_distribution(0.5)(roundOrder())) {
            one(floor, &floorTimes, &floorPeaks);
            one(program, &programTimes, &programPeaks);
        } else {
            one(program, &programTimes, &programPeaks);
            one(floor, &floorTimes, &floorPeaks);
        }
    }
    if (!ok)
        return false;
    rows.push_back(bench::makeRow("Start-up " + where + ": exec to first paint", "ms", programTimes,
                                  floorTimes, bench::Goal::RatioAtMost, 1.25));
    rows.push_back(bench::makeRow("Start-up " + where + ": peak memory", "MB", programPeaks, floorPeaks,
                                  bench::Goal::RatioAtMost, 1.2));
    return true;
}

std::vector<std::string> split(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::stringstream stream(line);
    std::string field;
    while (std::getline(stream, field, separator))
        fields.push_back(field);
    return fields;
}

// Runs a program that measures in process and reads back its rows.
bool inProcessRows(const char* program, const std::string& log, const Environment& environment,
                   std::vector<bench::Row>& rows) {
    const Child child = startChild(program, environment, log);
    std::stringstream lines(child.output);
    std::string line;
    while (std::getline(lines, line)) {
        const std::vector<std::string> f = split(line, '\t');
        if (f.size() != 11 || f[0] != "ROW")
            continue;
        bench::Row row;
        row.figure = f[1];
        row.unit = f[2];
        row.program = {std::stod(f[3]), std::stod(f[4]), std::stod(f[5])};
        row.floorMedian = std::stod(f[6]);
        row.ratio = std::stod(f[7]);
        row.goal = static_cast<bench::Goal>(std::stoi(f[8]));
        row.limit = std::stod(f[9]);
        row.runs = std::stoi(f[10]);
        rows.push_back(row);
    }
    if (child.status != 0)
        std::fprintf(stderr, "%s ended with status %d, see %s\n", program, child.status,
                     logPath(log).c_str());
    return child.status == 0;
}

std::string number(double value, const std::string& unit) {
    char text[64];
    const double magnitude = value < 0 ? -value : value;
    std::snprintf(text, sizeof text,
                  magnitude >= 100 ? "%.1f %s"
                  : magnitude >= 1 ? "%.2f %s"
                                   : "%.3f %s",
                  value, unit.c_str());
    return text;
}

void printTable(const std::vector<bench::Row>& rows) {
    std::vector<std::vector<std::string>> cells{
        {"figure", "runs", "median", "min", "max", "floor median", "ratio", "goal", "met?"}};
    for (const bench::Row& row : rows) {
        char ratio[32];
        std::snprintf(ratio, sizeof ratio, "%.2f", row.ratio);
        cells.push_back({row.figure, std::to_string(row.runs), number(row.program.median, row.unit),
                         number(row.program.min, row.unit), number(row.program.max, row.unit),
                         number(row.floorMedian, row.unit), ratio, row.goalText(), row.met() ? "yes" : "NO"});
    }
    std::vector<std::size_t> widths(cells.front().size(), 0);
    for (const auto& line : cells)
        for (std::size_t i = 0; i < line.size(); ++i)
            widths[i] = std::max(widths[i], line[i].size());
    const auto printLine = [&](const std::vector<std::string>& line) {
        std::string text;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const std::size_t pad = widths[i] - line[i].size();
            // The figure and the goal read from the left, the numbers line up on the right.
            if (i == 0 || i >= 7)
                text += line[i] + std::string(pad, ' ');
            else
                text += std::string(pad, ' ') + line[i];
            if (i + 1 < line.size())
                text += " | ";
        }
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        std::printf("%s\n", text.c_str());
    };
    printLine(cells.front());
    std::vector<std::string> rule;
    for (std::size_t width : widths)
        rule.push_back(std::string(width, '-'));
    printLine(rule);
    for (std::size_t i = 1; i < cells.size(); ++i)
        printLine(cells[i]);
}

} // namespace

int main(int argc, char* argv[]) {
    int startUpRuns = 20;
    bool startUpOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--startup-runs") == 0 && i + 1 < argc)
            startUpRuns = std::max(10, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--startup-only") == 0)
            startUpOnly = true;
    }

    Environment common = currentEnvironment();
    common["LANG"] = "fr_FR.UTF-8";
    common["LC_ALL"] = "fr_FR.UTF-8";
    Environment offscreen = common;
    offscreen["QT_QPA_PLATFORM"] = "offscreen";

    // Each run's messages replace the last run's.
    for (const char* log : {"startup", "xvfb", "calculation", "printing", "growth"})
        std::remove(logPath(log).c_str());

    std::vector<bench::Row> rows;
    bool ok = true;
    std::fprintf(stderr, "start-up, offscreen ...\n");
    ok = startUpRows(
             "offscreen",
             [&] { return reportedStartUp(SOLVAREN_STARTUP_FLOOR, {"--quit-after-first-paint"}, offscreen); },
             [&] { return reportedStartUp(SOLVAREN_STARTUP_OFFSCREEN, {}, offscreen); }, startUpRuns, rows) &&
         ok;
    {
        XvfbServer screen;
        if (const std::string failure = screen.start(1280, 1024, logPath("xvfb")); !failure.empty()) {
            std::fprintf(stderr, "%s: start-up under X not measured\n", failure.c_str());
            ok = false;
        } else {
            Environment x11 = common;
            x11["QT_QPA_PLATFORM"] = "xcb";
            x11["DISPLAY"] = screen.display();
            x11.erase("WAYLAND_DISPLAY");
            std::fprintf(stderr, "start-up, Xvfb on %s ...\n", screen.display().c_str());
            ok = startUpRows(
                     "Xvfb", [&] { return watchedStartUp(SOLVAREN_STARTUP_FLOOR, x11); },
                     [&] { return watchedStartUp(SOLVAREN_PROGRAM, x11); }, startUpRuns, rows) &&
                 ok;
        }
    }
    if (!startUpOnly) {
        std::fprintf(stderr, "calculation ...\n");
        ok = inProcessRows(SOLVAREN_CALCULATION_BENCH, "calculation", offscreen, rows) && ok;
        std::fprintf(stderr, "printing ...\n");
        ok = inProcessRows(SOLVAREN_PRINTING_BENCH, "printing", offscreen, rows) && ok;
        std::fprintf(stderr, "growth (1,000 print runs, 10,000 calculations) ...\n");
        ok = inProcessRows(SOLVAREN_GROWTH_BENCH, "growth", offscreen, rows) && ok;
    }

    std::printf("\n");
    printTable(rows);
    std::printf(
        "\nruns: program runs, each beside a floor run in the same round, the two in shuffled order; ratio: "
        "median of program run / floor run. Memory "
        "growth: readings after each tenth of the runs, the goal on the highest.\n");
    return ok ? 0 : 1;
}
