// Tempo marks: the tempo setter and its quarter-note tempo, the default mark, playback, the
// stored forms, drawing on the recording surface, hits and drags of the text and the mark.
#include "model/DragInfo.h"
#include "ArtistTestSupport.h"
#include "MarkTestSupport.h"

#include "model/Bar.h"
#include "model/ScoreContext.h"
#include "model/ScoreContextSaver.h"
#include "model/Staff.h"
#include "notation/FontList.h"
#include "notation/Tempo.h"

#include <cstring>

namespace {

// Checks the tempo mark as a bare record, as bytes in a chunk, and as text drawn on a recording
// surface. The record tests use this helper to pack the beat value, the shown flag and the dot
// into the mark byte, and only then call SetValue, because the quarter-note tempo is derived from
// the beat already stored. The chunk tests write a record, in some cases alter its bytes, and read
// it into a separately constructed item. The drawing tests share a fixture that points the global
// font list and score context at its own members, so those globals must be put back after each
// test.
CTempo& MakeTempo(TRecordBuffer& buffer, int beatValue, bool dotted)
{
    CTempo& tempo = buffer.Item().As<CTempo>();
    tempo.Rec().mark = static_cast<uint8_t>((beatValue << kTempoValueShift) | kTempoMarkShown |
                                            (dotted ? kTempoDotted : 0));
    return tempo;
}

TEST(Tempo, SetValueKeepsBothTemposInRange)
{
    struct Case
    {
        int beatValue;
        bool dotted;
        int16_t value;
        int16_t tempo;
        int16_t quarterTempo;
    };
    // Each step up in beat value halves the note: 2 is a half, 3 a quarter, 4 an eighth. So 60
    // halves make 120 quarters and 120 eighths make 60; a dot multiplies by three halves, turning
    // 80 into 120. Both results have to end between 10 and 500.
    const Case kCases[] = {
        {3, false, 5, 10, 10},     // below the range
        {3, false, 900, 500, 500}, // above it
        {3, true, 80, 80, 120},    // a dotted quarter at 80
        {2, true, 200, 200, 500},  // a dotted half at 200: 600, clamped
        {4, false, 120, 120, 60},  // an eighth at 120
        {4, false, 15, 15, 10},    // its quarter tempo clamped from 7
        {2, false, 60, 60, 120},   // a half at 60
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.value);
        TRecordBuffer buffer(CTempo::kKind, CTempo::kLength);
        CTempo& tempo = MakeTempo(buffer, c.beatValue, c.dotted);
        tempo.SetValue(c.value);
        EXPECT_EQ(tempo.Rec().tempo, c.tempo);
        EXPECT_EQ(tempo.GetValue(), c.tempo);
        EXPECT_EQ(tempo.Rec().quarterTempo, c.quarterTempo);
    }
}

TEST(Tempo, DefaultMarkIsADetachedQuarterMark)
{
    // The memory starts as 0xAB instead of zeros, so GetText comes back empty only if MakeDefault
    // has ended the text itself.
    std::vector<unsigned char> memory(CTempo::kLength, 0xAB);
    CTempo* tempo = CTempo::MakeDefault(memory.data(), 600);
    // The mark is built in the caller's memory, which must hold kLength bytes and outlive the
    // returned pointer.
    ASSERT_EQ(static_cast<void*>(tempo), memory.data());
    EXPECT_EQ(tempo->Header().kind, CTempo::kKind);
    EXPECT_EQ(tempo->Header().length, CTempo::kLength);
    EXPECT_EQ(tempo->GetBeatValue(), CTempo::kQuarter);
    EXPECT_TRUE(tempo->IsMarkShown());
    EXPECT_FALSE(tempo->IsTextShown());
    // 600 is above the 500 that SetValue lets through, so a caller that needs the range kept has
    // to limit the number before calling MakeDefault.
    EXPECT_EQ(tempo->Rec().tempo, 600); // taken as it is
    EXPECT_EQ(tempo->Rec().quarterTempo, 600);
    EXPECT_EQ(tempo->Rec().markSize, 16);
    EXPECT_EQ(tempo->Rec().y, -480);
    EXPECT_TRUE(tempo->IsDetached());
    EXPECT_FALSE(tempo->IsStaffAttached());
    EXPECT_EQ(tempo->GetSecondValue(), CTempo::kEighth);
    EXPECT_EQ(tempo->Rec().item.flags & kItemInvisible, 0);
    EXPECT_EQ(tempo->GetText(), "");
}

