// The "Chord Library" dialog on the shipped chord library: played chords find their entry or
// make a new chord with its root, Insert and Replace refuse pitches another entry has, Clear All
// and moving entries in the strip, and parts added, moved and deleted (also far more of them than
// a fixed buffer would hold), and the feedback of drags.
#include "libraries/LibraryFixture.h"
#include "LibDragScript.h"

#include "libraries/ChordLib.h"
#include "libraries/Suffix.h"
#include "platform/MessageBox.h"
#include "shell/dialogs/ChordDlg.h"

#include <algorithm>
#include <vector>

namespace {

class ChordDlgTest : public LibraryFixture
{
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        ASSERT_TRUE(Libs().BuildShippedContents());
        m_dialog.Attach(Chords(), TLibraryFile{});
        ASSERT_TRUE(m_dialog.Create(CChordDlg::kTemplateId));
        Chords().SetModified(false);
        ClearRecordedMessageBoxes();
    }
    void TearDown() override
    {
        m_dialog.DestroyWindow();
        LibraryFixture::TearDown();
    }
    CChordLib& Chords() { return Libs().Chord(); }
    void Play(std::vector<uint8_t> notes) { m_dialog.TakeChord(notes.data(), int(notes.size())); }
    bool Refused()
    {
        const auto& boxes = GetRecordedMessageBoxes();
        return !boxes.empty() && boxes.back().text == "A suffix with these pitches already exists!";
    }

    CChordDlg m_dialog;
};

TEST_F(ChordDlgTest, PlayedChordsFindTheirEntryOrBecomeANewChord)
{
    Play({60, 64, 67});
    EXPECT_EQ(m_dialog.GetCurrentEntry(), 0);
    // E-G-C is no entry: a new chord over E until C is chosen as its root.
    Play({64, 67, 72});
    EXPECT_EQ(m_dialog.GetCurrentEntry(), Chords().GetCount());
    EXPECT_EQ(m_dialog.GetUpperRoot(), 64);
    EXPECT_FALSE(m_dialog.GetSuffix().IsInverted());
    m_dialog.SetUpperRoot(0);
    EXPECT_EQ(m_dialog.GetUpperRoot(), 72);
    EXPECT_EQ(m_dialog.GetSuffix().GetRootOffset(), 8);
    // Outer notes an octave apart: the second note is the root.
    Play({60, 64, 67, 72});
    EXPECT_EQ(m_dialog.GetCurrentEntry(), Chords().GetCount());
    EXPECT_EQ(m_dialog.GetUpperRoot(), 64);
    EXPECT_EQ(m_dialog.GetSuffix().GetRootOffset(), 4);
}

TEST_F(ChordDlgTest, TheKeyboardTurnsNotesOnAndOffUpToSixteen)
{
    m_dialog.SelectEntry(Chords().GetCount()); // a new chord
    for (int note = 40; note < 60; ++note)
        m_dialog.ToggleNote(note);
    EXPECT_EQ(m_dialog.GetNotes().size(), 16u);
    EXPECT_EQ(m_dialog.GetLowestNote(), 40);
    m_dialog.ToggleNote(40);
    EXPECT_EQ(m_dialog.GetLowestNote(), 41);
    EXPECT_EQ(m_dialog.GetSuffix().GetInterval(0), 0);
}

TEST_F(ChordDlgTest, InsertAndReplaceRefusePitchesAnotherEntryHas)
{
    const int count = Chords().GetCount();
    m_dialog.SelectEntry(2);
    const uint16_t type = m_dialog.GetSuffix().GetChordType();
    EXPECT_FALSE(m_dialog.InsertSuffix()); // its own pitches, also when it is the current one
    EXPECT_TRUE(Refused());
    EXPECT_EQ(Chords().GetCount(), count);
    ClearRecordedMessageBoxes();
    m_dialog.AddElement(11); // "2"
    EXPECT_TRUE(m_dialog.ReplaceSuffix());
    EXPECT_FALSE(Refused());
    EXPECT_EQ(Chords().GetSuffix(2)->GetChordType(), type);
    EXPECT_EQ(Chords().GetSuffix(2)->GetPartCount(), m_dialog.GetSuffix().GetPartCount());
    // A chord of its own: Replace at the new-chord place inserts it.
    Play({60, 61, 62});
    EXPECT_EQ(m_dialog.GetCurrentEntry(), count);
    EXPECT_TRUE(m_dialog.ReplaceSuffix()); // at the new-chord place Replace inserts
    EXPECT_EQ(Chords().GetCount(), count + 1);
    EXPECT_EQ(Chords().FindChordForNotes(std::vector<uint8_t>{60, 61, 62}.data(), 3), count);
    EXPECT_TRUE(Chords().IsModified());
}

