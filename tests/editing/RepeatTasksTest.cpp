// Jump marks, endings and repeat counts: a new mark's defaults, the texts a kind or the ending
// numbers give, the counts and texts the dialogs refuse, and stale hits left alone.
#include "TaskFixture.h"

#include "editing/EndingTask.h"
#include "editing/JumperTask.h"
#include "editing/RepeatTask.h"
#include "model/ItemArray.h"
#include "model/ItemClass.h"
#include "model/KindRegistry.h"
#include "model/ScoreContext.h"
#include "notation/Ending.h"
#include "notation/TextJumper.h"
#include "platform/ui/DialogAnswers.h"
#include "resources/CommandIds.h"
#include "shell/dialogs/EndingDlg.h"
#include "shell/dialogs/JumperDlg.h"
#include "shell/dialogs/RepeatDlg.h"

#include <array>

namespace {

// Runs the jump mark, ending and repeat count commands with dialog answers prepared beforehand,
// then checks the items in the bars, the refusals and the saved bytes. A new mark goes into the
// cursor's bar, while an edit works on the item that was hit, so a test sets the cursor or the hit
// before it calls Answer. The tests look items up again with Find after a command instead of
// relying on an earlier pointer.
class RepeatTasksTest : public TaskFixture
{
protected:
    void TearDown() override
    {
        // The hit is a global, so without this reset the next test would start with a pointer into
        // this test's score.
        gHitItem = nullptr;
        ClearDialogAnswers();
        SetDialogAnswerFailureHandler({});
        TaskFixture::TearDown();
    }
    void Answer(int16_t dialog, std::vector<std::pair<int, std::string>> values, int command)
    {
        // The answer has to be waiting before the command runs, since the command opens the dialog
        // itself. An empty list of values accepts the dialog as it opened.
        QueueDialogAnswer({UINT(dialog), std::move(values), true, "test"});
        Command(command);
    }
    template <class TItem> TItem* Find(int bar, uint8_t kind)
    {
        CItemArray* list = Score().GetBar(int16_t(bar))->GetItems();
        for (int16_t i = 0; list && i < list->GetCount(); ++i) {
            auto* item = static_cast<CBarItem*>(list->GetAt(i));
            // Deleted items can still stand in the list, so without this check a mark that was
            // taken away could be returned as if it were live.
            if (!item->IsEnd() && !item->IsDeleted() && item->Header().kind == kind)
                return &item->As<TItem>();
        }
        return nullptr;
    }
    // Puts a record of the class into the bar's list.
    template <class TItem> TItem* Insert(int bar, EItemClass itemClass)
    {
        std::array<unsigned char, 256> memory{};
        auto* item = static_cast<CScoreItem*>(ConstructItemOfClass(itemClass, memory.data()));
        item->Clear();
        CBar& b = *Score().GetBar(int16_t(bar));
        b.MakeCurrent();
        // The local memory ends with this call, so callers get the item that InsertItem returns
        // and not the one built above.
        return &b.InsertItem(item->As<CBarItem>())->template As<TItem>();
    }
};

TEST_F(RepeatTasksTest, ANewMarkIsASegnoAndAKindBringsItsText)
{
    Build({"tracks 1 bars 4"});
    Doc().GetCursor().barIndex = 2;
    const TBytes before = Saved();
    // With no values given, OK takes the dialog's own defaults, which is how the test sees what a
    // new mark starts with.
    Answer(CJumperDlg::kTemplateId, {}, CJumperTask::kCommand);
    CTextJumper* mark = Find<CTextJumper>(2, CTextJumper::kKind);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->GetSubtype(), kJumpSegno);
    EXPECT_EQ(mark->GetText(), "#1");
    // A new segno stands above the staff as a new record of its kind does (it sat on the staff,
    // with its height and sign offsets 0).
    EXPECT_EQ(mark->Rec().textHeight, 180);
    EXPECT_EQ(mark->Rec().segnoY, -90);
    EXPECT_EQ(mark->Rec().codaY, -90);
    Command(kCmdUndo);
    EXPECT_EQ(Saved(), before);

    Answer(CJumperDlg::kTemplateId, {{11, "1"}}, CJumperTask::kCommand);
    mark = Find<CTextJumper>(2, CTextJumper::kKind);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->GetSubtype(), kJumpFine);
    EXPECT_EQ(mark->GetText(), "Fine");
    EXPECT_EQ(mark->Rec().textHeight, CJumperTask::kFineHeight);
    // Fine becomes a coda: its text and offsets start again.
    gHitItem = mark;
    // The cursor moves away from the mark's bar so that the edit can only find the mark through
    // the hit. The last check of this test then shows that no second mark was put into bar 0.
    Doc().GetCursor().barIndex = 0;
    Answer(CJumperDlg::kTemplateId, {{5, "1"}}, kCmdJumpSetting);
    mark = Find<CTextJumper>(2, CTextJumper::kKind);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->GetSubtype(), kJumpCoda);
    EXPECT_EQ(mark->GetText(), "#2 Coda");
    EXPECT_EQ(mark->Rec().textHeight, 180);
    EXPECT_EQ(mark->Rec().segnoY, -90);
    EXPECT_EQ(Find<CTextJumper>(0, CTextJumper::kKind), nullptr);
}

