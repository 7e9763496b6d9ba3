/*
 * Checks the table that gives a record kind its class, minimum length and name, and the handler
 * lookup that works from the class word in a record's header. Records are plain bytes viewed
 * through CScoreItem or CBarItem casts, so what an item does follows from its header and not from
 * a C++ type. The tests start from the kinds in the table, go on to kinds converted by subtype,
 * and end with unknown kinds and damaged class words, which must fall back to a plain item.
 */
#include "RecordTestSupport.h"

#include "model/BarItem.h"
#include "model/BarItemHandler.h"
#include "model/HandlerCast.h"
#include "model/ScoreItemHandler.h"
#include "notation/RawHeadHandler.h"
#include "notation/TieTypeHandler.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// GetName fills a buffer of kItemNameSize characters that the caller owns; the string copy lets
// EXPECT_EQ compare text instead of pointers.
std::string NameOf(CScoreItem& item)
{
    char name[kItemNameSize];
    item.GetName(name);
    return name;
}

// Every kind of the registry binds to its class, keeps its kind and length, and reports its
// minimum length and name.
TEST(KindRegistry, EveryKindBindsToItsClass)
{
    std::size_t count = 0;
    const TKindInfo* kinds = GetKindTable(count);
    // Stops here on a short table, since the loop below would pass without checking anything if
    // the table were empty.
    ASSERT_GT(count, 50u);
    for (std::size_t i = 0; i < count; ++i) {
        const TKindInfo& info = kinds[i];
        SCOPED_TRACE(int(info.kind));
        if (info.kind == 11 || info.kind == 32)
            continue; // converted by subtype: below
        // A length of 300 needs more than one byte, so a length cut to eight bits while binding
        // would show up below.
        TRecordBuffer record(info.kind, 300);
        CScoreItem& item = record.Item();
        EXPECT_EQ(item.Header().classWord, uint32_t(info.itemClass));
        EXPECT_EQ(item.GetKind(), info.kind);
        EXPECT_EQ(item.GetRecordLength(), 300);
        EXPECT_EQ(GetMinItemSize(item), info.minLength);
        EXPECT_EQ(NameOf(item), info.name);
        EXPECT_FALSE(reinterpret_cast<CBarItem&>(item).IsDeleted());
    }
}

