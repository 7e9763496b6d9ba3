/*
 * Walks once through the bytes of a score file with a single cursor and fills the document's score
 * as it goes. Read fixes the order, since each section leans on those before it: the header gives
 * the counts that size the arrays, the track records give the staves and settle the text width,
 * pages take systems, and systems take bars. The bars' events are stepped over at first, as the
 * font names and page settings behind them are wanted before items are made. A section that meets
 * bad data raises an error, and Read turns it into the returned code.
 */
#include "interchange/EncoreImporter.h"

#include "foundation/Errors.h"
#include "foundation/Messages.h"
#include "model/Bar.h"
#include "model/BarArray.h"
#include "model/Line.h"
#include "model/LineArray.h"
#include "model/Page.h"
#include "model/PageArray.h"
#include "model/Score.h"
#include "model/Staff.h"
#include "model/StaffArray.h"
#include "model/Track.h"
#include "model/TrackArray.h"
#include "model/TrkBar.h"
#include "model/TrkBarArray.h"
#include "model/ZinDoc.h"
#include "notation/FontChoices.h"
#include "notation/FontList.h"
#include "platform/Text1252.h"

#include <QString>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr int16_t kTextOldVersion = 10014;
// Sizes of a record's body, without the 8 header bytes that its chunk length also counts.
constexpr int kTrackRecordLarge = 234;
constexpr int kTrackRecordSmall = 104;
// Files of the later versions keep their texts as UTF-16: a track record's name takes 1024
// characters, and the fields that follow the 160 name bytes of the 234-byte record move on by
// the difference; the title page holds ten records of 2112 bytes, each text 1024 characters at
// byte 32, then the title fonts and the margin code.
constexpr std::size_t kNameBytes = 160;
constexpr std::size_t kWideNameBytes = 2048;
// 234 - 160 + 2048 = 2122 bytes, the shortest body taken as a UTF-16 record; anything smaller is
// copied as a byte-text record.
constexpr std::size_t kWideTrackRecord = kTrackRecordLarge - kNameBytes + kWideNameBytes;
constexpr std::size_t kWideTitleRecord = 2112;
constexpr int kWideTitleRecords = 10;
// Two fewer than the byte-text title page has, so the last two entries of m_titleFonts stay zero
// for these files.
constexpr int kWideTitleFonts = 7;
// Four tag bytes, then a four-byte length.
constexpr int kChunkHeader = 8;
// The bytes one staff takes in a system's body. Field offsets are given for staff 0, so the clef
// at byte 27 is at 57 for staff 1 and 87 for staff 2.
constexpr int kLineStaffStride = 30;
// Percentages picked by byte 176 of a track record; index 2 is full size.
constexpr int kStaffSizes[4] = {66, 80, 100, 125};
// The fields of the "PREC" printer settings that the import takes, after a device name of 32
// bytes (64 in the UTF-16 files).
constexpr std::size_t kDeviceName = 32;
constexpr std::size_t kWideDeviceName = 64;
// Offsets that hold with the 32-byte device name. For the longer name ReadTrailingChunks adds 32,
// which puts the orientation at 76.
constexpr std::size_t kOrientationAt = 44; // 1 portrait, 2 landscape
constexpr std::size_t kPaperSizeAt = 46;   // the printer's paper code
constexpr std::size_t kPrintScaleAt = 52;  // percent

// The sheet of a printer paper code in points, upright; 0 by 0 for a code without an entry.
struct TSheet
{
    int code;
    int32_t width;
    int32_t height;
};
constexpr TSheet kSheets[] = {
    {1, 612, 792},   // Letter
    {2, 612, 792},   // Letter Small
    {3, 792, 1224},  // Tabloid
    {5, 612, 1008},  // Legal
    {7, 522, 756},   // Executive
    {8, 842, 1191},  // A3
    {9, 595, 842},   // A4
    {10, 595, 842},  // A4 Small
    {11, 420, 595},  // A5
    {12, 729, 1032}, // B4
    {13, 516, 729},  // B5
};

// A UTF-16 text (little-endian, zero-ended, at most `count` characters) in the program's
// Windows-1252; a line break inside a name becomes the "," that separates a name's lines, one at
// its end goes.
std::string WideText(const CEncoreBytes& bytes, std::size_t at, std::size_t count, bool name)
{
    QString text;
    // Reading stops at the zero, at the count or at the end of the bytes, whichever comes first,
    // so a text cut short keeps what it has.
    for (std::size_t n = 0; n < count && bytes.Has(at + 2 * n, 2); ++n) {
        const char16_t c = char16_t(bytes.U8(at + 2 * n) | (bytes.U8(at + 2 * n + 1) << 8));
        if (c == 0)
            break;
        text += QChar(c);
    }
    if (name) {
        // Trimming comes before the replacements so that a closing line break leaves no comma
        // behind: "Violin\r\n" gives "Violin", while "Violin\r\nSolo" gives "Violin,Solo".
        text = text.trimmed();
        // The pair is replaced before the single characters, or one CR LF would turn into two
        // commas.
        text.replace(QStringLiteral("\r\n"), QStringLiteral(","));
        text.replace(QChar('\r'), QChar(',')).replace(QChar('\n'), QChar(','));
    }
    return ToWin1252(text);
}

} // namespace

// The score is held by reference as well as the document, so both must outlive the importer.
CEncoreImporter::CEncoreImporter(CZinDoc& document)
    : m_document(document), m_score(document.GetScore())
{
}

