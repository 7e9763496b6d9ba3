// The staff record: sizes, conversions between steps, offsets and page y, geometry, drawing on
// the recording surface and the "STAF" chunk.
#include "StaffTestSupport.h"

#include "RecordTestSupport.h"
#include "foundation/Errors.h"
#include "model/Meter.h"
#include "notation/PitchSpeller.h"
#include "platform/Exception.h"
#include "platform/MulDiv.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Later tests build on these figures: a line spacing of 6 points and a height of four spacings,
// 24. Distances such as 1200 are in layout units, 120 to a line spacing, so the default distance
// is ten spacings, or 60 points at this size.
TEST(Staff, NewStaffDefaults)
{
    TStaffBuffer buffer;
    CStaff& staff = buffer.Staff();
    EXPECT_EQ(staff.GetRecordLength(), 106);
    EXPECT_EQ(staff.GetKind(), 2);
    EXPECT_EQ(staff.GetLineSpacing(), 6);
    EXPECT_EQ(staff.GetStaffHeight(), 24);
    // Bits 6 to 10 are set, one for each of the five lines. Bit 8 is the middle line and higher
    // bits lie higher on the page.
    EXPECT_EQ(staff.Rec().lineMask, 0x7C0);
    EXPECT_TRUE(staff.IsVisible());
    EXPECT_TRUE(staff.ShowsBarlines());
    EXPECT_TRUE(staff.ShowsStartClef());
    EXPECT_TRUE(staff.ShowsKeys());
    EXPECT_EQ(staff.GetDistance(), 720 + 480);
    EXPECT_EQ(staff.Rec().chordLine, -480);
    EXPECT_EQ(staff.Rec().verseLines[0], 600);
    // The default verse lines are 240 units, two spacings, apart: 600 + 7 * 240 = 2280.
    EXPECT_EQ(staff.Rec().verseLines[7], 2280);
}

// The spacing is 6 points scaled by zoom and by size percent, then rounded to a whole number. The
// height is four of the rounded spacings: 75 percent gives 4.5, which becomes 5, and so a height
// of 20 and not 18.
TEST(Staff, SizeAndZoomGiveLineSpacingAndHeight)
{
    struct Case
    {
        int zoom;
        int percent;
        int spacing;
        int height;
    };
    const Case kCases[] = {
        {100, 100, 6, 24}, {50, 100, 3, 12}, {100, 10, 1, 4}, {200, 100, 12, 48}, {100, 75, 5, 20},
    };
    CScoreContextSaver saver;
    // The pointer only has to be non-null. It points at an object that is not a document, so
    // nothing may be read through it.
    gScoreContext.document = reinterpret_cast<CZinDoc*>(&saver);
    for (const Case& c : kCases) {
        gScoreContext.zoom = c.zoom;
        TStaffBuffer buffer;
        buffer.Staff().SetSizePercent(c.percent);
        EXPECT_EQ(buffer.Staff().GetLineSpacing(), c.spacing) << c.zoom << " " << c.percent;
        EXPECT_EQ(buffer.Staff().GetStaffHeight(), c.height);
    }
}

// One step is half a line spacing and counts upwards, while y grows downwards. With an odd spacing
// the half point is dropped toward the middle line and its direction is left in the artist: at
// spacing 7, step 1 is 3.5 points up, so y moves by -3 and the rounding is -1.
TEST(Staff, StepToYTellsTheArtistHowHalfSpacesRound)
{
    struct Case
    {
        int spacing;
        int step;
        int dy;
        int rounding;
    };
    const Case kCases[] = {
        {6, 1, -3, 0}, {7, 1, -3, -1}, {7, -1, 3, 1}, {7, 2, -7, 0}, {6, -4, 12, 0}, {7, 0, 0, 0},
    };
    // One artist serves all the cases, so the 0 expected after the rounding of 1 shows that
    // StepToY also clears the value when a step comes out even.
    CDrawingFixture drawing;
    for (const Case& c : kCases) {
        TStaffBuffer buffer;
        CStaff& staff = buffer.Staff();
        staff.Rec().lineSpacing = uint8_t(c.spacing);
        staff.SetGeometry(0, 100, 200);
        EXPECT_EQ(staff.StepToY(c.step), 100 + c.dy) << c.spacing << " " << c.step;
        EXPECT_EQ(drawing.m_artist.GetHalfSpaceRounding(), c.rounding);
    }
}

