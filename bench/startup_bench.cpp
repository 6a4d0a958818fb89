// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up of Quillmarsh against a minimal Qt Widgets program (startup_floor),
// run in turn, A B A B ..., each started fresh:
//
//   taskset -c 2,3 build/bench/startup_bench [--runs N] [--program PATH] [--floor PATH]
//
// For every run it prints
//   first window: milliseconds from just before the process is started to
//     the first turn of its event loop after its first window was exposed,
//     which is after that window's first paint went to the display server.
//     The moment is reported by libstartup_probe.so, preloaded into both
//     programs alike through LD_PRELOAD with the environment variable
//     STARTUP_PROBE_FD; neither program reads anything of its own for it.
//   resident: VmRSS of /proc/PID/status once start-up has settled: sampled
//     every 50 ms from the first window on until it has moved by less than
//     1 % for one second (at most 10 s), so work the program leaves for after
//     its first window is counted.
// then the medians, the median of the pairwise ratios and the load average
// before and after. The runs take the processors this program was given
// (taskset); one uncounted run of each goes first.
//
// Both programs run on X11 (xcb): on $DISPLAY when it is set, else on an
// Xvfb this program starts and ends. Each run gets the same private HOME and
// XDG folders, kept from run to run, so Quillmarsh starts with the settings
// its earlier runs left, as for a returning user. XDG_RUNTIME_DIR is in
// memory (under /dev/shm when there is one), as a login session's is.
// Without DBUS_SESSION_BUS_ADDRESS a session bus of its own is started
// (dbus-daemon), as a login session has one: without a bus, Qt tries to
// launch one at every start of either program, and waits for that. The rest
// of the environment is passed on. A counted run in which either program
// showed no window leaves a median of fewer runs than it says: a line tells
// so and the exit status is 3.
#include "BenchCheck.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace fs = std::filesystem;

namespace {

struct Options
{
    int runs = 10;
    std::string program;
    std::string floor;
    std::string probe;
};

struct Run
{
    double firstWindowMs = NAN;
    double residentMb = NAN;
    std::string title;
};

double monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e9 + double(now.tv_nsec);
}

std::string loadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

std::string processors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return "?";
    std::string list;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &set))
            list += (list.empty() ? "" : ",") + std::to_string(cpu);
    }
    return list;
}