// ---- tables -----------------------------------------------------------------------------------

int CEncoreImporter::MapClef(int fileClef)
{
    // The first four codes carry over unchanged; after them file code 4 becomes 7 and file code 7
    // becomes 11, the value SetUpTracks takes for percussion.
    static constexpr int kClefs[8] = {0, 1, 2, 3, 7, 9, 10, 11};
    return fileClef >= 0 && fileClef < 8 ? kClefs[fileClef] : 0;
}

int CEncoreImporter::MapBarline(int fileCode)
{
    // Indexed by file code: 3 gives 1 and 8 gives 5. The value 255 has a meaning of its own that
    // SetUpBar handles before calling here; in this function it would come out as a standard
    // barline.
    static constexpr int kBarlines[9] = {0, 7, 2, 1, 3, 4, 6, 0, 5};
    if (fileCode < 0 || fileCode > 8)
        return kBarlineStandard;
    // Code 7 of the table has no barline kind of its own here: it stays a normal barline.
    const int code = kBarlines[fileCode];
    return code > kBarlineInvisible ? kBarlineStandard : code;
}

int CEncoreImporter::MarginPoints(int code)
{
    // Codes count from 1, so code 4 takes entry 3, 36 points. The -1 for other codes tells
    // FinishLayout to leave the margins alone.
    static constexpr int kMargins[9] = {18, 24, 27, 36, 45, 54, 72, 90, 108};
    return code >= 1 && code <= 9 ? kMargins[code - 1] : -1;
}

// ---- reading ----------------------------------------------------------------------------------

CEncoreBytes CEncoreImporter::Take(std::size_t count)
{
    // The check stands before the cursor moves, so the slice and the new cursor position both lie
    // within the file.
    if (!m_file.Has(m_cursor, count))
        RaiseError(kErrBadFormat);
    CEncoreBytes bytes = m_file.Slice(m_cursor, count);
    m_cursor += count;
    return bytes;
}

CEncoreBytes CEncoreImporter::TakeChunk(std::string& tag, bool fullLength, bool lengthCountsHeader)
{
    CEncoreBytes header = Take(kChunkHeader);
    tag.assign(reinterpret_cast<const char*>(header.Data()), 4);
    // The short form ignores the upper half of the length field.
    std::size_t length = fullLength ? header.U32(4) : std::size_t(header.U16(4));
    // A stored length of 242 leaves a body of 234. One below 8 gives an empty body, because the
    // unsigned subtraction would otherwise wrap to a huge count.
    if (lengthCountsHeader)
        length = length >= kChunkHeader ? length - kChunkHeader : 0;
    return Take(length);
}

int16_t CEncoreImporter::Read(const std::vector<uint8_t>& file)
{
    m_file = CEncoreBytes(file.data(), file.size());
    m_cursor = 0;
    // Cleared first because the catch-all below returns whatever code it finds here, and one left
    // from earlier work would be reported for this file.
    gErrorCode = kErrNone;
    try {
        ReadHeader();
        if (m_version < kFirstLargeRecordVersion)
            ShowMessageId(kSeverityNote, kTextOldVersion, 0);
        // Comes after ReadHeader, so a file refused for its tag, version or counts never activates
        // the document.
        m_document.Activate();
        ReadTrackRecords();
        SizeScore();
        SetUpTracks();
        ReadPages();
        ReadLines();
        ReadBarsFirstPass();
        ReadTrailingChunks();
        FinishLayout();
        ReadBars();
    } catch (const std::bad_alloc&) {
        // Running out of memory has its own exception and is reported as such whatever gErrorCode
        // holds.
        return kErrOutOfMemory;
    } catch (...) {
        // An exception that left no code behind counts as a malformed file, so a failure cannot be
        // returned as success.
        return gErrorCode != kErrNone ? gErrorCode : kErrBadFormat;
    }
    return kErrNone;
}

void CEncoreImporter::ReadHeader()
{
    CEncoreBytes start = Take(8);
    // The format number is tested for the "MTIW" tag alone: 166 is refused as too old, 194 and 196
    // are accepted, and others are a bad format. "SCOW" files are judged by the version in the
    // header below.
    const uint32_t format = start.U32(4);
    if (start.TagIs(0, "SCOW")) {
        m_musicTime = false;
    } else if (start.TagIs(0, "MTIW")) {
        m_musicTime = true;
        if (format == 166)
            RaiseError(kErrForeignTooOld);
        if (format != 194 && format != 196)
            RaiseError(kErrBadFormat);
    } else {
        RaiseError(kErrBadFormat);
    }
    // Kept after this method because ReadPages and ReadLines take the file's own chunk counts from
    // it again, once SizeScore may have lowered m_pageCount and m_lineCount.
    m_header = Take(kHeaderSize);
    m_version = m_header.I16(32);
    if (m_version < kOldestVersion)
        RaiseError(kErrForeignTooOld);
    m_lineCount = m_header.I16(38);
    m_pageCount = m_header.I16(40);
    m_recordCount = m_header.U8(42);
    m_barCount = m_header.I16(44);
    m_headerFlags = m_header.U8(53);
    m_voiceMask = m_header.U8(55);
    // From here on there is at least one record, bar, system and page; the sharing out of bars and
    // systems below relies on it.
    if (m_recordCount < 1 || m_recordCount > kMaxTrackRecords || m_barCount < 1 ||
        m_lineCount < 1 || m_pageCount < 1)
        RaiseError(kErrBadFormat);
    // Every bar has its chunk header and record after this point: a count the file cannot hold
    // is refused before the score is sized for it.
    if (!m_file.Has(m_cursor, std::size_t(m_barCount) * (kChunkHeader + kBarRecordSize)))
        RaiseError(kErrBadFormat);
}

