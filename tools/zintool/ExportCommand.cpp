// zintool export IN OUT.mid: opens IN as the editor does and writes it as a Standard MIDI File,
// as the editor's Export does. A refusal prints the program's message, exits non-zero and leaves
// no file.
#include "foundation/Errors.h"
#include "model/ZinDoc.h"
#include "tools/zintool/ToolSession.h"

#include <cstdio>

int RunExportCommand(int argc, char** argv)
{
    constexpr const char* kUsage = "zintool export: usage: zintool export IN OUT.mid\n";
    if (AsksForUsage(argc, argv))
        return ShowUsage(kUsage, true);
    if (argc != 4 || !HasSuffix(argv[3], ".mid"))
        return ShowUsage(kUsage);
    CToolSession session("export");
    if (!session.Ready())
        return 1;
    std::unique_ptr<CZinDoc> doc = session.Open(argv[2]);
    if (!doc)
        return 1;
    const int16_t code = doc->ExportMidiFile(argv[3]);
    session.PrintMessages();
    return code == kErrNone ? 0 : 1;
}
