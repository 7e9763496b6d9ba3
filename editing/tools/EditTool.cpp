#include "editing/tools/EditTool.h"

#include "editing/Select.h"
#include "foundation/Input.h"
#include "model/Bar.h"
#include "model/BarItem.h"
#include "model/KindRegistry.h"
#include "model/LiveItems.h"
#include "model/Page.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"

#include <algorithm>
#include <cstring>

namespace {

// Items that stand in their voice's order of places and times: all but the records that keep times
// of their own (MIDI data, performed notes, key signatures, a hidden tempo) and clefs.
bool KeepsVoiceOrder(const CBarItem& item)
{
    if (item.IsData() || item.IsRawNote() || item.IsKeySig() || item.IsClef())
        return false;
    return !(item.IsTempo() && (item.Rec().flags & kItemInvisible) != 0);
}

// Hit-test results of the press that a release's hit test must not replace: the tools' own
// drags read them (a hairpin's dragged handle, a mark's head).
class CHitResultsKeeper
{
public:
    CHitResultsKeeper()
        : m_part(gHitPart), m_partCode(gHitPartCode), m_item(gHitItem), m_trkBar(gHitTrkBar),
          m_bar(gHitBar)
    {
    }
    ~CHitResultsKeeper()
    {
        gHitPart = m_part;
        gHitPartCode = m_partCode;
        gHitItem = m_item;
        gHitTrkBar = m_trkBar;
        gHitBar = m_bar;
    }

private:
    int16_t m_part;
    int16_t m_partCode;
    CScoreItem* m_item;
    CTrkBar* m_trkBar;
    CBar* m_bar;
};

} // namespace

CBarItem& CEditTool::GetScratchItem()
{
    return *reinterpret_cast<CBarItem*>(m_scratch);
}

CBarItem& CEditTool::BuildScratch(EItemClass itemClass)
{
    return ConstructItemOfClass(itemClass, m_scratch)->As<CBarItem>();
}

void CEditTool::BeginPlace(CZinDoc* document, CScoreItem* item, int32_t nameId, const void*)
{
    CDragTask::Init(document, item, nameId);
    m_cursor = &document->GetCursor();
    m_item = item;
    std::memset(m_scratch, 0, sizeof(m_scratch));
    m_baseItem = &ConstructItemOfClass(kClassBarItem, m_scratch)->As<CBarItem>();
    m_baseItem->InitFromEntry(*m_cursor);
    if (m_cursor->staff)
        gScoreContext.staff = m_cursor->staff;
    m_placement = *m_cursor;
    m_draggable = 1;
    m_placed = 0;
    if (m_cursor->bar)
        m_cursor->bar->MakeCurrent();
    if (m_cursor->trkBar)
        m_cursor->trkBar->MakeCurrent();
}

void CEditTool::CreateItem() {}

void CEditTool::BeginItemDrag(TDragInfo& drag)
{
    ForceHideCursor();
    m_verticalOffset = m_staff ? m_staff->YToOffset(drag.start.y) : 0;
    CreateItem();
    // The new item shows under the pointer at once; the first move out of the dead zone paints
    // this image in the paper colour before the item follows the pointer.
    if (m_item) {
        gFeedbackErased = true;
        DrawFeedback(drag);
        gFeedbackErased = false;
    }
}

void CEditTool::DragItem(TDragInfo& drag)
{
    CDragTask::DragItem(drag);
}

void CEditTool::DragItemEnd(TDragInfo& drag)
{
    ForceShowCursor();
    // Over a page without systems the item stays with the start's place.
    if (m_page && m_page->GetLineCount() > 0 && m_score) {
        CHitResultsKeeper keep;
        m_placement.pageIndex = m_pageIndex;
        m_placement.hitObject = nullptr;
        m_score->HitTest(drag.current.x, drag.current.y, m_placement);
    }
    CommitItem();
    if (!m_placed)
        SetUndoable(false);
    m_document->GetSelect().DeselectAll();
}

void CEditTool::DrawItemFeedback(TDragInfo&)
{
    if (!m_item)
        return;
    if (!m_item->IsPageText())
        m_item->As<CBarItem>().SetStaffContext();
    m_item->Draw();
}

void CEditTool::SelectOnClick() {}

void CEditTool::KeepVoiceOrder(CTrkBar* trkBar, const CBar* bar, CBarItem& placed, bool insideBar)
{
    if (!trkBar)
        return;
    const int voice = placed.GetVoice();
    int time = trkBar->TimeInVoiceOrder(&placed, voice, placed.Rec().position, placed.Rec().time);
    int position = placed.Rec().position;
    const int barLength = bar ? bar->GetLength() : 0;
    if (insideBar && barLength > 0 && time >= barLength) {
        time = barLength - 1;
        ForEachLiveItem(trkBar, [&](CBarItem& item) {
            if (&item != &placed && item.GetVoice() == voice && KeepsVoiceOrder(item) &&
                item.Rec().time > time)
                position = std::min<int>(position, item.Rec().position);
            return false;
        });
    }
    placed.Rec().time = int16_t(time);
    placed.Rec().position = int16_t(position);
}

CBarItem* CEditTool::CommitItem()
{
    if (!m_trkBar)
        return nullptr;
    SaveTrackBar(m_trackIndex, m_barIndex);
    m_trkBar->MakeCurrent();
    KeepVoiceOrder(m_trkBar, m_trkBar->GetBar(), GetScratchItem(), false);
    CBarItem* inserted = m_trkBar->InsertItemCopy(GetScratchItem());
    if (!inserted)
        return nullptr;
    NotePlaced();
    m_drag.moved = 1;
    inserted->EndDrag(&m_drag);
    // Dropped into another track-bar, the copy there is the item; this record stays deleted.
    if (inserted->IsDeleted()) {
        m_item = nullptr;
        return nullptr;
    }
    inserted->Invalidate();
    m_item = inserted;
    return inserted;
}

bool CEditTool::SaveRange(int16_t firstTrack, int16_t firstBar, int16_t lastTrack, int16_t lastBar)
{
    return SaveTrackBarRange(firstTrack, int16_t(std::max(firstBar - 1, 0)), lastTrack,
                             int16_t(lastBar + 1));
}