// Brings the three record layouts, small, large and UTF-16, into the 234-byte one, so that
// SetUpTracks and ReadLines can use one set of offsets. It also assigns score tracks to records by
// a running total: records of 1, 2 and 1 staves start at tracks 0, 1 and 3, with 4 tracks in all.
void CEncoreImporter::ReadTrackRecords()
{
    const bool large = m_version >= kFirstLargeRecordVersion;
    const std::size_t size = large ? kTrackRecordLarge : kTrackRecordSmall;
    m_records.resize(std::size_t(m_recordCount));
    m_firstTrack.resize(std::size_t(m_recordCount));
    int total = 0;
    for (int r = 0; r < m_recordCount; ++r) {
        std::string tag;
        // The record's chunk length counts its header; a record longer than the fields read is
        // skipped by that length, one shorter reads as zeros past its end.
        CEncoreBytes body = TakeChunk(tag, false, true);
        TTrackRecord& record = m_records[std::size_t(r)];
        if (large && body.Size() >= kWideTrackRecord) {
            // One such record is enough to mark the whole file. ReadTrailingChunks depends on the
            // flag for the printer settings and font names, so the track records must be read
            // first.
            m_wideTexts = true;
            const std::string name = WideText(body, 0, kWideNameBytes / 2, true);
            // At most 159 bytes are copied into the zeroed array, which keeps a zero at the end of
            // the name.
            std::memcpy(record.bytes.data(), name.data(), std::min(name.size(), kNameBytes - 1));
            // Moves the fields behind the long name back to where the 234-byte record has them:
            // the staff count at byte 2049 of the body lands at 161.
            std::memcpy(record.bytes.data() + kNameBytes, body.Data() + kWideNameBytes,
                        size - kNameBytes);
        } else {
            // Limited both by the body and by the record's size, so a short body leaves the
            // remaining bytes zero and a long one cannot overrun the array.
            std::memcpy(record.bytes.data(), body.Data(), std::min(body.Size(), size));
        }
        if (!large) {
            // The small record has its staff count at byte 33; it is copied to 161, where the
            // large layout keeps it.
            const int staves = record.bytes[33];
            std::fill(record.bytes.begin() + kTrackRecordSmall, record.bytes.end(), 0);
            record.bytes[161] = uint8_t(staves);
            // Selects 100 percent. The other fields past byte 104 stay zero, which gives clef 0,
            // channel 0 and no transposition.
            record.bytes[176] = 2;
        }
        // A count of zero still makes one staff, so no record is left without a track.
        record.staves = std::max<int>(record.bytes[161], 1);
        // The clef bytes of four staves fill 172 to 175; a fifth would run into the staff size at
        // 176.
        if (record.staves > 4)
            RaiseError(kErrBadFormat);
        m_firstTrack[std::size_t(r)] = total;
        total += record.staves;
    }
    // Tested on the sum, as 64 records of up to 4 staves could ask for 256 tracks.
    if (total > kMaxTracks)
        RaiseError(kErrBadFormat);
    m_trackCount = total;
}

void CEncoreImporter::SizeScore()
{
    // Systems and pages must hold the bars and systems the file names; more of them than bars
    // (or systems) cannot be laid out.
    m_lineCount = std::min(m_lineCount, m_barCount);
    // Cut after the system count, since it depends on it: 3 bars with 5 systems and 4 pages named
    // become 3 systems on 3 pages. Each page can then have a system and each system a bar.
    m_pageCount = std::min(m_pageCount, m_lineCount);
    m_bars.assign(std::size_t(m_barCount), TBarGeometry{});
    // Full size until SetUpTracks puts in the sizes from the records.
    m_staffSize.assign(std::size_t(m_trackCount), 100);
    // One buffer for each track and voice, at track * 8 + voice.
    m_lyrics.assign(std::size_t(m_trackCount) * kVoices, TLyricBuffer{});
    const auto tracks = int16_t(m_trackCount);
    const auto bars = int16_t(m_barCount);
    if (!m_score.GetTrackArray()->SetSize(tracks) || !m_score.GetBarArray()->SetSize(bars) ||
        !m_score.GetLineArray()->SetSize(int16_t(m_lineCount)) ||
        !m_score.GetPageArray()->SetSize(int16_t(m_pageCount)))
        RaiseMemoryError();
    m_score.UpdateCounts();
    for (int16_t t = 0; t < tracks; ++t) {
        CTrkBarArray& trkBars = *m_score.GetTrkBarArray(t);
        if (!trkBars.SetSize(bars))
            RaiseMemoryError();
        // Every track gets an entry for every bar, so 4 tracks of 100 bars make 400. Each is
        // constructed in its slot before Init gives it its track and bar numbers.
        for (int16_t b = 0; b < bars; ++b)
            if (!CTrkBar::Construct(trkBars.GetAt(b))->Init(t, b))
                RaiseMemoryError();
    }
}

