/*
 * Packs a selection into one block of memory and hands it to the clipboard. Copy fixes the range
 * and prepares the header, then has the bars and the items packed into two separate buffers, and
 * joins header, bars and items once their sizes are known. While the items are walked, each
 * accepted record has its bytes stored by PackRecord, and Account widens the header's extents with
 * it. Those extents are kept in m_header throughout, with the spans held as end positions until
 * Copy subtracts their starts, so the header may be written only after both sections are packed.
 */
#include "editing/clip/ClipWriter.h"

#include "editing/Select.h"
#include "editing/clip/Clipboard.h"
#include "foundation/GlobalBuffer.h"
#include "model/Bar.h"
#include "model/ItemArray.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/RawNote.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr uint8_t kClipKindTempo = 28;
constexpr int16_t kClipNoneBelow = -32767;

// A record's bytes with its class word cleared: the block keeps no binding.
bool AppendUnbound(CGlobalBuffer& buffer, const void* record, std::size_t n)
{
    // The place is remembered as an offset and the buffer's address is asked for after the append,
    // so the clearing is right even when growing moves the memory.
    const std::size_t before = std::size_t(buffer.GetSize());
    if (!buffer.Append(record, n))
        return false;
    if (n >= sizeof(uint32_t))
        std::memset(static_cast<unsigned char*>(buffer.GetData()) + before, 0, sizeof(uint32_t));
    return true;
}

// Header fields are packed: compared by value.
int16_t ClipLower(int a, int b)
{
    return int16_t(std::min(a, b));
}
int16_t ClipHigher(int a, int b)
{
    return int16_t(std::max(a, b));
}
int32_t ClipHigher32(int32_t a, int32_t b)
{
    return std::max(a, b);
}

bool AppendValue(CGlobalBuffer& buffer, const void* value, std::size_t n)
{
    return buffer.Append(value, n);
}

} // namespace

// Both ends belong to the range, and positions count only in its first and last bar. For a range
// from bar 3, position 512, to bar 5, position 256, all of bar 4 is inside, bar 3 begins to count
// at 512, and bar 5 at 257 is outside.
bool CClipWriter::IsInRange(int bar, int position) const
{
    if (bar < m_range.firstBar || (bar == m_range.firstBar && position < m_range.firstPos))
        return false;
    if (bar > m_range.lastBar || (bar == m_range.lastBar && position > m_range.lastPos))
        return false;
    return true;
}

bool CClipWriter::Copy(CZinDoc& document)
{
    // This is allocated before the clipboard is emptied, so that a failure here leaves the earlier
    // copy in place.
    HGLOBAL block = GlobalAlloc(GHND, TClipHeader::kSize);
    if (!block)
        return false;
    m_score = &document.GetScore();
    m_range = document.GetSelect().GetRange();
    // The range may reach past the end of the score: a last bar of 32767 in a score of 10 bars
    // becomes 9. The first bar and track are not adjusted; the two pack methods treat a negative
    // or reversed range as empty.
    m_range.lastBar = std::min<int16_t>(m_range.lastBar, int16_t(m_score->GetBarCount() - 1));
    m_range.lastTrack = std::min<int16_t>(m_range.lastTrack, int16_t(m_score->GetTrackCount() - 1));
    CClipboard& clipboard = CClipboard::Get();
    clipboard.Free();

    m_header = TClipHeader{};
    m_header.headerSize = TClipHeader::kSize;
    m_header.docVersion = document.GetFileVersion();
    m_header.blockVersion = TClipHeader::kBlockVersion;
    // The lower limits start at the highest value and the upper limits at the lowest, so the first
    // record replaces them by plain comparison, without a special case.
    m_header.firstBar = m_header.firstTrack = m_header.earliestTime = m_header.lowestVoice =
        TClipHeader::kNone;
    m_header.lastBar = m_header.lastTrack = m_header.latestEnd = m_header.highestVoice =
        kClipNoneBelow;
    m_header.firstNoteTime = TClipHeader::kNone;
    // GetTrkBar may be asked only for a bar the score has. Without one the clefs and keys stay 0
    // from the cleared header.
    const bool anyBar = m_range.firstBar >= 0 && m_range.firstBar < m_score->GetBarCount();
    const int tracks = std::min<int>(m_score->GetTrackCount(), CScore::kMaxTracks);
    for (int t = 0; t < tracks; ++t) {
        CTrack* track = m_score->GetTrack(int16_t(t));
        if (anyBar) {
            int clef = 0;
            int key = 0;
            m_score->GetTrkBar(int16_t(t), m_range.firstBar)
                ->GetClefAndKeyAt(m_score, 0, clef, key);
            m_header.clef[t] = uint8_t(clef);
            m_header.key[t] = uint8_t(key);
        }
        if (track && track->IsTransposedDisplay())
            m_header.transposition[t] = int8_t(track->GetTransposition());
    }

    CGlobalBuffer bars;
    CGlobalBuffer items;
    bool packed = PackBars(bars) && PackItems(items);
    if (packed) {
        // Up to here the spans hold end positions. With a first note at 480 and the last note
        // ending at 1919, noteSpan becomes 1439. An untouched start still holds 32767 and must not
        // be subtracted.
        if (m_header.earliestTime != TClipHeader::kNone)
            m_header.span -= m_header.earliestTime;
        if (m_header.firstNoteTime != TClipHeader::kNone)
            m_header.noteSpan -= m_header.firstNoteTime;
        m_header.barsSize = bars.GetSize();
        m_header.itemsSize = items.GetSize();
        const std::size_t total = std::size_t(TClipHeader::kSize) + std::size_t(bars.GetSize()) +
                                  std::size_t(items.GetSize());
        packed = GlobalReAlloc(block, total, GMEM_MOVEABLE) != nullptr;
        if (packed) {
            auto* to = static_cast<unsigned char*>(GlobalLock(block));
            std::memcpy(to, &m_header, sizeof m_header);
            // An empty section may have no memory behind it, so it is not copied from. The items
            // begin directly after the bars, which is how a reader finds them from barsSize.
            if (bars.GetSize())
                std::memcpy(to + TClipHeader::kSize, bars.GetData(), std::size_t(bars.GetSize()));
            if (items.GetSize())
                std::memcpy(to + TClipHeader::kSize + bars.GetSize(), items.GetData(),
                            std::size_t(items.GetSize()));
            GlobalUnlock(block);
            // Copy answers whether the block reached the clipboard: Cut deletes nothing when it
            // did not.
            packed = clipboard.SetData(CClipboard::kMusicTag, block);
        }
    }
    // The clipboard keeps its own copy, so this block is freed on success and on failure alike.
    GlobalFree(block);
    return packed;
}

