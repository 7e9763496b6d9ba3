#include "notation/Beamer.h"

#include "foundation/GlobalBuffer.h"
#include "foundation/Geometry.h"
#include "model/Bar.h"
#include "model/LiveItems.h"
#include "model/Meter.h"
#include "model/ScoreContext.h"
#include "model/TrkBar.h"
#include "notation/Beam.h"
#include "notation/NoteMark.h"
#include "notation/RawHeadHandler.h"
#include "notation/RawNote.h"

#include <algorithm>
#include <cstring>
#include <vector>

CBeamer gBeamer;
uint8_t gBeamLayout = 0;

namespace {

constexpr uint8_t kKindBeam = 16;
constexpr int kFirstTremoloMark = 31;
constexpr int kLastTremoloMark = 35;
constexpr int kRebuildBufferSize = 4096;
constexpr int kMaxBeamReach = 255; // a beam's end bar offset is one byte
constexpr int kPastTheBar = 0x7fff;

bool HasNoStem(const CRawHead& item)
{
    return item.IsNoteOrRawNote() && item.As<CRawNote>().HasNoStem();
}

int FlagCount(const CRawHead& item)
{
    return HasNoStem(item) ? 0 : item.GetFlagCount();
}

bool HoldsRecord(const CTrkBar& trkBar, const CBarItem& item)
{
    const unsigned char* data = trkBar.Items().GetData();
    return data && item.Bytes() >= data && item.Bytes() < data + trkBar.Items().GetLength();
}

// Record n of the run (deleted ones counted), or null past the end record, walking on from the
// record found last: a walk by record number over a whole bar reads each record once instead of
// starting again at the bar's first record for every number. Each record is checked as it is
// reached, as CItemBlock::FindEnd checks them, without walking the whole run first. A change that
// may move or resize records (a beam rebuilt, resized or deleted) calls Restart; a run moved to
// another block or of another length starts again by itself.
class CRecordWalk
{
public:
    explicit CRecordWalk(CTrkBar& trkBar) : m_trkBar(trkBar) {}

