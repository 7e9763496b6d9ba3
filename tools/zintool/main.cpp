// zintool: the headless tool that opens Zinfonia's files through the editor's own document path.
#include "foundation/VersionInfo.h"
#include "platform/ProcessHeap.h"
#include "platform/Version.h"

#include <cstdio>
#include <cstring>

// zintool glyphs OUT.png|OUT.pdf (GlyphsCommand.cpp).
int RunGlyphsCommand(int argc, char** argv);
// zintool dump FILE (DumpCommand.cpp).
int RunDumpCommand(int argc, char** argv);
// zintool save IN OUT.zin (SaveCommand.cpp).
int RunSaveCommand(int argc, char** argv);
// zintool render IN OUT.png|OUT.pdf [--page N] [--zoom Z] (RenderCommand.cpp).
int RunRenderCommand(int argc, char** argv);
// zintool new [options] OUT.zin (NewCommand.cpp).
int RunNewCommand(int argc, char** argv);
// zintool edit IN OUT.zin STEP... (EditCommand.cpp).
int RunEditCommand(int argc, char** argv);
// zintool extract IN.zin BASE [options] (ExtractCommand.cpp).
int RunExtractCommand(int argc, char** argv);
// zintool ins list|names|save|master ... (InsCommand.cpp).
int RunInsCommand(int argc, char** argv);
// zintool play IN [--from BAR] [--click] [--events] [--wav OUT.wav] (PlayCommand.cpp).
int RunPlayCommand(int argc, char** argv);
// zintool lib defaults DIR | lib dump [--kind TAG] FILE.lib (LibCommand.cpp).
int RunLibCommand(int argc, char** argv);
// zintool import IN [OUT.zin] [options] (ImportCommand.cpp).
int RunImportCommand(int argc, char** argv);
// zintool export IN OUT.mid (ExportCommand.cpp).
int RunExportCommand(int argc, char** argv);
// zintool check FILE (CheckCommand.cpp).
int RunCheckCommand(int argc, char** argv);
// zintool soak IN [--seed S] [--steps N] (SoakCommand.cpp).
int RunSoakCommand(int argc, char** argv);

static void PrintHelp()
{
    std::printf("Usage: zintool COMMAND [ARGS]\n"
                "Commands:\n"
                "  --version   print the product name and version\n"
                "  --help      list the commands\n"
                "  glyphs OUT.png|OUT.pdf   draw every music character of the music font\n"
                "  dump FILE   print the structure of a score\n"
                "  save IN OUT.zin   open a score and save it as a native score file\n"
                "  render IN OUT.png|OUT.pdf [--page N] [--zoom Z]   draw the pages of a score\n"
                "  new [OPTIONS] OUT.zin   build a new score as the New Score dialog does\n"
                "  edit IN OUT.zin [--STEP [WORDS...]]...   run a test script's steps on a score "
                "and save it\n"
                "  extract IN.zin BASE [--tracks N,N...] [--split 0-4] [--no-multirests]   write "
                "the parts of a score\n"
                "  ins list FILE.ins | names FILE.ins NAME patch|note|control [BANK [PATCH]] |\n"
                "      save IN.ins OUT.ins | master OUT.ins   read and write instrument "
                "definitions\n"
                "  play IN [--from BAR] [--click] [--events] [--wav OUT.wav]   play a score "
                "through the built-in synthesizer\n"
                "  lib defaults DIR   write the libraries the program starts with\n"
                "  lib dump [--kind TAG] FILE.lib   print the entries of a library\n"
                "  import IN [OUT.zin] [--rows] [--map-channels on|off] [--optimize] [--manual]\n"
                "         [--multiple] [--no-split] [--quantize 2-7]   open a file of another "
                "program and save it as a native score\n"
                "  export IN OUT.mid   write a score as a Standard MIDI File\n"
                "  check FILE   report the broken rules of a score (status 1) and notes on it\n"
                "  soak IN [--seed S] [--steps N] [--chunk N]   run random editing steps on a "
                "score,\n"
                "         checking it after each and undoing and redoing them to the same bytes\n");
}

int main(int argc, char** argv)
{
    // A command's heap: opening, laying out and drawing a long score takes some megabytes of small
    // blocks. A larger part would also take the PDF writer's page buffers of ten megabytes, of
    // which a page uses a few kilobytes, onto large pages, each counted whole in the memory used.
    constexpr std::size_t kHeapOnLargePages = 16 << 20;
    ReserveHeapOnLargePages(kHeapOnLargePages);
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
        PrintHelp();
        return argc < 2 ? 2 : 0;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        // The program's version block, with the build's texts where a value is missing.
        CVersionInfo info;
        info.Load();
        char name[128] = ZIN_PRODUCT_NAME;
        char version[64] = ZIN_PRODUCT_VERSION;
        uint32_t length = sizeof name - 1;
        if (info.GetString("ProductName", name, length))
            name[length] = '\0';
        length = sizeof version - 1;
        if (info.GetString("ProductVersion", version, length))
            version[length] = '\0';
        std::printf("%s %s\n", name, version);
        return 0;
    }
    if (std::strcmp(argv[1], "glyphs") == 0)
        return RunGlyphsCommand(argc, argv);
    if (std::strcmp(argv[1], "dump") == 0)
        return RunDumpCommand(argc, argv);
    if (std::strcmp(argv[1], "save") == 0)
        return RunSaveCommand(argc, argv);
    if (std::strcmp(argv[1], "extract") == 0)
        return RunExtractCommand(argc, argv);
    if (std::strcmp(argv[1], "render") == 0)
        return RunRenderCommand(argc, argv);
    if (std::strcmp(argv[1], "new") == 0)
        return RunNewCommand(argc, argv);
    if (std::strcmp(argv[1], "edit") == 0)
        return RunEditCommand(argc, argv);
    if (std::strcmp(argv[1], "ins") == 0)
        return RunInsCommand(argc, argv);
    if (std::strcmp(argv[1], "play") == 0)
        return RunPlayCommand(argc, argv);
    if (std::strcmp(argv[1], "lib") == 0)
        return RunLibCommand(argc, argv);
    if (std::strcmp(argv[1], "import") == 0)
        return RunImportCommand(argc, argv);
    if (std::strcmp(argv[1], "export") == 0)
        return RunExportCommand(argc, argv);
    if (std::strcmp(argv[1], "check") == 0)
        return RunCheckCommand(argc, argv);
    if (std::strcmp(argv[1], "soak") == 0)
        return RunSoakCommand(argc, argv);
    std::fprintf(stderr, "zintool: unknown command \"%s\"\n", argv[1]);
    PrintHelp();
    return 2;
}
