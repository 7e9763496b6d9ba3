// zintool extract IN.zin BASE [--tracks N,N...] [--split 0-4] [--no-multirests]: writes the
// parts of a score as Extract Parts does when its dialog is confirmed with those tracks selected
// (all by default, numbered from 1), the parts the braces of the first system make, that split
// on every track and BASE as the base name. Existing part files are replaced.
#include "model/Score.h"
#include "model/ZinDoc.h"
#include "platform/MessageBox.h"
#include "shell/Extracter.h"
#include "tools/zintool/ToolSession.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The command's usage, asked for or not.
int ExtractUsage(bool asked = false)
{
    return ShowUsage("zintool extract: usage: zintool extract IN.zin BASE [--tracks N,N...] "
                     "[--split 0-4] [--no-multirests]\n",
                     asked);
}

} // namespace

int RunExtractCommand(int argc, char** argv)
{
    if (AsksForUsage(argc, argv))
        return ExtractUsage(true);
    if (argc < 4)
        return ExtractUsage();
    std::vector<int> tracks;
    int split = 0;
    bool multiRests = true;
    for (int a = 4; a < argc; ++a) {
        const std::string option = argv[a];
        if (option == "--no-multirests") {
            multiRests = false;
        } else if (option == "--split" && a + 1 < argc) {
            if (!ParseNumber(argv[++a], 0, CExtracter::kMaxSplit, split))
                return ExtractUsage();
        } else if (option == "--tracks" && a + 1 < argc) {
            std::stringstream list(argv[++a]);
            std::string item;
            while (std::getline(list, item, ',')) {
                int track = 0;
                if (!ParseNumber(item.c_str(), 1, CExtracter::kMaxRows, track))
                    return ExtractUsage();
                tracks.push_back(track - 1);
            }
        } else {
            return ExtractUsage();
        }
    }
    CToolSession session("extract");
    if (!session.Ready())
        return 1;
    std::unique_ptr<CZinDoc> doc = session.Open(argv[2]);
    if (!doc)
        return 1;
    CExtracter extracter(*doc);
    extracter.InitRows();
    for (CExtracter::TRow& row : extracter.Rows()) {
        row.selected = tracks.empty();
        for (int track : tracks)
            row.selected = row.selected || track == row.track;
        row.split = split;
    }
    extracter.SetMultiRests(multiRests, extracter.GetMinimum(), extracter.GetMaximum());
    QueueMessageBoxAnswer(IDYES);
    std::vector<std::string> written;
    const bool ok = extracter.ExtractParts(argv[3], &written);
    ClearMessageBoxAnswers();
    session.PrintMessages();
    for (const std::string& path : written)
        std::printf("%s\n", path.c_str());
    return ok ? 0 : 1;
}
