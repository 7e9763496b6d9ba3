// Building a new score from the New Score settings, sizing a score's bars and tracks, and giving
// the tracks their MIDI channels.
#include "model/Score.h"

#include "foundation/Ticks.h"
#include "model/Bar.h"
#include "model/BarArray.h"
#include "model/BarItem.h"
#include "model/InstrumentHost.h"
#include "model/ItemArray.h"
#include "model/Line.h"
#include "model/LineArray.h"
#include "model/Meter.h"
#include "model/Midi.h"
#include "model/NewScoreSettings.h"
#include "model/Page.h"
#include "model/PageArray.h"
#include "model/ScoreFlowHost.h"
#include "model/ScoreHost.h"
#include "model/Staff.h"
#include "model/StaffArray.h"
#include "model/Track.h"
#include "model/TrackArray.h"
#include "model/TrkBar.h"
#include "model/TrkBarArray.h"
#include "model/ZinDoc.h"
#include "model/KindRegistry.h"
#include "notation/BarNumber.h"
#include "notation/EngraverSettings.h"
#include "notation/KeySig.h"
#include "notation/Tempo.h"

#include <algorithm>
#include <cstring>

namespace {

// Sizes a score and fills it as a new one. Without a template, BuildNewScore cuts the score to one
// bar and one track, grows it through SetSize to a shape from the tables and sets up its tracks;
// with one, it keeps the score already there. Both ways then get tempo, meter, pickup and key from
// the settings. SetSize grows or cuts a score with bars at its end, and lays out an empty one by
// the engraver's counts, so gEngraver must be set first. AssignChannels groups tracks by program
// and therefore runs after the tracks are set up.
constexpr int kDrumChannel = 9; // MIDI channel 10
constexpr int kLastChannel = 15;
constexpr int16_t kNewTopOffset = 2160; // page units: the first system of a new score
constexpr int kSystemsForOneTrack = 12; // systems a page holds of a one-track score
constexpr uint8_t kKindTempo = 28;

// One track of a new score's type: what CTrack::Init gets and what is set after it.
struct TNewTrack
{
    int kind;
    int clef;
    uint16_t lineMask;
    int program;
    const char* name;         // null: none
    const char* abbreviation; // null: none
    bool showName;
};

const TNewTrack kPianoTracks[] = {
    {kTrackPitched, 0, kFiveLineMask, 0, "Piano", "Pn.", true},
    {kTrackPitched, 1, kFiveLineMask, 0, nullptr, nullptr, false},
};
// Row order is track order: the bracedStaff of 1 in kShapes relies on the two piano rows being
// tracks 1 and 2.
const TNewTrack kPianoVoiceTracks[] = {
    {kTrackPitched, 0, kFiveLineMask, 85, "Voice", nullptr, true},
    {kTrackPitched, 0, kFiveLineMask, 0, "Piano", "Pn.", true},
    {kTrackPitched, 1, kFiveLineMask, 0, nullptr, nullptr, false},
};
const TNewTrack kGuitarTracks[] = {
    {kTrackPitched, 0, kFiveLineMask, 26, nullptr, nullptr, false},
    {kTrackTablature, kClefTablature, kSixLineMask, 26, nullptr, nullptr, false},
};

// Bars, and the tracks with their brace, of each score type but the template.
struct TNewScoreShape
{
    int16_t bars;
    const TNewTrack* tracks; // null: the default track stays
    int16_t trackCount;
    int bracedStaff; // first of the two braced staves; -1 none
};

// Indexed directly by scoreType, so the rows must stay in the order of the type constants. The
// template has no row and must not be looked up here.
const TNewScoreShape kShapes[] = {
    {21, nullptr, 1, -1},
    {12, kPianoTracks, 2, 0},
    {9, kPianoVoiceTracks, 3, 1},
    {12, kGuitarTracks, 2, -1},
};

void SetUpTrack(CTrack& track, const TNewTrack& setup)
{
    // Init comes first so that it cannot undo what is set after it.
    track.Init(setup.kind, setup.clef, setup.lineMask);
    if (setup.name)
        track.SetName(setup.name);
    if (setup.abbreviation)
        track.SetAbbreviation(setup.abbreviation);
    if (setup.showName)
        track.Rec().trackFlags |= kTrackShowName;
    track.SetProgram(-1, setup.program, false);
    // AssignChannels compares this byte to find tracks that can share a channel, so it must agree
    // with the program set above.
    track.SetProgramByte(static_cast<uint8_t>(setup.program));
}

// The engraver's counts that layout divides by; a stored 0 counts as 1.
int EngraverBarsPerSystem()
{
    return std::max<int>(gEngraver->m_measuresPerSystem, 1);
}

int EngraverSystemsPerPage()
{
    return std::max<int>(gEngraver->m_systemsPerPage, 1);
}

} // namespace

