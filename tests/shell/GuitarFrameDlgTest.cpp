// The "Guitar Frame Library" dialog on the shipped guitar frames: the fretboard's marks, dots and
// barres, a chord without frames, Insert and Replace up to 25 frames of a chord, moving and
// deleting frames in the browser, respelling the library's names, and the frame clipboard.
#include "libraries/LibraryFixture.h"
#include "LibDragScript.h"

#include "libraries/ChordLib.h"
#include "libraries/GuitarLib.h"
#include "shell/dialogs/GuitarFrameDlg.h"

#include <algorithm>
#include <string>

namespace {

class GuitarFrameDlgTest : public LibraryFixture
{
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        ASSERT_TRUE(Libs().BuildShippedContents());
        m_dialog.Attach(Guitar(), TLibraryFile{});
        ASSERT_TRUE(m_dialog.Create(CGuitarFrameDlg::kTemplateId));
        Guitar().SetModified(false);
    }
    void TearDown() override
    {
        m_dialog.DestroyWindow();
        LibraryFixture::TearDown();
    }
    CGuitarLib& Guitar() { return Libs().Guitar(); }
    void Choose(int16_t combo, int16_t item)
    {
        m_dialog.SetComboSel(combo, item);
        m_dialog.OnControl(combo);
    }
    void Click(int string, int row, bool shift = false)
    {
        m_dialog.ClickFretboard(m_dialog.FretboardCellCentre(string, row), shift);
    }
    int Fret(int string) { return m_dialog.GetFrame().GetStringFret(string); }

    CGuitarFrameDlg m_dialog;
};

TEST_F(GuitarFrameDlgTest, TheFretboardSetsMarksDotsAndBarres)
{
    // C major, the first frame of the library.
    ASSERT_EQ(m_dialog.GetMatches().size(), 1u);
    EXPECT_EQ(m_dialog.GetSelected(), 0);
    CGuitarFrame& frame = m_dialog.GetFrame();
    Click(0, 1); // the lowest string at the first fret
    EXPECT_EQ(Fret(0), 1);
    EXPECT_EQ(frame.GetStringBarre(0), 0);
    // The top row turns the mark over: open, muted, none, open again.
    for (int expected : {0, -1, -2, 0}) {
        Click(0, 0);
        EXPECT_EQ(Fret(0), expected);
    }
    Click(2, 5, true); // Shift: a barre at fret 5
    EXPECT_EQ(Fret(2), 5);
    EXPECT_EQ(frame.GetStringBarre(2), 5);
    EXPECT_EQ(frame.GetFretCount(), 5);
    Click(2, 2); // without Shift the barre goes
    EXPECT_EQ(frame.GetStringBarre(2), 0);
    EXPECT_EQ(frame.GetFretCount(), 4); // at least four frets shown
    // All six strings open on the guitar: E B G D A E over C.
    for (int string = 0; string < 6; ++string)
        while (Fret(string) != 0)
            Click(string, 0);
    const uint8_t pitches[] = {52, 57, 62, 67, 71, 76};
    EXPECT_EQ(uint16_t(frame.Rec().carried), CChordLib::MakeMask(0, pitches, 6));
    EXPECT_TRUE(uint16_t(frame.Rec().carried) & 0x1000);
}

TEST_F(GuitarFrameDlgTest, AChordWithoutFramesGetsAClearedFrameNamedForIt)
{
    Choose(CGuitarFrameDlg::kTuning, 4); // "Bass Guitar": no frames
    EXPECT_TRUE(m_dialog.GetMatches().empty());
    EXPECT_EQ(m_dialog.GetSelected(), -1);
    EXPECT_EQ(m_dialog.GetFrame().GetStringCount(), 4);
    Choose(CGuitarFrameDlg::kRoot, 3);   // D; the bass follows the root
    Choose(CGuitarFrameDlg::kSuffix, 7); // minor 7
    EXPECT_EQ(m_dialog.GetFrame().GetSuffix(), "Dmin7");
    Choose(CGuitarFrameDlg::kBass, 10); // over G
    EXPECT_EQ(m_dialog.GetFrame().GetSuffix(), "Dmin7/G");
    EXPECT_EQ(m_dialog.GetFrame().GetStringCount(), 4);
    // Insert stores it; a second Insert goes after the first and is selected.
    const int count = Guitar().GetCount();
    m_dialog.InsertFrame(false);
    m_dialog.InsertFrame(false);
    EXPECT_EQ(Guitar().GetCount(), count + 2);
    EXPECT_EQ(m_dialog.GetMatches().size(), 2u);
    EXPECT_EQ(m_dialog.GetSelected(), 1);
    EXPECT_TRUE(Guitar().IsModified());
    // Replace stores over the selected one; at 25 frames of a chord nothing more is stored.
    m_dialog.GetFrame().Rec().firstFret = 0;
    m_dialog.InsertFrame(true);
    EXPECT_EQ(Guitar().GetCount(), count + 2);
    while (m_dialog.GetMatches().size() < CGuitarFrameDlg::kMaxMatches)
        m_dialog.InsertFrame(false);
    const int full = Guitar().GetCount();
    m_dialog.InsertFrame(false);
    EXPECT_EQ(Guitar().GetCount(), full);
}

