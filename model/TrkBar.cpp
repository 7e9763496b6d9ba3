/*
 * Keeps the items of one track in one bar as a run of variable-length records, laid end to end in
 * one block and closed by an end record. Walks advance by each header's length up to the offset
 * from FindEnd, which is negative for a broken run. Deleted records stay in place, passed over
 * when drawing, counting, sorting and writing, until Compact squeezes them out. The bar and track
 * around the run are found by index through the links held by CBar, so a track-bar can also exist
 * on its own.
 */
#include "model/TrkBar.h"

#include "foundation/Errors.h"
#include "model/Bar.h"
#include "model/ChunkStream.h"
#include "model/KindRegistry.h"
#include "model/LiveItems.h"
#include "model/Line.h"
#include "model/ScoreContext.h"
#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "model/ScoreItemHandler.h"
#include "platform/gdi/ScreenDC.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

constexpr int32_t kBarHeaderSize = sizeof(TBarItemRec);
constexpr uint8_t kKindKeySig = 23;
constexpr uint8_t kKindPict = 26;
constexpr int kFirstHeadLastField = 22 + 16 - 2; // a note's first head record, its last field
constexpr int32_t kReadSlack = 8196;             // spare bytes beyond what a "BDAT" chunk holds
constexpr int32_t kMinChunkRecord = 4;           // the smallest record in chunk form
constexpr int32_t kSortFirst = 120;              // addresses the sorted list starts with
constexpr int32_t kSortStep = 1024;              // addresses the sorted list grows by

// The smallest length in memory of a new record of the kind (a zero subtype), 0 for none.
int16_t MinLengthOfKind(uint8_t kind)
{
    // Only the kind byte, at offset 6, is set; whatever else the size lookup reads from the probe
    // is zero.
    unsigned char probe[sizeof(TBarItemRec) + 1] = {};
    probe[6] = kind;
    return GetMinItemSize(*reinterpret_cast<const CScoreItem*>(probe));
}

// A key signature at position 0 counts as -32767, which puts it ahead of other items at 0 and also
// of one at, say, -5.
int SortPosition(const CBarItem* item)
{
    const int position = item->Rec().position;
    return item->Header().kind == kKindKeySig && position == 0 ? -32767 : position;
}

// Adds the last field of a note's first head to its time: time 480 with a field of 3 sorts as 483.
// The field is two bytes at offset 36, so a note shorter than 38 bytes sorts by its time alone. It
// is copied out with memcpy because records need not be aligned.
int SortTime(const CBarItem* item)
{
    int tieBreak = 0; // a rest has no head record: its own time decides
    if (item->IsNoteOrRawNote() && item->Header().length >= kFirstHeadLastField + 2) {
        int16_t last;
        std::memcpy(&last, item->Bytes() + kFirstHeadLastField, sizeof(last));
        tieBreak = last;
    }
    return item->Rec().time + tieBreak;
}

// Orders by position, then puts items that are not heads before heads, then orders heads by time.
// Two other items at one position compare as equal, so only a stable sort keeps them in the order
// of the run.
bool SortsBefore(const CBarItem* a, const CBarItem* b)
{
    const int positionA = SortPosition(a);
    const int positionB = SortPosition(b);
    if (positionA != positionB)
        return positionA < positionB;
    const bool headA = a->IsRawHead();
    const bool headB = b->IsRawHead();
    if (headA != headB)
        return !headA;
    return headA && SortTime(a) < SortTime(b);
}

} // namespace

CTrkBar* CTrkBar::Construct(void* record)
{
    return static_cast<CTrkBar*>(ConstructItemOfClass(kClassTrkBar, record));
}

// The indices are set even when the allocation fails and false is returned.
bool CTrkBar::Init(int trackIndex, int barIndex)
{
    SetTrackIndex(trackIndex);
    SetBarIndex(barIndex);
    Items().Reset();
    if (!Items().Reallocate(kEndRecordLength))
        return false;
    // An empty run is not an empty block: it holds one zeroed end record, without which a walk
    // would have nothing to stop at.
    std::memset(Items().GetData(), 0, kEndRecordLength);
    ConstructItemOfClass(kClassBarItem, Items().GetData());
    return true;
}

