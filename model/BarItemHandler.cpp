#include "model/BarItemHandler.h"

#include "foundation/Errors.h"
#include "model/Bar.h"
#include "model/BarItem.h"
#include "model/BitOrder.h"
#include "model/ChunkStream.h"
#include "model/DocumentShell.h"
#include "model/DragInfo.h"
#include "model/KindRegistry.h"
#include "model/Line.h"
#include "model/Page.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/ScorePos.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/FontSpec.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int kBarHeaderSize = sizeof(TBarItemRec);
constexpr uint8_t kKindNote = 144;
constexpr uint8_t kKindRawNote = 112;
constexpr int kNoteFixedSize = 22; // a note's fixed part; 16-byte head records follow it
constexpr int kHeadSize = 16;
constexpr uint8_t kStoredHeadSelected = 0x02;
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

void CBarItemHandler::BeginDrag(CScoreItem& item, TDragInfo* drag) const
{
    Bar(item).Rec().flags |= kItemDeleted;
    CScoreItemHandler::BeginDrag(item, drag);
}

void CBarItemHandler::DragBy(CScoreItem& item, TDragInfo* drag) const
{
    if (!drag)
        return;
    CBarItem& barItem = Bar(item);
    barItem.SetPosition(
        static_cast<int16_t>(std::clamp(barItem.GetPosition() + drag->positionDelta, 0, 1023)));
}

// The item shows again and, when the mouse moved, is dropped at its anchor points: a staff item
// in the drag's track-bar (gFoundTrkBar), any other in track 0's track-bar of the cursor's bar.
// The drop place becomes the document's cursor.
void CBarItemHandler::EndDrag(CScoreItem& item, TDragInfo* drag) const
{
    CBarItem& barItem = Bar(item);
    barItem.Rec().flags &= static_cast<uint8_t>(~kItemDeleted);
    if (!HasDragMoved(drag))
        return;
    if (!item.IsMovable() && !(gDragCopy && item.CanDragCopy()))
        return;
    CZinDoc* document = gScoreContext.document;
    CScore* score = gScoreContext.score;
    if (!document || !score)
        return;
    TScorePos dropPlace = document->GetCursor();
    CTrkBar* trkBar = nullptr;
    if (barItem.IsStaffAttached()) {
        trkBar = gFoundTrkBar ? gFoundTrkBar : gScoreContext.trkBar;
    } else {
        trkBar = score->GetTrkBar(0, dropPlace.barIndex);
        gFoundTrkBar = trkBar;
        if (gDropPos.barIndex == dropPlace.barIndex &&
            gDropPos.trackIndex == dropPlace.trackIndex) {
            gDropPos.trackIndex = 0;
            gDropPos.trkBar = score->GetTrkBar(0, gDropPos.barIndex);
        }
    }
    if (!trkBar)
        return;
    dropPlace.trkBar = trkBar;
    dropPlace.barIndex = static_cast<int16_t>(trkBar->GetBarIndex());
    dropPlace.trackIndex = static_cast<int16_t>(trkBar->GetTrackIndex());
    dropPlace.bar = trkBar->GetBar();
    trkBar->MakeCurrent();
    POINT start{};
    POINT end{};
    barItem.GetAnchorPoints(start, end);
    dropPlace.pointX = start.x;
    dropPlace.pointY = start.y;
    TScorePos endPlace;
    endPlace.pointX = end.x;
    endPlace.pointY = end.y;
    CBarItem* dropped = barItem.DropAt(dropPlace, endPlace);
    // A mark of the bar's own list that took a new time in its bar goes to its place in time
    // order (the list is read back in that order).
    if (dropped && dropPlace.bar)
        dropped = dropPlace.bar->KeepInTimeOrder(*dropped);
    document->GetCursor() = dropPlace;
    if (dropped)
        dropped->Invalidate();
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
    // The new bit marks what the running operation inserted, for its later steps, and the
    // selected bit what the user picked: neither is part of the score, and a file that kept them
    // would differ with every undo of the operation and every click (an item the selection does
    // not hold, such as a jump text of the bar, keeps its bit after the selection is cleared).
    stream.WriteByte(ToFileBits_1_1_1_1_1_3(uint8_t(rec.flags & ~(kItemNew | kItemSelected))));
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

void CBarItemHandler::InitFromEntry(CBarItem& item, const TScorePos& entry) const
{
    item.InitAt(entry.voice, static_cast<int16_t>(entry.time), entry.position);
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
        return selected && (item.Bytes()[offset] & kStoredHeadSelected) != 0;
    }
    return selected;
}

