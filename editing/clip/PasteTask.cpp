#include "editing/clip/PasteTask.h"

#include "editing/CommandIds.h"
#include "editing/Select.h"
#include "editing/TieOrder.h"
#include "editing/clip/Clipboard.h"
#include "editing/clip/PasteOptions.h"
#include "foundation/Errors.h"
#include "foundation/Ticks.h"
#include "model/Bar.h"
#include "model/DeferredSpacing.h"
#include "model/ItemArray.h"
#include "model/KindRegistry.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/Beam.h"
#include "notation/Beamer.h"
#include "notation/Glissando.h"
#include "notation/PitchSpeller.h"
#include "notation/RawNote.h"
#include "notation/Rest.h"
#include "notation/Tie.h"
#include "notation/TieType.h"
#include "editing/TaskDialogs.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>
#include <vector>

namespace {

constexpr uint8_t kPasteKindNote = 144;
constexpr uint8_t kPasteKindRest = 128;
constexpr uint8_t kPasteKindRaw = 112;
constexpr uint8_t kPasteKindTie = 30;
constexpr uint8_t kPasteKindPict = 26;
constexpr uint8_t kPasteKindTempo = 28;
constexpr uint8_t kPasteKindClef = 18;
constexpr int16_t kPasteClefLength = 18;
constexpr int kPasteMergeVoice = 7;
constexpr int kPasteVoices = 8;
// A hidden clef-change marker: pasted, deleted and selected at once.
constexpr uint8_t kPasteMarker = kItemNew | kItemDeleted | kItemSelected;
constexpr uint8_t kPasteOttavaStart = 0x10; // chain bits of an ottava's byte 14
constexpr uint8_t kPasteOttavaEnd = 0x20;
constexpr int kPasteMaxBeams = 255;
constexpr int kPasteMaxChain = 256;  // notes followed along one chain of ties
constexpr int kPasteWholeBar = 1920; // ticks of a 4/4 bar
constexpr int kPasteLastPosition = 1023; // the last place in a bar, in 1/1024 of it
constexpr int kPasteMaxEndBars = 255;    // bars a realigned end may lie from its item

// Gives a record of the block its class again, from its kind.
void PasteBind(unsigned char* record)
{
    auto* item = reinterpret_cast<CScoreItem*>(record);
    const TKindInfo* info = FindKind(item->Header().kind);
    item->Header().classWord = info ? uint32_t(info->itemClass) : uint32_t(kClassBarItem);
}

int16_t PasteShortAt(const unsigned char* at)
{
    int16_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

bool PasteIsLiveMarked(const CBarItem& item)
{
    return !item.IsDeleted() && (item.Rec().flags & kItemNew);
}

// Whether no note or rest of the note's voice (grace notes aside) comes before it in its bar: only
// such a note can end a tie that comes in from the left. The timing pass lays the voice out in
// the order of its records, so one standing before it at its own time comes first too (a note
// pasted where one of the voice stood already); and a note pasted later than the bar's start
// never opens its voice, though nothing may stand before it yet: rests fill in front of it.
bool PasteOpensItsVoice(CTrkBar& store, const CBarItem& note)
{
    if (note.Rec().time != 0)
        return false;
    for (CBarItem* item = store.GetItems(); item && !item->IsEnd() && item != &note;
         item = item->GetNext()) {
        if (item->Header().length <= 0)
            break;
        if (!item->IsDeleted() && item->IsNoteOrRest() && item->GetVoice() == note.GetVoice() &&
            !item->As<CRawHead>().IsGrace())
            return false;
    }
    return true;
}

// Whether notes or rests of a voice stand out of the order of their times: music pasted at the
// places it had where it was copied, among music of the voice the bar laid out otherwise (a voice
// fuller than its meter packs its last notes close). The bar is timed again in the order of its
// places, so it must be laid out again first.
bool PastePlacesOutOfTimeOrder(CTrkBar& store)
{
    struct TLast
    {
        int time = -1;
        int position = -1;    // the furthest place of the notes and rests at that time
        int before = -1;      // the furthest place of those at earlier times
    };
    TLast last[kPasteVoices];
    for (CBarItem* item = store.GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (item->Header().length <= 0)
            break;
        if (item->IsDeleted() || !item->IsNoteOrRest() || item->As<CRawHead>().IsGrace())
            continue;
        TLast& voice = last[item->GetVoice() & (kPasteVoices - 1)];
        const int time = item->Rec().time;
        const int position = item->Rec().position;
        if (time != voice.time) {
            voice.before = std::max(voice.before, voice.position);
            voice.time = time;
            voice.position = -1;
        }
        if (position <= voice.before)
            return true;
        voice.position = std::max(voice.position, position);
    }
    return false;
}

// Pasted music that went in at the places it had where it was copied may stand at the very
// places of the voice's music before it (the bar was laid out otherwise since). Laying the bar
// out again maps the links by place, and a beam of that music would take a pasted note as its
// end: the pasted items of such a voice move right of that music first.
void PasteKeepPlacesApart(CTrkBar& store)
{
    auto isNew = [](const CBarItem& item) { return (item.Rec().flags & kItemNew) != 0; };
    for (int v = 0; v < kPasteVoices; ++v) {
        int firstTime = INT_MAX;
        int lowest = INT_MAX;
        int highest = -1;
        for (CBarItem* item = store.GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
            if (item->Header().length <= 0)
                break;
            if (!item->IsDeleted() && isNew(*item) && item->IsNoteOrRest() &&
                item->GetVoice() == v) {
                firstTime = std::min<int>(firstTime, item->Rec().time);
                lowest = std::min<int>(lowest, item->Rec().position);
                highest = std::max<int>(highest, item->Rec().position);
            }
        }
        if (highest < 0)
            continue;
        int before = -1; // the furthest place of the voice's music before the pasted music
        for (CBarItem* item = store.GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
            if (item->Header().length <= 0)
                break;
            if (!item->IsDeleted() && !isNew(*item) && item->IsNoteOrRest() &&
                item->GetVoice() == v && item->Rec().time < firstTime)
                before = std::max<int>(before, item->Rec().position);
        }
        const int delta = before + 1 - lowest;
        if (before < 0 || delta <= 0 || highest + delta > kPasteLastPosition)
            continue;
        for (CBarItem* item = store.GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
            if (item->Header().length <= 0)
                break;
            if (isNew(*item) && item->GetVoice() == v && !item->IsData())
                CPasteTask::ShiftPosition(*item, delta);
        }
    }
}

// A rest of the voice that a note merged over the span would take away, and that a tuplet counts
// among its members: the tuplet would lose it.
bool HoldsTupletRestOver(CTrkBar& trkBar, int voice, int time, int length)
{
    const int64_t end = int64_t(time) + length;
    for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (item->Header().length <= 0)
            break;
        if (item->IsDeleted() || !item->IsRest() || item->GetVoice() != voice ||
            !item->As<CRawHead>().IsInTuplet())
            continue;
        const int start = item->Rec().time;
        if (start < end && start + item->As<CRawHead>().GetDuration() > time)
            return true;
    }
    return false;
}

// A note that Merge put aside in the hidden voice until a voice with room takes it.
bool PasteIsPendingMerge(const CBarItem& item)
{
    return item.IsNote() &&
           (item.Rec().flags & (kItemDeleted | kItemNew)) == (kItemDeleted | kItemNew) &&
           (item.Rec().flags >> kVoiceShift) == kPasteMergeVoice;
}

// Whether a note or rest of the beam's voice stands where the beam ends: a beam the block ended
// inside of (its last notes were not copied), or whose last notes the paste cleared, ends on
// nothing, and spacing then leaves its end behind its start.
bool PasteBeamEndStands(CScore& score, int16_t track, int16_t bar, const CBeam& beam)
{
    const TBeamSegment& primary = beam.Rec().primary;
    const int endBar = bar + primary.endBar;
    if (endBar >= score.GetBarCount())
        return false;
    CTrkBar* store = score.GetTrkBar(track, int16_t(endBar));
    for (CBarItem* item = store ? store->GetItems() : nullptr; item && !item->IsEnd();
         item = item->GetNext()) {
        if (item->Header().length <= 0)
            break;
        if (!item->IsDeleted() && item->IsNoteOrRest() && item->GetVoice() == beam.GetVoice() &&
            item->Rec().position == primary.endPos &&
            item->As<CRawHead>().IsGrace() == beam.IsGraceBeam())
            return true;
    }
    return false;
}

// The note or rest of the voice that follows the main note in its track-bar (by time, grace notes
// passed over), or with no note the first of the voice; null when none does.
CBarItem* PasteNextOfVoice(CTrkBar& store, int voice, const CBarItem* note)
{
    CBarItem* next = nullptr;
    for (CBarItem* item = store.GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (item->Header().length <= 0)
            break;
        if (item->IsDeleted() || !item->IsNoteOrRest() || item->GetVoice() != voice ||
            item->As<CRawHead>().IsGrace() || (note && item->Rec().time <= note->Rec().time))
            continue;
        if (!next || item->Rec().time < next->Rec().time)
            next = item;
    }
    return next;
}

// The head of the note on the line with the pitch and on the staff that no tie ends on yet, or -1.
int PasteFreeTieEnd(const CBarItem* item, int line, int pitch, int staffOffset)
{
    if (!item || !item->IsNote())
        return -1;
    const auto& note = item->As<CRawNote>();
    for (int h = 0; h < note.GetHeadCount(); ++h) {
        const THeadRec head = note.GetHead(h);
        if (head.line == line && head.pitch == pitch &&
            CRawNote::GetStaffOffset(head) == staffOffset)
            return (head.ties & kHeadTieEnd) ? -1 : h;
    }
    return -1;
}

} // namespace

CPasteTask* CPasteTask::Create(CZinDoc& document, int command)
{
    int32_t mode = 0;
    switch (command) {
    case kCmdPaste:
        mode = kPaste;
        break;
    case kCmdMerge:
        mode = kMerge;
        break;
    case kCmdPasteSpecial:
        mode = kSpecial;
        break;
    default:
        return nullptr;
    }
    auto* task = new CPasteTask;
    task->Init(&document, command, mode);
    return task;
}