// Each bar is written as its record, a count, a byte size and then the items. The count and size
// come before the items, so the list is walked twice: once to add up, once to write.
bool CClipWriter::PackBars(CGlobalBuffer& buffer)
{
    // An empty range is a success with no bytes, and the block then carries an empty bars section.
    if (m_range.firstBar < 0 || m_range.firstBar > m_range.lastBar)
        return true;
    for (int b = m_range.firstBar; b <= m_range.lastBar; ++b) {
        CBar* bar = m_score->GetBar(int16_t(b));
        TBarRec record;
        // The changes below are made to this copy, so the score's own bar keeps its references.
        std::memcpy(&record, bar, sizeof record);
        // References into this score's memory mean nothing in the block.
        record.element.item.classWord = 0;
        record.items = 0;
        record.cachedEnding = record.cachedBeatChart = record.cachedBarNumber = 0;
        record.line = 0;
        record.element.item.length = CBar::kRecordLength;
        CItemArray* list = bar->GetItems();
        int16_t count = 0;
        int32_t size = 0;
        if (list) {
            for (int16_t i = 0; i < list->GetCount(); ++i) {
                auto* item = static_cast<CScoreItem*>(list->GetAt(i));
                // The second loop must skip by exactly this test, or the count and size would not
                // match what follows them. Items of length 20, 0 and 36 give a count of 2 and a
                // size of 56.
                if (!item || item->Header().length <= 0)
                    continue;
                ++count;
                size += item->Header().length;
            }
        }
        if (!AppendValue(buffer, &record, sizeof record) ||
            !AppendValue(buffer, &count, sizeof count) || !AppendValue(buffer, &size, sizeof size))
            return false;
        for (int16_t i = 0; list && i < list->GetCount(); ++i) {
            auto* item = static_cast<CScoreItem*>(list->GetAt(i));
            if (!item || item->Header().length <= 0)
                continue;
            if (!AppendUnbound(buffer, item, std::size_t(item->Header().length)))
                return false;
        }
    }
    return true;
}

