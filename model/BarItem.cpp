/*
 * Connects bar-level items with the handlers that hold their behaviour. Apart from the walk over
 * spanned systems, the CBarItem methods here pass the item and their arguments to the handler that
 * BarHandler() returns, so behaviour is changed in a handler, not here. MakeBarHandlers fills the
 * table of handlers by item class. ForEachSpannedSystem works on the shared gScoreContext, which
 * must already hold the item's bar, line and score; it changes that context and some bars during
 * the walk and puts them back before it returns.
 */
#include "model/BarItem.h"

#include "model/Bar.h"
#include "model/BarItemHandler.h"
#include "model/KindRegistry.h"
#include "model/Line.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "model/ZinDoc.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <vector>

// Out of line: the lookup that reads the table stays a few instructions.
[[gnu::noinline]] const baritem::TBarHandlers* baritem::MakeBarHandlers()
{
    // A function-local static: the first call builds the table, and calls from other threads wait
    // until it is complete. Later calls reuse it.
    static const TBarHandlers handlers = [] {
        TBarHandlers table{};
        for (uint32_t c = 0; c < kItemClassCount; ++c) {
            // The cast gives null for a class whose handler is not a bar-item handler. Such a slot
            // gets the general BarItemHandler(), so no entry is null and readers need no check.
            const auto* handler = dynamic_cast<const CBarItemHandler*>(&GetClassHandler(c));
            table[c] = handler ? handler : &BarItemHandler();
        }
        return table;
    }();
    // Published only after the table is filled; a reader that loads the pointer with acquire order
    // sees finished entries. Repeated calls store the same address.
    gBarHandlers.store(&handlers, std::memory_order_release);
    return &handlers;
}

// The item in its own system first. For each later system the span reaches, the bars from the
// item's bar up to that system's first bar are lent to it for the call: shifted left so that they
// end where the system begins, and counted as its bars. Everything lent is put back afterwards.
bool CBarItem::ForEachSpannedSystem(TSystemCallback callback, void* argument)
{
    // A true result from the callback ends the walk, here before any bar has been touched.
    if (callback(*this, argument))
        return true;
    // The item is not asked for its bar: the context must be set to it beforehand, or only the
    // call above takes place.
    CBar* bar = gScoreContext.bar;
    CLine* line = gScoreContext.line;
    CScore* score = gScoreContext.score;
    if (!bar || !line || !score)
        return false;
    // The cap also bounds the number of bars that are lent.
    const int span = std::min<int>(GetBarSpan(), 1024);
    // A span running past the end stops at the last bar: bar 95 with span 10 in a score of 100
    // bars gives 99.
    const int lastIndex = std::min(bar->GetIndex() + span, score->GetBarCount() - 1);
    CBar* last = score->GetBar(static_cast<int16_t>(lastIndex));
    // An item that ends in the system it starts in has had its only call already.
    if (span <= 0 || !last || last->GetLineIndex() <= line->GetIndex())
        return false;

    // What a lent bar had before the walk: its left edge and its system index, the two values the
    // loop below changes.
    struct TLent
    {
        CBar* bar;
        int32_t left;
        int32_t line;
    };
    std::vector<TLent> lent;
    // The bar where the span ends is not lent: an item in bar 10 with span 3 lends bars 10, 11 and
    // 12.
    for (int n = 0; n < span && bar->GetIndex() + n < score->GetBarCount(); ++n) {
        CBar* b = score->GetBar(static_cast<int16_t>(bar->GetIndex() + n));
        lent.push_back(TLent{b, b->GetLeft(), b->GetLineIndex()});
    }
    // Kept separately so that the caller's own staff and track bar can be put back after the bar
    // is made current at the end.
    CStaff* staff = gScoreContext.staff;
    CTrkBar* trkBar = gScoreContext.trkBar;
    // The item is shown on the staff with the same index in each later system; without a current
    // staff that is staff 0.
    const int16_t staffIndex = staff ? staff->GetIndex() : int16_t(0);
    const CZinDoc* document = gScoreContext.document;
    const int16_t shownPage = document ? document->GetCursor().pageIndex : int16_t(-1);
    const bool multiPage = document && document->GetCursor().viewMode != 0;
    RECT bounds;
    line->GetBounds(bounds);
    int32_t shift = bounds.right;
    bool result = false;
    for (int index = line->GetIndex() + 1; index <= last->GetLineIndex() && !result; ++index) {
        CLine* system = score->GetLine(static_cast<int16_t>(index));
        if (!system)
            break;
        const int16_t firstBar = system->Rec().firstBar;
        for (TLent& entry : lent) {
            // Bars from the system's first bar onwards stay where they are. With bars 10 to 16
            // lent and a system starting at bar 13, only 10 to 12 are moved and counted to it.
            if (entry.bar->GetIndex() >= firstBar)
                continue;
            entry.bar->SetLeft(entry.bar->GetLeft() - shift);
            entry.bar->SetLineIndex(index);
        }
        gScoreContext.line = system;
        gScoreContext.page = system->GetPage();
        // When a system has no staff of that index, the staff of the system before stays current.
        if (CStaff* systemStaff = system->GetStaff(staffIndex))
            gScoreContext.staff = systemStaff;
        // Systems on other pages are passed over without a call, unless several pages are in view
        // or there is no document.
        if (system->Rec().pageIndex == shownPage || multiPage || !document)
            result = callback(*this, argument);
        RECT systemBounds;
        system->GetBounds(systemBounds);
        const CBar* first = score->GetBar(firstBar);
        shift += systemBounds.right - (first ? first->GetLeft() : systemBounds.left);
    }
    // Also reached when the callback ended the loop early, so no bar keeps a borrowed place.
    for (const TLent& entry : lent) {
        entry.bar->SetLeft(entry.left);
        entry.bar->SetLineIndex(entry.line);
    }
    // Comes after the loop above, so the bar belongs to its own system again when it is made
    // current. The saved staff and track bar follow, because they must have the last word.
    bar->MakeCurrent();
    gScoreContext.staff = staff;
    gScoreContext.trkBar = trkBar;
    return result;
}

