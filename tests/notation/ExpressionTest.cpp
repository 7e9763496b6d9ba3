// Expressions: playback by kind through the engine, the playback time and value, a new
// expression's settings, the text drawn (own or the kind's name, not on paper without the print
// bit), the line and its end cap, drags of the line's end, and the stored forms with their text.
#include "MarkDrawingFixture.h"

#include "foundation/Input.h"
#include "notation/DrawingState.h"
#include "notation/Expression.h"

#include <gtest/gtest.h>

namespace {

// An expression record with room for a text.
struct TExpressionBuffer : TRecordBuffer
{
    // The record's size is fixed in the base initializer, so the length for the text must be
    // worked out there, before SetText fills it in. Without a text the record ends at the fixed
    // part and has no room for one.
    explicit TExpressionBuffer(const std::string& text = std::string())
        : TRecordBuffer(CExpression::kKind, text.empty()
                                                ? CExpression::kFixedLength
                                                : CExpression::GetLengthForText(int(text.size())))
    {
        if (!text.empty())
            Expr().SetText(text);
    }
    CExpression& Expr() { return Item().As<CExpression>(); }
};

TEST(Expression, PerformActsByPlaybackKind)
{
    struct Case
    {
        int kind;
        int32_t value;
        std::string what;
        std::vector<uint8_t> bytes;
        // Tempo and patch calls carry the whole playback value. A short message carries its data
        // in the bytes, so its value stays 0.
        int32_t sent;
    };
    // A controller value packs the controller number in the low byte and its setting in the next:
    // 64 | (127 << 8). It goes out as a MIDI control change, whose status byte is 176 plus the
    // channel, here 181.
    const Case kCases[] = {
        {kExprPlayTempo, 132, "tempo", {}, 132},
        {kExprPlayPatch, 0x00010219, "patch", {5, 0}, 0x00010219},
        {kExprPlayController, 64 | (127 << 8), "short", {176 + 5, 64, 127}, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.kind);
        // Perform is not handed the recorder, so it must exist before the call. A new one for each
        // case starts with no calls, which the count of 1 relies on.
        CRecordingMidi midi;
        TExpressionBuffer buffer;
        buffer.Expr().InitPlayback(c.kind, c.value);
        EXPECT_TRUE(buffer.Expr().Perform(2, 5));
        ASSERT_EQ(midi.calls.size(), 1u);
        EXPECT_EQ(midi.calls[0].what, c.what);
        EXPECT_EQ(midi.calls[0].bytes, c.bytes);
        EXPECT_EQ(midi.calls[0].value, c.sent);
        // Perform passes the engine's answer on to its caller, so a failed call is not hidden.
        midi.result = false;
        EXPECT_FALSE(buffer.Expr().Perform(2, 5));
    }
}

TEST(Expression, ControllerBytesAreSentAsSevenBits)
{
    CRecordingMidi midi;
    TExpressionBuffer buffer;
    // MIDI data bytes have their top bit clear, so bit 7 of each half is dropped: 0xC0 becomes 64
    // and 0xFF becomes 127.
    buffer.Expr().InitPlayback(kExprPlayController, 0x80 | 64 | (0xFF << 8));
    EXPECT_TRUE(buffer.Expr().Perform(0, 1));
    ASSERT_EQ(midi.calls.size(), 1u);
    EXPECT_EQ(midi.calls[0].bytes, (std::vector<uint8_t>{176 + 1, 64, 127}));
}

// Having nothing to play counts as success, so true does not mean that something was sent.
// GetValue answers -1 when the kind has no value to give.
TEST(Expression, NoPlaybackKindPerformsNothingAndSucceeds)
{
    CRecordingMidi midi;
    TExpressionBuffer buffer;
    buffer.Expr().InitPlayback(kExprPlayNone, 0);
    EXPECT_TRUE(buffer.Expr().Perform(0, 0));
    EXPECT_TRUE(midi.calls.empty());
    EXPECT_EQ(buffer.Expr().GetValue(), -1);
}

TEST(Expression, ValueIsTheTempoOrTheControllerValue)
{
    TExpressionBuffer buffer;
    buffer.Expr().InitPlayback(kExprPlayTempo, 96);
    EXPECT_EQ(buffer.Expr().GetValue(), 96);
    buffer.Expr().InitPlayback(kExprPlayController, 7 | (90 << 8));
    // The setting is taken from the second byte, so 7 | (90 << 8) gives 90 and not the controller
    // number 7.
    EXPECT_EQ(buffer.Expr().GetValue(), 90);
    buffer.Expr().InitPlayback(kExprPlayPatch, 12);
    // A patch has no single value to report, yet GetPlaybackValue still returns the raw number for
    // it.
    EXPECT_EQ(buffer.Expr().GetValue(), -1);
    EXPECT_EQ(buffer.Expr().GetPlaybackValue(), 12);
}

// The offset is added when the time is asked for, 480 - 120 = 360, and the stored time stays 480.
// Code that needs the item's own place in time must read the record.
TEST(Expression, PlaybackTimeAddsTheTimeOffset)
{
    TExpressionBuffer buffer;
    buffer.Expr().SetTime(480);
    buffer.Expr().Rec().timeOffset = -120;
    EXPECT_EQ(buffer.Expr().GetTime(), 360);
    EXPECT_EQ(buffer.Expr().Rec().item.time, 480);
}

// InitPlayback resets more than the playback. The buffer starts with a text of its own and a shown
// line so that the test can see both switched off.
TEST(Expression, NewExpressionSettings)
{
    TExpressionBuffer buffer("rit.");
    CExpression& expr = buffer.Expr();
    // The position must be set before InitPlayback, which starts the line's end at the same place.
    expr.SetPosition(300);
    expr.Rec().playback |= kExprLineShown;
    expr.InitPlayback(kExprPlayTempo, 80);
    EXPECT_EQ(expr.GetPlaybackKind(), kExprPlayTempo);
    EXPECT_NE(expr.Rec().playback & kExprNew, 0);
    EXPECT_FALSE(expr.HasOwnText());
    EXPECT_FALSE(expr.IsLineShown());
    EXPECT_EQ(expr.Rec().line, 4);
    EXPECT_EQ(expr.GetLineType(), 1);
    EXPECT_EQ(expr.Rec().font.size, 9);
    EXPECT_EQ(expr.Rec().y, -360);
    EXPECT_EQ(expr.Rec().endPosition, 300);
    // With the own-text bit cleared the kind's name is shown, although the record was built with
    // "rit.".
    EXPECT_EQ(expr.GetDisplayText(), "Tempo");
}

TEST(Expression, ChunkFormRoundTripsWithItsText)
{
    for (const std::string text : {"", "a tempo", "poco"}) {
        SCOPED_TRACE(text);
        TExpressionBuffer buffer(text);
        CExpression& expr = buffer.Expr();
        TExpressionRec& rec = expr.Rec();
        rec.x = 35;
        rec.y = -400;
        rec.barSpan = 2;
        rec.endPosition = 800;
        rec.endX = -15;
        rec.endY = 60;
        // The own-text bit is set only when the record has room for a text; a record that claims
        // one without the room is marked deleted when converted.
        rec.playback = static_cast<uint8_t>((kExprPlayPatch << kExprKindShift) | kExprLineShown |
                                            0x01 | (text.empty() ? 0 : kExprOwnText));
        rec.line = static_cast<uint8_t>(kExprPrintText | (2 << kExprLineTypeShift) |
                                        (3 << kExprEndCapShift));
        rec.timeOffset = -30;
        // Four different bytes, so any mistake in their order on the way out or in would change
        // the value.
        rec.playbackValue = 0x12345678;
        rec.font = TFontSpec{3, 11, 2, 0};
        // Starts at -1 so that the 0 expected below has to come from the round trip itself.
        int32_t left = -1;
        auto place = ChunkRoundTrip(expr, &left);
        EXPECT_EQ(left, 0);
        const int16_t length = expr.Header().length;
        EXPECT_EQ(length % 2, 0);
        EXPECT_EQ(reinterpret_cast<CScoreItem*>(place.data())->Header().length, length);
        // Compares header, fixed part and text in one go, over the full length of the record.
        EXPECT_EQ(0, std::memcmp(place.data(), buffer.bytes.data(), std::size_t(length)));
    }
}

TEST(Expression, TextThatRunsPastTheRecordIsRefused)
{
    TExpressionBuffer buffer("molto");
    CExpression& expr = buffer.Expr();
    const int16_t length = expr.Header().length;
    // Overwrites everything after the fixed part, terminator included, so no end of the text is
    // left inside the record. GetText then returns an empty string, and Repair gives the item up
    // by marking it deleted and returning false.
    std::memset(expr.Bytes() + CExpression::kFixedLength, 'x',
                std::size_t(length - CExpression::kFixedLength));
    EXPECT_EQ(expr.GetText(), "");
    EXPECT_EQ(expr.GetNeededLength(), length);
    EXPECT_FALSE(expr.Repair());
    EXPECT_TRUE(expr.IsDeleted());
}

TEST(Expression, RawBodyWithoutRoomForItsTextIsMarkedDeleted)
{
    // A record whose own-text bit is set but whose length ends at the fixed part.
    TExpressionBuffer buffer;
    buffer.Expr().Rec().playback = 0x10; // own text in file bit order (fields 1, 1, 1, 1, 4)
    // Conversion moves the flag from its file position to the one HasOwnText tests, and only then
    // can it be seen that the record is too short for a text.
    buffer.Expr().ConvertRaw();
    EXPECT_TRUE(buffer.Expr().HasOwnText());
    EXPECT_TRUE(buffer.Expr().IsDeleted());

    // A record of only 30 bytes ends the same way: ConvertRaw marks it deleted.
    TRecordBuffer shorter(CExpression::kKind, 30);
    shorter.Item().ConvertRaw();
    EXPECT_TRUE(shorter.Item().As<CBarItem>().IsDeleted());
}

// Places one expression with the text "rall." where the tests can state pixels: position 100 is
// drawn at x 200 and position 500 at x 600, so x is the position plus 100. The base SetUp has to
// run before the record is filled in.
class ExpressionDrawing : public CMarkDrawing
{
protected:
    void SetUp() override
    {
        CMarkDrawing::SetUp();
        CExpression& expr = Expr();
        expr.Rec().item.position = 100;
        expr.Rec().y = -400; // baseline at 180
        expr.Rec().font = TFontSpec{0, 12, 0, 0};
        expr.Rec().line = kExprPrintText;
    }
    CExpression& Expr() { return m_record.Expr(); }
    TExpressionBuffer m_record{"rall."};
};

TEST_F(ExpressionDrawing, DrawsItsOwnTextOrTheKindsName)
{
    Expr().Draw();
    auto texts = Records(TDrawRecord::kText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "rall.");
    EXPECT_EQ(texts[0].points[0].x, 200);
    EXPECT_EQ(texts[0].points[0].y, 180);

    // Without clearing, the text from the first Draw would be counted again and the size check
    // would fail.
    m_dc.ClearRecords();
    // Assigning the whole byte also clears the own-text bit, so the controller kind's name is
    // drawn although "rall." is still in the record.
    Expr().Rec().playback = static_cast<uint8_t>(kExprPlayController << kExprKindShift);
    Expr().Draw();
    texts = Records(TDrawRecord::kText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Ctrl");
}

// The print bit matters only while gPrinting is set. On screen the same expression is drawn
// without it, so the user can still see and edit it.
TEST_F(ExpressionDrawing, NotOnPaperWithoutThePrintBit)
{
    Expr().Rec().line = 0;
    gPrinting = 1;
    Expr().Draw();
    EXPECT_TRUE(m_dc.GetRecords().empty());
    gPrinting = 0;
    Expr().Draw();
    EXPECT_EQ(Records(TDrawRecord::kText).size(), 1u);
}

TEST_F(ExpressionDrawing, LineRunsFromTheTextToItsEndWithTheCap)
{
    // The bit is added and not assigned, because the own-text bit must survive: the line starts at
    // the right edge of the text, x 200 plus a width of 50.
    Expr().Rec().playback |= kExprLineShown;
    Expr().Rec().endPosition = 500; // x 600
    Expr().SetEndCap(3);
    Expr().Draw();
    // The checks depend on drawing order: the line's first piece comes first and the cap last.
    const auto lines = Records(TDrawRecord::kLine);
    ASSERT_FALSE(lines.empty());
    // The cap: up and down by three quarters of a space.
    const TDrawRecord& cap = lines.back();
    EXPECT_EQ(cap.points[0].x, 600);
    EXPECT_EQ(cap.points[0].y, 180 - 4);
    EXPECT_EQ(cap.points[1].y, 180 + 4);
    EXPECT_EQ(lines.front().points[0].x, 250); // the text's right edge
}

// HitTestPart reports the part it found in gHitPart, and DragBy reads it to decide what to move: 1
// is the line's end and 0 the text.
TEST_F(ExpressionDrawing, HitPartsAndDragOfTheEnd)
{
    Expr().Rec().endPosition = 500;
    EXPECT_TRUE(Expr().HitTestPart(600, 180));
    EXPECT_EQ(gHitPart, 1);
    EXPECT_TRUE(Expr().HitTestPart(210, 178));
    EXPECT_EQ(gHitPart, 0); // a line's end lies beyond the text

    m_host.m_dx = -6;
    m_host.m_dy = 6;
    // The last hit test left 0 here, so the end has to be chosen again before the drag.
    gHitPart = 1;
    Expr().DragBy(MarkDrag());
    // A pixel of drag is 20 stored units, so -6 becomes -120 and 6 becomes 120. Dragging the end
    // also leaves the line shown.
    EXPECT_EQ(Expr().Rec().endX, -120);
    EXPECT_EQ(Expr().Rec().endY, 120);
    EXPECT_TRUE(Expr().IsLineShown());

    // With Alt held a mostly horizontal drag of the end steps the line type.
    gAltDown = true;
    m_host.m_horizontal = true;
    // The type starts at 0 and each drag moves it one step. Three drags bring it back to 0, so the
    // steps wrap around.
    Expr().DragBy(MarkDrag());
    Expr().DragBy(MarkDrag());
    Expr().DragBy(MarkDrag());
    EXPECT_EQ(Expr().GetLineType(), 0);
    // When the drag is not mostly horizontal, Alt steps the end cap instead, here from 0 to 1.
    m_host.m_horizontal = false;
    Expr().DragBy(MarkDrag());
    // The key state is global, so it is released before the test ends; otherwise later drags would
    // still act as if Alt were held.
    gAltDown = false;
    EXPECT_EQ(Expr().GetEndCap(), 1);
}

} // namespace
