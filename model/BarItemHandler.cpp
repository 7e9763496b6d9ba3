#include "model/BarItemHandler.h"

#include "foundation/Errors.h"
#include "model/Bar.h"
#include "model/BarItem.h"
#include "model/BitOrder.h"
#include "model/ChunkStream.h"
#include "model/KindRegistry.h"
#include "model/Line.h"
#include "model/Page.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/FontSpec.h"

#include <algorithm>

namespace {

constexpr int kBarHeaderSize = sizeof(TBarItemRec);
constexpr uint8_t kKindNote = 144;
constexpr uint8_t kKindRawNote = 112;
constexpr int kNoteFixedSize = 22; // a note's fixed part; 16-byte head records follow it
constexpr int kHeadSize = 16;
constexpr uint8_t kHeadSelected = 0x02;
constexpr uint8_t kFirstDataKind = 170; // MIDI data and the end record
constexpr int kPlaceholderWidth = 360;  // layout units of the box of items without a drawing

CBarItem& Bar(CScoreItem& item)
{
    return item.As<CBarItem>();
}

const CBarItem& Bar(const CScoreItem& item)
{
    return item.As<CBarItem>();
}

RECT Normalised(RECT r)
{
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    return r;
}

// The staff an item is drawn on in the current system: its track's when it is staff-attached,
// else the system's first visible staff; -1 when there is no current system or track.
int16_t ContextStaffIndex(const CBarItem& item, const CLine& line)
{
    if (item.IsStaffAttached()) {
        const CTrack* track = gScoreContext.track;
        return track ? track->GetIndex() : int16_t(-1);
    }
    return static_cast<int16_t>(line.GetFirstVisibleStaff());
}

// True when the bar that the span reaches lies in the current system and the current bar is not
// before the system's first bar (it is while the item is drawn again in a later system).
bool SpanStaysInSystem(const CBarItem& item)
{
    const CBar* bar = gScoreContext.bar;
    const CLine* line = gScoreContext.line;
    if (!bar || !line)
        return true;
    const TBarScoreLinks* links = CBar::GetScoreLinks();
    const int last = bar->GetIndex() + item.GetBarSpan();
    const CBar* lastBar =
        links && links->getBar && last <= 32767 ? links->getBar(int16_t(last)) : nullptr;
    if (!lastBar || lastBar->GetLine() != line)
        return false;
    return bar->GetIndex() >= line->Rec().firstBar;
}

} // namespace

const CBarItemHandler& BarItemHandler()
{
    static const CBarItemHandler handler;
    return handler;
}

// An item whose span leaves the current system is drawn clipped to the system: from half a staff
// space before its first bar (and never left of the page margin) to the system's right edge.
void CBarItemHandler::Draw(CScoreItem& item) const
{
    CBarItem& barItem = Bar(item);
    CLine* line = gScoreContext.line;
    CArtist* artist = gCurrentArtist;
    if (SpanStaysInSystem(barItem) || !line || !artist) {
        barItem.DrawInContext();
        return;
    }
    artist->PushClip();
    RECT clip;
    artist->GetClipBox(clip);
    clip.left = std::max<LONG>(clip.left, line->GetBarsX() - line->Rec().staffSpace / 2);
    if (const CPage* page = gScoreContext.page)
        clip.left = std::max<LONG>(clip.left, page->GetMarginRect().left);
    RECT system;
    line->GetBounds(system);
    clip.right = std::min<LONG>(clip.right, system.right);
    artist->SetClipRect(clip);
    barItem.DrawInContext();
    artist->PopClip();
}

void CBarItemHandler::DrawSpanned(CScoreItem& item) const
{
    CBarItem& barItem = Bar(item);
    if (SpanStaysInSystem(barItem)) {
        item.Draw();
        return;
    }
    barItem.ForEachSpannedSystem(
        [](CBarItem& spanned, void*) {
            spanned.Draw();
            return false;
        },
        nullptr);
}

void CBarItemHandler::Select(CScoreItem& item) const
{
    Bar(item).Rec().flags |= kItemSelected;
}

void CBarItemHandler::SelectOn(CScoreItem& item, int16_t) const
{
    Bar(item).Rec().flags |= kItemSelected;
}

