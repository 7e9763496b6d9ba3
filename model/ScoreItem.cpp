/*
 * Gives score items polymorphic behaviour without virtual methods of their own: each call looks up
 * a handler with GetItemHandler and passes it the record and the arguments. The lookup is repeated
 * on every call and nothing is remembered here, so a change to the record can count from the next
 * call on. IsNoteBound is the exception and decides from the kind itself. A handler that calls the
 * same method on the same record comes back through this lookup, so it must not do so to get a
 * default.
 */
#include "model/ScoreItem.h"

#include "model/DragInfo.h"
#include "model/KindRegistry.h"
#include "model/ScoreItemHandler.h"

// Every operation goes to the handler of the record's class.

void CScoreItem::InitKind(uint8_t kind)
{
    // The new kind plays no part in the lookup: the handler is chosen from what the record holds
    // before the call.
    GetItemHandler(*this).InitKind(*this, kind);
}

void CScoreItem::Clear()
{
    GetItemHandler(*this).Clear(*this);
}

void CScoreItem::Release()
{
    // The lookup reads the record, so its storage must still be valid here.
    GetItemHandler(*this).Release(*this);
}

void CScoreItem::Draw()
{
    GetItemHandler(*this).Draw(*this);
}

void CScoreItem::DrawSpanned()
{
    GetItemHandler(*this).DrawSpanned(*this);
}

void CScoreItem::Select()
{
    GetItemHandler(*this).Select(*this);
}

void CScoreItem::SelectOn(int16_t staffIndex)
{
    // The staff index is passed on unchecked; its range is for the handler and the caller to agree
    // on. The same holds for DeselectOn and GetBoundsOn.
    GetItemHandler(*this).SelectOn(*this, staffIndex);
}

void CScoreItem::Deselect()
{
    GetItemHandler(*this).Deselect(*this);
}

void CScoreItem::DeselectOn(int16_t staffIndex)
{
    GetItemHandler(*this).DeselectOn(*this, staffIndex);
}

void CScoreItem::Edit(int32_t value1, int32_t value2)
{
    // The two values have no meaning at this level; the handler interprets them.
    GetItemHandler(*this).Edit(*this, value1, value2);
}

void CScoreItem::UseSelectionColour()
{
    GetItemHandler(*this).UseSelectionColour(*this);
}

void CScoreItem::UseNormalColour()
{
    GetItemHandler(*this).UseNormalColour(*this);
}

bool CScoreItem::CopyTo(CScoreItem& destination) const
{
    // The source's handler does the copying; the destination's own handler is not consulted. The
    // caller has to look at the result, which is passed back as it comes.
    return GetItemHandler(*this).CopyTo(*this, destination);
}

CScoreItem* CScoreItem::Clone() const
{
    // The handler's pointer is returned without a null test.
    return GetItemHandler(*this).Clone(*this);
}

bool CScoreItem::HitTest(int x, int y)
{
    return GetItemHandler(*this).HitTest(*this, x, y);
}

void CScoreItem::GetBounds(RECT& bounds)
{
    // The rectangle is not initialised here, so it holds whatever the handler leaves in it.
    GetItemHandler(*this).GetBounds(*this, bounds);
}

void CScoreItem::GetBoundsOn(RECT& bounds, int16_t staffIndex)
{
    GetItemHandler(*this).GetBoundsOn(*this, bounds, staffIndex);
}

void CScoreItem::Invalidate()
{
    GetItemHandler(*this).Invalidate(*this);
}

void CScoreItem::InvalidateAttached()
{
    GetItemHandler(*this).InvalidateAttached(*this);
}

uint16_t CScoreItem::GetRecordLength() const
{
    // An unsigned 16-bit length ends at 65535; GetTotalSize has 32 bits for larger amounts.
    return GetItemHandler(*this).GetRecordLength(*this);
}

uint8_t CScoreItem::GetKind() const
{
    return GetItemHandler(*this).GetKind(*this);
}

int CScoreItem::GetSizePercent() const
{
    return GetItemHandler(*this).GetSizePercent(*this);
}

int32_t CScoreItem::GetTotalSize() const
{
    return GetItemHandler(*this).GetTotalSize(*this);
}

void CScoreItem::GetName(char* buffer) const
{
    // No size goes with the buffer, so the caller must provide room for the longest name a handler
    // writes, with its terminator.
    GetItemHandler(*this).GetName(*this, buffer);
}

int16_t CScoreItem::GetTime() const
{
    return GetItemHandler(*this).GetTime(*this);
}

int16_t CScoreItem::GetPosition() const
{
    return GetItemHandler(*this).GetPosition(*this);
}

int CScoreItem::GetHeadCount() const
{
    return GetItemHandler(*this).GetHeadCount(*this);
}

int16_t CScoreItem::GetAuxValue(int16_t value) const
{
    return GetItemHandler(*this).GetAuxValue(*this, value);
}

void CScoreItem::SetPenWidth(int16_t width)
{
    GetItemHandler(*this).SetPenWidth(*this, width);
}

int16_t CScoreItem::ComputeLength() const
{
    // The record is const here: the length is worked out and returned, and SetLength is a separate
    // call.
    return GetItemHandler(*this).ComputeLength(*this);
}

void CScoreItem::SetLength(int16_t length)
{
    GetItemHandler(*this).SetLength(*this, length);
}

void CScoreItem::SetKind(uint8_t kind)
{
    // As in InitKind, the handler is found before the new kind is applied, so the old kind's
    // handler makes the change.
    GetItemHandler(*this).SetKind(*this, kind);
}

void CScoreItem::SetSizePercent(int percent)
{
    GetItemHandler(*this).SetSizePercent(*this, percent);
}

