// Octave lines: the chain of linked items over several bars, deleting the line from any item,
// the label glyphs, transposition and the end hook's direction.
#include "ArtistTestSupport.h"
#include "model/RecordTestSupport.h"
#include "model/ScoreFixture.h"

#include "notation/Ottava.h"

#include <gtest/gtest.h>

namespace {

// A line of the kind over bars first to last of track 0, linked by `link`.
void AddLine(CTestScore& fixture, int first, int last, int kind, uint8_t link)
{
    // Each bar gets its own item, all sharing the same link. Only the end items carry kOttavaFirst
    // and kOttavaLast; when first equals last, the single item carries both.
    for (int b = first; b <= last; ++b) {
        CBarItem* item = fixture.TrkBar(0, b).InsertNewItem(COttava::kKind, 0);
        // A failed check leaves only this helper, not the calling test, which goes on with a
        // shorter line.
        ASSERT_NE(item, nullptr);
        TOttavaRec& rec = item->As<COttava>().Rec();
        rec.flags =
            static_cast<uint8_t>(kind << kOttavaKindShift | kOttavaLine | kOttavaDashed |
                                 (b == first ? kOttavaFirst : 0) | (b == last ? kOttavaLast : 0));
        rec.link = link;
        rec.transposition = COttava::TranspositionOf(kind);
        // The last item ends halfway at 512, while the ones before it run on to 1024.
        rec.endPosition = b == last ? 512 : 1024;
    }
}

COttava& ItemIn(CTestScore& fixture, int b)
{
    // Takes the head of the bar's item list, so the ottava must be the first item there; in these
    // tests it is the only one inserted.
    return fixture.TrkBar(0, b).GetItems()->As<COttava>();
}

TEST(Ottava, DeletingAnyItemFromTheFirstDeletesTheLine)
{
    CTestScore fixture({.bars = 5});
    AddLine(fixture, 1, 3, 0, 7);
    AddLine(fixture, 4, 4, 0, 9); // another line right after it stays
    CScoreContextSaver saver;
    fixture.TrkBar(0, 1).MakeCurrent();
    int first = 0;
    int last = 0;
    // The result is the distance from first to last bar, here 3 - 1 = 2, not the number of items;
    // the bars themselves come back in first and last.
    EXPECT_EQ(ItemIn(fixture, 1).GetBarRange(first, last, fixture.TrkBar(0, 1)), 2);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 3);
    ItemIn(fixture, 1).MarkDeleted();
    for (int b = 1; b <= 3; ++b)
        EXPECT_TRUE(ItemIn(fixture, b).IsDeleted()) << b;
    // Bar 4 directly follows the deleted line and has the same kind. Its link is 9, not 7, and
    // that keeps it out of the chain.
    EXPECT_FALSE(ItemIn(fixture, 4).IsDeleted());
}

TEST(Ottava, KindsTransposeAndHook)
{
    struct Case
    {
        int kind;
        bool variant;
        int16_t transposition;
        int hook;
        int glyph;
    };
    // The variant flag changes only the label, from 183 to 180 for kind 0 and to 181 for kind 1;
    // transposition and hook stay the same. The hook's sign follows that of the transposition.
    const Case kCases[] = {
        {0, false, 12, 1, 183}, {1, false, -12, -1, 183}, {2, false, 24, 1, 184},
        {0, true, 12, 1, 180},  {1, true, -12, -1, 181},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.kind);
        TRecordBuffer buffer(COttava::kKind, COttava::kLength);
        COttava& ottava = buffer.Item().As<COttava>();
        ottava.Rec().flags =
            static_cast<uint8_t>(c.kind << kOttavaKindShift | (c.variant ? kOttavaVariant : 0));
        // TranspositionOf needs only the kind, whereas the hook and label below are read from the
        // flags of the record.
        EXPECT_EQ(COttava::TranspositionOf(c.kind), c.transposition);
        EXPECT_EQ(ottava.GetHookDirection(), c.hook);
        EXPECT_EQ(ottava.GetLabelGlyph(), c.glyph);
    }
}

class COttavaDrawing : public CArtistOnRecording<CArtist>
{
};

TEST_F(COttavaDrawing, KindOneHooksUpwardsAtTheLastItem)
{
    CTestScore fixture({.bars = 3});
    AddLine(fixture, 0, 1, 1, 3);
    CScoreContextSaver saver;
    // The item's bar is made current before SetStaffContext, and drawing comes last, since
    // DrawInContext relies on the context already being set.
    fixture.TrkBar(0, 1).MakeCurrent();
    m_dc.ClearRecords();
    COttava& last = ItemIn(fixture, 1);
    last.SetStaffContext();
    last.DrawInContext();
    const auto lines = Records(TDrawRecord::kLine);
    ASSERT_FALSE(lines.empty());
    // The hook is expected as the last line recorded, after those of the octave line itself. Kind
    // 1 has hook direction -1, which on a surface where y grows downwards means up.
    const TDrawRecord& hook = lines.back();
    EXPECT_EQ(hook.points[0].x, hook.points[1].x);
    EXPECT_LT(hook.points[1].y, hook.points[0].y); // upwards
    // The first item draws the label in the first bar.
    m_dc.ClearRecords();
    fixture.TrkBar(0, 0).MakeCurrent();
    ItemIn(fixture, 0).SetStaffContext();
    ItemIn(fixture, 0).DrawInContext();
    const auto texts = Records(TDrawRecord::kText);
    ASSERT_FALSE(texts.empty());
    // Glyph 183 does not fit a signed char, where it would read as -73, so the character is made
    // unsigned before the comparison.
    EXPECT_EQ(static_cast<unsigned char>(texts[0].text[0]), 183);
}

} // namespace
