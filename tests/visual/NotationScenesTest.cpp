// Small scores as a user writes them, drawn by the page painter at 100 and 200 percent and
// printed, against the reference images: what a musician sees of notes, chords, beams, ties,
// slurs, tuplets, lyrics, marks, voices, several staves, tablature and handles.
#include "VisualFixture.h"

#include "editing/AddPedalTask.h"
#include "editing/CommandIds.h"
#include "editing/Select.h"
#include "editing/ToolState.h"

namespace {

constexpr int kToolTablature = 912; // the tool of the Tablature palette, whose buttons are frets
constexpr int kQuarterButton = 3;   // the Notes palette's quarter note

// Three suites, so that ctest draws them side by side.
using NoteScenes = VisualTest;
using LinkScenes = VisualTest;
using StaffScenes = VisualTest;

TEST_F(NoteScenes, NotesAndRests)
{
    NewScore(kNewScoreSingleStaff);
    Enter(0, 0, "60 62 64 65");
    Enter(0, 1, "67/2 r 72");
    Settle();
    ExpectScene("notes");
}

TEST_F(NoteScenes, Chords)
{
    NewScore(kNewScoreSingleStaff);
    Enter(0, 0, "60 +64 +67 62 +65 +69 64/2 +67 +72");
    Enter(0, 1, "57 +60 +64 59 +62 +67 60/2 +64 +67 +72");
    Settle();
    ExpectScene("chords");
}

TEST_F(NoteScenes, Beams)
{
    NewScore(kNewScoreSingleStaff);
    Enter(0, 0, "72/4 71/4 69/4 67/4 65/4 64/4 62/4 60/4");
    Enter(0, 1, "60/5 62/5 64/5 65/5 67/5 69/5 71/5 72/5 74/4 72/4 71/4 67/4");
    Settle();
    ExpectScene("beams");
}

TEST_F(NoteScenes, Ties)
{
    NewScore(kNewScoreSingleStaff);
    Enter(0, 0, "67/2 67 72");
    Enter(0, 1, "64 +67 64 +67 60/2");
    TieToNext(0, 0, 0);
    TieToNext(0, 1, 0);
    Settle();
    ExpectScene("ties");
}

TEST_F(LinkScenes, Slurs)
{
    NewScore(kNewScoreSingleStaff);
    Enter(0, 0, "60 62 64 65");
    Enter(0, 1, "67/4 69/4 71/4 72/4 71/2");
    Slur(0, 0, 0, 3);
    Slur(0, 1, 0, 3);
    Settle();
    ExpectScene("slurs");
}

TEST_F(LinkScenes, Triplets)
{
    NewScore(kNewScoreSingleStaff);
    // Beamed eighth triplets show their number on the beam; quarter triplets get a bracket.
    Enter(0, 0, "t 60/4 62/4 64/4 T 65 t 67 69 71 T");
    Triplet(0, 0, 4, 6);
    Enter(0, 1, "t 72/4 71/4 69/4 67/4 65/4 64/4 T 62/2");
    Settle();
    ExpectScene("triplets");
}

// A verse typed into the lyric window: each hyphen stands alone between the syllables of its
// word, in the gap between their texts, and the extender runs under the note the last syllable
// is held over. The bars spaced again after Apply keep the hyphens where Apply put them.
TEST_F(LinkScenes, LyricsTypedWithHyphens)
{
    NewScore(kNewScoreSingleStaff);
    Enter(0, 0, "67 67 69 71");
    Enter(0, 1, "72 71 69/2");
    Settle();
    TypeVerse("Hal-le-lu-jah A-men_ _");
    ASSERT_EQ(Score().GetLyricLineCount(), 1);
    Settle();
    ExpectScene("lyrics");
}

// The pedal commands on selected notes: a full pedal line level under the staff with its hooks
// up at both ends, and a half pedal with its notch.
TEST_F(LinkScenes, PedalLines)
{
    NewScore(kNewScoreSingleStaff);
    Enter(0, 0, "60 64 67 72");
    Enter(0, 1, "62 65 69 74");
    Settle();
    const int kCommands[] = {CAddPedalTask::kFullPedal, CAddPedalTask::kHalfPedal};
    for (int bar = 0; bar < 2; ++bar) {
        Doc().GetSelect().SelectSpan(0, int16_t(bar), 0, 0, int16_t(bar), 32767);
        Doc().DoCommand(kCommands[bar]);
    }
    Doc().GetSelect().DeselectAll();
    ExpectScene("pedals");
}

TEST_F(LinkScenes, DynamicsAndArticulations)
{
    NewScore(kNewScoreSingleStaff);
    Enter(0, 0, "67 67 69 71");
    Mark(0, 0, 0, 24); // staccato
    Mark(0, 0, 1, 25); // tenuto
    Mark(0, 0, 2, 15); // marcato
    Mark(0, 0, 3, 38); // fermata
    Dynamic(0, 0, 0, 3);
    Enter(0, 1, "72/1");
    Dynamic(0, 1, 0, 8);
    Settle();
    ExpectScene("marks");
}

TEST_F(StaffScenes, TwoVoicesOnOneStaff)
{
    NewScore(kNewScoreSingleStaff);
    // The track's voice settings: the upper voice's stems up, the lower voice's down.
    Score().GetTrack(0)->SetStemDirection(0, 1);
    Score().GetTrack(0)->SetStemDirection(1, 2);
    Enter(0, 0, "72 74 76 77 v1 60/2 62/2");
    Enter(0, 1, "79/4 77/4 76/4 74/4 72/2 v1 55 57 59 60");
    Settle();
    ExpectScene("voices");
}

TEST_F(StaffScenes, GrandStaff)
{
    NewScore(kNewScorePiano);
    Enter(0, 0, "72 74 76 77");
    Enter(1, 0, "48/2 43/2");
    Enter(0, 1, "79/4 77/4 76/4 74/4 72/2");
    Enter(1, 1, "48 +52 +55 43 +47 +50 48/2 +52 +55");
    Settle();
    ExpectScene("grandstaff");
}

// A new piano score's whole first page, as File > New makes it: the header texts, the track
// name, four systems of braced staves with their bar numbers, whole-bar rests and the final
// barline.
TEST_F(StaffScenes, NewPianoPage)
{
    NewScore(kNewScorePiano, 12);
    Settle();
    ExpectScene("pianopage");
}

// On a guitar's tablature each note shows the fret that plays its pitch on its string, on the
// string's line.
TEST_F(StaffScenes, TablatureShowsFretNumbers)
{
    NewScore(kNewScoreGuitar);
    ASSERT_GE(Score().GetTrackCount(), 2);
    int tab = -1;
    for (int t = 0; t < Score().GetTrackCount(); ++t)
        if (Score().GetTrack(int16_t(t))->IsTablature())
            tab = t;
    ASSERT_GE(tab, 0);
    const int standard = tab == 0 ? 1 : 0;
    Enter(standard, 0, "64 67 69 71");
    Enter(standard, 1, "72/2 79/2");
    // Tablature notes go on a string (by its line) and take the fret of their pitch there.
    CTrack& track = *Score().GetTrack(int16_t(tab));
    int8_t lines[kTrackStrings];
    ASSERT_EQ(track.GetStringLines(lines), 6);
    struct TFretted
    {
        int bar;
        int string; // 0 the highest
        int fret;
        int value;
    };
    // The notes of the staff above: E (D string, fret 2), G (open G), A (G string, fret 2), B
    // (open B); C (B string, fret 1), G (high E string, fret 3).
    const TFretted kNotes[] = {{0, 3, 2, 3}, {0, 2, 0, 3}, {0, 2, 2, 3},
                               {0, 1, 0, 3}, {1, 1, 1, 2}, {1, 0, 3, 2}};
    int time[2] = {0, 0};
    for (const TFretted& n : kNotes) {
        CTrkBar& trkBar = TrkBar(tab, n.bar);
        trkBar.MakeCurrent();
        TScorePos entry = Doc().GetCursor();
        entry.entryByPitch = 0;
        entry.voice = 0;
        entry.time = time[n.bar];
        entry.noteValue = int16_t(n.value);
        entry.dots = 0;
        entry.tupletDivisor = entry.tupletMultiplier = 0;
        entry.staffStep = lines[n.string];
        entry.position = int16_t(Score().GetBar(int16_t(n.bar))->TimeToPos(time[n.bar]));
        ASSERT_TRUE(trkBar.AddNoteAtCursor(entry, false, 0));
        time[n.bar] = int(entry.time);
        // The fret chosen: the head plays the string's pitch raised by it.
        CRawNote& note = Items(tab, n.bar).back()->As<CRawNote>();
        const int pitch = track.GetStringPitch(n.string) + n.fret;
        THeadRec head = note.GetHead(0);
        head.pitch = uint8_t(pitch);
        note.SetHead(0, head);
        note.SetHeadType(0, track.GetHeadForPitch(pitch, n.string));
        note.LayoutHeads();
        ASSERT_TRUE(note.IsFretChord()) << n.fret;
        EXPECT_EQ(pitch, Items(standard, n.bar)
                             .at(Items(tab, n.bar).size() - 1)
                             ->As<CRawNote>()
                             .GetHead(0)
                             .pitch)
            << "the tablature plays what the staff above shows";
    }
    Settle();
    ExpectScene("tablature");
}

// Tablature entered as a guitarist enters it: the Notes palette's quarter clicked on a string's
// line puts the open string there, and the Tablature palette's fret button, its box drawn round
// the note, stops it at that fret; each note sounds what its number shows.
TEST_F(StaffScenes, TablatureEnteredWithTheNoteAndFretTools)
{
    NewScore(kNewScoreGuitar);
    int tab = -1;
    for (int t = 0; t < Score().GetTrackCount(); ++t)
        if (Score().GetTrack(int16_t(t))->IsTablature())
            tab = t;
    ASSERT_GE(tab, 0);
    CTrack& track = *Score().GetTrack(int16_t(tab));
    int8_t lines[kTrackStrings];
    ASSERT_EQ(track.GetStringLines(lines), 6);
    struct TFretted
    {
        int bar;
        int time;   // ticks
        int string; // 0 the highest
        int fret;
    };
    // A C major arpeggio and its scale down: C (A string, 3), E (D string, 2), G (open G), C (B
    // string, 1); B (open B), A (G string, 2), G (open G), F (D string, 3).
    const TFretted kNotes[] = {{0, 0, 4, 3},   {0, 480, 3, 2}, {0, 960, 2, 0},
                               {0, 1440, 1, 1}, {1, 0, 1, 0},   {1, 480, 2, 2},
                               {1, 960, 2, 0}, {1, 1440, 3, 3}};
    for (const TFretted& n : kNotes) {
        const TScriptSpot spot{tab, n.bar, n.time, lines[n.string]};
        PressTool(kToolIdNotes, kQuarterButton, spot);
        // The fret button's tool drawn round the note from its left edge to an eighth after it.
        const TScriptSpot from{tab, n.bar, n.time, lines[n.string] + 1};
        const TScriptSpot to{tab, n.bar, n.time + 240, lines[n.string] - 1};
        if (n.fret != 0)
            PressTool(kToolTablature, n.fret, from, &to);
    }
    Doc().GetSelect().DeselectAll();
    for (const TFretted& n : kNotes) {
        SCOPED_TRACE(n.time);
        CBarItem* found = nullptr;
        for (CBarItem* item : Items(tab, n.bar))
            if (item->IsNote() && item->GetTime() == n.time)
                found = item;
        ASSERT_NE(found, nullptr);
        const CRawNote& note = found->As<CRawNote>();
        ASSERT_TRUE(note.IsFretChord());
        EXPECT_EQ(note.GetHead(0).pitch, track.GetStringPitch(n.string) + n.fret);
    }
    Settle();
    ExpectScene("tabentry");
}

// Options > Show > Handles: the systems' hollow edge handles and the staves' handles show.
TEST_F(StaffScenes, HandlesShown)
{
    NewScore(kNewScorePiano);
    Enter(0, 0, "72 74 76 77");
    Enter(1, 0, "48/1");
    Settle();
    Doc().DoCommand(kCmdHandles);
    ASSERT_TRUE(Doc().GetCursor().showHandles);
    ExpectScene("handles");
}

} // namespace
