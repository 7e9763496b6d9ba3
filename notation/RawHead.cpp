/*
 * Reads and writes the packed value, rhythm and stem bytes of a rest or chord record and walks the
 * marks stored behind its fixed part. Most other operations pass straight to the handler that
 * HeadHandler finds for the record. GetMarksOffset, GetMark and CheckMarks work as a chain: the
 * offset gives the first mark, the stored lengths lead to the next, and CheckMarks cuts the count
 * where that chain breaks.
 */
#include "notation/RawHead.h"

#include "model/HandlerCast.h"
#include "model/KindRegistry.h"
#include "notation/Durations.h"
#include "notation/RawHeadHandler.h"
#include "notation/RawNote.h"

#include <cstddef>
#include <cstring>

// Falls back to the shared base handler when the lookup yields none, so the forwarding methods
// below need no null check.
const CRawHeadHandler& CRawHead::HeadHandler() const
{
    const auto* handler = FindHandlerAs<CRawHeadHandler>(*this);
    return handler ? *handler : RawHeadHandler();
}

// Replaces the upper four bits and keeps the halved bit and the mark count: 0x35 (quarter, two
// marks, halved) with code 4 becomes 0x45.
void CRawHead::SetValueCode(int code)
{
    Rec().value = static_cast<uint8_t>((Rec().value & 0x0F) | ((code & 0x0F) << kValueCodeShift));
}

void CRawHead::SetDots(int dots)
{
    Rec().rhythm = static_cast<uint8_t>((Rec().rhythm & 0x3F) | ((dots & 3) << kRhythmDotShift));
}

// Changes the count alone and moves no mark bytes, so the caller must keep it in step with the
// list. Three bits are stored; a count of 8 would wrap to 0.
void CRawHead::SetMarkCount(int count)
{
    Rec().value = static_cast<uint8_t>((Rec().value & 0xF1) | ((count & 7) << kValueMarkShift));
}

void CRawHead::SetStemUp(bool up)
{
    Rec().stem = static_cast<uint8_t>(up ? Rec().stem | kStemUp : Rec().stem & ~kStemUp);
}

// In a chord the marks follow the stored heads. A chord record too short to hold its head count
// gives its own length as the offset, so GetMark finds nothing there.
int CRawHead::GetMarksOffset() const
{
    if (IsNoteOrRawNote()) {
        const int length = Header().length;
        if (length <= int(offsetof(TRawNoteRec, headCount)))
            return length;
        return CRawNote::kFixedLength + CRawNote::kHeadSize * As<CRawNote>().GetStoredHeadCount();
    }
    const int minimum = GetMinItemSize(*this);
    return minimum > 0 ? minimum : int(sizeof(TRawHeadRec));
}

// Marks differ in length, so mark n is reached by stepping over those before it. The length is
// copied out because a mark may start at an odd address.
const TNoteMark* CRawHead::GetMark(int n) const
{
    if (n < 0 || n >= GetMarkCount())
        return nullptr;
    const int length = Header().length;
    int offset = GetMarksOffset();
    for (int i = 0;; ++i) {
        if (offset + 2 > length)
            return nullptr;
        int16_t markLength;
        std::memcpy(&markLength, Bytes() + offset, 2);
        // A mark has at least 8 bytes and must end inside the record; a zero or negative length
        // stops the walk here.
        if (markLength < 8 || offset + markLength > length)
            return nullptr;
        if (i == n)
            return reinterpret_cast<const TNoteMark*>(Bytes() + offset);
        offset += markLength;
    }
}

TNoteMark* CRawHead::GetMark(int n)
{
    return const_cast<TNoteMark*>(static_cast<const CRawHead*>(this)->GetMark(n));
}

int CRawHead::GetMarksLength() const
{
    int total = 0;
    for (int i = 0; i < GetMarkCount(); ++i) {
        const TNoteMark* mark = GetMark(i);
        if (!mark)
            break;
        total += mark->length;
    }
    return total;
}

// Keeps the leading run of good marks, because nothing behind a wrong length can be located. The
// bytes after the cut stay in the record.
bool CRawHead::CheckMarks()
{
    const int count = GetMarkCount();
    int good = 0;
    for (; good < count; ++good) {
        const TNoteMark* mark = GetMark(good);
        if (!mark || mark->length != MarkLength(mark->code))
            break;
    }
    if (good == count)
        return true;
    SetMarkCount(good);
    return false;
}