bool CPasteTask::Prepare()
{
    if (m_value == kSpecial)
        return GetTaskDialogs().RunPasteSpecial();
    return true;
}

void CPasteTask::TieRange(const TSelectRange& range)
{
    m_document->TieSelection(range, this);
}

// ---- the block ---------------------------------------------------------------------------------

bool CPasteTask::RelocateBlock()
{
    m_sourceBars.clear();
    m_sourceStores.clear();
    auto* data = static_cast<unsigned char*>(GlobalAddress(m_block));
    const auto size = int64_t(GlobalSize(m_block));
    const int64_t barsEnd = int64_t(TClipHeader::kSize) + m_header.barsSize;
    const int64_t itemsEnd = barsEnd + m_header.itemsSize;
    if (m_header.barsSize < 0 || m_header.itemsSize < 0 || itemsEnd > size)
        return false;
    // Each record of a run must lie inside it and be at least a bar item's header long.
    auto bindRun = [](unsigned char* run, int64_t length, bool endRecord) {
        int64_t at = 0;
        while (at + int64_t(sizeof(TBarItemRec)) <= length) {
            auto* item = reinterpret_cast<CBarItem*>(run + at);
            const int16_t itemLength = item->Header().length;
            if (itemLength < int16_t(sizeof(TBarItemRec)) || at + itemLength > length)
                return false;
            PasteBind(run + at);
            at += itemLength;
            if (endRecord && item->IsEnd())
                return true;
        }
        return !endRecord && at == length;
    };
    for (int64_t at = TClipHeader::kSize; at < barsEnd;) {
        constexpr int64_t kBarHead = CBar::kRecordLength + 2 + 4;
        if (at + kBarHead > barsEnd)
            return false;
        TSourceBar bar;
        bar.record = data + at;
        bar.count = PasteShortAt(data + at + CBar::kRecordLength);
        std::memcpy(&bar.size, data + at + CBar::kRecordLength + 2, sizeof bar.size);
        bar.items = data + at + kBarHead;
        if (bar.size < 0 || at + kBarHead + bar.size > barsEnd ||
            !bindRun(bar.items, bar.size, false))
            return false;
        if (m_sourceBars.empty())
            m_sourceFirstBar = reinterpret_cast<const TBarRec*>(bar.record)->element.index;
        m_sourceBars.push_back(bar);
        at += kBarHead + bar.size;
    }
    for (int64_t at = barsEnd; at < itemsEnd;) {
        if (at + int64_t(sizeof(TTrkBarRec)) > itemsEnd)
            return false;
        const auto* header = reinterpret_cast<const TTrkBarRec*>(data + at);
        TSourceStore store;
        store.track = header->trackIndex;
        store.bar = header->element.index;
        store.length = header->items.length;
        store.records = data + at + sizeof(TTrkBarRec);
        if (store.length < kEndRecordLength ||
            at + int64_t(sizeof(TTrkBarRec)) + store.length > itemsEnd ||
            !bindRun(store.records, store.length, true))
            return false;
        m_sourceStores.push_back(store);
        at += int64_t(sizeof(TTrkBarRec)) + store.length;
    }
    MeasureSourceBars();
    return true;
}

void CPasteTask::MeasureSourceBars()
{
    // The block times its records by the bars' meters. A bar whose notes run past its meter
    // (one that holds more than its meter, or a note beyond it) would put them on the music of
    // the bar after it: its music takes the time it lasts, on every track alike, and what follows
    // comes after it. A rest that opens its bar and lasts past it is the bar's rest: it lasts
    // the bar.
    auto forEachSounding = [this](auto&& visit) {
        for (const TSourceStore& store : m_sourceStores) {
            const int meter = SourceBarLength(store.bar);
            for (int32_t at = 0; at < store.length;) {
                const auto& item = *reinterpret_cast<const CBarItem*>(store.records + at);
                if (item.IsEnd() || item.Header().length <= 0)
                    break;
                at += item.Header().length;
                if (!item.IsNoteOrRest() && !item.IsRawNote())
                    continue;
                const int end = item.Rec().time + int(item.As<CRawHead>().GetDuration());
                visit(store.bar,
                      item.IsRest() && item.Rec().time == 0 ? std::min(end, meter) : end);
            }
        }
    };
    m_sourceExtents.assign(m_sourceBars.size(), 0);
    for (std::size_t n = 0; n < m_sourceBars.size(); ++n)
        m_sourceExtents[n] = SourceBarLength(m_sourceFirstBar + int(n));
    forEachSounding([this](int bar, int end) {
        const int n = bar - m_sourceFirstBar;
        if (n >= 0 && n < int(m_sourceExtents.size()))
            m_sourceExtents[std::size_t(n)] = std::max(m_sourceExtents[std::size_t(n)], end);
    });
    // The spans grow by how much later the last note now ends.
    std::vector<int32_t> meterOffsets(m_sourceBars.size() + 1, 0);
    std::vector<int32_t> extentOffsets(m_sourceBars.size() + 1, 0);
    for (std::size_t n = 0; n < m_sourceBars.size(); ++n) {
        meterOffsets[n + 1] = meterOffsets[n] + SourceBarLength(m_sourceFirstBar + int(n));
        extentOffsets[n + 1] = extentOffsets[n] + m_sourceExtents[n];
    }
    int32_t byMeter = 0;
    int32_t byExtent = 0;
    forEachSounding([&](int bar, int end) {
        const int n = bar - m_sourceFirstBar;
        if (n < 0 || n >= int(m_sourceExtents.size()))
            return;
        byMeter = std::max(byMeter, meterOffsets[std::size_t(n)] + end);
        byExtent = std::max(byExtent, extentOffsets[std::size_t(n)] + end);
    });
    const int32_t later = std::max(byExtent - byMeter, 0);
    m_span = m_header.span + later;
    m_noteSpan = m_header.noteSpan + later;
}

const CPasteTask::TSourceBar* CPasteTask::SourceBar(int bar) const
{
    const int n = bar - m_sourceFirstBar;
    return n >= 0 && n < int(m_sourceBars.size()) ? &m_sourceBars[std::size_t(n)] : nullptr;
}

const CPasteTask::TSourceStore* CPasteTask::SourceStore(int track, int bar) const
{
    for (const TSourceStore& store : m_sourceStores)
        if (store.track == track && store.bar == bar)
            return &store;
    return nullptr;
}

int CPasteTask::SourceBarExtent(int bar) const
{
    const int n = bar - m_sourceFirstBar;
    return n >= 0 && n < int(m_sourceExtents.size()) ? m_sourceExtents[std::size_t(n)]
                                                     : SourceBarLength(bar);
}

int CPasteTask::SourceBarLength(int bar) const
{
    const TSourceBar* source = SourceBar(bar);
    if (!source)
        return kPasteWholeBar;
    const int length = reinterpret_cast<const TBarRec*>(source->record)->meter.barLength;
    return length > 0 ? length : kPasteWholeBar;
}

bool CPasteTask::IsIncluded(const CBarItem& record) const
{
    switch (record.Header().kind) {
    case 24:
        return gPasteOptions[kPasteLyrics] != 0;
    case 17:
    case 40:
        return gPasteOptions[kPasteChords] != 0;
    case kPasteKindTempo:
        return gPasteOptions[kPasteTempo] != 0;
    case 29:
    case 12:
        return gPasteOptions[kPasteText] != 0;
    case kPasteKindNote:
    case kPasteKindRest:
    case kPasteKindRaw:
    case 16:
    case 31:
    case kPasteKindTie:
    case 27:
    case 21:
    case 19:
        return gPasteOptions[kPasteNotes] != 0;
    default:
        return false;
    }
}

// ---- the paste ---------------------------------------------------------------------------------

CTrkBar* CPasteTask::Touch(int16_t track, int16_t bar)
{
    SaveTrackBar(track, bar);
    CTrkBar* store = m_score->GetTrkBar(track, bar);
    if (store)
        store->MakeCurrent();
    return store;
}

