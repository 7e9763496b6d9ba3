// Notated chords on the recording surface: heads, stems, flags, ledger lines, dots, hidden
// heads, and the hit tests of heads and stems.
#include "NoteTestSupport.h"

#include "notation/DrawingState.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>

namespace {

// Glyphs matches text records by their one-character string and Lines(false) keeps only upright
// lines, so each count is of one kind of shape, whatever else the chord puts on the surface.
TEST_F(NoteDrawingTest, QuarterNoteDrawsFilledHeadAtItsStepAndAStem)
{
    TChordSpec spec;
    spec.lines = {-2};
    spec.stemUp = true;
    CChordRecord chord(spec);
    chord.Note().Draw();
    const auto heads = Glyphs(116);
    // The fatal size checks come before any indexing, since an empty list would make heads[0] an
    // access out of range.
    ASSERT_EQ(heads.size(), 1u);
    ASSERT_FALSE(heads[0].points.empty());
    EXPECT_EQ(heads[0].points[0].y, Staff().StepToY(-2));
    EXPECT_EQ(heads[0].points[0].x, 100); // the bar x of position 0
    const auto stems = Lines(false);
    ASSERT_EQ(stems.size(), 1u);
    // y grows downwards, so the smaller one is the upper end of the stem whichever end was
    // recorded first. A full stem of 21 points clears the limit of 15 below with 6 points to
    // spare.
    const int top = std::min(stems[0].points[0].y, stems[0].points[1].y);
    EXPECT_LT(top, Staff().StepToY(-2) - 15); // three and a half spaces of 6 points upwards
    EXPECT_TRUE(Glyphs(73).empty());
}

// The flag is a different glyph for each stem direction: 73 with the stem up, 89 with it down.
// Each case also asks for the opposite glyph to be absent, so drawing both would fail.
TEST_F(NoteDrawingTest, EighthFlagTurnsWithTheStem)
{
    struct Case
    {
        bool up;
        int flag;
    };
    const Case kCases[] = {{true, 73}, {false, 89}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.up ? "stem up" : "stem down");
        // Both cases draw on the same surface. Without this the second case would still find the
        // first one's glyph 73, where it expects none.
        m_dc.ClearRecords();
        TChordSpec spec;
        spec.valueCode = kValueEighth;
        spec.stemUp = c.up;
        CChordRecord chord(spec);
        chord.Note().Draw();
        EXPECT_EQ(Glyphs(c.flag).size(), 1u);
        EXPECT_EQ(Glyphs(c.up ? 89 : 73).size(), 0u);
    }
}

TEST_F(NoteDrawingTest, BeamedOrStemlessChordsDrawNoStem)
{
    struct Case
    {
        const char* what;
        int code;
        bool beamed;
        bool noStem;
    };
    // The beamed case is an eighth, which would otherwise have both stem and flag; the quarter
    // would otherwise have a stem. The default stem direction is up, so 73 is the flag glyph to
    // look for in each case.
    const Case kCases[] = {{"beamed", kValueEighth, true, false},
                           {"no-stem flag", kValueQuarter, false, true},
                           {"whole note", kValueWhole, false, false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        m_dc.ClearRecords();
        TChordSpec spec;
        spec.valueCode = c.code;
        CChordRecord chord(spec);
        // TChordSpec has no field for beaming or for the no-stem flag, so both bits are added to
        // the finished record before it is drawn.
        if (c.beamed)
            chord.Note().Rec().head.rhythm |= kRhythmBeamed;
        if (c.noStem)
            chord.Note().Rec().notation |= kNotationNoStem;
        chord.Note().Draw();
        EXPECT_TRUE(Lines(false).empty());
        EXPECT_TRUE(Glyphs(73).empty());
    }
}

// Ledger lines fall on even steps from 6 outwards on either side, the staff's own lines being at
// -4 to 4. The count is (|step| - 4) / 2 rounded down: 5 gives 0, 7 gives 1 (the line at 6), 8
// gives 2 (those at 6 and 8).
TEST_F(NoteDrawingTest, LedgerLinesOutsideTheStaff)
{
    struct Case
    {
        int line;
        std::size_t ledgers;
    };
    const Case kCases[] = {{5, 0}, {6, 1}, {7, 1}, {8, 2}, {-5, 0}, {-6, 1}, {-7, 1}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "step " << c.line);
        m_dc.ClearRecords();
        TChordSpec spec;
        spec.valueCode = kValueWhole; // no stem to count
        spec.lines = {c.line};
        CChordRecord chord(spec);
        chord.Note().Draw();
        EXPECT_EQ(Lines(true).size(), c.ledgers);
    }
}