    CBarItem* At(int n)
    {
        constexpr int32_t kHeaderSize = sizeof(TBarItemRec);
        unsigned char* data = m_trkBar.Items().GetData();
        const int32_t length = m_trkBar.Items().GetLength();
        if (data != m_data || length != m_length || n < m_index)
            Restart();
        m_data = data;
        m_length = length;
        while (data && length - m_offset >= kHeaderSize) {
            auto* item = reinterpret_cast<CBarItem*>(data + m_offset);
            const int16_t recordLength = item->Header().length;
            if (item->IsEnd() || recordLength < kHeaderSize || recordLength > length - m_offset)
                return nullptr;
            if (m_index == n)
                return item;
            m_offset += recordLength;
            ++m_index;
        }
        return nullptr;
    }
    void Restart()
    {
        m_index = 0;
        m_offset = 0;
    }

private:
    CTrkBar& m_trkBar;
    const unsigned char* m_data = nullptr;
    int32_t m_length = 0;
    int m_index = 0; // of the record at m_offset
    int32_t m_offset = 0;
};

// The notes and rests that a beam reaching into later bars covers there leave it: they are
// un-beamed and no longer continue it.
void ReleaseLaterBars(const CBeam& beam, const CTrkBar& holder)
{
    const TBarScoreLinks* links = CBar::GetScoreLinks();
    if (!links || !links->getTrkBar || !links->getBarCount || !gScoreContext.score)
        return;
    const int barCount = links->getBarCount();
    for (int offset = 1; offset <= beam.Rec().primary.endBar; ++offset) {
        if (holder.GetBarIndex() + offset >= barCount)
            return;
        CTrkBar* trkBar = links->getTrkBar(int16_t(holder.GetTrackIndex()),
                                           int16_t(holder.GetBarIndex() + offset));
        if (!trkBar)
            return;
        bool kept = false;
        CLiveItems items(*trkBar);
        while (CBarItem* item = items.Next())
            if (beam.Covers(*item, holder, trkBar)) {
                if (!kept) {
                    PrepareLinkedStore(trkBar); // kept for undo before it changes
                    kept = true;
                }
                auto& head = item->As<CRawHead>();
                head.SetBeamed(false);
                head.Rec().rhythm &= static_cast<uint8_t>(~kRhythmBeamCarry);
            }
    }
}

// A beam that reaches over a note ends before it: the notes and rests it covers from the note on
// (in this bar and in the later bars it reaches into) leave it, and its span ends at the last one
// it keeps. The caller fits the beam again to the notes left under it.
void EndBeamBefore(CBeam& beam, CTrkBar& trkBar, const CBarItem& note)
{
    ReleaseLaterBars(beam, trkBar);
    const int position = note.Rec().position;
    int kept = position - 1;
    CLiveItems items(trkBar);
    while (CBarItem* item = items.Next()) {
        if (!beam.Covers(*item, trkBar, &trkBar))
            continue;
        if (item->Rec().position < position)
            kept = item->Rec().position;
        else
            item->As<CRawHead>().SetBeamed(false);
    }
    beam.SetSpanEnd(0, int16_t(kept));
}

// A rhythm beam (no tremolo) of an earlier bar that reaches into a track-bar, with the track-bar
// that holds it and where it ends.
struct TBeamInto
{
    CBeam* beam = nullptr;
    CTrkBar* holder = nullptr;
    int endBar = 0;
    int endPos = 0;
};

// The beams of earlier bars that reach into a track-bar, for the voice's notes (grace false) or
// its grace notes (grace true).
struct TBeamsInto
{
    // The rhythm beams, nearest bar first and in each bar in the order of its records.
    std::vector<TBeamInto> rhythm;
    // How far the tremolo pairs reach: the notes and rests of the voice of that kind before that
    // place stand between the two notes of a pair. 0 when no pair reaches into the bar,
    // kPastTheBar when one reaches over it.
    int tremoloReach = 0;
};

// Walks back over the earlier bars for the beams that reach into the track-bar. The walk ends
// after a bar in which the voice holds a beamed note or rest of the kind: a beam that reached over
// that bar would hold the note under two beams. The two kinds are walked apart: grace notes are
// seldom beamed, and a walk for both would go back the whole reach of a beam for every bar. Every
// note of the bar asks the same walk, so it is made once for the bar.
//
// clearWalk (null: none known) is the last bar whose walk found no beam reaching past it. When
// that is the bar before, the walk reads that bar alone: a beam of a bar before it that reached
// into this one would have reached past it. It is set to this bar when nothing reaches past it.
void CollectBeamsInto(const CTrkBar& trkBar, int voice, bool grace, TBeamsInto& into,
                      int* clearWalk)
{
    into.rhythm.clear();
    into.tremoloReach = 0;
    const int bar = trkBar.GetBarIndex();
    const int known = clearWalk ? *clearWalk : -1;
    if (clearWalk)
        *clearWalk = -1;
    const TBarScoreLinks* links = CBar::GetScoreLinks();
    if (!links || !links->getTrkBar || !gScoreContext.score)
        return;
    const int last = known >= 0 && known == bar - 1 ? bar - 1 : bar - kMaxBeamReach;
    bool open = true;
    bool reachesPast = false;
    for (int b = bar - 1; b >= 0 && b >= last && open; --b) {
        CTrkBar* earlier = links->getTrkBar(int16_t(trkBar.GetTrackIndex()), int16_t(b));
        if (!earlier)
            return;
        CLiveItems items(*earlier);
        while (CBarItem* item = items.Next()) {
            if (item->IsNoteOrRest()) {
                if (open) {
                    const auto& head = item->As<CRawHead>();
                    if (head.IsGrace() == grace && head.IsBeamed() && item->GetVoice() == voice)
                        open = false; // this bar is still walked for its beams
                }
                continue;
            }
            if (!item->IsBeam())
                continue;
            auto& beam = item->As<CBeam>();
            const TBeamSegment& primary = beam.Rec().primary;
            const int endBar = b + primary.endBar;
            if (beam.IsGraceBeam() != grace || endBar < bar || item->GetVoice() != voice)
                continue;
            reachesPast = reachesPast || endBar > bar;
            if (beam.IsTremolo())
                into.tremoloReach = std::max(into.tremoloReach,
                                             endBar > bar ? kPastTheBar : int(primary.endPos));
            else
                into.rhythm.push_back(TBeamInto{&beam, earlier, endBar, primary.endPos});
        }
    }
    if (clearWalk && !reachesPast)
        *clearWalk = bar;
}

// The first of the beams reaching into the note's bar (CollectBeamsInto) that reaches over the
// note, though the note is not its own: a beam by hand over a bar where the voice had nothing
// when it was made, the note entered there since. Null when none does.
const TBeamInto* BeamOver(const std::vector<TBeamInto>& beams, int bar, const CRawHead& note)
{
    const int position = note.Rec().item.position;
    for (const TBeamInto& into : beams)
        if (into.endBar > bar || into.endPos >= position)
            return &into;
    return nullptr;
}

} // namespace

// ---- runs ---------------------------------------------------------------------------------------

bool CBeamer::BarByBar(bool on)
{
    const bool was = m_barByBar;
    m_barByBar = on;
    m_walkTrack = -1;
    m_walkScore = nullptr;
    return was;
}

int* CBeamer::ClearWalk(int voice, bool grace)
{
    if (!m_barByBar || !m_trkBar || voice < 0 || voice >= 8)
        return nullptr;
    if (m_walkTrack != m_trkBar->GetTrackIndex() || m_walkScore != gScoreContext.score) {
        m_walkTrack = m_trkBar->GetTrackIndex();
        m_walkScore = gScoreContext.score;
        for (auto& kinds : m_clearWalk)
            kinds[0] = kinds[1] = -1;
    }
    return &m_clearWalk[voice][grace ? 1 : 0];
}

void CBeamer::MakeCurrent(CTrkBar* trkBar)
{
    m_trkBar = trkBar;
    if (!trkBar)
        return;
    trkBar->MakeCurrent();
    m_bar = gScoreContext.bar ? gScoreContext.bar : trkBar->GetBar();
    m_line = gScoreContext.line;
    m_trackIndex = trkBar->GetTrackIndex();
}

