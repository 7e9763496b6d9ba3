#pragma once
// What hangs on notes, for the editing tests of notes and rests: on a document built by the task
// kit, ties, slurs, tuplets, lyrics and beams are put on the notes as entry leaves them (the
// items and the notes' link bits); a selection task runs one item operation on every selected
// item inside the task runner, so undo is exercised; and drags are driven as the page pane
// drives them.
#include "DragFixture.h"

#include "editing/mouse/DragTask.h"
#include "model/Bar.h"
#include "model/KindRegistry.h"
#include "model/Line.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "model/TrkBar.h"
#include "notation/Beam.h"
#include "notation/Lyric.h"
#include "notation/Slur.h"
#include "notation/Tie.h"
#include "notation/Tuplet.h"

#include <functional>
#include <vector>

// A selection task that hands every selected item, with its track-bar current and kept for
// undo, to the action (as the delete and nudge commands handle theirs).
class CItemActionTask : public CCruise
{
public:
    explicit CItemActionTask(std::function<void(CBarItem&)> action) : m_action(std::move(action)) {}
    void DoItem() override
    {
        CCruise::DoItem();
        m_document->PrepareChange(m_barIndex, m_trkBar);
        m_trkBar->MakeCurrent();
        m_action(m_item->As<CBarItem>());
    }

private:
    std::function<void(CBarItem&)> m_action;
};

class NoteLinkFixture : public DragFixture
{
protected:
    CTrkBar& TrkBar(int t, int b) { return *Score().GetTrkBar(int16_t(t), int16_t(b)); }
    CRawNote& NoteAt(int t, int b, int n) { return Items(t, b).at(std::size_t(n))->As<CRawNote>(); }

    // The task kit's layout, and each note's heads on the lines of their pitches, as entry
    // leaves them.
    void Settle()
    {
        DragFixture::Settle();
        const auto tracks = int16_t(Score().GetTrackCount() - 1);
        for (int16_t t = 0; t <= tracks; ++t)
            for (int16_t b = 0; b < Score().GetBarCount(); ++b)
                for (CBarItem* item : Items(t, b))
                    if (item->IsNote()) {
                        TrkBar(t, b).MakeCurrent();
                        item->As<CRawNote>().SpellHead(0, 0, 0);
                        item->LayoutHeads();
                    }
    }

    // Selects the item alone.
    void SelectOnly(int t, int b, CBarItem& item)
    {
        Selection().DeselectAll();
        Selection().SelectItem(&item, kAllHeads, &TrkBar(t, b), false);
    }

    // Runs the action on every selected item as one task.
    void RunOnSelection(std::function<void(CBarItem&)> action)
    {
        auto* task = new CItemActionTask(std::move(action));
        task->Init(m_doc.get(), 35000, 0);
        Run(task);
    }

    // Ties head n of `from` (track-bar t, fromBar) to head n of `to` (toBar, the same bar or the
    // next): the tie item in from's track-bar, curving as asked, and the two heads' bits.
    CTie& Tie(int t, int fromBar, CBarItem& from, int toBar, CBarItem& to, bool up, int n = 0)
    {
        // The notes may move when the tie goes in: everything is read from them first.
        auto& start = from.As<CRawNote>();
        auto& end = to.As<CRawNote>();
        SetHeadBits(start, n, kHeadTieStart);
        SetHeadBits(end, n, kHeadTieEnd);
        std::vector<unsigned char> bytes(64, 0);
        auto& made = ConstructItemOfClass(kClassTie, bytes.data())->As<CTie>();
        made.Setup(0, start.GetTime(), start.GetPosition(), end.GetPosition(),
                   start.GetHead(n).line, start.GetVoice(), toBar != fromBar, up, false);
        CBarItem* tie = TrkBar(t, fromBar).InsertItemCopy(made);
        EXPECT_NE(tie, nullptr);
        return tie->As<CTie>();
    }