CBarItem* CTrkBar::InsertNewItem(uint8_t kind, int16_t time)
{
    const int16_t length = MinLengthOfKind(kind);
    if (length <= 0)
        return nullptr;
    CBarItem* item = Items().InsertAtTime(time, length);
    if (!item)
        return nullptr;
    // Set on both sides of the construction: the constructor finds the real length, and whatever
    // it leaves in the field is overwritten, since the length must match the room that was
    // inserted.
    item->Header().length = length;
    ConstructItemOfKind(kind, item);
    item->Header().length = length;
    item->Rec().time = time;
    return item;
}

// Copies the whole record, header and flags included. A length below the header size is refused
// with null, as is a failed insertion.
CBarItem* CTrkBar::InsertItemCopy(const CBarItem& item)
{
    const int16_t length = item.Header().length;
    if (length < kBarHeaderSize)
        return nullptr;
    CBarItem* copy = Items().InsertAtTime(item.Rec().time, length);
    if (copy)
        std::memcpy(copy->Bytes(), item.Bytes(), static_cast<std::size_t>(length));
    return copy;
}

// Holds a time between those of the voice's neighbours, so that times do not run backwards from
// left to right. With 240 to the left and 480 to the right of the place, 600 becomes 480, 100
// becomes 240 and 300 stays.
int CTrkBar::TimeInVoiceOrder(const CBarItem* self, int voice, int position, int time) const
{
    const auto keepsOrder = [](const CBarItem& item) {
        // These items put no bound on the time, and neither does an invisible tempo mark.
        if (item.IsData() || item.IsRawNote() || item.IsKeySig() || item.IsClef())
            return false;
        return !(item.IsTempo() && (item.Rec().flags & kItemInvisible) != 0);
    };
    int earliest = 0;     // the latest time placed left of the place
    int latest = INT_MAX; // the earliest time placed right of it
    CLiveItems items(*this);
    while (const CBarItem* item = items.Next()) {
        if (item == self || item->GetVoice() != voice || !keepsOrder(*item))
            continue;
        const int at = item->Rec().position;
        // At exactly the same position only a note or rest bounds the time, and it counts as lying
        // to the right.
        if (at < position)
            earliest = std::max<int>(earliest, item->Rec().time);
        else if (at > position || item->IsNoteOrRest())
            latest = std::min<int>(latest, item->Rec().time);
    }
    // If the neighbours are themselves out of order, the left one wins: 500 on the left and 300 on
    // the right give 500. The inner max also keeps the bounds in the order std::clamp requires.
    return std::clamp(time, earliest, std::max(earliest, latest));
}

void CTrkBar::ClearNewMarks()
{
    for (CBarItem* item = GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        // A length of zero or less would keep the walk on the spot or send it backwards.
        if (item->Header().length <= 0)
            break;
        item->Rec().flags &= static_cast<uint8_t>(~kItemNew);
    }
}

// Runs in two passes: the first closes the gaps left by deleted records and clears the new marks,
// the second fits each record to its content. A broken run is left untouched.
void CTrkBar::Compact()
{
    unsigned char* data = Items().GetData();
    const int32_t end = Items().FindEnd();
    if (end < 0)
        return;
    int32_t write = 0;
    bool anyDeleted = false;
    for (int32_t read = 0; read < end;) {
        auto* item = reinterpret_cast<CBarItem*>(data + read);
        const int32_t length = item->Header().length;
        item->Rec().flags &= static_cast<uint8_t>(~kItemNew);
        if (item->IsDeleted()) {
            anyDeleted = true;
        } else {
            // Live records slide down over the gaps. With lengths 40, 30 (deleted) and 50, the
            // third moves from offset 70 to 40 and `write` ends at 90. Source and target can
            // overlap, hence memmove.
            if (write != read)
                std::memmove(data + write, data + read, static_cast<std::size_t>(length));
            write += length;
        }
        read += length;
    }
    if (anyDeleted) {
        // The old end record still lies further up, so a new one is built right behind the last
        // live record. It fits because at least one record was dropped.
        std::memset(data + write, 0, kEndRecordLength);
        ConstructItemOfClass(kClassBarItem, data + write);
        const int32_t newLength = write + kEndRecordLength;
        if (!Items().Reallocate(newLength))
            Items().Rec().length = newLength; // the smaller run fits the larger block
    }
    // Every record gets the length its content needs.
    for (int32_t offset = 0;;) {
        // The address is worked out anew from the offset on every pass, because resizing a record
        // can move the block.
        auto* item = reinterpret_cast<CBarItem*>(Items().GetData() + offset);
        if (item->IsEnd())
            break;
        const int32_t needed = item->ComputeLength();
        const int32_t length = item->Header().length;
        if (needed != length) {
            if (needed < kBarHeaderSize)
                break;
            // Takes the change in length, not the new length: a record of 50 bytes that needs 60
            // passes 10. The returned pointer replaces the old one, which may no longer be valid.
            item = Items().ResizeItem(item, needed - length);
            if (!item)
                break;
        }
        offset += item->Header().length;
    }
}