const TMeter* CBeamer::CurrentMeter() const
{
    return m_bar ? &m_bar->GetMeter() : nullptr;
}

void CBeamer::Begin(CTrkBar* trkBar, bool byMeter, int tremoloStrokes)
{
    MakeCurrent(trkBar);
    m_pendingCount = 0;
    m_cursor = 0;
    m_groupCount = 0;
    m_byMeter = byMeter;
    m_strokes = std::clamp(tremoloStrokes, 0, 7);
}

void CBeamer::AddNote(CRawHead* note, CTrkBar* trkBar)
{
    if (!note || m_pendingCount >= kMaxNotes)
        return;
    m_pending[m_pendingCount++] = TPending{note, trkBar};
}

void CBeamer::AddEntry(CRawHead* item, CTrkBar* trkBar)
{
    if (m_groupCount >= kMaxNotes)
        return;
    CBarItem* tuplet = nullptr;
    if (item->IsInTuplet() && trkBar)
        tuplet = trkBar->FindTupletAt(*item, false);
    m_group[m_groupCount++] = TEntry{trkBar, item, tuplet};
}

// ---- the meter window ---------------------------------------------------------------------------

void CBeamer::SetBeatWindow(int time)
{
    const TMeter* meter = CurrentMeter();
    const int barLength = meter && meter->barLength > 0 ? meter->barLength : 1920;
    const int pulses = meter && meter->pulses > 0 ? meter->pulses : 4;
    m_groupIndex = 0;
    m_beatLength = std::max(1, barLength / pulses);
    // A first group of 0 units (a damaged meter) would never end: it counts one unit.
    m_groupUnits = meter ? meter->primaryGroups[0] : 4;
    if (m_groupUnits == 0)
        m_groupUnits = 1;
    switch (meter ? meter->denominator : 4) {
    case 16:
        m_unit = 120, m_unitFlags = 2;
        break;
    case 32:
        m_unit = 60, m_unitFlags = 3;
        break;
    case 64:
        m_unit = 30, m_unitFlags = 4;
        break;
    case 128:
        m_unit = 15, m_unitFlags = 5;
        break;
    default:
        m_unit = 240, m_unitFlags = 1;
        break;
    }
    m_groupStart = 0;
    m_firstGroupLength = m_groupEnd = m_unit * m_groupUnits;
    while (time >= m_groupEnd)
        NextBeamGroup();

    const bool secondary = meter && (meter->displayFlags & kMeterSecondaryGiven) != 0;
    if (secondary) {
        m_secondaryLength = m_unit * meter->secondaryGroup / 2;
        if (m_secondaryLength <= 0)
            m_secondaryLength = m_unit;
        m_secondaryEnd = m_groupStart + m_secondaryLength;
        while (m_secondaryEnd <= time)
            m_secondaryEnd += m_secondaryLength;
    } else {
        m_secondaryEnd = m_groupEnd;
        m_secondaryLength = m_firstGroupLength;
    }
    const bool thirtySecond = meter && (meter->displayFlags & kMeterThirtySecondGiven) != 0;
    if (thirtySecond) {
        m_thirtySecondLength = m_unit * meter->thirtySecondGroup / 4;
        if (m_thirtySecondLength <= 0)
            m_thirtySecondLength = m_unit;
        m_thirtySecondEnd = m_groupStart + m_thirtySecondLength;
        while (m_thirtySecondEnd <= time)
            m_thirtySecondEnd += m_thirtySecondLength;
    } else {
        m_thirtySecondEnd = m_groupEnd;
        m_thirtySecondLength = m_firstGroupLength;
    }
}

void CBeamer::NextBeamGroup()
{
    const TMeter* meter = CurrentMeter();
    m_groupIndex = (m_groupIndex + 1) % 4;
    int units = meter ? meter->primaryGroups[m_groupIndex] : 4;
    if (units == 0) {
        // A 0 count ends the cycle.
        m_groupIndex = 0;
        units = meter ? meter->primaryGroups[0] : 4;
        if (units == 0)
            units = 1;
    }
    m_groupUnits = units;
    m_groupStart = m_groupEnd;
    m_groupEnd += m_unit * units;
}

void CBeamer::AdvanceSubGroups(const CRawHead& note)
{
    const TMeter* meter = CurrentMeter();
    if (!meter)
        return;
    const int time = note.Rec().item.time;
    if ((meter->displayFlags & kMeterSecondaryGiven) && m_secondaryLength > 0)
        while (time >= m_secondaryEnd)
            m_secondaryEnd += m_secondaryLength;
    if ((meter->displayFlags & kMeterThirtySecondGiven) && m_thirtySecondLength > 0)
        while (time >= m_thirtySecondEnd)
            m_thirtySecondEnd += m_thirtySecondLength;
}

// ---- grouping -----------------------------------------------------------------------------------

