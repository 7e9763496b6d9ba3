// zintool check FILE: opens any file the editor opens (a score, or a file of another program
// imported as the editor imports it) and prints the score checker's report (model/ScoreCheck.h):
// a line for each broken rule, then a line for each note, after "note: ". The tool ends with
// status 1 when a rule is broken or the file cannot be opened, and 0 otherwise: notes alone
// describe what the program's own steps allow (a voice fuller than its meter, notes over a rest),
// so they are shown but do not fail the file.
#include "model/Score.h"
#include "model/ScoreCheck.h"
#include "model/ZinDoc.h"
#include "tools/zintool/ToolSession.h"

#include <cstdio>
#include <memory>

int RunCheckCommand(int argc, char** argv)
{
    constexpr const char* kUsage = "zintool check: usage: zintool check FILE\n";
    if (AsksForUsage(argc, argv))
        return ShowUsage(kUsage, true);
    if (argc != 3)
        return ShowUsage(kUsage);
    CToolSession session("check");
    if (!session.Ready())
        return 1;
    std::unique_ptr<CZinDoc> document = session.Open(argv[2]);
    if (!document)
        return 1;
    const CScoreCheck check(document->GetScore());
    std::fputs(check.Report().c_str(), stdout);
    return check.CountBroken() > 0 ? 1 : 0;
}