void CPasteTask::EndPastedTie(int16_t track, int16_t bar, const TPastedTie& pasted)
{
    CTrkBar* store = m_score->GetTrkBar(track, bar);
    // The tie of the pitch at its place: the one on its line, else the only one there (the
    // heads of a percussion track's notes, and their ties, moved to the lines of their drums
    // after the tie was met).
    CBarItem* tieItem = nullptr;
    int others = 0;
    for (CBarItem* item = store->GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (item->Header().length <= 0)
            break;
        if (item->IsDeleted() || !item->IsTie() || item->GetVoice() != pasted.voice ||
            item->Rec().position != pasted.position || item->Rec().time != pasted.time ||
            (item->As<CTie>().Rec().curve.anchorFlags >> 1) != pasted.pitch)
            continue;
        if (item->As<CTie>().Rec().curve.startLine == pasted.line) {
            tieItem = item;
            others = 0;
            break;
        }
        tieItem = item;
        ++others;
    }
    if (others > 1)
        tieItem = nullptr;
    const int line = tieItem ? tieItem->As<CTie>().Rec().curve.startLine : pasted.line;
    CBarItem* start = nullptr;
    for (CBarItem* item = store->GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (item->Header().length <= 0)
            break;
        if (item->IsDeleted() || !item->IsNote() || item->GetVoice() != pasted.voice ||
            item->Rec().position != pasted.position)
            continue;
        for (int h = 0; h < item->As<CRawNote>().GetHeadCount(); ++h) {
            const THeadRec head = item->As<CRawNote>().GetHead(h);
            if (head.line == line && head.pitch == pasted.pitch && (head.ties & kHeadTieStart))
                start = item;
        }
    }
    if (!tieItem)
        return;
    auto& tie = tieItem->As<CTie>();
    TTieTypeRec& rec = tie.Rec().curve;
    // A tie that has neither of its notes here is none.
    if (!start) {
        tieItem->MarkDeleted();
        return;
    }
    // A tie of the same place made since (a note split at the barline) has its end; one from a
    // grace note is left as it is. A note of the next bar that a pasted tie still names ends it
    // only where it opens its voice: one pasted later in that bar gets rests before it.
    int endHead = 0;
    CRawHead* end = store->FindTieTarget(*tieItem, endHead, false);
    CTrkBar* endStore = gFoundTrkBar;
    store->MakeCurrent();
    // Nor does it when music the paste left after the tied note (past the bar's meter, in a
    // fuller voice) stands between them; a note of the next bar the paste did not put there
    // keeps the end of its own tie.
    if (end && endStore != store && static_cast<CBarItem&>(*end).Rec().time == 0 &&
        PasteNextOfVoice(*store, pasted.voice, start)) {
        if (!PasteIsLiveMarked(static_cast<CBarItem&>(*end)))
            end = nullptr;
    }
    if (end && endStore != store &&
        (static_cast<CBarItem&>(*end).Rec().time != 0 ||
         PasteNextOfVoice(*store, pasted.voice, start))) {
        const std::ptrdiff_t endOffset = end->Bytes() - endStore->GetItems()->Bytes();
        const int16_t endBar = int16_t(endStore->GetBarIndex());
        endStore = Touch(track, endBar);
        auto& note = reinterpret_cast<CBarItem*>(endStore->GetItems()->Bytes() + endOffset)
                         ->As<CRawNote>();
        THeadRec head = note.GetHead(endHead);
        head.ties &= uint8_t(~kHeadTieEnd);
        note.SetHead(endHead, head);
        store->MakeCurrent();
        end = nullptr;
    }
    if (end || start->As<CRawHead>().IsGrace())
        return;
    const int staffOffset = tie.GetStartStaffField();
    CBarItem* next = PasteNextOfVoice(*store, pasted.voice, start);
    if (next) {
        // The bar is timed again in the order of its places: music the paste left standing
        // after the note in time but placed before it (a voice fuller than its meter) comes
        // before it then, and the tie has no next note to end on.
        const int h = next->Rec().position > start->Rec().position
                          ? PasteFreeTieEnd(next, line, pasted.pitch, staffOffset)
                          : -1;
        if (h < 0) {
            tieItem->MarkDeleted();
            return;
        }
        auto& note = next->As<CRawNote>();
        THeadRec head = note.GetHead(h);
        head.ties |= kHeadTieEnd;
        note.SetHead(h, head);
        rec.endBarOffset = 0;
        rec.endPosition = next->Rec().position;
        rec.endLine = int16_t(line);
        tie.SetEndStaffField(staffOffset);
        return;
    }
    // The note ends its voice in the bar: the tie runs on into the next bar, onto the note that
    // opens its voice there when that holds the pitch; in the score's last bar it is cut back at
    // the bar's end.
    rec.endLine = int16_t(line);
    tie.SetEndStaffField(staffOffset);
    if (bar + 1 >= m_score->GetBarCount()) {
        rec.endBarOffset = 0;
        rec.endPosition = CTieType::kLastPosition;
        return;
    }
    rec.endBarOffset = 1;
    rec.endPosition = 0;
    CTrkBar* following = m_score->GetTrkBar(track, int16_t(bar + 1));
    // A first note later than the bar's start is not the next: rests fill the voice before it.
    CBarItem* first = following ? PasteNextOfVoice(*following, pasted.voice, nullptr) : nullptr;
    if (first && first->Rec().time != 0)
        first = nullptr;
    const int h = PasteFreeTieEnd(first, line, pasted.pitch, staffOffset);
    if (h < 0)
        return;
    const std::ptrdiff_t tieOffset = tieItem->Bytes() - store->GetItems()->Bytes();
    const std::ptrdiff_t firstOffset = first->Bytes() - following->GetItems()->Bytes();
    following = Touch(track, int16_t(bar + 1));
    first = reinterpret_cast<CBarItem*>(following->GetItems()->Bytes() + firstOffset);
    auto& note = first->As<CRawNote>();
    THeadRec head = note.GetHead(h);
    head.ties |= kHeadTieEnd;
    note.SetHead(h, head);
    const int16_t position = first->Rec().position;
    store->MakeCurrent();
    reinterpret_cast<CBarItem*>(store->GetItems()->Bytes() + tieOffset)
        ->As<CTie>()
        .Rec()
        .curve.endPosition = position;
}

bool CPasteTask::AppendBar()
{
    // Undo of an appended bar needs the score's arrays as they were: one snapshot, taken before
    // the first bar is added, of every track from the first bar to the last bar there is.
    if (!m_snapshotForAppend) {
        if (!SaveRange(0, m_firstBar, int16_t(m_score->GetTrackCount() - 1),
                       int16_t(m_score->GetBarCount() - 1)))
            return false;
        m_snapshotForAppend = true;
    }
    CBar* bar = m_score->InsertBar(m_score->GetBarCount());
    if (!bar)
        return false;
    bar->MakeCurrent();
    SetRedrawAll(true);
    return true;
}

bool CPasteTask::SaveDestination(int32_t span)
{
    // The block starts at the cursor's time in its first bar; the bar after the last it covers
    // is kept too (a note it replaces there may be tied on into it).
    int count = 0;
    int32_t sum = -int32_t(m_startTime);
    do {
        const int bar = m_firstBar + count;
        if (bar >= m_score->GetBarCount() - 1)
            break;
        sum += m_score->GetBar(int16_t(bar))->GetLength();
        ++count;
    } while (sum < span);
    // The accidental pass of a pasted bar also spells the heads that notes of the two tracks
    // either side draw across onto its staff: their bars change too.
    const int16_t first = int16_t(std::max(0, m_firstTrack - 2));
    const int16_t last = int16_t(std::min(m_score->GetTrackCount() - 1, m_lastTrack + 2));
    return SaveRange(first, m_firstBar, last, int16_t(m_firstBar + count));
}

bool CPasteTask::MakeRoom()
{
    TScorePos& cursor = m_document->GetCursor();
    int bar = cursor.barIndex;
    if (int(cursor.time) >= m_score->GetBar(int16_t(bar))->GetLength()) {
        if (bar >= m_score->GetBarCount() - 1 && !AppendBar())
            return false;
        ++bar;
        cursor.time = 0;
        cursor.position = 0;
        cursor.barIndex = int16_t(bar);
    }
    int32_t t = int32_t(cursor.time) + m_span;
    for (int b = bar;;) {
        const int length = std::max<int>(m_score->GetBar(int16_t(b))->GetLength(), 1);
        if (t < length)
            break;
        t -= length;
        if (b >= m_score->GetBarCount() - 1 && !AppendBar())
            return false;
        ++b;
        m_score->GetBar(int16_t(b))->MakeCurrent();
    }
    m_document->SetCurrentBar(bar, true);
    return true;
}

void CPasteTask::ClearDestination(int32_t span)
{
    const bool chords = m_special && gPasteOptions[kPasteChords];
    for (int16_t j = m_firstTrack; j <= m_lastTrack; ++j) {
        int32_t barOffset = 0;
        for (int16_t b = m_firstBar;
             b < m_score->GetBarCount() && barOffset < int32_t(m_startTime) + span; ++b) {
            CTrkBar* store = Touch(j, b);
            for (CBarItem* item = store->GetItems(); item && !item->IsEnd();
                 item = item->GetNext()) {
                if (item->Header().length <= 0)
                    break;
                if (item->IsDeleted())
                    continue;
                const int voice = item->Rec().flags >> kVoiceShift;
                const int32_t at = barOffset + item->Rec().time;
                if (voice < m_firstVoice || voice > m_lastVoice || at < m_startTime ||
                    at > int32_t(m_startTime) + span)
                    continue;
                if (item->IsClef() || item->IsKeySig() || item->IsText() || item->IsTempo())
                    continue;
                if (item->IsChordSymbol() && !chords)
                    continue;
                if (!item->IsData())
                    item->Invalidate();
                // An octave line goes with its parts in the later bars: they are kept for undo.
                if (item->IsOttava()) {
                    int firstOfLine = b;
                    int lastOfLine = b;
                    item->GetBarRange(firstOfLine, lastOfLine, *store);
                    for (int later = b + 1; later <= lastOfLine; ++later)
                        SaveTrackBar(j, int16_t(later));
                    store->MakeCurrent();
                }
                item->MarkDeleted();
                if (item->IsNoteOrRest())
                    m_clearedLastBar = std::max(m_clearedLastBar, b);
            }
            barOffset += store->GetBarDuration();
        }
    }
}

bool CPasteTask::PasteBarLevel()
{
    const int16_t first = int16_t(m_document->GetCursor().barIndex);
    int16_t destination = first;
    for (int k = m_header.firstBar; k <= m_header.lastBar; ++k, ++destination) {
        // The pass stops at the score's last bar: later source bars have nowhere to go.
        if (destination >= m_score->GetBarCount())
            break;
        const TSourceBar* source = SourceBar(k);
        if (!source)
            continue;
        if (!SaveBar(destination))
            return false;
        CBar* bar = m_score->GetBar(destination);
        if (gPasteOptions[kPasteMeters])
            std::memcpy(&bar->GetMeter(), &reinterpret_cast<const TBarRec*>(source->record)->meter,
                        sizeof(TMeter));
        for (int32_t at = 0; at < source->size;) {
            auto* record = reinterpret_cast<CBarItem*>(source->items + at);
            at += record->Header().length;
            if (record->IsTempo() && gPasteOptions[kPasteTempo]) {
                if (!bar->InsertItem(*record))
                    return false;
            } else if (record->IsBeatChart() && gPasteOptions[kPasteMeters]) {
                if (CBarItem* old = bar->GetBeatChart())
                    bar->RemoveItem(old);
                if (!bar->InsertItem(*record))
                    return false;
            }
        }
    }
    // A bar given a shorter meter, or a tempo mark from a longer bar than the one it lands in,
    // leaves marks past the bar's end: they go on to the bar their time falls in.
    for (int16_t b = first; b < destination; ++b)
        if (!CarryItemsPastBarEnd(b))
            return false;
    return true;
}