// At the default spacing of 6 a step is three points. A dy of 1 is nearer to the middle line and
// stays at step 0, while 2 is nearer to the space at 3 and gives step -1. The last pairs show that
// positions beyond the lines next to the middle round alike on both sides.
TEST(Staff, YToStepLetsLinesAttract)
{
    struct Case
    {
        int dy;
        int step;
    };
    const Case kCases[] = {{0, 0},  {1, 0},  {2, -1}, {3, -1},  {5, -2}, {6, -2},
                           {-1, 0}, {-2, 1}, {-5, 2}, {-12, 4}, {13, -4}};
    TStaffBuffer buffer;
    CStaff& staff = buffer.Staff();
    staff.SetGeometry(0, 100, 200);
    for (const Case& c : kCases)
        EXPECT_EQ(staff.YToStep(100 + c.dy), c.step) << c.dy;
}

TEST(Staff, LayoutUnitsConvertWithTheLineSpacing)
{
    for (int spacing : {1, 3, 6, 7, 12}) {
        TStaffBuffer buffer;
        CStaff& staff = buffer.Staff();
        staff.Rec().lineSpacing = uint8_t(spacing);
        // At spacing 1, the values 59 and 60 lie just below and exactly on half a point, where a
        // change in rounding would show first.
        for (int value : {-480, -1, 0, 1, 59, 60, 120, 1440}) {
            EXPECT_EQ(staff.ToDeviceUnits(value), MulDiv(value, spacing, 120));
            // The same call through the base class must give the staff's own scale.
            EXPECT_EQ(static_cast<CScoreItem&>(staff).ToDeviceUnits(value),
                      MulDiv(value, spacing, 120));
        }
        // The round trip holds from points to units and back because a point is 120 / spacing
        // units, at least 10 here, so rounding to a whole unit cannot reach the next point. The
        // other way loses detail: at spacing 6, 1 unit is 0.05 of a point.
        for (int points : {-7, 0, 1, 5, 13, 100}) {
            const int units = staff.FromDeviceUnits(points);
            EXPECT_EQ(staff.ToDeviceUnits(units), points); // every point is reached
        }
        staff.SetGeometry(0, 100, 200);
        int offset = 0;
        // YToStepOffset returns a step and writes what remains to offset. The two belong together:
        // the step alone would bring back only a y that lies exactly on a step.
        const int step = staff.YToStepOffset(117, offset);
        EXPECT_EQ(staff.StepOffsetToY(step, offset), 117);
        EXPECT_EQ(staff.OffsetToY(staff.YToOffset(90)), 90);
    }
}

// The y given to SetGeometry is that of the middle line, bit 8 of the mask, and the third argument
// is a width. Top and bottom follow the highest and lowest set bits: 0x3C0 lacks bit 10, so its
// top is one spacing lower, 94 in place of 88.
TEST(Staff, GeometryFollowsTheLinePattern)
{
    struct Case
    {
        int16_t mask;
        int top;
        int bottom;
    };
    const Case kCases[] = {
        {0x7C0, 88, 112}, // five lines
        {0x100, 88, 112}, // one line: two spacings above and below
        {0x7E0, 88, 118}, // six lines, the lowest three spaces down
        {0x3C0, 94, 112}, // four lines
    };
    for (const Case& c : kCases) {
        TStaffBuffer buffer;
        CStaff& staff = buffer.Staff();
        staff.Rec().lineMask = c.mask;
        staff.SetGeometry(10, 100, 300);
        EXPECT_EQ(staff.GetTop(), c.top) << std::hex << c.mask;
        EXPECT_EQ(staff.GetBottom(), c.bottom);
        EXPECT_EQ(staff.GetLeft(), 10);
        EXPECT_EQ(staff.GetRight(), 310);
    }
}

