// Text jumps and endings: their defaults, how their texts and brackets are drawn on the recording
// surface, what is hit, how drags change them and their stored lengths.
#include "ArtistTestSupport.h"
#include "MarkDrawingFixture.h"
#include "model/ScoreFixture.h"

#include "notation/Ending.h"
#include "notation/TextJumper.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Draws, hits and drags text jumps and endings, then checks the recorded texts and lines, the part
// reported as hit and the changed fields. Text jumps need only a bar and staff with fixed
// positions, while endings use a small score of two systems because their bracket runs over
// several bars and each bar draws its own part. HitTest reports through the globals gHitPart and
// gHitPartCode, and DragBy reads gHitPart to choose what to move, so a drag test sets it first.
class CTextJumpDrawing : public CMarkDrawing
{
protected:
    void SetUp() override
    {
        CMarkDrawing::SetUp();
        gScoreContext.bar->Rec().drawnWidth = 1124;
        gScoreContext.staff->Rec().top = 188;
    }
    CTextJumper& Make(uint8_t subtype, const std::string& text)
    {
        // The buffer is shared by all calls, so a second Make changes the record that earlier
        // references see.
        CTextJumper& jumper = m_buffer.Item().As<CTextJumper>();
        jumper.Init(subtype);
        jumper.SetText(text);
        return jumper;
    }
    std::vector<TDrawRecord> Texts() const { return Records(TDrawRecord::kText); }

    TRecordBuffer m_buffer{CTextJumper::kKind, CTextJumper::kLength};
};

TEST_F(CTextJumpDrawing, InstructionsEndAtTheBarlineAndSignsStandAlone)
{
    struct Case
    {
        uint8_t subtype;
        const char* text;
        std::vector<std::string> drawn;
        int firstX;
        int firstY; // the text 180 layout units above the top line; a segno 80 lower
    };
    const int right = 100 + 1124;
    // Each character or sign is 10 wide and an instruction ends at the right barline: twelve
    // characters start 120 before it, and eight characters plus the coda sign start 90 before it.
    // At 20 layout units to a device unit, 180 units above the top line at 188 gives 179, and 80
    // lower gives 183. "#1" and "#2" turn into signs, but "#3" stays plain text.
    const Case kCases[] = {
        {kJumpDalSegnoCoda, "D.S. al Coda", {"D.S. al Coda"}, right - 120, 179},
        {kJumpSegno, "#1", {"\xB0"}, 100, 183},
        {kJumpToCoda, "To Coda #2", {"To Coda ", "\xB1"}, right - 90, 179},
        {kJumpFine, "#3 Fine", {"#3 Fine"}, right - 70, 179},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        m_dc.ClearRecords();
        CTextJumper& jumper = Make(c.subtype, c.text);
        jumper.Draw();
        const auto texts = Texts();
        ASSERT_EQ(texts.size(), c.drawn.size());
        for (std::size_t i = 0; i < texts.size(); ++i)
            EXPECT_EQ(texts[i].text, c.drawn[i]);
        EXPECT_EQ(texts[0].points[0].x, c.firstX);
        EXPECT_EQ(texts[0].points[0].y, c.firstY);
    }
}

TEST_F(CTextJumpDrawing, HitsFindTheTextOrTheSign)
{
    CTextJumper& jumper = Make(kJumpCoda, "#2 Coda");
    // The coda sign first (10 units wide), then the text from x 110.
    EXPECT_TRUE(jumper.HitTest(112, 178));
    EXPECT_EQ(gHitPart, kTextJumpText);
    EXPECT_EQ(gHitPartCode, kHitCodeTextJump);
    RECT bounds;
    jumper.GetBounds(bounds);
    // The bar's left edge, the sign's 10 and five characters of 10, as the space before Coda
    // counts too.
    EXPECT_EQ(bounds.right, 100 + 10 + 50);
    EXPECT_FALSE(jumper.HitTest(300, 178));
    Make(kJumpCoda, "");
    // The record now has no text, so even the place where the sign stood is no hit.
    EXPECT_FALSE(jumper.HitTest(101, 178));
}

