/*
 * Exercises the score model's typed element arrays through the base array's interface: sizing,
 * insertion, removal, cloning, and the chunk and raw stored forms. Numbering reads back the
 * indices and last-element flags kept in the elements, while Mark and MarkOf use one byte of an
 * element as an identity that can be followed when elements move or are copied. The tests of
 * refused input share the global gErrorCode and reset it around the read; the ownership test
 * compares a global block count with its starting value.
 */
#include "model/ScoreArray.h"

#include "foundation/Errors.h"
#include "model/ArrayItem.h"
#include "model/Bar.h"
#include "model/BarArray.h"
#include "model/BlockTable.h"
#include "model/ChunkStream.h"
#include "model/KindRegistry.h"
#include "model/Line.h"
#include "model/LineArray.h"
#include "model/PageArray.h"
#include "model/StaffArray.h"
#include "model/TrackArray.h"
#include "model/TrkBar.h"
#include "model/TrkBarArray.h"
#include "platform/MemFile.h"
#include "platform/UserException.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Each element's index, and the indices of the elements that carry the last-element flag.
struct TNumbering
{
    std::vector<int> indices;
    std::vector<int> flagged;
};

// Takes the state from the elements and not from the array, so a test sees what was stored in
// them. Three elements in order give indices 0, 1, 2 and flagged 2; an empty array skips the loop
// and gives two empty lists.
TNumbering Numbering(CScoreArray& array)
{
    TNumbering n;
    for (int16_t i = 0; i < array.GetCount(); ++i) {
        n.indices.push_back(array.GetElement(i)->GetIndex());
        if (array.GetElement(i)->IsLastElement())
            n.flagged.push_back(i);
    }
    return n;
}

// Marks an element through a byte its class does not look at.
void Mark(CScoreArray& array, int16_t i, uint8_t mark)
{
    // The byte is the element's last one, at element size minus 1. New elements are expected to
    // hold 0 there, so a test that wants to recognise an element gives it a nonzero mark.
    array.GetElement(i)->Bytes()[array.GetElementSize() - 1] = mark;
}

uint8_t MarkOf(CScoreArray& array, int16_t i)
{
    return array.GetElement(i)->Bytes()[array.GetElementSize() - 1];
}

} // namespace