void CPasteTask::ShiftPosition(CBarItem& item, int delta)
{
    auto carry = [](int16_t& position, int16_t& bars) {
        int value = position;
        while (value > 1023) {
            value -= 1024;
            ++bars;
        }
        while (value < 0 && bars > 0) {
            value += 1024;
            --bars;
        }
        position = int16_t(value);
    };
    if (item.IsTieType()) {
        auto& rec = item.As<CTieType>().Rec();
        int16_t position = int16_t(rec.endPosition + delta);
        int16_t bars = rec.endBarOffset;
        carry(position, bars);
        rec.endPosition = position;
        rec.endBarOffset = bars;
        item.Rec().workFlags |= kWorkRelayout;
    } else if (item.IsBeam()) {
        auto& beam = item.As<CBeam>();
        for (int n = 0; n < beam.GetSegmentCount(); ++n) {
            TBeamSegment segment = beam.Segment(n);
            int16_t start = int16_t(segment.startPos + delta);
            int16_t startBars = segment.startBar;
            carry(start, startBars);
            int16_t end = int16_t(segment.endPos + delta);
            int16_t endBars = segment.endBar;
            carry(end, endBars);
            segment.startPos = start;
            segment.startBar = uint8_t(startBars);
            segment.endPos = end;
            segment.endBar = uint8_t(endBars);
            beam.Segment(n) = segment;
        }
        item.Rec().workFlags |= kWorkRelayout;
    }
    item.Rec().position = int16_t(item.Rec().position + delta);
}

int CPasteTask::OffsetInColumn(int sourceBar, int voice, int time, int position) const
{
    // The first note or rest of the voice at the time stands at the column's start; grace notes
    // before it (all at its time) stand left of it in their order.
    const TSourceStore* records = SourceStore(m_pastingTrack, sourceBar);
    int first = position;
    for (int32_t at = 0; records && at < records->length;) {
        const auto& item = *reinterpret_cast<const CBarItem*>(records->records + at);
        if (item.IsEnd() || item.Header().length <= 0)
            break;
        at += item.Header().length;
        if (item.IsNoteOrRest() && item.GetVoice() == voice && item.Rec().time == time)
            first = std::min<int>(first, item.Rec().position);
    }
    return position - first;
}

bool CPasteTask::RealignedPlace(const CBarItem& record, const CTrkBar& store, int time,
                                int sourceOffset, int sourcePosition, int& barOffset,
                                int& position) const
{
    const int sourceBar = m_pastingBar + sourceOffset;
    const TSourceStore* records = SourceStore(m_pastingTrack, sourceBar);
    int sourceTime = -1;
    for (int32_t at = 0; records && at < records->length;) {
        const auto& item = *reinterpret_cast<const CBarItem*>(records->records + at);
        if (item.IsEnd() || item.Header().length <= 0)
            break;
        at += item.Header().length;
        if (item.IsNoteOrRest() && item.GetVoice() == record.GetVoice() &&
            item.Rec().position == sourcePosition) {
            sourceTime = item.Rec().time;
            break;
        }
    }
    if (sourceTime < 0)
        return false;
    const int column = OffsetInColumn(sourceBar, record.GetVoice(), sourceTime, sourcePosition);
    for (int b = m_pastingBar; b < sourceBar; ++b)
        sourceTime += SourceBarExtent(b);
    int destTime = time + sourceTime - record.Rec().time;
    int destBar = store.GetBarIndex();
    while (destBar < m_score->GetBarCount() - 1 &&
           destTime >= m_score->GetBar(int16_t(destBar))->GetLength()) {
        destTime -= m_score->GetBar(int16_t(destBar))->GetLength();
        ++destBar;
    }
    const CBar* bar = m_score->GetBar(int16_t(destBar));
    if (destTime < 0 || destTime >= bar->GetLength())
        return false;
    barOffset = destBar - store.GetBarIndex();
    position = std::min(bar->TimeToPosLinear(destTime) + column, kPasteLastPosition);
    return true;
}

bool CPasteTask::RealignBeam(CBeam& copy, const CBarItem& record, const CTrkBar& store,
                             int time) const
{
    // The realigned notes stand at the linear positions of their new times, and the block's bar
    // was spaced otherwise: a shift by the beam's own start would leave its ends between notes,
    // or in the next bar. Each end goes to the new place of the note or rest it ends on (an end
    // whose note the block lacks keeps the shift). A beam that now reaches over other barlines
    // than it did goes.
    auto place = [&](uint8_t sourceOffset, int16_t sourcePosition, uint8_t& barOffset,
                     int16_t& position) {
        int bars = 0;
        int at = 0;
        if (!RealignedPlace(record, store, time, sourceOffset, sourcePosition, bars, at))
            return;
        barOffset = uint8_t(bars);
        position = int16_t(at);
    };
    const CBeam& source = record.As<CBeam>();
    for (int n = 0; n < copy.GetSegmentCount() && n < source.GetSegmentCount(); ++n) {
        const TBeamSegment& from = source.Segment(n);
        TBeamSegment to = copy.Segment(n);
        uint8_t startBar = to.startBar;
        int16_t startPos = to.startPos;
        uint8_t endBar = to.endBar;
        int16_t endPos = to.endPos;
        place(from.startBar, from.startPos, startBar, startPos);
        place(from.endBar, from.endPos, endBar, endPos);
        to.startBar = startBar;
        to.startPos = startPos;
        to.endBar = endBar;
        to.endPos = endPos;
        copy.Segment(n) = to;
    }
    return copy.Rec().primary.endBar == source.Rec().primary.endBar;
}

bool CPasteTask::RealignEnd(CBarItem& copy, const CBarItem& record, const CTrkBar& store,
                            int time, bool barOnly) const
{
    // Like a beam's ends: a tuplet, slur or line ends where the note or rest it ended on now
    // stands, not a shift by its start away from it.
    const TTieTypeRec& source = record.As<CTieType>().Rec();
    if (source.endBarOffset < 0 || source.endBarOffset > kPasteMaxEndBars)
        return true;
    if (record.IsSlur()) {
        // The block holds the bar of the end but not its note: the copy stopped before it.
        const TSourceStore* records =
            SourceStore(m_pastingTrack, m_pastingBar + source.endBarOffset);
        bool found = records == nullptr;
        for (int32_t at = 0; records && at < records->length && !found;) {
            const auto& item = *reinterpret_cast<const CBarItem*>(records->records + at);
            if (item.IsEnd() || item.Header().length <= 0)
                break;
            at += item.Header().length;
            found = item.IsNoteOrRest() && item.GetVoice() == record.GetVoice() &&
                    item.Rec().position == source.endPosition;
        }
        if (!found)
            return false;
    }
    int bars = 0;
    int position = 0;
    if (!RealignedPlace(record, store, time, source.endBarOffset, source.endPosition, bars,
                        position))
        return true;
    TTieTypeRec& rec = copy.As<CTieType>().Rec();
    rec.endBarOffset = int16_t(bars);
    if (!barOnly)
        rec.endPosition = int16_t(position);
    return true;
}

bool CPasteTask::PasteItem(const CBarItem& record, int16_t track, int voice, int time,
                           CTrkBar*& store)
{
    if (track >= m_score->GetTrackCount() || record.IsKeySig())
        return true;
    const uint8_t kind = record.Header().kind;
    if (m_merge) {
        if (kind != kPasteKindNote && kind != kPasteKindTie && kind != kPasteKindPict)
            return true;
        voice = kPasteMergeVoice;
    }
    const int16_t length = record.Header().length;
    CBarItem* copy = store->InsertSpace(int16_t(time), length);
    if (!copy)
        return false;
    std::memcpy(copy->Bytes(), record.Bytes(), std::size_t(length));
    PasteBind(copy->Bytes());
    copy->Deselect();
    copy->Rec().flags |= kItemNew | kItemSelected;
    copy->SetVoice(voice);
    copy->SetTime(int16_t(time));
    CBar* bar = m_score->GetBar(int16_t(store->GetBarIndex()));
    if (m_realign && !copy->IsData()) {
        // Items at one time keep their order: grace notes and the marks over them stay apart.
        const int column = std::max(OffsetInColumn(m_pastingBar, record.GetVoice(),
                                                   record.Rec().time, record.Rec().position),
                                    0);
        const int target = std::min(bar->TimeToPosLinear(time) + column, kPasteLastPosition);
        ShiftPosition(*copy, target - copy->Rec().position);
        if (copy->IsBeam() && !RealignBeam(copy->As<CBeam>(), record, *store, time)) {
            // Its notes are beamed again where they now stand.
            copy->MarkDeleted();
            return true;
        }
        if (copy->IsTieType() && !RealignEnd(*copy, record, *store, time, false)) {
            copy->MarkDeleted();
            return true;
        }
    } else if (copy->IsTieType() && !copy->IsTie()) {
        // (A tie finds its end note again when the bars are finished.)
        if (!RealignEnd(*copy, record, *store, time, true)) {
            copy->MarkDeleted();
            return true;
        }
    }
    if (copy->IsTempo()) {
        // The pasted tempo mark is the only tempo mark at its time.
        for (CBarItem* other = store->GetItems(); other && !other->IsEnd();
             other = other->GetNext()) {
            if (other->Header().length <= 0)
                break;
            if (other != copy && !other->IsDeleted() && other->IsTempo() &&
                other->Rec().time == copy->Rec().time)
                other->MarkDeleted();
        }
    } else if (copy->IsNote()) {
        // A head or rest shown on a staff beside its own that the destination track has not
        // goes back to its own staff.
        auto& note = copy->As<CRawNote>();
        for (int h = 0; h < note.GetHeadCount(); ++h) {
            const int offset = CRawNote::GetStaffOffset(note.GetHead(h));
            const int staff = track + offset;
            if (offset != 0 && (staff < 0 || staff >= m_score->GetTrackCount()))
                note.MoveHeadToStaff(h, -offset, 0, 0);
        }
    } else if (copy->IsRest()) {
        auto& rest = copy->As<CRest>();
        const int staff = track + rest.GetStaffOffset();
        if (staff < 0 || staff >= m_score->GetTrackCount())
            rest.SetStaffOffset(0);
    }
    if (copy->IsClef()) {
        m_destClef = copy->Bytes()[kSubtypeOffset];
        SetRedrawAll(true);
        return true;
    }
    int clef = 0;
    int key = 0;
    store->GetClefAndKeyAt(m_score, copy->Rec().position, clef, key);
    if (clef == m_destClef)
        return true;
    if (clef != m_sourceClef) {
        // A hidden marker: the pasted notes from here on were written in the source clef.
        const int16_t position = copy->Rec().position;
        CBarItem* marker = store->InsertSpace(int16_t(time), kPasteClefLength);
        if (!marker)
            return false;
        ConstructItemOfKind(kPasteKindClef, marker);
        marker->Header().length = kPasteClefLength;
        marker->Rec().time = int16_t(time);
        marker->Rec().position = position;
        marker->Rec().flags = uint8_t(kPasteMarker | (voice << kVoiceShift));
        marker->Bytes()[kSubtypeOffset] = uint8_t(m_sourceClef);
    }
    m_destClef = int16_t(clef);
    return true;
}