TEST_F(RepeatTasksTest, EmptyJumpTextsAndStaleHitsChangeNothing)
{
    Build({"tracks 1 bars 4"});
    Answer(CJumperDlg::kTemplateId, {{12, ""}}, CJumperTask::kCommand);
    ASSERT_FALSE(GetDialogAnswerResults().empty());
    EXPECT_EQ(GetDialogAnswerResults().back().outcome, EDialogAnswerOutcome::kRefused);
    EXPECT_EQ(Find<CTextJumper>(0, CTextJumper::kKind), nullptr);
    const TBytes before = Saved();
    // A bar's address stands in for a stale hit: it is not null, yet it is no item in a bar's
    // list.
    gHitItem = reinterpret_cast<CScoreItem*>(Score().GetBar(1));
    Answer(CJumperDlg::kTemplateId, {}, kCmdJumpSetting);
    Answer(CRepeatDlg::kTemplateId, {}, kCmdRepeatSetting);
    EXPECT_EQ(Saved(), before);
    // Zero here covers the refused answer as well as both stale hits: none of them may leave an
    // undo step.
    EXPECT_EQ(Doc().GetUndoCount(), 0);
    ClearDialogAnswers();
}

TEST_F(RepeatTasksTest, EndingNumbersWriteTheirText)
{
    struct Case
    {
        uint8_t mask;
        const char* text;
    };
    // Bit n of the mask stands for pass n + 1: 0x05 has bits 0 and 2 set and gives "1,3.", and
    // 0x80 has only bit 7 and gives "8.".
    const Case kCases[] = {{0x01, "1."}, {0x03, "1,2."}, {0x05, "1,3."}, {0x80, "8."}, {0, ""}};
    for (const Case& c : kCases)
        EXPECT_EQ(CEndingDlg::TextOfMask(c.mask), c.text) << int(c.mask);

    Build({"tracks 1 bars 4"});
    CEnding* ending = Insert<CEnding>(1, kClassEnding);
    ending->Rec().jumper.subtype = kJumpEnding;
    // The ending command is given its target through the cursor's hit object, where the jump and
    // repeat commands use gHitItem.
    Doc().GetCursor().hitObject = ending;
    Answer(CEndingDlg::kTemplateId, {{3, "1"}, {5, "1"}}, kCmdEditEnding);
    ending = Find<CEnding>(1, CEnding::kKind);
    ASSERT_NE(ending, nullptr);
    EXPECT_EQ(ending->GetPassMask(), 0x05);
    EXPECT_EQ(ending->Rec().text.Get(), "1,3.");
    Doc().GetCursor().hitObject = ending;
    Answer(CEndingDlg::kTemplateId, {{3, "0"}, {5, "0"}}, kCmdEditEnding);
    EXPECT_EQ(Find<CEnding>(1, CEnding::kKind)->Rec().text.Get(), "");
}

TEST_F(RepeatTasksTest, RepeatCountsOutsideOneToNinetyNineAreRefused)
{
    Build({"tracks 1 bars 4"});
    CJumper* repeat = Insert<CJumper>(3, kClassJumper);
    repeat->Rec().subtype = kJumpRepeatCount;
    repeat->Rec().count = 2;
    const TBytes before = Saved();
    // The nearest values outside the range on either side, 1 to 99 being accepted. The count of 2
    // set above must outlast both.
    for (const char* typed : {"0", "100"}) {
        gHitItem = Find<CJumper>(3, CJumper::kKind);
        Answer(CRepeatDlg::kTemplateId, {{3, typed}}, kCmdRepeatSetting);
        ASSERT_FALSE(GetDialogAnswerResults().empty());
        EXPECT_EQ(GetDialogAnswerResults().back().outcome, EDialogAnswerOutcome::kRefused) << typed;
    }
    EXPECT_EQ(Find<CJumper>(3, CJumper::kKind)->Rec().count, 2);
    gHitItem = Find<CJumper>(3, CJumper::kKind);
    Answer(CRepeatDlg::kTemplateId, {{3, "5"}}, kCmdRepeatSetting);
    EXPECT_EQ(Find<CJumper>(3, CJumper::kKind)->Rec().count, 5);
    // One Undo leads from 5 back to 2 and to the bytes saved before the refused answers, so those
    // answers left nothing behind in the score.
    Command(kCmdUndo);
    EXPECT_EQ(Find<CJumper>(3, CJumper::kKind)->Rec().count, 2);
    EXPECT_EQ(Saved(), before);
}

} // namespace