void CBarItem::InitAt(int voice, int16_t time, int16_t position)
{
    BarHandler().InitAt(*this, voice, time, position);
}

void CBarItem::InitFromEntry(const TScorePos& entry)
{
    BarHandler().InitFromEntry(*this, entry);
}

// CBar::HitTestItems calls this right before the item's HitTest and then takes the staff from the
// context.
void CBarItem::SetStaffContext()
{
    BarHandler().SetStaffContext(*this);
}

void CBarItem::DrawInContext()
{
    BarHandler().DrawInContext(*this);
}

void CBarItem::DeleteSelection()
{
    BarHandler().DeleteSelection(*this);
}

void CBarItem::MarkDeleted()
{
    BarHandler().MarkDeleted(*this);
}

bool CBarItem::HitTestPart(int x, int y)
{
    return BarHandler().HitTestPart(*this, x, y);
}

bool CBarItem::IntersectsRect(const RECT& rect)
{
    return BarHandler().IntersectsRect(*this, rect);
}

// The head number goes to the handler unchecked, as in the other methods that take one.
int16_t CBarItem::GetStartTime(int head) const
{
    return BarHandler().GetStartTime(*this, head);
}

int16_t CBarItem::GetEndTime(int head) const
{
    return BarHandler().GetEndTime(*this, head);
}

// The range comes back through first and last, in addition to the returned number.
int CBarItem::GetBarRange(int& first, int& last, const CTrkBar& trkBar)
{
    return BarHandler().GetBarRange(*this, first, last, trkBar);
}

void CBarItem::SelectFont(const TFontSpec& spec)
{
    BarHandler().SelectFont(*this, spec);
}

int16_t CBarItem::GetEndPosition() const
{
    return BarHandler().GetEndPosition(*this);
}

int16_t CBarItem::GetHeadLine(int head) const
{
    return BarHandler().GetHeadLine(*this, head);
}

// A number, unlike CBar::GetLine, which gives the CLine of the bar's system.
int16_t CBarItem::GetLine() const
{
    return BarHandler().GetLine(*this);
}

int CBarItem::GetVoice() const
{
    return BarHandler().GetVoice(*this);
}

int16_t CBarItem::GetValue() const
{
    return BarHandler().GetValue(*this);
}

int16_t CBarItem::GetXOffset() const
{
    return BarHandler().GetXOffset(*this);
}

int16_t CBarItem::GetYOffset() const
{
    return BarHandler().GetYOffset(*this);
}

// Zero or less keeps ForEachSpannedSystem to the item's own system. CBar::HitTestItems uses the
// value to find items that reach the pointed bar from an earlier page.
int16_t CBarItem::GetBarSpan() const
{
    return BarHandler().GetBarSpan(*this);
}

int16_t CBarItem::GetHeadStaffOffset(int head) const
{
    return BarHandler().GetHeadStaffOffset(*this, head);
}

int16_t CBarItem::GetStaffOffset() const
{
    return BarHandler().GetStaffOffset(*this);
}

int16_t CBarItem::GetEndStaffOffset() const
{
    return BarHandler().GetEndStaffOffset(*this);
}

void CBarItem::SetTime(int16_t time)
{
    BarHandler().SetTime(*this, time);
}

void CBarItem::SetEndPosition(int16_t position)
{
    BarHandler().SetEndPosition(*this, position);
}

