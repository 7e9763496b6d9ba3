// Guitar frames: the diagram (grid, nut or fret label, dots, muted and open strings, barres, the
// chord's name), its extent, editing, transposition with the fingering from the guitar library,
// and the stored form with its checks.
#include "MarkDrawingFixture.h"

#include "notation/GuitarFrame.h"
#include "notation/GuitarLib.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

namespace {

// The frame's anchor at position 200 is (300, 176): the staff's chord line is four spaces up.
// At full size strings and frets are 5 points apart; the 6-string grid is 25 wide and centred
// half a space right of the anchor, so its left edge is 291 and its top line 4 frets up, at 156.
constexpr int kGridLeft = 291;
constexpr int kGridTop = 156;
constexpr int kSpacing = 5;

class GuitarFrameDrawing : public CMarkDrawing
{
protected:
    void SetUp() override
    {
        CMarkDrawing::SetUp();
        Staff().Rec().chordLine = -480;
        Frame().Clear();
        Frame().SetPosition(200);
    }
    CGuitarFrame& Frame() { return m_record.Item().As<CGuitarFrame>(); }
    // Sets string k from the left (of six) to a fret: -1 muted, 0 open. The record keeps the
    // lowest-sounding string first, and a diagram shows it at the left.
    void SetFret(int k, int fret) { Frame().Rec().frets[k] = uint8_t(fret + 4); }
    // The barre is stored as the plain fret number, whereas SetFret adds 4. Mixing up the two
    // would shift a barre by four frets.
    void SetBarre(int k, int fret) { Frame().Rec().barres[k] = uint8_t(fret); }
    std::vector<TDrawRecord> FillRects() { return Records(TDrawRecord::kFillRect); }
    // Open strings are rings drawn with a null brush and stopped strings are solid dots, so the
    // brush style is what tells the two kinds of ellipse apart.
    std::vector<TDrawRecord> Dots(bool filled)
    {
        std::vector<TDrawRecord> dots;
        for (const TDrawRecord& r : Records(TDrawRecord::kEllipse))
            if ((r.brush.lbStyle != BS_NULL) == filled)
                dots.push_back(r);
        return dots;
    }
    // Joins the texts in drawing order, which need not be reading order: a bass under a line is
    // drawn before its chord.
    std::string Characters()
    {
        std::string text;
        for (const TDrawRecord& r : Records(TDrawRecord::kText))
            text += r.text;
        return text;
    }
    TRecordBuffer m_record{CGuitarFrame::kKind, CGuitarFrame::kLength};
};

// Nut, strings and fret lines are thin filled rectangles, 1 + 6 + 6 = 13 in that order. Five frets
// need six lines. The checks use the right and bottom edges because a line's thickness grows left
// and up from its coordinate.
TEST_F(GuitarFrameDrawing, GridOfSixStringsAndFiveFretsHangsFromTheNut)
{
    EXPECT_EQ(Frame().GetStringCount(), 6);
    EXPECT_EQ(Frame().GetFretCount(), 5);
    Frame().Draw();
    const auto rects = FillRects();
    ASSERT_EQ(rects.size(), 1u + 6u + 6u);
    // The nut above the first fret line, then the strings, then the fret lines.
    EXPECT_EQ(rects[0].rect.bottom, kGridTop);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(rects[1 + k].rect.right, kGridLeft + k * kSpacing) << k;
        EXPECT_EQ(rects[1 + k].rect.bottom, kGridTop + 5 * kSpacing) << k;
    }
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(rects[7 + i].rect.bottom, kGridTop + i * kSpacing) << i;
        EXPECT_EQ(rects[7 + i].rect.right, kGridLeft + 25) << i;
    }
    EXPECT_TRUE(Records(TDrawRecord::kText).empty());
}

// firstFret counts from 0, so 4 is labelled "5fr". The nut is left out, which leaves 6 + 6 = 12
// rectangles, and the label stands 3 points right of the grid, level with the first line below the
// top.
TEST_F(GuitarFrameDrawing, FirstFretShowsItsLabelInsteadOfTheNut)
{
    Frame().Rec().firstFret = 4;
    Frame().Draw();
    EXPECT_EQ(FillRects().size(), 12u);
    const auto texts = Records(TDrawRecord::kText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "5fr");
    EXPECT_EQ(texts[0].points[0].x, kGridLeft + 25 + 3);
    EXPECT_EQ(texts[0].points[0].y, kGridTop + kSpacing);
}