TEST_F(ChordDlgTest, TheStripMovesDeletesAndClearsEntries)
{
    const uint16_t second = Chords().GetSuffix(2)->GetChordType();
    const uint16_t first = Chords().GetSuffix(1)->GetChordType();
    m_dialog.MoveEntry(2, 0); // cell 0 counts as 1
    EXPECT_EQ(Chords().GetSuffix(1)->GetChordType(), second);
    EXPECT_EQ(Chords().GetSuffix(2)->GetChordType(), first);
    EXPECT_EQ(m_dialog.GetCurrentEntry(), 1);
    const int count = Chords().GetCount();
    m_dialog.DeleteEntry(1);
    EXPECT_EQ(Chords().GetCount(), count - 1);
    m_dialog.DeleteEntry(0); // the plain chord stays
    EXPECT_EQ(Chords().GetCount(), count - 1);
    m_dialog.ClearAll();
    EXPECT_EQ(Chords().GetCount(), 1);
    Chords().SetModified(false);
    m_dialog.ClearAll(); // one entry: nothing to delete, but modified
    EXPECT_EQ(Chords().GetCount(), 1);
    EXPECT_TRUE(Chords().IsModified());
}

TEST_F(ChordDlgTest, PartsAreAddedMovedAndDeletedBeyondAFixedBuffer)
{
    m_dialog.SelectEntry(Chords().GetCount());
    for (int n = 0; n < 80; ++n)
        m_dialog.AddElement(n % 32);
    ASSERT_EQ(m_dialog.GetSuffix().GetPartCount(), 80);
    EXPECT_EQ(m_dialog.GetSelectedPart(), 79);
    EXPECT_EQ(m_dialog.GetSuffix().GetPart(79)->element, 79 % 32);
    const TSuffixPart before = *m_dialog.GetSuffix().GetPart(79);
    EXPECT_TRUE(m_dialog.OnKey(29, 0)); // right
    EXPECT_TRUE(m_dialog.OnKey(30, 0)); // up
    EXPECT_EQ(m_dialog.GetSuffix().GetPart(79)->gap, before.gap + 20);
    EXPECT_EQ(m_dialog.GetSuffix().GetPart(79)->rise, before.rise - 20);
    EXPECT_TRUE(m_dialog.OnKey(8, 0)); // Backspace
    EXPECT_EQ(m_dialog.GetSuffix().GetPartCount(), 79);
    EXPECT_EQ(m_dialog.GetSelectedPart(), 78);
}

TEST_F(ChordDlgTest, DragsShowAnOutlineAndLightTheBinOnlyWhileOverIt)
{
    m_dialog.SelectEntry(Chords().GetCount());
    const QPoint preview = m_dialog.GetItemRect(CChordDlg::kPreview).center();
    const QPoint bin = m_dialog.GetItemRect(CChordDlg::kBin).center();
    // A palette cell dragged into the preview: its outline follows the pointer, the drop adds
    // the element and takes the outline away.
    const QRect cell = m_dialog.PaletteCell(1);
    std::vector<TLibDragNote> notes = RunLibDrag(
        m_dialog, CChordDlg::kPalette, {cell.center(), cell.center() + QPoint(5, 3), preview});
    EXPECT_TRUE(std::any_of(notes.begin(), notes.end(), [&](const TLibDragNote& note) {
        return note.outline.size() == cell.size() && note.outline.center() == preview;
    }));
    EXPECT_TRUE(m_dialog.GetDragOutline().isEmpty());
    EXPECT_FALSE(m_dialog.IsTrashHighlighted());
    ASSERT_EQ(m_dialog.GetSuffix().GetPartCount(), 1);

    // The part dragged across the bin lights it only while over it; released in the preview it
    // stays.
    notes =
        RunLibDrag(m_dialog, CChordDlg::kPreview, {m_dialog.PartRect(0).center(), bin, preview});
    const auto firstOnBin = std::find_if(notes.begin(), notes.end(),
                                         [&](const TLibDragNote& note) { return note.at == bin; });
    EXPECT_TRUE(std::none_of(notes.begin(), firstOnBin,
                             [](const TLibDragNote& note) { return note.trashLit; }));
    EXPECT_TRUE(std::any_of(firstOnBin, notes.end(),
                            [](const TLibDragNote& note) { return note.trashLit; }));
    EXPECT_FALSE(notes.back().trashLit); // back over the preview
    EXPECT_FALSE(m_dialog.IsTrashHighlighted());
    EXPECT_EQ(m_dialog.GetSuffix().GetPartCount(), 1);

    // Released on the bin: the part goes and the bin is dark again.
    RunLibDrag(m_dialog, CChordDlg::kPreview, {m_dialog.PartRect(0).center(), bin});
    EXPECT_FALSE(m_dialog.IsTrashHighlighted());
    EXPECT_EQ(m_dialog.GetSuffix().GetPartCount(), 0);
}

} // namespace