// The handle is cleared either way. With `free` false the block itself stays allocated, for when
// something else holds the same handle; the run must not be used afterwards until it has a new
// block.
void CTrkBar::FreeItems(bool free)
{
    if (free)
        Items().Free();
    Items().Rec().handle = 0;
}

// Sets the track-bar first, then its track, bar and staff. With links and a score but no bar, the
// staff is cleared too, so that no staff of an earlier track-bar stays current.
CStaff* CTrkBar::MakeCurrent()
{
    gScoreContext.trkBar = this;
    const TBarScoreLinks* links = CBar::GetScoreLinks();
    if (!links || !gScoreContext.score)
        return gScoreContext.staff; // a track-bar on its own: nothing around it to make current
    const auto trackIndex = static_cast<int16_t>(GetTrackIndex());
    gScoreContext.track = links->getTrack ? links->getTrack(trackIndex) : nullptr;
    CBar* bar = links->getBar ? links->getBar(static_cast<int16_t>(GetBarIndex())) : nullptr;
    gScoreContext.bar = bar;
    if (!bar) {
        gScoreContext.staff = nullptr;
        return nullptr;
    }
    bar->MakeCurrent();
    // Read only after the bar has been made current, since the line must be the one this bar
    // belongs to.
    CLine* line = gScoreContext.line;
    gScoreContext.staff = line ? line->GetStaff(trackIndex) : nullptr;
    return gScoreContext.staff;
}

void CTrkBar::InvalidateItems()
{
    // Remembered because MakeCurrent below replaces it. Making it current again at the end also
    // sets its track, bar and staff back; if there was none, this track-bar stays current.
    CTrkBar* previous = gScoreContext.trkBar;
    BeginDrawing(GetScreenDC());
    MakeCurrent();
    if (gCurrentArtist)
        gCurrentArtist->SetMusicFont(24);
    const int32_t end = Items().FindEnd();
    unsigned char* data = Items().GetData();
    for (int32_t offset = 0; data && offset >= 0 && offset < end;) {
        auto* item = reinterpret_cast<CBarItem*>(data + offset);
        // Taken before Invalidate is called, so the step to the next record does not depend on
        // what that call does.
        const int length = item->Header().length;
        if (!item->IsDeleted())
            item->Invalidate();
        if (length <= 0)
            break;
        offset += length;
    }
    EndDrawing();
    if (previous)
        previous->MakeCurrent();
}

// Null for a track-bar outside a score. The queries that build on it then answer null, 0, false or
// a default meter, so a result of 0 can also mean that there is no bar.
CBar* CTrkBar::GetBar() const
{
    const TBarScoreLinks* links = CBar::GetScoreLinks();
    return links && links->getBar ? links->getBar(static_cast<int16_t>(GetBarIndex())) : nullptr;
}

CLine* CTrkBar::GetLine() const
{
    const CBar* bar = GetBar();
    return bar ? bar->GetLine() : nullptr;
}

CPage* CTrkBar::GetPage() const
{
    const CBar* bar = GetBar();
    return bar ? bar->GetPage() : nullptr;
}

int16_t CTrkBar::GetPageIndex() const
{
    const CBar* bar = GetBar();
    return bar ? bar->GetPageIndex() : int16_t(0);
}

CStaff* CTrkBar::GetStaff() const
{
    const CBar* bar = GetBar();
    return bar ? bar->GetStaff(static_cast<int16_t>(GetTrackIndex())) : nullptr;
}

CTrack* CTrkBar::GetTrack() const
{
    const TBarScoreLinks* links = CBar::GetScoreLinks();
    return links && links->getTrack ? links->getTrack(static_cast<int16_t>(GetTrackIndex()))
                                    : nullptr;
}