// A chord with some of its heads selected is rebuilt from parts, and everything else is appended
// whole. That includes a note with a single head and a chord that is selected without any head
// being marked.
bool CClipWriter::PackRecord(CGlobalBuffer& work, const CBarItem& item, bool tempoMark)
{
    const int length = item.Header().length;
    const std::size_t start = std::size_t(work.GetSize());
    if (item.IsNoteOrRawNote() && item.As<CRawNote>().GetHeadCount() > 1) {
        const auto& note = item.As<CRawNote>();
        bool anySelected = false;
        for (int h = 0; h < note.GetHeadCount(); ++h)
            anySelected = anySelected || CRawNote::IsHeadSelected(note.GetHead(h));
        if (anySelected) {
            // The fixed part, each selected head, then every mark of the chord.
            if (!AppendUnbound(work, note.Bytes(), CRawNote::kFixedLength))
                return false;
            int heads = 0;
            for (int h = 0; h < note.GetHeadCount(); ++h) {
                const THeadRec head = note.GetHead(h);
                if (!CRawNote::IsHeadSelected(head))
                    continue;
                if (!work.Append(&head, sizeof head))
                    return false;
                ++heads;
            }
            const int marksAt = note.GetMarksOffset();
            // The marks are limited to what the record's length covers: with a length of 60 and
            // marks starting at 48, at most 12 bytes are taken, whatever the marks' own length
            // says.
            const int marks = std::min(note.GetMarksLength(), length - marksAt);
            if (marks > 0 && !work.Append(note.Bytes() + marksAt, std::size_t(marks)))
                return false;
            // The record is addressed only after the last append, from its start offset, because
            // any append may have moved the buffer.
            auto* copy =
                reinterpret_cast<CRawNote*>(static_cast<unsigned char*>(work.GetData()) + start);
            // The fixed part was copied with the full chord's head count and length. Both are set
            // to what was really written, so 2 selected heads out of 3 give a count of 2 and a
            // length shorter by one head.
            copy->Rec().headCount = uint8_t(heads);
            copy->Header().length =
                int16_t(CRawNote::kFixedLength + heads * CRawNote::kHeadSize + std::max(marks, 0));
            return true;
        }
    }
    if (!AppendUnbound(work, item.Bytes(), std::size_t(length)))
        return false;
    // The flags are set in the stored copy only; the score's record stays as it was.
    if (tempoMark) {
        auto* copy =
            reinterpret_cast<CBarItem*>(static_cast<unsigned char*>(work.GetData()) + start);
        copy->Rec().flags |= kItemNew | kItemSelected;
    }
    return true;
}

// Called once for each selected record after it is packed, but not for clefs, key signatures or
// tempo marks, which therefore leave itemsCopied and the extents alone. barOffset is the distance
// in ticks from the range's first bar to this one.
void CClipWriter::Account(const CBarItem& item, int track, int bar, int32_t barOffset)
{
    m_header.itemsCopied = 1;
    const int voice = item.Rec().flags >> kVoiceShift;
    const int time = item.Rec().time;
    m_header.firstTrack = ClipLower(m_header.firstTrack, int16_t(track));
    m_header.lastTrack = ClipHigher(m_header.lastTrack, int16_t(track));
    if (bar < m_header.firstBar) {
        // A new first bar: the earliest time is that of its records only.
        m_header.firstBar = int16_t(bar);
        m_header.earliestTime = int16_t(time);
    } else if (bar == m_header.firstBar) {
        m_header.earliestTime = ClipLower(m_header.earliestTime, int16_t(time));
    }
    m_header.lastBar = ClipHigher(m_header.lastBar, int16_t(bar));
    m_header.lowestVoice = ClipLower(m_header.lowestVoice, int16_t(voice));
    m_header.highestVoice = ClipHigher(m_header.highestVoice, int16_t(voice));

    const bool sounding = item.IsNoteOrRest() || item.IsRawNote();
    int counted = time;
    if (sounding) {
        // The end is the last tick that belongs to the note: time 480 with duration 240 ends at
        // 719, not 720.
        const int end = time + int(item.As<CRawHead>().GetDuration()) - 1;
        counted = end;
        // The first note replaces whatever other records had put into latestEnd, and from then on
        // only notes and rests raise it. A mark at 900 followed by a note ending at 719 leaves
        // 719. The flag is set after this test, since the test depends on it.
        if (!m_header.notesCopied)
            m_header.latestEnd = int16_t(end);
        else
            m_header.latestEnd = ClipHigher(m_header.latestEnd, int16_t(end));
        m_header.notesCopied = 1;
        if (m_header.firstNoteTime == TClipHeader::kNone)
            m_header.firstNoteTime = barOffset + time;
        m_header.noteSpan = ClipHigher32(m_header.noteSpan, barOffset + end);
        if (track < 64 && m_previousVoice >= 0 && m_previousVoice != voice)
            m_header.multiVoice[track] = 1;
        m_previousVoice = voice;
    } else {
        if (!m_header.notesCopied)
            m_header.latestEnd = ClipHigher(m_header.latestEnd, int16_t(time));
        // A data record can set the first note time as well, but only while nothing has set it
        // before.
        if (item.IsData() && m_header.firstNoteTime == TClipHeader::kNone)
            m_header.firstNoteTime = barOffset + time;
    }
    if (sounding || !m_header.notesCopied)
        m_header.span = ClipHigher32(m_header.span, barOffset + counted);
}

