// Harp pedal marks and symbols: the pedal diagram and letters on the recording surface, setting a
// pedal by dragging, the sustain-pedal messages and fermata holds of symbols, and the limits of
// barline symbols.
#include "ArtistTestSupport.h"
#include "MarkDrawingFixture.h"

#include "foundation/Input.h"
#include "model/ScorePos.h"
#include "notation/HarpPed.h"
#include "notation/Symbol.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Draws a harp pedal mark onto a recording surface and reads back its lines, filled bars and
// texts, then puts symbol records through playback and dragging. The fixture keeps one mark in a
// buffer, and Harp() gives access to that same record, so a test sets fields through Rec(), calls
// Draw or DragBy and then looks at the recorded output or at the fields again. The pedal dragging
// also depends on the global pointer position and Ctrl state, which must be set before DragBy.
class CHarpDrawing : public CMarkDrawing
{
protected:
    CHarpPed& Harp() { return m_buffer.Item().As<CHarpPed>(); }
    TRecordBuffer m_buffer{CHarpPed::kKind, CHarpPed::kLength};
};

TEST_F(CHarpDrawing, DiagramWithAllPedalsNaturalIsLevelWithTheLine)
{
    Harp().Draw();
    const auto lines = Records(TDrawRecord::kLine);
    ASSERT_EQ(lines.size(), 2u); // the line and the divider
    const int divider = lines[1].points[0].x;
    const auto bars = Records(TDrawRecord::kFillRect);
    ASSERT_EQ(bars.size(), 7u);
    int left = 0;
    for (const TDrawRecord& bar : bars) {
        // From half a spacing above the line to half a spacing below it.
        EXPECT_EQ(bar.rect.top, 200 - 3);
        // The bar covers y 197 to 203; a RECT's bottom edge is exclusive, so it reads 204.
        EXPECT_EQ(bar.rect.bottom, 200 - 3 + 6 + 1);
        left += bar.rect.right <= divider ? 1 : 0;
    }
    // Three bars end at or before the divider, which leaves the other four of the seven to its
    // right.
    EXPECT_EQ(left, 3);
}

TEST_F(CHarpDrawing, PedalBarsStandByTheirState)
{
    Harp().Rec().states[0] = -1;
    Harp().Rec().states[6] = 1;
    Harp().Draw();
    const auto bars = Records(TDrawRecord::kFillRect);
    ASSERT_EQ(bars.size(), 7u);
    // A natural bar starts at 197, so a flat stands one spacing of 6 higher at 191 and a sharp one
    // spacing lower at 203.
    EXPECT_EQ(bars[0].rect.top, 200 - 9); // flat: up
    EXPECT_EQ(bars[6].rect.top, 200 + 3); // sharp: down
}

TEST_F(CHarpDrawing, LettersOfTheMarkedPedalsOnly)
{
    Harp().Rec().display = kHarpMarkedLetters;
    // A bit mask with one bit per pedal: 5 is binary 101, so pedals 0 and 2 are marked, whose
    // letters are D and B.
    Harp().Rec().marked = 5;
    Harp().Draw();
    std::string letters;
    for (const TDrawRecord& text : Records(TDrawRecord::kText))
        if (text.text == "D" || text.text == "C" || text.text == "B" || text.text == "E" ||
            text.text == "F" || text.text == "G" || text.text == "A")
            letters += text.text;
    EXPECT_EQ(letters, "DB");
}

TEST_F(CHarpDrawing, CtrlDragSetsThePedalUnderThePointer)
{
    CMarkDragHost host;
    gCtrlDown = true;
    struct Case
    {
        int x;
        int y;
        int pedal;
        int state;
    };
    // Pedal boundaries at 100 + 6, 12, 18, 30, 36, 42, 48; flat above y 197, sharp below 203.
    const Case kCases[] = {{101, 190, 0, -1}, {120, 200, 3, 0}, {147, 210, 6, 1}};
    // For example, x 120 lies between 118 and 130, which is pedal 3, and y 200 lies between 197
    // and 203, which is natural.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.pedal);
        gDropPos.pointX = c.x;
        gDropPos.pointY = c.y;
        Harp().DragBy(MarkDrag());
        EXPECT_EQ(Harp().Rec().states[c.pedal], c.state);
    }
    gDropPos.pointX = 149; // beyond the last pedal: nothing changes
    gDropPos.pointY = 190;
    Harp().DragBy(MarkDrag());
    EXPECT_EQ(Harp().Rec().states[6], 1);
    // With Ctrl held the drag sets pedals and leaves the mark's own position alone.
    EXPECT_EQ(Harp().Rec().x, 0);
    // The flag is global, so it is cleared here or later tests would run with Ctrl held.
    gCtrlDown = false;
}