int CBeamer::CollectGroup(bool gracePass)
{
    if (m_byMeter && !gracePass)
        return CollectMeterGroup();
    m_groupCount = 0;
    int graces = 0;
    while (m_cursor < m_pendingCount) {
        const TPending pending = m_pending[m_cursor++];
        CRawHead& item = *pending.item;
        const bool grace = item.IsGrace();
        if (grace)
            ++graces;
        if (grace != gracePass) {
            if (gracePass && graces > 0)
                break;
            continue;
        }
        const int flags = FlagCount(item);
        if (m_strokes == 0 && m_byMeter && flags <= 0)
            break;
        if (m_strokes > 0 && m_groupCount == 2) {
            // A tremolo pair is complete: the note starts the next pair.
            --m_cursor;
            break;
        }
        AddEntry(&item, pending.trkBar);
    }
    return graces;
}

int CBeamer::CollectMeterGroup()
{
    m_groupCount = 0;
    int graces = 0;
    bool first = true;
    bool startsAtGroupStart = false;
    bool allFlagsEqual = true;
    int firstBeat = 0;
    double firstDuration = 0;
    int firstValue = 0;
    int rollbackCursor = m_cursor;
    int rollbackCount = 0;
    CTrkBar* firstTrkBar = nullptr;
    while (m_cursor < m_pendingCount) {
        const TPending pending = m_pending[m_cursor];
        CRawHead& item = *pending.item;
        if (item.IsGrace()) {
            ++graces;
            ++m_cursor;
            continue;
        }
        const int flags = FlagCount(item);
        const bool ratio = item.Rec().tupletDivisor != 0;
        if ((item.IsRest() && !ratio) || flags < 1) {
            ++m_cursor;
            break;
        }
        const int time = item.Rec().item.time;
        if (first) {
            first = false;
            firstTrkBar = pending.trkBar;
            SetBeatWindow(time);
            startsAtGroupStart = time == m_groupStart;
            firstBeat = time / m_beatLength;
            firstDuration = item.GetDuration();
            firstValue = item.GetValueCode();
            allFlagsEqual = flags == m_unitFlags;
            AddEntry(&item, pending.trkBar);
            ++m_cursor;
            rollbackCursor = m_cursor;
            rollbackCount = m_groupCount;
            continue;
        }
        // A group by the meter stays inside its bar.
        if (pending.trkBar != firstTrkBar || time >= m_groupEnd ||
            (m_strokes > 0 && m_groupCount == 2))
            break;
        bool add = false;
        if (time / m_beatLength == firstBeat) {
            add = true;
        } else if (ratio && item.GetDuration() == firstDuration) {
            const int span = static_cast<int>(item.Rec().tupletDivisor * item.GetDuration());
            add = span <= 0 || time % span != 0;
        } else if (flags < m_unitFlags) {
            add = false;
        } else if (CurrentMeter() && CurrentMeter()->denominator >= 8) {
            add = true;
        } else {
            add = startsAtGroupStart && item.GetDuration() == firstDuration && allFlagsEqual &&
                  item.GetValueCode() == firstValue && flags <= 1;
        }
        if (!add) {
            m_groupCount = rollbackCount;
            m_cursor = rollbackCursor;
            break;
        }
        if (flags != m_unitFlags)
            allFlagsEqual = false;
        AddEntry(&item, pending.trkBar);
        ++m_cursor;
        if (time / m_beatLength == firstBeat) {
            rollbackCursor = m_cursor;
            rollbackCount = m_groupCount;
        }
    }
    if (m_groupCount == 1)
        m_groupCount = 0;
    return graces;
}

void CBeamer::CollectUnderBeam(CBeam& beam)
{
    CTrkBar* owner = m_trkBar;
    if (!owner)
        return;
    const TBarScoreLinks* links = CBar::GetScoreLinks();
    const int barCount =
        links && links->getBarCount && gScoreContext.score ? links->getBarCount() : 0;
    const TBeamSegment& primary = beam.Rec().primary;
    bool withheld = false;
    for (int offset = 0; offset <= primary.endBar; ++offset) {
        CTrkBar* trkBar = owner;
        if (offset > 0) {
            const int barIndex = owner->GetBarIndex() + offset;
            if (barIndex >= barCount || !links->getTrkBar)
                return;
            trkBar = links->getTrkBar(int16_t(owner->GetTrackIndex()), int16_t(barIndex));
            if (!trkBar)
                return;
        }
        CLiveItems items(*trkBar);
        while (CBarItem* item = items.Next()) {
            // The first note or rest of the beam's voice past the beam's end ends the walk;
            // other items (a tie, a text, another voice's whole-bar rest) may lie anywhere.
            if (offset == primary.endBar && item->IsNoteOrRest() &&
                item->GetVoice() == beam.GetVoice() && item->Rec().position > primary.endPos)
                return;
            if (!beam.Covers(*item, *owner, trkBar))
                continue;
            auto& head = item->As<CRawHead>();
            if (head.IsRest()) {
                if (head.Rec().tupletDivisor == 0 && beam.IsByMeter())
                    head.SetBeamed(false);
                else
                    AddEntry(&head, trkBar);
                continue;
            }
            if (HasNoStem(head) || withheld) {
                head.SetBeamed(false);
                continue;
            }
            if (head.GetValueCode() >= kValueEighth || head.IsBeamed() || !beam.IsByMeter()) {
                AddEntry(&head, trkBar);
            } else {
                head.SetBeamed(false);
                withheld = true;
            }
        }
    }
}

