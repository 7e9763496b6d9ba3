// Chord symbols: transposition and respelling of their letters, their width from the parts of the
// symbol, drawing through the chord library at the symbol's size, editing in the library, the
// baseline kept on the chord line when dropped, and the stored form.
#include "MarkDrawingFixture.h"

#include "model/BitOrder.h"
#include "model/ScorePos.h"
#include "notation/Chord.h"
#include "notation/ChordLib.h"
#include "notation/PitchSpeller.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The letters count from C = 0 to B = 6, the numbers that SetRoot and GetRoot use. Moving past
// either end has to wrap: 7 is C again and -1 is B.
enum : int
{
    C,
    D,
    E,
    F,
    G,
    A,
    B
};
constexpr int kNone = CPitchSpeller::kNone;
constexpr int kSharp = CPitchSpeller::kSharp;
constexpr int kFlat = CPitchSpeller::kFlat;
constexpr int kDoubleSharp = CPitchSpeller::kDoubleSharp;
constexpr int kDoubleFlat = CPitchSpeller::kDoubleFlat;
// Keys of the pitch speller.
constexpr int kKeyC = 0;
// Flat keys are numbered by their flats, so C flat with seven is 7. Sharp keys follow at 7 plus
// their sharps: D with two is 9, C sharp with seven is 14.
constexpr int kKeyCFlat = 7;
constexpr int kKeyD = 9;
constexpr int kKeyCSharp = 14;

struct TSpelling
{
    int root;
    int rootAccidental;
    int bass = -1; // -1: no bass
    int bassAccidental = kNone;
};

// The bass flag is only set here and never cleared, so a record that had a bass keeps it. Loops
// over cases therefore start each one from a fresh buffer.
CChord& MakeChord(TRecordBuffer& buffer, const TSpelling& s)
{
    CChord& chord = buffer.Item().As<CChord>();
    chord.SetRoot(s.root, s.rootAccidental);
    if (s.bass >= 0) {
        chord.Rec().spelling |= kChordHasBass;
        chord.SetBass(s.bass, s.bassAccidental);
    }
    return chord;
}

void ExpectSpelling(const CChord& chord, const TSpelling& s)
{
    EXPECT_EQ(chord.GetRoot(), s.root);
    EXPECT_EQ(chord.GetRootAccidental(), s.rootAccidental);
    // Without a bass in the expectation nothing is checked about the chord's bass.
    if (s.bass >= 0) {
        EXPECT_EQ(chord.GetBass(), s.bass);
        EXPECT_EQ(chord.GetBassAccidental(), s.bassAccidental);
    }
}

// A chord library that knows the chords it is given: each an interval list drawn 25 points wide.
class CTestChordLib : public IChordLib
{
public:
    // The library is the global one for as long as the object lives. The destructor leaves none
    // behind and does not restore an earlier one, so two of these must not overlap.
    CTestChordLib() { SetChordLib(this); }
    ~CTestChordLib() override { SetChordLib(nullptr); }

    const CSuffix* FindChord(uint16_t mask) const override
    {
        auto found = chords.find(mask);
        // The CSuffix handed out is really the interval vector in the map; GetIntervals casts it
        // back. The pointer stays good while that entry remains in the map.
        return found == chords.end() ? nullptr : reinterpret_cast<const CSuffix*>(&found->second);
    }
    int GetIntervals(const CSuffix& chord, uint8_t* buffer) const override
    {
        const auto& intervals = reinterpret_cast<const std::vector<uint8_t>&>(chord);
        std::copy(intervals.begin(), intervals.end(), buffer);
        return int(intervals.size());
    }
    int GetSuffixWidth(const CSuffix&) const override { return 25; }
    void DrawSymbol(int x, int y, const TChordSymbol& symbol) const override
    {
        // Zoom and colour are noted at the moment of the call because the symbol puts both back
        // once it is drawn.
        drawn.push_back({x, y, symbol, gCurrentArtist->GetZoom(), gCurrentArtist->GetColorIndex()});
    }
    void OpenWithNotes(int count, const uint8_t* pitches, bool) override
    {
        opened.assign(pitches, pitches + count);
    }

