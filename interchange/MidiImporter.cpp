#include "interchange/MidiImporter.h"

#include "editing/MergeNoteAndRest.h"
#include "foundation/Errors.h"
#include "foundation/Strings.h"
#include "interchange/MidiImportHost.h"
#include "interchange/MidiImportOptions.h"
#include "interchange/SplitTitleText.h"
#include "interchange/Transcriber.h"
#include "model/Bar.h"
#include "model/InstrumentEntry.h"
#include "model/InstrumentHost.h"
#include "model/ItemArray.h"
#include "model/KindRegistry.h"
#include "model/Line.h"
#include "model/Page.h"
#include "model/Score.h"
#include "model/Staff.h"
#include "model/StaffArray.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "model/TrkBarArray.h"
#include "model/ZinDoc.h"
#include "notation/BarNumber.h"
#include "notation/Beamer.h"
#include "notation/Durations.h"
#include "notation/RawHead.h"
#include "notation/Tempo.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kTextLayingOut = 3216;
constexpr int kTextConverting = 3217;
constexpr int kTextJustifying = 3218;
constexpr int kTextConductor = 3219;
constexpr int kFinalBarline = 4;
constexpr int kPercussionClef = 11;
constexpr int16_t kFirstIndent = 2160; // page units: one and a half inches
constexpr int kManyTracks = 8;
constexpr int kNarrowPaper = 800; // points of printable width
// Page units added (with 480) between the staves of a system, groups of staves and systems.
constexpr int16_t kImportStaffSpacing = 600;
constexpr int16_t kImportGroupSpacing = 720;
constexpr int16_t kImportSystemSpacing = 840;
constexpr int16_t kWideZoom = 125;
constexpr int kImportVoices = 8;

// A program change became an expression at its time, placed where that time lay before the
// bar was spaced; once the bar's notes have their places, it goes to the place of its time among
// them, so that it stays between the notes it falls between.
void PlaceExpressionsAmongNotes(CScore& score, int16_t barIndex)
{
    CBar& bar = *score.GetBar(barIndex);
    for (int16_t t = 0; t < score.GetTrackCount(); ++t) {
        CTrkBar& trkBar = *score.GetTrkBar(t, barIndex);
        for (CBarItem* item = trkBar.GetItems(); !item->IsEnd(); item = item->GetNext()) {
            if (item->Header().length <= 0)
                break;
            if (!item->IsDeleted() && item->IsExpression())
                item->SetPosition(int16_t(bar.TimeToPos(item->Rec().time)));
        }
    }
}

// A tempo mark stands above the notes of the top staff beneath it.
void RaiseTempoMarks(CScore& score, int16_t barIndex)
{
    CBar& bar = *score.GetBar(barIndex);
    CTrkBar* top = score.GetTrackCount() > 0 ? score.GetTrkBar(0, barIndex) : nullptr;
    if (!top)
        return;
    const int count = bar.GetItems() ? bar.GetItems()->GetCount() : 0;
    CBarItem* item = bar.GetFirstItem();
    for (int n = 0; item && n < count; ++n, item = item->GetNext())
        if (!item->IsDeleted() && item->IsTempo())
            item->As<CTempo>().RaiseOverNotes(*top, bar);
}

// Whether a drum-map entry of the percussion track puts its notes in the voice.
bool ImportDrumVoiceUsed(const CTrack& track, int voice)
{
    const TTrackRec& rec = track.Rec();
    for (int e = 0; e < kDrumEntries; ++e)
        if (rec.drumPitches[e] != 0 && rec.drumVoices[e] == voice)
            return true;
    return false;
}

// How many voices own a note in the track-bar.
int ImportVoicesWithNotes(CTrkBar& trkBar)
{
    unsigned voices = 0;
    for (CBarItem* item = trkBar.GetItems(); !item->IsEnd(); item = item->GetNext()) {
        if (item->Header().length <= 0)
            break;
        if (!item->IsDeleted() && item->IsNote())
            voices |= 1U << (item->GetVoice() & 7);
    }
    return std::popcount(voices);
}

// Each rest of the voice that directly follows one of its notes is offered to the note, so
// that a short drum stroke and its rest read as one note; then the voice is beamed.
void ImportMergeDrumRests(CTrkBar& trkBar, int voice)
{
    trkBar.MakeCurrent();
    CRawHead* previous = nullptr;
    for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (item->Header().length <= 0)
            break;
        if (item->IsDeleted() || !item->IsNoteOrRest() || item->GetVoice() != voice)
            continue;
        auto& head = item->As<CRawHead>();
        if (item->IsRest() && previous && MergeNoteAndRest(trkBar, *previous, head))
            continue; // the note now holds through the rest, which is deleted
        previous = item->IsNote() ? &head : nullptr;
    }
    trkBar.Compact();
    trkBar.AutoBeam(voice, 0);
}