// The staff covers x 10 to 310 and y 88 to 112, but only its two ends react. The point at x 150
// misses although it lies on the middle line, and y 120 misses because it is 8 points below the
// bottom line.
TEST(Staff, HitTestAtTheEdgesOfVisibleStaves)
{
    TStaffBuffer buffer;
    CStaff& staff = buffer.Staff();
    staff.SetGeometry(10, 100, 300);
    EXPECT_TRUE(staff.HitTest(11, 100));
    EXPECT_TRUE(staff.HitTest(308, 112));
    EXPECT_FALSE(staff.HitTest(150, 100));
    EXPECT_FALSE(staff.HitTest(10, 120));
    staff.SetVisible(false);
    EXPECT_FALSE(staff.HitTest(10, 100));
}

// A staff without brackets reports no group. With both slots set, the result 5 is the staff's
// index 2 plus the 3 in slot 1; slot 0 would have ended the group at 3.
TEST(Staff, GroupEndOfTheLastBracket)
{
    TStaffBuffer buffer;
    CStaff& staff = buffer.Staff();
    staff.SetIndex(2);
    int last = -1;
    EXPECT_FALSE(staff.GetGroupEnd(last));
    staff.SetBracket(0, TBracketSlot{1, 1, 0, 0, 140, -140});
    staff.SetBracket(1, TBracketSlot{2, 3, 0, 0, 100, -240});
    EXPECT_TRUE(staff.GetGroupEnd(last));
    EXPECT_EQ(last, 5);
}

TEST(Staff, StaffLinesOnTheRecordingSurface)
{
    CScoreContextSaver saver;
    gScoreContext.document = reinterpret_cast<CZinDoc*>(&saver);
    struct Case
    {
        int percent;
        std::size_t lines;
    };
    // At 10 percent the spacing is 0.6 rounded to 1. Two lines out of five, and not three, means
    // that the outermost lines are among those skipped.
    const Case kCases[] = {{100, 5}, {10, 2}}; // a spacing below 2 draws every other line
    for (const Case& c : kCases) {
        CDrawingFixture drawing;
        TStaffBuffer buffer;
        CStaff& staff = buffer.Staff();
        staff.SetSizePercent(c.percent);
        staff.SetGeometry(20, 200, 400);
        staff.DrawLines();
        auto lines = drawing.Records(TDrawRecord::kLine);
        ASSERT_EQ(lines.size(), c.lines) << c.percent;
        for (const TDrawRecord& line : lines)
            EXPECT_EQ(line.points[0].y, line.points[1].y);
    }
    CDrawingFixture drawing;
    TStaffBuffer buffer;
    buffer.Staff().SetGeometry(20, 200, 400);
    buffer.Staff().DrawLines();
    auto lines = drawing.Records(TDrawRecord::kLine);
    ASSERT_EQ(lines.size(), 5u);
    // The middle line is at 200 and the outer ones are two spacings of 6 away, so the order of the
    // records is 212, 206, 200, 194, 188.
    EXPECT_EQ(lines.front().points[0].y, 212); // from the lowest line up
    EXPECT_EQ(lines.back().points[0].y, 188);
}

