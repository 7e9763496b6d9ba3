#include "RecordTestSupport.h"

#include "foundation/Errors.h"
#include "model/ArrayItem.h"
#include "model/BarItem.h"
#include "model/BarItemHandler.h"
#include "model/PackedItems.h"
#include "model/ScoreContext.h"
#include "model/ScoreContextSaver.h"
#include "model/ScoreItemHandler.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace {

// A record of the kind with recognisable content after its header.
TRecordBuffer PatternRecord(const TKindInfo& info)
{
    const int16_t length = info.minLength > 0 ? info.minLength : GetClassInfo(info.itemClass).length;
    TRecordBuffer record(info.kind, length);
    for (int i = 8; i < length; ++i)
        record.bytes[i] = static_cast<unsigned char>(i * 7 + 3);
    if (GetItemHandler(record.Item()).AsBarItemHandler()) {
        auto& bar = reinterpret_cast<CBarItem&>(record.Item());
        bar.Rec().flags &= static_cast<uint8_t>(~kItemDeleted);
    }
    if (info.kind == 16) {
        // A beam's segment count must describe its record, and its insets and offsets are
        // stored divided by 5.
        record.bytes[16] = 1;
        for (int i = 28; i < 36; i += 2) {
            record.bytes[i] = 5;
            record.bytes[i + 1] = 0;
        }
    }
    if (info.kind == 112 || info.kind == 144) {
        // A chord's counts must describe its record: one head and no marks.
        record.bytes[17] &= 0xF1;
        record.bytes[21] = 1;
    }
    // Fields the stored form keeps only in their stored range: offsets stored divided by 5,
    // flags stored as 0 or 1, names that end within their size, counts that describe the record.
    struct TStoredField
    {
        uint8_t kind;
        int offset;
        std::vector<unsigned char> bytes;
    };
    const TStoredField kStoredFields[] = {
        {13, 13, {1}},          // a verse's joiner flag
        {13, 45, {0}},          // the end of its name
        {13, 46, {0, 0, 0, 0}}, // no syllables, no text
        {17, 16, {35, 0}},      // a chord symbol's y offset
        {17, 22, {0xCE, 0xFF}}, // ... and x offset (-50)
        {24, 16, {35, 0}},      // a syllable's x offset
        {24, 18, {0xCE, 0xFF}}, // ... and y offset
        {40, 71, {0}},          // the end of a guitar frame's name
        {40, 74, {35, 0}},      // its x offset
        {40, 76, {0xCE, 0xFF}}, // ... and y offset
    };
    for (const TStoredField& field : kStoredFields)
        if (field.kind == info.kind)
            std::memcpy(record.bytes.data() + field.offset, field.bytes.data(), field.bytes.size());
    // Curves store their offsets divided by 5 and a bend's segment count must describe its
    // segments: multiples of 5 there, and no segments.
    struct TScaledFields
    {
        uint8_t kind;
        std::vector<int> offsets;
    };
    const std::vector<int> kCurveOffsets{24, 26, 28, 30};
    const std::vector<int> kBendOffsets{24, 26, 28, 30, 38, 40};
    const TScaledFields kScaled[] = {
        {21, kCurveOffsets},
        {27, {24, 26, 28, 30, 36, 38}},
        {30, {24, 26, 28, 30, 32}},
        {31, {24, 26, 28, 30, 34, 38, 40}},
        {33, kBendOffsets},
        {34, kBendOffsets},
        {35, kBendOffsets},
        {36, kBendOffsets},
    };
    for (const TScaledFields& fields : kScaled) {
        if (fields.kind != info.kind)
            continue;
        for (int offset : fields.offsets) {
            const auto value = static_cast<int16_t>(5 * (offset * 7 + 3));
            std::memcpy(record.bytes.data() + offset, &value, sizeof(value));
        }
        if (fields.kind >= 33)
            std::memset(record.bytes.data() + 34, 0, 2);
    }
    record.Item().SetSizePercent(75);
    return record;
}