void CBarItemHandler::DeselectOn(CScoreItem& item, int16_t) const
{
    Bar(item).Rec().flags &= static_cast<uint8_t>(~(kItemSelected | kItemNew));
}

bool CBarItemHandler::HitTest(CScoreItem& item, int x, int y) const
{
    CBarItem& barItem = Bar(item);
    if (!barItem.IsShown() && (barItem.Rec().flags & kItemSelected) == 0)
        return false;
    // A span running past the score's last bar is cut back to end there.
    const CBar* bar = gScoreContext.bar;
    const TBarScoreLinks* links = CBar::GetScoreLinks();
    if (bar && links && links->getBarCount) {
        const int barCount = links->getBarCount();
        if (bar->GetIndex() + barItem.GetBarSpan() >= barCount && barCount > 0)
            barItem.SetSpanEnd(static_cast<int16_t>(barCount - 1 - bar->GetIndex()), 1023);
    }
    if (SpanStaysInSystem(barItem))
        return barItem.HitTestPart(x, y);
    struct TPoint
    {
        int x;
        int y;
    } point{x, y};
    return barItem.ForEachSpannedSystem(
        [](CBarItem& spanned, void* argument) {
            const auto* p = static_cast<const TPoint*>(argument);
            return spanned.HitTestPart(p->x, p->y);
        },
        &point);
}

void CBarItemHandler::Invalidate(CScoreItem& item) const
{
    CBarItem& barItem = Bar(item);
    if (barItem.GetBarSpan() == 0) {
        CScoreItemHandler::Invalidate(item);
        return;
    }
    barItem.ForEachSpannedSystem(
        [](CBarItem& spanned, void*) {
            BarItemHandler().CScoreItemHandler::Invalidate(spanned);
            return false;
        },
        nullptr);
}

int16_t CBarItemHandler::GetTime(const CScoreItem& item) const
{
    return Bar(item).Rec().time;
}

int16_t CBarItemHandler::GetPosition(const CScoreItem& item) const
{
    return Bar(item).Rec().position;
}

void CBarItemHandler::BeginDrag(CScoreItem& item, CDragTask* task) const
{
    Bar(item).Rec().flags |= kItemDeleted;
    CScoreItemHandler::BeginDrag(item, task);
}

// Dropping the item at the mouse (the drop place, the drag's track-bar) is done by the drag
// tasks once they exist; here the item shows again.
void CBarItemHandler::EndDrag(CScoreItem& item, CDragTask*) const
{
    Bar(item).Rec().flags &= static_cast<uint8_t>(~kItemDeleted);
}

void CBarItemHandler::DrawDragged(CScoreItem& item) const
{
    Bar(item).SetStaffContext();
    item.DrawSpanned();
}

// MIDI data never moves; other items step to the current bar's next distinct position or the
// current staff's next distinct vertical offset (a step up is a smaller offset).
void CBarItemHandler::Nudge(CScoreItem& item, int horizontalSteps, int verticalSteps) const
{
    if (item.Header().kind >= kFirstDataKind)
        return;
    CBarItem& barItem = Bar(item);
    if (horizontalSteps != 0) {
        // A bar without width has no distinct next position: the item stays.
        const CBar* bar = gScoreContext.bar;
        const int position = bar ? bar->NextDistinctPos(barItem.GetPosition(), horizontalSteps) : 0;
        if (bar && position >= INT16_MIN && position <= INT16_MAX)
            barItem.SetPosition(static_cast<int16_t>(position));
    }
    if (verticalSteps != 0) {
        if (const CStaff* staff = gScoreContext.staff)
            barItem.SetYOffset(static_cast<int16_t>(
                staff->NextDistinctOffset(barItem.GetYOffset(), -verticalSteps)));
    }
}

uint8_t CBarItemHandler::ReadHeader(CScoreItem& item, CChunkStream& stream) const
{
    const uint8_t kind = CScoreItemHandler::ReadHeader(item, stream);
    TBarItemRec& rec = Bar(item).Rec();
    uint8_t workFlags = stream.ReadByte();
    uint8_t flags = stream.ReadByte();
    FromFileBits_1_1_6(workFlags);
    FromFileBits_1_1_1_1_1_3(flags);
    rec.workFlags = workFlags;
    rec.flags = flags;
    rec.time = stream.ReadShort();
    rec.position = stream.ReadShort();
    return kind;
}