    struct TDrawn
    {
        int x;
        int y;
        TChordSymbol symbol;
        int zoom;
        int color;
    };
    std::map<uint16_t, std::vector<uint8_t>> chords;
    // Mutable because DrawSymbol is const in the interface but has to record its calls.
    mutable std::vector<TDrawn> drawn;
    std::vector<uint8_t> opened;
};

// ---- spelling
// ------------------------------------------------------------------------------------

TEST(ChordSymbol, TransposeMovesRootAndBass)
{
    // The kind says how the amount is read, as the table's headings show. The bass keeps its
    // interval from the root: C over E is a major third, so one scale step up gives D over F sharp
    // although C major has F. Fourteen semitones are an octave and two more, which takes A to B.
    // An interval of 0 still rewrites double accidentals, F double sharp as G.
    struct Case
    {
        int kind;
        int amount;
        TSpelling from;
        TSpelling to;
    };
    // clang-format off
    const Case kCases[] = {
        // by scale steps of C major
        {1, 1, {B, kNone}, {C, kNone}},
        {1, -2, {C, kNone}, {A, kNone}},
        {1, 1, {C, kNone, E, kNone}, {D, kNone, F, kSharp}},
        // by an interval of the pitch speller (0 unison, 4 a major second)
        {0, 0, {F, kDoubleSharp}, {G, kNone}},
        {0, 0, {E, kDoubleSharp}, {F, kSharp}},
        {0, 0, {C, kDoubleFlat}, {B, kFlat}},
        {0, 4, {C, kNone, E, kNone}, {D, kNone, F, kSharp}},
        {0, 4, {B, kNone}, {C, kSharp}},
        // by semitones, spelled in C major
        {2, -1, {C, kNone}, {B, kNone}},
        {2, 1, {C, kNone}, {C, kSharp}},
        {2, 3, {C, kNone, E, kNone}, {E, kFlat, G, kNone}},
        {2, 1, {C, kNone, E, kNone}, {C, kSharp, E, kSharp}}, // not C sharp over F
        {2, 14, {A, kNone}, {B, kNone}},
    };
    // clang-format on
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message()
                     << "kind " << c.kind << " amount " << c.amount << " root " << c.from.root);
        TRecordBuffer buffer(CChord::kKind, CChord::kLength);
        CChord& chord = MakeChord(buffer, c.from);
        chord.Transpose(c.amount, c.kind);
        ExpectSpelling(chord, c.to);
    }
}

TEST(ChordSymbol, ScaleStepsTakeTheKeysAccidentals)
{
    // In D major a step up from D is E and two steps F sharp.
    CScoreContextSaver saver;
    std::vector<unsigned char> staffRecord(CStaff::kRecordLength, 0);
    CStaff* staff = CStaff::Construct(staffRecord.data());
    // The steps are taken in the key of the context's staff. From D two steps reach F sharp, and
    // the bass keeps its fifth, D to A becoming F sharp to C sharp.
    staff->Rec().key = kKeyD;
    gScoreContext.staff = staff;
    TRecordBuffer buffer(CChord::kKind, CChord::kLength);
    CChord& chord = MakeChord(buffer, {D, kNone, A, kNone});
    chord.Transpose(2, 1);
    ExpectSpelling(chord, {F, kSharp, C, kSharp});
}