TEST(ScoreArray, TypedArraysMatchTheirElementClasses)
{
    struct Case
    {
        // Held by the base class, so that one loop can check arrays of different element classes;
        // the case owns its array.
        std::unique_ptr<CScoreArray> array;
        EItemClass itemClass;
        const char* tag;
    };
    Case cases[] = {
        {std::make_unique<CTrackArray>(), kClassTrack, "TRAK"},
        {std::make_unique<CPageArray>(), kClassPage, "PAGE"},
        {std::make_unique<CStaffArray>(), kClassStaff, "STAF"},
        {std::make_unique<CLineArray>(), kClassLine, "LINE"},
        {std::make_unique<CBarArray>(), kClassBar, "BAR "},
        {std::make_unique<CTrkBarArray>(), kClassTrkBar, "BDAT"},
        {std::make_unique<CScoreArray>(), kClassArrayItem, "ITEM"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(c.array->GetElementSize(), GetClassInfo(c.itemClass).length);
        const uint32_t tag = c.array->GetElementTag();
        // Compares the tag's bytes as they lie in memory, so the four characters must be in
        // reading order there, whatever number the integer makes.
        EXPECT_EQ(std::memcmp(&tag, c.tag, 4), 0);
        // Two elements are made so that the headers checked below belong to index 1, whose address
        // depends on the element size.
        ASSERT_TRUE(c.array->SetSize(2));
        EXPECT_EQ(c.array->GetElement(1)->Header().classWord, uint32_t(c.itemClass));
        EXPECT_EQ(c.array->GetElement(1)->Header().length, c.array->GetElementSize());
    }
}

TEST(ScoreArray, RemovalRenumbersAndFlagsTheNewLast)
{
    CPageArray pages;
    ASSERT_TRUE(pages.SetSize(3));
    EXPECT_EQ(Numbering(pages).flagged, std::vector<int>{2});
    pages.RemoveAt(2);
    EXPECT_EQ(Numbering(pages).indices, (std::vector<int>{0, 1}));
    EXPECT_EQ(Numbering(pages).flagged, std::vector<int>{1});
    pages.RemoveAt(5); // beyond the count: ignored
    EXPECT_EQ(pages.GetCount(), 2);
    // After the first removal the remaining element slides down to index 0, so removing index 0
    // twice empties the array.
    pages.RemoveAt(0);
    pages.RemoveAt(0);
    EXPECT_EQ(pages.GetCount(), 0);
    EXPECT_TRUE(Numbering(pages).flagged.empty());
}

TEST(ScoreArray, InsertEmptyClearsConstructsAndRenumbers)
{
    CStaffArray staves;
    ASSERT_TRUE(staves.SetSize(2));
    Mark(staves, 0, 10);
    Mark(staves, 1, 11);
    // Inserting at 0 shifts the marked elements from 0 and 1 to 1 and 2, so the marks should read
    // 0, 10, 11 afterwards. The flag must move with the numbering and end on index 2 alone.
    auto* gap = static_cast<unsigned char*>(staves.InsertEmpty(0));
    ASSERT_NE(gap, nullptr);
    EXPECT_EQ(Numbering(staves).indices, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Numbering(staves).flagged, std::vector<int>{2});
    EXPECT_EQ(MarkOf(staves, 0), 0);
    EXPECT_EQ(MarkOf(staves, 1), 10);
    EXPECT_EQ(MarkOf(staves, 2), 11);
    EXPECT_EQ(staves.GetElement(0)->Header().classWord, uint32_t(kClassStaff));
}

TEST(ScoreArray, SetSizeClearsNewElementsAndKeepsTheFirst)
{
    CTrackArray tracks;
    ASSERT_TRUE(tracks.SetSize(2));
    Mark(tracks, 0, 7);
    Mark(tracks, 1, 8);
    // Growing from 2 to 5 must keep marks 7 and 8 and give zeroed elements at 2, 3 and 4.
    ASSERT_TRUE(tracks.SetSize(5));
    EXPECT_EQ(MarkOf(tracks, 1), 8);
    for (int16_t i = 2; i < 5; ++i)
        EXPECT_EQ(MarkOf(tracks, i), 0);
    EXPECT_EQ(Numbering(tracks).flagged, std::vector<int>{4});
    // Shrinking drops the tail: element 0 keeps its mark 7, takes over the last-element flag, and
    // the data size falls to that of one element.
    ASSERT_TRUE(tracks.SetSize(1));
    EXPECT_EQ(MarkOf(tracks, 0), 7);
    EXPECT_EQ(Numbering(tracks).flagged, std::vector<int>{0});
    EXPECT_EQ(tracks.GetDataSize(), CTrackArray::kElementSize);
}

TEST(ScoreArray, ElementsReleaseWhatTheyOwn)
{
    // The block count is shared by the whole process, so the test measures differences from this
    // value and does not expect zero at the start.
    const uint32_t before = CBlockTable::CountInUse();
    {
        // The inner scope ends the array's life before the final count, which makes its destructor
        // part of the test.
        CTrkBarArray bars;
        ASSERT_TRUE(bars.SetSize(3));
        for (int16_t i = 0; i < 3; ++i)
            ASSERT_TRUE(static_cast<CTrkBar*>(bars.GetElement(i))->Init(0, i));
        EXPECT_EQ(CBlockTable::CountInUse(), before + 3);
        // Both ways of losing elements must release their blocks: RemoveAt takes the count from 3
        // to 2, and shrinking to one element takes it from 2 to 1.
        bars.RemoveAt(1);
        EXPECT_EQ(CBlockTable::CountInUse(), before + 2);
        ASSERT_TRUE(bars.SetSize(1));
        EXPECT_EQ(CBlockTable::CountInUse(), before + 1);
    }
    EXPECT_EQ(CBlockTable::CountInUse(), before) << "the destructor released the rest";
}

TEST(ScoreArray, ChunkFormRoundTrip)
{
    // Written, read and written again: the same bytes, and every element of its class.
    CPageArray pages;
    ASSERT_TRUE(pages.SetSize(3));
    auto write = [](CScoreArray& array) {
        CMemFile file;
        {
            // The stream lives in an inner scope and is destroyed before the file's bytes are
            // taken, so whatever it still writes at its end is included.
            CChunkStream stream;
            stream.SetFile(&file);
            array.WriteChunk(stream, ChunkTag("PAGL"));
        }
        return file.GetBytes();
    };
    const std::vector<unsigned char> bytes = write(pages);
    // Guards the reads below: four bytes of tag, then a two-byte count with its high byte first,
    // so the 3 stands at offset 5.
    ASSERT_GE(bytes.size(), 6u);
    EXPECT_EQ(std::memcmp(bytes.data(), "PAGL", 4), 0) << "list tag and count, no framing";
    EXPECT_EQ(bytes[5], 3);

    CMemFile file(bytes.data(), bytes.size());
    CPageArray copy;
    CChunkStream stream;
    stream.SetFile(&file);
    copy.ReadChunk(stream, ChunkTag("PAGL"));
    ASSERT_EQ(copy.GetCount(), 3);
    EXPECT_EQ(copy.GetElement(2)->Header().classWord, uint32_t(kClassPage));
    // Indices and flags are set again before the second write, so that the copy's elements are
    // numbered like the source's when the bytes are compared.
    copy.RenumberElements();
    EXPECT_EQ(write(copy), bytes);
}

TEST(ScoreArray, CopiedSystemsOwnTheirStaves)
{
    CLineArray lines;
    ASSERT_TRUE(lines.SetSize(2));
    for (int16_t i = 0; i < 2; ++i)
        ASSERT_TRUE(static_cast<CLine*>(lines.GetElement(i))->Init(nullptr));
    std::unique_ptr<CStdArray> copy(lines.Clone());
    ASSERT_NE(copy, nullptr);
    // The clone comes back as the base type; the cast proves that it is a line array and only
    // borrows the object, which the unique_ptr above still owns.
    auto* copied = dynamic_cast<CLineArray*>(copy.get());
    ASSERT_NE(copied, nullptr);
    for (int16_t i = 0; i < 2; ++i) {
        CStaffArray* own = static_cast<CLine*>(lines.GetElement(i))->GetStaves();
        CStaffArray* theirs = static_cast<CLine*>(copied->GetElement(i))->GetStaves();
        ASSERT_NE(theirs, nullptr);
        // Equal pointers would mean that two systems share one staff array, so that a change
        // through one would show in the other.
        EXPECT_NE(theirs, own);
    }
}

TEST(ScoreArray, AnElementOfAnotherKindIsBadFormat)
{
    // A page (kind 0, 68 bytes) where the track list expects tracks.
    CPageArray pages;
    ASSERT_TRUE(pages.SetSize(1));
    CMemFile file;
    {
        CChunkStream stream;
        stream.SetFile(&file);
        // The pages are written under the track list's tag, so the list itself is accepted and the
        // mismatch lies in the element alone.
        pages.WriteChunk(stream, ChunkTag("TRKL"));
    }
    file.SeekToBegin();
    CTrackArray tracks;
    CChunkStream stream;
    stream.SetFile(&file);
    // Cleared first, so that the code checked after the throw comes from this read; it is cleared
    // again at the end for the tests that follow.
    gErrorCode = kErrNone;
    EXPECT_THROW(tracks.ReadChunk(stream, ChunkTag("TRKL")), CUserException);
    EXPECT_EQ(gErrorCode, kErrBadFormat);
    // The failed read must leave the array usable: its one element is still of the track class,
    // not of the class found in the file.
    ASSERT_EQ(tracks.GetCount(), 1);
    EXPECT_EQ(tracks.GetElement(0)->Header().classWord, uint32_t(kClassTrack));
    gErrorCode = kErrNone;
}

TEST(ScoreArray, RawFormRoundTrip)
{
    CScoreArray items;
    ASSERT_TRUE(items.SetSize(2));
    Mark(items, 0, 0x21);
    Mark(items, 1, 0x22);
    CMemFile file;
    items.WriteToFile(file, ChunkTag("ARRY"));
    file.SeekToBegin();
    CScoreArray copy;
    // The raw reader is not told the tag, unlike ReadChunk, and the element size must still be the
    // class's own after reading.
    copy.ReadFromFile(file);
    ASSERT_EQ(copy.GetCount(), 2);
    EXPECT_EQ(MarkOf(copy, 0), 0x21);
    EXPECT_EQ(MarkOf(copy, 1), 0x22);
    EXPECT_EQ(copy.GetElementSize(), CScoreArray::kElementSize);
}

TEST(ScoreArray, AnElementCannotReadPastItsSize)
{
    // An element whose stored length is 300 in an array of 12-byte elements.
    std::vector<unsigned char> bytes = {'I', 'T', 'M', 'L', 0, 1, 1, 44, 0, 0};
    // In the bytes above, 0, 1 is a count of one and 1, 44 is the length 1 * 256 + 44 = 300. The
    // 400 filler bytes cover that length, so the read must fail because of the element's size and
    // not because the data ran out.
    bytes.resize(bytes.size() + 400, 0x55);
    CMemFile file(bytes.data(), bytes.size());
    CScoreArray items;
    CChunkStream stream;
    stream.SetFile(&file);
    gErrorCode = kErrNone;
    EXPECT_THROW(items.ReadChunk(stream, ChunkTag("ITML")), CUserException);
    EXPECT_EQ(gErrorCode, kErrBadFormat);
    EXPECT_EQ(items.GetElement(0)->Header().length, CScoreArray::kElementSize);
    gErrorCode = kErrNone;
}

TEST(ScoreArray, CopiesAreIndependent)
{
    CPageArray pages;
    ASSERT_TRUE(pages.SetSize(2));
    Mark(pages, 1, 0x33);
    std::unique_ptr<CStdArray> copy(pages.Clone());
    ASSERT_NE(copy, nullptr);
    auto* copyPages = dynamic_cast<CPageArray*>(copy.get());
    ASSERT_NE(copyPages, nullptr);
    EXPECT_EQ(MarkOf(*copyPages, 1), 0x33);
    // Changes the source after cloning; the copy must still show 0x33, the mark it was cloned
    // with.
    Mark(pages, 1, 0x44);
    EXPECT_EQ(MarkOf(*copyPages, 1), 0x33);
}

TEST(ScoreArray, ANewBarIsInitialised)
{
    CBarArray bars;
    // Nothing but InsertEmpty is called, so the item list found below must come from the array's
    // own construction of the bar. The pointer is not used after RemoveAt, which ends the element.
    auto* bar = static_cast<CBar*>(bars.InsertEmpty(0));
    ASSERT_NE(bar, nullptr);
    EXPECT_NE(bar->GetItems(), nullptr) << "the new bar has its item list";
    EXPECT_EQ(bar->GetIndex(), 0);
    EXPECT_TRUE(bar->IsLastElement());
    bars.RemoveAt(0);
    EXPECT_EQ(bars.GetCount(), 0);
}