// The marks whose stored form is not their record's bytes (offsets divided by 5, a text of its
// own length, a style byte stored field by field): the bar number, symbol, ottava, harp pedals,
// text jump, ending and the graphics.
bool IsRestoredOnSecondWrite(uint8_t kind)
{
    static const uint8_t kKinds[] = {10, 22, 25, 38, 49, 50, 64, 65, 66, 67, 68, 69};
    return std::find(std::begin(kKinds), std::end(kKinds), kind) != std::end(kKinds);
}

// The bytes of one record written in chunk form.
std::vector<unsigned char> WriteRecord(const CScoreItem& item)
{
    return WriteChunk([&](CChunkStream& stream) {
        stream.BeginChunk(0);
        item.Write(stream);
        stream.EndChunk();
    });
}

// Every record class: what it writes in chunk form, it reads back exactly, to an equal record.
// The table is the kind registry itself, so every class registered later is covered here too.
TEST(Records, ChunkFormRoundTripsForEveryKind)
{
    std::size_t count = 0;
    const TKindInfo* kinds = GetKindTable(count);
    for (std::size_t i = 0; i < count; ++i) {
        const TKindInfo& info = kinds[i];
        if (info.kind == 11 || info.kind == 32)
            continue; // older kinds are converted when read and never written
        if (info.kind <= 2)
            continue; // pages, systems and staves write their own chunks of their stored
                      // fields: PageTest, LineTest and StaffTest round-trip them
        if (info.kind == 3)
            continue; // a track is written bare, without a header: TrackTest round-trips it
        if (info.kind == 8)
            continue; // a bar writes its own "MEAS" chunk of some fields: BarTest round-trips it
        if (info.kind == 9)
            continue; // a beat chart's count must describe its entries and its spacings are
                      // stored divided by 5: BeatChartTest round-trips it
        if (info.kind == 29)
            continue; // a text's counts must describe its tables: TextStorageTest round-trips it
        if (info.kind == 19 || info.kind == 20 || info.kind == 28 || info.kind == 37)
            continue; // offsets stored divided by 5: the marks' storage tests round-trip them
        if (info.kind == 18 || info.kind == 23 || info.kind == 39 || info.kind == 128)
            continue; // offsets stored divided by 5 and mark counts that must fit: the notation
                      // tests' RestStorageTest round-trips clefs, keys and rests
        if (IsRestoredOnSecondWrite(info.kind))
            continue; // offsets stored divided by 5, texts and style fields in their own form:
                      // StoredFormIsStableForMarks round-trips them
        SCOPED_TRACE(info.name + std::string(" kind ") + std::to_string(info.kind));
        TRecordBuffer written = PatternRecord(info);
        auto bytes = WriteChunk([&](CChunkStream& stream) {
            stream.BeginChunk(0);
            written.Item().Write(stream);
            stream.EndChunk();
        });
        const bool barItem = GetItemHandler(written.Item()).AsBarItemHandler() != nullptr;
        std::vector<unsigned char> place(1024, 0xEE);
        ConstructItemOfClass(barItem ? kClassBarItem : kClassScoreItem, place.data());
        CMemFile file(bytes.data(), bytes.size());
        CChunkStream stream;
        stream.SetFile(&file);
        stream.ReadChunk(0);
        reinterpret_cast<CScoreItem*>(place.data())->Read(stream);
        EXPECT_EQ(stream.GetBytesLeft(), 0);
        const int16_t length = written.Item().Header().length;
        ASSERT_EQ(reinterpret_cast<CScoreItem*>(place.data())->Header().length, length);
        EXPECT_EQ(0, std::memcmp(place.data(), written.bytes.data(), std::size_t(length)));
    }
}