// B is the seventh degree of C major and becomes C sharp, the seventh of D; G, the fifth, becomes
// A. In the wrapping cases the plain result would have a double accidental: B sharp raised is B
// double sharp, written as C sharp, and C flat lowered is written as B flat.
TEST(ChordSymbol, KeyChangeMovesLettersToTheSameDegree)
{
    struct Case
    {
        int oldKey;
        int newKey;
        TSpelling from;
        TSpelling to;
    };
    const Case kCases[] = {
        {kKeyC, kKeyD, {B, kNone, G, kNone}, {C, kSharp, A, kNone}},
        {kKeyC, kKeyCSharp, {B, kSharp}, {C, kSharp}}, // letter 7 wraps to C
        {kKeyC, kKeyCFlat, {C, kFlat}, {B, kFlat}},    // letter -1 wraps to B
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.newKey);
        TRecordBuffer buffer(CChord::kKind, CChord::kLength);
        CChord& chord = MakeChord(buffer, c.from);
        // With 0 as the last argument the chord must stay as it is, so the second call, with 1,
        // still starts from the row's first spelling.
        chord.TransposeToKey(0, c.oldKey, c.newKey, 0);
        ExpectSpelling(chord, c.from);
        chord.TransposeToKey(0, c.oldKey, c.newKey, 1);
        ExpectSpelling(chord, c.to);
    }
}

TEST(ChordSymbol, RespellGivesTheOtherNameOfRootAndBass)
{
    TRecordBuffer buffer(CChord::kKind, CChord::kLength);
    CChord& chord = MakeChord(buffer, {C, kSharp, G, kSharp});
    chord.Respell();
    ExpectSpelling(chord, {D, kFlat, A, kFlat});
}

// ---- geometry and drawing
// ------------------------------------------------------------------------

class ChordDrawing : public CMarkDrawing
{
protected:
    void SetUp() override
    {
        // The base class comes first, since the staff used on the next line is the one its SetUp
        // prepares.
        CMarkDrawing::SetUp();
        Staff().Rec().chordLine = -480; // four spaces above the middle line: y 176
    }
    CChord& Chord() { return m_record.Item().As<CChord>(); }
    TRecordBuffer m_record{CChord::kKind, CChord::kLength};
};

TEST_F(ChordDrawing, WidthIsTheSumOfTheSymbolsParts)
{
    struct Case
    {
        TSpelling spelling;
        bool underLine;
        bool known;
        int width;
    };
    // Each character measures 10 here and the library's suffix 25, so "F#" with a known suffix is
    // 10 + 10 + 25 = 45. A bass beside the root adds its slash, letter and accidental, 30 in all.
    const Case kCases[] = {
        {{C, kNone}, false, false, 20},            // "C", "?"
        {{F, kSharp}, false, false, 30},           // "C", "#", "?"
        {{F, kSharp}, false, true, 45},            // "C", "#", the suffix
        {{A, kNone, C, kSharp}, false, false, 50}, // "C", "?", "/", "C", "#"
        {{A, kNone, C, kSharp}, true, false, 20},  // a bass under a line adds nothing
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.width);
        CTestChordLib library;
        library.chords[0x91] = {0, 4, 7};
        CChord& chord = MakeChord(m_record, c.spelling);
        chord.Rec().spelling &= uint8_t(~kChordBassUnderLine);
        if (c.underLine)
            chord.Rec().spelling |= kChordBassUnderLine;
        // Bit n of a mask stands for the interval of n semitones above the root: 0x91 has bits 0,
        // 4 and 7. 0x49 is a mask this library does not know.
        chord.Rec().mask = c.known ? 0x91 : 0x49;
        chord.SetPosition(200);
        RECT bounds;
        chord.GetBounds(bounds);
        EXPECT_EQ(bounds.left, 300);
        EXPECT_EQ(bounds.right - bounds.left, c.width);
        // The symbol stands on the chord line as its baseline, so its bounds reach up from there
        // by the size of the library's font.
        EXPECT_EQ(bounds.bottom, 176);
        EXPECT_EQ(bounds.top, 176 - library.GetChordFont().size);
        // This comes last in the loop because it replaces the bytes that chord refers to. It also
        // drops the bass flag, which MakeChord would leave set for the next row.
        m_record = TRecordBuffer(CChord::kKind, CChord::kLength);
    }
}

