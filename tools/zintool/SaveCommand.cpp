// zintool save IN OUT.zin: opens IN as the editor does and saves it as a native score.
#include "model/ZinDoc.h"
#include "tools/zintool/ToolSession.h"

#include <cstdio>

int RunSaveCommand(int argc, char** argv)
{
    constexpr const char* kUsage = "zintool save: usage: zintool save IN OUT.zin\n";
    if (AsksForUsage(argc, argv))
        return ShowUsage(kUsage, true);
    if (argc < 4 || !HasSuffix(argv[3], ".zin"))
        return ShowUsage(kUsage);
    CToolSession session("save");
    if (!session.Ready())
        return 1;
    std::unique_ptr<CZinDoc> doc = session.Open(argv[2]);
    if (!doc)
        return 1;
    const bool saved = doc->OnSaveDocument(argv[3]);
    session.PrintMessages();
    return saved ? 0 : 1;
}
