// The native score file: the header chunk "ZNSC", the four element lists, the bars' and
// track-bars' item chunks and the tail of optional chunks ended by the end mark. Everything read
// is checked before use; a file that does not hold together is refused with the bad-format error
// (101) and never read outside its bytes.
#include "foundation/Errors.h"
#include "foundation/Messages.h"
#include "model/Bar.h"
#include "model/BarArray.h"
#include "model/ChunkStream.h"
#include "model/DeviceArray.h"
#include "model/ItemArray.h"
#include "model/Line.h"
#include "model/LineArray.h"
#include "model/LyricArray.h"
#include "model/Page.h"
#include "model/PageArray.h"
#include "model/PageTextArray.h"
#include "model/PatchArray.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "model/StaffArray.h"
#include "model/Track.h"
#include "model/TrackArray.h"
#include "model/TrkBar.h"
#include "model/TrkBarArray.h"
#include "model/ZinDoc.h"
#include "notation/FontArray.h"
#include "platform/File.h"

#include <cstring>

namespace {

// Writes a score as a run of tagged chunks and rebuilds it from one. SaveNative sends the header,
// the lists and the tail; LoadNative takes them back in the same order, so a change to a write
// needs its twin in the matching read. The counts that ReadHeader stores size the arrays and drive
// the item loops of ReadLists, which ends in FinishLoad: shape check, numbering, consistency
// check, attributes, repairs, in that order. The loader of older files ends in FinishLoad too, and
// a new score built without a template passes through FixAfterLoad.
constexpr uint32_t kEndMark = 0xFFFFFFFFu;
constexpr int32_t kHeaderLength = 98;
// The largest paper side in quarter points (32767 points).
constexpr int32_t kLargestPaper = 4 * 32767;
// Writer marks of files whose voices keep bank bytes the program no longer uses.
constexpr uint8_t kWriterMarkOldPatches1 = 16;
constexpr uint8_t kWriterMarkOldPatches2 = 17;
constexpr int16_t kDefaultStaffHeight = 24;

const char kPickupMessage[] =
    "Lead pickup measures are now skipped when displaying measure numbers.\n"
    "You may need to redo some measure numbers to allow for this.";

// ReadHeader takes these values back as signed shorts, so coordinates from -32768 to 32767 survive
// the trip: -8 is stored as 0xFFF8 and returns as -8.
int16_t Low16(LONG value)
{
    return int16_t(uint16_t(uint32_t(value) & 0xFFFFu));
}

// The count of a list read from the file must be the count of the header.
void CheckCount(int16_t read, int16_t expected)
{
    if (read != expected)
        RaiseError(kErrBadFormat);
}

} // namespace

// ---- writing -----------------------------------------------------------------------------------

void CScore::SaveNative(CFile& file)
{
    // Routing is rebuilt before the first byte goes out, so the file holds the state it leaves.
    RebuildRouting();
    CChunkStream stream;
    stream.SetFile(&file);
    WriteHeader(stream);
    WriteLists(stream);
    // The stream would send what is left when it goes; flushing here lets a failed write be told.
    stream.Flush();
}

