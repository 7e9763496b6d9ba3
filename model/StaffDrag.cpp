// Dragging a staff by its left or right edge. Sideways the drag moves the system's left indent
// (from the left half) or its right offset (from the right half); up or down it moves the staff
// away from the staff above it, or, for the system's first staff, the whole system on its page.
// Feedback is a silver rectangle round where the staff would go; nothing changes until the drop.
#include "model/Staff.h"

#include "foundation/Input.h"
#include "model/DragInfo.h"
#include "model/Line.h"
#include "model/Page.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"

#include <algorithm>
#include <set>

namespace {

constexpr int kLeastStaffDistance = 480; // page units a staff keeps from the staff above it
constexpr int kLeastSystemGap = 480;     // page units from a system's bottom line to the next

// Where the dragged staff would go, for the feedback; one drag runs at a time.
RECT gStaffFeedback{};

// The system that owns the staff, and its index in the score; null when none does.
CLine* OwnLine(const CStaff& staff)
{
    if (CLine* line = gScoreContext.line; line && line->GetStaff(staff.GetIndex()) == &staff)
        return line;
    if (CScore* score = gScoreContext.score)
        for (int16_t n = 0; n < score->GetLineCount(); ++n)
            if (CLine* line = score->GetLine(n); line && line->GetStaff(staff.GetIndex()) == &staff)
                return line;
    return nullptr;
}

bool FirstOnPage(const CLine& line)
{
    const CPage* page = line.GetPage();
    return !page || page->Rec().firstLine == line.GetIndex();
}

// The index of the last system the drop changes: every following system with Ctrl held at the
// press, those of this page with Alt or in a vertical drag, else this system alone.
int16_t LastAffected(const CScore& score, const CLine& line, bool vertical)
{
    if (gCtrlDown)
        return int16_t(score.GetLineCount() - 1);
    int16_t last = line.GetIndex();
    if (!gAltDown && !vertical)
        return last;
    while (last + 1 < score.GetLineCount()) {
        const CLine* next = score.GetLine(int16_t(last + 1));
        if (!next || next->Rec().pageIndex != line.Rec().pageIndex)
            break;
        ++last;
    }
    return last;
}

} // namespace

void CStaff::BeginDrag(TDragInfo* drag)
{
    gItemDragOffsets = TItemDragOffsets{};
    gStaffFeedback = RECT{Rec().left, Rec().top, Rec().right, Rec().bottom};
    if (!drag)
        return;
    drag->leftHalf = drag->start.x < (Rec().left + Rec().right) / 2 ? 1 : 0;
    drag->staffStartY = Rec().top;
}

bool CStaff::DragBy(TDragInfo* drag)
{
    if (!drag)
        return false;
    RECT rect{Rec().left, Rec().top, Rec().right, Rec().bottom};
    CLine* line = OwnLine(*this);
    CPage* page = line ? line->GetPage() : nullptr;
    if (drag->horizontal && line && page) {
        // The system's margins move by the drag, within the page's margins.
        const int dx = drag->current.x - drag->start.x;
        const RECT margins = page->GetMarginRect();
        if (drag->leftHalf)
            rect.left = std::max<int>(margins.left, Rec().left + dx);
        else
            rect.right = std::min<int>(margins.right, Rec().right + dx);
        rect.left = std::min(rect.left, rect.right - 1);
    } else if (!drag->horizontal) {
        // The staff's top at the press, moved by the pointer.
        const int dy = drag->current.y - drag->start.y;
        rect.top = drag->staffStartY + dy;
        rect.bottom = rect.top + (Rec().bottom - Rec().top);
    }
    gStaffFeedback = rect;
    return rect.left < Rec().right && rect.right > Rec().left && rect.top < Rec().bottom &&
           rect.bottom > Rec().top;
}

void CStaff::DrawDragged()
{
    if (CArtist* artist = gCurrentArtist)
        artist->DrawSilverRect(gStaffFeedback);
}