// The running task keeps the target bar and track-bar for undo; a staff item is copied into the
// target track-bar at the record's time, any other into the target bar's own list. The item itself
// stays behind, deleted; when no copy can be made it is left where it was (null).
CBarItem* CBarItemHandler::MoveToEntry(CBarItem& item, const TScorePos& entry) const
{
    CZinDoc* document = gScoreContext.document;
    CScore* score = gScoreContext.score;
    CBar* bar = entry.bar;
    if (!bar && score)
        bar = score->GetBar(entry.barIndex);
    if (!bar)
        return nullptr;
    if (document) {
        GetDocumentShell().SaveBar(*document, entry.barIndex);
        GetDocumentShell().SaveTrackBar(*document, entry.trackIndex, entry.barIndex);
    }
    bar->Invalidate();
    // The record is copied out first: inserting into the item's own list may move the item, so
    // it is hidden before and not touched after a successful insertion.
    const int length = item.Header().length;
    if (length < int(sizeof(TBarItemRec)))
        return nullptr;
    std::vector<unsigned char> record(item.Bytes(), item.Bytes() + length);
    auto& original = *reinterpret_cast<CBarItem*>(record.data());
    original.Rec().flags &= static_cast<uint8_t>(~kItemDeleted);
    const int16_t xOffset = original.GetXOffset();
    const int16_t yOffset = original.GetYOffset();
    const auto time = static_cast<int16_t>(entry.time);
    item.Rec().flags |= kItemDeleted;
    CBarItem* copy = nullptr;
    if (original.IsStaffAttached()) {
        CTrkBar* target = entry.trkBar;
        if (!target && score)
            target = score->GetTrkBar(entry.trackIndex, entry.barIndex);
        copy = target ? target->InsertSpace(time, length) : nullptr;
        if (copy)
            std::memcpy(copy->Bytes(), record.data(), std::size_t(length));
    } else {
        original.Rec().time = time; // the bar's list is kept in time order
        copy = bar->InsertItem(original);
    }
    if (!copy) {
        item.Rec().flags &= static_cast<uint8_t>(~kItemDeleted);
        return nullptr;
    }
    copy->Rec().flags &= static_cast<uint8_t>(~kItemDeleted);
    copy->SetTime(time);
    copy->SetPosition(entry.position);
    copy->SetXOffset(xOffset);
    copy->SetYOffset(yOffset);
    return copy;
}

namespace {

// The tolerance of a drop across systems and staves: two line spacings of the staff hit.
int DropTolerance(const TScorePos& hit)
{
    return hit.staff ? 2 * hit.staff->GetLineSpacing() : 0;
}

// Items that follow the drop into another system even though they keep their staff.
bool MovesAcrossSystems(CBarItem& item)
{
    return (item.IsTempo() && !item.IsStaffAttached()) || item.IsTextKind2() || item.IsJumper();
}

} // namespace