// The expected texts are in drawing order. When only the first denominator is set, the numerators
// are joined by plus signs and share it; when each numerator has its own, whole fractions are
// joined instead. Unused places hold 0 and draw nothing.
TEST(Staff, MeterDrawsMainAndCompositeSignatures)
{
    // Characters are 10 points wide; "+" stands for the plus glyph (203).
    const std::string plus(1, char(203));
    struct Case
    {
        const char* name;
        uint8_t displayFlags;
        uint8_t numerators[3];
        uint8_t denominators[3];
        std::vector<std::string> texts;
    };
    const Case kCases[] = {
        {"main only", kMeterShowMain, {0, 0, 0}, {0, 0, 0}, {"6", "8"}},
        {"3+2+3 over 8",
         kMeterShowComposite,
         {3, 2, 3},
         {8, 0, 0},
         {"3", plus, "2", plus, "3", "8"}},
        {"3/8 + 2/4", kMeterShowComposite, {3, 2, 0}, {8, 4, 0}, {"3", "8", plus, "2", "4"}},
        {"main and composite in parentheses",
         kMeterShowMain | kMeterShowComposite | kMeterCompositeParens,
         {3, 3, 0},
         {8, 0, 0},
         {"6", "8", "(", "3", plus, "3", "8", ")"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CDrawingFixture drawing;
        TStaffBuffer buffer;
        CStaff& staff = buffer.Staff();
        staff.SetGeometry(20, 200, 400);
        TMeter meter{};
        // The main meter is 6/8 in each case, so the cases without kMeterShowMain also show that
        // it stays hidden unless its flag is set.
        meter.numerator = 6;
        meter.denominator = 8;
        meter.displayFlags = c.displayFlags;
        std::memcpy(meter.compositeNumerators, c.numerators, 3);
        std::memcpy(meter.compositeDenominators, c.denominators, 3);
        staff.DrawMeter(100, meter);
        std::vector<std::string> texts;
        for (const TDrawRecord& r : drawing.Records(TDrawRecord::kText))
            texts.push_back(r.text);
        EXPECT_EQ(texts, c.texts);
    }
    // Two rows: the lower number is centred under "3+2+3" (50 points wide).
    CDrawingFixture drawing;
    TStaffBuffer buffer;
    CStaff& staff = buffer.Staff();
    staff.SetGeometry(20, 200, 400);
    TMeter meter{};
    meter.displayFlags = kMeterShowComposite;
    meter.compositeNumerators[0] = 3;
    meter.compositeNumerators[1] = 2;
    meter.compositeNumerators[2] = 3;
    meter.compositeDenominators[0] = 8;
    staff.DrawMeter(100, meter);
    const std::vector<TDrawRecord> texts = drawing.Records(TDrawRecord::kText);
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[0].points[0].x, 100);
    EXPECT_EQ(texts[0].points[0].y, staff.StepToY(2));
    // Record 5 is the "8", drawn after the five characters of the upper row. It is 10 points wide,
    // so it starts (50 - 10) / 2 = 20 points in.
    EXPECT_EQ(texts[5].points[0].x, 100 + 20);
    EXPECT_EQ(texts[5].points[0].y, staff.StepToY(-2));
}

// Keys 1 and up count flats and keys 8 and up count sharps, so key 10 has three sharps. None of
// them survives in a key with a flat, so all three are cancelled, and each natural sits on the
// step of the sharp it cancels.
TEST(Staff, KeyChangeCancelsThenDrawsTheNewKey)
{
    CDrawingFixture drawing;
    TStaffBuffer buffer;
    CStaff& staff = buffer.Staff();
    staff.SetGeometry(0, 200, 400);
    // Three sharps (key 10) to one flat (key 1), cancel 2, naturals and new key.
    staff.DrawKeySignature(50, 50, 1, 10, 0, 2, 2, false);
    auto naturals = drawing.Glyphs(35);
    auto flats = drawing.Glyphs(34);
    ASSERT_EQ(naturals.size(), 3u);
    ASSERT_EQ(flats.size(), 1u);
    EXPECT_TRUE(drawing.Glyphs(33).empty());
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(naturals[std::size_t(n)].points[0].x, 50 + 6 * n);
        EXPECT_EQ(naturals[std::size_t(n)].points[0].y,
                  staff.StepToY(CPitchSpeller::GetSharpStep(0, int16_t(n))));
    }
    // Three naturals of 6 points each and a gap of 3 put the flat at 71.
    EXPECT_EQ(flats[0].points[0].x, 50 + 3 * 6 + 3); // after a half-spacing gap
    EXPECT_EQ(flats[0].points[0].y, staff.StepToY(CPitchSpeller::GetFlatStep(0, 0)) + 1);
}