int16_t CTrkBar::GetBarDuration() const
{
    const CBar* bar = GetBar();
    return bar ? bar->GetLength() : int16_t(0);
}

int16_t CTrkBar::GetPickupGap() const
{
    const CBar* bar = GetBar();
    return bar ? bar->GetPickupOffset() : int16_t(0);
}

uint32_t CTrkBar::GetStartTick() const
{
    const CBar* bar = GetBar();
    return bar ? bar->GetStartTick() : 0;
}

TMeter CTrkBar::GetBarMeter() const
{
    CBar* bar = GetBar();
    return bar ? bar->GetMeter() : TMeter{};
}

int CTrkBar::TimeToBarFraction(int time) const
{
    CBar* bar = GetBar();
    return bar ? bar->TimeToPos(time) : 0;
}

bool CTrkBar::IsLineStart() const
{
    const CBar* bar = GetBar();
    return bar && bar->IsFirstInLine();
}

bool CTrkBar::IsLastBar() const
{
    const TBarScoreLinks* links = CBar::GetScoreLinks();
    // The index counts from 0: with 8 bars, index 7 is the last. Without links the answer is
    // false.
    return links && links->getBarCount && GetBarIndex() + 1 == links->getBarCount();
}

// Notes count once per head, other items once: a three-note chord and a rest make 4. A broken run
// gives 0, because the negative end stops the loop before it starts.
int CTrkBar::CountEvents() const
{
    const int32_t end = Items().FindEnd();
    unsigned char* data = Items().GetData();
    int count = 0;
    for (int32_t offset = 0; offset >= 0 && offset < end;) {
        auto* item = reinterpret_cast<CBarItem*>(data + offset);
        if (!item->IsDeleted())
            count += item->IsNoteOrRawNote() ? item->GetHeadCount() : 1;
        offset += item->Header().length;
    }
    return count;
}

// Returns the number of items and hands the caller a global block of their addresses, which the
// caller must free even when the count is 0. On failure it returns -1 and leaves the list null.
// The addresses point into the run itself, so they hold only until the run is next changed or
// moved.
int CTrkBar::BuildSortedList(HGLOBAL& list) const
{
    list = nullptr;
    const int32_t end = Items().FindEnd();
    unsigned char* data = Items().GetData();
    // A bar mostly holds a few dozen items: a first list of that size comes from the allocator's
    // quick small blocks, where one of a full step is searched for among the large ones.
    int32_t room = kSortFirst;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(CBarItem*) * std::size_t(room));
    if (!block)
        return -1;
    int count = 0;
    // Each pass scans the run from its start. With 500 items the first pass stops when its 120
    // places are full, the room grows to 1144, and the second pass collects all 500.
    for (bool full = true; full;) {
        full = false;
        count = 0;
        auto* addresses = static_cast<CBarItem**>(GlobalLock(block));
        GlobalUnlock(block);
        for (int32_t offset = 0; offset >= 0 && offset < end;) {
            auto* item = reinterpret_cast<CBarItem*>(data + offset);
            offset += item->Header().length;
            // Kinds from kKindFirstData on are left out along with deleted records, so the count
            // can be smaller than the number of records in the run.
            if (item->IsDeleted() || item->Header().kind >= kKindFirstData)
                continue;
            if (count == room) {
                full = true;
                break;
            }
            addresses[count++] = item;
        }
        if (full) {
            room += kSortStep;
            HGLOBAL grown = GlobalReAlloc(block, sizeof(CBarItem*) * std::size_t(room),
                                          GMEM_MOVEABLE);
            // A failed GlobalReAlloc leaves the old block allocated, so it has to be freed here.
            if (!grown) {
                GlobalFree(block);
                return -1;
            }
            block = grown;
        }
    }
    auto* addresses = static_cast<CBarItem**>(GlobalLock(block));
    // A run that retiming has sorted is in this order already, mostly.
    if (!std::is_sorted(addresses, addresses + count, SortsBefore))
        std::stable_sort(addresses, addresses + count, SortsBefore);
    list = block;
    return count;
}