int MidiImporterTrackClef(uint8_t clef)
{
    return clef == kImportPercussion ? kPercussionClef : clef;
}

} // namespace

int16_t CMidiImporter::Import(CZinDoc& document, const void* bytes, std::size_t size,
                              const char* fileName)
{
    m_document = &document;
    m_score = &document.GetScore();
    m_file.Attach(bytes, size);
    if (const int16_t code = Scan())
        return code;
    m_table.fileName = fileName ? fileName : "";
    m_table.optimize = false;
    if (const TMidiImportOptions* options = GetMidiImportOptions()) {
        ApplyMidiImportOptions(*options, m_table);
        if (options->inspect && !options->inspect(m_table))
            return kErrCancelled;
    }
    if (!GetMidiImportHost().RunImportDialog(m_table))
        return kErrCancelled;
    return Convert();
}

// ---- the scan ----------------------------------------------------------------------------------

int16_t CMidiImporter::Scan()
{
    const TMidiHeader& header = m_file.GetHeader();
    if (std::memcmp(header.tag, "MThd", 4) != 0 || header.format < 0 || header.format > 1 ||
        header.division <= 0 || header.trackCount <= 0)
        return kErrBadFormat;
    const std::string fileName = m_table.fileName;
    m_table = TImportTable{};
    m_table.fileName = fileName;
    m_table.format = header.format;
    m_table.mapChannels = header.format == 0;
    const int rows =
        header.format == 0 ? 1 : std::min<int>(header.trackCount - 1, TImportTable::kMaxRows);
    m_table.scannedCount = int16_t(rows);
    for (int r = 0; r < TImportTable::kMaxRows; ++r) {
        TImportRow& row = m_table.scanned[r];
        const std::string name = GetResString(kTextImportTrack) + " " + std::to_string(r + 1);
        std::snprintf(row.name, sizeof row.name, "%s", name.c_str());
        row.chunk = int16_t(r + 1);
    }
    std::vector<TScanMeter> meters{TScanMeter{}};
    for (int k = 0; k < header.trackCount; ++k)
        if (const int16_t code = ScanChunk(k, meters))
            return code;
    for (int r = 0; r < rows; ++r) {
        TImportRow& row = m_table.scanned[r];
        int used = 0;
        for (const TChannelStats& s : row.stats)
            used += s.used ? 1 : 0;
        if (used == 0)
            row.stats[0].used = 1;
        else if (used > 1 && rows == 1)
            m_table.mapChannels = true;
        else if (used > 1)
            row.voices = 1;
    }
    m_table.GuessStaves();
    return kErrNone;
}

