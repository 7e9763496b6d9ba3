/*
 * Exercises a track-bar, whose items are records of varying length lying one after another in a
 * run closed by an end record. The fixture tests start from the run that Init makes, change it by
 * inserting, marking, resizing or loading records, and then walk it with GetItems and GetNext.
 * Marking a record deleted leaves it in the run, so a walk has to test for it until Compact takes
 * it out. Two helpers write file bytes by hand, one for the chunk form and one for the older
 * packed form, so that broken input can be fed to the readers. A test that frees the run gets a
 * new one, from Init or Load, before the fixture releases the track-bar.
 */
#include "RecordTestSupport.h"

#include "foundation/Errors.h"
#include "model/BlockTable.h"
#include "model/LiveItems.h"
#include "model/ScoreContext.h"
#include "model/ScoreContextSaver.h"
#include "model/TrkBar.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Kind bytes of the records. The sizes checked below rest on them: a new kNote record takes 38
// bytes and a new kRest record 20.
constexpr uint8_t kNote = 144;
constexpr uint8_t kRest = 128;
constexpr uint8_t kPict = 26;

// A track-bar record with its own run, freed at the end of the test.
class TrkBarFixture : public ::testing::Test
{
protected:
    // The 24 zero bytes match the length InitGivesAnEmptyRun expects of the track-bar's own
    // record. Construct is given their address, so the vector must not be resized afterwards: that
    // could move the bytes away from m_trkBar.
    TrkBarFixture() : m_record(24, 0)
    {
        m_trkBar = CTrkBar::Construct(m_record.data());
        EXPECT_TRUE(m_trkBar->Init(3, 7));
    }
    // The destructor body runs before the members are destroyed, so m_record still holds its bytes
    // when Release is called.
    ~TrkBarFixture() override { m_trkBar->Release(); }

    CTrkBar& TrkBar() { return *m_trkBar; }

    // The (kind, time) of the live records, in run order.
    std::vector<std::pair<int, int>> Live()
    {
        std::vector<std::pair<int, int>> live;
        // The end record is the loop's only stop, so this helper is for whole runs; it has no
        // check for a broken length.
        for (CBarItem* item = TrkBar().GetItems(); !item->IsEnd(); item = item->GetNext())
            if (!item->IsDeleted())
                live.emplace_back(item->GetKind(), item->GetTime());
        return live;
    }

    std::vector<unsigned char> m_record;
    // Points to the track-bar set up over m_record. It is given up through Release and not through
    // delete, as the vector owns the memory.
    CTrkBar* m_trkBar;
};

// An empty run is not zero bytes long: it holds the end record, whose 14 bytes make up the whole
// total size.
TEST_F(TrkBarFixture, InitGivesAnEmptyRun)
{
    EXPECT_EQ(TrkBar().GetTrackIndex(), 3);
    EXPECT_EQ(TrkBar().GetBarIndex(), 7);
    EXPECT_EQ(TrkBar().GetKind(), 4);
    EXPECT_EQ(TrkBar().GetRecordLength(), 24);
    EXPECT_TRUE(TrkBar().GetItems()->IsEnd());
    EXPECT_EQ(TrkBar().GetItems()->GetRecordLength(), 14);
    EXPECT_EQ(TrkBar().GetTotalSize(), 14);
}