void CBarItemHandler::WriteHeader(const CScoreItem& item, CChunkStream& stream) const
{
    CScoreItemHandler::WriteHeader(item, stream);
    const TBarItemRec& rec = Bar(item).Rec();
    stream.WriteByte(ToFileBits_1_1_6(rec.workFlags));
    stream.WriteByte(ToFileBits_1_1_1_1_1_3(rec.flags));
    stream.WriteShort(rec.time);
    stream.WriteShort(rec.position);
}

void CBarItemHandler::ReadBody(CScoreItem& item, CChunkStream& stream) const
{
    const int length = item.Header().length;
    if (length == kBarHeaderSize)
        return;
    if (length < kBarHeaderSize)
        RaiseError(kErrBadFormat);
    stream.ReadBytes(item.Bytes() + kBarHeaderSize, length - kBarHeaderSize);
    item.ConvertRaw();
}

void CBarItemHandler::WriteBody(const CScoreItem& item, CChunkStream& stream) const
{
    // A record longer than its header (a class without a stored form of its own) keeps the rest
    // of its bytes in the file: ReadBody reads length - 14 bytes back whatever the class.
    const int length = item.Header().length;
    if (length > kBarHeaderSize)
        stream.WriteBytes(item.Bytes() + kBarHeaderSize, length - kBarHeaderSize);
}

bool CBarItemHandler::IsVisible(const CScoreItem& item) const
{
    return (Bar(item).Rec().flags & kItemDeleted) == 0;
}

// The item's own size percent first, then the current staff's scaling (its size and the zoom);
// without a current staff only the percent applies.
int CBarItemHandler::ScaleSize(const CScoreItem& item, int value) const
{
    const uint8_t percent = item.Header().sizePercent;
    if (percent != 0)
        value = static_cast<int>(int64_t(value) * percent / 100);
    if (const CStaff* staff = gScoreContext.staff)
        return staff->ScaleSize(value);
    return value;
}

void CBarItemHandler::InitAt(CBarItem& item, int voice, int16_t time, int16_t position) const
{
    TBarItemRec& rec = item.Rec();
    rec.item.sizePercent = 0;
    rec.workFlags = 0;
    rec.flags = 0;
    item.SetVoice(voice);
    item.SetTime(time);
    item.SetPosition(position);
    item.SetLength(GetMinItemSize(item));
}

// Items that are not staff-attached are drawn relative to the system's first visible staff.
void CBarItemHandler::SetStaffContext(CBarItem& item) const
{
    const CLine* line = gScoreContext.line;
    if (!line)
        return;
    const int16_t index = ContextStaffIndex(item, *line);
    if (index < 0)
        return;
    CStaff* staff = line->GetStaff(index);
    if (!staff)
        return;
    gScoreContext.staff = staff;
    if (CArtist* artist = gCurrentArtist) {
        artist->SetMusicFont(staff->GetStaffHeight());
        const uint8_t percent = item.Header().sizePercent;
        if (percent != 0)
            artist->SetFontSizePercent(staff->GetStaffHeight(), percent);
    }
}

// The placeholder of classes without a drawing of their own: a crossed box at the item's position
// across the staff. Never printed.
void CBarItemHandler::DrawInContext(CBarItem& item) const
{
    const CBar* bar = gScoreContext.bar;
    const CStaff* staff = gScoreContext.staff;
    CArtist* artist = gCurrentArtist;
    if (gPrinting || !bar || !staff || !artist)
        return;
    const int x = bar->PosToX(item.GetPosition());
    const RECT box{x, staff->GetTop() + 2, x + staff->ToDeviceUnits(kPlaceholderWidth),
                   staff->GetBottom() - 2};
    artist->DrawRect(box);
    artist->DrawLine(box.left, box.top, box.right, box.bottom);
    artist->DrawLine(box.left, box.bottom, box.right, box.top);
}

void CBarItemHandler::DeleteSelection(CBarItem& item) const
{
    item.MarkDeleted();
}

void CBarItemHandler::MarkDeleted(CBarItem& item) const
{
    item.Rec().flags |= kItemDeleted;
}