TEST_F(CTextJumpDrawing, DragsMoveTheTextOrOneSign)
{
    CTextJumper& jumper = Make(kJumpSegno, "#1");
    m_host.m_dx = 3;
    m_host.m_dy = -6;
    gHitPart = kTextJumpText;
    jumper.DragBy(MarkDrag());
    EXPECT_EQ(jumper.Rec().textX, 60);       // 3 points in page units
    // The height is measured upwards: 180 plus 6 points of 20 units each gives 300.
    EXPECT_EQ(jumper.Rec().textHeight, 300); // one space higher
    gHitPart = kTextJumpSegno;
    jumper.DragBy(MarkDrag());
    EXPECT_EQ(jumper.Rec().segnoX, 60);
    // The sign's y is measured downwards, so the same drag takes 120 away: -90 - 120 = -210. The
    // coda's -90 shows that only the chosen sign moved.
    EXPECT_EQ(jumper.Rec().segnoY, -210);
    EXPECT_EQ(jumper.Rec().codaY, -90);
}

TEST(TextJumper, DefaultsAndStoredLength)
{
    TRecordBuffer buffer(CTextJumper::kKind, CTextJumper::kLength);
    CTextJumper& jumper = buffer.Item().As<CTextJumper>();
    jumper.Init(kJumpFine);
    EXPECT_EQ(jumper.GetRecordLength(), 80);
    EXPECT_EQ(jumper.Rec().jumper.count, 1);
    EXPECT_EQ(jumper.Rec().jumper.target, 1);
    EXPECT_EQ(jumper.Rec().textHeight, 180);
    EXPECT_EQ(jumper.Rec().signFont.size, 2 * jumper.Rec().textFont.size);
    EXPECT_TRUE(jumper.IsMovable());
    jumper.SetText("Fine");
    // The stored form is shorter than the 80 bytes in memory: 45 bytes, the four characters of the
    // text and one more.
    EXPECT_EQ(jumper.GetStoredLength(), 45 + 4 + 1);
    jumper.SetText("D.C.");
    const auto bytes = WriteChunk([&](CChunkStream& stream) {
        stream.BeginChunk(0);
        jumper.Write(stream);
        stream.EndChunk();
    });
    // The written chunk is four bytes longer than the stored length; a change to what Write puts
    // out has to be matched in GetStoredLength.
    EXPECT_EQ(int(bytes.size()) - 4, jumper.GetStoredLength());
    // Whether a jump can be moved depends on its subtype alone here, as nothing else in the record
    // changes.
    jumper.Rec().jumper.subtype = kJumpRepeatCount;
    EXPECT_FALSE(jumper.IsMovable());
}

// An ending over three bars of a score whose third bar begins the second system.
class CEndingDrawing : public CArtistOnRecording<CArtist>
{
protected:
    void SetUp() override
    {
        CArtistOnRecording<CArtist>::SetUp();
        m_fixture = std::make_unique<CTestScore>(TScoreShape{.bars = 4, .barsPerLine = 2});
        CBarItem& item = m_fixture->AddBarItem(0, CEnding::kKind, kJumpEnding, 3);
        item.As<CEnding>().Init(kJumpEnding);
        // An ending's target is the number of bars it spans and not a bar index, so 3 covers bars
        // 0 to 2.
        item.As<CEnding>().SetTarget(3);
        m_fixture->Score().Renumber();
    }
    void TearDown() override
    {
        // The score goes before the base class tears down the set-up it was built on.
        m_fixture.reset();
        CArtistOnRecording<CArtist>::TearDown();
    }
    CEnding& Ending() { return m_fixture->Bar(0).GetEnding()->As<CEnding>(); }
    // The lines and texts drawn for bar b.
    void DrawBar(int b, std::vector<TDrawRecord>& lines, std::vector<TDrawRecord>& texts)
    {
        m_dc.ClearRecords();
        // The current bar decides which part of the bracket is drawn; the argument of DrawInBar
        // stays bar 0, where the ending is stored.
        m_fixture->Bar(b).MakeCurrent();
        Ending().DrawInBar(m_fixture->Bar(0));
        lines = Records(TDrawRecord::kLine);
        texts = Records(TDrawRecord::kText);
    }
    CScoreContextSaver m_saver;
    std::unique_ptr<CTestScore> m_fixture;
};