// The subtype byte picks the class for kinds 11 and 32, and conversion then rewrites the kind: 11
// with subtype 9 becomes kind 50 with a minimum of 76.
TEST(KindRegistry, OlderKindsConvertBySubtype)
{
    struct Case
    {
        uint8_t kind;
        uint8_t subtype;
        EItemClass itemClass;
        uint8_t newKind;
        // Expected both before and after conversion, so the size lookup has to read the subtype
        // while the old kind still stands.
        int16_t minLength;
        const char* oldName;
    };
    const Case kCases[] = {
        {11, 8, kClassJumper, 48, 24, "Repeat"},
        {11, 9, kClassEnding, 50, 76, "Ending"},
        {11, 10, kClassEnding, 50, 76, "Ending"},
        {11, 3, kClassTextJumper, 49, 80, "Jumper"},
        {32, 0, kClassGrRect, 65, 38, "GraphicRrect"},
        {32, 1, kClassGrRndRect, 66, 40, "GraphicRnd Rect"},
        {32, 2, kClassGrOval, 67, 38, "GraphicOval"},
        {32, 3, kClassGrLine, 68, 38, "GraphicLine"},
        {32, 4, kClassGrCurve, 69, 46, "GraphicCurve"},
        {32, 7, kClassGraphic, 64, 38, "Graphic"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(int(c.kind) * 100 + c.subtype);
        // Raw zeroed bytes rather than a TRecordBuffer, which would bind the item at once; the old
        // name and size must be asked for first.
        std::vector<unsigned char> bytes(128, 0);
        auto& item = *reinterpret_cast<CScoreItem*>(bytes.data());
        item.Header().length = 90;
        item.Header().kind = c.kind;
        bytes[kSubtypeOffset] = c.subtype;
        EXPECT_EQ(GetMinItemSize(item), c.minLength);
        EXPECT_EQ(NameOf(item), c.oldName);
        // Converts in place: class word and kind change, the stored length of 90 stays.
        ConstructItemOfKind(c.kind, &item);
        EXPECT_EQ(item.Header().classWord, uint32_t(c.itemClass));
        EXPECT_EQ(item.GetKind(), c.newKind);
        EXPECT_EQ(item.GetRecordLength(), 90);
        EXPECT_EQ(GetMinItemSize(item), c.minLength);
    }
}

TEST(KindRegistry, UnknownKindBecomesDeletedPlainItem)
{
    TRecordBuffer record(200, 30);
    CScoreItem& item = record.Item();
    EXPECT_EQ(item.Header().classWord, uint32_t(kClassScoreItem));
    EXPECT_EQ(item.GetKind(), 200);
    EXPECT_EQ(item.GetRecordLength(), 30);
    EXPECT_TRUE(reinterpret_cast<CBarItem&>(item).IsDeleted());
    EXPECT_EQ(NameOf(item), "CBarItem");
    EXPECT_EQ(GetMinItemSize(item), 0);
}

TEST(KindRegistry, HairpinNameFollowsSubtype)
{
    TRecordBuffer record(19, 34);
    // The subtype is changed after binding, so the name has to be worked out from the record at
    // the time of the call.
    record.bytes[kSubtypeOffset] = 1;
    EXPECT_EQ(NameOf(record.Item()), "Decrescendo");
    record.bytes[kSubtypeOffset] = 4;
    EXPECT_EQ(NameOf(record.Item()), "Crescendo");
}

TEST(KindRegistry, ClassWordOutsideTableActsAsPlainItem)
{
    TRecordBuffer record(144, 38);
    record.Item().Header().classWord = 0xDEADBEEF;
    EXPECT_EQ(&GetItemHandler(record.Item()), &ScoreItemHandler());
    EXPECT_EQ(record.Item().GetTime(), kNoTime);
    // The bar-item view still answers with the plain bar item's defaults.
    EXPECT_EQ(reinterpret_cast<CBarItem&>(record.Item()).GetVoice(), 0);
}

// The handler bases found through the class table are what a cast of the record's handler
// gives, for every kind and for a class word outside the table.
TEST(KindRegistry, HandlerBasesMatchTheCastOfTheHandler)
{
    std::size_t count = 0;
    const TKindInfo* kinds = GetKindTable(count);
    int heads = 0;
    // Runs one pass beyond the table; that pass takes kind 144 and then spoils its class word, so
    // kinds[count] is not read.
    for (std::size_t i = 0; i <= count; ++i) {
        TRecordBuffer record(i < count ? kinds[i].kind : 144, 300);
        if (i == count)
            record.Item().Header().classWord = 0xDEADBEEF;
        CScoreItem& item = record.Item();
        SCOPED_TRACE(int(item.GetKind()));
        const CScoreItemHandler& handler = GetItemHandler(item);
        EXPECT_EQ(FindHandlerAs<CBarItemHandler>(item),
                  dynamic_cast<const CBarItemHandler*>(&handler));
        EXPECT_EQ(FindHandlerAs<CRawHeadHandler>(item),
                  dynamic_cast<const CRawHeadHandler*>(&handler));
        EXPECT_EQ(FindHandlerAs<CTieTypeHandler>(item),
                  dynamic_cast<const CTieTypeHandler*>(&handler));
        // Counted so that the comparisons above can't pass merely because both sides were null
        // throughout.
        heads += FindHandlerAs<CRawHeadHandler>(item) != nullptr;
    }
    EXPECT_GE(heads, 3); // raw note, rest, note
}

} // namespace
