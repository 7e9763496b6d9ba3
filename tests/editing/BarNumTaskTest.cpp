// Set Measure Numbers: the first number shown against the bar's running number, settings equal
// to those in force leaving no item, the interval field, the clicked number's edit, and where a
// dropped marker anchors the number.
#include "TaskFixture.h"

#include "editing/BarNumTask.h"
#include "model/ScoreContext.h"
#include "notation/BarNumber.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/DialogAnswers.h"
#include "platform/ui/Menu.h"
#include "resources/CommandIds.h"
#include "shell/dialogs/BarNumDlg.h"

namespace {

class BarNumTaskTest : public TaskFixture
{
protected:
    void TearDown() override
    {
        gHitItem = nullptr;
        ClearDialogAnswers();
        TaskFixture::TearDown();
    }
    void Numbers(int bar, std::vector<std::pair<int, std::string>> values,
                 int command = CBarNumTask::kCommand)
    {
        Doc().GetCursor().barIndex = int16_t(bar);
        QueueDialogAnswer({CBarNumDlg::kTemplateId, std::move(values), true, "test"});
        Command(command);
    }
    CBarNumber* Own(int bar)
    {
        CBar& b = *Score().GetBar(int16_t(bar));
        b.MakeCurrent();
        CBarItem* item = b.GetBarNumberItem(true);
        return item ? &item->As<CBarNumber>() : nullptr;
    }
    // The text the Edit menu's Undo item shows now.
    std::string UndoText()
    {
        CMenu menu;
        menu.AppendCommand(57643, "&Undo\tCtrl+Z");
        CCmdUI request;
        request.m_nID = 57643;
        request.m_pMenu = &menu;
        Doc().OnUpdateEdit(&request);
        return menu.GetMenuText(0, MF_BYPOSITION);
    }
    std::string Shown(int bar)
    {
        CBar& b = *Score().GetBar(int16_t(bar));
        b.MakeCurrent();
        auto& numbering = b.GetBarNumberItem(false)->As<CBarNumber>();
        return numbering.GetText(numbering.GetCount(b), b.Rec().countedNumber);
    }
};

TEST_F(BarNumTaskTest, TheFirstNumberSetsTheOffsetAndLaterBarsCountOn)
{
    Build({"tracks 1 bars 8"});
    ASSERT_EQ(Score().GetBar(4)->Rec().countedNumber, 4);
    const TBytes before = Saved();
    Numbers(4, {{3, "10"}});
    ASSERT_NE(Own(4), nullptr);
    EXPECT_EQ(Own(4)->Rec().numberOffset, 5);
    EXPECT_EQ(Shown(4), "10");
    EXPECT_EQ(Shown(6), "12");
    Command(kCmdUndo);
    EXPECT_EQ(Saved(), before);
}

TEST_F(BarNumTaskTest, SettingsEqualToThoseInForceLeaveNoItem)
{
    Build({"tracks 1 bars 8"});
    // The first bar always keeps the settings it is given.
    Numbers(0, {});
    ASSERT_NE(Own(0), nullptr);
    Numbers(4, {{3, "10"}});
    ASSERT_NE(Own(4), nullptr);
    // The bar's own number shows 10; back to 5, it numbers as the bars before it do.
    Numbers(4, {{3, "5"}});
    EXPECT_EQ(Own(4), nullptr);
    EXPECT_EQ(Shown(4), "5");
    // Unchanged settings at a bar without an item of its own store nothing.
    Numbers(6, {});
    EXPECT_EQ(Own(6), nullptr);
}

TEST_F(BarNumTaskTest, TheIntervalFieldTakesEveryNBars)
{
    Build({"tracks 1 bars 8"});
    std::vector<std::string> failures;
    SetDialogAnswerFailureHandler(
        [&](const TDialogAnswer&, const std::string& why) { failures.push_back(why); });
    // While numbers go by systems the field is disabled.
    Numbers(2, {{9, "4"}});
    EXPECT_EQ(failures.size(), 1u);
    EXPECT_EQ(Own(2), nullptr);
    Numbers(2, {{7, "1"}, {9, "4"}});
    SetDialogAnswerFailureHandler({});
    ASSERT_NE(Own(2), nullptr);
    EXPECT_EQ(Own(2)->Rec().mode, kBarNumbersEvery);
    EXPECT_EQ(Own(2)->Rec().interval, 4);
}

TEST_F(BarNumTaskTest, AClickedNumberIsEditedOnlyWhileItIsLive)
{
    Build({"tracks 1 bars 8"});
    Numbers(3, {{3, "20"}});
    ASSERT_NE(Own(3), nullptr);
    EXPECT_EQ(UndoText(), "&Undo Set Numbers\tCtrl+Z");
    gHitItem = Own(3);
    // The cursor stands in bar 5, which inherits bar 3's numbering: bar 3 changes, and the Edit
    // menu names the edit of a clicked number.
    Numbers(5, {{4, "1"}}, kCmdBarNumbers);
    ASSERT_NE(Own(3), nullptr);
    EXPECT_TRUE(Own(3)->IsFramed());
    EXPECT_EQ(Own(5), nullptr);
    EXPECT_EQ(UndoText(), "&Undo Edit Measure Number\tCtrl+Z");
    // A hit that is no bar number any more changes nothing.
    const TBytes before = Saved();
    const int undo = Doc().GetUndoCount();
    gHitItem = reinterpret_cast<CScoreItem*>(Score().GetBar(1));
    Numbers(5, {{4, "0"}}, kCmdBarNumbers);
    EXPECT_EQ(Saved(), before);
    EXPECT_EQ(Doc().GetUndoCount(), undo);
    ClearDialogAnswers();
}

TEST(BarNumDlgMarker, ADroppedMarkerTakesTheNearestAnchor)
{
    struct Case
    {
        int centre;
        int anchor;
        int16_t x;
    };
    // Anchor points at 20 (left), 100 (centre) and 180 (right).
    const Case kCases[] = {
        {100, 1, 0}, {110, 1, 200}, {190, 2, 120}, {10, 0, -200}, {20, 1, -1600},
    };
    for (const Case& c : kCases) {
        TBarNumberRec rec{};
        CBarNumDlg::DropMarker(rec, c.centre, 20, 100, 180);
        EXPECT_EQ((rec.style >> kBarNumberAnchorShift) & 3, c.anchor) << c.centre;
        EXPECT_EQ(rec.x, c.x) << c.centre;
        // The marker comes back where it was dropped (centred numbers).
        rec.style |= 1 << kBarNumberJustifyShift;
        EXPECT_EQ(CBarNumDlg::MarkerCentre(rec, 20, 100, 180) + 2, c.centre) << c.centre;
    }
}

} // namespace
