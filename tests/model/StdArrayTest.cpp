/*
 * Exercises an array of fixed-size elements held in one global memory block: editing by index,
 * cloning, failed allocation and the two stored forms. A typical test fills the array with
 * numbered samples, performs an operation and compares the ids read back in order, which shows
 * both content and position. The storage tests write to a memory file, compare the bytes with
 * literal values, then rewind and read into a second array. The allocation-failure switch and
 * gErrorCode are global, so the tests that change them put them back.
 */
#include "model/StdArray.h"

#include "foundation/Errors.h"
#include "model/ChunkStream.h"
#include "platform/MemFile.h"
#include "platform/UserException.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A 24-byte record: enough to tell elements apart and see where their bytes go.
struct TSample
{
    int32_t id;
    char text[20];
};
static_assert(sizeof(TSample) == 24);

TSample Sample(int32_t id)
{
    // Zeroing the whole record gives the text bytes after the terminator a known value too.
    TSample s = {};
    s.id = id;
    std::snprintf(s.text, sizeof s.text, "element %d", id);
    return s;
}

// Exposes the block, to see that removals keep it and copies own their own.
class CTestArray : public CStdArray
{
public:
    // The element size must be set before the first element is added, because offsets and data
    // size are computed from it.
    CTestArray() { SetElementSize(sizeof(TSample)); }
    HGLOBAL Block() const { return m_memory; }
};

int32_t IdAt(CStdArray& array, int16_t index)
{
    TSample s;
    std::memcpy(&s, array.GetAt(index), sizeof s);
    return s.id;
}

std::vector<int32_t> Ids(CStdArray& array)
{
    std::vector<int32_t> ids;
    for (int16_t i = 0; i < array.GetCount(); ++i)
        ids.push_back(IdAt(array, i));
    return ids;
}

// A failed ASSERT leaves only this helper, not the calling test. The sample is a local that is
// gone after each pass, so the array has to hold its own copy.
void Fill(CStdArray& array, std::initializer_list<int32_t> ids)
{
    for (int32_t id : ids) {
        TSample s = Sample(id);
        ASSERT_NE(array.Add(&s), nullptr);
    }
}

} // namespace