// The frets are stored with 4 added, so muted is 3, open is 4 and the third fret is 7. Strings 4
// and 5 stay as Clear left them and must draw no mark, since exactly one of each kind is expected.
TEST_F(GuitarFrameDrawing, MutedOpenAndStoppedStrings)
{
    SetFret(0, -1);
    SetFret(1, 0);
    SetFret(2, 3);
    SetFret(3, -2); // below muted: nothing
    EXPECT_EQ(Frame().GetStringFret(0), -1);
    EXPECT_EQ(Frame().GetStringFret(2), 3);
    Frame().Draw();
    EXPECT_EQ(Characters(), std::string(1, char(CGuitarFrame::kMutedGlyph)));
    // The muted lowest string is marked at the grid's left edge.
    const auto marks = Records(TDrawRecord::kText);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_LT(marks[0].points[0].x, kGridLeft + kSpacing / 2);
    const auto open = Dots(false);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ((open[0].rect.left + open[0].rect.right) / 2, kGridLeft + kSpacing);
    EXPECT_LT(open[0].rect.bottom, kGridTop) << "above the grid";
    const auto stopped = Dots(true);
    ASSERT_EQ(stopped.size(), 1u);
    EXPECT_EQ((stopped[0].rect.left + stopped[0].rect.right) / 2, kGridLeft + 2 * kSpacing);
    // The third space runs from 156 + 10 = 166 to 171. The dot has to lie wholly within it and not
    // on a fret line.
    EXPECT_GE(stopped[0].rect.top, kGridTop + 2 * kSpacing) << "in the third fret space";
    EXPECT_LE(stopped[0].rect.bottom, kGridTop + 3 * kSpacing);
}

TEST_F(GuitarFrameDrawing, BarreArcsOverTheStringsItHolds)
{
    struct Case
    {
        // Strings that a row does not name stay cleared, and a barre of 0 means that the string
        // does not take part in one.
        std::vector<std::tuple<int, int, int>> strings; // string, fret, barre
        int arcs;
        int from;
        int to;
    };
    // In the first row strings 1 and 4 carry the barre at fret 2. String 2, stopped higher at fret
    // 3, and string 3, at the same fret, do not interrupt it, so the arc runs from x 291 + 5 = 296
    // to 291 + 20 = 311.
    const Case kCases[] = {
        {{{1, 2, 2}, {2, 3, 0}, {3, 2, 0}, {4, 2, 2}}, 1, 1, 4},
        {{{1, 2, 2}, {2, 1, 0}, {3, 2, 2}}, 0, 0, 0}, // a string below the barre stops it
        {{{2, 2, 2}}, 0, 0, 0},                       // one string alone
        {{{1, 5, 9}, {2, 5, 9}}, 0, 0, 0},            // no barre above fret 7
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.arcs);
        // The frame is cleared for each case because frets and barres from the one before would
        // otherwise join in.
        Frame().Clear();
        Frame().SetPosition(200);
        for (const auto& [k, fret, barre] : c.strings) {
            SetFret(k, fret);
            SetBarre(k, barre);
        }
        m_dc.ClearRecords();
        Frame().Draw();
        const auto arcs = Records(TDrawRecord::kBezier);
        // A barre is one curve drawn twice for its thickness.
        ASSERT_EQ(arcs.size(), std::size_t(2 * c.arcs));
        if (c.arcs == 0)
            continue;
        EXPECT_EQ(arcs[0].points.front().x, kGridLeft + c.from * kSpacing);
        EXPECT_EQ(arcs[0].points.back().x, kGridLeft + c.to * kSpacing);
        // A barre at fret 2 starts one point above the line that opens the second space: 156 + 5 -
        // 1 = 160.
        EXPECT_EQ(arcs[0].points.front().y, kGridTop + kSpacing - 1);
    }
}

TEST_F(GuitarFrameDrawing, NameOnlyFrameDrawsItsNameAndNoGrid)
{
    Frame().SetSuffix("Am");
    Frame().Rec().nameOnly = 1;
    // The stopped string is set on purpose: nameOnly has to suppress dots as well as the grid.
    SetFret(2, 3);
    Frame().Draw();
    EXPECT_EQ(Characters(), "Am");
    EXPECT_TRUE(FillRects().empty());
    EXPECT_TRUE(Records(TDrawRecord::kEllipse).empty());
    // Both flags together leave nothing to draw, so the frame is invisible although its fingering
    // is still in the record.
    Frame().Rec().hideName = 1;
    m_dc.ClearRecords();
    Frame().Draw();
    EXPECT_TRUE(m_dc.GetRecords().empty());
}