TEST(Tempo, PerformSendsTheQuarterNoteTempo)
{
    // The recorder is not passed to Perform, yet it receives the call, so it has to exist before
    // Perform runs and for as long as its calls are read.
    CRecordingMidi midi;
    TRecordBuffer buffer(CTempo::kKind, CTempo::kLength);
    CTempo& tempo = MakeTempo(buffer, 3, true);
    tempo.SetValue(80);
    // The number sent is the derived one: 80 dotted quarters go out as 120 quarters, whatever the
    // mark shows.
    EXPECT_TRUE(tempo.Perform(0, 0));
    ASSERT_EQ(midi.calls.size(), 1u);
    EXPECT_EQ(midi.calls[0].what, "tempo");
    EXPECT_EQ(midi.calls[0].value, 120);
    // A failure reported by the output has to come back as Perform's own result.
    midi.result = false;
    EXPECT_FALSE(tempo.Perform(0, 0));
}

TEST(Tempo, ChunkFormRoundTripsFieldByField)
{
    TRecordBuffer buffer(CTempo::kKind, CTempo::kLength);
    CTempo& tempo = MakeTempo(buffer, 5, true);
    TTempoRec& rec = tempo.Rec();
    rec.mark |= kTempoTextShown | kTempoParentheses;
    rec.markSize = 18;
    tempo.SetValue(96);
    rec.x = -35;
    rec.y = 400;
    rec.textFont = TFontSpec{2, 14, 3, 0};
    rec.markX = 10;
    rec.markY = -5;
    rec.markFont = TFontSpec{1, 12, 1, 0};
    // The text fills its field to the last byte, so GetText has to stop at the end of the field as
    // well as at a zero.
    std::memcpy(rec.text, "Allegro con brio, ma non troppo", 31); // all 31 bytes, no zero
    // The modulation byte is packed like the mark byte, with a beat value above its flag bits. The
    // detached flag shares this byte, so code that replaces the modulation also replaces the
    // attachment.
    rec.modulation = static_cast<uint8_t>((6 << kTempoValueShift) | kTempoSecondNote |
                                          kTempoSecondDotted | kTempoDetached);
    // Starting at -1 means that a 0 found later can only have come from the round trip.
    int32_t left = -1;
    auto place = ChunkRoundTrip(buffer.Item(), &left);
    EXPECT_EQ(left, 0);
    // The comparison covers the whole record, header included, so a field that is skipped, swapped
    // or cut short on either side shows up here.
    EXPECT_EQ(0, std::memcmp(place.data(), buffer.bytes.data(), CTempo::kLength));
    const CTempo& read = reinterpret_cast<CScoreItem*>(place.data())->As<CTempo>();
    EXPECT_EQ(read.GetText(), "Allegro con brio, ma non troppo");
}

TEST(Tempo, ChunkBodyIsFiftyEightBytesWhateverTheStoredLength)
{
    // A stored length that lies: the mark is still read field by field, and the record that
    // follows is read from where the mark ends.
    TRecordBuffer buffer(CTempo::kKind, CTempo::kLength);
    MakeTempo(buffer, 3, false).SetValue(132);
    auto bytes = WriteChunk([&](CChunkStream& stream) {
        stream.BeginChunk(0);
        buffer.Item().Write(stream);
        stream.EndChunk();
    });
    // 0x7F00 is 32512, far more than the 1024 bytes of the place below, so a reader that trusted
    // this length would run past both the chunk and the place.
    bytes[4] = 0x7F; // the header's length field, big-endian, after the chunk's 4-byte length
    bytes[5] = 0x00;
    std::vector<unsigned char> place(1024, 0);
    // Read is called on an item that must already be constructed. A plain bar item is enough,
    // because the record's own kind makes it a tempo during the read.
    ConstructItemOfClass(kClassBarItem, place.data());
    CMemFile file(bytes.data(), bytes.size());
    CChunkStream stream;
    stream.SetFile(&file);
    stream.ReadChunk(0);
    reinterpret_cast<CScoreItem*>(place.data())->Read(stream);
    EXPECT_EQ(stream.GetBytesLeft(), 0);
    const CTempo& read = reinterpret_cast<CScoreItem*>(place.data())->As<CTempo>();
    // The false length is not kept: after reading, the header holds the true length, which later
    // steps from record to record depend on.
    EXPECT_EQ(read.Header().length, CTempo::kLength);
    EXPECT_EQ(read.GetValue(), 132);
}

