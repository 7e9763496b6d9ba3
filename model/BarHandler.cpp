/*
 * Copies, loads, saves and streams bar records. A record names an item list that the bar owns and
 * caches references to items in it, so copying the raw bytes is not enough: CopyTo and Load first
 * put those fields right, then fill the list and refresh the cache. Read and Write carry only the
 * bar's own fields, while Load and Save move the raw record followed by its list.
 */
#include "model/BarHandler.h"

#include "foundation/Errors.h"
#include "foundation/Ticks.h"
#include "model/Bar.h"
#include "model/ChunkStream.h"
#include "model/ItemArray.h"
#include "platform/File.h"

namespace {

// Bar flags stored one byte each, in this order (bit 6 is not stored).
constexpr uint8_t kStoredFlags[] = {kBarMeterChange, kBarShowMeter, kBarInMultiRest, kBarPickup,
                                    kBarShowChart,   kBarCourtesy,  kBarFixedWidth};

uint32_t ItemListTag()
{
    return ChunkTag("COND");
}

} // namespace

const CBarHandler& BarHandler()
{
    static const CBarHandler handler;
    return handler;
}

void CBarHandler::Release(CScoreItem& item) const
{
    item.As<CBar>().Clear(true);
}

bool CBarHandler::CopyTo(const CScoreItem& item, CScoreItem& destination) const
{
    const auto& source = item.As<CBar>();
    auto& target = destination.As<CBar>();
    // Copying a bar onto itself would otherwise copy its list into that same list.
    if (&source == &target)
        return true;
    // Remembered before the base copy overwrites it, or the target would lose its list and share
    // the source's.
    const uint32_t ownList = target.Rec().items;
    CArrayItemHandler::CopyTo(item, destination);
    // The record now names the source's list: the target takes its own back, or a new one.
    target.Rec().items = ownList;
    // These were copied too and refer to items of the source's list, so they stay 0 until
    // RefreshItemCache.
    target.Rec().cachedEnding = target.Rec().cachedBeatChart = target.Rec().cachedBarNumber = 0;
    if (!target.GetItems())
        target.Rec().items = 0;
    if (!target.EnsureItemList())
        return false;
    CItemArray* list = target.GetItems();
    if (CItemArray* items = source.GetItems()) {
        if (!items->CopyTo(*list))
            return false;
    } else {
        // A source without a list leaves the target with an empty one, not with its former items.
        list->RemoveAll();
    }
    target.RefreshItemCache();
    return true;
}

// Top and bottom come from the system and the sides from the bar; without a system, top and bottom
// stay 0.
void CBarHandler::GetBounds(CScoreItem& item, RECT& bounds) const
{
    auto& bar = item.As<CBar>();
    bounds = RECT{0, 0, 0, 0};
    const TBarScoreLinks* links = CBar::GetScoreLinks();
    if (CLine* line = bar.GetLine(); line && links->getLineBounds)
        links->getLineBounds(*line, bounds);
    bounds.left = bar.GetLeft();
    bounds.right = bar.GetRight();
}

int32_t CBarHandler::GetTotalSize(const CScoreItem& item) const
{
    const CItemArray* list = item.As<CBar>().GetItems();
    return item.Header().length + (list ? list->GetDataSize() : 0);
}

void CBarHandler::UpdateFonts(CScoreItem& item, const CFontArray* fontTable) const
{
    if (CItemArray* list = item.As<CBar>().GetItems())
        list->UpdateFonts(fontTable);
}

void CBarHandler::Read(CScoreItem& item, CChunkStream& stream) const
{
    auto& bar = item.As<CBar>();
    stream.ReadChunk(ChunkTag("MEAS"));
    bar.Init();
    TBarRec& rec = bar.Rec();
    // Only the kBarUnused part survives from Init; the stored flags are set purely from the
    // stream.
    uint8_t flags = rec.barFlags & kBarUnused;
    for (uint8_t bit : kStoredFlags) {
        if (stream.ReadByte() != 0)
            flags |= bit;
    }
    // Write puts a 0 here. Skipping the byte keeps the fields that follow in step.
    stream.ReadByte();
    rec.barFlags = flags;
    bar.SetStartBarline(stream.ReadByte());
    bar.SetEndBarline(stream.ReadByte());
    rec.tempo = stream.ReadShort();
    rec.contentLength = stream.ReadShort();
    rec.width = stream.ReadScaledShort();
    rec.minWidth = stream.ReadScaledShort();
    rec.barNumberSource = stream.ReadShort();
    rec.numberXOffset = stream.ReadScaledShort();
    rec.numberYOffset = stream.ReadScaledShort();
    rec.countedNumber = stream.ReadShort();
    rec.multiRestSpan = stream.ReadShort();
    stream.CloseChunk();
}

void CBarHandler::Write(const CScoreItem& item, CChunkStream& stream) const
{
    const auto& bar = item.As<CBar>();
    const TBarRec& rec = bar.Rec();
    // The order, the widths and the choice of scaled or plain values must match Read exactly,
    // since the fields carry no names.
    stream.BeginChunk(ChunkTag("MEAS"));
    for (uint8_t bit : kStoredFlags)
        stream.WriteByte((rec.barFlags & bit) ? 1 : 0);
    stream.WriteByte(0);
    stream.WriteByte(static_cast<uint8_t>(bar.GetStartBarline()));
    stream.WriteByte(static_cast<uint8_t>(bar.GetEndBarline()));
    stream.WriteShort(rec.tempo);
    stream.WriteShort(rec.contentLength);
    stream.WriteScaledShort(rec.width);
    stream.WriteScaledShort(rec.minWidth);
    stream.WriteShort(rec.barNumberSource);
    stream.WriteScaledShort(rec.numberXOffset);
    stream.WriteScaledShort(rec.numberYOffset);
    stream.WriteShort(rec.countedNumber);
    stream.WriteShort(rec.multiRestSpan);
    stream.EndChunk();
}

void CBarHandler::Load(CScoreItem& item, CFile& file) const
{
    auto& bar = item.As<CBar>();
    bar.Init();
    // Done before the raw record overwrites the list field, as a list still held there could no
    // longer be released.
    bar.Clear(true);
    StepBusyCursor();
    try {
        CArrayItemHandler::Load(item, file);
        TBarRec& rec = bar.Rec();
        // The stored list, cache and system fields were addresses of the program that wrote
        // the file: only whether there was a list counts.
        const bool hadList = rec.items != 0;
        // Cleared before the checks below, because an error raised there leads to Clear, which
        // must not find foreign addresses.
        rec.items = 0;
        rec.cachedEnding = rec.cachedBeatChart = rec.cachedBarNumber = 0;
        rec.line = 0;
        if (!rec.meter.HasLength())
            RaiseError(kErrBadFormat);
        if (hadList) {
            if (!bar.EnsureItemList())
                RaiseMemoryError();
            CItemArray* list = bar.GetItems();
            list->ReadFromFile(file);
            list->RebuildItems();
        }
        bar.RefreshItemCache();
    } catch (...) {
        bar.Clear(true);
        throw;
    }
}

// The list is written only if there is one. The list field in the saved record tells Load whether
// to expect it.
void CBarHandler::Save(CScoreItem& item, CFile& file) const
{
    CArrayItemHandler::Save(item, file);
    if (CItemArray* list = item.As<CBar>().GetItems())
        list->WriteToFile(file, ItemListTag());
}