void CRawHead::CycleDots()
{
    HeadHandler().CycleDots(*this);
}

// The record may have to grow, so callers go on with the returned pointer; null means the mark was
// not added.
CRawHead* CRawHead::AddMark(const TNoteMark& mark)
{
    return HeadHandler().AddMark(*this, mark);
}

CRawHead* CRawHead::RemoveMark(int n)
{
    return HeadHandler().RemoveMark(*this, n);
}

void CRawHead::DrawMarks()
{
    HeadHandler().DrawMarks(*this);
}

void CRawHead::DrawMark(int n, int x)
{
    HeadHandler().DrawMark(*this, n, x);
}

void CRawHead::GetMarkBounds(int n, RECT& bounds)
{
    HeadHandler().GetMarkBounds(*this, n, bounds);
}

POINT CRawHead::PlaceMark(int n, int headX)
{
    return HeadHandler().PlaceMark(*this, n, headX);
}

bool CRawHead::IsMarkAbove(int n)
{
    return HeadHandler().IsMarkAbove(*this, n);
}

int CRawHead::GetTopLine() const
{
    return HeadHandler().GetTopLine(*this);
}

int CRawHead::GetBottomLine() const
{
    return HeadHandler().GetBottomLine(*this);
}

int CRawHead::GetMarkAnchorLine(bool above, bool grace)
{
    return HeadHandler().GetMarkAnchorLine(*this, above, grace);
}

int CRawHead::GetMarkPosition(bool above)
{
    return HeadHandler().GetMarkPosition(*this, above);
}

int CRawHead::InitMark(TNoteMark& mark, int code, int subIndex)
{
    return HeadHandler().InitMark(*this, mark, code, subIndex);
}

bool CRawHead::HitTestMarks(int x, int y)
{
    return HeadHandler().HitTestMarks(*this, x, y);
}

double CRawHead::GetEndTimeExact() const
{
    return HeadHandler().GetEndTimeExact(*this);
}

double CRawHead::GetDuration() const
{
    return HeadHandler().GetDuration(*this);
}

int CRawHead::GetWrittenTicks(int barLength) const
{
    const int code = GetValueCode();
    // A note of a tremolo pair is written at the pair's value and lasts half of it, a note of
    // the bar's length too.
    if (code == kValueWholeBar)
        return IsHalved() ? barLength / 2 : barLength;
    int ticks = CDurations::GetTicks(int16_t(code));
    // The first dot adds half the value and the next ones half of the previous addition: 480 ticks
    // with two dots give 480 + 240 + 120 = 840.
    int increment = ticks / 2;
    for (int dot = 0; dot < GetDots(); ++dot) {
        ticks += increment;
        increment /= 2;
    }
    return IsHalved() ? ticks / 2 : ticks;
}

int CRawHead::GetFlagCount() const
{
    return HeadHandler().GetFlagCount(*this);
}

void CRawHead::CollectAttached(TItemRefList& list, int head)
{
    HeadHandler().CollectAttached(*this, list, head);
}

void CRawHead::SetBeamed(bool beamed)
{
    HeadHandler().SetBeamed(*this, beamed);
}

void CRawHead::SetSlurEnd(bool on)
{
    HeadHandler().SetSlurEnd(*this, on);
}

void CRawHead::SetSlurStart(bool on)
{
    HeadHandler().SetSlurStart(*this, on);
}

void CRawHead::SetLineEnd(bool on)
{
    HeadHandler().SetLineEnd(*this, on);
}

void CRawHead::SetLineStart(bool on)
{
    HeadHandler().SetLineStart(*this, on);
}

bool CRawHead::HasSlurEnd() const
{
    return HeadHandler().HasSlurEnd(*this);
}

bool CRawHead::HasSlurStart() const
{
    return HeadHandler().HasSlurStart(*this);
}

bool CRawHead::HasLineEnd() const
{
    return HeadHandler().HasLineEnd(*this);
}

bool CRawHead::HasLineStart() const
{
    return HeadHandler().HasLineStart(*this);
}
