// The chord palette "Chord Input" on the shipped chord library: typed keys choose root, bass and
// suffix (and the library's cell of that chord), a root resets the bass, keys are ignored while
// the transport runs, the arrows stop at the ends of the grid, and inverted chords are never
// offered.
#include "libraries/LibraryFixture.h"

#include "ModalAnswer.h"

#include "editing/ToolState.h"
#include "libraries/ChordLib.h"
#include "libraries/GuitarLib.h"
#include "notation/GuitarFrame.h"
#include "notation/GuitarLib.h"
#include "libraries/Suffix.h"
#include "resources/CommandIds.h"
#include "sequencer/Midi.h"
#include "shell/ChordView.h"
#include "shell/ChordWnd.h"
#include "shell/Desktop.h"
#include "shell/TonePane.h"
#include "shell/dialogs/GuitarFrameDlg.h"
#include "editing/Preferences.h"

#include <string>
#include <vector>

namespace {

class ChordWndTest : public LibraryFixture
{
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        ASSERT_TRUE(Libs().BuildShippedContents());
        ASSERT_TRUE(m_desktop.LoadFrame(128));
        ASSERT_TRUE(m_palette.CreatePalette(&m_desktop));
        // The palette comes back in the mode it was last left in; every test starts in the chord
        // symbols' mode, as a new session does.
        m_palette.SetGuitarMode(false);
        m_palette.Show();
        m_savedNames = gPreferences.noteNames;
    }
    void TearDown() override
    {
        gPreferences.noteNames = m_savedNames;
        gTransportState = 0;
        m_palette.DestroyWindow();
        LibraryFixture::TearDown();
    }
    // Keys as typed: a capital letter is the letter with Shift held.
    void Type(const std::string& keys)
    {
        for (char key : keys)
            m_palette.HandleKey(key, key >= 'A' && key <= 'Z');
    }
    std::string Label(int16_t pane) { return m_palette.GetPane(pane)->GetLabel(); }
    uint16_t MaskOf(std::vector<uint8_t> notes)
    {
        return CChordLib::MakeMask(0, notes.data(), int(notes.size()));
    }

    CDesktop m_desktop;
    CChordWnd m_palette;
    uint8_t m_savedNames = 0;
};

TEST_F(ChordWndTest, TypedKeysChooseRootBassAndSuffix)
{
    struct Case
    {
        const char* keys; // lower case plain, upper case with Shift
        int16_t root, bass;
        const char* suffix;
        bool hasBass;
    };
    const Case kCases[] = {
        {"c7", 0, 0, "7", false},          {"cm7", 0, 0, "minor 7", false},
        {"cM7", 0, 0, "major 7", false},   {"cE", 0, 6, "major", true},
        {"cEc", 0, 0, "major", false},  // a root resets the bass
        {"cE+", 0, 7, "major", true},   // + steps the bass: F
        {"g#", 11, 11, "major", false}, // G sharp
        {"dw", 2, 2, "major", false},   // D flat
        {"am6", 13, 13, "minor 6", false}, {"f9", 7, 7, "9", false},
        {"cm+", 0, 0, "sus 2", false}, // after M, + steps the suffix
    };
    for (const Case& c : kCases) {
        m_palette.SetPaneChoice(CChordWnd::kSuffixPane, CChordWnd::kMajor);
        Type(c.keys);
        EXPECT_EQ(m_palette.GetPaneValue(CChordWnd::kRootPane), c.root) << c.keys;
        EXPECT_EQ(m_palette.GetPaneValue(CChordWnd::kBassPane), c.bass) << c.keys;
        EXPECT_EQ(Label(CChordWnd::kSuffixPane), c.suffix) << c.keys;
        EXPECT_EQ(m_palette.GetChoice().hasBass, c.hasBass) << c.keys;
    }
    // The shown labels and the published choice.
    Type("cE+");
    EXPECT_EQ(Label(CChordWnd::kRootPane), "C");
    EXPECT_EQ(Label(CChordWnd::kBassPane), "F");
    EXPECT_EQ(m_palette.GetChoice().bassLetter, 3);
    EXPECT_EQ(m_palette.GetChoice().bassAccidental, 0);
}

TEST_F(ChordWndTest, ASuffixTypedMakesTheLibrarysCellOfThatChordCurrent)
{
    Type("cm7");
    EXPECT_EQ(m_palette.GetChoice().chordType, MaskOf({0, 3, 7, 10}));
    Type("cM7");
    EXPECT_EQ(m_palette.GetChoice().chordType, MaskOf({0, 4, 7, 11}));
    Type("c7");
    EXPECT_EQ(m_palette.GetChoice().chordType, MaskOf({0, 4, 7, 10}));
}