TEST_F(GuitarFrameDrawing, NameSetsAccidentalsAsGlyphsAndTheQualityRaised)
{
    // Each character is a text record of its own, which gives ten. A 'b' after a note letter and
    // the '#' become music glyphs, and the parts around the slash keep to the baseline while the
    // quality between them is raised.
    Frame().SetSuffix("Bb7(#9)/Ab");
    Frame().Draw();
    const auto texts = Records(TDrawRecord::kText);
    ASSERT_EQ(texts.size(), 10u);
    const int baseline = texts[0].points[0].y;
    struct Expected
    {
        char c;
        bool raised;
    };
    const Expected kExpected[] = {{'B', false},
                                  {char(CGuitarFrame::kFlatGlyph), false},
                                  {'7', true},
                                  {'(', true},
                                  {char(CGuitarFrame::kSharpGlyph), false},
                                  {'9', true},
                                  {')', true},
                                  {'/', false},
                                  {'A', false},
                                  {char(CGuitarFrame::kFlatGlyph), false}};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(texts[i].text, std::string(1, kExpected[i].c));
        // Accidentals are left out of the height check, so the raised entry for them in the table
        // has no effect; just their glyph and their order from left to right are tested.
        if (texts[i].text[0] != CGuitarFrame::kFlatGlyph &&
            texts[i].text[0] != CGuitarFrame::kSharpGlyph) {
            EXPECT_EQ(texts[i].points[0].y < baseline, kExpected[i].raised);
        }
        if (i > 0) {
            EXPECT_GT(texts[i].points[0].x, texts[i - 1].points[0].x);
        }
    }
}

TEST_F(GuitarFrameDrawing, BassUnderALineIsWrittenBelowTheChord)
{
    Frame().SetSuffix("C/E");
    Frame().Rec().bassUnderLine = 1;
    Frame().Draw();
    const auto texts = Records(TDrawRecord::kText);
    // The slash itself is not drawn in this form, a line takes its place. The bass comes first
    // among the records, and y grows downward, so the chord, the line and the bass follow one
    // another from top to bottom.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "E");
    EXPECT_EQ(texts[1].text, "C");
    EXPECT_LT(texts[1].points[0].y, texts[0].points[0].y);
    const auto lines = Records(TDrawRecord::kLine);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_GT(lines[0].points[0].y, texts[1].points[0].y);
    EXPECT_LT(lines[0].points[0].y, texts[0].points[0].y);
}

TEST_F(GuitarFrameDrawing, BoundsHoldTheDrawing)
{
    Frame().SetSuffix("G7");
    // An open string puts its ring above the grid and so tests the top of the bounds beyond the
    // nut and the grid.
    SetFret(0, 0);
    SetFret(5, 1);
    Frame().Draw();
    RECT bounds;
    Frame().GetBounds(bounds);
    for (const TDrawRecord& r : m_dc.GetRecords()) {
        if (r.kind == TDrawRecord::kText)
            continue; // text records hold their baseline point only
        EXPECT_GE(r.rect.left, bounds.left);
        EXPECT_LE(r.rect.right, bounds.right);
        EXPECT_GE(r.rect.top, bounds.top);
        EXPECT_LE(r.rect.bottom, bounds.bottom);
    }
    // For text only the baseline is known, so this can show no more than that it lies below the
    // top of the bounds.
    for (const TDrawRecord& r : Records(TDrawRecord::kText))
        EXPECT_GT(r.points[0].y, bounds.top);
    EXPECT_TRUE(Frame().HitTest(kGridLeft + 2, kGridTop + 2));
    EXPECT_FALSE(Frame().HitTest(kGridLeft + 2, bounds.bottom + 1));
}

// A string count can come from a record and may be too large. Drawing stops at 16, so there are 1
// + 16 + 6 = 23 rectangles for nut, strings and fret lines.
TEST_F(GuitarFrameDrawing, TooManyStringsAreDrawnAsSixteen)
{
    Frame().SetStringCount(40);
    Frame().Draw();
    EXPECT_EQ(FillRects().size(), 1u + 16u + 6u);
}