void CTrkBar::WriteItems(CChunkStream& stream) const
{
    stream.BeginChunk(ChunkTag("BDAT"), 0);
    const int32_t end = Items().FindEnd();
    if (end < 0)
        RaiseError(kErrBadFormat); // a broken run is never written
    unsigned char* data = Items().GetData();
    // The number of records is known only after the walk, so it is given to EndChunk. The end
    // record is included: five records with two deleted are counted as 4.
    int count = 0;
    for (int32_t offset = 0; offset < end;) {
        auto* item = reinterpret_cast<CBarItem*>(data + offset);
        if (!item->IsDeleted()) {
            item->Write(stream);
            ++count;
        }
        offset += item->Header().length;
    }
    reinterpret_cast<CBarItem*>(data + end)->Write(stream);
    stream.EndChunk(count + 1);
}

// Builds the run in a block with spare room, checking each record as it arrives, and trims the
// block at the end. On failure from the first record on, the run is left empty but usable and the
// error is passed on; the old items are gone either way.
void CTrkBar::ReadItems(CChunkStream& stream)
{
    const int32_t bodyLength = stream.ReadChunk(ChunkTag("BDAT"));
    const int count = static_cast<uint16_t>(stream.ReadShort());
    // Every record holds an end record at least, and every record takes some bytes of the chunk.
    if (count < 1 || count > (bodyLength - 2) / kMinChunkRecord)
        RaiseError(kErrBadFormat);
    int32_t capacity = bodyLength + 4 * count + kReadSlack;
    if (!Items().Reallocate(capacity))
        RaiseMemoryError();
    std::memset(Items().GetData(), 0, static_cast<std::size_t>(capacity));
    int32_t write = 0;
    try {
        for (int i = 0; i < count; ++i) {
            // Room for the largest record a class can read, and the end record's zeroed tail.
            const int32_t needed = write + kMaxRecordLength + 1 + kEndRecordLength;
            if (needed > capacity) {
                if (!Items().Reallocate(needed))
                    RaiseMemoryError();
                // Only the added part is cleared, as the front already holds records. Fields that
                // a reader leaves alone must find zeros.
                std::memset(Items().GetData() + capacity, 0,
                            static_cast<std::size_t>(needed - capacity));
                capacity = needed;
            }
            if (stream.GetBytesLeft() < kMinChunkRecord)
                RaiseError(kErrBadFormat); // more records counted than the chunk holds
            // Fetched on every pass because growing the block may have moved it.
            unsigned char* place = Items().GetData() + write;
            ConstructItemOfClass(kClassBarItem, place);
            auto* item = reinterpret_cast<CBarItem*>(place);
            item->Read(stream);
            const int32_t length = item->Header().length;
            const bool barItem = GetItemHandler(*item).AsBarItemHandler() != nullptr ||
                                 item->Header().classWord == kClassScoreItem;
            if (length < kBarHeaderSize || length > kMaxRecordLength || !barItem)
                RaiseError(kErrBadFormat); // a bar's list holds bar items only
            // One comparison refuses both an end record that comes too early and a last record
            // that is not an end record.
            if (item->IsEnd() != (i == count - 1))
                RaiseError(kErrBadFormat); // the end record ends the list, and only there
            if (item->Header().kind == kKindPict) {
                // `write` does not advance, so the next record is built on the same spot, which
                // must be zero again as for any other record.
                std::memset(place, 0, static_cast<std::size_t>(length));
                continue; // pictures are no longer kept in bars
            }
            const int16_t minimum = GetMinItemSize(*item);
            // A record shorter than its kind's minimum is widened with zeros: length 30 with a
            // minimum of 36 gets 6 zero bytes and the new length.
            if (length < minimum) {
                std::memset(place + length, 0, static_cast<std::size_t>(minimum - length));
                item->Header().length = minimum;
            }
            write += item->Header().length;
        }
        // The loop has already stepped over the end record, so this keeps a further
        // kEndRecordLength zero bytes behind it.
        const int32_t keep = write + kEndRecordLength;
        std::memset(Items().GetData() + write, 0, kEndRecordLength);
        if (!Items().Reallocate(keep))
            RaiseMemoryError();
    } catch (...) {
        // Leave a valid, empty run behind.
        Items().Reallocate(kEndRecordLength);
        std::memset(Items().GetData(), 0, kEndRecordLength);
        ConstructItemOfClass(kClassBarItem, Items().GetData());
        // Set directly, so the run has the right length even if the Reallocate above did not
        // succeed.
        Items().Rec().length = kEndRecordLength;
        // The chunk is closed on this path as well, before the error goes on to the caller.
        stream.CloseChunk();
        throw;
    }
    stream.CloseChunk();
}
