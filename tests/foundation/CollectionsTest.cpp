/*
 * Exercises the containers and string helpers on small data, with no document or window. The
 * growable array is driven through raw elements, while the pointer dictionary and set are checked
 * for sorted order, so that a failed search still yields an insertion position. The typed
 * templates are then checked for the same ordering and duplicate rules. The last cases cover
 * resource strings, cached by id, and caret-separated lists split in place.
 */
#include "foundation/Dict.h"
#include "foundation/GrowArray.h"
#include "foundation/PtrSet.h"
#include "foundation/PtrToPtrDict.h"
#include "foundation/Set.h"
#include "foundation/StringCache.h"
#include "foundation/WArray.h"
#include "platform/ResourceStrings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

TEST(GrowArray, CapacityFollowsTheGrowthStep)
{
    CGrowArray array;
    array.Init(4, 16, 0);
    EXPECT_EQ(array.GetCapacity(), 0);
    ASSERT_TRUE(array.InsertAt(0, 1));
    EXPECT_EQ(array.GetCapacity(), 16);
    for (int i = 1; i < 16; ++i)
        ASSERT_TRUE(array.InsertAt(array.GetCount(), 1));
    EXPECT_EQ(array.GetCapacity(), 16);
    ASSERT_TRUE(array.InsertAt(array.GetCount(), 1)); // the 17th
    EXPECT_EQ(array.GetCapacity(), 32);
    // Capacity is the count rounded up to whole steps of 16, in both directions: 17 elements need
    // 32, 16 need 16, and an empty array gives up its block.
    ASSERT_TRUE(array.RemoveAt(16, 1));
    EXPECT_EQ(array.GetCount(), 16);
    EXPECT_EQ(array.GetCapacity(), 16);
    ASSERT_TRUE(array.RemoveAt(0, 16));
    EXPECT_EQ(array.GetCapacity(), 0);
    EXPECT_EQ(array.GetData(), nullptr);
}

TEST(GrowArray, NewBytesAreZeroAndElementsMove)
{
    CGrowArray array;
    array.Init(sizeof(int32_t), 4, 0);
    ASSERT_TRUE(array.InsertAt(0, 3));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(*static_cast<int32_t*>(array.GetAt(i)), 0);
    for (int i = 0; i < 3; ++i)
        *static_cast<int32_t*>(array.GetAt(i)) = i + 1;
    // Five elements exceed the step of 4, so the block may move; every check therefore fetches its
    // element again through GetAt.
    ASSERT_TRUE(array.InsertAt(1, 2)); // 1 ? ? 2 3
    EXPECT_EQ(*static_cast<int32_t*>(array.GetAt(3)), 2);
    EXPECT_EQ(*static_cast<int32_t*>(array.GetAt(4)), 3);
    ASSERT_TRUE(array.RemoveAt(1, 2));
    EXPECT_EQ(*static_cast<int32_t*>(array.GetAt(1)), 2);
}

TEST(GrowArray, BadIndexesChangeNothing)
{
    CGrowArray array;
    array.Init(8, 4, 0);
    array.InsertAt(0, 2);
    struct Case {
        bool insert;
        int32_t index, n;
    };
    // With two elements, inserting at 2 would append, so 3 is the first bad insert index. Removal
    // needs an existing element even for a count of zero, and {1, 2} would run to 3, past the end.
    const Case kCases[] = {
        {true, -1, 1}, {true, 3, 1}, {true, 0, -1},
        {false, -1, 1}, {false, 2, 0}, {false, 0, -1}, {false, 1, 2},
    };
    for (const Case& c : kCases) {
        bool ok = c.insert ? array.InsertAt(c.index, c.n) : array.RemoveAt(c.index, c.n);
        EXPECT_FALSE(ok) << c.insert << " " << c.index << " " << c.n;
        EXPECT_EQ(array.GetCount(), 2);
    }
    EXPECT_EQ(array.ByteCount(3), 24u);
}

TEST(PtrToPtrDict, FindIndexAndSignedOrder)
{
    CPtrToPtrDict dict(16, 0);
    int values[3];
    ASSERT_TRUE(dict.Add(20, &values[1]));
    ASSERT_TRUE(dict.Add(10, &values[0]));
    ASSERT_TRUE(dict.Add(30, &values[2]));
    struct Case {
        TDictKey key;
        int32_t index;
    };
    // An absent key gives the index where it would be inserted: 25 falls between 20 and 30, so 2;
    // 40 follows all three, so 3.
    const Case kCases[] = {{20, 1}, {25, 2}, {40, 3}, {5, 0}, {10, 0}};
    for (const Case& c : kCases)
        EXPECT_EQ(dict.FindIndex(c.key), c.index) << c.key;

    // Keys compare as signed, so this one is negative and sorts before 10; compared unsigned it
    // would come last.
    TDictKey topBit = int32_t(0x80000000u); // a 32-bit key with the top bit set
    ASSERT_TRUE(dict.Add(topBit, nullptr));
    EXPECT_EQ(dict.GetEntry(0)->key, topBit);

    EXPECT_FALSE(dict.Add(20, nullptr));
    void* value = nullptr;
    ASSERT_TRUE(dict.Lookup(20, value));
    EXPECT_EQ(value, &values[1]);
    EXPECT_FALSE(dict.Lookup(21, value));
    // SetAt replaces the value of a present key and adds an absent one, so only 21 raises the
    // count from 4 to 5.
    EXPECT_TRUE(dict.SetAt(20, &values[2]));
    EXPECT_TRUE(dict.SetAt(21, &values[2]));
    EXPECT_EQ(dict.GetCount(), 5);
    EXPECT_TRUE(dict.Remove(21));
    EXPECT_FALSE(dict.Remove(21));
    EXPECT_EQ(dict.GetEntry(5), nullptr);
}