// ---- sizing -----------------------------------------------------------------------------------

bool CScore::SetSize(int16_t bars, int16_t tracks)
{
    if (bars < 1 || tracks < 1 || tracks > kMaxTracks)
        return false;
    // A score with bars keeps its content: bars and tracks are added or removed at the end, so
    // those before it keep their indices. A failed insert returns false with the earlier steps
    // still in place.
    if (m_barCount > 0) {
        while (m_barCount < bars) {
            if (!InsertBar(m_barCount))
                return false;
            StepBusyCursor();
        }
        while (m_barCount > bars) {
            DeleteBar(int16_t(m_barCount - 1));
            StepBusyCursor();
        }
        Renumber();
        while (m_trackCount < tracks)
            if (!InsertTrack(m_trackCount, 0))
                return false;
        while (m_trackCount > tracks)
            DeleteTrack(int16_t(m_trackCount - 1));
        return true;
    }

    // Both divisions round up. With 21 bars, 4 to a system and 3 tracks, there are 6 systems; 12 /
    // 3 allows 4 on a page, if the engraver's limit is no lower, which gives 2 pages. Beyond 12
    // tracks the quotient is 0 and is raised to 1.
    const int barsPerLine = EngraverBarsPerSystem();
    const int lineCount = (bars + barsPerLine - 1) / barsPerLine;
    const int linesPerPage =
        std::min(std::max(kSystemsForOneTrack / tracks, 1), EngraverSystemsPerPage());
    const int pageCount = (lineCount + linesPerPage - 1) / linesPerPage;
    // Refused before anything is sized, and before the casts to 16 bits. The page count cannot
    // exceed the system count, so it needs no test.
    if (lineCount > CStdArray::kMaxCount)
        return false;

    if (!m_tracks->SetSize(tracks) || !m_bars->SetSize(bars) ||
        !m_lines->SetSize(int16_t(lineCount)) || !m_pages->SetSize(int16_t(pageCount))) {
        // If one list cannot be sized, all four are emptied and the counts brought into line, so
        // that a later call finds an empty score and not a half-sized one.
        m_tracks->RemoveAll();
        m_bars->RemoveAll();
        m_lines->RemoveAll();
        m_pages->RemoveAll();
        UpdateCounts();
        return false;
    }
    UpdateCounts();

    for (int16_t t = 0; t < tracks; ++t) {
        CTrack& track = *GetTrack(t);
        // The last of several tracks gets clef 1, the others and a lone track clef 0. Staff size
        // shrinks with the number of tracks: 85 from 8 tracks, 70 from 20, otherwise as Init
        // leaves it.
        track.Init(kTrackPitched, t == tracks - 1 && tracks > 1 ? 1 : 0, kFiveLineMask);
        if (tracks > 19)
            track.Rec().staffSize = 70;
        else if (tracks > 7)
            track.Rec().staffSize = 85;
        CTrkBarArray& trkBars = *GetTrkBarArray(t);
        if (!trkBars.SetSize(bars))
            return false;
        for (int16_t b = 0; b < bars; ++b)
            if (!CTrkBar::Construct(trkBars.GetAt(b))->Init(t, b))
                return false;
    }

    RECT paper{};
    RECT printable{};
    GetHost().GetPaper(paper, printable);
    for (int16_t p = 0; p < pageCount; ++p) {
        CPage& page = *GetPage(p);
        page.Init(this);
        TPageRec& rec = page.Rec();
        rec.firstLine = int16_t(linesPerPage * p);
        rec.lineCount = int16_t(linesPerPage);
        // The last page takes the remainder: 6 systems at 4 a page leave it 2. A remainder of 0
        // means a full page, so the count set above stands.
        if (p == pageCount - 1 && lineCount % linesPerPage != 0)
            rec.lineCount = int16_t(lineCount % linesPerPage);
        page.SetSheet(paper, printable);
    }

    for (int16_t b = 0; b < bars; ++b) {
        CBar& bar = *GetBar(b);
        bar.Init();
        // The same division as in the system loop below: with 4 bars to a system, bar 5 belongs to
        // system 1, whose firstBar is 4. The two must agree.
        bar.SetLineIndex(b / barsPerLine);
    }

    for (int16_t l = 0; l < lineCount; ++l) {
        CLine& line = *GetLine(l);
        if (!line.Init(GetPage(int16_t(l / linesPerPage))))
            return false;
        TLineRec& rec = line.Rec();
        rec.barCount = int16_t(barsPerLine);
        if (l == lineCount - 1 && bars % barsPerLine != 0)
            rec.barCount = int16_t(bars % barsPerLine);
        rec.firstBar = int16_t(barsPerLine * l);
        rec.firstBarLink = 0;
        CStaffArray* staves = line.GetStaves();
        if (!staves || !staves->SetSize(tracks))
            return false;
        // Staves are numbered after the array has its size, and then take clef and size from their
        // tracks, which were set up earlier.
        line.RenumberStaves();
        for (int16_t t = 0; t < tracks; ++t) {
            CStaff& staff = *line.GetStaff(t);
            staff.Init();
            const CTrack& track = *GetTrack(t);
            staff.SetClef(track.GetClef());
            staff.SetSizePercent(track.Rec().staffSize);
        }
        line.GetStaff(0)->SetDistance(0);
    }

    Renumber();
    // Bar numbers at the start of every system, the numbering item itself hidden.
    unsigned char numberRecord[CBarNumber::kLength] = {};
    auto* number = reinterpret_cast<CBarNumber*>(numberRecord);
    number->Header().length = CBarNumber::kLength;
    ConstructItemOfKind(CBarNumber::kKind, number);
    number->InitDefaults();
    number->CBarItem::Rec().flags |= kItemInvisible;
    GetBar(0)->ReplaceBarNumber(*number);
    Renumber();

    // Staves are spaced before the systems are laid out, and the pages are updated last, from the
    // finished systems.
    for (int16_t p = 0; p < m_pageCount; ++p)
        GetPage(p)->RespaceStaves(false);
    for (int16_t l = 0; l < m_lineCount; ++l)
        GetLine(l)->Layout();
    GetScoreFlowHost().UpdatePages(false);
    return true;
}

