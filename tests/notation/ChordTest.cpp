// Chords of heads: stem direction and length, heads' columns and dots, accidentals, spelling,
// transposition and deletion of heads.
#include "NoteTestSupport.h"

#include "notation/EngraverSettings.h"

#include <gtest/gtest.h>

namespace {

constexpr int kTrebleClef = 0;
// The same numbering as in the chord symbol tests: sharp keys are 7 plus the number of sharps.
constexpr int kKeyG = 8; // one sharp

// Lines are steps from the middle line, positive upwards. The head farther from the middle
// decides: for -1 and 3 the upper one, so the stem goes down. At equal distance the side with more
// heads wins, and with no majority the stem goes down, as it does for a head on the middle line.
TEST(Chord, AutomaticStemDirectionFollowsTheFartherHeads)
{
    struct Case
    {
        const char* what;
        std::vector<int> lines;
        bool up;
    };
    const Case kCases[] = {
        {"-1 and +3: the head above is farther out", {-1, 3}, false},
        {"-3 and +3: one each side, equally far", {-3, 3}, false},
        {"-3, -1 and +3: two heads below", {-3, -1, 3}, true},
        {"a single head on the middle line", {0}, false},
        {"a single head below the middle line", {-2}, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        TChordSpec spec;
        spec.lines = c.lines;
        // The stem starts out the wrong way, so a call that did nothing would fail every row.
        spec.stemUp = !c.up;
        CChordRecord chord(spec);
        chord.Note().SetStemDirection(0, false);
        EXPECT_EQ(chord.Note().IsStemUp(), c.up);
    }
}

// A space is two steps, or four quarter spaces. The plain length is 14, three and a half spaces,
// and heads two steps apart add 4. A stem that must reach the middle line from step -12 is 12 / 2
// * 4 = 24 long, from step 10 it is 20. That minimum replaces the plain length, which is why the
// thirty-second's extra 2 does not show there.
TEST(Chord, StemLengthInQuarterSpaces)
{
    struct Case
    {
        const char* what;
        int code;
        std::vector<int> lines;
        bool up;
        bool grace;
        int length;
    };
    const Case kCases[] = {
        {"quarter on the middle line", 3, {0}, true, false, 14},
        {"thirty-second on the middle line", 6, {0}, true, false, 16},
        {"sixty-fourth", 7, {0}, false, false, 18},
        {"a third spans two steps more each", 3, {-2, 0}, true, false, 18},
        {"far below the staff reaches the middle line", 3, {-12}, true, false, 24},
        {"a clamped thirty-second gets nothing more", 6, {-12}, true, false, 24},
        {"a grace note is not clamped", 3, {-12}, true, true, 14},
        {"above the staff with the stem down", 3, {10}, false, false, 20},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        TChordSpec spec;
        spec.valueCode = c.code;
        spec.lines = c.lines;
        spec.stemUp = c.up;
        CChordRecord chord(spec);
        // The grace flag is set on the finished record; it lifts the minimum, so the stem stays at
        // 14 even far below the staff.
        if (c.grace)
            chord.Note().Rec().head.rhythm |= kRhythmGrace;
        EXPECT_EQ(chord.Note().GetStemLength(), c.length);
    }
}

TEST(Chord, StemAdjustmentIsAdded)
{
    CChordRecord chord{TChordSpec{}};
    // The adjustment is kept apart from the computed length, 14 - 3 = 11. A new call replaces it,
    // so 0 brings back 14.
    chord.Note().SetStemHeight(-3);
    EXPECT_EQ(chord.Note().GetStemAdjustment(), -3);
    EXPECT_EQ(chord.Note().GetStemLength(), 11);
    chord.Note().SetStemHeight(0);
    EXPECT_EQ(chord.Note().GetStemLength(), 14);
}

TEST(Chord, SecondsStandBesideTheStem)
{
    // C-D in the treble clef: steps -6 and -5.
    TChordSpec spec;
    spec.lines = {-6, -5};
    spec.stemUp = true;
    CChordRecord up(spec);
    // Columns are assigned by Layout; they are read only after it has run.
    up.Note().Layout();
    EXPECT_EQ(up.Note().GetHead(0).line, -6);
    EXPECT_EQ(CRawNote::GetColumn(up.Note().GetHead(0)), kColumnNormal);
    EXPECT_EQ(CRawNote::GetColumn(up.Note().GetHead(1)), kColumnRight);
    EXPECT_NE(up.Note().Rec().head.rhythm & kRhythmDisplaced, 0);

    // With the stem down the heads are numbered from the top, so the same two notes change their
    // indexes. The head where the stem begins keeps the normal column and the other one moves,
    // here to the left.
    spec.stemUp = false;
    CChordRecord down(spec);
    down.Note().Layout();
    EXPECT_EQ(down.Note().GetHead(0).line, -5); // head 0 is where the stem begins
    EXPECT_EQ(CRawNote::GetColumn(down.Note().GetHead(0)), kColumnNormal);
    EXPECT_EQ(down.Note().GetHead(1).line, -6);
    EXPECT_EQ(CRawNote::GetColumn(down.Note().GetHead(1)), kColumnLeft);
}

TEST(Chord, DotOfAHeadOnALineMovesByVoice)
{
    struct Case
    {
        int voice;
        int line;
        int shift;
    };
    // Even steps are lines, odd ones spaces. Only a head on a line gets a shift, 1 for voices 0
    // and 2 and 3 for voice 1; in a space it stays 0.
    const Case kCases[] = {{0, 0, 1}, {1, 0, 3}, {2, -2, 1}, {0, 1, 0}, {1, -3, 0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "voice " << c.voice << " line " << c.line);
        TChordSpec spec;
        spec.lines = {c.line};
        spec.voice = c.voice;
        spec.dots = 1;
        CChordRecord chord(spec);
        chord.Note().Layout();
        EXPECT_EQ(CRawNote::GetDotShift(chord.Note().GetHead(0)), c.shift);
    }
}

TEST(Chord, LowerAccidentalASixthBelowANaturalMovesBack)
{
    TChordSpec spec;
    spec.lines = {-1, 4};
    spec.stemUp = true;
    CChordRecord chord(spec);
    CNote& note = chord.Note();
    for (int n = 0; n < 2; ++n) {
        // GetHead's result is kept as a copy here, so the change counts only after SetHead. The
        // accidental must also be marked as shown to get a place in the layout.
        THeadRec head = note.GetHead(n);
        CRawNote::SetAccidentalCode(head, n == 1 ? kAccNatural : kAccSharp);
        head.accidental |= kAccShown;
        note.SetHead(n, head);
    }
    note.Layout();
    const int base = gEngraver->m_accidentalDistance & 0xFF;
    EXPECT_EQ(note.GetHead(1).accDistance, base);      // the natural, on top
    EXPECT_EQ(note.GetHead(0).accDistance, base);      // back beside the heads
    // A fourth apart they share no column: the lower stands a sharp's width (132 layout units)
    // and a gap (20) left of the upper, in units of 5.
    TChordSpec close = spec;
    // Three steps is a fourth, too close for the accidentals to share a column.
    close.lines = {0, 3};
    CChordRecord other(close);
    for (int n = 0; n < 2; ++n) {
        THeadRec head = other.Note().GetHead(n);
        CRawNote::SetAccidentalCode(head, kAccSharp);
        head.accidental |= kAccShown;
        other.Note().SetHead(n, head);
    }
    other.Note().Layout();
    // The added 4 rounds the division up: 132 + 20 = 152 is 30.4 units of 5, and 156 / 5 gives 31.
    // Rounding down would eat into the gap.
    EXPECT_EQ(other.Note().GetHead(0).accDistance, base + (132 + 20 + 4) / 5);
}

TEST(Chord, FlatOnFInGMajorIsFFlat)
{
    // F5 is step 4 in the treble clef; in G major it sounds F sharp (78).
    TChordSpec spec;
    spec.lines = {4};
    CChordRecord chord(spec);
    // The flat replaces the key's sharp instead of lowering it: F natural is 77, so F flat is 76,
    // two below the 78 of the key.
    chord.Note().SetAccidental(0, kAccFlat, false, kTrebleClef, kKeyG);
    const THeadRec head = chord.Note().GetHead(0);
    EXPECT_EQ(head.pitch, 76);
    EXPECT_EQ(CRawNote::GetAccidental(head), kAccFlat);
    EXPECT_TRUE(CRawNote::IsAccidentalShown(head));
    // An accidental of -1 takes the written one away, and the pitch goes back to what the key
    // gives.
    chord.Note().SetAccidental(0, -1, false, kTrebleClef, kKeyG);
    EXPECT_EQ(chord.Note().GetHead(0).pitch, 78);
    EXPECT_FALSE(CRawNote::IsAccidentalShown(chord.Note().GetHead(0)));
}

TEST(Chord, RespellingSelectedHeads)
{
    CScoreContextSaver context;
    std::vector<unsigned char> staffBytes(CStaff::kRecordLength, 0);
    CStaff* staff = CStaff::Construct(staffBytes.data());
    staff->Rec().lineSpacing = 6;
    gScoreContext.staff = staff;
    struct Case
    {
        const char* what;
        int line;
        int accidental;
        int newLine;
        int newAccidental;
    };
    // Each change of name moves the head one step and keeps the pitch. Going there and back does
    // not restore the sign: a shown natural on E becomes F flat, but F flat becomes E without one.
    const Case kCases[] = {
        {"D natural stays", -5, kAccNone, -5, kAccNone},
        {"C sharp becomes D flat", -6, kAccSharp, -5, kAccFlat},
        {"E natural becomes F flat", -4, kAccNatural, -3, kAccFlat},
        {"F flat becomes E", -3, kAccFlat, -4, kAccNone},
        {"G double sharp becomes A", -2, kAccDoubleSharp, -1, kAccNone},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        TChordSpec spec;
        spec.lines = {c.line};
        CChordRecord chord(spec);
        THeadRec head = chord.Note().GetHead(0);
        CRawNote::SetAccidentalCode(head, c.accidental);
        head.shape |= kHeadSelected;
        chord.Note().SetHead(0, head);
        chord.Note().Respell();
        EXPECT_EQ(chord.Note().GetHead(0).line, c.newLine);
        EXPECT_EQ(CRawNote::GetAccidental(chord.Note().GetHead(0)), c.newAccidental);
    }
}

TEST(Chord, ChromaticTranspositionSkipsHeadsLeavingTheMidiRange)
{
    CScoreContextSaver context;
    gScoreContext.staff = nullptr;
    gScoreContext.track = nullptr;
    TChordSpec spec;
    spec.lines = {0, 2};
    CChordRecord chord(spec);
    CNote& note = chord.Note();
    for (int n = 0; n < 2; ++n) {
        THeadRec head = note.GetHead(n);
        head.shape |= kHeadSelected;
        head.pitch = uint8_t(n == 0 ? 60 : 126);
        note.SetHead(n, head);
    }
    // 60 + 2 = 62 is fine, but 126 + 2 = 128 is above the highest MIDI pitch, 127. That head keeps
    // its pitch while the other one still moves.
    note.Transpose(2, 2);
    int low = 0, high = 0;
    for (int n = 0; n < 2; ++n) {
        // The heads are told apart by pitch, not by index, so the check does not depend on their
        // order after the transposition.
        const int pitch = note.GetHead(n).pitch;
        (pitch < 100 ? low : high) = pitch;
    }
    EXPECT_EQ(low, 62);
    EXPECT_EQ(high, 126);
}

TEST(Chord, DeletingHeads)
{
    TChordSpec spec;
    spec.lines = {-2, 0, 2};
    spec.marks = {MakeMark(24)};
    CChordRecord chord(spec);
    CNote& note = chord.Note();
    const int16_t length = note.Header().length;
    note.DeleteHead(1);
    EXPECT_EQ(note.GetHeadCount(), 2);
    EXPECT_EQ(note.Header().length, length); // until the track-bar compacts it
    // The computed length already counts two heads: 22 bytes, 16 for each head and 8 for the mark,
    // 62 in all. The mark must still be found behind the heads that remain.
    EXPECT_EQ(note.ComputeLength(), 22 + 2 * 16 + 8);
    ASSERT_NE(note.GetMark(0), nullptr);
    EXPECT_EQ(note.GetMark(0)->code, 24);
    EXPECT_FALSE(note.IsDeleted());

    CChordRecord single{TChordSpec{}};
    single.Note().DeleteHead(0);
    EXPECT_TRUE(single.Note().IsDeleted());
    // Deleting the last head marks the note as deleted but leaves the head in the record, so a
    // count of 1 does not mean the note is alive.
    EXPECT_EQ(single.Note().GetHeadCount(), 1);
}

TEST(Chord, DeletingTheSelectionKeepsVisibleHeads)
{
    TChordSpec spec;
    spec.lines = {-2, 0};
    CChordRecord chord(spec);
    CNote& note = chord.Note();
    note.SelectOn(1);
    note.DeleteSelection();
    EXPECT_FALSE(note.IsDeleted());
    EXPECT_EQ(note.GetHeadCount(), 1);
    // Once every remaining head is selected, the same call deletes the note itself.
    note.SelectOn(kAllHeads);
    note.DeleteSelection();
    EXPECT_TRUE(note.IsDeleted());
}

TEST(Chord, HeadTimesAndAverages)
{
    TChordSpec spec;
    spec.lines = {0, 2};
    spec.time = 960;
    CChordRecord chord(spec);
    CNote& note = chord.Note();
    THeadRec head = note.GetHead(1);
    // Head 1 starts at 960 + 20 = 980 and ends at 980 + 200 = 1180; head 0 keeps 960 to 1440. For
    // all heads the note gives the means, 970 and 1310.
    head.startOffset = 20;
    head.duration = 200;
    note.SetHead(1, head);
    EXPECT_EQ(note.GetStartTime(1), 980);
    EXPECT_EQ(note.GetStartTime(kAllHeads), 970);
    EXPECT_EQ(note.GetEndTime(0), 1440);
    EXPECT_EQ(note.GetEndTime(kAllHeads), (1440 + 1180) / 2);
    // The argument 0x8001 yields the mean of both heads, 340, and not the 200 of head 1.
    EXPECT_EQ(note.GetHeadDuration(0x8001), (480 + 200) / 2);
}

TEST(Chord, HeadTypeSetsSlashAndFretFlags)
{
    CScoreContextSaver context;
    gScoreContext.track = nullptr;
    CChordRecord chord{TChordSpec{}};
    CNote& note = chord.Note();
    note.SetHeadType(0, 2);
    EXPECT_TRUE(note.IsRhythmSlash());
    // The slash type also leaves the stem pointing down.
    EXPECT_FALSE(note.IsStemUp());
    note.SetHeadType(0, 34);
    EXPECT_FALSE(note.IsRhythmSlash());
    EXPECT_TRUE(note.IsFretChord());
    // Hiding is kept apart from the type: the head becomes invisible but still reports 34.
    note.SetHeadType(0, kHeadInvisible);
    EXPECT_TRUE(CRawNote::IsHeadHidden(note.GetHead(0)));
    EXPECT_EQ(CRawNote::GetHeadType(note.GetHead(0)), 34);
}

} // namespace