TEST_F(GuitarFrameDlgTest, TheBrowserMovesAndDeletesFrames)
{
    // Three frames of C major, told apart by their first fret.
    for (int fret = 1; fret <= 2; ++fret) {
        m_dialog.SetComboSel(CGuitarFrameDlg::kFret, int16_t(fret));
        m_dialog.InsertFrame(false);
    }
    ASSERT_EQ(m_dialog.GetMatches().size(), 3u);
    auto firstFret = [this](int match) {
        return Guitar().GetFrame(m_dialog.GetMatches()[std::size_t(match)])->GetFirstFret();
    };
    EXPECT_EQ(firstFret(0), 0);
    EXPECT_EQ(firstFret(2), 2);
    m_dialog.MoveMatch(2, 0);
    EXPECT_EQ(firstFret(0), 2);
    EXPECT_EQ(firstFret(1), 0);
    EXPECT_EQ(m_dialog.GetSelected(), 0);
    EXPECT_EQ(m_dialog.GetFrame().GetFirstFret(), 2);
    const int count = Guitar().GetCount();
    m_dialog.DeleteMatch(1);
    EXPECT_EQ(Guitar().GetCount(), count - 1);
    EXPECT_EQ(firstFret(1), 1);
    // The arrows walk the matches, wrapping.
    EXPECT_TRUE(m_dialog.OnKey(28, 0));
    EXPECT_EQ(m_dialog.GetSelected(), 1);
    EXPECT_TRUE(m_dialog.OnKey(29, 0));
    EXPECT_EQ(m_dialog.GetSelected(), 0);
}

TEST_F(GuitarFrameDlgTest, ADraggedMatchShowsItsOutlineAndLightsTheBinWhileOverIt)
{
    m_dialog.SetComboSel(CGuitarFrameDlg::kFret, 3);
    m_dialog.InsertFrame(false);
    ASSERT_EQ(m_dialog.GetMatches().size(), 2u);
    const int count = Guitar().GetCount();
    const QRect cell = m_dialog.MatchCell(1);
    const QPoint bin = m_dialog.GetItemRect(CGuitarFrameDlg::kBin).center();
    const QPoint away = cell.center() + QPoint(0, 40);
    const std::vector<TLibDragNote> notes =
        RunLibDrag(m_dialog, CGuitarFrameDlg::kBrowser, {cell.center(), away, bin});
    // The cell's outline follows the pointer; the bin lights only once the pointer is over it.
    EXPECT_TRUE(std::any_of(notes.begin(), notes.end(), [&](const TLibDragNote& note) {
        return note.outline.size() == cell.size() && note.outline.center() == away;
    }));
    const auto firstOnBin = std::find_if(notes.begin(), notes.end(),
                                         [&](const TLibDragNote& note) { return note.at == bin; });
    EXPECT_TRUE(std::none_of(notes.begin(), firstOnBin,
                             [](const TLibDragNote& note) { return note.trashLit; }));
    EXPECT_TRUE(std::any_of(firstOnBin, notes.end(),
                            [](const TLibDragNote& note) { return note.trashLit; }));
    // Released on the bin: the frame goes, and outline and light with it.
    EXPECT_FALSE(m_dialog.IsTrashHighlighted());
    EXPECT_TRUE(m_dialog.GetDragOutline().isEmpty());
    EXPECT_EQ(Guitar().GetCount(), count - 1);
    EXPECT_EQ(m_dialog.GetMatches().size(), 1u);
}

TEST_F(GuitarFrameDlgTest, ASpellingRespellsEveryFrameThatUsesIt)
{
    Choose(CGuitarFrameDlg::kSuffix, 7); // C minor 7
    ASSERT_EQ(m_dialog.GetFrame().GetSuffix(), "Cmin7");
    Choose(CGuitarFrameDlg::kMinorSpelling, 2); // "m"
    EXPECT_EQ(Guitar().GetSpelling(1), 2);
    EXPECT_EQ(m_dialog.GetFrame().GetSuffix(), "Cm7");
    int minors = 0;
    for (int n = 0; n < Guitar().GetCount(); ++n) {
        const CGuitarFrame* frame = Guitar().GetFrame(n);
        const std::string name = frame->GetSuffix();
        if (frame->Rec().suffix == 1 || frame->Rec().suffix == 5 || frame->Rec().suffix == 7) {
            ++minors;
            EXPECT_EQ(name.find("min"), std::string::npos) << name;
            EXPECT_NE(name.find('m'), std::string::npos) << name;
        }
    }
    EXPECT_EQ(minors, 3 * 17);
    // And back: the longest spelling found gives way.
    Choose(CGuitarFrameDlg::kMinorSpelling, 0);
    EXPECT_EQ(m_dialog.GetFrame().GetSuffix(), "Cmin7");
    EXPECT_EQ(CGuitarLib::RespellName("Ebm6", 1, 1), "Ebmi6");
    EXPECT_EQ(CGuitarLib::RespellName("C7", 0, 0), "C7"); // nothing to respell
}

TEST_F(GuitarFrameDlgTest, CtrlCAndCtrlVCopyTheFrameWithoutItsName)
{
    Click(1, 3);
    EXPECT_TRUE(m_dialog.OnKey(3, 0)); // Ctrl+C
    Click(1, 0);
    EXPECT_EQ(Fret(1), 0);
    EXPECT_TRUE(m_dialog.OnKey(22, 0)); // Ctrl+V
    EXPECT_EQ(Fret(1), 3);
    EXPECT_EQ(m_dialog.GetFrame().GetSuffix(), "");
}

} // namespace