TEST_F(ChordDrawing, LibraryDrawsTheSymbolAtItsSize)
{
    // The library holds no chords, yet the symbol is still handed to it for drawing.
    CTestChordLib library;
    CChord& chord = MakeChord(m_record, {E, kFlat, B, kFlat});
    chord.Rec().mask = 0x89;
    chord.SetPosition(512);
    chord.SetXOffset(120);
    chord.SetYOffset(-60);
    chord.SetSizePercent(50);
    chord.Select();
    m_artist.SetZoom(100);
    chord.Draw();
    ASSERT_EQ(library.drawn.size(), 1u);
    const CTestChordLib::TDrawn& drawn = library.drawn[0];
    // Offsets are 20 units to the point: 120 moves the symbol 6 to the right, and -60 lifts it 3
    // from the chord line, 176 - 3 = 173.
    EXPECT_EQ(drawn.x, 100 + 512 + 6);
    EXPECT_EQ(drawn.y, 173);
    // The symbol's 50 percent is applied to the artist's zoom of 100 for the call only.
    EXPECT_EQ(drawn.zoom, 50);
    EXPECT_EQ(drawn.color, kColorRed);
    EXPECT_EQ(drawn.symbol.root, E);
    EXPECT_EQ(drawn.symbol.rootAccidental, kFlat);
    EXPECT_TRUE(drawn.symbol.hasBass);
    EXPECT_EQ(drawn.symbol.bass, B);
    EXPECT_EQ(drawn.symbol.mask, 0x89);
    EXPECT_EQ(m_artist.GetZoom(), 100) << "the zoom comes back";
    EXPECT_EQ(m_artist.GetColorIndex(), kColorBlack);
}

TEST_F(ChordDrawing, WithoutALibraryTheRootIsFollowedByAQuestionMark)
{
    CChord& chord = MakeChord(m_record, {F, kSharp, C, kSharp});
    // No library object exists in this test, so the chord writes the symbol itself, as one text as
    // long as the bass stands beside the root. With the bass under a line it takes two texts.
    chord.Draw();
    auto texts = Records(TDrawRecord::kText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "F#?/C#");
    EXPECT_EQ(texts[0].points[0].y, 176);

    chord.Rec().spelling |= kChordBassUnderLine;
    m_dc.ClearRecords();
    chord.Draw();
    texts = Records(TDrawRecord::kText);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "F#?");
    EXPECT_EQ(texts[1].text, "C#");
    EXPECT_GT(texts[1].points[0].y, 176);
    EXPECT_EQ(Records(TDrawRecord::kLine).size(), 1u) << "the line between";
}

TEST_F(ChordDrawing, EditOpensTheLibraryOnTheSymbolsNotes)
{
    // The bass, then the library chord's intervals above the root, or, for a mask the library
    // does not know, every interval of the mask; such a mask is then replaced by the mask of the
    // notes when the library knows that one.
    struct Case
    {
        TSpelling spelling;
        uint16_t mask;
        std::map<uint16_t, std::vector<uint8_t>> known;
        std::vector<uint8_t> notes;
        uint16_t after;
    };
    // In the first row the bass F sharp, 66, precedes D at 62 with 0, 4 and 7 added. Mask 0x2091
    // has bit 13, giving 73; within the octave that is 1, so the notes make 0x93, which replaces
    // the mask if known. In the last row the bass E supplies the missing third and turns 0x81 into
    // 0x91. Mask 0x1091 stays although 0x91 is known.
    const Case kCases[] = {
        {{D, kNone, F, kSharp}, 0x91, {{0x91, {0, 4, 7}}}, {66, 62, 66, 69}, 0x91},
        {{C, kNone}, 0x2091, {{0x93, {0, 1, 4, 7}}}, {60, 64, 67, 73}, 0x93},
        {{C, kNone}, 0x2091, {}, {60, 64, 67, 73}, 0x2091},
        {{C, kNone}, 0x1091, {{0x1091 ^ 0x1000, {0, 4, 7}}}, {60, 64, 67, 72}, 0x1091},
        {{C, kNone, E, kNone}, 0x81, {{0x91, {0, 4, 7}}}, {64, 60, 67}, 0x91},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.mask);
        CTestChordLib library;
        library.chords = c.known;
        m_record = TRecordBuffer(CChord::kKind, CChord::kLength);
        CChord& chord = MakeChord(m_record, c.spelling);
        chord.Rec().mask = c.mask;
        // Edit both opens the library and may rewrite the chord's mask, so the two results are
        // checked after the one call.
        chord.Edit(0, 0);
        EXPECT_EQ(library.opened, c.notes);
        EXPECT_EQ(chord.Rec().mask, c.after);
    }
}