// The cancel mode decides which old accidentals get naturals, and the part decides what is drawn
// in one call. Going from key 11 to key 9, mode 2 cancels only the two sharps that are lost, mode
// 1 cancels all four and mode 0 none; the two new sharps are drawn in each of these cases.
TEST(Staff, KeySignatureParts)
{
    struct Case
    {
        int newKey;
        int oldKey;
        int cancel;
        int part;
        std::size_t naturals;
        std::size_t sharps;
    };
    const Case kCases[] = {
        {10, 10, 0, 1, 0, 3}, // the opening signature
        {0, 10, 1, 1, 0, 0},  // part 1 of a change to C draws nothing
        {0, 10, 1, 2, 3, 0},  // part 2 draws the naturals
        {9, 11, 2, 2, 2, 2},  // four sharps to two: the two that went
        {9, 11, 1, 2, 4, 2},  // cancel 1: every old sharp
        {9, 11, 0, 2, 0, 2},  // cancel 0: nothing cancelled
    };
    for (const Case& c : kCases) {
        CDrawingFixture drawing;
        TStaffBuffer buffer;
        buffer.Staff().SetGeometry(0, 200, 400);
        buffer.Staff().DrawKeySignature(50, 50, c.newKey, c.oldKey, 0, c.cancel, c.part, false);
        EXPECT_EQ(drawing.Glyphs(35).size(), c.naturals) << c.newKey << " " << c.oldKey;
        EXPECT_EQ(drawing.Glyphs(33).size(), c.sharps);
    }
}

TEST(Staff, LedgerLines)
{
    struct Case
    {
        int step;
        std::size_t lines;
    };
    // The outer staff lines are steps 4 and -4, and steps 5 and -5 are the spaces just outside,
    // which need no ledger line. From 6 outwards there is one line for each even step up to the
    // note: -9 needs -6 and -8, and 10 needs 6, 8 and 10.
    const Case kCases[] = {{-5, 0}, {0, 0}, {5, 0}, {-6, 1}, {-9, 2}, {6, 1}, {10, 3}};
    for (const Case& c : kCases) {
        CDrawingFixture drawing;
        TStaffBuffer buffer;
        buffer.Staff().SetGeometry(0, 200, 400);
        buffer.Staff().DrawLedgerLines(100, c.step);
        auto lines = drawing.Records(TDrawRecord::kLine);
        EXPECT_EQ(lines.size(), c.lines) << c.step;
        for (const TDrawRecord& line : lines) {
            EXPECT_EQ(line.points[0].x, 100 - 2);
            EXPECT_EQ(line.points[1].x, 100 + 6 + 2);
        }
    }
}

TEST(Staff, DrawShowsClefAndKey)
{
    CDrawingFixture drawing;
    TStaffBuffer buffer;
    CStaff& staff = buffer.Staff();
    staff.Rec().key = 9; // two sharps
    staff.SetGeometry(0, 200, 400);
    staff.Draw();
    EXPECT_EQ(drawing.Records(TDrawRecord::kLine).size(), 5u);
    EXPECT_EQ(drawing.Glyphs(uint8_t(CPitchSpeller::GetClefGlyph(0))).size(), 1u);
    EXPECT_EQ(drawing.Glyphs(33).size(), 2u);
    staff.SetFlagB(kStaffBNoStartKey, true);
    // Without this the two sharps of the first Draw would still be among the records and the check
    // below would fail.
    drawing.m_dc.ClearRecords();
    staff.Draw();
    EXPECT_TRUE(drawing.Glyphs(33).empty());
}

// The result refers to the staff inside the caller's buffer, so that buffer must outlive it. An
// exception from Read passes through to the caller, whose buffer can then still be examined.
CStaff& ReadStaffFrom(const std::vector<unsigned char>& bytes, TStaffBuffer& into)
{
    // The file is declared before the stream that points to it, so it is destroyed after the
    // stream.
    CMemFile file(bytes.data(), bytes.size());
    CChunkStream stream;
    stream.SetFile(&file);
    into.Staff().Read(stream);
    return into.Staff();
}