int16_t CMidiImporter::ScanChunk(int chunk, std::vector<TScanMeter>& meters)
{
    if (!m_file.FindTrack(chunk))
        return kErrBadFormat;
    const bool formatZero = m_table.format == 0;
    TImportRow* row = nullptr;
    if (formatZero) {
        row = &m_table.scanned[0];
        row->chunk = 0;
    } else if (chunk > 0 && chunk - 1 < m_table.scannedCount) {
        row = &m_table.scanned[chunk - 1];
        row->chunk = int16_t(chunk);
    }
    // Every chunk's bars change their length where the first chunk's meters do.
    const auto lengthOf = [&meters](int32_t bar) {
        int32_t length = meters.front().length;
        for (const TScanMeter& meter : meters)
            if (meter.bar <= bar)
                length = meter.length;
        return length;
    };
    TSmfEvent event;
    int32_t barIndex = 0;
    int32_t barStart = 0;
    int32_t barLength = lengthOf(0);
    for (;;) {
        const bool more = m_file.ReadEvent(event);
        // The track's end, or a note ending, on a bar line closes the bar before it.
        const bool closing = !more || CMidiFile::IsNoteOff(event);
        while (int64_t(event.time) >= int64_t(barStart) + barLength) {
            if (closing && int64_t(event.time) == int64_t(barStart) + barLength)
                break;
            barStart += barLength;
            ++barIndex;
            if (barIndex >= CMidiFile::kMaxBars)
                return kErrBadFormat;
            barLength = lengthOf(barIndex);
        }
        m_table.barCount = int16_t(std::max<int32_t>(m_table.barCount, barIndex + 1));
        if (!more)
            break;
        const int status = event.status;
        if (status == 0xFF) {
            const int type = event.metaType;
            if ((type == 0x01 || type == 0x03) && event.time == 0 && chunk != 0 && row &&
                !row->named) {
                int n = 0;
                while (n < event.length && n < 31 && event.data[n] != 0)
                    ++n;
                std::memset(row->name, 0, sizeof row->name);
                std::memcpy(row->name, event.data, std::size_t(n));
                row->named = 1;
            } else if (type == 0x20 && event.time == 0 && chunk != 0 && row && event.length >= 1 &&
                       event.data[0] <= 15) {
                row->channel = event.data[0];
            } else if (type == 0x58 && chunk == 0 && event.length >= 4 && event.data[0] != 0 &&
                       event.data[1] <= 7 && event.data[3] != 0) {
                TMeter meter{};
                meter.numerator = event.data[0];
                meter.denominator = uint8_t(1 << event.data[1]);
                meter.Calculate();
                // The meter holds for the whole bar the event lies in, and for those after it.
                std::erase_if(meters, [barIndex](const TScanMeter& m) {
                    return m.bar >= barIndex && m.bar > 0;
                });
                if (barIndex == 0)
                    meters.front().length = meter.barLength;
                else
                    meters.push_back({barIndex, meter.barLength});
                barLength = meter.barLength;
                event.multiplier = 3840 / event.data[3];
            } else if (type == 0x59 && event.time == 0 && event.length >= 1) {
                const int code = CMidiFile::KeyCodeOf(int8_t(event.data[0]));
                if (code >= 0 && chunk == 0)
                    for (TImportRow& each : m_table.scanned)
                        each.key = int16_t(code);
                else if (code >= 0 && row)
                    row->key = int16_t(code);
            }
        } else if (status >= 0x80 && status <= 0xEF && row && (formatZero || chunk > 0)) {
            TChannelStats& stats = row->stats[status & 0x0F];
            stats.used = 1;
            const int kind = status & 0xF0;
            if (kind == 0x90) {
                const uint8_t key = event.data[0] & 0x7F;
                stats.highest = std::max(stats.highest, key);
                stats.lowest = std::min(stats.lowest, key);
                stats.above55 += key > 55 ? 1 : 0;
                stats.below67 += key < 67 ? 1 : 0;
                ++stats.notes;
            } else if (kind == 0xC0 && barIndex == 0 && stats.notes == 0) {
                stats.firstProgram = int16_t(event.data[0] & 0x7F);
            }
        }
    }
    return kErrNone;
}

// ---- building the score ------------------------------------------------------------------------

int16_t CMidiImporter::Convert()
{
    std::vector<TImportRow> staves;
    for (int r = 0; r < m_table.rowCount; ++r) {
        const TImportRow& row = m_table.rows[r];
        if (!row.include)
            continue;
        const std::size_t needed = row.splitKey >= 0 ? 2 : 1;
        if (staves.size() + needed > std::size_t(TImportTable::kMaxRows))
            break;
        staves.push_back(row);
        if (row.splitKey >= 0) {
            TImportRow lower = row;
            lower.clef = kImportBass;
            lower.splitKey = -1;
            staves.push_back(lower);
        }
    }
    if (staves.empty())
        return kErrCancelled;
    m_table.rowCount = int16_t(staves.size());
    std::copy(staves.begin(), staves.end(), m_table.rows);

    IMidiImportHost& host = GetMidiImportHost();
    host.BeginProgress(kTextConverting, GetResString(kTextConductor), m_table.barCount);
    gErrorCode = kErrNone;
    int16_t code = kErrNone;
    try {
        if (!BuildStaves())
            code = kErrOutOfMemory;
        else
            code = ImportTracks();
        if (code == kErrNone)
            LayOut();
        code = code != kErrNone ? code : gErrorCode;
    } catch (...) {
        code = gErrorCode != kErrNone ? gErrorCode : int16_t(-1);
    }
    host.EndProgress();
    return code;
}