void CEncoreImporter::SetUpTracks()
{
    for (int r = 0; r < m_recordCount; ++r) {
        const TTrackRecord& record = m_records[std::size_t(r)];
        const uint8_t* bytes = record.bytes.data();
        for (int s = 0; s < record.staves; ++s) {
            const int t = m_firstTrack[std::size_t(r)] + s;
            CTrack& track = *m_score.GetTrack(int16_t(t));
            const int clef = MapClef(bytes[172 + s]);
            // MapClef gives 11 for file clef 7. The kind has to be known before Init, which takes
            // it together with the clef.
            const bool percussion = clef == 11 || clef == 12;
            track.Init(percussion ? kTrackPercussion : kTrackPitched, clef, kFiveLineMask);
            track.Rec().element.index = int16_t(t);
            // The name belongs to the whole record, so an instrument on two staves has it set on
            // the upper track alone.
            if (s == 0) {
                char name[kTrackNameSize] = {};
                // The last byte stays zero, which ends a name that fills the buffer.
                std::memcpy(name, bytes, kTrackNameSize - 1);
                track.SetName(name);
            }
            track.Rec().trackFlags |= kTrackShowName;
            for (int v = 0; v < kVoices; ++v) {
                track.SetChannel(v, bytes[180 + v] & 0x0F);
                // The file's numbers are one higher than the score's: 1 becomes 0, and 0 becomes
                // -1.
                track.SetProgram(v, int(bytes[188 + v]) - 1, false);
                track.SetVolume(v, bytes[196 + v] & 0x7F, false);
                // One signed byte serves all voices and staves of the record; 0xF4, for example,
                // is -12.
                track.SetTranspose(v, int8_t(bytes[165]));
            }
            // A byte above 3 has no entry in the table and leaves the size that Init gave the
            // track.
            if (bytes[176] <= 3)
                track.Rec().staffSize = uint8_t(kStaffSizes[bytes[176]]);
            // Copied out for ReadLines, which sizes the staves of each system with it, and for
            // ScaleSize.
            m_staffSize[std::size_t(t)] = track.Rec().staffSize;
        }
    }
}

void CEncoreImporter::ReadPages()
{
    // Pages and systems of the file are taken as they come, then made to cover every system
    // and bar once, in order.
    for (int p = 0; p < m_header.I16(40); ++p) {
        std::string tag;
        CEncoreBytes body = TakeChunk(tag, false, false);
        // Surplus pages are still taken from the file, since the cursor has to arrive at the first
        // system's chunk.
        if (p >= m_pageCount)
            continue;
        CPage& page = *m_score.GetPage(int16_t(p));
        page.Init(&m_score);
        page.Rec().firstLine = int16_t(body.I16(0));
        page.Rec().lineCount = int16_t(std::max(body.I16(2), 1));
    }
    // The file's first-system numbers are not relied on: they are overwritten by a running count,
    // and just the number of systems per page is used as a wish.
    int next = 0;
    for (int p = 0; p < m_pageCount; ++p) {
        TPageRec& rec = m_score.GetPage(int16_t(p))->Rec();
        // What this page may take while leaving one system for each later page. With 10 systems on
        // 3 pages the first may have 8 at most; if it takes them, the other two get one each.
        const int left = m_lineCount - next - (m_pageCount - 1 - p);
        int count = std::clamp<int>(rec.lineCount, 1, std::max(left, 1));
        // The last page takes the remainder, so that no system is left without a page.
        if (p == m_pageCount - 1)
            count = m_lineCount - next;
        rec.firstLine = int16_t(next);
        rec.lineCount = int16_t(count);
        next += count;
    }
    RECT paper{};
    RECT printable{};
    // A starting sheet from the host. The file's own paper code stands behind the bars and is
    // applied in FinishLayout.
    m_score.GetHost().GetPaper(paper, printable);
    for (int p = 0; p < m_pageCount; ++p)
        m_score.GetPage(int16_t(p))->SetSheet(paper, printable);
}