TEST(StdArray, InsertEmptyOpensAGapAtTheIndex)
{
    CTestArray array;
    Fill(array, {1, 2, 3});
    // An index equal to the count is accepted and appends. The test fills the gap itself before
    // reading the ids.
    void* appended = array.InsertEmpty(3);
    ASSERT_NE(appended, nullptr);
    EXPECT_EQ(appended, array.GetAt(3));
    TSample four = Sample(4);
    std::memcpy(appended, &four, sizeof four);
    EXPECT_EQ(Ids(array), (std::vector<int32_t>{1, 2, 3, 4}));

    void* front = array.InsertEmpty(0);
    ASSERT_EQ(front, array.GetData());
    TSample zero = Sample(0);
    std::memcpy(front, &zero, sizeof zero);
    EXPECT_EQ(Ids(array), (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(array.GetDataSize(), 5 * 24);
    // The count is 5 here, so 7 lies beyond the append position and is refused with null.
    EXPECT_EQ(array.InsertEmpty(7), nullptr);
}

TEST(StdArray, InsertRemoveAndReplace)
{
    CTestArray array;
    Fill(array, {1, 2, 3});
    TSample nine = Sample(9);
    ASSERT_NE(array.InsertAt(1, &nine), nullptr);
    EXPECT_EQ(Ids(array), (std::vector<int32_t>{1, 9, 2, 3}));
    array.RemoveAt(0);
    EXPECT_EQ(Ids(array), (std::vector<int32_t>{9, 2, 3}));
    TSample seven = Sample(7);
    EXPECT_TRUE(array.SetAt(2, &seven));
    EXPECT_EQ(Ids(array), (std::vector<int32_t>{9, 2, 7}));
    // Takes the address of an element instead of its index; the gap opens at index 1 and the old
    // element there moves to index 2.
    void* gap = array.InsertEmptyBefore(array.GetAt(1));
    ASSERT_NE(gap, nullptr);
    std::memcpy(gap, &nine, sizeof nine);
    EXPECT_EQ(Ids(array), (std::vector<int32_t>{9, 9, 2, 7}));
    // A source inside the array itself survives the block's growth.
    ASSERT_NE(array.Add(array.GetAt(3)), nullptr);
    // Element 3, with id 7, was passed by its address inside the block that had to grow, so its
    // bytes must be preserved until they are copied.
    EXPECT_EQ(Ids(array), (std::vector<int32_t>{9, 9, 2, 7, 7}));
    EXPECT_EQ(std::string(static_cast<TSample*>(array.GetAt(4))->text), "element 7");
}

TEST(StdArray, RemovingTheOnlyElementKeepsTheBlock)
{
    CTestArray array;
    Fill(array, {1});
    HGLOBAL block = array.Block();
    array.RemoveAt(0);
    EXPECT_EQ(array.GetCount(), 0);
    EXPECT_EQ(array.GetDataSize(), 0);
    // The data size drops to 0 but the handle is the same and still has room for one 24-byte
    // element, so emptying the array does not release its memory.
    EXPECT_EQ(array.Block(), block);
    EXPECT_EQ(GlobalSize(block), sizeof(TSample));
}

TEST(StdArray, IndexAtTheCountChangesNothing)
{
    CTestArray array;
    Fill(array, {1, 2});
    // The id -1 marks the buffer as untouched: copying out at index 2 of a two-element array must
    // not write to it, whereas index 1 must.
    TSample out = Sample(-1);
    array.CopyOut(2, &out);
    EXPECT_EQ(out.id, -1);
    array.CopyOut(1, &out);
    EXPECT_EQ(out.id, 2);
    array.RemoveAt(2);
    EXPECT_EQ(Ids(array), (std::vector<int32_t>{1, 2}));
}

TEST(StdArray, TruncateOnlyLowersTheCount)
{
    CTestArray array;
    Fill(array, {1, 2, 3});
    // A value above the count is ignored; it neither grows the array nor adds elements.
    array.Truncate(5);
    EXPECT_EQ(array.GetCount(), 3);
    array.Truncate(1);
    EXPECT_EQ(array.GetCount(), 1);
    // The count is now 1, yet the data size still covers three elements, so the two values may
    // differ after a truncation.
    EXPECT_EQ(array.GetDataSize(), 3 * 24);
}

TEST(StdArray, CloneIsOfTheSameClassWithItsOwnBlock)
{
    CTestArray empty;
    // The caller owns the clone and deletes it. An empty array still yields a real object that
    // carries the element size.
    CStdArray* emptyCopy = empty.Clone();
    ASSERT_NE(emptyCopy, nullptr);
    EXPECT_EQ(emptyCopy->GetCount(), 0);
    EXPECT_EQ(emptyCopy->GetElementSize(), 24);
    delete emptyCopy;

    CTestArray array;
    Fill(array, {4, 5});
    CStdArray* copy = array.Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->GetData(), array.GetData());
    EXPECT_EQ(Ids(*copy), (std::vector<int32_t>{4, 5}));
    delete copy;
}

TEST(StdArray, FailedGrowthLeavesTheArrayUnchanged)
{
    CTestArray array;
    Fill(array, {1, 2});
    TSample three = Sample(3);
    // Makes the following allocations fail until -1 switches the failure off. SetAt is expected to
    // fail as well, although replacing an element does not change the count.
    GlobalSetFailAfter(0);
    EXPECT_EQ(array.Add(&three), nullptr);
    EXPECT_EQ(array.InsertEmpty(0), nullptr);
    EXPECT_FALSE(array.SetAt(0, &three));
    EXPECT_FALSE(array.SetSize(10));
    CTestArray target;
    EXPECT_FALSE(array.CopyTo(target));
    // Must be switched off before the ids are collected and before later tests run, since the
    // setting is global.
    GlobalSetFailAfter(-1);
    EXPECT_EQ(Ids(array), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(array.GetDataSize(), 48);
}

TEST(StdArray, ForEachAndFind)
{
    CTestArray array;
    Fill(array, {3, 8, 5});
    int32_t sum = 0;
    array.ForEachWithData(
        [](void* e, void* data) { *static_cast<int32_t*>(data) += static_cast<TSample*>(e)->id; },
        &sum);
    EXPECT_EQ(sum, 16);
    // Both 8 and 5 are above 4; the search runs in index order, so 8 at index 1 is the answer.
    void* big = array.FindFirst([](void* e) { return static_cast<TSample*>(e)->id > 4; });
    EXPECT_EQ(big, array.GetAt(1));
    int32_t wanted = 6;
    EXPECT_EQ(array.FindFirstWithData(
                  [](void* e, void* data) {
                      return static_cast<TSample*>(e)->id == *static_cast<int32_t*>(data);
                  },
                  &wanted),
              nullptr);
}

TEST(StdArray, RawFormRoundTrip)
{
    CTestArray array;
    Fill(array, {1, 2, 3});
    CMemFile file;
    array.WriteToFile(file, ChunkTag("ARRY"));
    const auto& bytes = file.GetBytes();
    // The header takes 12 bytes: a 4-byte tag, 2 bytes of element size, 2 of count and 4 of total.
    // Three elements of 24 bytes follow.
    ASSERT_EQ(bytes.size(), 12u + 72u);
    EXPECT_EQ(std::memcmp(bytes.data(), "ARRY", 4), 0);
    EXPECT_EQ(bytes[4], 24); // element size, little-endian
    EXPECT_EQ(bytes[6], 3);  // count
    EXPECT_EQ(bytes[8], 72); // byte total

    file.SeekToBegin();
    CTestArray copy;
    copy.ReadFromFile(file);
    EXPECT_EQ(Ids(copy), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(std::memcmp(copy.GetData(), array.GetData(), 72), 0);
}

TEST(StdArray, RawFormOfAnEmptyArray)
{
    // The total is zero, so reading replaces the existing element with nothing and stops right
    // after the 12 header bytes.
    const unsigned char header[12] = {'A', 'R', 'R', 'Y', 24, 0, 0, 0, 0, 0, 0, 0};
    CMemFile file(header, sizeof header);
    CTestArray array;
    Fill(array, {1});
    array.ReadFromFile(file);
    EXPECT_EQ(array.GetCount(), 0);
    EXPECT_EQ(array.GetDataSize(), 0);
    EXPECT_EQ(file.GetPosition(), 12u);
}

TEST(StdArray, ChunkFormRoundTrip)
{
    CTestArray array;
    Fill(array, {1, 2, 3});
    CMemFile file;
    {
        // The stream lives in its own scope, so it is finished with the file before the bytes are
        // examined.
        CChunkStream stream;
        stream.SetFile(&file);
        array.WriteChunk(stream, ChunkTag("LIST"));
    }
    const auto& bytes = file.GetBytes();
    ASSERT_EQ(bytes.size(), 8u + 2u + 72u);
    // Length and count are big-endian here, unlike the raw form. The length excludes the tag and
    // itself.
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 4, bytes.begin() + 10),
              (std::vector<unsigned char>{0, 0, 0, 74, 0, 3})); // length 2 + 72, count 3

    file.SeekToBegin();
    CTestArray copy;
    CChunkStream stream;
    stream.SetFile(&file);
    // The chunk stores no element size, so the reading array must already have the right one.
    copy.ReadChunk(stream, ChunkTag("LIST"));
    EXPECT_EQ(Ids(copy), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(copy.GetDataSize(), 72);
}

TEST(StdArray, BadInputIsRefusedAsBadFormat)
{
    struct Case
    {
        const char* what;
        std::vector<unsigned char> bytes;
        bool chunk; // chunk form, else raw form
    };
    // In the second case 5 elements of 24 bytes need 120 but the total says 24. In the first chunk
    // case a length of 26 leaves 24 bytes after the count, while 2 elements need 48.
    const Case kCases[] = {
        {"raw: bytes missing", {'A', 'R', 'R', 'Y', 24, 0, 1, 0, 24, 0, 0, 0, 1, 2, 3}, false},
        {"raw: total is not count times size",
         {'A', 'R', 'R', 'Y', 24, 0, 5, 0, 24, 0, 0, 0, 1, 2, 3},
         false},
        {"raw: negative count", {'A', 'R', 'R', 'Y', 24, 0, 0xFF, 0xFF, 0, 0, 0, 0}, false},
        {"raw: a count without bytes", {'A', 'R', 'R', 'Y', 24, 0, 2, 0, 0, 0, 0, 0}, false},
        {"raw: another element size", {'A', 'R', 'R', 'Y', 2, 0, 1, 0, 2, 0, 0, 0, 1, 2}, false},
        {"raw: short header", {'A', 'R', 'R', 'Y', 24}, false},
        {"chunk: count larger than the chunk",
         {'L', 'I', 'S', 'T', 0,  0,  0,  26, 0,  2,  1,  2,  3,  4,  5,  6,  7,
          8,   9,   10,  11,  12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24},
         true},
        {"chunk: negative count", {'L', 'I', 'S', 'T', 0, 0, 0, 2, 0x80, 0}, true},
        {"chunk: negative length", {'L', 'I', 'S', 'T', 0xFF, 0, 0, 2, 0, 0}, true},
        {"chunk: length past the end", {'L', 'I', 'S', 'T', 0, 0, 1, 0, 0, 0}, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        CMemFile file(c.bytes.data(), c.bytes.size());
        CTestArray array;
        // Cleared for each case, so a code left by the previous one cannot satisfy the check
        // below.
        gErrorCode = kErrNone;
        if (c.chunk) {
            CChunkStream stream;
            stream.SetFile(&file);
            EXPECT_THROW(array.ReadChunk(stream, ChunkTag("LIST")), CUserException);
        } else {
            EXPECT_THROW(array.ReadFromFile(file), CUserException);
        }
        EXPECT_EQ(gErrorCode, kErrBadFormat);
        // Checked after the exception: a reader that raised the count before it had the bytes
        // would fail here.
        EXPECT_LE(int32_t(array.GetCount()) * 24, array.GetDataSize())
            << "no element counted without its bytes";
        gErrorCode = kErrNone;
    }
}
