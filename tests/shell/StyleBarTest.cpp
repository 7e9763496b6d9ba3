// The text style bar: made hidden and floating with the main tool bar and never left shown by the
// frame's closing, its seven buttons disabled without an editor and following the editor's
// selection with one, and its lists showing the selection's face and size (none for a mixed
// selection) and setting them.
#include "FontListScope.h"

#include "editing/ToolState.h"
#include "foundation/Profile.h"
#include "platform/Registry.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DockState.h"
#include "resources/CommandIds.h"
#include "shell/Assembly.h"
#include "shell/Desktop.h"
#include "shell/TextEdit.h"
#include "shell/panes/MainToolBar.h"
#include "shell/panes/StyleBar.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <vector>

namespace {

// The bars' state and the window's placement that a closing frame leaves in the settings.
void StyleBarForgetState()
{
    // The bars' state is a key of its own and goes whole, while the window placement is one value
    // under the root, so only that value is deleted. The results are ignored because an absent key
    // or value is already the state wanted.
    RegDeleteKeyA(HKEY_CURRENT_USER, CDesktop::GetBarStateKey().c_str());
    HKEY key = nullptr;
    if (RegOpenKeyA(HKEY_CURRENT_USER, gRegistryRoot, &key) == ERROR_SUCCESS) {
        RegDeleteValueA(key, "WindowPlacement");
        RegCloseKey(key);
    }
}

const int kStyleBarButtons[] = {
    CStyleBar::kItemBold,      CStyleBar::kItemItalic,      CStyleBar::kItemUnderline,
    CStyleBar::kItemAlignLeft, CStyleBar::kItemAlignCenter, CStyleBar::kItemAlignRight,
    CStyleBar::kItemOpaque,
};

// Members are destroyed in reverse order of declaration, so the editor goes before the desktop
// that holds the bar. TearDown therefore takes the editor off the bar first, or the bar would be
// left pointing at a destroyed editor.
class StyleBarTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ResetToolState();
        // Clearing comes before the frame and bars are made, so that settings left by an earlier
        // test or an aborted run are gone by then.
        StyleBarForgetState();
        ASSERT_TRUE(m_desktop.LoadFrame(128));
        ASSERT_TRUE(m_desktop.CreateBars());
        // Tests dereference Bar() unchecked and rely on this assertion: a fatal failure in SetUp
        // skips the test body. TearDown still runs, which is why it checks for null again.
        ASSERT_NE(Bar(), nullptr);
        ASSERT_TRUE(m_editor.Create(nullptr, RECT{0, 0, 300, 100}, 2));
        m_serif = gFontList->FindFace("DejaVu Serif", false);
        m_sans = gFontList->FindFace("DejaVu Sans", false);
    }
    void TearDown() override
    {
        if (Bar())
            Bar()->SetEditor(nullptr);
        ResetToolState();
        StyleBarForgetState();
    }
    CStyleBar* Bar()
    {
        return m_desktop.GetMainBar() ? m_desktop.GetMainBar()->GetStyleBar() : nullptr;
    }
    // Runs the bar's command update by hand. A test that has changed the editor or its selection
    // calls this before reading the buttons or lists.
    void Idle() { Bar()->OnUpdateCmdUI(&m_desktop, true); }

    CAssembly m_assembly;
    CFontListScope m_fonts{{"DejaVu Sans", "DejaVu Serif"}};
    CDesktop m_desktop;
    CTextEdit m_editor;
    int16_t m_serif = -1;
    int16_t m_sans = -1;
};

} // namespace