void CEncoreImporter::ReadLines()
{
    // Every staff's per-record bytes, in track order.
    std::vector<int> joins;
    // Flattened from records to score tracks, because the loops below run over the tracks of a
    // system and do not know the records.
    std::vector<int> brackets;
    for (const TTrackRecord& record : m_records)
        for (int s = 0; s < record.staves; ++s) {
            joins.push_back(record.bytes[162 + s]);
            brackets.push_back(record.bytes[168 + s]);
        }

    // Turns the pages' ranges round, so that each system can be given its page when it is set up.
    std::vector<int> pageOfLine(std::size_t(m_lineCount), 0);
    for (int p = 0; p < m_pageCount; ++p) {
        const TPageRec& rec = m_score.GetPage(int16_t(p))->Rec();
        for (int l = rec.firstLine; l < rec.firstLine + rec.lineCount && l < m_lineCount; ++l)
            pageOfLine[std::size_t(l)] = p;
    }

    int nextBar = 0;
    for (int l = 0; l < m_header.I16(38); ++l) {
        std::string tag;
        CEncoreBytes body = TakeChunk(tag, false, false);
        // Surplus systems are read and dropped to bring the cursor to the first bar.
        if (l >= m_lineCount)
            continue;
        CLine& line = *m_score.GetLine(int16_t(l));
        if (!line.Init(m_score.GetPage(int16_t(pageOfLine[std::size_t(l)]))))
            RaiseMemoryError();
        TLineRec& rec = line.Rec();
        rec.pageIndex = int16_t(pageOfLine[std::size_t(l)]);
        const int linesLeft = m_lineCount - 1 - l;
        // Shares out bars as ReadPages shares out systems, keeping one for each later system: with
        // 20 bars in 4 systems the first can take 17 at most. The last system takes whatever is
        // left.
        int bars = std::clamp(body.I16(12), 1, std::max(m_barCount - nextBar - linesLeft, 1));
        if (l == m_lineCount - 1)
            bars = m_barCount - nextBar;
        rec.firstBar = int16_t(nextBar);
        rec.barCount = int16_t(bars);
        rec.firstBarLink = 0;
        // SetUpBar carries this index over when it initializes the bar, so it has to be set before
        // the bars are read.
        for (int b = nextBar; b < nextBar + bars; ++b)
            m_score.GetBar(int16_t(b))->SetLineIndex(l);
        nextBar += bars;

        CStaffArray* staves = line.GetStaves();
        if (!staves || !staves->SetSize(int16_t(m_trackCount)))
            RaiseMemoryError();
        line.RenumberStaves();
        int previousY = 0;
        bool seenVisible = false;
        int firstY = 0;
        for (int s = 0; s < m_trackCount; ++s) {
            CStaff& staff = *line.GetStaff(int16_t(s));
            staff.Init();
            const std::size_t at = std::size_t(kLineStaffStride * s);
            staff.SetClef(MapClef(body.U8(27 + at)));
            // Key codes above 14 are held at 14.
            staff.Rec().key = uint8_t(std::min(body.U8(28 + at), 14));
            staff.SetSizePercent(m_staffSize[std::size_t(s)]);
            // The sense is reversed: a zero byte in the record means joined.
            staff.SetFlagA(kStaffAJoined, joins[std::size_t(s)] == 0);
            const bool visible = body.U8(32 + at) != 0;
            staff.SetVisible(visible);
            const int y = body.I16(40 + at);
            staff.SetDistance(0);
            if (visible) {
                // Distances run from one visible staff to the next, at 20 score units per file
                // unit: y values of 40 and 100 give 1200. A hidden staff keeps distance 0 and
                // leaves previousY alone, so the staff after it is measured from the last visible
                // one.
                if (seenVisible && s != 0)
                    staff.SetDistance(int16_t(std::clamp((y - previousY) * 20, -32000, 32000)));
                if (!seenVisible)
                    firstY = y;
                seenVisible = true;
                previousY = y;
            }
        }
        // The first visible staff's y sets the offset: 50 gives 50 * 20 - 720 = 280. A system with
        // no visible staff gets -720.
        rec.topOffset = int16_t(std::clamp(seenVisible ? firstY * 20 - 720 : -720, -32000, 32000));
        for (int s = 0; s < m_trackCount; ++s) {
            const int code = brackets[std::size_t(s)];
            for (int half = 0; half < 2; ++half) {
                // Each half of the byte describes a bracket of its own, so a staff can open two.
                // Opening code 9 is closed by 5 and 10 by 6, looked for in the same half of the
                // later staves.
                const int opening = half == 0 ? code & 0x0F : code >> 4;
                if (opening != 9 && opening != 10)
                    continue;
                const int closing = opening == 9 ? 5 : 6;
                // The search starts below the opening staff and ends at the first match; an
                // opening code without its closing one adds no bracket.
                for (int e = s + 1; e < m_trackCount; ++e) {
                    const int other =
                        half == 0 ? brackets[std::size_t(e)] & 0x0F : brackets[std::size_t(e)] >> 4;
                    if (other == closing) {
                        // Code 10 gives kind 1 from either half, while code 9 gives 2 from the low
                        // half and 4 from the high one.
                        const int kind = opening == 10 ? 1 : (half == 0 ? 2 : 4);
                        line.AddBracket(kind, s, e, false);
                        break;
                    }
                }
            }
        }
    }
}

void CEncoreImporter::ReadBarsFirstPass()
{
    // Remembers where the bars begin, as the cursor moves on to the chunks behind them.
    m_barsStart = m_cursor;
    for (int b = 0; b < m_barCount; ++b) {
        CEncoreBytes header = Take(kChunkHeader);
        CEncoreBytes record = Take(kBarRecordSize);
        // This length covers the events alone; the 54-byte bar record before them is not part of
        // it. All 32 bits are used here.
        const uint32_t events = header.U32(4);
        if (!m_file.Has(m_cursor, events))
            RaiseError(kErrBadFormat);
        m_cursor += events;
        // Bars must be set up in rising order, because SetUpBar also changes the bar before the
        // one it is given.
        SetUpBar(b, record);
    }
}

