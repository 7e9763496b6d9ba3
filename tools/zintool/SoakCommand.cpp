// zintool soak IN [--seed S] [--steps N] [--chunk N] [--shrink] [--verbose]: random editing steps
// on a score (tools/zintool/SoakRun.h), the score checker after each, undo and redo of every
// chunk of steps compared byte for byte. Status 0 when all held, 1 at the first failure (the
// seed, the failure and a `zintool edit` command line that replays it are printed), 2 for a bad
// command line or an input that cannot be opened. (--replay STEPS plays a list of steps once, in
// a process of its own: how --shrink tries each cut.)
#include "tools/zintool/SoakRun.h"
#include "tools/zintool/ToolSession.h"

#include <QApplication>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <malloc.h>
#include <memory>
#include <unistd.h>

namespace {

// The command's usage: status 0 when asked for, else 2.
int PrintUsage(bool asked = false)
{
    return ShowUsage("zintool soak: usage: zintool soak IN [--seed S] [--steps N] [--chunk N] "
                     "[--shrink] [--verbose]\n",
                     asked);
}

} // namespace

int RunSoakCommand(int argc, char** argv)
{
    if (AsksForUsage(argc, argv))
        return PrintUsage(true);
    if (argc < 3) {
        return PrintUsage();
    }
    CSoakRun::TOptions options;
    options.input = argv[2];
    for (int n = 3; n < argc; ++n) {
        const char* word = argv[n];
        int value = 0;
        const bool hasValue = n + 1 < argc;
        if (std::strcmp(word, "--seed") == 0 && hasValue &&
            ParseNumber(argv[n + 1], 0, 0x7fffffff, value)) {
            options.seed = uint32_t(value);
            ++n;
        } else if (std::strcmp(word, "--steps") == 0 && hasValue &&
                   ParseNumber(argv[n + 1], 1, 1000000, value)) {
            options.steps = value;
            ++n;
        } else if (std::strcmp(word, "--chunk") == 0 && hasValue &&
                   ParseNumber(argv[n + 1], 1, 20, value)) {
            options.chunk = value;
            ++n;
        } else if (std::strcmp(word, "--shrink") == 0) {
            options.shrink = true;
        } else if (std::strcmp(word, "--replay") == 0 && hasValue) {
            options.replay = argv[++n];
        } else if (std::strcmp(word, "--verbose") == 0) {
            options.verbose = true;
        } else {
            std::fprintf(stderr, "zintool soak: \"%s\" is no option\n", word);
            return PrintUsage();
        }
    }

    // Memory given back stays with the program for what it takes next: each step frees and
    // takes page images and whole copies of the score, and fresh pages from the system cost
    // more than the work done on them.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, INT_MAX);

    // Presses go through page panes, which are widgets.
    std::unique_ptr<QApplication> app;
    if (!QCoreApplication::instance()) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int appArgc = 1;
        static char appName[] = "zintool";
        static char* appArgv[] = {appName, nullptr};
        app = std::make_unique<QApplication>(appArgc, appArgv);
    }
    CToolSession session("soak");
    if (!session.Ready())
        return 1;
    namespace fs = std::filesystem;
    const fs::path folder =
        fs::temp_directory_path() / ("zintool-soak-" + std::to_string(::getpid()));
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    options.folder = folder.string();
    int status = 0;
    {
        CSoakRun run(options);
        status = run.Run();
    }
    fs::remove_all(folder, ignored);
    return status;
}
