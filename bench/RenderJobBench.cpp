// The user's whole job on a real file, `zintool render music001.mid OUT.pdf` (the Debian package
// planetblupi-music-midi: 880 bars, 8 staves, 201 pages), taken apart so that each part's share
// shows:
// - start-up: the tool's own process, run from beside this program. `zintool --version` is the
//   process and its shared libraries; `zintool new OUT.zin` adds the application object, the
//   fonts and the music font, the program's assembly with its libraries, and a new score written.
// - the import: the document opened as the editor opens it, up to the end of reading and
//   transcribing the tracks;
// - the layout: from there to the end of the opening (justifying every bar, flowing the systems
//   onto pages, the staff distances of every page);
// - the PDF: every page printed at 600 dots per inch as `zintool render` prints it.
// The counters are milliseconds per run, of the clock on the wall and (cpu_) of the processor's
// time (the thread's own for the parts, the child process's for the start-up), which a busy
// machine disturbs less. The goal for the whole job is at most 0.06 of MuseScore 3's
// time for the same conversion (`mscore3 -o OUT.pdf music001.mid`), measured in the same run, and
// at most 40 MiB peak memory; both are measured on the whole commands.
//
// The MIDI file is looked for in ZIN_BENCH_MIDI (a path), else where the package installs it; the
// file benchmark is skipped when it is missing, and the start-up one when zintool is not beside
// this program.
#include "BenchApp.h"
#include "interchange/MidiImportHost.h"
#include "model/Score.h"
#include "model/ZinDoc.h"
#include "platform/MessageBox.h"
#include "shell/Assembly.h"
#include "shell/PagePainter.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace {

using TClock = std::chrono::steady_clock;

constexpr int kPdfDotsPerInch = 600;

std::string RenderJobMidiFile()
{
    if (const char* path = std::getenv("ZIN_BENCH_MIDI"))
        return path;
    return "/usr/share/planetblupi/music/music001.mid";
}

double Milliseconds(TClock::time_point from, TClock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The processor time of this thread so far (milliseconds).
double ThreadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// A moment of both clocks.
struct TMoment
{
    TClock::time_point wall;
    double cpu;
    static TMoment Now() { return TMoment{TClock::now(), ThreadCpuMilliseconds()}; }
};

// The built-in answers of a headless run (OK, no progress shown), noting when the conversion
// moves on from reading the tracks to laying them out: the first progress caption after the one
// the conversion began with.
class CPhaseImportHost : public IMidiImportHost
{
public:
    void BeginProgress(int captionId, const std::string&, int) override
    {
        m_firstCaption = captionId;
        m_laidOut = false;
    }
    void SetProgress(int captionId, const std::string&, int) override
    {
        if (!m_laidOut && captionId != m_firstCaption) {
            m_laidOut = true;
            m_layoutStart = TMoment::Now();
        }
    }
    bool ReachedLayout() const { return m_laidOut; }
    const TMoment& LayoutStart() const { return m_layoutStart; }

private:
    int m_firstCaption = -1;
    bool m_laidOut = false;
    TMoment m_layoutStart;
};

// The program put together headless, once for the run, as zintool puts it together.
void RenderJobSetUp()
{
    static CAssembly* assembly = nullptr;
    if (assembly)
        return;
    EnsureBenchApp();
    SetMessageBoxTestMode(true);
    assembly = new CAssembly;
    SetMidiImportHost(nullptr);
}

void BM_RenderJobSplit(benchmark::State& state)
{
    RenderJobSetUp();
    const std::string path = RenderJobMidiFile();
    if (!std::filesystem::exists(path)) {
        state.SkipWithError(("no MIDI file at " + path).c_str());
        return;
    }
    const std::string pdf =
        (std::filesystem::temp_directory_path() / "zin_bench_render_job.pdf").string();
    CPhaseImportHost host;
    // Wall and processor milliseconds of the import, the layout and the PDF, summed over runs.
    double wall[3] = {}, cpu[3] = {};
    auto add = [&](int part, const TMoment& from, const TMoment& to) {
        wall[part] += Milliseconds(from.wall, to.wall);
        cpu[part] += to.cpu - from.cpu;
    };
    for (auto _ : state) {
        SetMidiImportHost(&host);
        auto doc = std::make_unique<CZinDoc>();
        const TMoment start = TMoment::Now();
        const bool opened = doc->OnOpenDocument(path.c_str());
        const TMoment opening = TMoment::Now();
        SetMidiImportHost(nullptr);
        if (!opened || !host.ReachedLayout()) {
            state.SkipWithError("the file could not be imported");
            return;
        }
        doc->Activate();
        const int pages = doc->GetScore().GetPageCount();
        const TMoment printing = TMoment::Now();
        if (!CPagePainter(*doc).WritePdf(0, pages - 1, pdf, kPdfDotsPerInch)) {
            state.SkipWithError("the pages could not be printed");
            return;
        }
        const TMoment printed = TMoment::Now();
        add(0, start, host.LayoutStart());
        add(1, host.LayoutStart(), opening);
        add(2, printing, printed);
        state.counters["pages"] = pages;
    }
    const char* const names[] = {"import", "layout", "pdf"};
    for (int part = 0; part < 3; ++part) {
        state.counters[std::string(names[part]) + "_ms"] =
            benchmark::Counter(wall[part], benchmark::Counter::kAvgIterations);
        state.counters[std::string("cpu_") + names[part] + "_ms"] =
            benchmark::Counter(cpu[part], benchmark::Counter::kAvgIterations);
    }
}
BENCHMARK(BM_RenderJobSplit)->Unit(benchmark::kMillisecond)->UseRealTime();

// Runs zintool (beside this program) with the arguments and waits for it, adding its processor
// time (milliseconds) to cpu; false when it cannot be started or fails.
bool RunTool(const std::filesystem::path& tool, const std::vector<std::string>& arguments,
             double& cpu)
{
    std::vector<char*> argv;
    std::string program = tool.string();
    argv.push_back(program.data());
    std::vector<std::string> words = arguments;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        return false;
    cpu += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Arg 0: `zintool --version`; arg 1: `zintool new OUT.zin`.
void BM_RenderJobStartUp(benchmark::State& state)
{
    std::error_code error;
    const std::filesystem::path tool =
        std::filesystem::read_symlink("/proc/self/exe", error).parent_path() / "zintool";
    if (error || !std::filesystem::exists(tool)) {
        state.SkipWithError("zintool is not beside this program");
        return;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::string score =
        (std::filesystem::temp_directory_path() / "zin_bench_start_up.zin").string();
    const std::vector<std::string> arguments =
        state.range(0) == 0 ? std::vector<std::string>{"--version"}
                            : std::vector<std::string>{"new", score};
    state.SetLabel(state.range(0) == 0 ? "zintool --version" : "zintool new OUT.zin");
    double cpu = 0;
    for (auto _ : state) {
        if (!RunTool(tool, arguments, cpu)) {
            state.SkipWithError("zintool failed");
            return;
        }
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RenderJobStartUp)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