void CEncoreImporter::SetUpBar(int index, const CEncoreBytes& record)
{
    TBarGeometry& geometry = m_bars[std::size_t(index)];
    geometry.right = record.I16(16);
    geometry.left = record.U8(11);
    geometry.endingMask = record.U8(15);
    // Just the top two bits are kept; the lower ones are used below for the pickup and the meter
    // change.
    geometry.flags = record.U8(14) & 0xC0;
    geometry.height1 = record.U8(18);
    geometry.height2 = record.U8(19);
    geometry.closed = record.U8(37) == 1;
    geometry.textLevel = record.U8(36);

    CBar& bar = *m_score.GetBar(int16_t(index));
    // Saved across Init, since ReadLines has already placed the bar in its system.
    const int32_t line = bar.GetLineIndex();
    bar.Init();
    bar.SetLineIndex(line);
    TBarRec& rec = bar.Rec();
    TMeter& meter = rec.meter;
    meter.numerator = uint8_t(record.U8(8));
    meter.denominator = uint8_t(record.U8(9));
    // A tempo of zero or less is replaced by 120.
    rec.tempo = int16_t(record.I16(0) > 0 ? record.I16(0) : 120);
    const bool common = record.U8(2) == 'c';
    const bool cut = record.U8(2) == 'C';
    const int flags = record.U8(14);
    // The cut sign wins over the numbers. Otherwise quarter meters take the numerator modulo 6
    // (3/4 gives 3, 6/4 gives 0), and eighth meters in threes take a third of it plus 6 (6/8 gives
    // 8, 12/8 gives 10). Anything else, such as 7/8, gets -1.
    if (cut)
        meter.SetStandard(1);
    else if (common || meter.denominator == 4)
        meter.SetStandard(meter.numerator % 6);
    else if (meter.denominator == 8 && meter.numerator % 3 == 0 && meter.numerator != 0)
        meter.SetStandard(meter.numerator / 3 + 6);
    else
        meter.SetStandard(-1);
    meter.symbolFlags = uint8_t((meter.symbolFlags & ~(kMeterCommonTime | kMeterCutTime)) |
                                (common ? kMeterCommonTime : 0) | (cut ? kMeterCutTime : 0));
    // The header bit works in reverse: courtesy meters are on when it is clear.
    if ((m_headerFlags & 0x20) == 0)
        meter.displayFlags |= kMeterCourtesy;
    meter.pulses = 0;
    meter.Calculate();
    rec.barFlags =
        uint8_t((rec.barFlags & ~(kBarPickup | kBarMeterChange)) |
                ((flags & 0x04) ? kBarPickup : 0) | ((flags & 0x02) ? kBarMeterChange : 0));
    // A meter change right after a pickup bar moves back to the pickup: that bar takes the new
    // meter and tempo, and this one loses its change flag. It has to follow Calculate so that the
    // finished meter is copied.
    if ((flags & 0x02) && index > 0) {
        CBar& previous = *m_score.GetBar(int16_t(index - 1));
        if (previous.IsPickup()) {
            previous.Rec().meter = meter;
            previous.Rec().tempo = rec.tempo;
            rec.barFlags &= uint8_t(~kBarMeterChange);
        }
    }
    // File units times 20, so a bar from 60 to 300 is 4800 wide; a right edge left of the left one
    // gives 0.
    rec.width = int16_t(std::clamp((geometry.right - geometry.left) * 20, 0, 32000));

    const int start = record.U8(12);
    const int end = record.U8(13);
    // A hidden start barline is put on the end of the previous bar, whose own end code was applied
    // one call earlier and is replaced here. The first bar has no neighbour and hides its own end
    // instead.
    if (start == 255) {
        if (index > 0)
            m_score.GetBar(int16_t(index - 1))->SetEndBarline(kBarlineInvisible);
        else
            bar.SetEndBarline(kBarlineInvisible);
    } else {
        const int kind = MapBarline(start);
        // A dashed start is likewise kept as the previous bar's end, with a standard start here so
        // that the line is not set twice.
        if (kind == kBarlineDashed && index > 0) {
            m_score.GetBar(int16_t(index - 1))->SetEndBarline(kBarlineDashed);
            bar.SetStartBarline(kBarlineStandard);
        } else {
            bar.SetStartBarline(kind);
        }
    }
    // The condition on the first bar keeps the invisible end that a start code of 255 has just
    // given it. End code 6 is looked up as 3, which gives kind 1, whereas a start code of 6 gives
    // kind 6.
    if (end == 255)
        bar.SetEndBarline(kBarlineInvisible);
    else if (end != 255 && !(index == 0 && start == 255))
        bar.SetEndBarline(MapBarline(end == 6 ? 3 : end));
}

void CEncoreImporter::ReadTrailingChunks()
{
    // Chunks follow until "FONT"; a file that ends before it ends the sections.
    while (m_file.Has(m_cursor, kChunkHeader)) {
        std::string tag;
        const std::size_t at = m_cursor;
        // The tag is looked at before anything is taken, because the length field is used for
        // these four tags and for no other.
        if (m_file.TagIs(at, "PREC") || m_file.TagIs(at, "TITL") || m_file.TagIs(at, "TEXT") ||
            m_file.TagIs(at, "FONT")) {
            CEncoreBytes body = TakeChunk(tag, false, false);
            if (tag == "PREC") {
                // The printer's settings record; in the files that keep their texts as UTF-16
                // its device name takes 64 bytes, not 32, and the fields follow it.
                const std::size_t at = m_wideTexts ? kWideDeviceName - kDeviceName : 0;
                const int scale = body.I16(at + kPrintScaleAt);
                // Without a positive scale, or in an older file, the orientation stays 1 and the
                // scale 100. The paper code is taken in either case.
                if (scale > 0 && m_version >= kFirstLargeRecordVersion) {
                    m_orientation = body.I16(at + kOrientationAt);
                    m_printScale = scale;
                }
                m_paperSize = body.I16(at + kPaperSizeAt);
            } else if (tag == "TITL") {
                ReadTitlePage(body);
            } else if (tag == "TEXT") {
                // Kept whole, as its entries are looked up by number when text items are made.
                m_text.assign(body.Data(), body.Data() + body.Size());
            } else {
                std::size_t n = 0;
                // Names are told apart by their closing zero alone, and a file's face number is
                // the position in this list. An empty name therefore still takes a place, or the
                // later numbers would shift.
                while (n < body.Size()) {
                    if (m_wideTexts) {
                        std::size_t length = 0;
                        while (body.Has(n + 2 * length, 2) && body.I16(n + 2 * length) != 0)
                            ++length;
                        m_fontNames.push_back(WideText(body, n, length, false));
                        // Length counts characters, so "Arial" with its zero moves on by 12 bytes,
                        // against 6 in the byte-text form.
                        n += 2 * (length + 1);
                        continue;
                    }
                    const std::size_t length = body.TextLength(n, body.Size());
                    m_fontNames.emplace_back(reinterpret_cast<const char*>(body.Data() + n),
                                             length);
                    n += length + 1;
                }
                // Leaves the loop over the chunks; whatever follows the font names is not read.
                break;
            }
        } else {
            // Another tag: only its header is passed over.
            m_cursor += kChunkHeader;
        }
    }
}

