#include "model/ScoreItemHandler.h"

#include "foundation/Errors.h"
#include "foundation/Memory.h"
#include "model/Bar.h"
#include "model/BarItemHandler.h"
#include "model/ChunkStream.h"
#include "model/DragInfo.h"
#include "model/DragTaskFactory.h"
#include "model/KindRegistry.h"
#include "model/Page.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/ScoreHost.h"
#include "model/ScoreItem.h"
#include "model/Staff.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "platform/File.h"

#include <algorithm>

#include <bit>
#include <cstring>

// The packed form is the record's memory image, little-endian; memory is native.
static_assert(std::endian::native == std::endian::little,
              "the packed item form is copied byte for byte on little-endian machines only");

namespace {

constexpr int kHeaderSize = sizeof(TScoreItemRec);

// Puts the record's length back when a packed read or write ends, also by an exception.
class CLengthKeeper
{
public:
    CLengthKeeper(CScoreItem& item, int16_t length) : m_item(item), m_length(length) {}
    ~CLengthKeeper() { m_item.Header().length = m_length; }

private:
    CScoreItem& m_item;
    int16_t m_length;
};

void ReadExactly(CFile& file, void* buffer, int n)
{
    if (n <= 0)
        return;
    if (file.Read(buffer, static_cast<UINT>(n)) != static_cast<UINT>(n))
        RaiseError(kErrBadFormat);
}

} // namespace

const CScoreItemHandler& ScoreItemHandler()
{
    static const CScoreItemHandler handler;
    return handler;
}

void CScoreItemHandler::InitKind(CScoreItem& item, uint8_t kind) const
{
    item.SetKind(kind);
    item.SetLength(GetMinItemSize(item));
}

void CScoreItemHandler::Clear(CScoreItem& item) const
{
    const TScoreItemRec header = item.Header();
    if (header.length > 4)
        std::memset(item.Bytes() + 4, 0, static_cast<std::size_t>(header.length - 4));
    item.Header().length = header.length;
    item.Header().kind = header.kind;
}

void CScoreItemHandler::Release(CScoreItem& item) const
{
    FreeBlock(&item);
}

void CScoreItemHandler::DrawSpanned(CScoreItem& item) const
{
    item.Draw();
}

void CScoreItemHandler::Deselect(CScoreItem& item) const
{
    item.DeselectOn(kAllStaves);
}

void CScoreItemHandler::UseSelectionColour(CScoreItem&) const
{
    if (gCurrentArtist)
        gCurrentArtist->SetColor(kColorRed);
}

void CScoreItemHandler::UseNormalColour(CScoreItem&) const
{
    if (gCurrentArtist)
        gCurrentArtist->SetColor(kColorBlack);
}

bool CScoreItemHandler::CopyTo(const CScoreItem& item, CScoreItem& destination) const
{
    const uint16_t length = item.GetRecordLength();
    std::memmove(destination.Bytes(), item.Bytes(), length);
    return true;
}

CScoreItem* CScoreItemHandler::Clone(const CScoreItem& item) const
{
    void* copy = NewBlock(item.GetRecordLength());
    if (!copy)
        return nullptr;
    auto* clone = static_cast<CScoreItem*>(copy);
    item.CopyTo(*clone);
    return clone;
}

bool CScoreItemHandler::HitTest(CScoreItem& item, int x, int y) const
{
    RECT bounds;
    item.GetBounds(bounds);
    return x >= bounds.left && x < bounds.right && y >= bounds.top && y < bounds.bottom;
}

void CScoreItemHandler::GetBounds(CScoreItem& item, RECT& bounds) const
{
    item.GetBoundsOn(bounds, kAllStaves);
}

void CScoreItemHandler::GetBoundsOn(CScoreItem&, RECT& bounds, int16_t) const
{
    bounds = RECT{0, 0, 0, 0};
}

// The bounds, widened by what 6 device units stand for on the current page (so that antialiased
// edges and selection marks are redrawn too), go to the document's region of the current page.
// Without a current page and score nothing is shown, so nothing needs redrawing.
void CScoreItemHandler::Invalidate(CScoreItem& item) const
{
    CPage* page = gScoreContext.page;
    CScore* score = gScoreContext.score;
    if (!page || !score)
        return;
    RECT bounds;
    item.GetBounds(bounds);
    AddWidenedDirtyRect(*score, *page, page->GetIndex(), bounds);
}

uint16_t CScoreItemHandler::GetRecordLength(const CScoreItem& item) const
{
    return static_cast<uint16_t>(item.Header().length);
}

uint8_t CScoreItemHandler::GetKind(const CScoreItem& item) const
{
    return item.Header().kind;
}

int CScoreItemHandler::GetSizePercent(const CScoreItem& item) const
{
    const uint8_t percent = item.Header().sizePercent;
    return percent == 0 ? 100 : percent;
}

