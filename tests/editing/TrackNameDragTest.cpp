// Dragging a track name through the drag task: the offsets of the kind of name the system shows
// follow the pointer in page units, with Alt those of every track; the drop is one undoable
// change.
#include "DragFixture.h"

#include "model/Page.h"
#include "model/Track.h"

namespace {

class TrackNameDragTest : public DragFixture
{
protected:
    // Two tracks with names and abbreviations shown, on two systems.
    void BuildNamed()
    {
        Build({"tracks 2 bars 8"});
        for (int16_t t = 0; t < 2; ++t) {
            CTrack& track = *Score().GetTrack(t);
            track.SetName(t == 0 ? "Flute" : "Oboe");
            track.SetAbbreviation(t == 0 ? "Fl." : "Ob.");
            track.Rec().trackFlags |= kTrackShowName | kTrackShowAbbreviation;
        }
        Settle();
        ASSERT_GE(Score().GetLineCount(), 2);
    }

    // The track's drag task, started as the page pane starts it for a hit on the name of the
    // track on the bar's system.
    CDragTask* PressName(int track, int bar)
    {
        PointAt(track, bar);
        CTrack& hit = *Score().GetTrack(int16_t(track));
        Doc().GetCursor().hitObject = &hit;
        CDragTask* task = hit.CreateDragTask(0);
        if (task)
            task->Init(&Doc(), &hit, kNameDrag);
        return task;
    }

    struct TOffsets
    {
        int nameX, nameY, abbreviationX, abbreviationY;
        bool operator==(const TOffsets&) const = default;
    };
    TOffsets Offsets(int track)
    {
        const TTrackRec& rec = Score().GetTrack(int16_t(track))->Rec();
        return TOffsets{rec.nameX, rec.nameY, rec.abbreviationX, rec.abbreviationY};
    }
};

TEST_F(TrackNameDragTest, NameFollowsThePointerOnItsKindOfSystemAndUndoes)
{
    struct Case
    {
        const char* name;
        int bar;  // on the first system or a later one
        bool alt; // every track's name moves
    };
    const Case kCases[] = {
        {"full name on the first system", 0, false},
        {"abbreviation on a later system", 7, false},
        {"with Alt, every track's full name", 0, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        BuildNamed();
        const TOffsets own = Offsets(0);
        const TOffsets other = Offsets(1);
        const TBytes before = Saved();

        gAltDown = c.alt;
        CDragTask* task = PressName(0, c.bar);
        const POINT start{40, 100};
        const POINT end{start.x + 15, start.y + 5};
        Drag(task, {start, POINT{start.x + 5, start.y + 1}, end});
        gAltDown = false;

        const CPage& page = *Score().GetPage(0);
        const int dx = page.FromDeviceUnits(end.x) - page.FromDeviceUnits(start.x);
        const int dy = page.FromDeviceUnits(end.y) - page.FromDeviceUnits(start.y);
        ASSERT_NE(dx, 0);
        const bool first = c.bar == 0;
        TOffsets moved = own;
        (first ? moved.nameX : moved.abbreviationX) += dx;
        (first ? moved.nameY : moved.abbreviationY) += dy;
        EXPECT_EQ(Offsets(0), moved);
        TOffsets otherMoved = other;
        if (c.alt) {
            (first ? otherMoved.nameX : otherMoved.abbreviationX) += dx;
            (first ? otherMoved.nameY : otherMoved.abbreviationY) += dy;
        }
        EXPECT_EQ(Offsets(1), otherMoved);

        ASSERT_EQ(Doc().GetUndoCount(), 1);
        Doc().UndoLastTask();
        EXPECT_EQ(Saved(), before);
    }
}

} // namespace