bool CPasteTask::PasteItems(int16_t& lastBar, int16_t& endTime)
{
    TScorePos& cursor = m_document->GetCursor();
    const int cursorTime = int(cursor.time);
    const int16_t cursorBar = cursor.barIndex;
    lastBar = cursorBar;
    endTime = int16_t(cursorTime);
    if (cursorTime != m_header.earliestTime &&
        cursorTime + m_span > m_score->GetBar(cursorBar)->GetLength())
        m_relayout = 1;
    if (m_special && !PasteBarLevel())
        return false;

    int16_t j = m_firstTrack;
    for (int s = m_header.firstTrack; s <= m_header.lastTrack && j < m_score->GetTrackCount();
         ++s, ++j) {
        // The destination's clef and key at the start of the paste.
        CTrkBar* store = Touch(j, cursorBar);
        store->Compact();
        int destClef = 0;
        int destKey = 0;
        store->GetClefAndKeyAt(m_score, 0, destClef, destKey);
        const int source = std::clamp(s, 0, CScore::kMaxTracks - 1);
        m_restem = !m_header.multiVoice[source] &&
                   (m_header.clef[source] != destClef || m_header.key[source] != destKey);
        m_sourceClef = m_destClef = m_header.clef[source];
        BeginBusyCursor(true);
        const CTrack* track = m_score->GetTrack(j);
        const int destTransposition =
            track && track->IsTransposedDisplay() ? track->GetTransposition() : 0;
        m_transposeDifference = int16_t(destTransposition - m_header.transposition[source]);

        int t = cursorTime;
        int end = cursorTime + m_span;
        int32_t sourceOffset = 0;
        int32_t previous = m_header.earliestTime;
        int16_t bar = cursorBar;
        // A bar is laid out again once it takes no more pasted items: the next source bar's
        // items go in at even places, which the items already laid out no longer keep to (they
        // would stand out of time order among them).
        int16_t toPlace = -1;
        auto placeItems = [&] {
            if (toPlace >= 0) {
                CTrkBar* placed = Touch(j, toPlace);
                PasteKeepPlacesApart(*placed);
                placed->PlaceItems(-1);
            }
            toPlace = -1;
        };
        for (int k = m_header.firstBar; k <= m_header.lastBar; ++k) {
            StepBusyCursor();
            const int sourceLength = SourceBarLength(k);
            const int destLength = std::max<int>(m_score->GetBar(bar)->GetLength(), 1);
            if (sourceLength != destLength)
                m_relayout = 1;
            m_realign = (sourceOffset % sourceLength != 0) || ((t - previous) % destLength != 0);
            if (m_realign)
                m_relayout = 1;
            const TSourceStore* records = SourceStore(s, k);
            for (int32_t at = 0; records && at < records->length;) {
                auto& record = *reinterpret_cast<CBarItem*>(records->records + at);
                at += record.Header().length;
                if (record.IsEnd())
                    break;
                if (record.IsNoteOrRawNote() &&
                    record.Rec().time + record.As<CRawHead>().GetDuration() > sourceLength)
                    m_relayout = 1;
                if (record.IsClef())
                    m_sourceClef = record.Bytes()[kSubtypeOffset];
                m_pastingTrack = s;
                m_pastingBar = k;
                const int32_t abs = sourceOffset + record.Rec().time;
                t += abs - previous;
                previous = abs;
                for (;;) {
                    const int length = std::max<int>(m_score->GetBar(bar)->GetLength(), 1);
                    if (t < length)
                        break;
                    end -= length;
                    t -= length;
                    m_score->GetTrkBar(j, bar)->SortItems();
                    if (PastePlacesOutOfTimeOrder(*m_score->GetTrkBar(j, bar)))
                        toPlace = bar;
                    if (toPlace == bar)
                        placeItems();
                    if (bar >= m_score->GetBarCount() - 1 && !AppendBar())
                        return false;
                    ++bar;
                }
                store = Touch(j, bar);
                const int voice = m_firstVoice + record.GetVoice() - m_header.lowestVoice;
                if (voice >= kPasteVoices || voice < 0)
                    continue;
                if (m_special && !IsIncluded(record))
                    continue;
                const int own = record.Rec().time;
                if (record.IsClef() && t == 0 && own >= m_score->GetBar(bar)->GetLength() &&
                    bar > 0) {
                    // A clef before the barline stays at the end of the bar before.
                    CTrkBar* before = Touch(j, int16_t(bar - 1));
                    if (!PasteItem(record, j, voice, own, before))
                        return false;
                    store = Touch(j, bar);
                } else if (!PasteItem(record, j, voice, std::max(t, 0), store)) {
                    return false;
                }
            }
            store = Touch(j, bar);
            store->SortItems();
            if (m_relayout || PastePlacesOutOfTimeOrder(*store))
                toPlace = bar;
            AddTrkBarUpdateRect(*store);
            sourceOffset += SourceBarExtent(k);
            lastBar = bar;
            endTime = int16_t(end);
        }
        placeItems();
        BeginBusyCursor(false);
        m_lastBar = std::max(m_lastBar, lastBar);
        ApplyClefChanges(j);
        FinishBars(j);
        if (m_merge)
            MergeVoices(j);
    }
    for (int16_t b = cursorBar; b <= FinishedLastBar() && b < m_score->GetBarCount(); ++b) {
        // Spacing moves the items of every track in the bar: undo keeps them all.
        if (!SaveBar(b) || !SaveBarsAllTracks(b, b))
            RaiseMemoryError();
        m_score->GetBar(b)->MakeCurrent();
        m_score->GetBar(b)->Respace(0, m_score->GetTrackCount() - 1);
    }
    m_document->SetCurrentBar(cursorBar, true);
    return true;
}

void CPasteTask::ApplyClefChanges(int16_t track)
{
    int inForce = 0;
    int key = 0;
    m_score->GetTrkBar(track, m_firstBar)->GetClefAndKeyAt(m_score, 0, inForce, key);
    int shift = 0;
    for (int16_t b = m_firstBar; b < m_score->GetBarCount(); ++b) {
        CTrkBar* store = m_score->GetTrkBar(track, b);
        bool touched = false;
        for (CBarItem* item = store->GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
            if (item->Header().length <= 0)
                break;
            const uint8_t flags = item->Rec().flags;
            if (item->IsClef() && (flags & kPasteMarker) == kPasteMarker) {
                store = Touch(track, b);
                touched = true;
                item->Rec().flags &= uint8_t(~(kItemNew | kItemSelected));
                shift += CPitchSpeller::ClefStepDifference(int16_t(inForce),
                                                           int16_t(item->Bytes()[kSubtypeOffset]));
                continue;
            }
            if (item->IsDeleted())
                continue;
            if (item->IsClef()) {
                const int value = item->Bytes()[kSubtypeOffset];
                if (value == inForce) {
                    store = Touch(track, b);
                    touched = true;
                    item->MarkDeleted();
                } else {
                    inForce = value;
                }
                shift = 0;
                continue;
            }
            if ((flags & (kItemNew | kItemSelected)) != (kItemNew | kItemSelected))
                continue;
            if (!touched) {
                store = Touch(track, b);
                touched = true;
            }
            if (item->IsNoteOrRawNote()) {
                auto& note = item->As<CRawNote>();
                if (shift != 0)
                    for (int h = 0; h < note.GetHeadCount(); ++h)
                        note.ShiftHeadLine(h, shift);
            }
            if (m_transposeDifference != 0 && (item->IsNoteOrRawNote() || item->IsChordSymbol())) {
                if (item->IsNoteOrRawNote())
                    item->SelectOn(kAllHeads);
                item->Transpose(m_transposeDifference, 2);
            }
            item->Deselect();
            item->Rec().flags |= uint8_t(flags & kItemNew);
        }
    }
}

void CPasteTask::DropBeamsReachingIn(int16_t track)
{
    auto lost = [&](int16_t bar, CBarItem& item) {
        return !item.IsDeleted() && item.IsBeam() &&
               bar + item.As<CBeam>().Rec().primary.endBar >= m_firstBar &&
               !PasteBeamEndStands(*m_score, track, bar, item.As<CBeam>());
    };
    for (int16_t b = int16_t(std::max(0, m_firstBar - kPasteMaxEndBars)); b < m_firstBar; ++b) {
        CTrkBar* store = m_score->GetTrkBar(track, b);
        bool any = false;
        for (CBarItem* item = store->GetItems(); item && !item->IsEnd() && !any;
             item = item->GetNext()) {
            if (item->Header().length <= 0)
                break;
            any = lost(b, *item);
        }
        if (!any)
            continue;
        store = Touch(track, b);
        unsigned voices = 0;
        for (CBarItem* item = store->GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
            if (item->Header().length <= 0)
                break;
            if (!lost(b, *item))
                continue;
            item->MarkDeleted();
            voices |= 1u << (item->GetVoice() & (kPasteVoices - 1));
        }
        // Its notes and rests before the paste are beamed no more (those in the pasted bars lose
        // their flag with the bars' own lost beams).
        for (int16_t n = b; n < m_firstBar; ++n) {
            CTrkBar* holder = Touch(track, n);
            for (CBarItem* item = holder->GetItems(); item && !item->IsEnd();
                 item = item->GetNext()) {
                if (item->Header().length <= 0)
                    break;
                if (item->IsDeleted() || !item->IsNoteOrRest() ||
                    !(voices & (1u << (item->GetVoice() & (kPasteVoices - 1)))))
                    continue;
                auto& head = item->As<CRawHead>();
                const bool beamed = head.IsBeamed() && holder->FindBeamOf(head);
                holder->MakeCurrent();
                if (head.IsBeamed() && !beamed)
                    head.SetBeamed(false);
            }
        }
    }
}