int32_t CScoreItemHandler::GetTotalSize(const CScoreItem& item) const
{
    return item.Header().length;
}

void CScoreItemHandler::GetName(const CScoreItem& item, char* buffer) const
{
    GetKindName(item, buffer);
}

int16_t CScoreItemHandler::GetTime(const CScoreItem&) const
{
    return kNoTime;
}

int16_t CScoreItemHandler::ComputeLength(const CScoreItem& item) const
{
    return item.Header().length;
}

void CScoreItemHandler::SetLength(CScoreItem& item, int16_t length) const
{
    item.Header().length = length;
}

void CScoreItemHandler::SetKind(CScoreItem& item, uint8_t kind) const
{
    item.Header().kind = kind;
}

void CScoreItemHandler::SetSizePercent(CScoreItem& item, int percent) const
{
    item.Header().sizePercent = percent == 100 ? 0 : static_cast<uint8_t>(percent);
}

// A plain drag task of the editing subsystem; null without one (callers treat it as "no drag", as
// when memory runs out).
CDragTask* CScoreItemHandler::CreateDragTask(CScoreItem&, int16_t) const
{
    return GetDragTaskFactory().CreateDragTask(EDragTaskKind::kPlain);
}

void CScoreItemHandler::BeginDrag(CScoreItem&, TDragInfo*) const
{
    gItemDragOffsets = TItemDragOffsets{};
}

void CScoreItemHandler::DrawDragged(CScoreItem& item) const
{
    item.Draw();
}

void CScoreItemHandler::Load(CScoreItem& item, CFile& file) const
{
    const int16_t capacity = item.Header().length;
    CLengthKeeper keeper(item, capacity);
    if (capacity < kHeaderSize)
        RaiseError(kErrBadFormat);
    unsigned char stored[2];
    ReadExactly(file, stored, 2);
    const int storedLength = int16_t(stored[0] | (stored[1] << 8));
    item.Header().length = static_cast<int16_t>(storedLength);
    if (storedLength < 4)
        RaiseError(kErrBadFormat); // a packed record holds at least its length, kind and size
    if (storedLength <= capacity - 4) {
        ReadExactly(file, item.Bytes() + 6, storedLength - 2);
    } else {
        ReadExactly(file, item.Bytes() + 6, capacity - 6);
        const int64_t rest = storedLength - (capacity - 4);
        if (file.GetPosition() + rest > file.GetLength())
            RaiseError(kErrBadFormat);
        file.Seek(rest, CFile::current);
    }
}

void CScoreItemHandler::Save(CScoreItem& item, CFile& file) const
{
    const int16_t length = item.Header().length;
    CLengthKeeper keeper(item, length);
    if (length < kHeaderSize)
        return;
    item.Header().length = static_cast<int16_t>(length - 4);
    file.Write(item.Bytes() + 4, static_cast<UINT>(length - 4));
}

int16_t CScoreItemHandler::GetStoredLength(const CScoreItem& item) const
{
    return static_cast<int16_t>(item.Header().length - 4);
}

uint8_t CScoreItemHandler::ReadHeader(CScoreItem& item, CChunkStream& stream) const
{
    const int16_t length = stream.ReadShort();
    const uint8_t kind = stream.ReadByte();
    const uint8_t sizePercent = stream.ReadByte();
    item.Header().length = length;
    item.Header().kind = kind;
    item.Header().sizePercent = sizePercent;
    ConstructItemOfKind(kind, &item);
    if (kind == kKindEnd)
        item.Header().length = kEndRecordLength;
    return kind;
}

void CScoreItemHandler::WriteHeader(const CScoreItem& item, CChunkStream& stream) const
{
    stream.WriteShort(item.Header().length);
    stream.WriteByte(item.Header().kind);
    stream.WriteByte(item.Header().sizePercent);
}

void CScoreItemHandler::ReadBody(CScoreItem& item, CChunkStream& stream) const
{
    const int length = item.Header().length;
    if (length == kHeaderSize)
        return;
    if (length < kHeaderSize)
        RaiseError(kErrBadFormat);
    stream.ReadBytes(item.Bytes() + kHeaderSize, length - kHeaderSize);
}

void CScoreItemHandler::WriteBody(const CScoreItem& item, CChunkStream& stream) const
{
    const int length = item.Header().length;
    if (length > kHeaderSize)
        stream.WriteBytes(item.Bytes() + kHeaderSize, length - kHeaderSize);
}