TEST(Symbol, SustainPedalGlyphsSendThePedalController)
{
    struct Case
    {
        uint8_t code;
        bool muted;
        std::vector<uint8_t> sent; // empty: nothing sent
    };
    // 0xB3 is a control change on zero-based channel 3, the second argument of Perform; controller
    // 64 is the sustain pedal, with value 64 for down and 0 for up.
    const Case kCases[] = {
        {208, false, {0xB3, 64, 64}},
        {209, false, {0xB3, 64, 0}},
        {208, true, {}},
        {65, false, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(int(c.code));
        CRecordingMidi midi;
        TRecordBuffer buffer(CSymbol::kKind, CSymbol::kLength);
        CSymbol& symbol = buffer.Item().As<CSymbol>();
        symbol.Rec().flags = kSymbolGlyph;
        symbol.Rec().code = c.code;
        if (c.muted)
            symbol.Rec().item.workFlags |= kWorkNoPlayback;
        // Perform returns true even when nothing is sent, so only the recorded calls tell the
        // cases apart.
        EXPECT_TRUE(symbol.Perform(2, 3));
        if (c.sent.empty()) {
            EXPECT_TRUE(midi.calls.empty());
            continue;
        }
        ASSERT_EQ(midi.calls.size(), 1u);
        EXPECT_EQ(midi.calls[0].port, 2);
        EXPECT_EQ(midi.calls[0].bytes, c.sent);
    }
}

TEST(Symbol, FermataHoldOfZeroPlaysAsTenWithoutChangingTheScore)
{
    TRecordBuffer buffer(CSymbol::kKind, CSymbol::kLength);
    CSymbol& symbol = buffer.Item().As<CSymbol>();
    symbol.Rec().code = CSymbol::kFermata;
    symbol.SetTime(480);
    TSymbolEvent event{};
    ASSERT_TRUE(symbol.GetPlaybackEvent(event));
    EXPECT_TRUE(event.hold);
    // The fermata's event comes 20 ticks after the symbol's own time of 480; the same record with
    // an ordinary code, below, keeps 480.
    EXPECT_EQ(event.time, 500);
    EXPECT_EQ(event.holdLength, 10);
    EXPECT_EQ(symbol.Rec().holdLength, 0);
    symbol.Rec().code = 65;
    ASSERT_TRUE(symbol.GetPlaybackEvent(event));
    EXPECT_FALSE(event.hold);
    EXPECT_EQ(event.time, 480);
    symbol.Rec().item.workFlags |= kWorkNoPlayback;
    EXPECT_FALSE(symbol.GetPlaybackEvent(event));
}

TEST_F(CHarpDrawing, BarlineSymbolIsNotMovedUpAndDown)
{
    TRecordBuffer buffer(CSymbol::kKind, CSymbol::kLength);
    CSymbol& symbol = buffer.Item().As<CSymbol>();
    symbol.Rec().flags = kSymbolBarline;
    EXPECT_FALSE(symbol.IsStaffAttached());
    m_host.m_dx = 1;
    m_host.m_dy = 1;
    symbol.DragBy(MarkDrag());
    // One point of drag is 20 page units; the vertical part of the same drag is dropped.
    EXPECT_EQ(symbol.Rec().x, 20);
    EXPECT_EQ(symbol.Rec().y, 0);
    symbol.Draw();
    EXPECT_TRUE(Records(TDrawRecord::kText).empty());
}

} // namespace