void CEncoreImporter::ReadTitlePage(const CEncoreBytes& body)
{
    // The layout is told by size, ten records making 21120 bytes, and not by m_wideTexts.
    if (body.Size() >= kWideTitleRecord * kWideTitleRecords) {
        ReadWideTitlePage(body);
        return;
    }
    constexpr std::size_t kRecord = 96;
    // Where each title block's records lie: sets 0-2, the four single texts, set 3.
    struct TSet
    {
        int block;
        int count;
        std::size_t stride;
    };
    // In file order, with block 3 last and its records 160 bytes apart instead of 96. The row
    // marked 4 stands for four blocks, 4 to 7, of one line each, which is why the loop turns its
    // counter into a block number there.
    static constexpr TSet kSets[] = {
        {0, 3, kRecord}, {1, 3, kRecord}, {2, 4, kRecord}, {4, 4, kRecord}, {3, 4, kRecord + 64}};
    std::size_t at = 0;
    for (const TSet& set : kSets) {
        for (int n = 0; n < set.count; ++n, at += set.stride) {
            const int block = set.block == 4 ? 4 + n : set.block;
            const int lineIndex = set.block == 4 ? 0 : n;
            TTitleText& title = m_document.GetTitleText(block);
            TTitleLine& line = title.lines[lineIndex];
            char text[64] = {};
            // At most 63 bytes are copied, so the zeroed buffer still ends in a zero.
            const std::size_t length = body.TextLength(at + 32, 63);
            if (length > 0)
                std::memcpy(text, body.Data() + at + 32, length);
            title.SetText(lineIndex, text);
            const int size = body.I16(at + 12);
            // A size outside 1 to 999, or a record that ends too early, leaves the line with the
            // style it already had and records no face for it.
            if (body.Has(at + 10, 6) && size > 0 && size < 1000) {
                // The face is a number of the file's font names, which follow the title page:
                // it is looked up when the score is finished.
                m_titleFaces.push_back({block, lineIndex, body.I16(at + 10)});
                line.style.size = int16_t(size);
                line.style.style = uint8_t(body.U8(at + 14) & ~0x04);
            }
            if (set.block == 4) {
                int alignment = body.U8(at + 16);
                // Code 6 counts as 1; for the rest the low two bits are used, with 3 brought down
                // to 2.
                if (alignment == 6)
                    alignment = 1;
                title.alignment = int16_t(std::clamp(alignment & 3, 0, 2));
            }
        }
    }
    // The texts end at 14 * 96 + 4 * 160 = 1984, so the nine fonts start at 2304 and, after a gap
    // of 10 bytes, the margin code is at 2404.
    at += 320;
    for (TFontSpec6& spec : m_titleFonts) {
        spec.face = body.I16(at);
        spec.size = body.I16(at + 2);
        spec.style = body.I16(at + 4);
        at += 10;
    }
    at += 10;
    m_marginCode = body.I16(at);
}

void CEncoreImporter::ReadWideTitlePage(const CEncoreBytes& body)
{
    // The ten records: two title lines, the instructions, two composer lines, the header and the
    // footer (each with its alignment at byte 16), then three copyright lines.
    struct TPlace
    {
        int block;
        int line;
    };
    static constexpr TPlace kPlaces[kWideTitleRecords] = {{0, 0}, {0, 1}, {1, 0}, {2, 0}, {2, 1},
                                                          {4, 0}, {5, 0}, {3, 0}, {3, 1}, {3, 2}};
    std::size_t at = 0;
    for (const TPlace& place : kPlaces) {
        TTitleText& title = m_document.GetTitleText(place.block);
        TTitleLine& line = title.lines[place.line];
        // The text is cut to what a title line can hold, even though the record has room for more.
        title.SetText(place.line,
                      WideText(body, at + 32, TTitleLine::kTextSize - 1, false).c_str());
        const int size = body.I16(at + 12);
        if (size > 0 && size < 1000) {
            m_titleFaces.push_back({place.block, place.line, body.I16(at + 10)});
            line.style.size = int16_t(size);
            line.style.style = uint8_t(body.U8(at + 14) & ~0x04);
        }
        if (place.block >= 4) {
            int alignment = body.U8(at + 16);
            if (alignment == 6)
                alignment = 1;
            title.alignment = int16_t(std::clamp(alignment & 3, 0, 2));
        }
        at += kWideTitleRecord;
    }
    // The fonts follow the ten records directly at 21120, and the margin code comes straight after
    // them at 21190, without the gaps of the byte-text page.
    for (int f = 0; f < kWideTitleFonts; ++f, at += 10) {
        TFontSpec6& spec = m_titleFonts[std::size_t(f)];
        spec.face = body.I16(at);
        spec.size = body.I16(at + 2);
        spec.style = body.I16(at + 4);
    }
    m_marginCode = body.I16(at);
}

