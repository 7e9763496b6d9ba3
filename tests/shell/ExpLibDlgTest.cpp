// The "Expression Library" dialog on the expression library (the 32 default expressions) and the
// "Expression Playback" dialog: texts typed in place are cut to 31 characters, the style menu
// turns one style bit over, Insert makes a blank expression, and the playback dialog stores only
// the chosen kind's data.
#include "libraries/LibraryFixture.h"

#include "libraries/ExprLib.h"
#include "notation/ExpressionRecord.h"
#include "notation/FontChoices.h"
#include "platform/ui/Menu.h"
#include "shell/controls/PopupMenu.h"
#include "shell/dialogs/ExpLibDlg.h"
#include "shell/dialogs/PlayDlg.h"

#include <QApplication>
#include <QWidget>

#include <string>

namespace {

// Opens the library dialog on a freshly built default set and drives it through cell clicks, keys
// and control numbers, then reads the results from the library itself. The style menu and the
// playback dialog are tested on their own, without going through the library dialog. Menu choices
// come from a chooser function installed by the test, which TearDown removes along with the
// window.
class ExpLibDlgTest : public LibraryFixture
{
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        Expr().BuildDefaultSet();
        m_dialog.Attach(Expr(), TLibraryFile{});
        ASSERT_TRUE(m_dialog.Create(CExpLibDlg::kTemplateId));
        // Cleared after the set is built and the dialog created, so that a set flag later comes
        // from the test's own edit.
        Expr().SetModified(false);
    }
    void TearDown() override
    {
        m_dialog.DestroyWindow();
        // The chooser is shared by all popup menus, and a test's lambda may refer to its locals,
        // so it must not outlive the test.
        CPopupMenu::SetChooser({});
        LibraryFixture::TearDown();
    }
    CExprLib& Expr() { return Libs().Expr(); }
    // Looks the entry up on each call, because Insert and Delete change which expression a row
    // holds.
    TExpression& At(int row) { return *static_cast<TExpression*>(Expr().GetEntry(row)); }

    CExpLibDlg m_dialog;
};

TEST_F(ExpLibDlgTest, TextsAreTypedInPlaceAndKeepThirtyOneCharacters)
{
    ASSERT_EQ(Expr().GetCount(), 32);
    EXPECT_FALSE(m_dialog.GetDlgItem(CInstDlg::kClear)->isVisible());
    m_dialog.ClickCell(2, CExpLibDlg::kText, false);
    ASSERT_TRUE(m_dialog.IsTextOpen());
    EXPECT_EQ(m_dialog.GetEditText(), "Adagietto");
    const std::string typed(40, 'q');
    // Keys past the limit are still accepted and simply add nothing. The stored text holds only
    // the typed letters, so typing replaces "Adagietto" and does not extend it.
    for (char c : typed)
        EXPECT_TRUE(m_dialog.OnKey(int16_t(c), 0));
    EXPECT_TRUE(m_dialog.OnKey(9, 0)); // Tab: the next row's text
    EXPECT_EQ(std::string(At(2).text), typed.substr(0, 31));
    EXPECT_EQ(m_dialog.GetEditRow(), 3);
    EXPECT_EQ(m_dialog.GetEditText(), "adagio");
    EXPECT_TRUE(Expr().IsModified());
}

TEST_F(ExpLibDlgTest, TheExtractMarkTogglesAndInsertMakesABlankExpression)
{
    m_dialog.ClickCell(0, CExpLibDlg::kExtract, false);
    EXPECT_EQ(At(0).flags & 1, 1);
    m_dialog.ClickCell(0, CExpLibDlg::kExtract, false);
    EXPECT_EQ(At(0).flags & 1, 0);

    m_dialog.Select(5);
    // The blank expression goes in at the selected row 5 and is selected itself; "agitato" moves
    // down to row 6.
    m_dialog.OnControl(CInstDlg::kInsert);
    ASSERT_EQ(Expr().GetCount(), 33);
    EXPECT_STREQ(At(5).text, "");
    EXPECT_EQ(At(5).font, gTextFont.font);
    EXPECT_EQ(At(5).size, 12);
    EXPECT_STREQ(At(6).text, "agitato");
    // Removes the blank row just inserted, and the selection goes to the row above it.
    m_dialog.OnControl(CInstDlg::kDelete);
    EXPECT_STREQ(At(5).text, "agitato");
    EXPECT_EQ(m_dialog.GetSelected(), 4);
}