// Step 0 is the middle line, where a dot at the head's own height would lie on the staff line.
TEST_F(NoteDrawingTest, DottedHeadOnALineHasItsDotAStepAway)
{
    TChordSpec spec;
    spec.lines = {0};
    spec.dots = 1;
    spec.voice = 1;
    CChordRecord chord(spec);
    chord.Note().Layout();
    chord.Note().Draw();
    // Glyph 199 is also the staccato dot, but this chord has no marks, so one found here belongs
    // to the note's value.
    const auto dots = Glyphs(199);
    ASSERT_EQ(dots.size(), 1u);
    EXPECT_GT(dots[0].points[0].y, Staff().StepToY(0)); // an odd voice: a step lower
}

TEST_F(NoteDrawingTest, HiddenHeadIsDrawnOnlyWhenShownAndNotPrinting)
{
    struct Case
    {
        const char* what;
        bool show;
        bool printing;
        std::size_t heads;
    };
    // Only head 1 is hidden, so head 0 accounts for one glyph in each case. The second appears
    // only with showInvisibles on and gPrinting off; printing wins over showing.
    const Case kCases[] = {{"hidden items not shown", false, false, 1},
                           {"hidden items shown", true, false, 2},
                           {"printing", true, true, 1}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        m_dc.ClearRecords();
        gScoreContext.showInvisibles = c.show;
        gPrinting = c.printing;
        TChordSpec spec;
        spec.lines = {-2, 2};
        CChordRecord chord(spec);
        // GetHead's result is kept in a local record here, so the changed head has to be put back
        // with SetHead before drawing.
        THeadRec head = chord.Note().GetHead(1);
        head.shape |= kHeadHidden;
        chord.Note().SetHead(1, head);
        chord.Note().Draw();
        const auto drawn = Glyphs(116);
        EXPECT_EQ(drawn.size(), c.heads);
        // The size check guards the index and limits the colour test to the case that shows the
        // hidden head, which comes second because it is head 1.
        if (drawn.size() == 2) {
            EXPECT_EQ(drawn[1].textColor, m_artist.GetColorValue(kColorGrey));
        }
    }
    // The last case leaves this global set, and later tests would then draw as if printing. The
    // checks in the loop are non-fatal, so this line is reached even when one fails.
    gPrinting = 0;
}

TEST_F(NoteDrawingTest, HeadsAndStemAreHit)
{
    TChordSpec spec;
    spec.lines = {-2, 2};
    spec.stemUp = true;
    CChordRecord chord(spec);
    CNote& note = chord.Note();
    note.Draw(); // sets the note metrics
    RECT head;
    note.GetBoundsOn(head, 1);
    // Cleared first so that the 1 expected below can only come from this HitTest. Head 1 is used
    // because index 0 would look the same as the cleared value.
    gHitPart = 0;
    ASSERT_TRUE(note.HitTest((head.left + head.right) / 2, (head.top + head.bottom) / 2));
    EXPECT_EQ(gHitPart, 1);
    EXPECT_EQ(gHitPartCode, kPartHead);

    int x, baseY, endY;
    note.GetStemEnds(x, baseY, endY);
    // With the stem up its end is the top, so 2 points more in y lands on the stem and not at its
    // very tip.
    ASSERT_TRUE(note.HitTest(x, endY + 2));
    EXPECT_EQ(gHitPart, CNote::kStemPart);
    EXPECT_FALSE(note.HitTest(x + 200, endY));
}

TEST_F(NoteDrawingTest, AccidentalIsDrawnLeftOfItsHead)
{
    TChordSpec spec;
    spec.lines = {-1};
    CChordRecord chord(spec);
    THeadRec head = chord.Note().GetHead(0);
    // The accidental byte holds the code and a separate shown bit. Both are set on the local head,
    // and SetHead then stores them in the chord.
    CRawNote::SetAccidentalCode(head, kAccSharp);
    head.accidental |= kAccShown;
    chord.Note().SetHead(0, head);
    chord.Note().Layout();
    chord.Note().Draw();
    const auto sharps = Glyphs(33);
    ASSERT_EQ(sharps.size(), 1u);
    EXPECT_LT(sharps[0].points[0].x, Glyphs(116)[0].points[0].x);
    EXPECT_EQ(sharps[0].points[0].y, Staff().StepToY(-1));
}

TEST_F(NoteDrawingTest, TheAccidentalOfAHeadSetRightOfTheStemStandsLeftOfTheChord)
{
    // A second with the stem up sets its upper head right of the stem; that head's sharp stands
    // left of the lower head, as the chord's other accidentals do, not between the two heads.
    TChordSpec spec;
    // Adjacent steps, -1 and 0, make the second; the stem is up by the default of TChordSpec.
    spec.lines = {-1, 0};
    CChordRecord chord(spec);
    auto& note = chord.Note();
    // The upper head is found by its step, so the test does not depend on which index it has.
    for (int n = 0; n < note.GetHeadCount(); ++n) {
        THeadRec head = note.GetHead(n);
        if (head.line == 0) {
            CRawNote::SetAccidentalCode(head, kAccSharp);
            head.accidental |= kAccShown;
            note.SetHead(n, head);
        }
    }
    note.Layout();
    note.Draw();
    const auto sharps = Glyphs(33);
    const auto heads = Glyphs(116);
    ASSERT_EQ(sharps.size(), 1u);
    ASSERT_EQ(heads.size(), 2u);
    ASSERT_NE(heads[0].points[0].x, heads[1].points[0].x); // the upper head is set aside
    // The recorded point is the glyph's left edge, so adding the mapped width gives the right
    // edge.
    const int sharpRight = sharps[0].points[0].x + m_artist.GetMappedGlyphWidth(33);
    // Compared with the leftmost of the two heads: being left of its own displaced head alone
    // would still allow the sharp to stand between them.
    EXPECT_LE(sharpRight, std::min(heads[0].points[0].x, heads[1].points[0].x));
    // A click on the sharp where it is drawn takes the accidental.
    ASSERT_TRUE(note.HitTest(sharpRight - 2, Staff().StepToY(0)));
    EXPECT_EQ(gHitPartCode, kPartAccidental);
}