bool CMidiImporter::BuildStaves()
{
    CScore& score = *m_score;
    score.MakeCurrent();
    if (!score.SetSize(m_table.barCount, m_table.rowCount))
        return false;
    for (int16_t i = 0; i < m_table.rowCount; ++i) {
        const TImportRow& row = m_table.rows[i];
        CTrack& track = *score.GetTrack(i);
        const bool percussion = row.clef == kImportPercussion;
        const int clef = MidiImporterTrackClef(row.clef);
        track.Init(percussion ? kTrackPercussion : kTrackPitched, clef, track.Rec().lineMask);
        track.SetName(row.name);
        track.SetClef(clef);
        track.SetTransposedClef(clef);
        track.SetKey(row.key);
        // A new track's voices hold no channel of their own yet (a voice's channel cannot say
        // "none"): a row with notes gives them its channel; a channel prefix read later wins.
        if (m_table.format == 0 || row.stats[0].notes > 0) {
            for (int v = 0; v < kTrackVoices; ++v)
                track.SetChannel(v, row.channel);
        }
        track.Rec().trackFlags |= kTrackShowName;
        if (percussion) {
            for (int v = 0; v < kTrackVoices; ++v)
                track.SetStemDirection(v, 1);
            // No key signature, flat beams (the staff's bits: the track's own would mute or
            // solo it).
            track.Rec().staffFlags &= uint8_t(~kStaffKeySignature);
            track.Rec().staffFlags |= kStaffFlatBeams;
            track.SetHighNote(127);
            track.SetLowNote(0);
        }
    }
    for (int16_t l = 0; l < score.GetLineCount(); ++l) {
        CLine& line = *score.GetLine(l);
        for (int16_t i = 0; i < m_table.rowCount; ++i) {
            const TImportRow& row = m_table.rows[i];
            CStaff& staff = *line.GetStaff(i);
            staff.SetClef(MidiImporterTrackClef(row.clef));
            staff.Rec().key = uint8_t(row.key);
            if (row.splitKey >= 0 && i + 1 < m_table.rowCount) {
                line.AddBracket(kJoinBarlines, i, i + 1, false);
                line.AddBracket(kBracketBrace, i, i + 1, false);
            }
        }
    }
    score.Renumber();
    unsigned char numberRecord[CBarNumber::kLength] = {};
    auto* number = reinterpret_cast<CBarNumber*>(numberRecord);
    number->Header().length = CBarNumber::kLength;
    ConstructItemOfKind(CBarNumber::kKind, number);
    number->InitDefaults();
    number->CBarItem::Rec().flags |= kItemInvisible;
    score.GetBar(0)->ReplaceBarNumber(*number);
    score.Renumber();
    return true;
}

int16_t CMidiImporter::ImportTracks()
{
    IMidiImportHost& host = GetMidiImportHost();
    m_file.SetScore(m_score);
    std::string title, copyright;
    if (const int16_t code = m_file.ReadConductorTrack(title, copyright))
        return code;
    if (!title.empty())
        SplitTitleText(title, m_document->GetTitleText(TTitleText::kTitle));
    if (!copyright.empty())
        SplitTitleText(copyright, m_document->GetTitleText(TTitleText::kCopyright));
    for (int16_t i = 0; i < m_table.rowCount; ++i) {
        const TImportRow& row = m_table.rows[i];
        const int16_t filter = m_table.mapChannels ? int16_t(row.channel) : int16_t(-1);
        std::string message = std::to_string(m_table.format == 0 ? 1 : row.chunk);
        if (m_table.mapChannels)
            message += "-" + std::to_string(row.channel + 1);
        const int bars = m_score->GetBarCount();
        host.SetProgress(kTextConverting, message, row.transcribe ? 2 * bars : bars);
        if (const int16_t code = m_file.ReadTrack(row.chunk, i, filter, row.splitKey))
            return code;
        CTrack& track = *m_score->GetTrack(i);
        if (track.IsPercussion() && track.BuildDrumMap(*m_score->GetTrkBarArray(i)) > 0 &&
            row.voices == 0)
            track.ApplyDrumVoices(*m_score->GetTrkBarArray(i));
        if (row.transcribe) {
            const int16_t grid = CDurations::GetDuration(row.quantize, row.quantizeDots, 0, 0);
            gTranscriber.Setup(m_score, grid > 0 ? grid : int16_t(120), true, true,
                               row.voices == 1);
            const int16_t last = int16_t(m_score->GetBarCount() - 1);
            if (const int16_t code = gTranscriber.TranscribeBars(i, 0, last, 0))
                return code;
            // One voice per drum-map voice: the notes that went to the others are notated too.
            if (track.IsPercussion() && row.voices == 0)
                for (int voice = 1; voice < kImportVoices; ++voice)
                    if (ImportDrumVoiceUsed(track, voice))
                        if (const int16_t code =
                                gTranscriber.TranscribeBars(i, 0, last, int16_t(voice)))
                            return code;
            if (row.splitKey >= 0 && i + 1 < m_table.rowCount)
                if (const int16_t code = gTranscriber.TranscribeBars(int16_t(i + 1), 0, last, 0))
                    return code;
        }
        if (row.splitKey >= 0)
            ++i; // the lower staff's notes came with the split
    }
    // A staff named as an instrument of the library is shown by that instrument's abbreviation
    // on the later systems.
    IInstrumentHost& instruments = GetInstrumentHost();
    for (int16_t t = 0; t < m_score->GetTrackCount(); ++t) {
        CTrack& track = *m_score->GetTrack(t);
        const int entry = instruments.FindInstrument(track.Rec().name);
        TInstrumentEntry instrument;
        if (entry >= 0 && instruments.GetInstrument(entry, instrument))
            track.SetAbbreviation(instrument.abbreviation);
    }
    for (int16_t t = 0; t < m_score->GetTrackCount(); ++t) {
        CTrack& track = *m_score->GetTrack(t);
        if (!track.IsPercussion())
            continue;
        track.ApplyDrumMap(*m_score->GetTrkBarArray(t));
        const CBarByBarBeaming barByBar; // each bar's voices are beamed after the bar before
        for (int16_t b = 0; b < m_score->GetBarCount(); ++b) {
            CTrkBar& trkBar = *m_score->GetTrkBar(t, b);
            for (int voice = 0; voice < kImportVoices; ++voice)
                if (ImportDrumVoiceUsed(track, voice))
                    ImportMergeDrumRests(trkBar, voice);
            // Each drum voice was written alone, its stems turned by its own lines; where two
            // voices play in the bar, the upper one's stems go up and the lower one's down, so
            // that no stem runs through the other voice's heads.
            if (ImportVoicesWithNotes(trkBar) > 1)
                trkBar.SetVoiceStems();
        }
    }
    return kErrNone;
}