// ---- channels ---------------------------------------------------------------------------------

void CScore::AssignChannels()
{
    // -1 marks a track as not yet served. Clearing them all first lets the loop below tell tracks
    // that already share a channel from those still waiting.
    for (int16_t t = 0; t < m_trackCount; ++t)
        GetTrack(t)->SetChannel(-1, -1);

    int channel = 0;
    for (int16_t t = 0; t < m_trackCount; ++t) {
        CTrack& track = *GetTrack(t);
        if (track.GetChannel(0) != -1)
            continue;
        const bool percussion = track.IsPercussion();
        const int own = percussion ? kDrumChannel : channel;
        track.SetChannel(-1, own);
        track.SetPatch(-1, track.GetPatch(0), true);
        // Later tracks of the same program share the channel, but only tracks of the same
        // kind: a drum track never plays on a melodic channel, a pitched one never on 9.
        for (int16_t u = int16_t(t + 1); u < m_trackCount; ++u) {
            CTrack& other = *GetTrack(u);
            if (other.GetChannel(0) == -1 && other.IsPercussion() == percussion &&
                other.Rec().programByte == track.Rec().programByte)
                other.SetChannel(-1, own);
        }
        // The counter moves on after a percussion track too: piano, drums, guitar get 0, 9 and 2.
        // It steps from 8 to 10, and once at 15 it stays there, so further groups share 15.
        if (channel < kLastChannel && ++channel == kDrumChannel)
            ++channel;
    }
}