// ReadHeader takes these fields by position, so their order and widths are fixed. Without a
// document, its fields get neutral values: zoom and print scale 100, view mode 0, an empty window
// rectangle; the paper then comes from the score itself.
void CScore::WriteHeader(CChunkStream& stream) const
{
    const CZinDoc* doc = m_document;
    stream.BeginChunk(ChunkTag("ZNSC"));
    stream.WriteShort(doc ? doc->GetFileVersion() : CZinDoc::kProgramVersion);
    stream.WriteShort(doc ? doc->GetMinReaderVersion() : CZinDoc::kMinReaderVersion);
    stream.WriteByte(doc ? uint8_t(doc->GetRevision()) : 0);
    // Zero is neither of the two old-patch marks, so ReadLists leaves the bank numbers alone when
    // it loads a file saved here.
    stream.WriteByte(0); // writer mark
    stream.WriteBytes(&m_switches, TScoreSwitches::kStoredSwitches);
    const uint8_t reserved[6] = {};
    stream.WriteBytes(reserved, sizeof reserved);
    stream.WriteShort(doc ? doc->GetZoom() : 100);
    stream.WriteShort(doc ? doc->GetStoredViewMode() : 0);
    stream.WriteShort(doc ? int16_t(doc->GetPrintScale()) : 100);
    stream.WriteShort(doc ? doc->GetWindowMaximized() : 0);
    const RECT window = doc ? doc->GetWindowRect() : RECT{};
    stream.WriteShort(Low16(window.left));
    stream.WriteShort(Low16(window.top));
    stream.WriteShort(Low16(window.right));
    stream.WriteShort(Low16(window.bottom));
    stream.WriteShort(m_trackCount);
    stream.WriteShort(m_pageCount);
    stream.WriteShort(m_lineCount);
    stream.WriteShort(m_barCount);
    // Margins and size in quarter points, whole points only.
    int32_t size[2];
    int32_t margins[4];
    if (doc) {
        // GetScorePaper is not const, hence the cast; the setup is copied and the document is not
        // changed through it. A margin of 36 points is stored as 144 and divided back to 36 by
        // ReadHeader.
        CPaperSetup paper = const_cast<CZinDoc*>(doc)->GetScorePaper();
        const RECT m = paper.GetMargins();
        margins[0] = m.left * 4;
        margins[1] = m.top * 4;
        margins[2] = m.right * 4;
        margins[3] = m.bottom * 4;
        size[0] = paper.GetWidth() * 4;
        size[1] = paper.GetHeight() * 4;
    } else {
        GetPaperForFile(size, margins);
    }
    stream.WriteLongs(margins, 4);
    stream.WriteLongs(size, 2);
    stream.WriteFontSpec(&m_styles.barNumber);
    stream.WriteFontSpec(&m_styles.trackName);
    stream.WriteFontSpec(&m_styles.trackName2);
    stream.WriteFontSpec(&m_styles.guitarFrame);
    stream.WriteShort(0);
    stream.WriteShort(0);
    stream.EndChunk();
}

void CScore::WriteLists(CChunkStream& stream)
{
    // These four lists are written even when empty, because ReadLists expects each one at its
    // place.
    m_tracks->WriteChunk(stream, ChunkTag("TRKL"));
    m_pages->WriteChunk(stream, ChunkTag("PAGL"));
    m_lines->WriteChunk(stream, ChunkTag("LINL"));
    m_bars->WriteChunk(stream, ChunkTag("BARL"));
    for (int16_t b = 0; b < m_barCount; ++b)
        GetBar(b)->WriteItems(stream);
    // Bars run inside tracks here and in ReadLists alike; swapping the loops on one side would
    // give items to the wrong track-bar.
    for (int16_t t = 0; t < m_trackCount; ++t)
        for (int16_t b = 0; b < m_barCount; ++b)
            GetTrkBar(t, b)->WriteItems(stream);
    // From here on an empty list writes no chunk. ReadLists clears these lists beforehand, so a
    // missing chunk means an empty list and not what the score held before.
    if (m_pageTexts->GetCount() > 0)
        m_pageTexts->WriteChunk(stream, ChunkTag("PGTX"));
    if (m_lyrics->GetCount() > 0)
        m_lyrics->WriteChunk(stream, ChunkTag("LYRC"));
    if (m_fonts->GetCount() > 0) {
        stream.BeginChunk(ChunkTag("FNTS"));
        stream.WriteShort(int16_t(m_fonts->GetCount()));
        for (int i = 0; i < m_fonts->GetCount(); ++i)
            m_fonts->WriteElement(stream, i);
        stream.EndChunk();
    }
    if (m_devices->GetCount() > 0)
        m_devices->WriteChunk(stream, ChunkTag("ODEV"));
    if (m_patches->GetCount() > 0)
        m_patches->WriteChunk(stream, ChunkTag("PACH"));
    if (m_document) {
        m_document->WriteTitles(stream);
        m_document->WriteAllot(stream);
        m_document->WriteEngraver(stream);
        m_document->WriteFontMap(stream);
        m_document->WritePrinter(stream);
    }
    // The pair has the 8-byte shape of a chunk header, but ReadLists stops on the first half,
    // 0xFFFFFFFF, and does not read the second.
    stream.WriteLong(-1); // the end mark
    stream.WriteLong(0);
}