// ---- building and inserting ---------------------------------------------------------------------

bool CBeamer::BeamCollected(bool redraw)
{
    if (m_pendingCount == 1 && m_strokes > 0) {
        // One note: a tremolo mark instead of a beam, replacing the note's old one.
        const TPending pending = m_pending[0];
        m_pendingCount = 0;
        m_cursor = 0;
        MakeCurrent(pending.trkBar);
        CRawHead* note = pending.item;
        for (int n = note->GetMarkCount() - 1; n >= 0; --n) {
            const TNoteMark* mark = note->GetMark(n);
            if (!mark || mark->code < kFirstTremoloMark || mark->code > kLastTremoloMark)
                continue;
            note = note->RemoveMark(n);
            if (!note)
                return false;
            break;
        }
        TNoteMark mark{};
        note->InitMark(mark, kFirstTremoloMark - 1 + m_strokes);
        return note->AddMark(mark) != nullptr;
    }

    const int minimum = m_byMeter ? 2 : 1;
    CGlobalBuffer records;
    CTrkBar* targets[kMaxBuiltBeams];
    int built = 0;
    bool ok = true;
    bool gracesSeen = false;
    for (int pass = 0; pass < 2 && ok; ++pass) {
        if (pass == 1 && !gracesSeen)
            break;
        m_cursor = 0;
        while (m_cursor < m_pendingCount) {
            MakeCurrent(m_pending[m_cursor].trkBar);
            const int graces = CollectGroup(pass == 1);
            if (pass == 0 && graces > 0)
                gracesSeen = true;
            if (m_groupCount < minimum)
                continue;
            alignas(8) unsigned char buffer[CBeam::kBuildBufferSize] = {};
            if (BuildBeam(buffer) <= 0)
                continue;
            if (built >= kMaxBuiltBeams)
                continue;
            const auto* beam = reinterpret_cast<const CBeam*>(buffer);
            if (!records.Append(buffer, std::size_t(beam->Header().length))) {
                ok = false;
                break;
            }
            targets[built++] = m_group[0].trkBar;
        }
    }
    // Building a beam halves the lengths of a tremolo's notes (and gives back those of a former
    // tremolo's): every track-bar holding one of the notes is timed again, not only the one that
    // holds the beam, when the notes run on into the next bars.
    std::vector<CTrkBar*> touched;
    for (int n = 0; n < m_pendingCount; ++n)
        if (m_pending[n].trkBar &&
            std::find(touched.begin(), touched.end(), m_pending[n].trkBar) == touched.end())
            touched.push_back(m_pending[n].trkBar);
    m_pendingCount = 0;
    m_cursor = 0;

    const auto* data = static_cast<const unsigned char*>(records.GetData());
    int32_t offset = 0;
    for (int i = 0; i < built; ++i) {
        const auto* record = reinterpret_cast<const CBeam*>(data + offset);
        const int16_t length = record->Header().length;
        offset += length;
        CTrkBar* trkBar = targets[i];
        // Before the notes of its time, where the track-bar's order puts items that are not
        // notes or rests.
        const int16_t time = record->Rec().item.time;
        CBarItem* place = trkBar ? trkBar->InsertSpace(int16_t(time - 1), length) : nullptr;
        if (!place)
            return false;
        std::memcpy(place->Bytes(), record->Bytes(), std::size_t(length));
        if (redraw) {
            trkBar->MakeCurrent();
            place->Invalidate();
        }
        trkBar->Retime();
    }
    for (CTrkBar* trkBar : touched)
        if (std::find(targets, targets + built, trkBar) == targets + built)
            trkBar->Retime();
    return ok;
}