// What these marks write, they read back using up exactly those bytes, and write again byte for
// byte; the record keeps its length in memory.
TEST(Records, StoredFormIsStableForMarks)
{
    std::size_t count = 0;
    const TKindInfo* kinds = GetKindTable(count);
    for (std::size_t i = 0; i < count; ++i) {
        const TKindInfo& info = kinds[i];
        if (!IsRestoredOnSecondWrite(info.kind))
            continue;
        SCOPED_TRACE(info.name + std::string(" kind ") + std::to_string(info.kind));
        TRecordBuffer written = PatternRecord(info);
        const auto first = WriteRecord(written.Item());
        std::vector<unsigned char> place(1024, 0xEE);
        ConstructItemOfClass(kClassBarItem, place.data());
        CMemFile file(first.data(), first.size());
        CChunkStream stream;
        stream.SetFile(&file);
        stream.ReadChunk(0);
        auto* read = reinterpret_cast<CScoreItem*>(place.data());
        read->Read(stream);
        EXPECT_EQ(stream.GetBytesLeft(), 0);
        EXPECT_EQ(read->Header().length, written.Item().Header().length);
        EXPECT_EQ(read->Header().kind, info.kind);
        EXPECT_EQ(WriteRecord(*read), first);
    }
}

// Bar items whose class keeps no stored form of its own (the plain bar item and the raw MIDI
// events) write every byte after their header and read exactly those bytes back, whatever their
// length: a record longer than its header must not eat the next record's bytes.
TEST(Records, PlainBarItemsRoundTripAtAnyLength)
{
    struct Case
    {
        uint8_t kind;
        int16_t length;
    };
    const Case kCases[] = {{255, 14}, {170, 14}, {170, 20}, {173, 15}, {175, 40}};
    for (const Case& c : kCases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " length " + std::to_string(c.length));
        TRecordBuffer written(c.kind, c.length);
        for (int i = 8; i < c.length; ++i)
            written.bytes[std::size_t(i)] = static_cast<unsigned char>(i * 5 + 1);
        // Neither the deleted bit, the new-item mark of an edit in progress nor the selected bit
        // is saved: the record is written with the last two set and read back without them.
        auto& flags = reinterpret_cast<CBarItem&>(written.Item()).Rec().flags;
        flags = uint8_t((flags & ~kItemDeleted) | kItemNew | kItemSelected);
        const unsigned char kFollower[] = {0x5A, 0xA5};
        auto bytes = WriteChunk([&](CChunkStream& stream) {
            stream.BeginChunk(0);
            written.Item().Write(stream);
            stream.WriteBytes(kFollower, sizeof kFollower);
            stream.EndChunk();
        });
        std::vector<unsigned char> place(1024, 0xEE);
        ConstructItemOfClass(kClassBarItem, place.data());
        CMemFile file(bytes.data(), bytes.size());
        CChunkStream stream;
        stream.SetFile(&file);
        stream.ReadChunk(0);
        auto* read = reinterpret_cast<CScoreItem*>(place.data());
        read->Read(stream);
        ASSERT_EQ(stream.GetBytesLeft(), int(sizeof kFollower));
        EXPECT_EQ(stream.ReadByte(), kFollower[0]);
        ASSERT_EQ(read->Header().length, c.length);
        flags = uint8_t(flags & ~(kItemNew | kItemSelected));
        EXPECT_EQ(0, std::memcmp(place.data(), written.bytes.data(), std::size_t(c.length)));
    }
}

TEST(Records, EndRecordReadsAsFourteenBytes)
{
    auto bytes = WriteChunk([](CChunkStream& stream) {
        stream.BeginChunk(0);
        stream.WriteShort(20);
        stream.WriteByte(kKindEnd);
        stream.WriteByte(0);
        stream.WriteBytes("\0\0\0\0\0\0", 6);
        stream.EndChunk();
    });
    std::vector<unsigned char> place(64, 0);
    ConstructItemOfClass(kClassBarItem, place.data());
    CMemFile file(bytes.data(), bytes.size());
    CChunkStream stream;
    stream.SetFile(&file);
    stream.ReadChunk(0);
    reinterpret_cast<CScoreItem*>(place.data())->Read(stream);
    EXPECT_EQ(reinterpret_cast<CScoreItem*>(place.data())->GetRecordLength(), 14);
}