// ---- reading -----------------------------------------------------------------------------------

bool CScore::LoadNative(CFile& file)
{
    CChunkStream stream;
    stream.SetFile(&file);
    ReadHeader(stream);
    // False means that the printer chunk's reader reported failure; the score is fully loaded and
    // finished even then. A malformed file raises an error instead of returning.
    return ReadLists(stream);
}

// Fields are gathered in locals and checked before they reach the score or its document, so a
// refused header leaves counts, switches, styles and paper as they were. The writer mark is the
// exception: it is stored as soon as it is read.
bool CScore::ReadHeader(CChunkStream& stream)
{
    // The length is a minimum: a longer header is accepted, and the chunk is closed after the
    // fields known here.
    if (stream.ReadChunk(ChunkTag("ZNSC")) < kHeaderLength)
        RaiseError(kErrBadFormat);
    const int16_t fileVersion = stream.ReadShort();
    const int16_t minReaderVersion = stream.ReadShort();
    const uint8_t revision = stream.ReadByte();
    // Compared unsigned, so a stored 0xFFFF counts as 65535 and is too new instead of passing as
    // -1. Testing this before the counts and the paper gives a newer file the too-new error and
    // not the bad-format one.
    if (uint16_t(minReaderVersion) > uint16_t(CZinDoc::kProgramVersion)) {
        stream.CloseChunk();
        RaiseError(kErrTooNew);
    }
    m_writerMark = stream.ReadByte();
    uint8_t flags[TScoreSwitches::kStoredSwitches];
    stream.ReadBytes(flags, sizeof flags);
    stream.Skip(6);
    const int16_t zoom = stream.ReadShort();
    const int16_t viewMode = stream.ReadShort();
    const int16_t printScale = stream.ReadShort();
    const int16_t maximized = stream.ReadShort();
    RECT window;
    window.left = stream.ReadShort();
    window.top = stream.ReadShort();
    window.right = stream.ReadShort();
    window.bottom = stream.ReadShort();
    const int16_t trackCount = stream.ReadShort();
    const int16_t pageCount = stream.ReadShort();
    const int16_t lineCount = stream.ReadShort();
    const int16_t barCount = stream.ReadShort();
    int32_t margins[4];
    int32_t size[2];
    stream.ReadLongs(margins, 4);
    stream.ReadLongs(size, 2);
    TScoreTextStyles styles;
    stream.ReadFontSpec(&styles.barNumber);
    stream.ReadFontSpec(&styles.trackName);
    stream.ReadFontSpec(&styles.trackName2);
    stream.ReadFontSpec(&styles.guitarFrame);
    stream.Skip(4);
    stream.CloseChunk();

    // At least one track is required and kMaxTracks is the ceiling, since ReadLists indexes
    // m_trkBars by track. Zero pages, systems or bars pass here; CheckLoadedShape later decides
    // whether they fit together.
    if (trackCount < 1 || trackCount > kMaxTracks || pageCount < 0 || lineCount < 0 || barCount < 0)
        RaiseError(kErrBadFormat);
    for (int32_t value : margins)
        if (value < 0)
            RaiseError(kErrBadFormat);
    // Opposite margins must leave some paper between them: on a width of 2448, margins of 1224 and
    // 1224 are refused, 1224 and 1223 pass. The sum is 64-bit because two large stored margins
    // could overflow 32 bits.
    if (size[0] <= 0 || size[1] <= 0 || size[0] > kLargestPaper || size[1] > kLargestPaper ||
        int64_t(margins[0]) + margins[2] >= size[0] || int64_t(margins[1]) + margins[3] >= size[1])
        RaiseError(kErrBadFormat);

    // The switches are overwritten as bytes, nonzero becoming 1. playMode and systemSeparations
    // then get their stored values back, so a further switch with more than two values needs a
    // line of its own after the loop.
    auto* switches = reinterpret_cast<uint8_t*>(&m_switches);
    for (int i = 0; i < TScoreSwitches::kStoredSwitches; ++i)
        switches[i] = flags[i] != 0 ? 1 : 0;
    m_switches.playMode = flags[offsetof(TScoreSwitches, playMode)];
    m_switches.systemSeparations = flags[offsetof(TScoreSwitches, systemSeparations)];
    m_trackCount = trackCount;
    m_pageCount = pageCount;
    m_lineCount = lineCount;
    m_barCount = barCount;
    m_styles = styles;
    if (CZinDoc* doc = m_document) {
        doc->SetFileVersions(fileVersion, minReaderVersion, revision);
        doc->SetZoomValue(zoom);
        doc->SetStoredViewMode(viewMode);
        doc->SetPrintScaleValue(printScale);
        doc->SetWindowMaximized(maximized);
        doc->SetWindowRect(window);
        doc->GetScorePaper().SetMargins(margins[0] / 4, margins[1] / 4, margins[2] / 4,
                                        margins[3] / 4);
        doc->GetScorePaper().SetSize(size[0] / 4, size[1] / 4);
    } else {
        SetPaperFromFile(size, margins);
    }
    return true;
}