CBeam* CBeamer::RebuildBeam(CBeam* beam, int flags)
{
    if (!beam)
        return nullptr;
    CTrkBar* owner = m_trkBar;
    if (!owner || !HoldsRecord(*owner, *beam)) {
        owner = beam->FindOwner();
        if (!owner)
            return beam;
        MakeCurrent(owner);
    }
    // The beam may reach further or less far: the walks past its bar no longer hold.
    const int ownerBar = owner->GetBarIndex();
    for (auto& kinds : m_clearWalk)
        for (int& clear : kinds)
            if (clear > ownerBar)
                clear = -1;
    const TBeamSegment& old = beam->Rec().primary;
    const int oldStart = old.startPos;
    const int oldEnd = old.endPos + old.endBar * 1024;
    const int oldStartLine = beam->Rec().startLine;
    const int oldEndLine = beam->Rec().endLine;
    m_groupCount = 0;
    m_byMeter = beam->IsByMeter();
    m_strokes = beam->IsTremolo() ? beam->GetSegmentCount() : 0;
    CollectUnderBeam(*beam);

    int firstNote = -1, lastNote = -1;
    for (int i = 0; i < m_groupCount; ++i) {
        TEntry& entry = m_group[i];
        if (entry.item->IsRest()) {
            if (m_groupCount == 1) {
                // A lone rest is left of what it joined (its notes moved on past a barline or
                // went): there is nothing to beam.
                beam->MarkDeleted();
                entry.item->SetBeamed(false);
                return nullptr;
            }
            continue;
        }
        if (CBarItem* tuplet = entry.trkBar->FindTupletAt(*entry.item, false)) {
            entry.tuplet = tuplet;
            entry.item->Rec().rhythm |= kRhythmInTuplet;
        }
        if (firstNote < 0)
            firstNote = i;
        lastNote = i;
    }
    if (m_groupCount > 0 && m_group[0].trkBar != owner) {
        // Every note it held in its own bar has left it: a beam starts in the bar that holds it,
        // so it goes, and the notes it keeps in later bars leave it (a tremolo's take their
        // values back).
        beam->MarkDeleted();
        for (int i = 0; i < m_groupCount; ++i) {
            m_group[i].item->SetBeamed(false);
            m_group[i].item->Rec().rhythm &= static_cast<uint8_t>(~kRhythmBeamCarry);
        }
        return nullptr;
    }
    if ((flags & 1) && m_groupCount > 0 && firstNote >= 0)
        ComputeDirectionAndEnds(*beam, firstNote, lastNote, (flags & 2) != 0);

    const int last = m_groupCount - 1;
    if (m_groupCount == 0 ||
        (m_byMeter && (m_groupCount < 2 || (PositionOf(0) == PositionOf(last))))) {
        for (int i = 0; i < m_groupCount; ++i)
            m_group[i].item->SetBeamed(false);
        beam->MarkDeleted();
        return nullptr;
    }

    beam->Rec().item.workFlags &= static_cast<uint8_t>(~kWorkRelayout);
    alignas(8) static unsigned char copyBytes[kRebuildBufferSize];
    std::memset(copyBytes, 0, sizeof(copyBytes));
    const int16_t oldLength = beam->Header().length;
    std::memcpy(copyBytes, beam->Bytes(),
                std::size_t(std::min<int>(oldLength, kRebuildBufferSize)));
    auto* copy = reinterpret_cast<CBeam*>(copyBytes);
    TBeamRec& rec = copy->Rec();
    const CRawHead& firstItem = *m_group[0].item;
    const CRawHead& lastItem = *m_group[last].item;
    rec.item.time = firstItem.Rec().item.time;
    rec.item.position = firstItem.Rec().item.position;
    rec.primary.startPos = rec.item.position;
    rec.primary.startBar = 0;
    copy->SetStartStaff(firstItem.IsRest() ? firstItem.GetStaffOffset()
                                           : firstItem.GetHeadStaffOffset(0));
    // Ends that were kept (not recomputed) stay on the old line when notes leave the beam.
    if (!(flags & 1) && rec.primary.startPos > oldStart && oldEnd != oldStart)
        rec.startLine = static_cast<int8_t>(std::clamp<int>(
            InterpolateLinear(oldStart, oldStartLine, oldEnd, oldEndLine, rec.primary.startPos),
            -128, 127));
    rec.primary.endPos = lastItem.Rec().item.position;
    rec.primary.endBar = static_cast<uint8_t>(std::clamp(BarOf(last), 0, 255));
    if (BarOf(last) > 0)
        m_group[last].item->Rec().rhythm |= kRhythmBeamCarry;
    copy->SetEndStaff(lastItem.IsRest() ? lastItem.GetStaffOffset()
                                        : lastItem.GetHeadStaffOffset(0));
    const int newEnd = rec.primary.endPos + rec.primary.endBar * 1024;
    if (!(flags & 1) && newEnd < oldEnd && oldEnd != oldStart)
        rec.endLine = static_cast<int8_t>(std::clamp<int>(
            InterpolateLinear(oldStart, oldStartLine, oldEnd, oldEndLine, newEnd), -128, 127));
    // A group in which no note carries a line (quarters and halves left under a beam by the
    // meter once their values changed) is no longer a beam: a beam left without a segment joins
    // nothing and cannot be stored, so it goes.
    if (BuildSegments(*copy) <= 0) {
        for (int i = 0; i < m_groupCount; ++i)
            m_group[i].item->SetBeamed(false);
        beam->MarkDeleted();
        return nullptr;
    }
    const int16_t newLength = copy->Header().length;
    if (newLength != oldLength) {
        CBarItem* resized = owner->ResizeItem(beam, newLength - oldLength);
        if (!resized)
            return beam;
        beam = &resized->As<CBeam>();
    }
    std::memcpy(beam->Bytes(), copy->Bytes(), std::size_t(newLength));
    return beam;
}