void CPasteTask::FinishBars(int16_t track)
{
    // A beam made by hand over bars may start before the paste and end on a note the clearing
    // took: it goes.
    DropBeamsReachingIn(track);
    const CTrack* trackRecord = m_score->GetTrack(track);
    int clef = 0;
    int key = 0;
    m_score->GetTrkBar(track, m_firstBar)->GetClefAndKeyAt(m_score, 0, clef, key);
    const int cursorVoice = m_document->GetCursor().voice;
    CBarItem* previousOttava = nullptr;
    int16_t previousOttavaBar = -1;
    std::vector<TCarriedTie> carried; // pasted ties handed on to the last parts of split notes
    int16_t b = m_firstBar;
    for (; b <= FinishedLastBar() && b < m_score->GetBarCount(); ++b) {
        StepBusyCursor();
        CTrkBar* store = Touch(track, b);
        store->SortItems();
        bool restem = m_restem != 0;
        if (cursorVoice != 0 && !m_merge) {
            restem = false;
            TVoiceStats stats{};
            if (store->GetVoiceStats(stats) > 1)
                store->SetVoiceStems();
        }
        const int barLength = m_score->GetBar(b)->GetLength();
        const bool lastBarOfScore = b >= m_score->GetBarCount() - 1;
        // A pasted note that runs over the barline is split into tied notes over the following
        // bars first; they are kept for undo before. Its parts stay pasted music, and a pasted
        // tie of its goes on with its last part, to find its end note there below (a tie taken
        // up before the split found none: its end lies past the barline).
        for (CBarItem* item = store->GetItems(); item && !item->IsEnd() && !lastBarOfScore;
             item = item->GetNext()) {
            if (item->Header().length <= 0)
                break;
            // A grace note takes no time of its voice: it never runs over the barline.
            if (item->IsDeleted() || !(item->Rec().flags & kItemNew) || !item->IsNoteOrRest() ||
                item->As<CRawHead>().IsGrace() ||
                item->Rec().time + item->As<CRawHead>().GetDuration() <= barLength ||
                (item->IsRest() && item->Rec().time == 0))
                continue;
            for (int n = 1; n <= 8 && b + n < m_score->GetBarCount(); ++n)
                SaveTrackBar(track, int16_t(b + n));
            // The bars its parts reach are finished too.
            double past = item->Rec().time + item->As<CRawHead>().GetDuration() - barLength;
            for (int reached = b + 1; past > 0 && reached < m_score->GetBarCount(); ++reached) {
                m_lastBar = std::max(m_lastBar, int16_t(reached));
                past -= m_score->GetBar(int16_t(reached))->GetLength();
            }
            store->MakeCurrent();
            const std::ptrdiff_t offset = item->Bytes() - store->GetItems()->Bytes();
            if (!store->ExtendWithTies(item))
                RaiseMemoryError();
            store->MakeCurrent();
            item = reinterpret_cast<CBarItem*>(store->GetItems()->Bytes() + offset);
        }
        store->SortItems();
        unsigned pastedVoices = 0; // voices that took pasted notes or rests
        std::vector<TPastedTie> unattached; // pasted ties whose end note was not pasted with them
        for (const TCarriedTie& tie : carried)
            if (tie.bar == b)
                unattached.push_back(tie.tie);
        for (CBarItem* item = store->GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
            if (item->Header().length <= 0)
                break;
            if (item->IsDeleted())
                continue;
            const int span = item->GetBarSpan();
            if (span > 0 && b + span >= m_score->GetBarCount())
                item->SetSpanEnd(int16_t(m_score->GetBarCount() - 1 - b), 1023);
            item->Invalidate();
            if (!(item->Rec().flags & kItemNew))
                continue;
            item->Rec().flags &= uint8_t(~kItemNew);
            if (item->IsNoteOrRest())
                pastedVoices |= 1u << (item->GetVoice() & 7);
            item->Deselect();
            // Stems and the lines of a percussion track's drums come before a split over the
            // barline, so that every part of the note takes them.
            if (item->IsNote()) {
                auto& note = item->As<CRawNote>();
                if (restem)
                    note.SetStemDirection(3, true);
                if (trackRecord && trackRecord->IsPercussion())
                    for (int h = 0; h < note.GetHeadCount(); ++h) {
                        const THeadRec head = note.GetHead(h);
                        const int step = trackRecord->PitchToStep(head.pitch, clef, key);
                        note.ShiftHeadLine(h, step - head.line);
                    }
                store->MakeCurrent();
            }
            // A grace note takes no time of its voice: it never runs over the barline.
            if (item->IsNoteOrRest() && !lastBarOfScore && !item->As<CRawHead>().IsGrace() &&
                item->Rec().time + item->As<CRawHead>().GetDuration() > barLength &&
                (item->IsNote() || item->Rec().time != 0)) {
                // Split into tied notes over the following bars; they are kept for undo first.
                for (int n = 1; n <= 8 && b + n < m_score->GetBarCount(); ++n)
                    SaveTrackBar(track, int16_t(b + n));
                store->MakeCurrent();
                const std::vector<TPastedTie> runOff = RunOffTies(*store, *item);
                if (!store->ExtendWithTies(item))
                    RaiseMemoryError();
                store->MakeCurrent();
                // Its ties that found no end note go on from its last part, in a later bar: they
                // are ended there once that bar is finished.
                for (const TPastedTie& tie : runOff)
                    if (const std::optional<TCarriedTie> onward = LastPartTie(track, b, tie))
                        carried.push_back(*onward);
                store->MakeCurrent();
                item = store->GetItems();
                item->Rec().flags &= uint8_t(~kItemNew);
                continue;
            }
            if (item->IsOttava()) {
                unsigned char& chain = item->Bytes()[kSubtypeOffset];
                if (!previousOttava) {
                    chain |= kPasteOttavaStart;
                } else {
                    if (previousOttavaBar == b || m_score->GetTrkBar(track, previousOttavaBar))
                        previousOttava->Bytes()[kSubtypeOffset] &= uint8_t(~kPasteOttavaEnd);
                    chain &= uint8_t(~kPasteOttavaStart);
                }
                chain |= kPasteOttavaEnd;
                previousOttava = item;
                previousOttavaBar = b;
            } else if (item->IsTie()) {
                auto& tie = item->As<CTie>().Rec().curve;
                const int pitch = tie.anchorFlags >> 1;
                const int step = tie.startLine;
                const int voice = item->GetVoice();
                auto attach = [&](CTrkBar* holder, CBarItem* from, bool nextBar) {
                    for (CBarItem* n = from; n && !n->IsEnd(); n = n->GetNext()) {
                        if (n->Header().length <= 0)
                            break;
                        if (!PasteIsLiveMarked(*n) || !n->IsNote() || n->GetVoice() != voice)
                            continue;
                        // In the next bar the tie ends on the note that opens its voice. Its
                        // position may still be the one it had where it was copied (the bar is
                        // spaced after the paste): its time tells where it stands.
                        if (nextBar && n->Rec().time != 0)
                            continue;
                        // The tie's own start note may stand on either side of it in the store:
                        // its end lies on a later note. At the tie's own time stands its start
                        // note, or the note a tie that comes in from the left ends on (the tie
                        // stands before it, or its head ends a tie and starts none).
                        if (!nextBar && n->Rec().time < item->Rec().time)
                            continue;
                        const bool sameTime = !nextBar && n->Rec().time == item->Rec().time;
                        // A tie a note split in its bar handed on to its last part stands at that
                        // part's place (its time is the first part's until the bar is timed):
                        // the part is its start, not its end.
                        if (!nextBar && !sameTime && n->Rec().position == item->Rec().position)
                            continue;
                        auto& note = n->As<CRawNote>();
                        for (int h = 0; h < note.GetHeadCount(); ++h) {
                            THeadRec head = note.GetHead(h);
                            if (head.line != step || head.pitch != pitch)
                                continue;
                            const bool fromLeft =
                                item->Rec().position < n->Rec().position ||
                                ((head.ties & kHeadTieEnd) && !(head.ties & kHeadTieStart));
                            if (sameTime && !fromLeft)
                                break;
                            // Pasted after other music of its voice, the note is no longer
                            // where a tie can come in from the left: the tie goes.
                            if (sameTime && !PasteOpensItsVoice(*store, *n)) {
                                item->MarkDeleted();
                                return true;
                            }
                            head.ties |= kHeadTieEnd;
                            note.SetHead(h, head);
                            tie.endPosition = n->Rec().position;
                            // Its end kept the line of the copy where the heads moved since
                            // (a clef in force before it, met when the end note was not
                            // yet found by its place): it ends on the line of the head.
                            tie.endLine = head.line;
                            // A tie that ended in the next bar where it was copied may end in
                            // its own bar now (the music was pasted later in the bar).
                            tie.endBarOffset = nextBar ? 1 : 0;
                            (void)holder;
                            return true;
                        }
                    }
                    return false;
                };
                bool attached = attach(store, store->GetItems(), false);
                // Only a note that ends its voice in the bar is tied on into the next: music of
                // the voice the paste left after it (past the bar's meter, in a fuller voice)
                // would stand between the tie's notes.
                if (!attached && !lastBarOfScore && !PasteNextOfVoice(*store, voice, item))
                    attached = attach(m_score->GetTrkBar(track, int16_t(b + 1)),
                                      m_score->GetTrkBar(track, int16_t(b + 1))->GetItems(), true);
                if (!attached && !m_merge && !item->IsDeleted())
                    unattached.push_back({item->Rec().time, item->Rec().position, voice,
                                          tie.startLine, pitch});
            }
            if (m_merge)
                item->Rec().flags |= kItemNew | kItemDeleted;
        }
        // The timing pass lays a voice's notes and rests end to end from the bar's start: music
        // pasted into a voice that holds nothing before it (or between its parts) keeps its
        // time only when rests fill what lies open before it.
        if (!m_merge)
            for (int v = 0; v < kPasteVoices; ++v)
                if ((pastedVoices & (1u << v)) && !store->FillWithRests(v, false, false))
                    RaiseMemoryError();
        store->MakeCurrent();
        for (const TPastedTie& tie : unattached)
            EndPastedTie(track, b, tie);
        store->MakeCurrent();
        // A glissando copied without the note it ended on (or cut back at the score's end) ends
        // on no head: it goes, and its start head loses its bit.
        for (CBarItem* item = store->GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
            if (item->Header().length <= 0)
                break;
            if (item->IsDeleted() || item->Header().kind != CGlissando::kKind)
                continue;
            int head = 0;
            const bool ends = store->FindTieTarget(*item, head, false) != nullptr;
            store->MakeCurrent();
            if (!ends)
                item->MarkDeleted();
            store->MakeCurrent();
        }
        // Links that lost their partner.
        bool rebeam[kPasteVoices] = {};
        for (CBarItem* item = store->GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
            if (item->Header().length <= 0)
                break;
            if (item->IsDeleted() || !item->IsBeam() ||
                PasteBeamEndStands(*m_score, track, b, item->As<CBeam>()))
                continue;
            // Its notes lose their beam flag below and are beamed again.
            item->MarkDeleted();
            rebeam[item->Rec().flags >> kVoiceShift] = true;
        }
        store->MakeCurrent();
        int16_t beamEnds[kPasteVoices];
        std::fill(std::begin(beamEnds), std::end(beamEnds), int16_t(-32767));
        int beams = 0;
        for (CBarItem* item = store->GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
            if (item->Header().length <= 0)
                break;
            if (item->IsDeleted())
                continue;
            const int voice = item->Rec().flags >> kVoiceShift;
            if (item->IsNote()) {
                auto& note = item->As<CRawNote>();
                if (note.IsBeamed() && !store->FindBeamOf(note)) {
                    note.SetBeamed(false);
                    rebeam[voice] = true;
                }
                store->MakeCurrent();
                for (int h = 0; h < note.GetHeadCount(); ++h) {
                    THeadRec head = note.GetHead(h);
                    if ((head.ties & kHeadTieEnd) && !store->FindTieTo(note, h))
                        head.ties &= uint8_t(~kHeadTieEnd);
                    store->MakeCurrent();
                    if ((head.ties & kHeadTieStart) && !store->FindTieFrom(note, h))
                        head.ties &= uint8_t(~kHeadTieStart);
                    store->MakeCurrent();
                    note.SetHead(h, head);
                }
            } else if (item->IsBeam() && beams < kPasteMaxBeams) {
                ++beams;
                if (beamEnds[voice] >= item->Rec().position)
                    rebeam[voice] = true;
                beamEnds[voice] = std::max(beamEnds[voice], item->GetEndPosition());
            }
            // A member copied without its tuplet (the block began after the tuplet's start)
            // keeps its ratio, but is a member no longer.
            if (item->IsNoteOrRest()) {
                auto& head = item->As<CRawHead>();
                if (head.IsInTuplet() && !head.IsBeamed() && !store->FindTupletAt(head, false))
                    head.Rec().rhythm &= uint8_t(~kRhythmInTuplet);
            }
        }
        // Slur and line marks whose item was not pasted (or does not end there) go.
        for (int v = 0; v < kPasteVoices; ++v)
            store->ClearLostLineMarks(v);
        store->MakeCurrent();
        if (!m_merge)
            store->SetAccidentals();
        bool anyRebeam = false;
        for (int v = 0; v < kPasteVoices; ++v) {
            if (!rebeam[v])
                continue;
            if (!anyRebeam) {
                CBeamer beamer;
                beamer.Begin(store, true, 0);
                anyRebeam = true;
                for (int w = v; w < kPasteVoices; ++w)
                    if (rebeam[w])
                        beamer.BeamRange(track, w, 0, 32767);
            }
        }
        if (anyRebeam)
            InflateUpdateRects(24 * m_document->GetZoom() / 100);
        store->MakeCurrent();
        store->Retime();
        store->RebeamMarked(anyRebeam ? 1 : 0);
        if (m_special && gPasteOptions[kPasteMeters])
            store->PlaceItems(-1);
    }
    // A split note whose last part lies past the bars the paste finishes.
    for (const TCarriedTie& tie : carried)
        if (tie.bar >= b && tie.bar < m_score->GetBarCount()) {
            Touch(track, tie.bar);
            EndPastedTie(track, tie.bar, tie.tie);
        }
}

