// From process start to the first paint of the main window: NerixApp against a bare QMainWindow that
// shows one line of text, both measured in the same run on the same machine (each process ends right
// after its first paint). The program may take at most 1.5 times as long as that window. The bare
// window without text is timed as well, but it is no yardstick: it never starts the font system, which
// every window that draws text pays for before its first paint.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr double kAllowedRatio = 1.5;

std::filesystem::path BinDir() {
    return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "bin";
}

double Median(std::vector<double> values) {
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// Reads the child's output up to its first line (written at the first paint), then to its end.
// Returns false when no line came.
bool AwaitFirstLine(int fd, std::chrono::steady_clock::time_point& painted) {
    bool bLine = false;
    char buffer[256];
    ssize_t n = 0;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) {
        if (!bLine && std::memchr(buffer, '\n', static_cast<size_t>(n)) != nullptr) {
            painted = std::chrono::steady_clock::now();
            bLine = true;
        }
    }
    return bLine;
}

// Wall-clock milliseconds from the spawn to the first paint, which both programs announce with a
// line on standard output (shutting down is not part of start-up); negative when a program failed.
double RunMs(const std::filesystem::path& program, const std::filesystem::path& configDir,
             const char* pszArgument = nullptr) {
    std::vector<std::string> env;
    for (char** p = environ; *p != nullptr; ++p) {
        env.emplace_back(*p);
    }
    env.emplace_back("QT_QPA_PLATFORM=offscreen");
    env.emplace_back("NERIX_ADAPTER=sim");
    env.emplace_back("NERIX_QUIT_AFTER_START=1");
    env.emplace_back("XDG_CONFIG_HOME=" + configDir.string());
    std::vector<char*> envp;
    for (std::string& entry : env) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    int fds[2];
    if (pipe(fds) != 0) {
        return -1.0;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string path = program.string();
    std::string argument = pszArgument != nullptr ? pszArgument : "";
    std::vector<char*> argv = {path.data()};
    if (pszArgument != nullptr) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return -1.0;
    }
    auto painted = start;
    const bool bPainted = AwaitFirstLine(fds[0], painted);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!bPainted || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return -1.0;
    }
    return std::chrono::duration<double, std::milli>(painted - start).count();
}

void BM_StartToFirstPaint(benchmark::State& state) {
    const std::filesystem::path bin = BinDir();
    const std::filesystem::path config = std::filesystem::temp_directory_path() / "nerix-bench-startup";
    std::filesystem::create_directories(config);
    std::vector<double> bareRuns;
    std::vector<double> textRuns;
    std::vector<double> nerixRuns;
    for (auto _ : state) {
        const double bare = RunMs(bin / "nerix_bare_window", config);
        const double text = RunMs(bin / "nerix_bare_window", config, "--text");
        const double nerix = RunMs(bin / "NerixApp", config);
        if (bare < 0.0 || text < 0.0 || nerix < 0.0) {
            state.SkipWithError("a program did not start (build NerixApp and nerix_bare_window first)");
            return;
        }
        bareRuns.push_back(bare);
        textRuns.push_back(text);
        nerixRuns.push_back(nerix);
        state.SetIterationTime(nerix / 1000.0);
    }
    // Medians: a run that another process on the machine delayed does not move them.
    const double bareMs = Median(bareRuns);
    const double textMs = Median(textRuns);
    const double nerixMs = Median(nerixRuns);
    const double ratio = nerixMs / textMs;
    state.counters["bare_ms"] = bareMs;
    state.counters["text_ms"] = textMs;
    state.counters["nerix_ms"] = nerixMs;
    state.counters["ratio_to_bare"] = nerixMs / bareMs;
    state.counters["ratio"] = ratio;
    if (ratio > kAllowedRatio) {
        static std::string s_message;
        s_message = "NerixApp takes more than 1.5 times as long to its first paint as a bare QMainWindow "
                    "showing one line of text: " +
                    std::to_string(nerixMs) + " ms against " + std::to_string(textMs) +
                    " ms; the bare window without text takes " + std::to_string(bareMs) + " ms (medians)";
        state.SkipWithError(s_message.c_str());
    }
    std::filesystem::remove_all(config);
}

BENCHMARK(BM_StartToFirstPaint)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

} // namespace