bool CBeamer::BeamRange(int trackIndex, int voice, int16_t fromTime, int16_t toTime)
{
    CTrkBar* trkBar = m_trkBar;
    if (!trkBar)
        return true;
    m_trackIndex = trackIndex;
    int from = fromTime;
    int to = toTime;
    if (m_bar && m_bar->IsPickup())
        from = 0;
    SetBeatWindow(from);
    SetBeatWindow(from - (m_firstGroupLength > 0 ? from % m_firstGroupLength : 0));

    // Where beaming starts: the group's start, or a beat or a tuplet later.
    int start = m_groupStart;
    {
        int firstNumber = -1;
        CLiveItems items(*trkBar);
        while (CBarItem* item = items.Next()) {
            if (item->GetVoice() != voice || !item->IsNoteOrRest())
                continue;
            const int time = item->Rec().time;
            if (time < m_groupStart)
                continue;
            if (time > to || time >= m_groupEnd)
                break;
            const auto& head = item->As<CRawHead>();
            const int number = head.Rec().tupletDivisor;
            if (firstNumber < 0)
                firstNumber = number;
            if (FlagCount(head) != m_unitFlags && from >= m_groupStart + m_beatLength &&
                (number == 0 || number != firstNumber)) {
                start += m_beatLength;
                break;
            }
            if (time == from && number != 0) {
                const int span = static_cast<int>(number * head.GetDuration());
                if (span > 0 && time % span == 0) {
                    start = from;
                    break;
                }
            }
        }
    }

    // Beams over the range go; notes that leave a beam make it rebuild without them.
    const bool savedByMeter = m_byMeter;
    auto rebuildIn = [&](CBeam* beam, CTrkBar* holder, int flags) {
        MakeCurrent(holder);
        CBeam* result = RebuildBeam(beam, flags);
        MakeCurrent(trkBar);
        m_byMeter = savedByMeter;
        return result != nullptr;
    };
    CRecordWalk records(*trkBar);
    // The beams of earlier bars reaching into this one, for each kind of note, walked when first
    // asked and again after anything was rebuilt (which may move or change them).
    TBeamsInto beamsInto[2];
    bool beamsIntoKnown[2] = {false, false};
    const int barIndex = trkBar->GetBarIndex();
    auto restart = [&] {
        records.Restart();
        beamsIntoKnown[0] = beamsIntoKnown[1] = false;
    };
    for (int n = 0;; ++n) {
        CBarItem* item = records.At(n);
        if (!item || item->IsEnd())
            break;
        if (item->IsDeleted() || item->GetVoice() != voice)
            continue;
        const int time = item->Rec().time;
        if (time < start)
            continue;
        if (time > to)
            break;
        if (item->Header().kind == kKindBeam) {
            // A tremolo's beam is no rhythm beam: it stays, over its notes (while it has some).
            const CBeam& beam = item->As<CBeam>();
            if (beam.IsTremolo()) {
                bool holds = beam.Rec().primary.endBar > 0;
                CLiveItems notes(*trkBar);
                while (CBarItem* note = notes.Next())
                    holds = holds || beam.Covers(*note, *trkBar, trkBar);
                if (holds)
                    continue;
            }
            if (to < kToBarEnd) {
                const int limit = item->GetBarSpan() > 0 ? 1024 : item->GetEndPosition();
                to = std::max(to, trkBar->GetEndBefore(voice, limit));
            }
            item->MarkDeleted();
            restart();
            continue;
        }
        if (!item->IsNoteOrRest())
            continue;
        CRawHead* head = &item->As<CRawHead>();
        if ((head->Rec().rhythm & kRhythmBeamCarry) == 0) {
            // A beam that began before the range and reaches over this note ends before it: the
            // range beams the note afresh, and a span left over it (beamed or not: a note entered
            // under the beam is not yet) would put it under two beams. The notes after it leave
            // the beam too and are beamed afresh with the range, which reaches to the beam's last
            // note of this bar.
            CBeam* spanning = trkBar->FindBeamOf(*head);
            if (spanning && gFoundTrkBar == trkBar && !spanning->IsTremolo() &&
                spanning->Rec().primary.startPos < item->Rec().position) {
                const TBeamSegment& primary = spanning->Rec().primary;
                if (to < kToBarEnd)
                    to = std::max(to, trkBar->GetEndBefore(
                                          voice, primary.endBar > 0 ? 1024 : primary.endPos));
                EndBeamBefore(*spanning, *trkBar, *item);
                rebuildIn(spanning, trkBar, 3);
                restart();
                // The beam rebuilt in this block may have grown or shrunk and moved the records
                // after it: the note is read again at its place in the run.
                item = records.At(n);
                if (!item || item->IsEnd())
                    break;
                head = &item->As<CRawHead>();
            } else if (!head->IsBeamed()) {
                // A beam of an earlier bar that reaches over the note without holding it ends
                // at its own bar's line, as when a note it holds here is beamed afresh.
                const int kind = head->IsGrace() ? 1 : 0;
                if (!beamsIntoKnown[kind]) {
                    CollectBeamsInto(*trkBar, voice, kind == 1, beamsInto[kind],
                                     ClearWalk(voice, kind == 1));
                    beamsIntoKnown[kind] = true;
                }
                if (const TBeamInto* into = BeamOver(beamsInto[kind].rhythm, barIndex, *head)) {
                    CBeam* over = into->beam;
                    CTrkBar* holder = into->holder;
                    PrepareLinkedStore(holder);
                    ReleaseLaterBars(*over, *holder);
                    over->SetSpanEnd(0, 1024);
                    rebuildIn(over, holder, 0); // none left: it went with its last note
                    restart();
                }
            }
        }
        if (!head->IsBeamed())
            continue;
        CBeam* beam = trkBar->FindBeamOf(*head);
        CTrkBar* holder = gFoundTrkBar;
        if (beam && beam->IsTremolo())
            continue;
        if (head->Rec().rhythm & kRhythmBeamCarry) {
            // A beam of an earlier bar ends at that bar's line: its notes in this bar are beamed
            // afresh here, and those of the bars between leave it too. (Rebuilt without the
            // note, a manual beam would take it back: it holds every note it covers.)
            head->Rec().rhythm &= static_cast<uint8_t>(~kRhythmBeamCarry);
            if (beam && holder) {
                PrepareLinkedStore(holder);
                ReleaseLaterBars(*beam, *holder);
                beam->SetSpanEnd(0, 1024);
                if (!rebuildIn(beam, holder, 0))
                    return false;
                restart();
            }
            continue;
        }
        head->SetBeamed(false);
        if (beam && holder) {
            if (!rebuildIn(beam, holder, 3))
                return false;
            restart();
        }
    }

    // The notes of the range beamed afresh. The notes of a tremolo keep their beam: the runs
    // of notes between tremolos are beamed each by itself, so that no new beam reaches over one.
    // A note that stands between the two notes of a tremolo pair (entered in the gap a pair
    // over the barline leaves, in the pair's first bar, a bar it reaches over or its last bar)
    // is not beamed either: the tremolo's beam reaches over it, and a beam of its own would put
    // it under two.
    int reachIn[2] = {0, 0};
    bool reachKnown[2] = {false, false};
    // Whether the bar holds a tremolo's beam at all: beaming adds none, so most bars need not
    // look for one over each note.
    bool tremoloBeams = false;
    {
        CLiveItems items(*trkBar);
        while (CBarItem* item = items.Next())
            if (item->IsBeam() && item->As<CBeam>().IsTremolo()) {
                tremoloBeams = true;
                break;
            }
    }
    auto underTremolo = [&](const CRawHead& head) {
        if (head.IsBeamed()) {
            const CBeam* beam = trkBar->FindBeamOf(head);
            return beam && beam->IsTremolo();
        }
        const int position = head.Rec().item.position;
        const int kind = head.IsGrace() ? 1 : 0;
        if (!reachKnown[kind]) {
            // The walk the loop above made holds while nothing was rebuilt since.
            if (!beamsIntoKnown[kind])
                CollectBeamsInto(*trkBar, voice, kind == 1, beamsInto[kind],
                                 ClearWalk(voice, kind == 1));
            reachIn[kind] = beamsInto[kind].tremoloReach;
            reachKnown[kind] = true;
        }
        // Grace notes before the bar's first note stand left of its start (below place 0):
        // only a pair that reaches into the bar stands over them.
        if (reachIn[kind] > 0 && position < reachIn[kind])
            return true;
        if (!tremoloBeams)
            return false;
        CLiveItems beams(*trkBar);
        while (CBarItem* item = beams.Next()) {
            if (!item->IsBeam() || item->GetVoice() != head.GetVoice())
                continue;
            const CBeam& beam = item->As<CBeam>();
            const TBeamSegment& primary = beam.Rec().primary;
            if (beam.IsTremolo() && beam.IsGraceBeam() == head.IsGrace() &&
                primary.startPos < position && (primary.endBar > 0 || primary.endPos > position))
                return true;
        }
        return false;
    };
    bool tupletMarked = false;
    bool result = true;
    for (int runFrom = start; runFrom >= 0;) {
        m_pendingCount = 0;
        m_cursor = 0;
        int tremoloAt = -1;
        CLiveItems items(*trkBar);
        while (CBarItem* item = items.Next()) {
            if (!item->IsNoteOrRest() || item->GetVoice() != voice)
                continue;
            const int time = item->Rec().time;
            if (time < runFrom)
                continue;
            if (time > to)
                break;
            auto& head = item->As<CRawHead>();
            if (underTremolo(head)) {
                if (m_pendingCount == 0)
                    continue;
                tremoloAt = time;
                break;
            }
            AddNote(&head, trkBar);
            head.SetBeamed(false);
            if (head.IsInTuplet() && FlagCount(head) > 0) {
                if (CBarItem* tuplet = trkBar->FindTupletAt(head, false)) {
                    tuplet->Rec().workFlags |= kWorkRelayout;
                    tupletMarked = true;
                }
            }
        }
        if (m_pendingCount >= 2) {
            result = BeamCollected(false) && result;
            beamsIntoKnown[0] = beamsIntoKnown[1] = false;
        } else {
            m_pendingCount = 0;
        }
        runFrom = tremoloAt < 0 ? -1 : tremoloAt + 1;
    }
    if (tupletMarked) {
        MakeCurrent(trkBar);
        trkBar->RebeamMarked(1);
    }
    return result;
}
