// A detached item (a tempo mark, a system text) dragged to another bar lands in that bar's list at
// the place under the drop point; a copy dragged with Ctrl onto a staff of another track becomes
// that track's item: a mark on the staff of any track but the first, a text on a staff below the
// system's first visible one. Within its own bar it stays itself. The bars it leaves and reaches
// are kept for undo.
#include "DragFixture.h"

#include "model/ItemArray.h"
#include "model/LiveItems.h"
#include "notation/Tempo.h"
#include "notation/Text.h"
#include "notation/TextTestSupport.h"

#include <vector>

namespace {

class DetachedDropTest : public DragFixture
{
protected:
    // Two tracks, notes in bars 0 and 2, and a detached item of the kind in bar 0's own list.
    CBarItem& Start(uint8_t kind)
    {
        Build({"tracks 2 bars 4", "0 0: n72 n74 n76 n77", "0 2: n72 n74 n76 n77",
               "1 2: n48 n50 n52 n53"});
        if (kind == CTempo::kKind) {
            std::vector<unsigned char> memory(CTempo::kLength, 0);
            Score().GetBar(0)->InsertItem(*CTempo::MakeDefault(memory.data(), 96));
        } else {
            TTextSpec spec;
            spec.characters = "Tutti";
            spec.style = uint8_t(kTextSingleStyle | (kTextSystem << kTextTypeShift));
            spec.y = -800;
            CTextRecord record(spec);
            record.Text().Rec().placement = kTextDetached;
            Score().GetBar(0)->InsertItem(record.Text());
        }
        Settle();
        return *InBar(kind, 0).at(0);
    }
    // The live items of the kind in the bar's own list.
    std::vector<CBarItem*> InBar(uint8_t kind, int bar)
    {
        std::vector<CBarItem*> found;
        CItemArray* items = Score().GetBar(int16_t(bar))->GetItems();
        for (int16_t i = 0; items && i < items->GetCount(); ++i) {
            auto* item = static_cast<CBarItem*>(items->GetAt(i));
            if (item->Header().kind == kind && !item->IsDeleted())
                found.push_back(item);
        }
        return found;
    }
    // The live items of the kind in the track's track-bar.
    std::vector<CBarItem*> InTrack(uint8_t kind, int track, int bar)
    {
        std::vector<CBarItem*> found;
        CLiveItems items(*Score().GetTrkBar(int16_t(track), int16_t(bar)));
        while (CBarItem* item = items.Next())
            if (item->Header().kind == kind)
                found.push_back(item);
        return found;
    }
    // Drags the item as a whole by the pointer's way from its upper left corner to the point.
    void DragTo(CBarItem& item, POINT to)
    {
        PointAt(0, 0);
        Score().GetBar(0)->MakeCurrent();
        Score().GetTrkBar(0, 0)->MakeCurrent();
        RECT bounds;
        item.GetBounds(bounds);
        gHitPart = 0;
        CDragTask* task = item.CreateDragTask(0);
        ASSERT_NE(task, nullptr);
        task->Init(&Doc(), &item, kNameDrag);
        const POINT from{bounds.left, bounds.top};
        Drag(task, {from, POINT{from.x + 8, from.y}, to});
    }
    // Just above the middle line of the track's staff in the bar.
    POINT StaffPoint(int track, int bar, int position)
    {
        CBar& where = *Score().GetBar(int16_t(bar));
        return POINT{where.PosToX(position), where.GetStaff(int16_t(track))->GetMiddleY() - 3};
    }
    static bool Detached(CBarItem& item)
    {
        return item.IsTempo() ? item.As<CTempo>().IsDetached() : item.As<CText>().IsDetached();
    }
};

TEST_F(DetachedDropTest, DroppedItemsLandInTheBarOrOnTheTrackUnderTheDropPoint)
{
    struct Case
    {
        const char* what;
        uint8_t kind;
        bool ctrl;
        int track;     // the staff dropped on, in bar 2
        int listTrack; // -1: the item lands in bar 2's own list; else in this track's track-bar
    };
    const Case kCases[] = {
        {"tempo mark", CTempo::kKind, false, 0, -1},
        {"tempo mark with Ctrl on the first track", CTempo::kKind, true, 0, -1},
        {"tempo mark with Ctrl on the second track", CTempo::kKind, true, 1, 1},
        {"text", CText::kKind, false, 1, -1},
        {"text with Ctrl on the first visible staff", CText::kKind, true, 0, -1},
        {"text with Ctrl on the staff below", CText::kKind, true, 1, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        CBarItem& item = Start(c.kind);
        const TBytes before = Saved();
        gCtrlDown = c.ctrl;
        DragTo(item, StaffPoint(c.track, 2, 300));
        gCtrlDown = false;
        // With Ctrl the selection tool drags a copy: the item itself stays.
        EXPECT_EQ(InBar(c.kind, 0).size(), c.ctrl ? 1u : 0u);
        const std::vector<CBarItem*> landed =
            c.listTrack < 0 ? InBar(c.kind, 2) : InTrack(c.kind, c.listTrack, 2);
        ASSERT_EQ(landed.size(), 1u);
        EXPECT_EQ(Detached(*landed[0]), c.listTrack < 0);
        if (c.listTrack < 0) {
            EXPECT_NEAR(landed[0]->GetPosition(), 300, 60);
        }

        Command(kCmdUndo);
        EXPECT_EQ(Saved(), before) << Difference(before, Saved());
        EXPECT_EQ(InBar(c.kind, 0).size(), 1u);
    }
}

TEST_F(DetachedDropTest, WithinItsOwnBarTheItemStaysItselfAtItsNewPlace)
{
    CBarItem& item = Start(CText::kKind);
    const int16_t before = item.GetPosition();
    DragTo(item, StaffPoint(0, 0, 700));
    ASSERT_EQ(InBar(CText::kKind, 0).size(), 1u);
    CBarItem& moved = *InBar(CText::kKind, 0)[0];
    EXPECT_EQ(&moved, &item);
    EXPECT_GT(moved.GetPosition(), before);
    EXPECT_TRUE(Detached(moved));
}

} // namespace
