// A new meter over a score of several pages in its window: the bars on the page shown are spaced
// at once, the others in idle time, and the score ends as the same edit leaves it without a window.
#include "ScoreWindowFixture.h"

#include "editing/CommandIds.h"
#include "editing/TrkBarWalk.h"
#include "model/Bar.h"
#include "model/DeferredSpacing.h"
#include "model/TrkBar.h"
#include "platform/ui/DialogAnswers.h"
#include "shell/ScriptScoreSteps.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using TBytes = std::vector<char>;

// What spacing gives the score: each bar's widths and the time, place and kind of each item of
// each of its staves.
std::vector<int> Spacing(CScore& score)
{
    std::vector<int> values;
    for (int16_t b = 0; b < score.GetBarCount(); ++b) {
        const CBar& bar = *score.GetBar(b);
        values.insert(values.end(), {-1, b, bar.Rec().minWidth, bar.Rec().width, bar.GetLength()});
        for (int16_t t = 0; t < score.GetTrackCount(); ++t)
            ForEachRecord(*score.GetTrkBar(t, b), [&](CBarItem& item) {
                values.insert(values.end(),
                              {int(item.GetKind()), item.Rec().time, item.Rec().position});
            });
    }
    return values;
}

std::string TempPath(const char* name)
{
    return (std::filesystem::temp_directory_path() /
            ("zin_idle_spacing_" + std::to_string(getpid()) + "_" + name + ".zin"))
        .string();
}

TBytes Saved(CZinDoc& doc)
{
    const std::string path = TempPath("saved");
    EXPECT_TRUE(doc.OnSaveDocument(path.c_str()));
    std::ifstream in(path, std::ios::binary);
    TBytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return bytes;
}

// 3/4 from the first bar on, as Set Time Signature gives it.
void SetThreeFour(CZinDoc& doc)
{
    TScriptLine place;
    std::string why;
    ASSERT_TRUE(CScriptScoreSteps::PlaceCursor(doc, place, why)) << why;
    TDialogAnswer answer;
    answer.templateId = 247;
    answer.values = {{6, "3"}, {7, "4"}};
    QueueDialogAnswer(answer);
    doc.DoCommand(kCmdSetMeter);
}

} // namespace

TEST_F(ScoreWindowTest, NewMeterSpacesTheBarsOffScreenInIdleTimeAsWithoutAWindow)
{
    CZinDoc* doc = OpenWithPages(4);
    ASSERT_TRUE(doc);
    ASSERT_TRUE(ViewOf(doc));
    const std::string original = TempPath("original");
    ASSERT_TRUE(doc->OnSaveDocument(original.c_str()));
    const TBytes before = Saved(*doc);
    const std::vector<int> spacedBefore = Spacing(doc->GetScore());

    // The same edit on the same score without a window: nothing waits.
    std::vector<int> expected;
    {
        CZinDoc plain;
        ASSERT_TRUE(plain.OnOpenDocument(original.c_str()));
        plain.Activate();
        SetThreeFour(plain);
        EXPECT_FALSE(HasDeferredSpacing(plain));
        expected = Spacing(plain.GetScore());
    }
    std::filesystem::remove(original);
    doc->Activate();

    SetThreeFour(*doc);
    CScore& score = doc->GetScore();
    EXPECT_TRUE(HasDeferredSpacing(*doc)); // the last page is not on screen
    doc->IdleUpdate();
    EXPECT_FALSE(HasDeferredSpacing(*doc));
    ASSERT_EQ(score.GetBar(int16_t(score.GetBarCount() - 1))->GetLength(), 1440);
    EXPECT_EQ(Spacing(score), expected);
    const TBytes after = Saved(*doc);

    // Undone and redone before the idle time: the same scores again.
    doc->DoCommand(kCmdUndo);
    EXPECT_EQ(Saved(*doc), before);
    EXPECT_EQ(Spacing(score), spacedBefore);
    SetThreeFour(*doc);
    ASSERT_TRUE(HasDeferredSpacing(*doc));
    doc->DoCommand(kCmdUndo);
    EXPECT_FALSE(HasDeferredSpacing(*doc));
    EXPECT_EQ(Saved(*doc), before);
    doc->DoCommand(kCmdRedo);
    EXPECT_EQ(Saved(*doc), after);
    EXPECT_EQ(Spacing(score), expected);
}