TEST_F(GuitarFrameDrawing, DragsMoveTheOffsets)
{
    m_host.m_dx = 6;
    m_host.m_dy = 3;
    Frame().DragBy(MarkDrag());
    // The drag of 6 and 3 points is kept in layout units: 6 * 20 = 120 and 3 * 20 = 60.
    EXPECT_EQ(Frame().GetXOffset(), 120);
    EXPECT_EQ(Frame().GetYOffset(), 60);
    EXPECT_TRUE(Frame().KeepsStaffOnDrag());
    // Reconstruct takes the new suffix code and must leave the dragged offsets alone.
    Frame().Reconstruct(9);
    EXPECT_EQ(Frame().Rec().suffix, 9);
    EXPECT_EQ(Frame().GetXOffset(), 120);
    const CGuitarFrame& working = CGuitarFrame::GetWorkingFrame();
    EXPECT_EQ(working.GetKind(), CGuitarFrame::kKind);
    EXPECT_EQ(working.GetStringCount(), 6);
    EXPECT_EQ(working.GetFretCount(), 5);
}

// A guitar library of the frames it is given.
class CTestGuitarLib : public IGuitarLib
{
public:
    // Makes this the library that Transpose searches, and the destructor takes it away again. A
    // test has to keep the object alive for as long as it transposes, and two at once would
    // replace each other.
    CTestGuitarLib() { SetGuitarLib(this); }
    ~CTestGuitarLib() override { SetGuitarLib(nullptr); }
    // A frame matches when root, suffix, bass and tuning all agree. The pointer goes into the
    // library's own buffers, so it holds only while these exist; null means that there is no such
    // fingering.
    const CGuitarFrame* FindFrame(uint8_t root, uint8_t suffix, uint8_t bass,
                                  uint8_t tuning) const override
    {
        for (const TRecordBuffer& buffer : frames) {
            const auto* frame = reinterpret_cast<const CGuitarFrame*>(buffer.bytes.data());
            const TGuitarFrameRec& rec = frame->Rec();
            if (rec.root == root && rec.suffix == suffix && rec.bass == bass &&
                rec.tuning == tuning)
                return frame;
        }
        return nullptr;
    }
    std::vector<TRecordBuffer> frames;
};

// Kind 2 moves both codes by semitones: C up 3 gives E flat, 5. Kind 1 moves the root by a scale
// step and the bass by the same distance: C to D is a whole tone, so E goes to F sharp, 8, while B
// to C is a semitone, so D goes to E flat, 5. Kind 0 changes nothing, whatever the amount.
TEST(GuitarFrame, TransposeMovesRootAndBassCodes)
{
    struct Case
    {
        int kind;
        int amount;
        uint8_t root;
        uint8_t bass;
        uint8_t newRoot;
        uint8_t newBass;
    };
    // Codes: 0 C, 1 C#, 2 Db, 3 D, 4 D#, 5 Eb, 6 E, 7 F, 8 F#, 9 Gb, 10 G, 11 G#, 12 Ab, 13 A,
    // 14 A#, 15 Bb, 16 B.
    const Case kCases[] = {
        {2, -1, 0, 0, 16, 16}, {2, 2, 3, 8, 6, 11}, {2, 1, 16, 6, 0, 7},    {2, 3, 0, 0, 5, 5},
        {1, 1, 0, 6, 3, 8},    {1, 1, 16, 3, 0, 5}, {1, -1, 13, 1, 10, 16}, {0, 5, 4, 4, 4, 4},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.amount << " " << int(c.root));
        TRecordBuffer buffer(CGuitarFrame::kKind, CGuitarFrame::kLength);
        CGuitarFrame& frame = buffer.Item().As<CGuitarFrame>();
        frame.Rec().root = c.root;
        frame.Rec().bass = c.bass;
        frame.Transpose(c.amount, c.kind);
        EXPECT_EQ(frame.Rec().root, c.newRoot);
        EXPECT_EQ(frame.Rec().bass, c.newBass);
    }
}

