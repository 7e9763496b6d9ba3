#include "editing/tools/EditTool.h"

#include "editing/Select.h"
#include "foundation/Input.h"
#include "model/Bar.h"
#include "model/BarItem.h"
#include "model/KindRegistry.h"
#include "model/Page.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"

#include <algorithm>
#include <cstring>

namespace {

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

CBarItem* CEditTool::CommitItem()
{
    if (!m_trkBar)
        return nullptr;
    SaveTrackBar(m_trackIndex, m_barIndex);
    m_trkBar->MakeCurrent();
    CBarItem* inserted = m_trkBar->InsertItemCopy(GetScratchItem());
    if (!inserted)
        return nullptr;
    NotePlaced();
    m_drag.moved = 1;
    inserted->EndDrag(&m_drag);
    inserted->Invalidate();
    m_item = inserted;
    return inserted;
}

bool CEditTool::SaveRange(int16_t firstTrack, int16_t firstBar, int16_t lastTrack, int16_t lastBar)
{
    return SaveTrackBarRange(firstTrack, int16_t(std::max(firstBar - 1, 0)), lastTrack,
                             int16_t(lastBar + 1));
}