std::vector<CPasteTask::TPastedTie> CPasteTask::RunOffTies(CTrkBar& store, const CBarItem& item)
{
    std::vector<TPastedTie> runOff;
    if (!item.IsNote())
        return runOff;
    const auto& note = item.As<CRawNote>();
    for (int h = 0; h < note.GetHeadCount(); ++h) {
        const THeadRec head = note.GetHead(h);
        if (!(head.ties & kHeadTieStart))
            continue;
        CBarItem* tie = store.FindTieFrom(note, h);
        CTrkBar* holder = gFoundTrkBar;
        int endHead = 0;
        if (tie && holder && !holder->FindTieTarget(*tie, endHead, false))
            runOff.push_back(
                {item.Rec().time, item.Rec().position, item.GetVoice(), head.line, head.pitch});
        store.MakeCurrent();
    }
    return runOff;
}

std::optional<CPasteTask::TCarriedTie> CPasteTask::LastPartTie(int16_t track, int16_t bar,
                                                               const TPastedTie& first)
{
    CTrkBar* at = m_score->GetTrkBar(track, bar);
    at->MakeCurrent();
    const CRawNote* note = nullptr;
    for (CBarItem* item = at->GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (item->Header().length <= 0)
            break;
        if (!item->IsDeleted() && item->IsNote() && item->GetVoice() == first.voice &&
            item->Rec().time == first.time && item->Rec().position == first.position)
            note = &item->As<CRawNote>();
    }
    int head = -1;
    for (int h = 0; note && h < note->GetHeadCount() && head < 0; ++h)
        if (note->GetHead(h).line == first.line && note->GetHead(h).pitch == first.pitch &&
            (note->GetHead(h).ties & kHeadTieStart))
            head = h;
    std::optional<TCarriedTie> found;
    // Along the ties between the parts: each next part stands later in its bar or opens a later
    // bar; the tie that reaches no note is the pasted one.
    for (int n = 0; note && head >= 0 && n < kPasteMaxChain; ++n) {
        CBarItem* tie = at->FindTieFrom(*note, head);
        CTrkBar* holder = gFoundTrkBar;
        if (!tie || !holder)
            break;
        int endHead = 0;
        CRawHead* next = holder->FindTieTarget(*tie, endHead, false);
        CTrkBar* nextStore = gFoundTrkBar;
        if (!next) {
            if (holder->GetBarIndex() > bar)
                found = TCarriedTie{int16_t(holder->GetBarIndex()),
                                    {tie->Rec().time, tie->Rec().position, first.voice,
                                     first.line, first.pitch}};
            break;
        }
        const int nextTime = static_cast<CBarItem&>(*next).Rec().time;
        if (nextStore == holder ? nextTime <= note->Rec().head.item.time : nextTime != 0)
            break;
        at = nextStore;
        note = &next->As<CRawNote>();
        head = endHead;
        if (!(note->GetHead(head).ties & kHeadTieStart))
            break;
    }
    m_score->GetTrkBar(track, bar)->MakeCurrent();
    return found;
}

