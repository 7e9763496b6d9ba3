// The "Drum Map" dialog on the drum-map library: at most 16 notes in use, names typed in place
// with Tab running down the notes and wrapping from note 0 to note 127.
#include "libraries/LibraryFixture.h"

#include "libraries/DrumLib.h"
#include "shell/dialogs/DrumDlg.h"

#include <string>

namespace {

class DrumDlgTest : public LibraryFixture
{
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        m_dialog.Attach(Libs().Drum(), TLibraryFile{});
        ASSERT_TRUE(m_dialog.Create(CDrumDlg::kTemplateId));
        Libs().Drum().SetModified(false);
    }
    void TearDown() override
    {
        m_dialog.DestroyWindow();
        LibraryFixture::TearDown();
    }
    TDrumRow& RowOf(int note) { return *Libs().Drum().GetRow(note); }
    static int16_t GridRow(int note) { return int16_t(127 - note); }
    void Type(const std::string& text)
    {
        for (char c : text)
            EXPECT_TRUE(m_dialog.OnKey(int16_t(uint8_t(c)), 0));
    }

    CDrumDlg m_dialog;
};

TEST_F(DrumDlgTest, TheMarkColumnKeepsSixteenNotesInUseAtMost)
{
    ASSERT_EQ(Libs().Drum().CountRowsInUse(), 8); // the white keys 60-72
    for (int note = 35; Libs().Drum().CountRowsInUse() < 16; ++note)
        m_dialog.ClickCell(GridRow(note), 0);
    EXPECT_TRUE(Libs().Drum().IsModified());
    ASSERT_EQ(RowOf(50).inUse, 0);
    m_dialog.ClickCell(GridRow(50), 0); // a seventeenth note is refused
    EXPECT_EQ(RowOf(50).inUse, 0);
    EXPECT_EQ(Libs().Drum().CountRowsInUse(), 16);
    m_dialog.ClickCell(GridRow(60), 0); // a used one goes
    EXPECT_EQ(RowOf(60).inUse, 0);
    m_dialog.ClickCell(GridRow(50), 0);
    EXPECT_EQ(RowOf(50).inUse, 1);
}

TEST_F(DrumDlgTest, NamesAreTypedInPlaceAndTabWrapsFromTheLowestNoteToTheHighest)
{
    m_dialog.ClickCell(GridRow(1), 1);
    ASSERT_EQ(m_dialog.GetEditNote(), 1);
    Type("Kick");
    EXPECT_TRUE(m_dialog.OnKey(8, 0)); // Backspace
    Type("ck 2");
    EXPECT_TRUE(m_dialog.OnKey(9, 0)); // Tab: the row below, note 0
    EXPECT_STREQ(RowOf(1).name, "Kicck 2");
    EXPECT_EQ(m_dialog.GetEditNote(), 0);
    EXPECT_TRUE(m_dialog.OnKey(9, 0));
    EXPECT_EQ(m_dialog.GetEditNote(), 127);
    EXPECT_EQ(m_dialog.GetGrid().m_topRow, 0); // scrolled to the top
    Type(std::string(40, 'x'));
    EXPECT_TRUE(m_dialog.OnKey(13, 0)); // Enter closes
    EXPECT_EQ(m_dialog.GetEditNote(), -1);
    EXPECT_EQ(std::string(RowOf(127).name), std::string(31, 'x'));
    EXPECT_TRUE(Libs().Drum().IsModified());
    // Without an open name the dialog's own keys apply.
    EXPECT_FALSE(m_dialog.OnKey('a', 0));
}

TEST_F(DrumDlgTest, ClosingTheFieldKeepsTheNameUnlessTheGridScrolls)
{
    m_dialog.ClickCell(GridRow(60), 1);
    Type("!");
    m_dialog.m_currentControl = CDrumDlg::kScroll;
    m_dialog.CloseField();
    EXPECT_EQ(m_dialog.GetEditNote(), 60);
    m_dialog.m_currentControl = 0;
    m_dialog.CloseField();
    EXPECT_EQ(m_dialog.GetEditNote(), -1);
    EXPECT_STREQ(RowOf(60).name, "Hi Bongo!");
}

} // namespace