bool CBarItemHandler::HitTestPart(CBarItem& item, int x, int y) const
{
    gHitPart = 0;
    RECT bounds;
    item.GetBounds(bounds);
    return x >= bounds.left && x < bounds.right && y >= bounds.top && y < bounds.bottom;
}

bool CBarItemHandler::IntersectsRect(CBarItem& item, const RECT& rect) const
{
    RECT bounds;
    item.GetBounds(bounds);
    bounds = Normalised(bounds);
    return bounds.left < rect.right && rect.left < bounds.right && bounds.top < rect.bottom &&
           rect.top < bounds.bottom;
}

int16_t CBarItemHandler::GetStartTime(const CBarItem& item, int) const
{
    return item.Rec().time;
}

int16_t CBarItemHandler::GetEndTime(const CBarItem& item, int) const
{
    return item.Rec().time;
}

int CBarItemHandler::GetBarRange(CBarItem& item, int& first, int& last,
                                 const CTrkBar& trkBar) const
{
    const int span = item.GetBarSpan();
    first = trkBar.GetBarIndex();
    last = first + span;
    return span;
}

void CBarItemHandler::SelectFont(CBarItem& item, const TFontSpec& spec) const
{
    if (gCurrentArtist)
        gCurrentArtist->SetFont(spec.font, item.ScaleSize(spec.size), spec.style);
}

int16_t CBarItemHandler::GetEndPosition(const CBarItem& item) const
{
    return item.Rec().position;
}

int CBarItemHandler::GetVoice(const CBarItem& item) const
{
    return item.Rec().flags >> kVoiceShift;
}

void CBarItemHandler::SetTime(CBarItem& item, int16_t time) const
{
    item.Rec().time = time;
}

void CBarItemHandler::SetPosition(CBarItem& item, int16_t position) const
{
    item.Rec().position = position;
}

void CBarItemHandler::SetVoice(CBarItem& item, int voice) const
{
    TBarItemRec& rec = item.Rec();
    rec.flags = static_cast<uint8_t>((rec.flags & 0x1F) | ((voice & 7) << kVoiceShift));
}

void CBarItemHandler::GetAnchorPoints(CBarItem& item, POINT& start, POINT& end) const
{
    RECT bounds;
    item.GetBounds(bounds);
    start = POINT{bounds.left, bounds.top};
    end = POINT{bounds.right, bounds.bottom};
}

// The item shows when the staff it is drawn on is visible in the current system (any staff is,
// without a system) and it is not invisible, or the document shows invisibles.
bool CBarItemHandler::IsShown(const CBarItem& item) const
{
    if (const CLine* line = gScoreContext.line) {
        const int16_t index = ContextStaffIndex(item, *line);
        const CStaff* staff = index >= 0 ? line->GetStaff(index) : nullptr;
        if (staff && !staff->IsVisible())
            return false;
    }
    return (item.Rec().flags & kItemInvisible) == 0 || gScoreContext.showInvisibles;
}

bool CBarItemHandler::IsSelectedOn(const CBarItem& item, int16_t staffIndex) const
{
    const bool selected = (item.Rec().flags & kItemSelected) != 0;
    const uint8_t kind = item.Header().kind;
    if ((kind == kKindNote || kind == kKindRawNote) && staffIndex != kAllStaves) {
        const int offset = kNoteFixedSize + kHeadSize * staffIndex;
        if (staffIndex < 0 || offset >= item.Header().length)
            return false;
        return selected && (item.Bytes()[offset] & kHeadSelected) != 0;
    }
    return selected;
}

// Moving an item to another bar or track goes through the running task (undo copies), the bar's
// own list and the target track-bar; the editing subsystem provides them. Until then no target
// can be reached and the item stays where it is.
CBarItem* CBarItemHandler::MoveToEntry(CBarItem&, const TScorePos&) const
{
    return nullptr;
}

CBarItem* CBarItemHandler::DropAt(CBarItem&, TScorePos&, TScorePos&) const
{
    return nullptr;
}

CBarItem* CBarItemHandler::DropOnStaff(CBarItem&, TScorePos&, TScorePos&) const
{
    return nullptr;
}

void CBarItemHandler::MoveToPosition(CBarItem& item, int16_t position) const
{
    item.Rec().position = position;
}

int CBarItemHandler::PrepareSpannedBars(CBarItem& item) const
{
    return item.GetBarSpan();
}