void CPasteTask::MergeVoices(int16_t track)
{
    // A chain of tied notes goes into one voice, so that the tie pass can tie it again: the
    // voice must be free in every bar the chain reaches.
    struct TChainNote
    {
        int16_t bar;
        int16_t time;
        int pitch;     // of a head of the note: the one the tie arrives on, but for the first
        bool tiedInto; // the head ends a tie (every note of the chain but the first)
    };
    auto findPending = [this, track](const TChainNote& link) -> CRawNote* {
        CTrkBar* store = m_score->GetTrkBar(track, link.bar);
        for (CBarItem* item = store ? store->GetItems() : nullptr; item && !item->IsEnd();
             item = item->GetNext()) {
            if (item->Header().length <= 0)
                break;
            if (!PasteIsPendingMerge(*item) || item->Rec().time != link.time)
                continue;
            auto& note = item->As<CRawNote>();
            for (int h = 0; h < note.GetHeadCount(); ++h)
                if (note.GetHead(h).pitch == link.pitch &&
                    (!link.tiedInto || (note.GetHead(h).ties & kHeadTieEnd)))
                    return &note;
        }
        return nullptr;
    };
    // The note that the first tied-on head of note (at bar) continues in: a later pending note
    // of the same bar, else one of the next bar, with that pitch tied into it.
    auto nextInChain = [this, track](int16_t bar,
                                     const CRawNote& note) -> std::optional<TChainNote> {
        int pitch = -1;
        for (int h = 0; h < note.GetHeadCount() && pitch < 0; ++h)
            if (note.GetHead(h).ties & kHeadTieStart)
                pitch = note.GetHead(h).pitch;
        if (pitch < 0)
            return std::nullopt;
        const int after = note.Rec().head.item.time;
        for (int16_t b = bar; b <= bar + 1 && b <= m_lastBar && b < m_score->GetBarCount(); ++b) {
            std::optional<TChainNote> found;
            CTrkBar* store = m_score->GetTrkBar(track, b);
            for (CBarItem* item = store->GetItems(); item && !item->IsEnd();
                 item = item->GetNext()) {
                if (item->Header().length <= 0)
                    break;
                if (!PasteIsPendingMerge(*item) || (b == bar && item->Rec().time <= after))
                    continue;
                const auto& candidate = item->As<CRawNote>();
                for (int h = 0; h < candidate.GetHeadCount(); ++h) {
                    const THeadRec head = candidate.GetHead(h);
                    if (head.pitch == pitch && (head.ties & kHeadTieEnd) &&
                        (!found || item->Rec().time < found->time))
                        found = TChainNote{b, item->Rec().time, pitch, true};
                }
            }
            if (found)
                return found;
        }
        return std::nullopt;
    };

    std::vector<uint8_t> changed(std::size_t(m_score->GetBarCount()), 0); // voice bits per bar
    for (int16_t b = m_firstBar; b <= m_lastBar && b < m_score->GetBarCount(); ++b) {
        StepBusyCursor();
        CTrkBar* store = Touch(track, b);
        for (CBarItem* item = store->GetItems(); item && !item->IsEnd();) {
            if (item->Header().length <= 0)
                break;
            if (!PasteIsPendingMerge(*item)) {
                item = item->GetNext();
                continue;
            }
            std::vector<TChainNote> chain{
                {b, item->Rec().time, item->As<CRawNote>().GetHead(0).pitch, false}};
            for (const CRawNote* link = &item->As<CRawNote>();;) {
                const std::optional<TChainNote> next = nextInChain(chain.back().bar, *link);
                if (!next || chain.size() > std::size_t(kPasteMaxChain))
                    break;
                chain.push_back(*next);
                link = findPending(*next);
                if (!link)
                    break;
            }
            int found = -1;
            for (int v = 0; v < kPasteMergeVoice && found < 0; ++v) {
                bool free = true;
                for (const TChainNote& link : chain) {
                    const CRawNote* note = findPending(link);
                    CTrkBar* holder = m_score->GetTrkBar(track, link.bar);
                    free = free && note &&
                           holder->IsRangeFree(v, link.time, int(note->GetDuration())) &&
                           !HoldsTupletRestOver(*holder, v, link.time, int(note->GetDuration()));
                }
                if (free)
                    found = v;
            }
            if (found < 0) {
                // No voice has room for the whole chain: its notes stay out.
                for (const TChainNote& link : chain)
                    if (CRawNote* note = findPending(link))
                        note->Rec().head.item.flags &= uint8_t(~kItemNew);
                item = store->GetItems();
                continue;
            }
            for (const TChainNote& link : chain) {
                CRawNote* note = findPending(link);
                if (!note)
                    break;
                CTrkBar* holder = Touch(track, link.bar);
                MergeChainNote(*holder, *note, found);
                changed[std::size_t(link.bar)] |= uint8_t(1 << found);
            }
            item = store->GetItems();
        }
        store->MakeCurrent();
        // What the voices held as rests gave way to the merged notes; rests fill what is left
        // around them, so that every note keeps its time, before the stems are set (which
        // times each voice again from the bar's start: a note alone in its voice came to it).
        for (int v = 0; v < kPasteVoices; ++v)
            if ((changed[std::size_t(b)] & (1 << v)) && !store->FillWithRests(v, false))
                RaiseMemoryError();
        if (changed[std::size_t(b)] & ~1u)
            store->SetVoiceStems();
        for (int v = 0; v < kPasteVoices; ++v)
            if (changed[std::size_t(b)] & (1 << v)) {
                store->AutoBeam(v, 0);
                AddTrkBarUpdateRect(*store);
            }
        store->Retime();
        // Notes merged into the room a voice left at the end of its bar come after a note of
        // it tied on into the next bar (or between two tied notes): such a tie goes.
        if (changed[std::size_t(b)])
            DropTiesOutOfOrder(*this, *m_score, *store);
    }
    TSelectRange range = TSelectRange::Empty();
    range.firstTrack = m_firstTrack;
    range.lastTrack = m_lastTrack;
    range.firstBar = m_firstBar;
    range.lastBar = m_lastBar;
    TieRange(range);
}

void CPasteTask::MergeChainNote(CTrkBar& store, CRawNote& note, int voice)
{
    note.Rec().head.item.flags &= uint8_t(~kItemNew);
    const int time = note.Rec().head.item.time;
    const int duration = int(note.GetDuration());
    for (int h = 0; h < note.GetHeadCount(); ++h) {
        THeadRec head = note.GetHead(h);
        const bool tied = (head.ties & (kHeadTieStart | kHeadTieEnd)) != 0;
        head.ties &= uint8_t(~(kHeadTieStart | kHeadTieEnd | kHeadGlissEnd | kHeadGlissStart));
        // The tie pass after the merge ties the selected heads of selected notes.
        if (tied) {
            head.shape |= kHeadSelected;
            note.Rec().head.item.flags |= kItemSelected;
        }
        note.SetHead(h, head);
    }
    // Merge takes the notes alone: the slurs, lines and tuplets they carried stay out with the
    // other items, and so do their marks.
    note.Rec().links &= uint8_t(~(kLinkSlurEnd | kLinkSlurStart | kLinkLineEnd | kLinkLineStart));
    note.Rec().head.rhythm &= uint8_t(~kRhythmInTuplet);
    // The rests of the voice that the note sounds over give way to it; a beam that held one (a
    // tremolo's second member, a rest beamed by hand) is fitted to what it still holds.
    const int barLength = store.GetBarDuration();
    std::vector<CTrkBar*> beamHolders;
    for (CBarItem* item = store.GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (item->Header().length <= 0)
            break;
        if (item->IsDeleted() || !item->IsRest() || item->GetVoice() != voice)
            continue;
        const double length = item->As<CRawHead>().GetDuration();
        const int start = length >= barLength ? 0 : item->Rec().time;
        const double end = length >= barLength ? barLength : start + length;
        if (start < time + duration && end > time) {
            CTrkBar* holder = nullptr;
            if (item->As<CRawHead>().IsBeamed() && store.FindBeamOf(item->As<CRawHead>()))
                holder = gFoundTrkBar;
            if (holder) {
                // Its bar may come before the block's: kept for undo before it changes.
                Touch(int16_t(holder->GetTrackIndex()), int16_t(holder->GetBarIndex()));
                store.MakeCurrent();
                if (CBeam* beam = store.FindBeamOf(item->As<CRawHead>()))
                    beam->Rec().item.workFlags |= kWorkRelayout;
                if (std::find(beamHolders.begin(), beamHolders.end(), holder) == beamHolders.end())
                    beamHolders.push_back(holder);
            }
            store.MakeCurrent();
            item->Invalidate();
            item->MarkDeleted();
        }
    }
    note.Rec().head.item.flags &= uint8_t(~kItemDeleted);
    std::vector<unsigned char> copy(note.Bytes(), note.Bytes() + note.Header().length);
    note.Rec().head.item.flags |= kItemDeleted;
    const auto& record = *reinterpret_cast<const CBarItem*>(copy.data());
    CBarItem* merged = store.MergeNote(record, duration, voice);
    if (!merged)
        RaiseError(kErrOutOfMemory);
    // Heads joined to a chord already there are tied by the tie pass only when the chord that
    // holds them is selected too.
    if (record.Rec().flags & kItemSelected)
        merged->Rec().flags |= kItemSelected;
    merged->Invalidate();
    for (CTrkBar* holder : beamHolders)
        holder->RebeamMarked(0);
    store.MakeCurrent();
}

void CPasteTask::Do()
{
    TScorePos& cursor = m_document->GetCursor();
    const int16_t page = cursor.pageIndex;
    m_merge = m_value == kMerge;
    m_special = m_value == kSpecial;
    m_block = CClipboard::Get().GetData();
    if (!m_block || GlobalSize(m_block) < std::size_t(TClipHeader::kSize))
        return;
    GlobalLock(m_block);
    std::memcpy(&m_header, GlobalAddress(m_block), sizeof m_header);
    if (!m_header.itemsCopied || m_header.blockVersion > m_document->GetFileVersion() ||
        !RelocateBlock()) {
        GlobalUnlock(m_block);
        return;
    }
    m_relayout = 0;
    m_firstTrack = cursor.trackIndex;
    m_firstBar = cursor.barIndex;
    m_firstVoice = int16_t(std::clamp<int>(cursor.voice, 0, kPasteVoices - 1));
    // Notes go on from the end of the music of the cursor's voice before the cursor's place (the
    // time of a cursor that note entry advanced may lie past it): the span cleared is the span
    // pasted.
    if (m_header.notesCopied)
        cursor.time = m_score->GetBar(cursor.barIndex)
                          ->GetPrevNoteEnd(cursor.trackIndex, cursor.voice, cursor.position);
    m_startTime = int16_t(cursor.time);
    m_lastTrack = int16_t(std::min<int>(m_firstTrack + (m_header.lastTrack - m_header.firstTrack),
                                        m_score->GetTrackCount() - 1));
    // The highest voice describes the block's last track only; never below the first voice.
    m_lastVoice = int16_t(
        std::clamp<int>(m_firstVoice + std::max(m_header.highestVoice - m_header.lowestVoice, 0),
                        m_firstVoice, kPasteVoices - 1));
    if (!SaveDestination(m_span)) {
        GlobalUnlock(m_block);
        RaiseError(kErrOutOfMemory);
    }
    if (!MakeRoom()) {
        GlobalUnlock(m_block);
        RaiseMemoryError();
    }
    const bool clears = m_value == kPaste || (m_special && gPasteOptions[kPasteNotes]);
    m_clearedLastBar = -1;
    if (clears && m_header.firstNoteTime != TClipHeader::kNone)
        ClearDestination(m_noteSpan);
    m_lastBar = m_firstBar;
    int16_t lastBar = 0;
    int16_t endTime = 0;
    const bool pasted = PasteItems(lastBar, endTime);
    GlobalUnlock(m_block);
    if (!pasted)
        RaiseMemoryError();
    m_lastBar = lastBar;
    m_endTime = endTime;
    m_document->MarkModified(true);
    m_document->DoCommand(kCmdBarCountChanged);
    // A pasted clef or key reaches every later bar of its track through the attribute pass,
    // bars the paste does not keep: undo and redo run the pass again.
    SetWholeScore(true);
    m_score->PropagateAttributes();
    if (cursor.pageIndex != page)
        SetRedrawAll(true);

    int time = m_endTime + 1;
    int bar = m_lastBar;
    const int length = m_score->GetBar(int16_t(bar))->GetLength();
    if (time >= length) {
        if (bar >= m_score->GetBarCount() - 1) {
            time = length;
        } else {
            ++bar;
            time -= length;
        }
    }
    m_document->SetCurrentBar(bar, true);
    cursor.time = time;
    cursor.position = int16_t(m_score->GetBar(int16_t(bar))->TimeToPos(time));
    m_document->ShowBar(bar, false);
}