TEST_F(ChordWndTest, BIsHStyleAndKeysWhileTheTransportRuns)
{
    gPreferences.noteNames = 1; // "B = H"
    Type("b");
    EXPECT_EQ(m_palette.GetPaneValue(CChordWnd::kRootPane), 15); // B flat
    Type("h");
    EXPECT_EQ(m_palette.GetPaneValue(CChordWnd::kRootPane), 16); // B
    gPreferences.noteNames = 0;
    Type("b");
    EXPECT_EQ(m_palette.GetPaneValue(CChordWnd::kRootPane), 16);

    gTransportState = 1;
    EXPECT_FALSE(m_palette.HandleKey('c', false));
    EXPECT_EQ(m_palette.GetPaneValue(CChordWnd::kRootPane), 16);
    gTransportState = 0;
    m_palette.Hide();
    EXPECT_FALSE(m_palette.HandleKey('c', false));
}

TEST_F(ChordWndTest, ArrowsStopAtTheEndsAndInvertedChordsAreNeverOffered)
{
    CChordView& list = *m_palette.GetList();
    const int count = list.GetCount();
    ASSERT_GT(count, 13);
    EXPECT_FALSE(m_palette.HandleKey(28, false)); // left of the first cell
    list.Select(count - 1, true);
    EXPECT_FALSE(m_palette.HandleKey(29, false)); // right of the last
    EXPECT_EQ(list.GetCurrent(), count - 1);
    EXPECT_TRUE(m_palette.HandleKey('[', false));
    EXPECT_EQ(list.GetCurrent(), count - 2);

    // Make the second entry an inversion: the cells skip it.
    CChordLib& chords = Libs().Chord();
    const uint16_t second = chords.GetSuffix(1)->GetChordType();
    chords.GetSuffix(1)->SetRootOffset(4);
    m_palette.Update(kCmdScoreChanged);
    EXPECT_EQ(list.GetCount(), count - 1);
    EXPECT_EQ(list.GetLibraryIndex(1), 2);
    list.Select(1, false);
    EXPECT_NE(list.GetCurrentChordType(), second);
    // Only inversions: an empty grid.
    for (int index = 0; index < chords.GetCount(); ++index)
        chords.GetSuffix(index)->SetRootOffset(1);
    m_palette.Update(kCmdScoreChanged);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetLibraryIndex(0), -1);
}

// In guitar-frame mode the palette publishes the fingering chosen, not the first frame of its
// chord; frames the Guitar Frames dialog added show in the palette once the dialog's OK closes it.
TEST_F(ChordWndTest, TheChosenFingeringIsPublishedAndTheFramesDialogsChangesShow)
{
    m_palette.SetGuitarMode(true);
    Type("c");
    CChordView& list = *m_palette.GetList();
    const int count = list.GetCount();
    ASSERT_GE(count, 1);
    CGuitarLib& guitar = Libs().Guitar();
    // A second fingering of the same chord, higher up the neck.
    const CGuitarFrame* shipped = guitar.GetFrame(list.GetLibraryIndex(0));
    ASSERT_TRUE(shipped);
    const auto* bytes = reinterpret_cast<const uint8_t*>(shipped);
    std::vector<uint8_t> higher(bytes, bytes + shipped->Header().length);
    reinterpret_cast<CGuitarFrame*>(higher.data())->Rec().firstFret = 5;
    ASSERT_TRUE(guitar.AppendEntry(higher.data()));
    m_palette.Update(kCmdScoreChanged);
    ASSERT_EQ(list.GetCount(), count + 1);
    list.Select(count, false);
    m_palette.Update(CChordWnd::kHintChoiceChanged);
    EXPECT_EQ(gChordEntry.frameIndex, guitar.GetCount() - 1);
    EXPECT_EQ(GetGuitarLib().GetFrame(gChordEntry.frameIndex)->GetFirstFret(), 5);

    // The dialog's Insert appends to the library in place; its OK leaves the palette current.
    const int rowsBefore = list.GetRows();
    for (int n = 0; n < 4 * list.GetColumns(); ++n)
        ASSERT_TRUE(guitar.AppendEntry(higher.data()));
    AnswerNextModal(true);
    ASSERT_TRUE(CGuitarFrameDlg::Edit());
    EXPECT_GT(list.GetRows(), rowsBefore);
}

} // namespace