// The item goes to the place under the drop point: with its staff kept (or before the mouse left
// the dead zone) only to another system or track when the point lies well inside it; otherwise to
// whatever staff, bar and position lie under the point. The end point is carried over the bars
// that follow. The result is the item at its new place.
CBarItem* CBarItemHandler::DropAt(CBarItem& item, TScorePos& dropPlace, TScorePos& endPlace) const
{
    CScore* score = gScoreContext.score;
    CTrkBar* ownTrkBar = dropPlace.trkBar;
    if (!score || !ownTrkBar)
        return nullptr;
    const int16_t entryTrack = dropPlace.trackIndex;
    dropPlace.voice = static_cast<int16_t>(item.GetVoice());
    dropPlace.pageIndex = ownTrkBar->GetPageIndex();
    int yOffset = 0;
    if ((item.KeepsStaffOnDrag() && !gDragCopy) || !gDragMoved) {
        CBar* ownBar = ownTrkBar->GetBar();
        if (!ownBar)
            return nullptr;
        const auto track = static_cast<int16_t>(ownTrkBar->GetTrackIndex());
        dropPlace.trackIndex = track;
        dropPlace.track = score->GetTrack(track);
        dropPlace.staff = ownBar->GetStaff(track);
        dropPlace.line = ownBar->GetLine();
        dropPlace.lineIndex = static_cast<int16_t>(std::max<int32_t>(ownBar->GetLineIndex(), 0));
        dropPlace.page = ownBar->GetPage();
        TScorePos hit = dropPlace;
        score->HitTest(dropPlace.pointX, dropPlace.pointY, hit);
        const int tolerance = DropTolerance(hit);
        bool moved = false;
        if (hit.line && hit.line != dropPlace.line) {
            bool moves = MovesAcrossSystems(item);
            if (!moves && !item.KeepsStaffOnDrag()) {
                const CLine& other = *hit.line;
                moves = hit.lineIndex > dropPlace.lineIndex
                            ? dropPlace.pointY > other.Rec().top - tolerance
                            : dropPlace.pointY < other.Rec().bottom + tolerance;
            }
            if (moves) {
                moved = true;
                dropPlace = hit;
                if (!item.IsStaffAttached() && hit.bar) {
                    dropPlace.trackIndex = entryTrack;
                    dropPlace.track = score->GetTrack(entryTrack);
                    dropPlace.staff = hit.bar->GetStaff(entryTrack);
                    dropPlace.trkBar = score->GetTrkBar(entryTrack, hit.barIndex);
                }
            }
        }
        if (!moved && dropPlace.line) {
            dropPlace.line->FindPosition(dropPlace.pointX, dropPlace.pointY, dropPlace);
            if (hit.staff && hit.line == dropPlace.line && hit.trackIndex != dropPlace.trackIndex &&
                dropPlace.bar) {
                const CStaff& other = *hit.staff;
                const bool moves = hit.trackIndex > dropPlace.trackIndex
                                       ? dropPlace.pointY > other.GetTop() - tolerance
                                       : dropPlace.pointY < other.GetBottom() + tolerance;
                if (moves) {
                    dropPlace.trackIndex = hit.trackIndex;
                    dropPlace.track = hit.track;
                    dropPlace.staff = hit.staff;
                    dropPlace.trkBar = score->GetTrkBar(hit.trackIndex, dropPlace.barIndex);
                }
            }
        }
        if (dropPlace.staff)
            yOffset = dropPlace.staff->YToOffset(dropPlace.pointY);
    } else {
        score->HitTest(dropPlace.pointX, dropPlace.pointY, dropPlace);
        // The hit test leaves the x offset from the position in the record's staff offset: the
        // vertical offset is measured on the staff it found.
        yOffset =
            dropPlace.staff ? dropPlace.staff->YToOffset(dropPlace.pointY) : dropPlace.staffOffset;
    }
    CBar* dropBar = dropPlace.bar;
    if (!dropBar || !dropPlace.trkBar)
        return nullptr;
    if (dropPlace.position < 0)
        dropPlace.position = 0;
    const CStaff* scaleStaff = item.IsBarRelative() ? nullptr : dropPlace.staff;
    const int xOffset = dropBar->XToStaffOffset(dropPlace.pointX, dropPlace.position, scaleStaff);

    // The end point, carried forward over the bars it passes.
    CBar* endBar = dropBar;
    int endX = endPlace.pointX - dropBar->GetLeft();
    while (endX > endBar->GetWidth()) {
        CBar* next = score->GetBar(static_cast<int16_t>(endBar->GetIndex() + 1));
        if (!next || endBar->GetIndex() + 1 >= score->GetBarCount())
            break;
        endX -= endBar->GetWidth();
        endBar = next;
    }
    const int endPointX = endBar->GetLeft() + endX;
    const int endPosition = std::clamp(endBar->XToPos(endPointX), 0, 1023);
    const CStaff* endStaff = endBar->GetStaff(dropPlace.trackIndex);
    const int endXOffset = endBar->XToStaffOffset(endPointX, endPosition, scaleStaff);
    const int endYOffset = endStaff ? endStaff->YToOffset(endPlace.pointY) : 0;
    endPlace.barIndex = static_cast<int16_t>(endBar->GetIndex());
    endPlace.bar = endBar;
    endPlace.position = static_cast<int16_t>(endPosition);

    // An item of the bar's own list sounds inside its bar: past the end of a voice fuller than
    // its meter the place's time has run over the barline. A staff item keeps the order of its
    // voice's places and times: the end of the note before the place may lie left of items with
    // later times (in a bar of performed notes, past a voice's last note).
    if (!item.IsStaffAttached()) {
        dropPlace.time =
            std::clamp<double>(dropPlace.time, 0, std::max(dropBar->GetLength() - 1, 0));
    } else if (!item.IsNoteOrRest()) {
        dropPlace.time = dropPlace.trkBar->TimeInVoiceOrder(
            &item, item.GetVoice(), dropPlace.position, static_cast<int>(dropPlace.time));
    }
    CBarItem* placed = &item;
    if (dropPlace.trkBar == ownTrkBar) {
        item.SetTime(static_cast<int16_t>(dropPlace.time));
        item.SetPosition(dropPlace.position);
    } else {
        placed = item.MoveToEntry(dropPlace);
        if (!placed)
            return nullptr;
        dropBar->MakeCurrent();
        dropPlace.trkBar->MakeCurrent();
        if ((placed->Rec().flags & kItemSelected) != 0 && gScoreContext.document)
            GetDocumentShell().SelectItem(*gScoreContext.document, *placed, *dropPlace.trkBar);
    }
    auto narrow = [](int value) {
        return static_cast<int16_t>(std::clamp(value, -32768, 32767));
    };
    placed->SetXOffset(narrow(xOffset));
    placed->SetYOffset(narrow(yOffset));
    placed->SetSpanEnd(static_cast<int16_t>(endBar->GetIndex() - dropBar->GetIndex()),
                       static_cast<int16_t>(endPosition));
    placed->SetEndXOffset(narrow(endXOffset));
    placed->SetEndYOffset(narrow(endYOffset));
    if (placed->HasEndStaff() && endStaff && dropPlace.staff) {
        placed->SetEndStaffOffset(narrow(endStaff->GetIndex() - dropPlace.staff->GetIndex()));
        placed->SetEndYOffset(narrow(endYOffset));
    }
    return placed;
}