    // Adds a head of the pitch on its treble-clef line to every note of the track-bar.
    void AddHeads(int t, int b, int pitch)
    {
        CTrkBar& trkBar = TrkBar(t, b);
        for (std::size_t i = 0; i < Items(t, b).size(); ++i) {
            CBarItem* item = Items(t, b).at(i);
            if (!item->IsNote())
                continue;
            THeadRec head = item->As<CRawNote>().GetHead(0);
            head.pitch = uint8_t(pitch);
            head.ties = 0;
            item = trkBar.InsertHeads(item, &head, 1);
            ASSERT_NE(item, nullptr);
            trkBar.MakeCurrent();
            auto& note = item->As<CRawNote>();
            note.SpellHead(note.GetHeadCount() - 1, 0, 0);
            note.LayoutHeads();
        }
    }

    // A slur from `from` to `to` in one bar, over the notes.
    CSlur& Slur(int t, int b, CBarItem& from, CBarItem& to)
    {
        // The notes may move when the slur goes in: everything is read from them first.
        from.As<CRawHead>().SetSlurStart(true);
        to.As<CRawHead>().SetSlurEnd(true);
        std::vector<unsigned char> bytes(64, 0);
        auto& made = ConstructItemOfClass(kClassSlur, bytes.data())->As<CSlur>();
        made.InitAt(from.GetVoice(), from.GetTime(), from.GetPosition());
        made.Rec().curve.endPosition = to.GetPosition();
        made.Rec().curve.startLine = 5;
        made.Rec().curve.endLine = 5;
        made.Rec().curve.linkFlags = kCurveUp;
        CBarItem* slur = TrkBar(t, b).InsertItemCopy(made);
        EXPECT_NE(slur, nullptr);
        return slur->As<CSlur>();
    }

    // A triplet over the notes and rests of voice 0 from `from` to `to`.
    CTuplet& Triplet(int t, int b, CBarItem& from, CBarItem& to)
    {
        TTupletPlacement placement;
        placement.time = from.GetTime();
        placement.position = from.GetPosition();
        placement.endPosition = to.GetPosition();
        placement.hook = 120;
        placement.bracket = kBracketStraight;
        TrkBar(t, b).MakeCurrent();
        EXPECT_TRUE(TrkBar(t, b).AddTuplet(placement));
        return *Find<CTuplet>(t, b, CTuplet::kKind);
    }

    // A lyric under the note.
    CLyric& Lyric(int t, int b, CBarItem& note)
    {
        const int voice = note.GetVoice();
        const int16_t time = note.GetTime();
        const int16_t position = note.GetPosition();
        CBarItem* lyric = TrkBar(t, b).InsertNewItem(CLyric::kKind, time);
        EXPECT_NE(lyric, nullptr);
        lyric->InitAt(voice, time, position);
        return lyric->As<CLyric>();
    }

    // The first live item of the kind in the track-bar.
    template <class TView> TView* Find(int t, int b, uint8_t kind)
    {
        for (CBarItem* item = TrkBar(t, b).GetItems(); item && !item->IsEnd();
             item = item->GetNext())
            if (!item->IsDeleted() && item->Header().kind == kind)
                return &item->As<TView>();
        return nullptr;
    }
    int Count(int t, int b, uint8_t kind)
    {
        int count = 0;
        for (CBarItem* item = TrkBar(t, b).GetItems(); item && !item->IsEnd();
             item = item->GetNext())
            count += !item->IsDeleted() && item->Header().kind == kind;
        return count;
    }

    // The drag task the item makes for the hit, started on it.
    CDragTask* Press(CBarItem& item, int16_t part, int16_t partCode)
    {
        gHitPart = part;
        gHitPartCode = partCode;
        CDragTask* task = item.CreateDragTask(partCode);
        if (task)
            task->Init(&Doc(), &item, kNameDrag);
        return task;
    }

    // The page point of a staff step at the item's position.
    POINT PointOf(int t, int b, const CBarItem& item, int step)
    {
        CBar* bar = Score().GetBar(int16_t(b));
        return POINT{bar->PosToX(item.GetPosition()), bar->GetStaff(int16_t(t))->StepToY(step)};
    }

private:
    static void SetHeadBits(CRawNote& note, int n, uint8_t bits)
    {
        THeadRec head = note.GetHead(n);
        head.ties |= bits;
        note.SetHead(n, head);
    }
};