void CBarItem::SetPosition(int16_t position)
{
    BarHandler().SetPosition(*this, position);
}

void CBarItem::SetHeadLine(int head, int16_t line)
{
    BarHandler().SetHeadLine(*this, head, line);
}

void CBarItem::SetLine(int16_t line)
{
    BarHandler().SetLine(*this, line);
}

void CBarItem::SetVoice(int voice)
{
    BarHandler().SetVoice(*this, voice);
}

void CBarItem::SetValue(int16_t value)
{
    BarHandler().SetValue(*this, value);
}

void CBarItem::SetAuxValue(int16_t value1, int16_t value2)
{
    BarHandler().SetAuxValue(*this, value1, value2);
}

void CBarItem::SetStaffOffset(int16_t offset)
{
    BarHandler().SetStaffOffset(*this, offset);
}

void CBarItem::SetEndStaffOffset(int16_t offset)
{
    BarHandler().SetEndStaffOffset(*this, offset);
}

void CBarItem::SetXOffset(int16_t offset)
{
    BarHandler().SetXOffset(*this, offset);
}

void CBarItem::SetYOffset(int16_t offset)
{
    BarHandler().SetYOffset(*this, offset);
}

void CBarItem::SetEndXOffset(int16_t offset)
{
    BarHandler().SetEndXOffset(*this, offset);
}

void CBarItem::SetEndYOffset(int16_t offset)
{
    BarHandler().SetEndYOffset(*this, offset);
}

void CBarItem::SetSpanEnd(int16_t bars, int16_t endPosition)
{
    BarHandler().SetSpanEnd(*this, bars, endPosition);
}

bool CBarItem::IsEndOn(const CBarItem* note, int head) const
{
    return BarHandler().IsEndOn(*this, note, head);
}

bool CBarItem::IsStartOn(const CBarItem* note, int head) const
{
    return BarHandler().IsStartOn(*this, note, head);
}

void CBarItem::SetEndOn(CBarItem* note, bool on, int head)
{
    BarHandler().SetEndOn(*this, note, on, head);
}

void CBarItem::SetStartOn(CBarItem* note, bool on, int head)
{
    BarHandler().SetStartOn(*this, note, on, head);
}

void CBarItem::LayoutHeads()
{
    BarHandler().LayoutHeads(*this);
}

void CBarItem::Flip(int direction)
{
    BarHandler().Flip(*this, direction);
}

void CBarItem::Respell()
{
    BarHandler().Respell(*this);
}

void CBarItem::Transpose(int amount, int mode)
{
    BarHandler().Transpose(*this, amount, mode);
}

void CBarItem::TransposeToKey(int value1, int value2, int value3, int value4)
{
    BarHandler().TransposeToKey(*this, value1, value2, value3, value4);
}

void CBarItem::GetAnchorPoints(POINT& start, POINT& end)
{
    BarHandler().GetAnchorPoints(*this, start, end);
}

bool CBarItem::IsCrossStaff() const
{
    return BarHandler().IsCrossStaff(*this);
}

bool CBarItem::HasEndStaff() const
{
    return BarHandler().HasEndStaff(*this);
}

bool CBarItem::IsBarRelative() const
{
    return BarHandler().IsBarRelative(*this);
}

bool CBarItem::IsStaffAttached() const
{
    return BarHandler().IsStaffAttached(*this);
}

bool CBarItem::KeepsStaffOnDrag() const
{
    return BarHandler().KeepsStaffOnDrag(*this);
}

// False does not rule out a hit: CBar::HitTestItems still tests hidden items that are selected,
// except in a bar with a multi-bar rest.
bool CBarItem::IsShown() const
{
    return BarHandler().IsShown(*this);
}

bool CBarItem::IsSelectedOn(int16_t staffIndex) const
{
    return BarHandler().IsSelectedOn(*this, staffIndex);
}

bool CBarItem::UsesVoiceColour() const
{
    return BarHandler().UsesVoiceColour(*this);
}

CBarItem* CBarItem::MoveToEntry(const TScorePos& entry)
{
    return BarHandler().MoveToEntry(*this, entry);
}

// Both places are passed by non-const reference, so a handler can change them; do not assume they
// still hold the values given.
CBarItem* CBarItem::DropAt(TScorePos& dropPlace, TScorePos& endPlace)
{
    return BarHandler().DropAt(*this, dropPlace, endPlace);
}

CBarItem* CBarItem::DropOnStaff(TScorePos& dropPlace, TScorePos& endPlace)
{
    return BarHandler().DropOnStaff(*this, dropPlace, endPlace);
}

void CBarItem::MoveToPosition(int16_t position)
{
    BarHandler().MoveToPosition(*this, position);
}

int CBarItem::PrepareSpannedBars()
{
    return BarHandler().PrepareSpannedBars(*this);
}
