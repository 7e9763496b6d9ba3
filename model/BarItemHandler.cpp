#include "model/BarItemHandler.h"

#include "foundation/Errors.h"
#include "model/BarItem.h"
#include "model/BitOrder.h"
#include "model/ChunkStream.h"
#include "model/KindRegistry.h"
#include "model/ScoreContext.h"
#include "model/TrkBar.h"

#include <algorithm>

namespace {

constexpr int kBarHeaderSize = sizeof(TBarItemRec);
constexpr uint8_t kKindNote = 144;
constexpr uint8_t kKindRawNote = 112;
constexpr int kNoteFixedSize = 22; // a note's fixed part; 16-byte head records follow it
constexpr int kHeadSize = 16;
constexpr uint8_t kHeadSelected = 0x02;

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

} // namespace

const CBarItemHandler& BarItemHandler()
{
    static const CBarItemHandler handler;
    return handler;
}

// Clipping to the system when the span leaves it needs the score's systems; within one system
// the item draws itself in context.
void CBarItemHandler::Draw(CScoreItem& item) const
{
    Bar(item).DrawInContext();
}

void CBarItemHandler::DrawSpanned(CScoreItem& item) const
{
    item.Draw();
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
    return barItem.HitTestPart(x, y);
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

// MIDI data never moves; other items step to the bar's next distinct position or the staff's
// next distinct offset, which the bar and staff give once they exist.
void CBarItemHandler::Nudge(CScoreItem& item, int, int) const {}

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

bool CBarItemHandler::IsVisible(const CScoreItem& item) const
{
    return (Bar(item).Rec().flags & kItemDeleted) == 0;
}

// The size percent first; the current staff's scaling follows once staves exist.
int CBarItemHandler::ScaleSize(const CScoreItem& item, int value) const
{
    const uint8_t percent = item.Header().sizePercent;
    if (percent != 0)
        value = static_cast<int>(int64_t(value) * percent / 100);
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

// Choosing the staff (the current track's, or the system's first visible one for items that are
// not staff-attached) and its music font needs the score's systems and the drawing interface.
void CBarItemHandler::SetStaffContext(CBarItem&) const {}

// The placeholder box of classes without a drawing of their own is drawn through the current
// bar, staff and artist once they exist.
void CBarItemHandler::DrawInContext(CBarItem&) const {}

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

// The face, the scaled size and the style go to the current artist's font once the drawing
// interface is in place.
void CBarItemHandler::SelectFont(CBarItem&, const TFontSpec&) const {}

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

// The staff the item is shown on is visible while no system says otherwise; an invisible item
// shows only while the document shows invisibles.
bool CBarItemHandler::IsShown(const CBarItem& item) const
{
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
