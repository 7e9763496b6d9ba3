#pragma once
// A piano score in its window with the tool state cleared: clicks and drags of the current tool
// on its first page, through the page pane's own click code, and what the bars then hold.
#include "ScoreWindowFixture.h"

#include "editing/ScoreTask.h"
#include "editing/Select.h"
#include "editing/ToolState.h"
#include "model/Bar.h"
#include "model/Line.h"
#include "model/Page.h"
#include "model/Staff.h"
#include "model/TrkBar.h"
#include "notation/RawNote.h"
#include "notation/Rest.h"
#include "platform/KeyState.h"
#include "platform/MemFile.h"
#include "platform/ui/UiDefs.h"
#include "platform/ui/UiInput.h"
#include "shell/panes/PagePane.h"

#include <QWidget>

#include <initializer_list>
#include <vector>

class NoteEntryFixture : public ScoreWindowTest
{
protected:
    void SetUp() override
    {
        ScoreWindowTest::SetUp();
        ResetToolState();
        m_doc = OpenNew();
        ASSERT_TRUE(m_doc);
        m_pane = ViewOf(m_doc)->GetPagePane(0);
        ASSERT_TRUE(m_pane);
        m_pane->UpdateNow();
    }
    void TearDown() override
    {
        NoteKeyState(int(VK_MENU), false);
        NoteKeyState(int(VK_CONTROL), false);
        ResetToolState();
        ScoreWindowTest::TearDown();
    }

    CScore& Score() { return m_doc->GetScore(); }
    CStaff* Staff(int track) { return Score().GetPage(0)->GetLine(0)->GetStaff(int16_t(track)); }
    CBar* Bar(int n) { return Score().GetBar(int16_t(n)); }
    CTrkBar& TrkBar(int track, int bar) { return *Score().GetTrkBar(int16_t(track), int16_t(bar)); }
    // The point of the staff step on the track's staff, at the bar position.
    QPoint At(int track, int bar, int position, int step)
    {
        return QPoint(Bar(bar)->PosToX(position),
                      Bar(bar)->GetStaff(int16_t(track))->StepToY(step));
    }
    // The live notes and rests of the track-bar in order.
    std::vector<CRawHead*> Heads(int track, int bar)
    {
        std::vector<CRawHead*> heads;
        CTrkBar& trkBar = TrkBar(track, bar);
        for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
            if (!item->IsDeleted() && item->IsNoteOrRest())
                heads.push_back(&item->As<CRawHead>());
        return heads;
    }
    // A whole-bar rest in voice 0 of the track-bar.
    void AddBarRest(int track, int bar)
    {
        CBarItem* rest = TrkBar(track, bar).InsertNewItem(CRest::kKind, 0);
        ASSERT_TRUE(rest);
        rest->InitAt(0, 0, 0);
        rest->As<CRawHead>().SetValueCode(0);
    }
    // The score as saved, without the staves' drawing marks (painting sets and clears them).
    std::vector<unsigned char> SavedBytes()
    {
        for (int16_t l = 0; l < Score().GetLineCount(); ++l)
            for (int16_t s = 0; s < Score().GetLine(l)->GetStaffCount(); ++s)
                Score().GetLine(l)->GetStaff(s)->Rec().flagsA &= uint8_t(~kStaffAMarked);
        CMemFile file;
        if (m_doc->SaveFile(file) != 0)
            return {};
        return file.GetBytes();
    }
    // The pointer follows the points with the left button held, then lets go at the last; the
    // first point is pressed.
    void Drag(std::initializer_list<QPoint> points)
    {
        std::vector<CMouseState::TSample> samples;
        for (QPoint p : points)
            samples.push_back({m_pane->GetWidget()->mapToGlobal(p), true, false});
        samples.push_back({samples.back().screenPos, false, false});
        std::size_t next = 0;
        CMouseState::SetSource(
            [samples, next]() mutable { return samples[std::min(next++, samples.size() - 1)]; });
        const QPoint press = *points.begin();
        m_pane->HoverHitTest(press.x(), press.y());
        CUiInput::Click(m_pane->GetWidget(), press);
        CMouseState::SetSource({});
    }
    void Click(QPoint p) { Drag({p}); }
    // A quick note of the value (0-8) or a rest (11-19, placed with the note tool) clicked at
    // the bar position and staff step; the tool state is left as it was.
    void Enter(int track, int bar, int position, int step, int value)
    {
        const int16_t tool = gToolId, button = gToolButton, mode = gEntryMode, note = gNoteValue;
        Tool(kToolIdNotes, value, value >= kRestPaletteBase ? kEntryModeRest : kEntryModeNote);
        gNoteValue = int16_t(value);
        Click(At(track, bar, position, step));
        gToolId = tool;
        gToolButton = button;
        gEntryMode = mode;
        gNoteValue = note;
    }
    // The middle of the first head of the note or rest: what a click on it hits.
    QPoint HeadOf(int track, int bar, const CRawHead& head)
    {
        CStaff* staff = Bar(bar)->GetStaff(int16_t(track));
        return QPoint(Bar(bar)->PosToX(head.GetPosition()) + staff->GetLineSpacing() / 2,
                      staff->StepToY(head.GetHeadLine(0)));
    }
    void Tool(int id, int button, int entryMode = 0)
    {
        gToolId = int16_t(id);
        gToolButton = int16_t(button);
        gEntryMode = int16_t(entryMode);
    }

    CZinDoc* m_doc = nullptr;
    CPagePane* m_pane = nullptr;
};