void CScoreItemHandler::Read(CScoreItem& item, CChunkStream& stream) const
{
    constexpr uint8_t kKindNote = 144;
    // The header is read by the class the record had (a bar item in a bar's list), the body by
    // the class of the kind read.
    const bool barHeader = GetItemHandler(item).AsBarItemHandler() != nullptr;
    const uint8_t kind = item.ReadHeader(stream);
    if (item.Header().classWord == kClassScoreItem) {
        // A kind this program does not know: keep its bytes as they are, deleted, so that the
        // next compaction or save drops it.
        const int headerSize = barHeader ? int(sizeof(TBarItemRec)) : kHeaderSize;
        const int length = item.Header().length;
        if (length < headerSize)
            RaiseError(kErrBadFormat);
        stream.ReadBytes(item.Bytes() + headerSize, length - headerSize);
        if (length > 9)
            item.Bytes()[9] |= kItemDeleted;
        return;
    }
    item.ReadBody(stream);
    const int16_t needed = item.ComputeLength();
    if (kind == kKindNote && needed != item.Header().length)
        stream.Skip(needed - item.Header().length);
    item.SetLength(needed);
}

void CScoreItemHandler::Write(const CScoreItem& item, CChunkStream& stream) const
{
    item.WriteHeader(stream);
    item.WriteBody(stream);
}

void CScoreItemHandler::Reconstruct(CScoreItem& item, uint8_t kind) const
{
    ConstructItemOfKind(kind, &item);
}

int CScoreItemHandler::ScaleSize(const CScoreItem&, int value) const
{
    if (!gScoreContext.document || gScoreContext.zoom <= 0)
        return value;
    return static_cast<int>((int64_t(value) * gScoreContext.zoom + 49) / 100);
}

int CScoreItemHandler::UnscaleSize(const CScoreItem&, int value) const
{
    const int zoom = gScoreContext.zoom;
    if (!gScoreContext.document || zoom <= 0)
        return value;
    return static_cast<int>((int64_t(value) * 100 + zoom / 2 - 1) / zoom);
}

int CScoreItemHandler::ToDeviceUnits(const CScoreItem& item, int value) const
{
    return item.ScaleSize(value) / 20;
}

int CScoreItemHandler::FromDeviceUnits(const CScoreItem& item, int deviceValue) const
{
    // A scale that does not grow with the value cannot reach the target: give up after a bound.
    constexpr int kMaxSteps = 1 << 16;
    int value = item.UnscaleSize(deviceValue * 20);
    for (int steps = 0; steps < kMaxSteps && item.ToDeviceUnits(value) < deviceValue; ++steps)
        ++value;
    for (int steps = 0; steps < kMaxSteps && item.ToDeviceUnits(value) > deviceValue; ++steps)
        --value;
    return value;
}

// The frame description's fourth to sixth 16-bit fields: horizontal margin, vertical margin and
// line width, in page units (1/20 point).
void CScoreItemHandler::DrawFrameRect(CScoreItem& item, int left, int top, int right, int bottom,
                                      void* frame) const
{
    auto* fields = static_cast<unsigned char*>(frame);
    int16_t margins[3];
    std::memcpy(margins, fields + 6, sizeof(margins));
    const int h = item.ToDeviceUnits(margins[0]);
    const int v = item.ToDeviceUnits(margins[1]);
    RECT box{left - h, top - v, right + h, bottom + v};
    if (margins[2] == 0 || margins[2] == 2) {
        margins[2] = 20;
        std::memcpy(fields + 10, &margins[2], sizeof(int16_t));
    }
    if (!gCurrentArtist)
        return;
    gCurrentArtist->SetLineWidth(item.ScaleSize(margins[2]));
    gCurrentArtist->DrawRectOutline(box);
    gCurrentArtist->SetLineWidth(20);
}

// The anchor is on the middle line of the staff at the bar position the item belongs to: at the
// drag point, the bar, staff and position under the mouse (the drop target); otherwise the
// item's own place in the current bar and staff.
void CScoreItemHandler::DrawAnchorLine(CScoreItem& item, int x, int y, bool atDragPoint) const
{
    const CBar* bar = gScoreContext.bar;
    const CStaff* staff = gScoreContext.staff;
    int position = item.GetPosition();
    if (atDragPoint && gDropPos.bar && gDropPos.staff) {
        bar = gDropPos.bar;
        staff = gDropPos.staff;
        position = gDropPos.position;
    }
    if (!gCurrentArtist || !bar || !staff)
        return;
    gCurrentArtist->DrawStyledLine(x, y, bar->PosToX(position), staff->GetMiddleY(), 1);
}

void AddWidenedDirtyRect(CScore& score, CPage& page, int16_t pageIndex, RECT bounds)
{
    if (bounds.left > bounds.right)
        std::swap(bounds.left, bounds.right);
    if (bounds.top > bounds.bottom)
        std::swap(bounds.top, bounds.bottom);
    const int margin = page.FromDeviceUnits(6);
    bounds.left -= margin;
    bounds.top -= margin;
    bounds.right += margin;
    bounds.bottom += margin;
    score.GetHost().AddDirtyRect(pageIndex, bounds);
}