TEST(Tempo, TruncatedChunkIsRefused)
{
    TRecordBuffer buffer(CTempo::kKind, CTempo::kLength);
    auto bytes = WriteChunk([&](CChunkStream& stream) {
        stream.BeginChunk(0);
        buffer.Item().Write(stream);
        stream.EndChunk();
    });
    // The chunk's own length says 20 bytes fewer than were written.
    const uint32_t shorter = uint32_t(bytes.size() - 4 - 20);
    // The chunk's length counts only what follows its own four bytes, hence the 4 taken off with
    // the 20, and it is stored highest byte first.
    bytes[0] = uint8_t(shorter >> 24);
    bytes[1] = uint8_t(shorter >> 16);
    bytes[2] = uint8_t(shorter >> 8);
    bytes[3] = uint8_t(shorter);
    // The data is cut to match the new length, so the chunk agrees with its file and only the
    // record inside it is too short.
    bytes.resize(bytes.size() - 20);
    std::vector<unsigned char> place(1024, 0);
    ConstructItemOfClass(kClassBarItem, place.data());
    CMemFile file(bytes.data(), bytes.size());
    CChunkStream stream;
    stream.SetFile(&file);
    stream.ReadChunk(0);
    // The refusal is an exception, so code that reads chunks has to be ready for one and must not
    // use the item afterwards.
    EXPECT_ANY_THROW(reinterpret_cast<CScoreItem*>(place.data())->Read(stream));
}

TEST(Tempo, RecordTooShortIsWrittenWholeSoItReadsBack)
{
    // 14 bytes hold the fields common to all items, the time among them, and none of the tempo's
    // own. Writing just those would leave a chunk that the fixed-size reader refuses, so the
    // writer has to supply the rest.
    TRecordBuffer buffer(CTempo::kKind, 14);
    buffer.Item().As<CBarItem>().SetTime(480);
    int32_t left = -1;
    auto place = ChunkRoundTrip(buffer.Item(), &left);
    EXPECT_EQ(left, 0);
    const CTempo& read = reinterpret_cast<CScoreItem*>(place.data())->As<CTempo>();
    EXPECT_EQ(read.Header().length, CTempo::kLength);
    EXPECT_EQ(read.Rec().item.time, 480);
    EXPECT_EQ(read.GetText(), "");
}

TEST(Tempo, ShortRawBodyIsMarkedDeleted)
{
    TRecordBuffer buffer(CTempo::kKind, 30);
    // A raw record is treated differently from a cut chunk: 30 bytes are too few for a tempo, and
    // ConvertRaw answers by marking the item deleted instead of throwing.
    buffer.Item().ConvertRaw();
    EXPECT_TRUE(buffer.Item().As<CBarItem>().IsDeleted());
}

