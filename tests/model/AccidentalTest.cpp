// Clefs, keys and accidentals in a bar: which accidental each head shows, how a clef change
// moves the notes behind it and how a key change is put into a bar.
#include "ScoreFixture.h"

#include "model/Staff.h"
#include "model/TrkBar.h"

#include <gtest/gtest.h>

namespace {

constexpr uint8_t kKindNote = 144;
// Bytes of head 0 start here. The tests use offsets from it: +1 tie, +2 staff, +3 accidental, +5
// line, +7 pitch.
constexpr int kHeadOffset = 22;
constexpr uint8_t kTieEnd = 0x04;
// Same value as kTieEnd but for another byte: this one is tested in the head's byte +3, kTieEnd is
// written to byte +1.
constexpr uint8_t kShown = 0x04;
constexpr uint8_t kCautionary = 0x08;
constexpr int kGMajor = 8;
constexpr int kTrebleF5 = 4; // the top line
constexpr int kTrebleC5 = 1;

struct THead
{
    // Staff steps counted from the middle line, negative below it: in the treble clef C5 is 1, F5
    // is 4 and middle C is -6.
    int line;
    int pitch;
    uint8_t tieByte = 0;
    uint8_t staffByte = 0;
    uint8_t accidentalByte = 0;
};

// Writes the head's bytes directly and works out no accidentals, so a test has to trigger that
// itself. The position is half the time: a note at 1440 lands at 720.
CBarItem& AddNote(CTestScore& score, int t, int b, int16_t time, const THead& head)
{
    CBarItem* note = score.TrkBar(t, b).InsertNewItem(kKindNote, time);
    EXPECT_NE(note, nullptr);
    note->Rec().position = static_cast<int16_t>(time / 2);
    unsigned char* bytes = note->Bytes();
    bytes[21] = 1;
    bytes[kHeadOffset + 1] = head.tieByte;
    bytes[kHeadOffset + 2] = head.staffByte;
    bytes[kHeadOffset + 3] = head.accidentalByte;
    // A negative line is stored as its two's complement byte, -6 as 250. Lines() casts back
    // through int8_t to recover the sign.
    bytes[kHeadOffset + 5] = static_cast<unsigned char>(static_cast<int8_t>(head.line));
    bytes[kHeadOffset + 7] = static_cast<unsigned char>(head.pitch);
    return *note;
}

// The notes of a track-bar in order: accidental code and shown bit of head 0.
struct TShown
{
    int code;
    bool shown;
    bool operator==(const TShown&) const = default;
};

std::vector<TShown> Accidentals(CTrkBar& trkBar)
{
    std::vector<TShown> found;
    // Deleted items can still be in the list with only their mark set, so they are skipped here.
    for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
        if (!item->IsDeleted() && item->Header().kind == kKindNote) {
            const uint8_t byte3 = item->Bytes()[kHeadOffset + 3];
            // The code sits in the top three bits: a shown natural, code 3, is 0x60 | 0x04. The
            // cautionary bit is left out of the result.
            found.push_back(TShown{byte3 >> 5, (byte3 & kShown) != 0});
        }
    return found;
}

std::vector<int> Lines(CTrkBar& trkBar)
{
    std::vector<int> found;
    for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
        if (!item->IsDeleted() && item->Header().kind == kKindNote)
            found.push_back(static_cast<int8_t>(item->Bytes()[kHeadOffset + 5]));
    return found;
}

TEST(Accidentals, InGMajorFSharpNeedsNoSignButFNeedsANatural)
{
    CTestScore score;
    score.AddTrackItem(0, 0, CTestScore::kKindKeySig, 0, kGMajor);
    score.Refresh();
    // The signs expected below hold only in G major, so the test stops if the staff has not taken
    // over the key.
    ASSERT_EQ(score.Staff(0, 0).GetKey(), kGMajor);
    AddNote(score, 0, 0, 0, {kTrebleF5, 78});
    AddNote(score, 0, 0, 480, {kTrebleF5, 77});
    AddNote(score, 0, 0, 960, {kTrebleF5, 78});
    score.TrkBar(0, 0).SetAccidentals();
    // The key covers the first F sharp. The F natural contradicts the key, and the last F sharp
    // contradicts that natural, so both show a sign.
    const std::vector<TShown> expected = {{1, false}, {3, true}, {1, true}};
    EXPECT_EQ(Accidentals(score.TrkBar(0, 0)), expected);
    // Setting them again changes nothing.
    score.TrkBar(0, 0).SetAccidentals();
    EXPECT_EQ(Accidentals(score.TrkBar(0, 0)), expected);
}

TEST(Accidentals, TieFromThePreviousBarDoesNotEstablishItsStep)
{
    CTestScore score;
    AddNote(score, 0, 1, 0, {kTrebleF5, 78, kTieEnd});
    AddNote(score, 0, 1, 480, {kTrebleF5, 78});
    score.TrkBar(0, 1).SetAccidentals();
    // The tied head keeps its sharp hidden, yet the next F sharp must show one as if none had come
    // before it in the bar.
    const std::vector<TShown> expected = {{1, false}, {1, true}};
    EXPECT_EQ(Accidentals(score.TrkBar(0, 1)), expected);
}

TEST(Accidentals, NeighbourHeadsDrawnHereCount)
{
    CTestScore score(TScoreShape{2});
    // Track 0's C sharp is drawn one staff lower, on track 1's staff.
    AddNote(score, 0, 0, 0, {kTrebleC5, 73, 0, 0x20});
    // Alone this C would need no sign. The natural comes from the C sharp at time 0 on the same
    // line, though only track 1 is processed.
    AddNote(score, 1, 0, 480, {kTrebleC5, 72});
    score.TrkBar(1, 0).SetAccidentals();
    const std::vector<TShown> expected = {{3, true}};
    EXPECT_EQ(Accidentals(score.TrkBar(1, 0)), expected);
}

TEST(Accidentals, CautionaryHeadAlwaysShowsItsAccidental)
{
    CTestScore score;
    AddNote(score, 0, 0, 0, {kTrebleC5, 72, 0, 0, kCautionary});
    score.TrkBar(0, 0).SetAccidentals();
    const std::vector<TShown> expected = {{3, true}};
    EXPECT_EQ(Accidentals(score.TrkBar(0, 0)), expected);
}

TEST(Accidentals, ClefChangeMovesTheNotesBehindIt)
{
    CTestScore score;
    AddNote(score, 0, 0, 0, {-6, 60});
    CBarItem& clef = score.AddTrackItem(0, 0, CTestScore::kKindClef, 960, 1); // bass
    // Set by hand so that the clef lies between the notes at 0 and 720, at the exact position
    // queried below.
    clef.Rec().position = 400;
    AddNote(score, 0, 0, 1440, {-6, 60});
    AddNote(score, 0, 1, 0, {-4, 64});
    score.Refresh();
    int clefCode = -1;
    int key = -1;
    // A clef counts from its own position on: 400 already gives the bass clef, 399 still the
    // treble.
    score.TrkBar(0, 0).GetClefAndKeyAt(400, clefCode, key);
    EXPECT_EQ(clefCode, 1);
    score.TrkBar(0, 0).GetClefAndKeyAt(399, clefCode, key);
    EXPECT_EQ(clefCode, 0);

    EXPECT_EQ(score.TrkBar(0, 0).RespellNotes(400, 0), 0);
    // The pitch stays and the line moves: from treble to bass is 12 steps up, so middle C goes
    // from -6 to 6. The note before the clef stays, while the E in the next bar goes from -4 to 8.
    EXPECT_EQ(Lines(score.TrkBar(0, 0)), (std::vector<int>{-6, 6}));
    EXPECT_EQ(Lines(score.TrkBar(0, 1)), (std::vector<int>{8}));

    // Deleting the clef puts the notes back for the clef in force before it.
    CBarItem* change = score.TrkBar(0, 0).GetItems();
    while (!change->IsEnd() && change->Header().kind != CTestScore::kKindClef)
        change = change->GetNext();
    // The search stops at the end item when it finds no clef, and that item must not be marked
    // deleted.
    ASSERT_FALSE(change->IsEnd());
    score.TrkBar(0, 0).MakeCurrent();
    change->MarkDeleted();
    EXPECT_TRUE(change->IsDeleted());
    // No RespellNotes call comes in between: MarkDeleted itself moves the notes back, in the next
    // bar too.
    EXPECT_EQ(Lines(score.TrkBar(0, 0)), (std::vector<int>{-6, -6}));
    EXPECT_EQ(Lines(score.TrkBar(0, 1)), (std::vector<int>{-4}));
}

TEST(Accidentals, PercussionTracksAreNeverRespelled)
{
    CTestScore score;
    score.Track(0).SetKind(kTrackPercussion);
    AddNote(score, 0, 0, 0, {-6, 60});
    CBarItem& clef = score.AddTrackItem(0, 0, CTestScore::kKindClef, 0, 1);
    clef.Rec().position = 0;
    EXPECT_EQ(score.TrkBar(0, 0).RespellNotes(0, 0), 0);
    EXPECT_EQ(Lines(score.TrkBar(0, 0)), (std::vector<int>{-6}));
    // True here does not mean that a key signature was inserted, as the count below shows.
    EXPECT_TRUE(score.TrkBar(0, 0).SetKeySignature(0, 3, 0, false, 2, false));
    int keySigs = 0;
    for (CBarItem* item = score.TrkBar(0, 0).GetItems(); !item->IsEnd(); item = item->GetNext())
        keySigs += item->Header().kind == CTestScore::kKindKeySig;
    // Deleted items are counted too, so 0 means that not even a deleted key signature is left in
    // the bar.
    EXPECT_EQ(keySigs, 0);
}

TEST(Accidentals, KeySignatureInTheFirstBarBecomesTheTracksKey)
{
    CTestScore score;
    AddNote(score, 0, 0, 480, {kTrebleF5, 77});
    // The test never calls SetAccidentals, so the natural expected at the end has to come from
    // this call.
    ASSERT_TRUE(score.TrkBar(0, 0).SetKeySignature(0, kGMajor, 0, false, 2, true));
    EXPECT_EQ(score.Track(0).GetKey(), kGMajor);
    CBarItem* keySig = nullptr;
    for (CBarItem* item = score.TrkBar(0, 0).GetItems(); !item->IsEnd(); item = item->GetNext())
        if (!item->IsDeleted() && item->Header().kind == CTestScore::kKindKeySig)
            keySig = item;
    ASSERT_NE(keySig, nullptr);
    EXPECT_EQ(keySig->GetValue(), kGMajor);
    // Both options share one byte: 0x02 | 0x10 is 0x12, and the comparison also requires the
    // remaining bits to be clear.
    EXPECT_EQ(keySig->Bytes()[17], 0x02 | (2 << 3)); // announced, cancel mode 2
    int clef = -1;
    int key = -1;
    score.TrkBar(0, 0).GetClefAndKeyAt(0, clef, key);
    EXPECT_EQ(key, kGMajor);
    // The F in the bar now needs its natural.
    EXPECT_EQ(Accidentals(score.TrkBar(0, 0)), (std::vector<TShown>{{3, true}}));
}

} // namespace
