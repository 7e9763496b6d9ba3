// Note entry with the mouse: the note tool's quick notes (a click writes a note, or a head of the
// chord there), its rests placed with a drag and its accidentals, on a piano score's page.
#include "NoteEntryFixture.h"

#include "editing/NoteEntryDefaults.h"
#include "model/EntrySwitches.h"
#include "notation/Note.h"
#include "editing/Preferences.h"

#include <string>

namespace {

class NoteEntry : public NoteEntryFixture
{
};

} // namespace

TEST_F(NoteEntry, QuickNoteReplacesTheBarRestAndThenJoinsTheChord)
{
    AddBarRest(0, 0);
    const std::vector<unsigned char> before = SavedBytes();
    Tool(kToolIdNotes, 0, kEntryModeNote);
    gNoteValue = 2; // a half note
    Click(At(0, 0, 100, -2));

    std::vector<CRawHead*> heads = Heads(0, 0);
    ASSERT_EQ(heads.size(), 1u);
    ASSERT_TRUE(heads[0]->IsNote());
    auto* note = &heads[0]->As<CRawNote>();
    EXPECT_EQ(note->GetValueCode(), 2);
    EXPECT_EQ(heads[0]->GetTime(), 0);
    ASSERT_EQ(note->GetHeadCount(), 1);
    // Two steps below the treble staff's middle line (B4): G4.
    EXPECT_EQ(note->GetHead(0).line, -2);
    EXPECT_EQ(note->GetHead(0).pitch, 67);
    // Played for 90 per cent of its 960 ticks.
    EXPECT_EQ(note->GetHead(0).duration, 864);
    EXPECT_EQ(m_doc->GetUndoTask()->GetNameId(), 6620);
    EXPECT_EQ(m_doc->GetSelect().GetItemCount(), 0);

    // A click above the note at its position adds a head; the voice has no second note.
    Click(At(0, 0, note->GetPosition(), 3));
    heads = Heads(0, 0);
    ASSERT_EQ(heads.size(), 1u);
    note = &heads[0]->As<CRawNote>();
    ASSERT_EQ(note->GetHeadCount(), 2);

    // Right of the chord, however far: the next note follows the chord at the time reached.
    Click(At(0, 0, 900, 0));
    heads = Heads(0, 0);
    ASSERT_EQ(heads.size(), 2u);
    EXPECT_EQ(heads[1]->GetTime(), 960);

    m_doc->UndoLastTask();
    m_doc->UndoLastTask();
    m_doc->UndoLastTask();
    EXPECT_EQ(SavedBytes(), before);
}

TEST_F(NoteEntry, AltAndCtrlEnterIntoTheNeighbouringTrackWhenThereIsOne)
{
    struct Case
    {
        int clicked;
        int key; // the modifier held
        int expected;
    };
    const Case kCases[] = {
        {0, int(VK_MENU), 0},    // no track above the top staff
        {0, int(VK_CONTROL), 1}, // the bass track, shown on the treble staff
        {1, int(VK_MENU), 0},
        {1, int(VK_CONTROL), 1},                // no track below the bottom staff
        {1, int(VK_MENU) + int(VK_CONTROL), 0}, // Alt wins
    };
    Tool(kToolIdNotes, 0, kEntryModeNote);
    gNoteValue = 3;
    int bar = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.clicked) + " key " + std::to_string(c.key));
        const bool both = c.key == int(VK_MENU) + int(VK_CONTROL);
        NoteKeyState(both ? int(VK_MENU) : c.key, true);
        if (both)
            NoteKeyState(int(VK_CONTROL), true);
        Click(At(c.clicked, bar, 300, 0));
        NoteKeyState(int(VK_MENU), false);
        NoteKeyState(int(VK_CONTROL), false);
        EXPECT_EQ(Heads(c.expected, bar).size(), 1u);
        EXPECT_EQ(Heads(1 - c.expected, bar).size(), 0u);
        // Undo takes the note away again, whichever track took it.
        m_doc->UndoLastTask();
        EXPECT_EQ(Heads(c.expected, bar).size(), 0u);
        ++bar;
    }
}

TEST_F(NoteEntry, RestFollowsThePointerAndGoesInWhereItIsReleased)
{
    Enter(0, 0, 100, 0, 3); // a quarter note first
    const std::vector<unsigned char> before = SavedBytes();
    Tool(kToolIdNotes, 15, kEntryModeRest);
    gNoteValue = 15; // an eighth rest
    Drag({At(0, 0, 400, 0), At(0, 0, 500, 2), At(0, 0, 700, 4)});

    const std::vector<CRawHead*> heads = Heads(0, 0);
    ASSERT_EQ(heads.size(), 2u);
    ASSERT_TRUE(heads[1]->IsRest());
    const auto& rest = heads[1]->As<CRest>();
    EXPECT_EQ(rest.GetValueCode(), 4);
    // After the quarter, wherever it was dropped; on the line it was dragged to.
    EXPECT_EQ(heads[1]->GetTime(), 480);
    EXPECT_EQ(rest.GetLine(), 4);
    EXPECT_EQ(m_doc->GetUndoTask()->GetNameId(), 6620);
    EXPECT_EQ(m_doc->GetSelect().GetItemCount(), 0);
    m_doc->UndoLastTask();
    EXPECT_EQ(SavedBytes(), before);
}

// A system whose bars all lie inside a multi-bar rest shows no bar to enter into: a click on it
// enters nothing, where the note once went into the bar of the click before, on another system
// that the entry did not keep for undo.
TEST_F(NoteEntry, AClickOnASystemShowingNoBarEntersNothing)
{
    Enter(0, 0, 100, 0, 3);
    CLine* second = Score().GetLine(1);
    ASSERT_TRUE(second);
    for (int n = 0; n < second->Rec().barCount; ++n)
        second->GetBar(n)->Rec().barFlags |= kBarInMultiRest;
    const std::vector<unsigned char> before = SavedBytes();
    CBar* hidden = second->GetBar(0);
    Enter(0, hidden->GetIndex(), 100, 0, 3);
    EXPECT_EQ(Heads(0, 0).size(), 1u);
    EXPECT_EQ(SavedBytes(), before);
}