TEST(Records, PackAndUnpackGiveBackTheRecords)
{
    std::vector<unsigned char> live(200, 0);
    TRecordBuffer note(144, 40);
    TRecordBuffer rest(128, 20);
    for (int i = 8; i < 40; ++i)
        note.bytes[i] = static_cast<unsigned char>(i);
    std::memcpy(live.data(), note.bytes.data(), 40);
    std::memcpy(live.data() + 40, rest.bytes.data(), 20);
    ConstructItemOfClass(kClassBarItem, live.data() + 60);
    std::vector<unsigned char> packed(200, 0);
    const int32_t packedLength = PackItems(live.data(), 74, packed.data(), 200, kAllRecords);
    EXPECT_EQ(packedLength, 74 - 12);
    EXPECT_EQ(packed[0], 36);
    std::vector<unsigned char> back(200, 0xCC);
    EXPECT_EQ(MeasureUnpackedItems(packed.data(), packedLength, kAllRecords), 74);
    EXPECT_EQ(UnpackItems(packed.data(), packedLength, back.data(), 200, kAllRecords), 74);
    EXPECT_EQ(0, std::memcmp(back.data(), live.data(), 74));
}

TEST(Records, ShortOlderRecordIsRaisedToItsMinimum)
{
    // A packed note of stored length 20 (24 in memory, below the note's 38), then a rest.
    std::vector<unsigned char> packed(36, 0);
    packed[0] = 20;
    packed[2] = 144;
    packed[8] = 0x11; // a byte of the note's own fields
    packed[20] = 16;
    packed[22] = 128;
    std::vector<unsigned char> out(200, 0xCC);
    EXPECT_EQ(UnpackItems(packed.data(), 36, out.data(), 200, 2), 38 + 20);
    auto* note = reinterpret_cast<CBarItem*>(out.data());
    EXPECT_EQ(note->GetRecordLength(), 38);
    EXPECT_EQ(out[12], 0x11);
    EXPECT_EQ(out[30], 0); // the added bytes are zero
    EXPECT_EQ(note->GetNext()->GetKind(), 128);
    EXPECT_EQ(note->GetNext()->GetRecordLength(), 20);
}

TEST(Records, UnpackStopsAtLengthThatIsNotPositive)
{
    std::vector<unsigned char> packed(30, 0);
    packed[0] = 16;
    packed[2] = 128;
    std::vector<unsigned char> out(200, 0);
    EXPECT_EQ(UnpackItems(packed.data(), 30, out.data(), 200, 5), 20);
}

TEST(Records, BadPackedRunsAreRefused)
{
    struct Case
    {
        const char* what;
        std::vector<unsigned char> packed;
        int count;
    };
    const Case kCases[] = {
        {"record runs past the source", {40, 0, 144, 0, 0, 0}, 1},
        {"record shorter than its header", {2, 0, 144, 0}, 1},
        {"no end record", {10, 0, 128, 0, 0, 0, 0, 0, 0, 0}, kAllRecords},
        {"a record of no length before the end record",
         {10, 0, 128, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 0, 255, 0, 0, 0, 0, 0, 0, 0}, kAllRecords},
        {"more records counted than given", {10, 0, 128, 0, 0, 0, 0, 0, 0, 0}, 3},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> out(400, 0);
        gErrorCode = 0;
        EXPECT_THROW(UnpackItems(c.packed.data(), int32_t(c.packed.size()), out.data(), 400,
                                 c.count),
                     CException);
        EXPECT_EQ(gErrorCode, kErrBadFormat);
    }
}

TEST(Records, PackedLoadAndSaveOfOneRecord)
{
    TRecordBuffer rest(128, 20);
    reinterpret_cast<CBarItem&>(rest.Item()).SetTime(480);
    CMemFile file;
    rest.Item().Save(file);
    EXPECT_EQ(rest.Item().GetRecordLength(), 20);
    ASSERT_EQ(file.GetLength(), 16u);
    // Read into a larger record: the stored bytes, then the capacity is kept as the length.
    TRecordBuffer back(128, 24);
    file.SeekToBegin();
    back.Item().Load(file);
    EXPECT_EQ(back.Item().GetRecordLength(), 24);
    EXPECT_EQ(reinterpret_cast<CBarItem&>(back.Item()).GetTime(), 480);
    // Into a smaller one: the rest of the stored record is skipped.
    TRecordBuffer small(128, 16);
    file.SeekToBegin();
    small.Item().Load(file);
    EXPECT_EQ(small.Item().GetRecordLength(), 16);
    EXPECT_EQ(file.GetPosition(), 16u);
    // A file that ends early.
    CMemFile shortFile(file.GetBytes().data(), 9);
    EXPECT_THROW(back.Item().Load(shortFile), CException);
    EXPECT_EQ(back.Item().GetRecordLength(), 24);
}