TEST(PtrSet, AddKeepsOrderAndTheFlagDecides)
{
    CPtrSet set(16, 0);
    // Cells of one array have ascending addresses, which makes the set's order by pointer
    // predictable.
    int cells[4];
    ASSERT_TRUE(set.Add(&cells[2], true));
    ASSERT_TRUE(set.Add(&cells[0], true));
    ASSERT_TRUE(set.Add(&cells[3], true));
    EXPECT_EQ(set.GetAt(0), &cells[0]);
    EXPECT_EQ(set.GetAt(2), &cells[3]);
    // With true a duplicate is refused; with false it counts as success, but is still not stored
    // twice.
    EXPECT_FALSE(set.Add(&cells[2], true));
    EXPECT_EQ(set.GetCount(), 3);
    EXPECT_TRUE(set.Add(&cells[2], false));
    EXPECT_EQ(set.GetCount(), 3);
    EXPECT_EQ(set.FindIndex(&cells[1]), 1);
    EXPECT_TRUE(set.Remove(&cells[2]));
    EXPECT_FALSE(set.Contains(&cells[2]));
}

TEST(TypedCollections, ForwardToTheirStore)
{
    CDict<int, const char*> dict;
    EXPECT_TRUE(dict.Add(-3, "minus"));
    EXPECT_TRUE(dict.Add(7, "seven"));
    const char* text = nullptr;
    ASSERT_TRUE(dict.Lookup(-3, text));
    EXPECT_STREQ(text, "minus");
    EXPECT_EQ(dict.GetKeyAt(1), 7);

    int a = 0, b = 0;
    CWArray<int*> array;
    array.Add(&b);
    array.InsertAt(0, &a);
    EXPECT_EQ(array.GetAt(0), &a);
    EXPECT_EQ(array.Find(&b), 1);
    EXPECT_EQ(array.GetAt(5), nullptr);

    CSet<int*> set;
    EXPECT_TRUE(set.Add(&a));
    EXPECT_TRUE(set.Add(&a));
    EXPECT_EQ(set.GetCount(), 1);
}

TEST(StringCache, TextsAreKeptOnce)
{
    const char* first = GetCachedString(GetProgramInstance(), 10029);
    EXPECT_STREQ(first, "Stop");
    // Compares the pointers, not the characters: a repeated request must return the same stored
    // text.
    EXPECT_EQ(GetCachedString(GetProgramInstance(), 10029), first);
    const char* missing = GetCachedString(GetProgramInstance(), 31998);
    ASSERT_NE(missing, nullptr);
    EXPECT_STREQ(missing, "");
}

TEST(StringCache, StringLists)
{
    struct Case {
        const char* text;
        int size;
        bool result;
        std::vector<std::string> parts;
    };
    const Case kCases[] = {
        {"Files^*.a^All^*.*^", 64, true, {"Files", "*.a", "All", "*.*"}},
        {"One^*.1^Two", 64, false, {"One", "*.1", "Two"}},
        {"Name^*.n", 64, true, {"Name", "*.n"}},
        {"Name^*.n", 9, false, {"Name", "*.n"}}, // no room for the second zero
    };
    for (const Case& c : kCases) {
        // The 'x' filling ensures that a second zero found later was written by the split. The
        // extra byte keeps the loop's read at index 9 inside the buffer when the size is 9.
        std::vector<char> buffer(static_cast<std::size_t>(c.size) + 1, 'x');
        int length = static_cast<int>(std::strlen(c.text));
        std::memcpy(buffer.data(), c.text, static_cast<std::size_t>(length) + 1);
        EXPECT_EQ(SplitStringList(buffer.data(), length, c.size), c.result) << c.text;
        std::vector<std::string> parts;
        for (const char* p = buffer.data(); *p && p < buffer.data() + length; p += std::strlen(p) + 1)
            parts.push_back(p);
        EXPECT_EQ(parts, c.parts) << c.text;
        if (c.result) {
            // A trailing caret becomes the first zero and the text's own terminator the second;
            // without one, the second must be added after the terminator.
            bool endsWithTwoZeros = (c.text[length - 1] == '^')
                ? buffer[length - 1] == 0 && buffer[length] == 0
                : buffer[length] == 0 && buffer[length + 1] == 0;
            EXPECT_TRUE(endsWithTwoZeros) << c.text;
        }
    }
    char buffer[16];
    EXPECT_FALSE(LoadStringList(GetProgramInstance(), 31997, buffer, sizeof buffer));
}