// ---- new scores -------------------------------------------------------------------------------

void CScore::ResetToOneBar()
{
    // The engraver is chosen before SetSize, which takes its bars and systems from it, and before
    // the first system's indent is read below.
    if (m_document)
        gEngraver = &m_document->GetEngraver();
    SetSize(1, 1);
    if (CLine* line = GetLine(0)) {
        line->Rec().topOffset = kNewTopOffset;
        line->Rec().leftIndent = gEngraver->m_firstSystemIndent;
    }
    if (CPage* page = GetPage(0))
        page->RespaceStaves(true);
    PropagateAttributes();
}

bool CScore::BuildNewScore(const TNewScoreSettings& settings)
{
    const int type = settings.scoreType;
    // This range check also guards the lookup in kShapes.
    if (type < kNewScoreSingleStaff || type > kNewScoreTemplate)
        return false;
    const bool fromTemplate = type == kNewScoreTemplate;

    // The tempo item lives in this local buffer; its fields are set from the settings further
    // down, before InsertItem.
    unsigned char tempoRecord[CTempo::kLength] = {};
    CTempo* tempo = CTempo::MakeDefault(tempoRecord, CTempo::kMinTempo);
    if (!fromTemplate)
        ResetToOneBar();

    if (fromTemplate) {
        if (m_barCount == 0)
            return false;
        for (int16_t t = 0; t < m_trackCount; ++t)
            GetTrack(t)->SetPort(-1, 0);
        CBar& first = *GetBar(0);
        const int count = first.GetItems() ? first.GetItems()->GetCount() : 0;
        CBarItem* item = first.GetFirstItem();
        // The template's tempo and key items in the first bar are marked deleted to make way for
        // the new ones. The item count bounds the walk along GetNext. With key 0 no new signature
        // is added, but the old one is still marked.
        for (int n = 0; item && n < count; ++n, item = item->GetNext()) {
            const uint8_t kind = item->Header().kind;
            if (!item->IsDeleted() && (kind == kKindTempo || kind == CKeySig::kKind))
                item->Rec().flags |= kItemDeleted;
        }
    } else {
        const TNewScoreShape& shape = kShapes[type];
        if (!SetSize(shape.bars, shape.trackCount))
            return false;
        if (shape.tracks) {
            for (int16_t t = 0; t < shape.trackCount; ++t)
                SetUpTrack(*GetTrack(t), shape.tracks[t]);
        } else if (settings.instrument == 1) {
            // These settings apply just to the shape without a track table. Instrument 0 keeps the
            // default track, 1 gives it clef 1, and from 2 on the host's entry is instrument - 2,
            // so 2 picks entry 0.
            GetTrack(0)->Init(kTrackPitched, 1, kFiveLineMask);
        } else if (settings.instrument >= 2 && !GetInstrumentHost().SetTrackInstrument(
                                                   settings.instrument - 2, *GetTrack(0), 0)) {
            return false;
        }
        if (type == kNewScoreGuitar) {
            CTrack& guitar = *GetTrack(0);
            guitar.SetTranspose(-1, -12);
            guitar.SetHighNote(81);
            guitar.SetLowNote(40);
        }
    }

    const int bracedStaff = fromTemplate ? -1 : kShapes[type].bracedStaff;
    for (int16_t l = 0; l < m_lineCount; ++l) {
        CLine& line = *GetLine(l);
        // Piano and voice has bracedStaff 1, so staves 1 and 2 are joined and the voice staff
        // stays outside.
        if (bracedStaff >= 0) {
            line.AddBracket(kJoinBarlines, bracedStaff, bracedStaff + 1, false);
            line.AddBracket(kBracketBrace, bracedStaff, bracedStaff + 1, false);
        }
        if (!fromTemplate) {
            for (int16_t t = 0; t < m_trackCount && t < line.GetStaffCount(); ++t) {
                const CTrack& track = *GetTrack(t);
                CStaff& staff = *line.GetStaff(t);
                // SetSize gave the staves the clefs of the tracks as they were then; the track
                // setup has changed them since, so clef and line mask are taken again. Tablature
                // staves show their clef in the first system alone.
                staff.SetClef(track.GetDisplayClef());
                staff.Rec().lineMask = int16_t(track.Rec().lineMask);
                if (l > 0 && track.IsTablature())
                    staff.SetFlagB(kStaffBNoClef, true);
            }
        }
        line.CalcLeftMargin();
    }

    if (m_document) {
        const char* texts[] = {settings.title, settings.composer, settings.copyright};
        const int blocks[] = {0, 2, 3};
        for (int i = 0; i < 3; ++i) {
            char text[kNewScoreTextSize];
            // A fixed number of bytes is copied, so each text field must be at least
            // kNewScoreTextSize long; the last byte is then forced to zero. An empty text leaves
            // its title block as it was.
            std::memcpy(text, texts[i], sizeof text);
            text[kNewScoreTextSize - 1] = 0;
            if (text[0])
                m_document->GetTitleText(blocks[i]).SetText(0, text);
        }
    }

    TMeter meter{};
    meter.SetStandard(settings.meterCell);
    meter.Calculate();

    TTempoRec& mark = tempo->Rec();
    // The value is the cell plus one, kept to four bits: cell 2 gives 3, cell 15 wraps to 0. The
    // low four bits of the mark are preserved.
    const int beatValue = (settings.tempoNoteCell + 1) & 0x0F;
    mark.mark = uint8_t((mark.mark & 0x0F) | (beatValue << kTempoValueShift));
    mark.mark =
        uint8_t(settings.tempoDotted ? mark.mark | kTempoDotted : mark.mark & ~kTempoDotted);
    // Clamped as 32 bits before the cast; 70000 narrowed first would turn into 4464 and could pass
    // as a tempo.
    tempo->SetValue(
        int16_t(std::clamp<int32_t>(settings.tempo, CTempo::kMinTempo, CTempo::kMaxTempo)));
    mark.mark =
        uint8_t(settings.showTempo ? mark.mark | kTempoMarkShown : mark.mark & ~kTempoMarkShown);
    CBar& first = *GetBar(0);
    if (!first.InsertItem(*tempo))
        return false;
    // The flag is cleared as well as set, so a template's pickup does not outlast a setting
    // without one.
    first.Rec().barFlags = uint8_t(settings.pickup ? first.Rec().barFlags | kBarPickup
                                                   : first.Rec().barFlags & ~kBarPickup);

    for (int16_t b = 0; b < m_barCount; ++b) {
        CBar& bar = *GetBar(b);
        // The meter goes in before the bar is measured and respaced, so both work with the new
        // one.
        bar.Rec().meter = meter;
        bar.MeasureContent();
        bar.Respace(0, m_trackCount - 1);
    }

    if (settings.key != 0) {
        for (int16_t t = 0; t < m_trackCount; ++t) {
            CTrkBar* trkBar = GetTrkBar(t, 0);
            if (!trkBar || !trkBar->SetKeySignature(0, settings.key, 0, false, 0, false))
                return false;
        }
    }

    AssignChannels();
    Renumber();
    PropagateAttributes();
    // This runs after the items are in place, brings their lengths into line and gives the
    // document the current file versions.
    if (!fromTemplate)
        FixAfterLoad();
    // Channels, and with a template also ports, have changed by now, so the MIDI ports are flagged
    // for a reset.
    GetMidi().SetPortsNeedReset();
    return true;
}