void CMidiImporter::LayOut()
{
    IMidiImportHost& host = GetMidiImportHost();
    CScore& score = *m_score;
    score.PropagateAttributes();
    m_document->UpdatePages(false);
    host.SetProgress(kTextJustifying, std::string(), score.GetBarCount());
    const int16_t lastTrack = int16_t(score.GetTrackCount() - 1);
    for (int16_t b = 0; b < score.GetBarCount(); ++b) {
        if (!host.StepProgress())
            RaiseError(kErrCancelled);
        CBar& bar = *score.GetBar(b);
        if (!bar.Respace(0, lastTrack))
            RaiseError(kErrOutOfMemory);
        PlaceExpressionsAmongNotes(score, b);
        RaiseTempoMarks(score, b);
        if (b == score.GetBarCount() - 1)
            bar.SetEndBarline(kFinalBarline);
        if (bar.IsFirstInLine())
            if (CLine* line = bar.GetLine())
                line->CalcLeftMargin();
    }
    host.SetProgress(kTextLayingOut, std::string(), score.GetLineCount() + 1);
    score.GetLine(0)->Rec().leftIndent = kFirstIndent;
    // The pages' staves take the import's spacing; the layout below flows the systems onto the
    // pages afresh, so they are not flowed here.
    for (int16_t p = 0; p < score.GetPageCount(); ++p) {
        TPageRec& page = score.GetPage(p)->Rec();
        page.staffSpacing = kImportStaffSpacing;
        page.groupSpacing = kImportGroupSpacing;
        page.systemSpacing = kImportSystemSpacing;
        score.GetPage(p)->RespaceStaves(false);
    }
    score.RecalcLayout();
    // Flowing stops where Cancel is held: the import is given up rather than kept with pages
    // flowed only part of the way.
    if (!host.StepProgress())
        RaiseError(kErrCancelled);
    // The layout left every page's staff distances measured; hiding staves changes them.
    if (m_table.optimize) {
        score.AutoHideStaves();
        for (int16_t p = 0; p < score.GetPageCount(); ++p)
            score.GetPage(p)->CalcStaffDistances();
    }
    score.FitPrintScale();
    score.RecalcLayout();
    if (!host.StepProgress())
        RaiseError(kErrCancelled);
    for (int16_t p = 0; p < score.GetPageCount(); ++p)
        score.GetPage(p)->FillPage();
    // The items of track-bars with several voices are placed once more in the widths the bars
    // are now drawn at: notes of two voices pushed apart stand as far apart as their bar is
    // stretched, and the accidentals beside them are stacked for that.
    for (int16_t b = 0; b < score.GetBarCount(); ++b) {
        score.GetBar(b)->MakeCurrent();
        for (int16_t t = 0; t <= lastTrack; ++t)
            if (CTrkBar* trkBar = score.GetTrkBar(t, b);
                trkBar && ImportVoicesWithNotes(*trkBar) > 1) {
                trkBar->MakeCurrent();
                trkBar->PlaceItems(-1);
            }
    }
    RECT printable{};
    m_document->GetPrinterPrintable(score, printable);
    if (score.GetTrackCount() > kManyTracks && printable.right - printable.left < kNarrowPaper)
        m_document->SetZoom(kWideZoom, false);
}