// Drawing and hits: the bar's note area starts at x 100, the staff's middle line is at y 200
// with 6-point spacing (20 layout units to the point); every character is 10 units wide.
class TempoDrawing : public CArtistOnRecording<CArtist>
{
protected:
    void SetUp() override
    {
        CArtistOnRecording<CArtist>::SetUp();
        // An empty name asks for every face and any other name for that face alone. Answering with
        // Times New Roman only keeps the tests independent of the fonts installed on the machine.
        m_fonts.Build([](const std::string& name) {
            std::vector<TSystemFace> all = {{"Times New Roman", kTrueTypeFontType}};
            if (!name.empty() && name != all[0].face)
                return std::vector<TSystemFace>{};
            return all;
        });
        // The old list has to be saved before the next line replaces it, since TearDown restores
        // the global from this copy.
        m_savedFonts = gFontList;
        gFontList = &m_fonts;
        CBar* bar = CBar::Construct(m_bar.data());
        bar->Rec().left = 100;
        bar->Rec().noteWidth = 1024;
        CStaff* staff = CStaff::Construct(m_staff.data());
        staff->Rec().middleY = 200;
        staff->Rec().lineSpacing = 6;
        staff->Rec().flagsA = kStaffAVisible;
        // The context holds plain pointers into m_bar and m_staff, so those vectors must not be
        // resized while a test runs.
        gScoreContext.bar = bar;
        gScoreContext.staff = staff;
        CTempo& tempo = Tempo();
        tempo.Rec().mark = static_cast<uint8_t>((3 << kTempoValueShift) | kTempoMarkShown);
        tempo.Rec().markSize = 16;
        // This comes after the mark byte is set, because SetValue works out the quarter-note tempo
        // from the beat stored there.
        tempo.SetValue(96);
        tempo.Rec().y = -400; // 20 points above the middle line
        tempo.Rec().textFont = TFontSpec{0, 12, 0, 0};
        tempo.Rec().markFont = TFontSpec{0, 12, 0, 0};
    }
    void TearDown() override
    {
        // HitTest writes this global and DragBy reads it, so a part left over from one test would
        // change what the next one drags.
        gHitPart = 0;
        gFontList = m_savedFonts;
        CArtistOnRecording<CArtist>::TearDown();
    }
    CTempo& Tempo() { return m_record.Item().As<CTempo>(); }
    void SetText(const char* text)
    {
        // strncpy fills the rest of the field with zeros but adds none when the text takes all of
        // it, a form that GetText accepts.
        std::strncpy(Tempo().Rec().text, text, CTempo::kTextSize);
        Tempo().Rec().mark |= kTempoTextShown;
    }
    // The texts come in the order they were drawn, and the tests below rely on that when they
    // index them.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const TDrawRecord& r : Records(TDrawRecord::kText))
            texts.push_back(r.text);
        return texts;
    }

    // TearDown does not reset gScoreContext; the bar, the staff and showInvisibles are left to
    // this member to put back.
    CScoreContextSaver m_context;
    CFontList m_fonts;
    CFontList* m_savedFonts = nullptr;
    std::vector<unsigned char> m_bar = std::vector<unsigned char>(CBar::kRecordLength, 0);
    std::vector<unsigned char> m_staff = std::vector<unsigned char>(256, 0);
    TRecordBuffer m_record{CTempo::kKind, CTempo::kLength};
};

TEST_F(TempoDrawing, TextThenTheMetronomeMark)
{
    SetText("Allegro");
    Tempo().Draw();
    const std::vector<std::string> texts = Texts();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], "Allegro");
    // The note is a single character whose code is the glyph base plus the beat value, here 3 for
    // a quarter.
    EXPECT_EQ(texts[1], std::string(1, char(CTempo::kNoteGlyphBase + 3)));
    EXPECT_EQ(texts[2], "=");
    EXPECT_EQ(texts[3], "96");
    const auto records = Records(TDrawRecord::kText);
    EXPECT_EQ(records[0].points[0].x, 100);
    // y is -400 units, or 20 points above the middle line at 200, which gives a baseline at 180.
    EXPECT_EQ(records[0].points[0].y, 180);
    // The mark starts right after the text.
    EXPECT_EQ(records[1].points[0].x, 170);
}

TEST_F(TempoDrawing, EmptyShownTextDrawsOnlyTheMarkAtTheAnchor)
{
    // The text is flagged as shown but has no characters, so it must neither be drawn nor push the
    // mark away from x 100.
    Tempo().Rec().mark |= kTempoTextShown;
    Tempo().Draw();
    const auto records = Records(TDrawRecord::kText);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].text, std::string(1, char(CTempo::kNoteGlyphBase + 3)));
    EXPECT_EQ(records[0].points[0].x, 100);
}

