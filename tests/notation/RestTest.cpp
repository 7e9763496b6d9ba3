// Rests: entry places them, their value gives glyph, dots and duration, whole and half rests off
// the staff draw a ledger line, and the link and staff bits live in their own byte.
#include "ArtistTestSupport.h"
#include "RestTestSupport.h"

#include "model/Bar.h"
#include "model/ScoreContext.h"
#include "model/ScoreContextSaver.h"
#include "model/Staff.h"
#include "notation/Rest.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Checks rest records on three levels: the values an entry stores, the static tables and bit
// fields behind them, and what drawing puts on a recording device. Each rest lives in its own
// buffer and is used through a reference into it. Duration and drawing also depend on the global
// score context, so those tests build a bar, and for drawing a staff, in zeroed bytes and install
// them before calling the rest.
TEST(Rest, EntryPlacesTheRest)
{
    struct Case
    {
        const char* what;
        int paletteValue;
        bool ownStep;
        int step;
        int line;
    };
    // Without its own step, a rest takes the default line of its value, moved by eight lines when
    // the entered step is too far away: the quarter goes from 0 to 8 at step 4, the eighth from 1
    // to -7 at step -5. At step -3 the eighth still stays at 1. With ownStep set, the step itself
    // becomes the line.
    const Case kCases[] = {
        {"quarter at step 1 sits on the middle line", 14, false, 1, 0},
        {"quarter at step 4 goes up an octave", 14, false, 4, 8},
        {"quarter with its own step 4", 14, true, 4, 4},
        {"eighth far below goes down an octave", 15, false, -5, -7},
        {"eighth at step -3 keeps its default", 15, false, -3, 1},
        {"sixty-fourth", 18, false, 0, -3},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        TRecordBuffer record(CRest::kKind, CRest::kLength);
        CRest& rest = record.Item().As<CRest>();
        TRestEntry entry;
        entry.paletteValue = c.paletteValue;
        entry.ownStep = c.ownStep;
        entry.step = c.step;
        entry.dots = 1;
        rest.InitFromValues(entry);
        EXPECT_EQ(rest.GetLine(), c.line);
        EXPECT_EQ(rest.GetValueCode(), c.paletteValue - kRestPaletteBase);
        EXPECT_EQ(rest.GetDots(), 1);
        EXPECT_NE(rest.Rec().item.flags & kItemNew, 0);
    }
}

// Glyphs follow the value code from 96 upward, so code 8 gives 104. A code past the table must
// fall back to a drawable glyph instead of reading beyond the end.
TEST(Rest, GlyphsLinesAndDotsByValue)
{
    EXPECT_EQ(CRest::GetGlyph(0), 96);
    EXPECT_EQ(CRest::GetGlyph(8), 104);
    EXPECT_EQ(CRest::GetDefaultLine(7), -3);
    EXPECT_EQ(CRest::GetDotOffset(4), 0); // a dotted eighth's dot on its own line
    EXPECT_EQ(CRest::GetDotOffset(5), 2); // a dotted sixteenth's two steps higher
    EXPECT_EQ(CRest::GetGlyph(12), 99);   // beyond the table: the quarter rest
}

TEST(Rest, WholeBarRestLastsTheBar)
{
    std::vector<unsigned char> barBytes(CBar::kRecordLength, 0);
    CBar* bar = CBar::Construct(barBytes.data());
    TMeter& meter = bar->Rec().meter;
    meter.numerator = 3;
    meter.denominator = 4;
    // Runs after both meter fields are set, as it works from them.
    meter.Calculate();
    // Declared after the bar's bytes and therefore destroyed before them, so its destructor runs
    // while the bar that the context points to still exists.
    CScoreContextSaver saver;
    gScoreContext.bar = bar;

    TRecordBuffer record(CRest::kKind, CRest::kLength);
    CRest& rest = record.Item().As<CRest>();
    rest.SetValueCode(kValueWholeBar);
    // Three quarters of 480 units each: the length comes from the bar's 3/4 meter, not from the
    // value code alone.
    EXPECT_EQ(rest.GetDuration(), 1440.0);
}