void CStaff::EndDrag(TDragInfo* drag)
{
    CLine* line = OwnLine(*this);
    CPage* page = line ? line->GetPage() : nullptr;
    CScore* score = gScoreContext.score;
    if (!line || !page || !score)
        return;
    if (!drag || !drag->moved) {
        Invalidate();
        return;
    }
    const bool vertical = !drag->horizontal;
    const int16_t first = line->GetIndex();
    const int16_t last = LastAffected(*score, *line, vertical);
    const bool modifier = gCtrlDown || gAltDown;
    std::set<int16_t> changedPages{line->Rec().pageIndex};

    if (!vertical) {
        TLineRec& rec = line->Rec();
        const int change = page->FromDeviceUnits(drag->current.x - drag->start.x);
        if (drag->leftHalf)
            rec.leftIndent = int16_t(std::clamp(rec.leftIndent + change, 0, 32767));
        else
            rec.rightOffset = int16_t(std::clamp(rec.rightOffset + change, -32768, 0));
        for (int16_t n = first; n <= last; ++n) {
            CLine* system = score->GetLine(n);
            if (!system)
                continue;
            system->Rec().leftIndent = rec.leftIndent;
            system->Rec().rightOffset = rec.rightOffset;
            changedPages.insert(system->Rec().pageIndex);
        }
    } else {
        const int change = page->FromDeviceUnits(drag->current.y - drag->start.y);
        const bool firstStaff = GetIndex() == line->GetFirstVisibleStaff();
        const bool thisFirstOnPage = FirstOnPage(*line);
        TLineRec& rec = line->Rec();
        // How far the systems below on the same page move; a modifier sets it per system.
        int shift = 0;
        int gap = 0; // a first staff: from the previous system's top offset (or the top margin)
        if (firstStaff) {
            int top = rec.topOffset + change;
            if (thisFirstOnPage) {
                top = std::max(top, 0);
                gap = top;
            } else if (const CLine* previous = score->GetLine(int16_t(first - 1))) {
                // Never onto the system above: its staves and a gap stay clear.
                const int above =
                    previous->Rec().topOffset +
                    page->FromDeviceUnits(previous->Rec().bottom - previous->Rec().top);
                top = std::max(top, above + kLeastSystemGap);
                gap = top - previous->Rec().topOffset;
            }
            top = std::min(top, 32767);
            shift = top - rec.topOffset;
            rec.topOffset = int16_t(top);
        } else {
            const int distance = std::clamp(GetDistance() + change, kLeastStaffDistance, 32767);
            shift = distance - GetDistance();
            SetDistance(int16_t(distance));
        }
        int16_t pageIndex = rec.pageIndex;
        for (int16_t n = int16_t(first + 1); n <= last; ++n) {
            CLine* system = score->GetLine(n);
            if (!system)
                continue;
            TLineRec& other = system->Rec();
            if (other.pageIndex != pageIndex) {
                pageIndex = other.pageIndex;
                shift = 0; // a new page starts from its own top margin
            }
            int top = other.topOffset + shift;
            if (modifier && firstStaff) {
                // The same place on the page: the first system of a page takes the top offset,
                // the others the gap to their previous system.
                const CLine* previous = score->GetLine(int16_t(n - 1));
                if (FirstOnPage(*system) && thisFirstOnPage)
                    top = gap;
                else if (!FirstOnPage(*system) && !thisFirstOnPage && previous)
                    top = previous->Rec().topOffset + gap;
            } else if (modifier) {
                CStaff* staff = system->GetStaff(GetIndex());
                if (staff && staff->IsVisible() && GetIndex() != system->GetFirstVisibleStaff()) {
                    shift += GetDistance() - staff->GetDistance();
                    staff->SetDistance(GetDistance());
                }
            }
            top = std::clamp(top, 0, 32767);
            if (modifier && firstStaff)
                shift = top - other.topOffset;
            other.topOffset = int16_t(top);
            changedPages.insert(other.pageIndex);
        }
    }

    // Every system of a changed page is laid out again and the page drawn afresh.
    for (int16_t index : changedPages) {
        CPage* changedPage = score->GetPage(index);
        if (!changedPage)
            continue;
        changedPage->MakeCurrent();
        for (int n = 0; n < changedPage->GetLineCount(); ++n)
            if (CLine* system = changedPage->GetLine(n)) {
                system->MakeCurrent();
                system->Layout();
            }
        changedPage->Invalidate();
    }
    line->MakeCurrent();
}