bool CScore::ReadLists(CChunkStream& stream)
{
    m_pageTexts->RemoveAll();
    m_lyrics->RemoveAll();
    m_fonts->RemoveAll();
    m_devices->RemoveAll();
    m_patches->RemoveAll();
    if (!m_tracks->SetSize(m_trackCount) || !m_pages->SetSize(m_pageCount) ||
        !m_lines->SetSize(m_lineCount) || !m_bars->SetSize(m_barCount))
        RaiseMemoryError();

    // The header's counts are held here as the measure for CheckCount and as limits of the item
    // loops, which therefore run over lists whose sizes have been confirmed.
    const int16_t tracks = m_trackCount;
    const int16_t pages = m_pageCount;
    const int16_t lines = m_lineCount;
    const int16_t bars = m_barCount;
    m_tracks->ReadChunk(stream, ChunkTag("TRKL"));
    CheckCount(m_tracks->GetCount(), tracks);
    m_pages->ReadChunk(stream, ChunkTag("PAGL"));
    CheckCount(m_pages->GetCount(), pages);
    m_lines->ReadChunk(stream, ChunkTag("LINL"));
    CheckCount(m_lines->GetCount(), lines);
    m_bars->ReadChunk(stream, ChunkTag("BARL"));
    CheckCount(m_bars->GetCount(), bars);

    for (int16_t b = 0; b < bars; ++b)
        GetBar(b)->ReadItems(stream);
    for (int16_t t = 0; t < tracks; ++t) {
        CTrkBarArray& trkBars = *m_trkBars[std::size_t(t)];
        // The array gets its size and each track-bar learns its track and bar from Init before
        // ReadItems fills it.
        if (!trkBars.SetSize(bars))
            RaiseMemoryError();
        for (int16_t b = 0; b < bars; ++b) {
            auto* trkBar = static_cast<CTrkBar*>(trkBars.GetAt(b));
            if (!trkBar->Init(t, b))
                RaiseMemoryError();
            trkBar->ReadItems(stream);
        }
        if (m_writerMark == kWriterMarkOldPatches1 || m_writerMark == kWriterMarkOldPatches2) {
            CTrack& track = *GetTrack(t);
            // Bank numbers are reset to -1 for each voice. A patch outside 0 to 127 keeps just its
            // low byte, so 517 (0x205) becomes 5; -1 is left as it is.
            for (int voice = 0; voice < kTrackVoices; ++voice) {
                const int32_t patch = track.GetPatch(voice);
                track.SetBankNumber(voice, -1, false);
                if (patch != -1 && (patch < 0 || patch > 127))
                    track.SetPatch(voice, patch & 0xFF, false);
            }
        }
    }

    // The tail: optional chunks in any order, up to the end mark.
    bool printerResult = true;
    for (;;) {
        const uint32_t tag = stream.ReadTag();
        if (tag == kEndMark)
            break;
        const int32_t length = stream.ReadLong();
        CFile& file = *stream.GetFile();
        // The position is now past the 8 header bytes, so the length is measured against the
        // body's room in the file. This holds for unknown tags too, which keeps the skip below
        // inside the file.
        if (length < 0 || int64_t(length) > int64_t(file.GetLength()) - int64_t(file.GetPosition()))
            RaiseError(kErrBadFormat);
        // Back over the tag and length, because the readers called below start at the chunk's own
        // header.
        stream.Seek(-8, CFile::current);
        if (tag == ChunkTag("LYRC")) {
            m_lyrics->ReadChunk(stream, tag);
        } else if (tag == ChunkTag("PGTX")) {
            m_pageTexts->ReadChunk(stream, tag);
        } else if (tag == ChunkTag("FNTS")) {
            stream.ReadChunk(tag);
            const int16_t count = stream.ReadShort();
            // Tested before SetCount, so a count larger than the chunk can hold does not size the
            // array. A count of 0 passes and gives an empty list.
            if (count < 0 || int64_t(count) * CFontArray::kElementSize > stream.GetBytesLeft())
                RaiseError(kErrBadFormat);
            m_fonts->SetCount(count);
            for (int i = 0; i < count; ++i)
                m_fonts->ReadElement(stream, i);
            stream.CloseChunk();
        } else if (tag == ChunkTag("ODEV")) {
            m_devices->ReadChunk(stream, tag);
        } else if (tag == ChunkTag("PACH")) {
            m_patches->ReadChunk(stream, tag);
        } else if (m_document && tag == ChunkTag("TITL")) {
            m_document->ReadTitles(stream);
        } else if (m_document && tag == ChunkTag("ALOT")) {
            m_document->ReadAllot(stream);
        } else if (m_document && tag == ChunkTag("ENGR")) {
            m_document->ReadEngraver(stream);
        } else if (m_document && tag == ChunkTag("FMAP")) {
            m_document->ReadFontMap(stream);
        } else if (m_document && tag == ChunkTag("PCPR")) {
            printerResult = m_document->ReadPrinter(stream) != 0;
        } else {
            // Unknown tags land here, and so do the document's chunks when the score has no
            // document. A length of 20 moves 28 bytes, header included.
            stream.Seek(int64_t(length) + 8, CFile::current);
        }
    }
    FinishLoad();
    return printerResult;
}