TEST_F(StyleBarTest, MadeHiddenAndFloatingWithItsLists)
{
    CStyleBar& bar = *Bar();
    EXPECT_EQ(CStyleBar::Get(), &bar);
    EXPECT_EQ(bar.GetTitle(), "Text Style");
    EXPECT_FALSE(bar.IsBarShown());
    EXPECT_EQ(bar.GetPlace(), CControlBar::kFloating);
    EXPECT_TRUE(bar.CanDockAt(CControlBar::kDockTop));
    EXPECT_TRUE(bar.CanDockAt(CControlBar::kDockBottom));
    EXPECT_FALSE(bar.CanDockAt(CControlBar::kDockLeft));
    EXPECT_EQ(bar.GetEditor(), nullptr);

    ASSERT_NE(bar.GetTypefaceList(), nullptr);
    ASSERT_NE(bar.GetSizeList(), nullptr);
    EXPECT_EQ(bar.GetTypefaceList()->GetCount(), gFontList->GetCount());
    std::vector<std::string> sizes;
    // Entries are compared in list order, so a missing, added or misplaced size fails.
    for (int n = 0; n < bar.GetSizeList()->GetCount(); ++n)
        sizes.push_back(bar.GetSizeList()->GetLBText(n));
    EXPECT_EQ(sizes, (std::vector<std::string>{"8", "9", "10", "11", "12", "14", "16", "18", "20",
                                               "22", "24", "26", "28", "32", "36", "48", "72"}));
    // The lists stand over items 10 and 11, the typeface list four times as wide.
    const RECT face = bar.GetItemRect(CStyleBar::kItemTypeface);
    const RECT size = bar.GetItemRect(CStyleBar::kItemSize);
    EXPECT_EQ(face.right - face.left, 4 * (size.right - size.left));
    EXPECT_EQ(bar.GetItemID(CStyleBar::kItemTypeface), CStyleBar::kTypefaceList);
}

TEST_F(StyleBarTest, ClosingTheFrameLeavesTheBarHiddenForTheNextStart)
{
    CStyleBar& bar = *Bar();
    const UINT id = bar.GetDlgCtrlID();
    // Shown first, so that the hidden state found below must come from closing and not from the
    // bar's hidden start.
    bar.Show();
    EXPECT_TRUE(bar.IsBarShown());
    ASSERT_TRUE(m_desktop.OnClose());
    CDockState state;
    // SetUp deleted this key, so what loads here was written by the close just above.
    ASSERT_TRUE(state.Load(CDesktop::GetBarStateKey()));
    // Without this flag a saved state that lacks the bar would pass, since the checks in the loop
    // would not run at all.
    bool found = false;
    for (const CDockState::TBarInfo& info : state.m_bars)
        if (info.id == id) {
            found = true;
            EXPECT_FALSE(info.shown);
            EXPECT_EQ(info.place, CControlBar::kFloating);
        }
    EXPECT_TRUE(found);
}

TEST_F(StyleBarTest, ButtonsFollowTheEditor)
{
    CStyleBar& bar = *Bar();
    Idle();
    for (int item : kStyleBarButtons)
        EXPECT_FALSE(bar.IsButtonEnabled(item)) << item;

    // All styling is done before the bar is given the editor, so the buttons must reflect what the
    // editor already holds at the update, not changes seen while attached.
    m_editor.ReplaceAll("abc");
    m_editor.SetSel(0, 3);
    // Style 1 is bold alone, so the table below expects bold checked and italic and underline
    // clear.
    m_editor.SetSelStyle(TFontSpec{m_serif, 12, 1, 0});
    m_editor.OnEditCommand(kCmdAlignCenter);
    m_editor.SetSel(0, 3);
    m_editor.SetOpaque(true);
    bar.SetEditor(&m_editor);
    Idle();
    for (int item : kStyleBarButtons)
        EXPECT_TRUE(bar.IsButtonEnabled(item)) << item;
    struct Case
    {
        int item;
        bool checked;
    };
    const Case kChecks[] = {
        {CStyleBar::kItemBold, true},        {CStyleBar::kItemItalic, false},
        {CStyleBar::kItemUnderline, false},  {CStyleBar::kItemAlignLeft, false},
        {CStyleBar::kItemAlignCenter, true}, {CStyleBar::kItemAlignRight, false},
        {CStyleBar::kItemOpaque, true},
    };
    for (const Case& c : kChecks)
        EXPECT_EQ(bar.IsButtonChecked(c.item), c.checked) << c.item;

    // The editor still holds its bold, centred text, so the buttons must go disabled because the
    // bar has lost its editor and not because the selection changed.
    bar.SetEditor(nullptr);
    Idle();
    for (int item : kStyleBarButtons)
        EXPECT_FALSE(bar.IsButtonEnabled(item)) << item;
}