// Walks the range track by track and, within a track, bar by bar. A track-bar is written even when
// nothing in it is selected, then holding just its record and an end record, so a reader can count
// through the section by tracks and bars.
bool CClipWriter::PackItems(CGlobalBuffer& buffer)
{
    // This replaces the lowest value set by Copy, so a copy that accounts for no record reports a
    // latest end of 0.
    m_header.latestEnd = 0;
    m_header.notesCopied = 0;
    m_previousVoice = -1;
    if (m_range.firstBar < 0 || m_range.firstBar > m_range.lastBar || m_range.firstTrack < 0 ||
        m_range.firstTrack > m_range.lastTrack)
        return true;
    for (int t = m_range.firstTrack; t <= m_range.lastTrack; ++t) {
        int32_t barOffset = 0;
        // Starting afresh for each track leaves the value of the last track: if track 1 reaches
        // voice 3 and track 2, the last, gives nothing, the result is -32767.
        m_header.highestVoice = kClipNoneBelow;
        for (int b = m_range.firstBar; b <= m_range.lastBar; ++b) {
            CTrkBar* trkBar = m_score->GetTrkBar(int16_t(t), int16_t(b));
            // Each track-bar is built in a buffer of its own, because the byte count in its
            // leading record is known only when the last record has been added.
            CGlobalBuffer work;
            TTrkBarRec header;
            std::memcpy(&header, trkBar, sizeof header);
            header.element.item.classWord = 0;
            header.items = TItemBlockRec{0, 0, 0};
            if (!work.Append(&header, sizeof header))
                return false;
            trkBar->MakeCurrent();
            CBarItem* item = trkBar->GetItems();
            CBarItem* end = nullptr;
            for (; item && !item->IsEnd(); item = item->GetNext()) {
                if (item->Header().length <= 0)
                    break;
                if (item->IsDeleted())
                    continue;
                const bool selected = (item->Rec().flags & kItemSelected) != 0;
                if (item->IsClef() || item->IsKeySig()) {
                    // Until the first record has been accounted for, a clef or key met on the way
                    // takes the place of the header's value for its track.
                    if (m_header.earliestTime == TClipHeader::kNone && t < 64) {
                        const uint8_t value = item->Bytes()[kSubtypeOffset];
                        (item->IsClef() ? m_header.clef : m_header.key)[t] = value;
                    }
                    // Clefs and keys go by their position in the range and not by selection.
                    if (IsInRange(b, item->Rec().position) && !PackRecord(work, *item, false))
                        return false;
                    continue;
                }
                if (!selected)
                    continue;
                if (item->Header().kind == kClipKindTempo) {
                    if (!PackRecord(work, *item, true))
                        return false;
                    continue;
                }
                if (!PackRecord(work, *item, false))
                    return false;
                Account(*item, t, b, barOffset);
            }
            // The loop can also stop at a record without a length or at the end of the list. The
            // end record is then made from zeros and the end kind, so that every stored track-bar
            // is closed by one.
            end = item && item->IsEnd() ? item : nullptr;
            // Offsets add up the real bar lengths: with bars of 1920 ticks, the third bar of the
            // range begins at 3840. Each track starts again from 0.
            barOffset += m_score->GetBar(int16_t(b))->GetLength();
            unsigned char endRecord[kEndRecordLength] = {};
            if (end)
                std::memcpy(endRecord, end->Bytes(), sizeof endRecord);
            else
                reinterpret_cast<CScoreItem*>(endRecord)->Header().kind = kKindEnd;
            reinterpret_cast<CScoreItem*>(endRecord)->Header().length = kEndRecordLength;
            if (!AppendUnbound(work, endRecord, sizeof endRecord))
                return false;
            // The leading record is reached through the buffer's final address, after the last
            // append. Its count covers everything behind it, including the end record, but not the
            // leading record itself.
            auto* stored = static_cast<TTrkBarRec*>(work.GetData());
            stored->items.length = work.GetSize() - int32_t(sizeof(TTrkBarRec));
            if (!buffer.Append(work.GetData(), std::size_t(work.GetSize())))
                return false;
        }
    }
    return true;
}
