// A click in a score window places the caret, and with music on the clipboard Paste is then
// offered and pastes there.
#include "ScoreWindowFixture.h"

#include "editing/CommandIds.h"
#include "editing/Select.h"
#include "editing/ToolState.h"
#include "editing/clip/Clipboard.h"
#include "model/Bar.h"
#include "model/Line.h"
#include "model/Staff.h"
#include "model/TrkBar.h"
#include "notation/Note.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Menu.h"
#include "platform/ui/UiInput.h"
#include "shell/panes/PagePane.h"

#include <QWidget>

namespace {

// Follows one note from the clipboard to the bar that was clicked. The test puts the note in the
// first bar, copies the whole score, and checks that Paste stays off until a click on the page has
// set the caret. It then pastes and looks for items in the clicked bar. The fixture's helpers ask
// the document whether a command is enabled and count the items left in a bar.
class PasteCaret : public ScoreWindowTest
{
protected:
    void TearDown() override
    {
        // The clipboard is one shared object, so music left on it would still be there for the
        // next test.
        CClipboard::Get().Free();
        ResetToolState();
        ScoreWindowTest::TearDown();
    }
    bool Enabled(CZinDoc& doc, int id)
    {
        // A menu with a single item stands in for the Edit menu: the document's update handler
        // greys it or leaves it, and the state is read back at position 0.
        CMenu menu;
        menu.AppendCommand(UINT(id), "Item");
        CCmdUI request;
        request.m_nID = UINT(id);
        request.m_pMenu = &menu;
        doc.OnUpdateEdit(&request);
        return (menu.GetMenuState(0, MF_BYPOSITION) & MF_GRAYED) == 0;
    }
    int LiveItems(CTrkBar& store)
    {
        // Items marked deleted remain in the list and must be skipped; the walk stops at the end
        // item or at null, so an empty list gives 0.
        int n = 0;
        for (CBarItem* item = store.GetItems(); item && !item->IsEnd(); item = item->GetNext())
            n += item->IsDeleted() ? 0 : 1;
        return n;
    }
};

TEST_F(PasteCaret, AClickPlacesTheCaretWherePasteGoes)
{
    CZinDoc* doc = OpenNew();
    ASSERT_TRUE(doc);
    CPagePane* pane = ViewOf(doc)->GetPagePane(0);
    ASSERT_TRUE(pane);
    // A quarter note at the start of the first bar.
    CTrkBar& first = *doc->GetScore().GetTrkBar(0, 0);
    first.MakeCurrent();
    CBarItem* added = first.InsertNewItem(CNote::kKind, 0);
    ASSERT_NE(added, nullptr);
    auto& note = added->As<CRawNote>();
    note.SetValueCode(kValueQuarter);
    note.Rec().headCount = 1;
    THeadRec head{};
    head.pitch = 67;
    head.velocity = 64;
    head.duration = 480;
    note.SetHead(0, head);
    // Emptied first, so that data found afterwards can only come from the Copy below.
    CClipboard::Get().Free();
    doc->DoCommand(kCmdSelectAll);
    doc->DoCommand(kCmdCopy);
    ASSERT_NE(CClipboard::Get().GetData(), nullptr);
    EXPECT_FALSE(Enabled(*doc, kCmdPaste)); // no caret in the score yet
    doc->GetSelect().DeselectAll();
    pane->UpdateNow();

    ResetToolState();
    CBar* bar = doc->GetScore().GetBar(2);
    const CStaff* staff = bar->GetLine()->GetStaff(0);
    // Halfway across the third bar and four line spacings above the staff: with a top of 100 and a
    // spacing of 6, y is 76.
    const QPoint at((bar->GetLeft() + bar->GetRight()) / 2,
                    staff->GetTop() - 4 * staff->GetLineSpacing());
    const QPoint global = pane->GetWidget()->mapToGlobal(at);
    // The button already reads as up at the clicked point, so the click does not turn into a drag.
    CMouseState::SetSource([global] { return CMouseState::TSample{global, false, false}; });
    pane->HoverHitTest(at.x(), at.y());
    CUiInput::Click(pane->GetWidget(), at);
    EXPECT_EQ(doc->GetCursor().pastePlace, 1);
    EXPECT_EQ(doc->GetCursor().barIndex, 2);
    for (int id : {kCmdPaste, kCmdMerge, kCmdPasteSpecial})
        EXPECT_TRUE(Enabled(*doc, id)) << id;
    doc->DoCommand(kCmdPaste);
    // Only the paste counts as an undo step; the note inserted directly, the copy and the click
    // add none.
    EXPECT_EQ(doc->GetUndoCount(), 1);
    EXPECT_GT(LiveItems(*doc->GetScore().GetTrkBar(0, 2)), 0);
}

} // namespace
