// zintool: the headless tool that opens Zinfonia's files through the editor's own document path.
#include "tools/Version.h"

#include <cstdio>
#include <cstring>

static void PrintHelp()
{
    std::printf("Usage: zintool COMMAND [ARGS]\n"
                "Commands:\n"
                "  --version   print the product name and version\n"
                "  --help      list the commands\n");
}

int main(int argc, char** argv)
{
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
        PrintHelp();
        return argc < 2 ? 2 : 0;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s %s\n", ZIN_PRODUCT_NAME, ZIN_PRODUCT_VERSION);
        return 0;
    }
    std::fprintf(stderr, "zintool: unknown command \"%s\"\n", argv[1]);
    PrintHelp();
    return 2;
}