// The item goes to the drag's last drop target (gDropPos), measured from the drop point; the
// target is handed back in the drop place.
CBarItem* CBarItemHandler::DropOnStaff(CBarItem& item, TScorePos& dropPlace, TScorePos&) const
{
    TScorePos target = gDropPos;
    target.pointX = dropPlace.pointX;
    target.pointY = dropPlace.pointY;
    CTrkBar* own = dropPlace.trkBar ? dropPlace.trkBar : gScoreContext.trkBar;
    if (!target.bar || !target.trkBar)
        return nullptr;
    if (target.position < 0)
        target.position = 0;
    CBarItem* placed = &item;
    if (target.trkBar == own) {
        item.SetTime(static_cast<int16_t>(target.time));
        item.SetPosition(target.position);
    } else {
        placed = item.MoveToEntry(target);
        if (!placed)
            return nullptr;
        target.bar->MakeCurrent();
        target.trkBar->MakeCurrent();
    }
    const int xOffset = target.bar->XToStaffOffset(target.pointX, target.position, target.staff);
    const int yOffset = target.staff ? target.staff->YToOffset(target.pointY) : 0;
    placed->SetXOffset(static_cast<int16_t>(std::clamp(xOffset, -32768, 32767)));
    placed->SetYOffset(static_cast<int16_t>(std::clamp(yOffset, -32768, 32767)));
    dropPlace = target;
    return placed;
}

void CBarItemHandler::MoveToPosition(CBarItem& item, int16_t position) const
{
    item.Rec().position = position;
}

// The running task keeps every following bar the span reaches, with the current track's
// track-bar of it, before they change.
int CBarItemHandler::PrepareSpannedBars(CBarItem& item) const
{
    const int span = item.GetBarSpan();
    CZinDoc* document = gScoreContext.document;
    CScore* score = gScoreContext.score;
    const CBar* bar = gScoreContext.bar;
    const CTrack* track = gScoreContext.track;
    if (!document || !score || !bar || !track)
        return span;
    for (int n = 1; n <= span; ++n) {
        const int index = bar->GetIndex() + n;
        if (index >= score->GetBarCount())
            break;
        document->PrepareChange(static_cast<int16_t>(index),
                                score->GetTrkBar(track->GetIndex(), static_cast<int16_t>(index)));
    }
    return span;
}