TEST_F(StyleBarTest, ListsShowTheSelectionsFaceAndSizeAndNoneWhenMixed)
{
    CStyleBar& bar = *Bar();
    CComboBox& faces = *bar.GetTypefaceList();
    CComboBox& sizes = *bar.GetSizeList();
    m_editor.ReplaceAll("abcd");
    m_editor.SetSel(0, 4);
    m_editor.SetSelStyle(TFontSpec{m_serif, 12, 0, 0});
    bar.SetEditor(&m_editor);
    // A 12 point size is 16 pixels at 96 dots per inch and 24 at 144. The list must show 12 both
    // times, so a conversion that assumed one fixed resolution would fail one round.
    for (int dpi : {96, 144}) {
        m_editor.SetResolutionY(dpi);
        m_editor.SetSel(0, 4);
        m_editor.SetSelStyle(TFontSpec{m_serif, 12, 0, 0});
        // Empties the size list's choice, so that the 12 read below is set by this round's update
        // and not left over from the round before.
        sizes.SetCurSel(-1);
        Idle();
        EXPECT_EQ(faces.GetWindowText(), "DejaVu Serif");
        EXPECT_EQ(sizes.GetWindowText(), "12") << dpi;
    }

    // Two faces: no typeface, the size still shown.
    m_editor.SetSel(2, 4);
    // Only "cd" changes face. With all four characters selected again, the faces differ while both
    // halves are still size 12.
    m_editor.SetSelStyle(TFontSpec{m_sans, 12, 0, 0});
    m_editor.SetSel(0, 4);
    Idle();
    EXPECT_EQ(faces.GetCurSel(), -1);
    EXPECT_EQ(sizes.GetWindowText(), "12");

    // Two sizes: no size.
    m_editor.SetSel(0, 4);
    // Makes the whole text uniform again before "a" alone gets size 20, so that only the size is
    // mixed and the typeface must come back.
    m_editor.SetSelStyle(TFontSpec{m_serif, 12, 0, 0});
    m_editor.SetSel(0, 1);
    m_editor.SetSelStyle(TFontSpec{m_serif, 20, 0, 0});
    m_editor.SetSel(0, 4);
    Idle();
    EXPECT_EQ(faces.GetWindowText(), "DejaVu Serif");
    EXPECT_EQ(sizes.GetCurSel(), -1);

    // A size the list does not offer shows none rather than a size that begins with its digits.
    m_editor.SetSelStyle(TFontSpec{m_serif, 7, 0, 0});
    // Size 7 is the telling case: "72" is the one entry that starts with 7, so a prefix search
    // would select it.
    Idle();
    EXPECT_EQ(sizes.GetCurSel(), -1);
}

TEST_F(StyleBarTest, ChoosingInAListStylesTheSelection)
{
    CStyleBar& bar = *Bar();
    CComboBox& faces = *bar.GetTypefaceList();
    CComboBox& sizes = *bar.GetSizeList();
    m_editor.ReplaceAll("abcd");
    m_editor.SetSel(0, 4);
    m_editor.SetSelStyle(TFontSpec{m_serif, 12, 2, 0});

    // Without an editor a choice changes nothing.
    sizes.ChooseEntry(sizes.FindStringExact(-1, "36"));
    // The bar has no editor yet, so the 36 chosen above has nowhere to go and the text keeps its
    // 12.
    EXPECT_EQ(m_editor.GetSelStyle().size, 12);

    bar.SetEditor(&m_editor);
    // Selects "bc" only, leaving "a" and "d" as untouched neighbours.
    m_editor.SetSel(1, 3);
    // The search is for the exact text, and -1 starts it at the first entry. Size and face are
    // chosen one after the other, so each choice must keep what the other set, as well as style 2,
    // which neither list touches.
    sizes.ChooseEntry(sizes.FindStringExact(-1, "36"));
    faces.ChooseEntry(faces.FindStringExact(-1, "DejaVu Sans"));
    const TFontSpec chosen = m_editor.GetSelStyle();
    EXPECT_EQ(chosen.size, 36);
    EXPECT_EQ(chosen.font, m_sans);
    EXPECT_EQ(chosen.style, 2);
    // "a" lay outside the selection when the choices were made, so it must still have the old size
    // and face.
    m_editor.SetSel(0, 1);
    EXPECT_EQ(m_editor.GetSelStyle().size, 12);
    EXPECT_EQ(m_editor.GetSelStyle().font, m_serif);
}