TEST_F(ChordDrawing, DropKeepsTheBaselineOnTheChordLine)
{
    // The offset of a y from the chord line, stepped towards it.
    struct Case
    {
        int y;
        int16_t offset;
    };
    const Case kCases[] = {{176, 0}, {170, -120}, {182, 120}, {177, 20}};
    for (const Case& c : kCases) {
        const int16_t offset = CChord::OffsetOnChordLine(Staff(), c.y);
        EXPECT_EQ(offset, c.offset) << c.y;
        // The offset has to lead back to exactly the y it came from: 170 is 6 points above 176, so
        // -120, and -120 / 20 gives -6 again.
        EXPECT_EQ(Staff().OffsetToY(Staff().Rec().chordLine + offset), c.y) << c.y;
    }
    // Without the editing subsystem there is no place to drop onto: the symbol stays.
    TScorePos drop;
    TScorePos end;
    EXPECT_EQ(Chord().DropAt(drop, end), nullptr);
    EXPECT_TRUE(Chord().KeepsStaffOnDrag());
}

TEST_F(ChordDrawing, DragAndNudgeMoveTheOffsets)
{
    CChord& chord = MakeChord(m_record, {C, kNone});
    m_host.m_dx = 6;
    m_host.m_dy = -3;
    chord.DragBy(nullptr);
    EXPECT_EQ(chord.GetXOffset(), 120);
    EXPECT_EQ(chord.GetYOffset(), -60);
    chord.Nudge(0, 1);
    // A positive step in Nudge goes up, while a positive drag goes down: from -3 points the offset
    // goes to -4.
    EXPECT_EQ(Staff().ToDeviceUnits(chord.GetYOffset()), -4) << "one point up";
}

TEST(ChordSymbol, StoredFormConvertsItsSpellingByte)
{
    TRecordBuffer buffer(CChord::kKind, CChord::kLength);
    CChord& chord = MakeChord(buffer, {G, kFlat, D, kDoubleSharp});
    chord.Rec().spelling |= kChordBassUnderLine;
    chord.Rec().carried = 0x33;
    chord.Rec().mask = 0x8091;
    // Offsets are stored in units of 5, high byte first: -25 becomes -5, the bytes 0xFF 0xFB at
    // the end, and 100 becomes 20. Both values are multiples of 5, so the byte comparison after
    // the round trip can be exact.
    chord.SetXOffset(-25);
    chord.SetYOffset(100);
    const auto stored = WriteChunk([&](CChunkStream& stream) { chord.Write(stream); });
    ASSERT_EQ(stored.size(), 20u);
    EXPECT_EQ(stored[10], ToFileBits_1_1_3_3(chord.Rec().spelling));
    EXPECT_EQ(std::vector<unsigned char>(stored.begin() + 11, stored.end()),
              (std::vector<unsigned char>{0x33, 0, 20, 0x80, 0x91, G, D, 0xFF, 0xFB}));
    int32_t left = -1;
    const auto place = ChunkRoundTrip(chord, &left);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(0, std::memcmp(place.data(), buffer.bytes.data(), CChord::kLength));

    // A record of 18 bytes is shorter than even the 20 of the stored form; converting it marks the
    // item as deleted.
    TRecordBuffer shortRecord(CChord::kKind, 18);
    shortRecord.Item().ConvertRaw();
    EXPECT_TRUE(shortRecord.Item().As<CBarItem>().IsDeleted());
}

} // namespace