// Setting one field of the byte must keep the others. The staff offset of -1 is written after two
// link bits and must leave both set, and clearing the slur start afterwards must leave the offset
// at -1.
TEST(Rest, LinkAndStaffBitsShareTheirByte)
{
    TRecordBuffer record(CRest::kKind, CRest::kLength);
    CRest& rest = record.Item().As<CRest>();
    rest.SetSlurStart(true);
    rest.SetLineEnd(true);
    rest.SetStaffOffset(-1);
    EXPECT_TRUE(rest.HasSlurStart());
    EXPECT_TRUE(rest.HasLineEnd());
    EXPECT_FALSE(rest.HasSlurEnd());
    // The qualified call picks the version CBarItem provides, while the plain call further down
    // goes through CRest; both have to read the same -1.
    EXPECT_EQ(rest.CBarItem::GetStaffOffset(), -1);
    EXPECT_TRUE(rest.IsCrossStaff());
    rest.SetSlurStart(false);
    EXPECT_FALSE(rest.HasSlurStart());
    EXPECT_EQ(rest.GetStaffOffset(), -1);
    rest.SetLine(5);
    EXPECT_EQ(rest.GetHeadLine(0), 5);
}

// A refused mark is reported by a null result, and the count stays 0, so the caller must check the
// pointer before using it.
TEST(Rest, OnlyFermataAndPauseMarksAreAccepted)
{
    TRecordBuffer record(CRest::kKind, CRest::kLength);
    CRest& rest = record.Item().As<CRest>();
    TNoteMark staccato{};
    staccato.length = 8;
    staccato.code = 24;
    EXPECT_EQ(rest.AddMark(staccato), nullptr);
    EXPECT_EQ(rest.GetMarkCount(), 0);
}

using RestDrawingTest = CArtistOnRecording<CArtist>;

TEST_F(RestDrawingTest, WholeAndHalfRestsOffTheStaffGetALedgerLine)
{
    std::vector<unsigned char> staffBytes(CStaff::kRecordLength, 0);
    CStaff* staff = CStaff::Construct(staffBytes.data());
    staff->Rec().lineSpacing = 6;
    staff->Rec().staffHeight = 24;
    staff->Rec().middleY = 200;
    staff->Rec().flagsB = kStaffBLedgers;
    std::vector<unsigned char> barBytes(CBar::kRecordLength, 0);
    CBar* bar = CBar::Construct(barBytes.data());
    bar->Rec().left = 100;
    bar->Rec().noteWidth = 200;
    CScoreContextSaver saver;
    gScoreContext.staff = staff;
    gScoreContext.bar = bar;

    struct Case
    {
        int code;
        int line;
        int ledgerStep; // 0: none
    };
    const Case kCases[] = {{kValueWhole, 6, 8},
                           {kValueWhole, 2, 0},
                           {kValueHalf, -6, -6},
                           {kValueHalf, 6, 6},
                           {kValueQuarter, 8, 0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line);
        // The device gathers records across cases; without clearing, a ledger line from an earlier
        // case could be found again.
        m_dc.ClearRecords();
        TRecordBuffer record(CRest::kKind, CRest::kLength);
        CRest& rest = record.Item().As<CRest>();
        rest.SetValueCode(c.code);
        rest.SetLine(static_cast<int16_t>(c.line));
        rest.Draw();
        const auto lines = Records(TDrawRecord::kLine);
        // One step is half the line spacing of 6, and y grows downward: step 8 lies at 200 - 24 =
        // 176, step -6 at 218.
        const int ledgerY = 200 - c.ledgerStep * 3;
        const bool found = std::any_of(lines.begin(), lines.end(), [&](const TDrawRecord& r) {
            return r.points.size() == 2 && r.points[0].y == ledgerY && r.points[1].y == ledgerY;
        });
        EXPECT_EQ(found, c.ledgerStep != 0);
        const auto texts = Records(TDrawRecord::kText);
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(static_cast<unsigned char>(texts.front().text[0]), CRest::GetGlyph(c.code));
    }
}

} // namespace