// The arpeggio's line is built from repeated copies of glyph 172, so its check is a lower bound.
// The other counts are exact; the chord has no value dots, which would also be drawn with 199.
TEST_F(NoteDrawingTest, MarksDrawTheirGlyphsAndHiddenMarksNone)
{
    TNoteMark hidden = MakeMark(25);
    hidden.flags |= kMarkHidden;
    TChordSpec spec;
    spec.lines = {-4, 0};
    spec.stemUp = false;
    spec.marks = {MakeMark(kMarkMajorTrill), MakeMark(kMarkArpeggio), MakeMark(24), hidden};
    CChordRecord chord(spec);
    chord.Note().Draw();
    EXPECT_EQ(Glyphs(161).size(), 1u); // the trill
    EXPECT_GE(Glyphs(172).size(), 2u); // the arpeggio's wavy line, upright
    EXPECT_EQ(Glyphs(199).size(), 1u); // the staccato dot
    EXPECT_TRUE(Glyphs(200).empty());  // the hidden tenuto
}

// A fret chord on a tablature string shows its fret numbers, each over a box cleared on its
// string, and no note heads.
TEST_F(NoteDrawingTest, FretChordDrawsItsFretNumbersOnTheStrings)
{
    TChordSpec spec;
    spec.lines = {-2, 2};
    spec.valueCode = kValueQuarter;
    CChordRecord chord(spec);
    CNote& note = chord.Note();
    const int frets[] = {3, 12};
    for (int n = 0; n < 2; ++n) {
        THeadRec head = note.GetHead(n);
        // The head type sits above kHeadTypeShift and encodes the fret as kHeadFirstFret plus its
        // number. Plain assignment also clears the bits below the type, such as the hidden flag.
        head.shape = uint8_t((kHeadFirstFret + frets[n]) << kHeadTypeShift);
        note.SetHead(n, head);
    }
    note.Rec().notation |= kNotationNoStem;
    // The heads are laid out again after their types change, before the chord is asked whether it
    // is a fret chord and drawn.
    note.LayoutHeads();
    ASSERT_TRUE(note.IsFretChord());
    note.Draw();

    EXPECT_TRUE(Glyphs(116).empty());
    const auto texts = Records(TDrawRecord::kText);
    const auto boxes = Records(TDrawRecord::kFillRect);
    for (int n = 0; n < 2; ++n) {
        const THeadRec head = note.GetHead(n);
        // Reverses the encoding above to get the printed number back, for example kHeadFirstFret +
        // 12 to "12".
        const std::string number = std::to_string(CRawNote::GetHeadType(head) - kHeadFirstFret);
        SCOPED_TRACE(number);
        const int y = Staff().StepToY(head.line);
        int drawn = 0;
        for (const TDrawRecord& r : texts)
            if (r.text == number) {
                ++drawn;
                EXPECT_GE(r.points[0].y, y); // the baseline under the line
                EXPECT_LT(r.points[0].y, y + Staff().GetLineSpacing());
            }
        EXPECT_EQ(drawn, 1);
        // Counts the boxes that straddle this string's y. The two strings are four steps, or 12
        // points, apart, so a box of normal text height covers one of them only.
        int cleared = 0;
        for (const TDrawRecord& r : boxes)
            cleared += r.rect.top < y && r.rect.bottom > y;
        EXPECT_EQ(cleared, 1);
    }
}

// The width follows the head's duration: 480 of the bar's 1920 ticks over a note width of 1024 is
// 480 * 1024 / 1920 = 256. The right edge lies one point beyond that.
TEST_F(NoteDrawingTest, PerformedChordDrawsABarOverItsPlayedTime)
{
    TChordSpec spec;
    spec.kind = CRawNote::kKind;
    spec.lines = {0};
    CChordRecord chord(spec);
    chord.Note().Draw();
    const auto bars = Records(TDrawRecord::kFillRect);
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0].rect.left, 100);
    EXPECT_EQ(bars[0].rect.right, 100 + 256 + 1); // a quarter of a 4/4 bar
}

} // namespace