// Counts are compared as sums: pages of 2, 2 and 1 systems need m_lineCount to be 5. Negative
// counts are refused singly, since 6 and -1 would also add up to 5.
void CScore::CheckLoadedShape() const
{
    // Pages cover the systems and systems the bars, in order; every system has one staff per
    // track.
    int64_t lines = 0;
    for (int16_t p = 0; p < m_pageCount; ++p) {
        const int16_t count = GetPage(p)->Rec().lineCount;
        if (count < 0)
            RaiseError(kErrBadFormat);
        lines += count;
    }
    int64_t bars = 0;
    for (int16_t l = 0; l < m_lineCount; ++l) {
        const CLine* line = GetLine(l);
        const CStaffArray* staves = line->GetStaves();
        if (line->Rec().barCount < 0 || !staves || staves->GetCount() != m_trackCount ||
            line->GetStaffCount() != m_trackCount)
            RaiseError(kErrBadFormat);
        bars += line->Rec().barCount;
    }
    if (lines != m_lineCount || bars != m_barCount)
        RaiseError(kErrBadFormat);
    if (m_barCount > 0 && (m_pageCount == 0 || m_lineCount == 0))
        RaiseError(kErrBadFormat);
}

void CScore::FinishLoad()
{
    CheckLoadedShape();
    // The global engraver must point at this document's settings before its counts are checked and
    // the later steps run. Without a document the engraver already in force is used.
    if (m_document)
        gEngraver = &m_document->GetEngraver();
    gEngraver->CheckCounts();
    CountVerses();
    Renumber();
    if (!CheckConsistency())
        RaiseError(kErrBadFormat);
    PropagateAttributes();
    FixAfterLoad();
}