TEST_F(TempoDrawing, HiddenMarkShowsOnScreenInGreyOnlyWhenInvisiblesShow)
{
    SetText("Presto");
    Tempo().Rec().mark &= static_cast<uint8_t>(~kTempoMarkShown);
    Tempo().Draw();
    EXPECT_EQ(Texts(), std::vector<std::string>{"Presto"});

    m_dc.ClearRecords();
    gScoreContext.showInvisibles = true;
    Tempo().Draw();
    const auto records = Records(TDrawRecord::kText);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].textColor, m_artist.GetColorValue(kColorBlack));
    EXPECT_EQ(records[1].textColor, m_artist.GetColorValue(kColorSilver));
    // Silver is used for the hidden mark alone; the colour has to be black again afterwards or the
    // next item would be drawn in grey.
    EXPECT_EQ(m_artist.GetColorIndex(), kColorBlack);

    m_dc.ClearRecords();
    // showInvisibles is still on, so it is printing alone that keeps the hidden mark out.
    gPrinting = 1;
    Tempo().Draw();
    EXPECT_EQ(Texts(), std::vector<std::string>{"Presto"});
}

TEST_F(TempoDrawing, ModulationInParenthesesUsesALargerFont)
{
    Tempo().Rec().mark |= kTempoParentheses;
    Tempo().Rec().modulation =
        static_cast<uint8_t>((CTempo::kEighth << kTempoValueShift) | kTempoSecondNote);
    Tempo().Draw();
    const auto records = Records(TDrawRecord::kText);
    // The second note takes the place of the number after the equals sign, and both parentheses
    // are drawn last, once the content is done.
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[2].text, std::string(1, char(CTempo::kNoteGlyphBase + CTempo::kEighth)));
    EXPECT_EQ(records[3].text, "(");
    EXPECT_EQ(records[4].text, ")");
    // A GDI font height may be negative, so the sizes are compared without their signs: the
    // parentheses are one and a half times as tall as the equals sign.
    EXPECT_EQ(std::abs(records[3].font.lfHeight), std::abs(records[1].font.lfHeight) * 3 / 2);
}

TEST_F(TempoDrawing, HitPartsAreTheTextAndTheMark)
{
    SetText("Lento");
    RECT text;
    RECT mark;
    Tempo().GetBoundsOn(text, 0);
    Tempo().GetBoundsOn(mark, 1);
    EXPECT_EQ(text.left, 100);
    EXPECT_EQ(text.right, 150);
    EXPECT_EQ(text.bottom, 180);
    EXPECT_EQ(mark.left, 150);
    // 7 is neither part, so the 0 expected below shows that HitTest writes the part even when it
    // is the first one.
    gHitPart = 7;
    EXPECT_TRUE(Tempo().HitTest(110, 175));
    EXPECT_EQ(gHitPart, 0);
    EXPECT_TRUE(Tempo().HitTest(mark.left + 1, mark.bottom - 1));
    EXPECT_EQ(gHitPart, 1);
    EXPECT_FALSE(Tempo().HitTest(mark.right + 5, 175));

    RECT both;
    Tempo().GetBounds(both);
    EXPECT_EQ(both.left, 100);
    EXPECT_EQ(both.right, mark.right);
}

TEST_F(TempoDrawing, DraggingTheMarkLeavesTheText)
{
    SetText("Largo");
    TDragInfo drag;
    // At 20 units to the point, 3 points are 60 units and 6 points are 120.
    drag.pixelDeltaX = 3; // half a space: 60 layout units
    drag.pixelDeltaY = 6;
    gHitPart = 1;
    Tempo().DragBy(&drag);
    EXPECT_EQ(Tempo().Rec().x, 0);
    EXPECT_EQ(Tempo().Rec().y, -400);
    EXPECT_EQ(Tempo().Rec().markX, 60);
    EXPECT_EQ(Tempo().Rec().markY, 120);
    gHitPart = 0;
    // The same drag with part 0 moves the anchor: x from 0 to 60 and y from -400 to -280. The
    // mark's offsets are separate fields, counted from where the text ends.
    Tempo().DragBy(&drag);
    EXPECT_EQ(Tempo().Rec().x, 60);
    EXPECT_EQ(Tempo().Rec().y, -280);
}

} // namespace