TEST_F(CEndingDrawing, EachBarDrawsItsPartOfTheBracket)
{
    struct Case
    {
        int bar;
        std::size_t lines;
        std::size_t texts;
    };
    // Bar 0 has the line, the left hook and the text; bar 1 only the line; bar 2 the line and the
    // right hook.
    const Case kCases[] = {{0, 2, 1}, {1, 1, 0}, {2, 2, 0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.bar);
        std::vector<TDrawRecord> lines;
        std::vector<TDrawRecord> texts;
        DrawBar(c.bar, lines, texts);
        EXPECT_EQ(lines.size(), c.lines);
        EXPECT_EQ(texts.size(), c.texts);
        const CBar& bar = m_fixture->Bar(c.bar);
        // The height is taken from the bar's own system, so bar 2 is checked against the second
        // one.
        const int top = bar.GetLine()->Rec().top;
        ASSERT_FALSE(lines.empty());
        // The line 576 layout units above the bar's system.
        const int y = top - m_fixture->Staff(bar.GetLineIndex(), 0).ToDeviceUnits(576);
        EXPECT_EQ(lines[0].points[0].y, y);
        if (c.bar == 2) {
            EXPECT_EQ(lines[1].points[0].x, bar.GetRight()); // the right hook
        }
    }
    EXPECT_EQ(Records(TDrawRecord::kText).size(), 0u);
}

TEST_F(CEndingDrawing, BarsItReachesDrawItsLineWithTheirOwnItems)
{
    // Bars 1 and 2 take the ending from their source bar; bar 2 ends it with the right hook, on
    // the second system; bar 3 lies beyond it.
    const std::size_t kLines[] = {2, 1, 2, 0};
    for (int b = 0; b < 4; ++b) {
        SCOPED_TRACE(b);
        CBar& bar = m_fixture->Bar(b);
        const int y =
            bar.GetLine()->Rec().top - m_fixture->Staff(bar.GetLineIndex(), 0).ToDeviceUnits(576);
        m_dc.ClearRecords();
        bar.DrawBarItems();
        // DrawBarItems may draw other lines too, so only those starting at the ending's height
        // count. A hook starts there as well, which makes two for bars 0 and 2.
        std::size_t onEndingLine = 0;
        for (const TDrawRecord& line : Records(TDrawRecord::kLine))
            onEndingLine += line.points[0].y == y ? 1 : 0;
        EXPECT_EQ(onEndingLine, kLines[b]);
    }
}

TEST_F(CEndingDrawing, HookOfNoLengthIsNeitherDrawnNorHit)
{
    Ending().Rec().leftHook = 0;
    std::vector<TDrawRecord> lines;
    std::vector<TDrawRecord> texts;
    DrawBar(0, lines, texts);
    EXPECT_EQ(lines.size(), 1u);
    const CBar& bar = m_fixture->Bar(0);
    const int y = lines[0].points[0].y;
    // The corner can still be hit without its hook, and is reported as the left end.
    EXPECT_TRUE(Ending().HitTest(bar.GetLeft(), y));
    EXPECT_EQ(gHitPart, kEndingLeftEnd);
    EXPECT_EQ(gHitPartCode, kHitCodeEnding);
    // Straight below the corner, where a hook would hang, there is nothing to hit.
    EXPECT_FALSE(Ending().HitTest(bar.GetLeft(), y + 14));
    // The right end lies in the last bar, on the second system.
    std::vector<TDrawRecord> lastLines;
    DrawBar(2, lastLines, texts);
    // DrawBar made bar 2 current; going back to bar 0 shows that the right end is found from the
    // first bar too.
    m_fixture->Bar(0).MakeCurrent();
    EXPECT_TRUE(Ending().HitTest(lastLines[0].points[1].x, lastLines[0].points[1].y));
    EXPECT_EQ(gHitPart, kEndingRightEnd);
}

TEST_F(CEndingDrawing, LeftHookDragKeepsItsShortestLength)
{
    CMarkDragHost host;
    m_fixture->Bar(0).MakeCurrent();
    // 60 points upwards are 1200 layout units, enough to take the hook to its lower limit.
    host.m_dy = -60;
    gHitPart = kEndingLeftHook;
    Ending().DragBy(MarkDrag());
    EXPECT_EQ(Ending().Rec().leftHook, CEnding::kMinDraggedHook);
    EXPECT_EQ(Ending().Rec().rightHook, CEnding::kMinDraggedHook); // the right hook follows
    host.m_dy = 0;
    host.m_dx = 2;
    host.m_horizontal = true;
    gHitPart = kEndingText;
    Ending().DragBy(MarkDrag());
    // The text starts at 120, and 2 points add 40 layout units.
    EXPECT_EQ(Ending().Rec().textX, 120 + 40);
    gHitPart = 0;
}

} // namespace