CDragTask* CScoreItem::CreateDragTask(int16_t hitPart)
{
    // The hit part is passed on as given, and the resulting task pointer is returned without a
    // null test.
    return GetItemHandler(*this).CreateDragTask(*this, hitPart);
}

// BeginDrag, DragBy and EndDrag each look up the handler again. Whatever a drag must remember
// between them has to live in the record, the TDragInfo or the handler.
void CScoreItem::BeginDrag(TDragInfo* drag)
{
    GetItemHandler(*this).BeginDrag(*this, drag);
}

void CScoreItem::DragBy(TDragInfo* drag)
{
    GetItemHandler(*this).DragBy(*this, drag);
}

void CScoreItem::EndDrag(TDragInfo* drag)
{
    GetItemHandler(*this).EndDrag(*this, drag);
}

void CScoreItem::DrawDragged()
{
    GetItemHandler(*this).DrawDragged(*this);
}

void CScoreItem::Nudge(int horizontalSteps, int verticalSteps)
{
    GetItemHandler(*this).Nudge(*this, horizontalSteps, verticalSteps);
}

bool CScoreItem::Perform(int16_t port, int16_t channel)
{
    return GetItemHandler(*this).Perform(*this, port, channel);
}

void CScoreItem::Load(CFile& file)
{
    // The handler is chosen before anything is read, so the record must already hold what the
    // lookup needs.
    GetItemHandler(*this).Load(*this, file);
}

void CScoreItem::Save(CFile& file)
{
    GetItemHandler(*this).Save(*this, file);
}

int16_t CScoreItem::GetStoredLength() const
{
    return GetItemHandler(*this).GetStoredLength(*this);
}

uint8_t CScoreItem::ReadHeader(CChunkStream& stream)
{
    return GetItemHandler(*this).ReadHeader(*this, stream);
}

void CScoreItem::WriteHeader(CChunkStream& stream) const
{
    GetItemHandler(*this).WriteHeader(*this, stream);
}

void CScoreItem::ReadBody(CChunkStream& stream)
{
    // A separate lookup from ReadHeader's, so anything the header changed in the record counts
    // when the handler for the body is chosen. The header must therefore be read first.
    GetItemHandler(*this).ReadBody(*this, stream);
}

void CScoreItem::WriteBody(CChunkStream& stream) const
{
    GetItemHandler(*this).WriteBody(*this, stream);
}

void CScoreItem::Read(CChunkStream& stream)
{
    // Goes to the handler as one operation; ReadHeader and ReadBody are not called from here.
    GetItemHandler(*this).Read(*this, stream);
}

void CScoreItem::Write(CChunkStream& stream) const
{
    GetItemHandler(*this).Write(*this, stream);
}

void CScoreItem::ConvertRaw()
{
    GetItemHandler(*this).ConvertRaw(*this);
}

void CScoreItem::UpdateFonts(const CFontArray* fontTable)
{
    GetItemHandler(*this).UpdateFonts(*this, fontTable);
}

void CScoreItem::Reconstruct(uint8_t kind)
{
    // The kind passed in does not choose the handler; the record's present contents do.
    GetItemHandler(*this).Reconstruct(*this, kind);
}

bool CScoreItem::IsTieType() const
{
    return GetItemHandler(*this).IsTieType(*this);
}

bool CScoreItem::IsBendType() const
{
    return GetItemHandler(*this).IsBendType(*this);
}

bool CScoreItem::IsDraggable() const
{
    return GetItemHandler(*this).IsDraggable(*this);
}

bool CScoreItem::CanDragCopy() const
{
    return GetItemHandler(*this).CanDragCopy(*this);
}

bool CScoreItem::IsTextKind2() const
{
    return GetItemHandler(*this).IsTextKind2(*this);
}

bool CScoreItem::IsTextKind1() const
{
    return GetItemHandler(*this).IsTextKind1(*this);
}

bool CScoreItem::IsMovable() const
{
    return GetItemHandler(*this).IsMovable(*this);
}

bool CScoreItem::IsSelectable() const
{
    return GetItemHandler(*this).IsSelectable(*this);
}

bool CScoreItem::IsVisible() const
{
    return GetItemHandler(*this).IsVisible(*this);
}

int CScoreItem::ScaleSize(int value) const
{
    return GetItemHandler(*this).ScaleSize(*this, value);
}

int CScoreItem::UnscaleSize(int value) const
{
    return GetItemHandler(*this).UnscaleSize(*this, value);
}

int CScoreItem::ToDeviceUnits(int value) const
{
    return GetItemHandler(*this).ToDeviceUnits(*this, value);
}

int CScoreItem::FromDeviceUnits(int deviceValue) const
{
    return GetItemHandler(*this).FromDeviceUnits(*this, deviceValue);
}

void CScoreItem::DrawFrameRect(int left, int top, int right, int bottom, void* frame)
{
    // The frame pointer is untyped, so caller and handler must agree on what it points to.
    GetItemHandler(*this).DrawFrameRect(*this, left, top, right, bottom, frame);
}

void CScoreItem::DrawAnchorLine(int x, int y, bool atDragPoint)
{
    GetItemHandler(*this).DrawAnchorLine(*this, x, y, atDragPoint);
}

// Answers from a fixed list of kinds, with no handler involved. The match is exact: 144 gives
// true, 145 false. A new kind counts as not bound until it is added to the list.
bool CScoreItem::IsNoteBound() const
{
    switch (Kind()) {
    case 144: case 128: case 112: case 16: case 31: case 30: case 27: case 21: case 24: case 19:
        return true;
    default:
        return false;
    }
}