TEST(Staff, ChunkRoundTrip)
{
    TStaffBuffer written;
    CStaff& staff = written.Staff();
    staff.SetSizePercent(80);
    staff.Rec().clef = 3;
    staff.Rec().key = 12;
    staff.Rec().handleStep = 5;
    staff.Rec().lineMask = 0x3C0;
    staff.Rec().distance = 1205;
    staff.Rec().chordLine = -515;
    staff.Rec().verseLines[3] = 1000;
    staff.SetFlagA(kStaffAJoined, true);
    staff.SetFlagB(kStaffBNoMeter, true);
    staff.SetBracket(1, TBracketSlot{2, 3, 15, -20, 100, -240});
    auto bytes = WriteChunk([&](CChunkStream& stream) { staff.Write(stream); });
    ASSERT_EQ(bytes.size(), 8u + CStaff::kChunkBodySize);
    EXPECT_EQ(bytes[0], 'S');
    TStaffBuffer read;
    CStaff& back = ReadStaffFrom(bytes, read);
    // Comparing the raw records catches a field that Write or Read leaves out, provided the field
    // was moved off its default above. The comparison has to come before the flags below are
    // changed.
    EXPECT_EQ(0, std::memcmp(read.bytes.data(), written.bytes.data(), CStaff::kRecordLength));
    // The work bit and the start-key bit are not stored.
    staff.SetFlagB(kStaffBWork | kStaffBNoStartKey, true);
    auto again = WriteChunk([&](CChunkStream& stream) { staff.Write(stream); });
    EXPECT_EQ(again, bytes);
    EXPECT_EQ(back.GetIndex(), 0);
}

// Each case spoils one byte of a good chunk. A spacing of 0 would turn each layout distance into 0
// points with no way back, and key 14 would already be seven sharps, which leaves no signature for
// 15.
TEST(Staff, UnusableStoredStavesAreRefused)
{
    struct Case
    {
        const char* what;
        int offset;
        uint8_t value;
    };
    const Case kCases[] = {
        {"line spacing 0", 6, 0},
        {"clef beyond the table", 7, 14},
        {"key beyond the table", 8, 15},
    };
    TStaffBuffer written;
    auto good = WriteChunk([&](CChunkStream& stream) { written.Staff().Write(stream); });
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        auto bytes = good;
        // The offsets count from the start of the body, which follows an 8-byte chunk header.
        bytes[8 + std::size_t(c.offset)] = c.value;
        TStaffBuffer read;
        // This marker differs from the 15 stored in the last case, so a Read that stored the key
        // before checking it would be caught.
        read.Staff().Rec().key = 4;
        // Cleared for each case, since otherwise the code left by the case before would satisfy
        // the check.
        gErrorCode = 0;
        EXPECT_THROW(ReadStaffFrom(bytes, read), CException);
        EXPECT_EQ(gErrorCode, kErrBadFormat);
        EXPECT_EQ(read.Staff().GetKey(), 4); // left as it was
    }
    auto truncated = good;
    truncated.resize(40);
    // The 40 bytes are the header and 32 bytes of body, and the header's length is set to the same
    // 32. The chunk agrees with itself, and it is refused because the body is too short for a
    // staff.
    truncated[7] = 32;
    TStaffBuffer read;
    EXPECT_THROW(ReadStaffFrom(truncated, read), CException);
}

TEST(Staff, StoredHeightZeroReadsAsTwentyFour)
{
    TStaffBuffer written;
    auto bytes = WriteChunk([&](CChunkStream& stream) { written.Staff().Write(stream); });
    // The height is the body byte just before the line spacing. Unlike a spacing of 0, a height of
    // 0 is accepted and replaced by 24.
    bytes[8 + 5] = 0;
    TStaffBuffer read;
    EXPECT_EQ(ReadStaffFrom(bytes, read).GetStaffHeight(), 24);
}

} // namespace