int CEncoreImporter::MapFace(int fileFace) const
{
    // A face the file does not name, or this machine lacks, is drawn in the text font (never in
    // the music font that heads the list).
    const int fallback = gTextFont.font >= 0 ? gTextFont.font : 0;
    if (!gFontList || fileFace < 0 || std::size_t(fileFace) >= m_fontNames.size())
        return fallback;
    const std::string& name = m_fontNames[std::size_t(fileFace)];
    // Leading characters are dropped one at a time until the rest is a known face: "xArial" is
    // tried whole, then as "Arial". The longest ending that matches is used.
    for (std::size_t drop = 0; drop < name.size(); ++drop) {
        const int16_t found = gFontList->FindFace(name.c_str() + drop, false);
        if (found >= 0)
            return found;
    }
    return fallback;
}

int CEncoreImporter::ScaleSize(int value) const
{
    // Depends on the track being read, so m_trackIndex must be current; an index past the sizes
    // counts as 100 percent.
    const int percent =
        m_trackIndex < int(m_staffSize.size()) ? m_staffSize[std::size_t(m_trackIndex)] : 100;
    // Enlarges a value to make up for a reduced staff: 12 on an 80 percent staff becomes 15. The
    // division drops fractions, and a zero percentage returns the value as it is.
    return percent == 0 ? value : value * 100 / percent;
}

void CEncoreImporter::FinishLayout()
{
    m_score.Renumber();
    // The file's sheet and orientation become the score's page setup.
    int32_t width = 0;
    int32_t height = 0;
    for (const TSheet& sheet : kSheets)
        if (sheet.code == m_paperSize) {
            width = sheet.width;
            height = sheet.height;
        }
    // Any orientation other than 1 is landscape; a file without printer settings keeps the initial
    // 1 and is portrait.
    const bool landscape = m_orientation != 1;
    if (width > 0 || landscape) {
        // Landscape with an unknown paper code turns the printer's own sheet. The shorter side
        // becomes the width because the sheet is passed upright, with the turn as a separate
        // argument. Portrait with an unknown code never gets here and keeps the current paper.
        if (width == 0) {
            const CPaperSetup& printer = m_document.GetPrinterPhysicalPaper();
            width = std::min(printer.GetWidth(), printer.GetHeight());
            height = std::max(printer.GetWidth(), printer.GetHeight());
        }
        m_document.GetPrinterHolder().ChooseSheet(width, height, landscape);
        m_document.ReadPrinterPaper(true);
    }
    const int margin = MarginPoints(m_marginCode);
    if (margin > 0)
        m_document.SetPaperMargins(margin, margin, margin, margin);
    m_document.SetPrintScaleValue(int16_t(m_printScale));
    m_document.SetPrintScale(m_printScale);
    m_document.ApplyPaperSize(false, false);
    // Systems are laid out after the paper, margins and scale are set, and the pages are updated
    // last, once every system has its layout.
    for (int16_t l = 0; l < m_score.GetLineCount(); ++l) {
        CLine& line = *m_score.GetLine(l);
        line.LayoutStaves();
        line.Layout();
        line.CalcLeftMargin();
    }
    m_document.UpdatePages(true);
}

int CEncoreImporter::NoteArea(int barOffset, int* before) const
{
    const int b = m_barIndex + barOffset;
    // A bar outside the score has no note area; `before` is then left untouched, so a caller has
    // to give it a value first.
    if (b < 0 || b >= m_barCount)
        return 0;
    const TBarGeometry& geometry = m_bars[std::size_t(b)];
    const CBar* bar = m_score.GetBar(int16_t(b));
    const bool first = bar && bar->IsFirstInLine();
    // The older files place their first notes a few units from the bar's left edge, in every
    // bar: their x counts over the bar's whole width. The later ones leave room at both ends.
    const bool whole = m_version < kFirstLargeRecordVersion;
    // In the later files 4 units stay free on the right and 12 or 8 on the left, the larger for
    // the first bar of a system. A bar 200 units wide has a note area of 184 there and 188
    // elsewhere.
    if (before)
        *before = whole ? 0 : first ? 12 : 8;
    return std::max(geometry.right - geometry.left - (whole ? 0 : first ? 16 : 12), 0);
}

int CEncoreImporter::ToBarPosition(int x, int barOffset) const
{
    int before = 0;
    const int width = NoteArea(barOffset, &before);
    // Also keeps the division below from dividing by zero.
    if (width == 0)
        return 0;
    // In a later file's bar of 200 units that is not first in its system, x = 102 gives (102 - 8)
    // * 1024 / 188 = 512, the middle. An x left of the note area gives a negative position and one
    // right of it more than 1024; neither is cut to the bar.
    const int position = ((x - before) * 1024) / width;
    // Held to the range of a signed 16-bit number.
    return std::clamp(position, -32768, 32767);
}
