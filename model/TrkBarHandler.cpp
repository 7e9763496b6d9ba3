/*
 * Implements what a track-bar record does when it is freed, copied, loaded, measured or redrawn.
 * Its block of bar items lives in a movable global memory block that the record refers to through
 * a CBlockTable handle. CopyTo and Load both allocate, register the handle, lock the block, and
 * only then store length and handle in the record. Until a block is registered a failure frees it
 * directly; once the record holds the handle, FreeItems does so. Load also adjusts the items it
 * has just read, so that step needs the block already attached.
 */
#include "model/TrkBarHandler.h"

#include "foundation/Errors.h"
#include "model/BlockTable.h"
#include "model/Bar.h"
#include "model/PackedItems.h"
#include "model/Page.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "model/TrkBar.h"

#include <cstring>

namespace {

constexpr uint8_t kKindCresc = 19;
constexpr uint8_t kKindSymbol = 22;
constexpr int kSymbolCodeOffset = 20; // the symbol's character code
constexpr int kHairpinLevels = 4;     // the last four bytes of a hairpin: its levels

// Older files played hairpins and sustain-pedal symbols differently: they come in with
// playback disabled, and hairpins get the fixed levels of their direction.
void BringToCurrentMeaning(CTrkBar& trkBar)
{
    static const uint8_t kCrescendo[kHairpinLevels] = {50, 70, 90, 110};
    static const uint8_t kDecrescendo[kHairpinLevels] = {110, 90, 70, 50};
    const int32_t end = trkBar.Items().FindEnd();
    // A negative end means the run has no usable end record. Raising here makes Load free the
    // block and pass the error on.
    if (end < 0)
        RaiseError(kErrBadFormat);
    unsigned char* data = trkBar.Items().GetData();
    for (int32_t offset = 0; offset < end;) {
        auto& item = *reinterpret_cast<CBarItem*>(data + offset);
        const int length = item.Header().length;
        // The extra four bytes keep the levels clear of the common record fields, since the levels
        // overwrite the tail of the record.
        if (item.Header().kind == kKindCresc && length >= int(sizeof(TBarItemRec)) + 4) {
            item.Rec().workFlags |= kWorkNoPlayback;
            // Either of the two low subtype bits makes it a decrescendo: subtype 2 gets 110, 90,
            // 70, 50 and subtype 4 gets 50, 70, 90, 110.
            const bool decrescendo = (item.Bytes()[kSubtypeOffset] & 3) != 0;
            std::memcpy(item.Bytes() + length - kHairpinLevels,
                        decrescendo ? kDecrescendo : kCrescendo, kHairpinLevels);
        } else if (item.Header().kind == kKindSymbol && length > kSymbolCodeOffset) {
            const uint8_t code = item.Bytes()[kSymbolCodeOffset];
            if (code == 208 || code == 209)
                item.Rec().workFlags |= kWorkNoPlayback;
        }
        offset += length;
    }
}

} // namespace

const CTrkBarHandler& TrkBarHandler()
{
    // Built on first use, and every caller shares this one const object.
    static const CTrkBarHandler handler;
    return handler;
}

void CTrkBarHandler::Release(CScoreItem& item) const
{
    item.As<CTrkBar>().FreeItems(true);
}

bool CTrkBarHandler::CopyTo(const CScoreItem& item, CScoreItem& destination) const
{
    const auto& source = item.As<CTrkBar>();
    auto& target = destination.As<CTrkBar>();
    const int32_t length = source.Items().GetLength();
    const unsigned char* data = source.Items().GetData();
    // The new block is obtained and registered before the target is touched, so both failure
    // returns leave the target as it was.
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, static_cast<std::size_t>(length));
    if (!copy)
        return false;
    const uint32_t handle = CBlockTable::Add(copy);
    if (handle == 0) {
        GlobalFree(copy);
        return false;
    }
    auto* bytes = static_cast<unsigned char*>(GlobalLock(copy));
    // A zero-length movable block has no memory to lock, so the copy is skipped for an empty run.
    if (data && length > 0)
        std::memcpy(bytes, data, static_cast<std::size_t>(length));
    // Freed only after the bytes are copied and the new handle exists.
    target.FreeItems(true);
    target.Rec().items = TItemBlockRec{length, handle, 0};
    target.SetBarIndex(source.GetBarIndex());
    target.SetTrackIndex(source.GetTrackIndex());
    return true;
}

int32_t CTrkBarHandler::GetTotalSize(const CScoreItem& item) const
{
    return item.As<CTrkBar>().Items().GetLength();
}

void CTrkBarHandler::Load(CScoreItem& item, CFile& file) const
{
    auto& trkBar = item.As<CTrkBar>();
    CArrayItemHandler::Load(item, file);
    // The stored block fields were addresses of the program that wrote the file.
    trkBar.Items().Reset();
    // Starts with no bytes; ReadPackedItems fills it and returns the length of the run.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 0);
    if (!block)
        RaiseMemoryError();
    int32_t length = 0;
    try {
        length = ReadPackedItems(file, block, kAllRecords);
    } catch (...) {
        GlobalFree(block);
        throw;
    }
    const uint32_t handle = CBlockTable::Add(block);
    if (handle == 0) {
        GlobalFree(block);
        RaiseMemoryError();
    }
    // The items are reached through a pointer into the block, so it is locked before
    // BringToCurrentMeaning walks it. This function does not unlock it.
    GlobalLock(block);
    trkBar.Rec().items = TItemBlockRec{length, handle, 0};
    try {
        BringToCurrentMeaning(trkBar);
    } catch (...) {
        trkBar.FreeItems(true);
        throw;
    }
}

void CTrkBarHandler::UpdateFonts(CScoreItem& item, const CFontArray* fontTable) const
{
    auto& trkBar = item.As<CTrkBar>();
    const int32_t end = trkBar.Items().FindEnd();
    unsigned char* data = trkBar.Items().GetData();
    // A negative end runs no step here, where Load raises an error. Deleted records are passed
    // over, but their length still moves the walk on.
    for (int32_t offset = 0; offset >= 0 && offset < end;) {
        auto& barItem = *reinterpret_cast<CBarItem*>(data + offset);
        if (!barItem.IsDeleted())
            barItem.UpdateFonts(fontTable);
        offset += barItem.Header().length;
    }
}

void CTrkBarHandler::GetBounds(CScoreItem& item, RECT& bounds) const
{
    const auto& trkBar = item.As<CTrkBar>();
    // Set first, so a track-bar without a bar or staff reports an empty rectangle.
    bounds = RECT{0, 0, 0, 0};
    const CBar* bar = trkBar.GetBar();
    const CStaff* staff = trkBar.GetStaff();
    if (!bar || !staff)
        return;
    RECT staffBounds;
    staff->GetBounds(staffBounds);
    bounds = RECT{bar->GetLeft(), staffBounds.top, bar->GetRight(), staffBounds.bottom};
}

void CTrkBarHandler::Invalidate(CScoreItem& item) const
{
    auto& trkBar = item.As<CTrkBar>();
    CPage* page = gScoreContext.page;
    CScore* score = gScoreContext.score;
    if (!page || !score)
        return;
    RECT bounds;
    trkBar.GetBounds(bounds);
    // The page index is the track-bar's own, which may differ from that of the context's page.
    AddWidenedDirtyRect(*score, *page, trkBar.GetPageIndex(), bounds);
}