std::optional<long> residentKb(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(file, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return std::nullopt;
}

void endProcess(pid_t pid)
{
    kill(pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        usleep(20000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// A login session's runtime folder is a tmpfs; a file lock or a socket made
// there costs no disk.
fs::path runtimeFolder(const fs::path &home)
{
    static const fs::path folder = [&home] {
        std::string name = "/dev/shm/startup_bench-runtime-XXXXXX";
        if (fs::is_directory("/dev/shm") && mkdtemp(name.data()))
            return fs::path(name);
        return home / "runtime";
    }();
    return folder;
}

// The environment of the timed programs: this one's, with the private
// folders, the X11 platform and the probe.
std::vector<std::string> childEnvironment(const fs::path &home, const std::string &display, const Options &options,
                                          int probeFd)
{
    static const char *const replaced[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME",
                                           "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "TMPDIR", "DISPLAY",
                                           "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LD_PRELOAD", "STARTUP_PROBE_FD"};
    std::vector<std::string> result;
    for (char **entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        if (std::find(std::begin(replaced), std::end(replaced), name) == std::end(replaced))
            result.push_back(text);
    }
    result.push_back("HOME=" + (home / "home").string());
    result.push_back("XDG_CONFIG_HOME=" + (home / "config").string());
    result.push_back("XDG_DATA_HOME=" + (home / "data").string());
    result.push_back("XDG_STATE_HOME=" + (home / "state").string());
    result.push_back("XDG_CACHE_HOME=" + (home / "cache").string());
    result.push_back("XDG_RUNTIME_DIR=" + runtimeFolder(home).string());
    result.push_back("TMPDIR=" + (home / "tmp").string());
    result.push_back("DISPLAY=" + display);
    result.push_back("QT_QPA_PLATFORM=xcb");
    result.push_back("LD_PRELOAD=" + options.probe);
    result.push_back("STARTUP_PROBE_FD=" + std::to_string(probeFd));
    return result;
}

Run timeOne(const std::string &program, const fs::path &home, const std::string &display, const Options &options)
{
    Run run;
    int probe[2];
    if (pipe(probe) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    fcntl(probe[0], F_SETFD, FD_CLOEXEC);
    std::vector<std::string> environment = childEnvironment(home, display, options, probe[1]);
    std::vector<char *> envp;
    for (std::string &entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string path = program;
    char *argv[] = {path.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, (home / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0600);
    pid_t pid = 0;
    const double started = monotonicNs();
    const int failed = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(probe[1]);
    if (failed != 0) {
        std::fprintf(stderr, "startup_bench: cannot start %s: %s\n", path.c_str(), std::strerror(failed));
        std::exit(1);
    }

    std::string report;
    const double deadline = started + 60e9;
    while (report.find('\n') == std::string::npos) {
        pollfd wait{probe[0], POLLIN, 0};
        const int left = int(std::max(0.0, (deadline - monotonicNs()) / 1e6));
        if (left == 0 || poll(&wait, 1, left) <= 0)
            break;
        char buffer[256];
        const ssize_t got = read(probe[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        report.append(buffer, size_t(got));
    }
    close(probe[0]);
    const std::string key = "first_window_ns=";
    if (report.rfind(key, 0) == 0) {
        run.firstWindowMs = (std::strtod(report.c_str() + key.size(), nullptr) - started) / 1e6;
        if (const size_t title = report.find(" title="); title != std::string::npos)
            run.title = report.substr(title + 7, report.find('\n') - title - 7);
        // Resident memory once it holds still.
        std::vector<std::pair<double, long>> samples;
        const double settleDeadline = monotonicNs() + 10e9;
        while (monotonicNs() < settleDeadline) {
            const std::optional<long> kb = residentKb(pid);
            if (!kb)
                break;
            const double now = monotonicNs();
            samples.emplace_back(now, *kb);
            long low = *kb, high = *kb;
            bool spansSecond = false;
            for (auto it = samples.rbegin(); it != samples.rend(); ++it) {
                low = std::min(low, it->second);
                high = std::max(high, it->second);
                if (now - it->first >= 1e9) {
                    spansSecond = true;
                    break;
                }
            }
            if (spansSecond && double(high - low) < 0.01 * double(high))
                break;
            usleep(50000);
        }
        if (!samples.empty())
            run.residentMb = double(samples.back().second) / 1024.0;
    } else {
        std::fprintf(stderr, "startup_bench: %s showed no window within 60 s (see %s)\n", path.c_str(),
                     (home / "stderr.txt").c_str());
    }
    endProcess(pid);
    return run;
}

double median(std::vector<double> values)
{
    values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return std::isnan(v); }),
                 values.end());
    if (values.empty())
        return NAN;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void summarise(const char *label, const std::vector<double> &values, const char *unit)
{
    std::printf("  %-22s median %7.1f %s  (min %.1f, max %.1f)\n", label, median(values), unit,
                *std::min_element(values.begin(), values.end()), *std::max_element(values.begin(), values.end()));
}

// Starts a helper that writes one line, its address, to the descriptor
// whose number it is given in place of "FD" among its arguments; that line
// comes back in line. 0 when it did not start or wrote no line.
pid_t startWithLine(std::vector<std::string> args, std::string &line)
{
    int linePipe[2];
    if (pipe(linePipe) != 0)
        return 0;
    fcntl(linePipe[0], F_SETFD, FD_CLOEXEC);
    std::vector<char *> argv;
    for (std::string &arg : args) {
        if (const size_t at = arg.find("FD"); at != std::string::npos)
            arg.replace(at, 2, std::to_string(linePipe[1]));
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(linePipe[1]);
    if (failed != 0) {
        close(linePipe[0]);
        return 0;
    }
    char c = 0;
    while (read(linePipe[0], &c, 1) == 1 && c != '\n')
        line += c;
    close(linePipe[0]);
    if (line.empty()) {
        endProcess(pid);
        return 0;
    }
    return pid;
}

// A session bus of our own.
pid_t startSessionBus(std::string &address)
{
    return startWithLine({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=FD"}, address);
}

// An Xvfb of our own when no display is given.
pid_t startXvfb(std::string &display)
{
    std::string number;
    const pid_t pid =
        startWithLine({"Xvfb", "-displayfd", "FD", "-nolisten", "tcp", "-screen", "0", "1600x1200x24"}, number);
    if (pid)
        display = ":" + number;
    return pid;
}

Options parse(int argc, char *argv[])
{
    Options options;
    const fs::path self = fs::canonical("/proc/self/exe").parent_path();
    options.program = (self.parent_path() / "src/app/quillmarsh").string();
    options.floor = (self / "startup_floor").string();
    options.probe = (self / "libstartup_probe.so").string();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--runs" && hasValue)
            options.runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--program" && hasValue)
            options.program = fs::absolute(argv[++i]).string();
        else if (arg == "--floor" && hasValue)
            options.floor = fs::absolute(argv[++i]).string();
        else {
            std::fprintf(stderr, "usage: startup_bench [--runs N] [--program PATH] [--floor PATH]\n");
            std::exit(2);
        }
    }
    return options;
}

} // namespace

int main(int argc, char *argv[])
{
    const Options options = parse(argc, argv);
    char folderTemplate[] = "/tmp/startup_bench-XXXXXX";
    if (!mkdtemp(folderTemplate)) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path home = folderTemplate;
    for (const char *name : {"home", "config", "data", "state", "cache", "runtime", "tmp"}) {
        fs::create_directory(home / name);
        fs::permissions(home / name, fs::perms::owner_all, fs::perm_options::replace);
    }

    std::string display;
    pid_t xvfb = 0;
    if (const char *given = std::getenv("DISPLAY"); given && *given) {
        display = given;
    } else if (!(xvfb = startXvfb(display))) {
        std::fprintf(stderr, "startup_bench: no DISPLAY and Xvfb could not be started\n");
        return 1;
    }

    pid_t sessionBus = 0;
    if (const char *bus = std::getenv("DBUS_SESSION_BUS_ADDRESS"); !bus || !*bus) {
        std::string address;
        if ((sessionBus = startSessionBus(address)))
            setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
        else
            std::fprintf(stderr, "startup_bench: no session bus, and dbus-daemon could not be started\n");
    }

    std::printf("startup_bench: %d runs each, in turn; processors %s; display %s; session bus %s\n", options.runs,
                processors().c_str(), display.c_str(), sessionBus ? "of its own" : "given");
    std::printf("  A %s\n  B %s\n", options.program.c_str(), options.floor.c_str());
    std::printf("  load average before: %s\n", loadAverage().c_str());
    std::fflush(stdout);

    timeOne(options.program, home, display, options);
    timeOne(options.floor, home, display, options);
    std::vector<double> firstA, firstB, residentA, residentB, ratios;
    for (int i = 0; i < options.runs; ++i) {
        const Run a = timeOne(options.program, home, display, options);
        const Run b = timeOne(options.floor, home, display, options);
        std::printf("  run %2d  A %7.1f ms %6.1f MB   B %7.1f ms %6.1f MB   [%s]\n", i + 1, a.firstWindowMs,
                    a.residentMb, b.firstWindowMs, b.residentMb, a.title.c_str());
        std::fflush(stdout);
        firstA.push_back(a.firstWindowMs);
        firstB.push_back(b.firstWindowMs);
        residentA.push_back(a.residentMb);
        residentB.push_back(b.residentMb);
        ratios.push_back(a.firstWindowMs / b.firstWindowMs);
    }
    std::printf("first window (ms from process start)\n");
    summarise("A quillmarsh", firstA, "ms");
    summarise("B minimal Qt Widgets", firstB, "ms");
    summarise("A/B pair by pair", ratios, "x ");
    std::printf("resident after start settled (VmRSS)\n");
    summarise("A quillmarsh", residentA, "MB");
    summarise("B minimal Qt Widgets", residentB, "MB");
    std::printf("  load average after: %s\n", loadAverage().c_str());
    bool figuresHold = true;
    for (const auto &[name, times] : {std::pair{"A", &firstA}, std::pair{"B", &firstB}}) {
        const auto missed = std::count_if(times->begin(), times->end(), [](double ms) { return std::isnan(ms); });
        if (missed > 0) {
            std::fflush(stdout);
            std::fprintf(stderr,
                         "startup_bench: %s showed no first window in %ld of %d runs, which its median leaves out\n",
                         name, long(missed), options.runs);
            figuresHold = false;
        }
    }

    if (sessionBus)
        endProcess(sessionBus);
    if (xvfb)
        endProcess(xvfb);
    std::error_code ignored;
    if (runtimeFolder(home) != home / "runtime")
        fs::remove_all(runtimeFolder(home), ignored);
    fs::remove_all(home, ignored);
    return figuresHold ? 0 : BenchCheck::kFiguresDoNotHold;
}