TEST(GuitarFrame, TransposedFrameTakesTheLibrarysFingering)
{
    CTestGuitarLib library;
    library.frames.emplace_back(CGuitarFrame::kKind, CGuitarFrame::kLength);
    CGuitarFrame& stored = library.frames[0].Item().As<CGuitarFrame>();
    stored.Clear();
    stored.Rec().root = 3;
    stored.Rec().suffix = 2;
    stored.Rec().bass = 3;
    stored.Rec().tuning = 1;
    stored.Rec().firstFret = 4;
    stored.Rec().frets[0] = 9;
    stored.SetSuffix("Dm");
    // The position and offset differ from those of the frame below, so that copying the whole
    // library record over the item would be noticed.
    stored.SetPosition(999);
    stored.SetXOffset(-300);

    TRecordBuffer buffer(CGuitarFrame::kKind, CGuitarFrame::kLength);
    CGuitarFrame& frame = buffer.Item().As<CGuitarFrame>();
    frame.Clear();
    frame.Rec().suffix = 2;
    frame.Rec().tuning = 1;
    frame.SetSuffix("Cm");
    frame.SetPosition(100);
    frame.SetXOffset(40);
    frame.Select();
    // Two semitones take C to D, code 3 for root and bass, which together with suffix 2 and tuning
    // 1 finds the stored frame. Fingering and name text come from it, while position, offsets and
    // selection stay with the item.
    frame.Transpose(2, 2);
    EXPECT_EQ(frame.GetSuffix(), "Dm");
    EXPECT_EQ(frame.GetFirstFret(), 4);
    EXPECT_EQ(frame.Rec().frets[0], 9);
    EXPECT_EQ(frame.GetPosition(), 100) << "the item keeps its place";
    EXPECT_EQ(frame.GetXOffset(), 40);
    EXPECT_TRUE(frame.IsSelectedOn(kAllStaves));

    frame.Transpose(1, 2); // to E flat, as C major spells it: not in the library
    EXPECT_EQ(frame.Rec().root, 5);
    // Without a match the codes still move, but the name text is kept as it was, so root and text
    // can disagree after a transposition.
    EXPECT_EQ(frame.GetSuffix(), "Dm");
}

TEST(GuitarFrame, StoredFormEndsTheNameAndKeepsTheRest)
{
    TRecordBuffer buffer(CGuitarFrame::kKind, CGuitarFrame::kLength);
    CGuitarFrame& frame = buffer.Item().As<CGuitarFrame>();
    frame.Clear();
    frame.Rec().root = 13;
    frame.Rec().frets[2] = 7;
    frame.Rec().barres[1] = 3;
    frame.Rec().carried = 0x1234;
    frame.SetSuffix("Am7");
    frame.SetXOffset(-25);
    frame.SetYOffset(50);
    const auto stored = WriteChunk([&](CChunkStream& stream) { frame.Write(stream); });
    // The stored form is 74 bytes: the root is at byte 10, the name takes the 16 bytes from 52 to
    // 67, and the carried value and the two offsets follow from 68.
    ASSERT_EQ(stored.size(), 74u);
    EXPECT_EQ(stored[10], 13);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stored.data() + 52)), "Am7");
    // Numbers are stored with the high byte first, and offsets in quarter points of 5 units: -25
    // becomes -5, FF FB, and 50 becomes 10.
    EXPECT_EQ(std::vector<unsigned char>(stored.begin() + 68, stored.end()),
              (std::vector<unsigned char>{0x12, 0x34, 0xFF, 0xFB, 0, 10}));
    int32_t left = -1;
    auto place = ChunkRoundTrip(frame, &left);
    EXPECT_EQ(left, 0);
    // The records can match byte for byte because both offsets are multiples of 5; another value
    // would come back rounded.
    EXPECT_EQ(0, std::memcmp(place.data(), buffer.bytes.data(), CGuitarFrame::kLength));

    // A name that fills its 16 bytes in the file loses its last character.
    auto named = stored;
    // This overwrites the terminator too, so the name in the file has no end. Read has to put one
    // into the last of the 16 bytes, or GetSuffix would run on into the fields behind it.
    std::memset(named.data() + 52, 'x', 16);
    CMemFile file;
    {
        CChunkStream out;
        out.SetFile(&file);
        out.BeginChunk(0);
        out.WriteBytes(named.data(), int32_t(named.size()));
        out.EndChunk();
    }
    std::vector<unsigned char> back(1024, 0);
    // Read works on an existing object, so the raw bytes are made into a bar item first; its
    // virtual call then has something to act on.
    ConstructItemOfClass(kClassBarItem, back.data());
    CChunkStream in;
    in.SetFile(&file);
    // Writer and reader share one file, whose position is at the end after writing.
    file.SeekToBegin();
    in.ReadChunk(0);
    reinterpret_cast<CScoreItem*>(back.data())->Read(in);
    EXPECT_EQ(reinterpret_cast<CGuitarFrame*>(back.data())->GetSuffix(), std::string(15, 'x'));

    // A record of 60 bytes is shorter than a frame. ConvertRaw marks it deleted, so that later
    // code does not use fields beyond its end.
    TRecordBuffer shortRecord(CGuitarFrame::kKind, 60);
    shortRecord.Item().ConvertRaw();
    EXPECT_TRUE(shortRecord.Item().As<CBarItem>().IsDeleted());
}

} // namespace