TEST_F(ExpLibDlgTest, TheStyleMenuTurnsOneStyleBitOver)
{
    struct Case
    {
        UINT command; // menu 134: 1 Normal, 2 Bold, 3 Italic, 4 Underline; 0 dismissed
        int16_t flags, expected;
    };
    // Bit 1 is bold, 2 italic and 4 underline. "Italic" on 3 gives 3 ^ 2 = 1 and "Underline" on 1
    // gives 1 ^ 4 = 5, while "Normal" clears all three. A dismissed menu gives -1, since 0 already
    // means plain text.
    const Case kCases[] = {
        {3, 3, 1},  // bold italic, "Italic": bold
        {1, 3, 0},  // "Normal"
        {4, 1, 5},  // bold, "Underline": bold underlined
        {0, 3, -1}, // nothing chosen
    };
    for (const Case& c : kCases) {
        CPopupMenu::SetChooser([&c](const CMenu& menu, int, int) {
            // "Normal" is checked only for plain text.
            EXPECT_EQ((menu.GetMenuState(1, MF_BYCOMMAND) & MF_CHECKED) != 0, c.flags == 0);
            return c.command;
        });
        EXPECT_EQ(ChooseStyleMenu(0, 0, c.flags), c.expected) << c.command;
    }
}

TEST_F(ExpLibDlgTest, ThePlaybackDialogKeepsOnlyTheChosenKind)
{
    TExpression entry = At(0);
    entry.kind = 1;
    entry.SetTempo(96);
    CPlayDlg dialog(entry);
    ASSERT_TRUE(dialog.Create(CPlayDlg::kTemplateId));
    EXPECT_TRUE(dialog.IsChecked(CPlayDlg::kFirstKind + 1));
    EXPECT_EQ(dialog.GetNumber(CPlayDlg::kTempo), 96);
    // Qt reports focus only for a widget in the active window, so the focus check below needs
    // this.
    QApplication::setActiveWindow(dialog.GetWidget()->window());
    dialog.OnControl(CPlayDlg::kFirstKind + 3); // "Controller"
    EXPECT_TRUE(dialog.IsChecked(CPlayDlg::kFirstKind + 3));
    EXPECT_FALSE(dialog.IsChecked(CPlayDlg::kFirstKind + 1));
    EXPECT_TRUE(dialog.GetDlgItem(CPlayDlg::kValue)->isEnabled());
    EXPECT_FALSE(dialog.GetDlgItem(CPlayDlg::kTempo)->isEnabled());
    EXPECT_TRUE(dialog.GetDlgItem(CPlayDlg::kValue)->hasFocus());
    dialog.SetController(7);
    dialog.SetNumber(CPlayDlg::kValue, 0, 100, 0, 127, 0);
    dialog.OnControl(1);
    EXPECT_EQ(dialog.GetEntry().kind, 3);
    EXPECT_EQ(dialog.GetEntry().GetController(), 7);
    EXPECT_EQ(dialog.GetEntry().GetControllerValue(), 100);
    dialog.DestroyWindow();

    // The record starts with a tempo in its playback bytes, so the zeros below show that "None"
    // clears them.
    CPlayDlg none(entry);
    ASSERT_TRUE(none.Create(CPlayDlg::kTemplateId));
    none.OnControl(CPlayDlg::kFirstKind); // "None"
    none.OnControl(1);
    EXPECT_EQ(none.GetEntry().kind, 0);
    for (uint8_t byte : none.GetEntry().playback)
        EXPECT_EQ(byte, 0);
    none.DestroyWindow();
}

} // namespace