// A new record goes behind live records of the same or an earlier time and ahead of the first live
// one that is later. Deleted records take no part in the comparison, even though they still lie in
// the run.
TEST_F(TrkBarFixture, InsertionKeepsTimeOrder)
{
    // One starting run and one insertion. The sign in before marks deletion, so a deleted rest at
    // time 0 cannot be expressed: -0 is just 0.
    struct Case
    {
        const char* what;
        std::vector<int> before; // times of live rests; negative: a deleted rest at -time
        int time;
        std::vector<int> after; // times of the live records afterwards, the new one as 1000+t
    };
    // In the first case the note at 480 passes 0 and both rests at 480 and stops ahead of 960. It
    // is listed as 1000 + 480 = 1480, which tells it apart from the rests of equal time.
    const Case kCases[] = {
        {"after every record of its time", {0, 480, 480, 960}, 480, {0, 480, 480, 1480, 960}},
        {"first into an empty run", {}, 0, {1000}},
        {"a deleted later record does not stop it", {-960, 500}, 600, {500, 1600}},
        {"before a later record", {960}, 0, {1000, 960}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(TrkBar().Init(3, 7)); // the previous block is released below
        for (int t : c.before) {
            // Appended in order: each time is at least the last live one.
            CBarItem* item = TrkBar().Items().InsertAtTime(32000, 20);
            ASSERT_NE(item, nullptr);
            // InsertAtTime was given only a place and a size; 32000 is later than any time in the
            // cases, which puts the record last. Length, kind and time are therefore filled in
            // here, and the real time replaces the 32000 used for placing.
            item->Header().length = 20;
            ConstructItemOfKind(kRest, item);
            item->SetTime(static_cast<int16_t>(t < 0 ? -t : t));
            if (t < 0)
                item->MarkDeleted();
        }
        CBarItem* inserted = TrkBar().InsertNewItem(kNote, static_cast<int16_t>(c.time));
        ASSERT_NE(inserted, nullptr);
        EXPECT_EQ(inserted->GetRecordLength(), 38);
        std::vector<int> after;
        // The deleted rests are still in the run, as no Compact was called, and must be skipped
        // for the comparison with c.after.
        for (CBarItem* item = TrkBar().GetItems(); !item->IsEnd(); item = item->GetNext())
            if (!item->IsDeleted())
                after.push_back(item->GetKind() == kNote ? 1000 + item->GetTime()
                                                         : item->GetTime());
        EXPECT_EQ(after, c.after);
        TrkBar().FreeItems(true);
    }
    // The last case freed its run, so a new one is made for the fixture's Release.
    ASSERT_TRUE(TrkBar().Init(3, 7));
}

// The walk over live records checks each record as it comes to it: it skips deleted ones, stops
// at the end record, and where the run is broken it ends after the records before the break,
// never reading past the run's length (the block may hold more bytes than the run).
TEST_F(TrkBarFixture, LiveWalkEndsAtTheEndRecordOrTheBreak)
{
    // One way of damaging the run, with the times the walk should still report. The damage is done
    // to the third record or to the end record, so the records ahead of it stay readable.
    struct Case
    {
        const char* what;
        int brokenLength; // 0: the third record keeps its length
        bool endLost;     // the end record's kind is overwritten
        std::vector<int> times;
    };
    const Case kCases[] = {
        {"whole run, deleted record skipped", 0, false, {0, 960, 1440}},
        {"length shorter than the header", 6, false, {0}},
        {"length past the run", 500, false, {0}},
        {"no end record within the run", 0, true, {0, 960, 1440}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // The 64 rests bring the run to 64 * 20 + 14 = 1294 bytes. Once they are deleted and
        // compacted away, 14 bytes remain, and the four records inserted next make it 20 + 38 + 20
        // + 20 + 14 = 112.
        ASSERT_TRUE(TrkBar().Init(3, 7));
        // Enough records that the block has grown past the run's length.
        for (int t = 0; t < 64; ++t)
            TrkBar().InsertNewItem(kRest, int16_t(4000 + t));
        TrkBar().Compact(); // nothing deleted: the run keeps its length
        // MarkDeleted only flags a record and leaves its length alone, so it can be called while
        // the loop walks the same run.
        for (CBarItem* item = TrkBar().GetItems(); !item->IsEnd(); item = item->GetNext())
            item->MarkDeleted();
        TrkBar().Compact();
        TrkBar().InsertNewItem(kRest, 0);
        TrkBar().InsertNewItem(kNote, 480)->MarkDeleted();
        TrkBar().InsertNewItem(kRest, 960);
        TrkBar().InsertNewItem(kRest, 1440);
        // GetNext also steps onto deleted records, so the third one is the rest at 960, behind the
        // deleted note. It starts at byte 20 + 38 = 58; with a length of 500 its successor would
        // lie at 558, past the run's 112 bytes but below the 1294 it once had.
        CBarItem* third = TrkBar().GetItems()->GetNext()->GetNext();
        if (c.brokenLength)
            third->Header().length = int16_t(c.brokenLength);
        if (c.endLost) {
            // Found by walking from the third record, which works because the case that loses the
            // end record leaves that record's length alone.
            CBarItem* end = third->GetNext()->GetNext();
            end->Header().kind = kRest;
            // With the deleted flag the former end record is skipped and not reported as a rest,
            // so the three real times are still expected. The walk then has to stop by the run's
            // length, since no end record is left.
            end->Rec().flags |= kItemDeleted;
        }
        std::vector<int> times;
        // Returning false lets the walk go on: in the whole-run case it reaches all three live
        // records. With a broken length only time 0 is expected, so a record's length has to be
        // checked before the record is passed to the callback.
        ForEachLiveItem(&TrkBar(), [&](CBarItem& item) {
            times.push_back(item.GetTime());
            return false;
        });
        EXPECT_EQ(times, c.times);
        TrkBar().FreeItems(true);
    }
    ASSERT_TRUE(TrkBar().Init(3, 7));
}

// Without a minimum length for the kind there is no size to give a new record, so the answer is
// null. Kind 4 is the track-bar's own kind, which is not an item.
TEST_F(TrkBarFixture, NoMinimumLengthNoRecord)
{
    EXPECT_EQ(TrkBar().InsertNewItem(200, 0), nullptr);
    EXPECT_EQ(TrkBar().InsertNewItem(4, 0), nullptr);
}

// The run shrinks from 20 + 38 + 20 + 14 = 92 bytes to 54 when the note goes. Compact also clears
// kItemNew on the records it keeps, so the flag does not outlast a compaction.
TEST_F(TrkBarFixture, CompactRemovesDeletedRecords)
{
    TrkBar().InsertNewItem(kRest, 0);
    TrkBar().InsertNewItem(kNote, 480)->MarkDeleted();
    TrkBar().InsertNewItem(kRest, 960)->Rec().flags |= kItemNew;
    TrkBar().Compact();
    EXPECT_EQ(Live(), (std::vector<std::pair<int, int>>{{kRest, 0}, {kRest, 960}}));
    EXPECT_EQ(TrkBar().GetTotalSize(), 20 + 20 + 14);
    EXPECT_EQ(TrkBar().GetItems()->GetNext()->Rec().flags & kItemNew, 0);
    // Nothing deleted: nothing moves.
    CBarItem* first = TrkBar().GetItems();
    TrkBar().Compact();
    EXPECT_EQ(TrkBar().GetItems(), first);
    EXPECT_EQ(TrkBar().GetTotalSize(), 54);
}

TEST_F(TrkBarFixture, ResizeAndDuplicate)
{
    TrkBar().InsertNewItem(kRest, 0);
    CBarItem* note = TrkBar().InsertNewItem(kNote, 480);
    // The size argument is a change and not a new length: 38 + 16 = 54, and -16 brings it back to
    // 38. The returned pointer replaces the old one, because a resized run may lie at another
    // address.
    note = TrkBar().ResizeItem(note, 16);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetRecordLength(), 54);
    EXPECT_TRUE(note->GetNext()->IsEnd());
    note = TrkBar().ResizeItem(note, -16);
    EXPECT_EQ(note->GetRecordLength(), 38);
    // The copy keeps the time of its source and lands ahead of the note at 480. CountEvents gives
    // 3, so the end record is not counted.
    CBarItem* rest = TrkBar().DuplicateItem(TrkBar().GetItems());
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(Live(), (std::vector<std::pair<int, int>>{{kRest, 0}, {kRest, 0}, {kNote, 480}}));
    EXPECT_EQ(TrkBar().CountEvents(), 3);
}

TEST_F(TrkBarFixture, CopyToGivesTheTargetItsOwnRun)
{
    TrkBar().InsertNewItem(kRest, 240);
    std::vector<unsigned char> other(24, 0);
    CTrkBar* copy = CTrkBar::Construct(other.data());
    // The target starts with indexes 0 and 0, so the 7 and 3 found later can only have come from
    // CopyTo.
    ASSERT_TRUE(copy->Init(0, 0));
    EXPECT_TRUE(TrkBar().CopyTo(*copy));
    EXPECT_EQ(copy->GetBarIndex(), 7);
    EXPECT_EQ(copy->GetTrackIndex(), 3);
    EXPECT_NE(copy->GetItems(), TrkBar().GetItems());
    EXPECT_EQ(copy->GetItems()->GetTime(), 240);
    // Counted after the copy was made, so the drop of one on Release is the block of the copy's
    // own run; the source keeps its block.
    const uint32_t handles = CBlockTable::CountInUse();
    copy->Release();
    EXPECT_EQ(CBlockTable::CountInUse(), handles - 1);
}

// Position decides first. At equal positions the order does not follow insertion: the dynamic
// comes ahead of the note at 500 although the note was inserted first.
TEST_F(TrkBarFixture, SortedListOrdersByPosition)
{
    TrkBar().InsertNewItem(kNote, 0)->SetPosition(500);
    TrkBar().InsertNewItem(23, 0)->SetPosition(0);   // key signature
    TrkBar().InsertNewItem(kRest, 0)->SetPosition(0);
    TrkBar().InsertNewItem(20, 0)->SetPosition(500); // dynamic
    TrkBar().InsertNewItem(171, 0);                   // MIDI data: left out
    HGLOBAL list = nullptr;
    ASSERT_EQ(TrkBar().BuildSortedList(list), 4);
    // The list holds pointers to the records, not copies, so it has to be read before anything
    // changes the run.
    auto* items = static_cast<CBarItem**>(GlobalLock(list));
    std::vector<int> kinds;
    for (int i = 0; i < 4; ++i)
        kinds.push_back(items[i]->GetKind());
    EXPECT_EQ(kinds, (std::vector<int>{23, kRest, 20, kNote}));
    GlobalUnlock(list);
    GlobalUnlock(list);
    // BuildSortedList hands the memory over to its caller, which has to free it.
    GlobalFree(list);
}

TEST_F(TrkBarFixture, MakeCurrentSetsTheContext)
{
    // Built before MakeCurrent changes the global context, which from then on points at a
    // track-bar that ends with this test.
    CScoreContextSaver saver;
    TrkBar().MakeCurrent();
    EXPECT_EQ(gScoreContext.trkBar, &TrkBar());
}

// Deleted records are left out of both the count and the data. Three live records and the end
// record give a count of 4.
TEST_F(TrkBarFixture, WriteItemsCountsLiveRecordsAndTheEnd)
{
    // MIDI data records are bar-item headers only, so they read back without their own class.
    constexpr uint8_t kController = 171;
    constexpr uint8_t kPitchBend = 174;
    TrkBar().InsertNewItem(kController, 0);
    TrkBar().InsertNewItem(kPitchBend, 240)->MarkDeleted();
    TrkBar().InsertNewItem(kController, 480);
    TrkBar().InsertNewItem(kController, 960)->MarkDeleted();
    // (data items take no voice through SetVoice; the voice bits are set directly)
    TrkBar().InsertNewItem(kPitchBend, 960)->Rec().flags |= 3 << kVoiceShift;
    auto bytes = WriteChunk([&](CChunkStream& stream) { TrkBar().WriteItems(stream); });
    // A fatal check, because the lines after it index up to bytes[9].
    ASSERT_GE(bytes.size(), 10u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "BDAT");
    // The count is a two-byte number with its high byte first, at offset 8: behind the four-byte
    // tag and four more bytes.
    EXPECT_EQ(bytes[8], 0);
    EXPECT_EQ(bytes[9], 4);
    // Read back into another track-bar: the live records and the end record.
    std::vector<unsigned char> other(24, 0);
    CTrkBar* back = CTrkBar::Construct(other.data());
    ASSERT_TRUE(back->Init(0, 0));
    CMemFile file(bytes.data(), bytes.size());
    CChunkStream stream;
    stream.SetFile(&file);
    back->ReadItems(stream);
    std::vector<std::pair<int, int>> live;
    for (CBarItem* item = back->GetItems(); !item->IsEnd(); item = item->GetNext())
        live.emplace_back(item->GetKind(), item->GetTime());
    EXPECT_EQ(live, (std::vector<std::pair<int, int>>{
                        {kController, 0}, {kController, 480}, {kPitchBend, 960}}));
    // The third record had voice 3 set in its flags, which shows that the voice bits survive
    // writing and reading.
    EXPECT_EQ(back->GetItems()->GetNext()->GetNext()->GetVoice(), 3);
    // The total is 70 bytes: 42 for the three data records, 14 for the end record and 14 more. The
    // number of records therefore cannot be worked out from the total size; the walk above goes by
    // the end record.
    EXPECT_EQ(back->GetTotalSize(), 3 * 14 + 14 + 14);
    back->Release();
}

// One "BDAT" chunk from record bodies written by hand: count, then the records.
std::vector<unsigned char> BdatChunk(int count, const std::vector<std::vector<int>>& records)
{
    // The count is passed separately from the records so that a test can make the two disagree.
    return WriteChunk([&](CChunkStream& stream) {
        stream.BeginChunk(ChunkTag("BDAT"), count);
        for (const auto& record : records) {
            // The first number of a record is its length, written as a short; the others go out as
            // single bytes. The stored length is 4 more than the bytes written: kEnd says 14 but
            // takes 2 + 8 = 10 in the chunk.
            stream.WriteShort(static_cast<int16_t>(record[0])); // length
            for (std::size_t i = 1; i < record.size(); ++i)
                stream.WriteByte(static_cast<uint8_t>(record[i]));
        }
        stream.EndChunk(count);
    });
}

const std::vector<int> kEnd = {14, 255, 0, 0, 0, 0, 0, 0, 0};
const std::vector<int> kRestRecord = {20, 128, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6};

// Two different treatments: a picture leaves no trace in the run, while an unknown kind is kept
// but flagged deleted, so it goes at the next Compact. The chunk's count of 4 still includes the
// picture.
TEST_F(TrkBarFixture, PicturesAreDroppedAndUnknownKindsDeleted)
{
    std::vector<int> picture = {20, kPict, 0, 0, 0, 0, 0, 0, 0, 9, 9, 9, 9, 9, 9};
    std::vector<int> unknown = {16, 200, 0, 0, 0, 0, 0, 0, 0, 7, 7};
    auto bytes = BdatChunk(4, {kRestRecord, picture, unknown, kEnd});
    CMemFile file(bytes.data(), bytes.size());
    CChunkStream stream;
    stream.SetFile(&file);
    TrkBar().ReadItems(stream);
    CBarItem* first = TrkBar().GetItems();
    EXPECT_EQ(first->GetKind(), kRest);
    CBarItem* second = first->GetNext();
    EXPECT_EQ(second->GetKind(), 200);
    EXPECT_TRUE(second->IsDeleted());
    EXPECT_TRUE(second->GetNext()->IsEnd());
    TrkBar().Compact();
    EXPECT_EQ(Live(), (std::vector<std::pair<int, int>>{{kRest, 0}}));
    EXPECT_TRUE(TrkBar().GetItems()->GetNext()->IsEnd());
}

TEST_F(TrkBarFixture, BadChunksAreRefused)
{
    // A chunk that breaks one rule of the format. The count must match the records, lengths must
    // fit both header and chunk, and the one end record must come last.
    struct Case
    {
        const char* what;
        int count;
        std::vector<std::vector<int>> records;
    };
    const Case kCases[] = {
        {"no records at all", 0, {}},
        {"count larger than the chunk", 40, {kRestRecord, kEnd}},
        {"more records counted than written", 3, {kRestRecord, kEnd}},
        {"missing end record", 1, {kRestRecord}},
        {"end record before the last", 3, {kEnd, kRestRecord, kEnd}},
        {"length shorter than the header", 2, {{6, 128, 0, 0, 0, 0, 0, 0, 0}, kEnd}},
        {"negative length", 2, {{-20, 128, 0, 0, 0, 0, 0, 0, 0}, kEnd}},
        {"length runs past the chunk", 2, {{300, 128, 0, 0, 0, 0, 0, 0, 0, 1}, kEnd}},
        {"a page in a bar", 2, {{68, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, kEnd}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        auto bytes = BdatChunk(c.count, c.records);
        CMemFile file(bytes.data(), bytes.size());
        CChunkStream stream;
        stream.SetFile(&file);
        // Reset for each case, so that the code checked below cannot be left over from the case
        // before.
        gErrorCode = 0;
        EXPECT_THROW(TrkBar().ReadItems(stream), CException);
        EXPECT_EQ(gErrorCode, kErrBadFormat);
        // The run stays valid: just the end record.
        EXPECT_TRUE(TrkBar().GetItems()->IsEnd());
        // The end record at offset 0 means that nothing read before the failure stays behind. The
        // next case relies on this, as it reads into the same track-bar without a new Init.
        EXPECT_EQ(TrkBar().Items().FindEnd(), 0);
    }
}

// The older packed form of a track-bar: its own record, then the byte count and packed run.
std::vector<unsigned char> OlderTrkBar(const std::vector<std::vector<unsigned char>>& records)
{
    // The track-bar's own record takes 20 bytes here against 24 in memory, with its length at byte
    // 0 and its kind, 4, at byte 2.
    std::vector<unsigned char> bytes(20, 0);
    bytes[0] = 20; // stored length of the track-bar record
    bytes[2] = 4;
    std::vector<unsigned char> run;
    for (const auto& r : records)
        run.insert(run.end(), r.begin(), r.end());
    // The byte count of the run is stored low byte first, at offsets 20 to 23, directly ahead of
    // the records.
    const uint32_t n = static_cast<uint32_t>(run.size());
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<unsigned char>(n >> (8 * i)));
    bytes.insert(bytes.end(), run.begin(), run.end());
    return bytes;
}

// Stored lengths in this form are 4 less than in memory: the hairpin grows from 30 to 34 bytes.
// Loading also fills in values the file does not hold, such as the no-playback flag on both
// records.
TEST_F(TrkBarFixture, OlderFileBringsItemsToCurrentMeaning)
{
    std::vector<unsigned char> symbol(24, 0);
    symbol[0] = 24;
    symbol[2] = 22;
    symbol[16] = 208; // sustain pedal
    std::vector<unsigned char> hairpin(30, 0);
    hairpin[0] = 30;
    hairpin[2] = 19;
    hairpin[10] = 1; // decrescendo
    std::vector<unsigned char> end(10, 0);
    end[0] = 10;
    end[2] = 255;
    auto bytes = OlderTrkBar({symbol, hairpin, end});
    CMemFile file(bytes.data(), bytes.size());
    TrkBar().FreeItems(true);
    TrkBar().Load(file);
    // The whole file is used up: 20 bytes of record, 4 of count and 24 + 30 + 10 = 64 of run make
    // 88.
    EXPECT_EQ(file.GetPosition(), bytes.size());
    CBarItem* first = TrkBar().GetItems();
    EXPECT_EQ(first->GetKind(), 22);
    EXPECT_EQ(first->Rec().workFlags & kWorkNoPlayback, kWorkNoPlayback);
    CBarItem* second = first->GetNext();
    EXPECT_EQ(second->GetKind(), 19);
    EXPECT_EQ(second->GetRecordLength(), 34);
    EXPECT_EQ(second->Rec().workFlags & kWorkNoPlayback, kWorkNoPlayback);
    // No byte of the stored hairpin is 110 or 50, so both values come from the loading itself.
    EXPECT_EQ(second->Bytes()[30], 110);
    EXPECT_EQ(second->Bytes()[33], 50);
    EXPECT_TRUE(second->GetNext()->IsEnd());
}

TEST_F(TrkBarFixture, OlderFileWithBrokenRunIsRefused)
{
    std::vector<unsigned char> rest(16, 0);
    rest[0] = 16;
    rest[2] = 128;
    // With a length of 0 a walk would stay on the same record for ever, so such a record has to be
    // refused.
    std::vector<unsigned char> zero(10, 0); // a length that is not positive
    struct Case
    {
        const char* what;
        std::vector<std::vector<unsigned char>> records;
    };
    const Case kCases[] = {
        {"no end record", {rest}},
        {"length not positive", {rest, zero}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        auto bytes = OlderTrkBar(c.records);
        CMemFile file(bytes.data(), bytes.size());
        TrkBar().FreeItems(true);
        gErrorCode = 0;
        // Taken after the old run is freed. The count must be the same after the exception, so a
        // Load that fails has to give back any block it took.
        const uint32_t handles = CBlockTable::CountInUse();
        EXPECT_THROW(TrkBar().Load(file), CException);
        EXPECT_EQ(gErrorCode, kErrBadFormat);
        EXPECT_EQ(CBlockTable::CountInUse(), handles);
    }
    // A byte count larger than the file.
    auto bytes = OlderTrkBar({rest});
    // Changes the low byte of the run's byte count from 16 to 255, while only 16 bytes follow.
    bytes[20] = 0xFF;
    CMemFile file(bytes.data(), bytes.size());
    EXPECT_THROW(TrkBar().Load(file), CException);
    ASSERT_TRUE(TrkBar().Init(3, 7));
}

} // namespace