void CScore::FixAfterLoad()
{
    m_pageTexts->FixRecordLengths();

    // Read at the start because the end of this method overwrites the document's file version. A
    // score without a document does not count as old.
    const bool oldVersion = m_document && m_document->GetFileVersion() <= 0x300;
    bool pickupSeen = false;
    bool numberSeen = false;
    bool told = false;
    for (int16_t b = 0; b < m_barCount; ++b) {
        CBar* bar = GetBar(b);
        if (CItemArray* items = bar->GetItems()) {
            items->FixRecordLengths();
            bar->RefreshItemCache();
        }
        if (!oldVersion || told)
            continue;
        // Both facts are kept from bar to bar, so their order does not matter: a number item in
        // bar index 2 and a pickup in bar index 5 give the message at 5. A pickup in the very
        // first bar does not count.
        pickupSeen = pickupSeen || (b > 0 && bar->IsPickup());
        numberSeen = numberSeen || bar->GetBarNumberItem(false) != nullptr;
        if (pickupSeen && numberSeen) {
            ShowMessage(-1, kPickupMessage, 0);
            told = true;
        }
    }

    for (int16_t l = 0; l < m_lineCount; ++l) {
        CLine* line = GetLine(l);
        for (int16_t t = 0; t < m_trackCount; ++t) {
            CStaff* staff = line->GetStaff(t);
            // Height 0 is taken as not set. The line spacing is filled in the same step, from the
            // low byte of headWidth, so staves with a height keep their own spacing.
            if (staff && staff->Rec().staffHeight == 0) {
                staff->Rec().staffHeight = kDefaultStaffHeight;
                staff->Rec().lineSpacing = uint8_t(staff->Rec().headWidth & 0xFF);
            }
        }
    }

    bool resized = true;
    for (int16_t t = 0; t < m_trackCount && resized; ++t) {
        for (int16_t b = 0; b < m_barCount && resized; ++b) {
            CTrkBar* trkBar = GetTrkBar(t, b);
            int32_t end = trkBar->Items().FindEnd();
            // The walk goes by offset, not pointer, because ResizeItem may hand back another
            // address. An item of length 20 that needs 24 is grown by 4, its header set to 24 and
            // the end moved by 4, so the next item is found at offset + 24. If a resize fails, the
            // walk ends for the whole score without an error.
            for (int32_t offset = 0; offset >= 0 && offset < end;) {
                auto* item = reinterpret_cast<CBarItem*>(trkBar->Items().GetData() + offset);
                const int16_t needed = item->ComputeLength();
                const int16_t length = item->Header().length;
                if (needed > 0 && needed != length) {
                    item = trkBar->ResizeItem(item, needed - length);
                    if (!item) {
                        resized = false;
                        break;
                    }
                    item->Header().length = needed;
                    end += needed - length;
                }
                // A note without heads is marked deleted but stays in the list, so the offsets of
                // the walk still hold.
                if (item->IsNoteOrRawNote() && item->GetHeadCount() == 0)
                    item->Rec().flags |= kItemDeleted;
                offset += item->Header().length;
                // A length of zero or less would not move the walk forward, so this track-bar's
                // walk stops.
                if (item->Header().length <= 0)
                    break;
            }
        }
    }

    MapPortsAfterLoad();
    CheckPorts();

    if (CZinDoc* doc = m_document) {
        doc->PrepareFonts(false);
        // The score now has the current layout, so the document takes the current versions, and
        // WriteHeader will store these.
        doc->SetFileVersions(CZinDoc::kProgramVersion, CZinDoc::kMinReaderVersion, 0);
        if (doc->GetPrintScale() == 0)
            doc->SetPrintScaleValue(100);
    }
}