TEST(Records, HeaderFieldsAndDefaults)
{
    TRecordBuffer text(29, 48);
    CScoreItem& item = text.Item();
    EXPECT_EQ(item.GetSizePercent(), 100);
    item.SetSizePercent(100);
    EXPECT_EQ(item.Header().sizePercent, 0);
    std::memset(text.bytes.data() + 8, 0x5A, 40);
    item.Clear();
    EXPECT_EQ(item.GetRecordLength(), 48);
    EXPECT_EQ(item.GetKind(), 29);
    for (int i = 8; i < 48; ++i)
        EXPECT_EQ(text.bytes[i], 0) << i;
    EXPECT_EQ(item.Header().classWord, uint32_t(kClassText));
}

TEST(Records, BarItemVoiceAndVisibility)
{
    TRecordBuffer rest(128, 20);
    auto& item = reinterpret_cast<CBarItem&>(rest.Item());
    item.Rec().flags = 0x1F;
    item.SetVoice(5);
    EXPECT_EQ(item.Rec().flags, 0xBF);
    EXPECT_EQ(item.GetVoice(), 5);
    EXPECT_FALSE(item.IsVisible());
    item.Rec().flags = 0;
    EXPECT_TRUE(item.IsVisible());
    TRecordBuffer end(kKindEnd, 14);
    EXPECT_TRUE(end.Item().IsData());
    TRecordBuffer ending(50, 76);
    EXPECT_TRUE(ending.Item().IsJumper());
}

TEST(Records, InvisibleItemIsHitOnlyWhenShownOrSelected)
{
    CScoreContextSaver saver;
    TRecordBuffer rest(128, 20);
    auto& item = reinterpret_cast<CBarItem&>(rest.Item());
    item.Rec().flags = kItemInvisible;
    gScoreContext.showInvisibles = false;
    EXPECT_FALSE(item.IsShown());
    EXPECT_FALSE(item.HitTest(0, 0));
    gScoreContext.showInvisibles = true;
    EXPECT_TRUE(item.IsShown());
}

TEST(Records, ScalingFollowsZoomAndSize)
{
    CScoreContextSaver saver;
    TRecordBuffer text(12, 48);
    CScoreItem& item = text.Item();
    EXPECT_EQ(item.ScaleSize(100), 100); // no current document
    gScoreContext.document = reinterpret_cast<CZinDoc*>(&saver);
    gScoreContext.zoom = 150;
    EXPECT_EQ(item.ScaleSize(100), 150);
    EXPECT_EQ(item.ToDeviceUnits(100), 7);
    EXPECT_EQ(item.UnscaleSize(150), 100);
    EXPECT_EQ(item.ToDeviceUnits(item.FromDeviceUnits(6)), 6);
    TRecordBuffer rest(128, 20);
    rest.Item().SetSizePercent(50);
    EXPECT_EQ(rest.Item().ScaleSize(200), 100);
}

TEST(Records, ArrayItemCopyKeepsTargetPlace)
{
    std::vector<unsigned char> source(12, 0), target(12, 0);
    auto* from = reinterpret_cast<CArrayItem*>(ConstructItemOfClass(kClassArrayItem, source.data()));
    auto* to = reinterpret_cast<CArrayItem*>(ConstructItemOfClass(kClassArrayItem, target.data()));
    from->SetIndex(7);
    from->Rec().flags = kArrayLast | 0x01;
    to->SetIndex(2);
    to->Rec().flags = 0;
    EXPECT_TRUE(from->CopyTo(*to));
    EXPECT_EQ(to->GetIndex(), 2);
    EXPECT_EQ(to->Rec().flags, 0x01);
    EXPECT_EQ(from->GetNextElement(), nullptr);
}

} // namespace
