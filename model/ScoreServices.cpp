// Smaller score-wide services: grouping runs of empty bars into multi-measure rests, inserting an
// ottava line over a range of bars, opening an undoable change from outside a task, remapping
// fonts after the font table changed, and finding bars from playback time.
#include "model/Score.h"

#include "model/Bar.h"
#include "model/BarArray.h"
#include "model/KindRegistry.h"
#include "model/Line.h"
#include "model/LineArray.h"
#include "model/LiveItems.h"
#include "model/LyricArray.h"
#include "model/Midi.h"
#include "model/PageArray.h"
#include "model/PageTextArray.h"
#include "model/ScoreContextSaver.h"
#include "model/ScoreFlowHost.h"
#include "model/ScoreTaskHost.h"
#include "model/TrackArray.h"
#include "model/TrkBar.h"
#include "model/TrkBarArray.h"
#include "notation/FontArray.h"
#include "notation/Jumper.h"
#include "notation/MultiRest.h"
#include "notation/Ottava.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>

namespace {

constexpr int16_t kDefaultRestInset = 240; // 1/20 point: a new multi-measure rest's inset
constexpr uint8_t kStrokeBits = 0x18;      // a new multi-measure rest has thin end strokes
constexpr int kLinkIds = 256;

bool IsLive(const CBarItem& item)
{
    return !(item.Rec().flags & (kItemDeleted | kItemInvisible));
}

// Where an ottava line's end at the time stands among the notes and rests of its voice: at the
// place the bar's beat chart gives the time, kept right of every note or rest that starts earlier
// and no further right than the first that starts at the time or later, so that the line's start
// comes before the note it begins with. A closing end also stays right of the notes that start at
// the time and left of those after it, so that the line covers the last note under it. (Notes can
// stand elsewhere than the beat chart puts their times until the bar is spaced again, after notes
// before them were taken away.)
int PlaceOfTime(const CTrkBar& trkBar, int voice, int time, bool closing)
{
    int lowest = INT_MIN;
    int highest = INT_MAX;
    CLiveItems items(trkBar);
    while (CBarItem* item = items.Next()) {
        if (!item->IsNoteOrRest() || item->GetVoice() != voice)
            continue;
        const int start = item->Rec().time;
        const int position = item->Rec().position;
        if (closing ? start <= time : start < time)
            lowest = std::max(lowest, closing ? position : position + 1);
        else
            highest = std::min(highest, closing ? position - 1 : position);
    }
    const int position = trkBar.TimeToBarFraction(time);
    return lowest <= highest ? std::clamp(position, lowest, highest) : position;
}

// True when an item of the mark's voice that keeps to the voice's order stands left of it with a
// later time or right of it with an earlier one (at its place, a note or rest of an earlier time).
bool BreaksVoiceOrder(const CTrkBar& trkBar, const CBarItem& mark)
{
    const int time = mark.Rec().time;
    const int position = mark.Rec().position;
    bool breaks = false;
    CLiveItems items(trkBar);
    while (CBarItem* item = items.Next()) {
        if (item == &mark || item->GetVoice() != mark.GetVoice() || item->IsData() ||
            item->IsRawNote() || item->IsKeySig() || item->IsClef() ||
            (item->IsTempo() && (item->Rec().flags & kItemInvisible) != 0))
            continue;
        const int at = item->Rec().position;
        const int when = item->Rec().time;
        if ((at < position && when > time) || (at > position && when < time) ||
            (at == position && item->IsNoteOrRest() && when < time))
            breaks = true;
    }
    return breaks;
}

// What a bar's own list or track-bar holds that keeps it out of a run of empty bars.
struct TBarContent
{
    bool stops = false;   // the run closes at this bar
    bool leftOut = false; // and the bar does not begin the next one
};

// Examines bar b (runFirst: the first bar of the current run) with `eligible` bars left to the
// walk after it.
TBarContent ExamineBar(const CScore& score, int16_t b, bool runFirst, int eligible)
{
    TBarContent content;
    const CBar& bar = *score.GetBar(b);
    ForEachLiveBarItem(bar.GetItems(), [&](CBarItem& item) {
        if (!IsLive(item))
            return false;
        if (item.IsTextKind1() || item.IsTextKind2())
            content.stops = true;
        // A tempo change begins a run of its own, as it does in a track-bar.
        if (item.IsTempo() && !runFirst)
            content.stops = true;
        if (item.IsJumper()) {
            const uint8_t subtype = item.Bytes()[kSubtypeOffset];
            const bool ending = item.IsEnding() || item.As<CJumper>().IsEnding();
            if (ending || (subtype != kJumpRepeatCount && eligible > 1))
                content.stops = true;
        }
        return false;
    });
    for (int16_t t = 0; t < score.GetTrackCount() && !content.leftOut; ++t) {
        const CTrkBar* trkBar = score.GetTrkBar(t, b);
        if (!trkBar)
            continue;
        CLiveItems items(*trkBar);
        while (CBarItem* item = items.Next()) {
            if (!IsLive(*item))
                continue;
            if (item->IsText() || ((item->IsTempo() || item->IsKeySig()) && !runFirst)) {
                content.stops = true;
            } else if (!item->IsRest() && !item->IsData() && !item->IsKeySig()) {
                content.stops = true;
                content.leftOut = true;
                break;
            }
        }
    }
    return content;
}

} // namespace

// ---- multi-measure rests ----------------------------------------------------------------------

void CScore::MakeMultiRests(int16_t first, int16_t count, int16_t minimum, int16_t maximum,
                            const CBarItem* restItem)
{
    if (m_barCount <= 0 || first < 0 || first >= m_barCount || count < 0)
        return;
    CScoreContextSaver saver;
    MakeCurrent();
    std::array<unsigned char, CMultiRest::kLength> made{};
    if (!restItem) {
        auto* rest = static_cast<CMultiRest*>(ConstructItemOfClass(kClassMultiRest, made.data()));
        rest->Rec().style &= uint8_t(~kStrokeBits);
        rest->Rec().inset = kDefaultRestInset;
        restItem = rest;
    }

    const int last = m_barCount - 1;
    const int walkEnd = std::min(first + count, last);
    int runStart = first;
    int eligible = count + 1;
    for (int b = first; b <= walkEnd; ++b) {
        CBar& bar = *GetBar(int16_t(b));
        bar.Rec().barFlags &= uint8_t(~kBarInMultiRest);
        // A multi-measure rest met on the way is taken apart; a long enough one lets the walk go
        // on from it.
        if (const int span = bar.Rec().multiRestSpan; span > 0) {
            if (span >= minimum) {
                if (eligible == 0) {
                    runStart = b;
                    eligible = walkEnd - b + 1;
                }
            } else {
                eligible = 0;
            }
            if (CLine* line = bar.GetLine())
                line->Rec().barCount = int16_t(std::max(line->Rec().barCount - span - 1, 1));
            bar.Rec().multiRestSpan = 0;
            // Its items go with it: a bar holding one would never count as empty again.
            for (int16_t t = 0; t < m_trackCount; ++t) {
                CLiveItems items(*GetTrkBar(t, int16_t(b)));
                while (CBarItem* item = items.Next())
                    if (item->IsMultiRest())
                        item->Rec().flags |= kItemDeleted;
            }
        }
        if (eligible == 0) {
            runStart = b;
            continue;
        }
        --eligible;
        const TBarContent content = ExamineBar(*this, int16_t(b), b == runStart, eligible);

        const CBar& previous = b == first ? bar : *GetBar(int16_t(b - 1));
        const bool closes = !bar.Rec().meter.IsEqual(previous.Rec().meter) ||
                            bar.GetStartBarline() != kBarlineStandard ||
                            previous.GetEndBarline() != kBarlineStandard || content.stops ||
                            eligible == 0 || b - runStart >= maximum;
        if (!closes)
            continue;
        if (b > runStart + 1 &&
            !CreateMultiRest(int16_t(runStart), int16_t(b), minimum, maximum, *restItem))
            return;
        runStart = content.leftOut ? b + 1 : b;
    }

    // A walk that reached the last bar with room left closes the run there.
    if (walkEnd == last && eligible > 0 && m_barCount >= runStart + minimum)
        CreateMultiRest(int16_t(runStart), m_barCount, minimum, maximum, *restItem);
    else
        RewrapFrom(int16_t(GetScoreFlowHost().GetCurrentPage()));
}

bool CScore::CreateMultiRest(int16_t first, int16_t end, int16_t minimum, int16_t,
                             const CBarItem& restItem)
{
    if (end < first + minimum)
        return true;
    if (first < 0 || first >= m_barCount)
        return false;
    CScoreContextSaver saver;
    MakeCurrent();
    CBar& bar = *GetBar(first);
    const int span = end - first;
    bar.Rec().multiRestSpan = int16_t(span);
    if (CLine* line = bar.GetLine())
        line->Rec().barCount = int16_t(std::min(line->Rec().barCount + span + 1, 32767));
    for (int16_t t = 0; t < m_trackCount; ++t)
        if (!GetTrkBar(t, first)->InsertItemCopy(restItem))
            return false;
    for (int b = first + 1; b < std::min<int>(end, m_barCount); ++b)
        GetBar(int16_t(b))->Rec().barFlags |= kBarInMultiRest;
    RewrapFrom(bar.GetPageIndex());
    return true;
}

// ---- ottava lines -----------------------------------------------------------------------------

bool CScore::InsertOttava(int16_t firstBar, int16_t startTime, int16_t lastBar, int16_t endTime,
                          int16_t track, int16_t value, int kind, bool option1, bool option2,
                          bool option0, bool option3, int16_t secondValue)
{
    if (track < 0 || track >= m_trackCount || firstBar < 0 || lastBar >= m_barCount ||
        firstBar > lastBar || kind < 0 || kind > 2)
        return false;
    CScoreContextSaver saver;
    MakeCurrent();

    // A link id no line of the first bar uses.
    std::array<bool, kLinkIds> used{};
    {
        CLiveItems items(*GetTrkBar(track, firstBar));
        while (CBarItem* item = items.Next())
            if (item->IsOttava() && item->Header().length >= COttava::kLength)
                used[item->As<COttava>().Rec().link] = true;
    }
    if (std::all_of(used.begin(), used.end(), [](bool taken) { return taken; }))
        return false;
    uint8_t link = 0;
    do
        link = uint8_t(std::rand() & 0xFF);
    while (used[link]);

    uint8_t options = 0;
    options |= option0 ? kOttavaDashed : 0;
    options |= option1 ? kOttavaVariant : 0;
    options |= option2 ? kOttavaLine : 0;
    options |= option3 ? kOttavaBrackets : 0;
    for (int16_t b = firstBar; b <= lastBar; ++b) {
        CTrkBar& trkBar = *GetTrkBar(track, b);
        trkBar.MakeCurrent();
        const int16_t time = b == firstBar ? startTime : int16_t(0);
        CBarItem* item = trkBar.InsertNewItem(COttava::kKind, time);
        if (!item)
            return false;
        item->InitAt(0, time, int16_t(PlaceOfTime(trkBar, 0, time, false)));
        TOttavaRec& rec = item->As<COttava>().Rec();
        rec.link = link;
        rec.flags = uint8_t(options | (kind << kOttavaKindShift));
        if (b == firstBar)
            rec.flags |= kOttavaFirst;
        if (b == lastBar)
            rec.flags |= kOttavaLast;
        rec.y = value;
        rec.extraY = secondValue;
        rec.transposition = COttava::TranspositionOf(kind);
        if (b == lastBar) {
            // The line reaches the end of a note that the end time falls inside.
            const int limit = trkBar.TimeToBarFraction(endTime);
            const int end = std::max<int>(trkBar.GetEndBefore(-1, limit), endTime);
            rec.endTime = int16_t(std::min<int>(end, trkBar.GetBarDuration()));
            // The line stops where its last note ends: left of a note that starts there.
            rec.endPosition = int16_t(
                std::clamp(PlaceOfTime(trkBar, 0, std::max(rec.endTime - 1, 0), true), 0, 1024));
        } else {
            rec.endTime = trkBar.GetBarDuration();
            rec.endPosition = 1024;
        }
        item->Invalidate();
        // Where the marks of its voice take other times at the places around it (a voice with no
        // notes times them all at the bar's start), it takes the time its voice gives it, as they
        // do, rather than the time of the notes of another voice it stands over.
        const bool outOfOrder = b == firstBar && BreaksVoiceOrder(trkBar, *item);
        trkBar.SortItems();
        if (outOfOrder)
            trkBar.Retime();
    }
    return true;
}

// ---- undoable changes from outside a task -------------------------------------------------------

CScoreTask* CScore::BeginChange(int nameId, int16_t firstTrack, int16_t firstBar, int16_t lastTrack,
                                int16_t lastBar)
{
    IScoreTaskHost& host = GetScoreTaskHost();
    CScoreTask* task = host.CreateTask(m_document, nameId);
    if (!task)
        return nullptr;
    const bool saved = firstBar == -1
                           ? host.SaveAll(*task)
                           : host.SaveRange(*task, firstTrack, firstBar, lastTrack, lastBar);
    if (!saved) {
        host.DeleteTask(task);
        return nullptr;
    }
    host.SetRedrawAll(*task, true);
    host.AddUndoTask(m_document, *task);
    return task;
}

// ---- fonts ------------------------------------------------------------------------------------

void CScore::UpdateFonts()
{
    CFontArray* fonts = m_fonts.get();
    m_bars->UpdateFonts(fonts);
    m_lines->UpdateFonts(fonts);
    m_pages->UpdateFonts(fonts);
    m_tracks->UpdateFonts(fonts);
    m_lyrics->UpdateFonts(fonts);
    m_pageTexts->UpdateFonts(fonts);
    for (int t = 0; t < m_trackCount; ++t)
        m_trkBars[std::size_t(t)]->UpdateFonts(fonts);
    fonts->MapToSystemFont(m_styles.barNumber.font);
    fonts->MapToSystemFont(m_styles.trackName.font);
    fonts->MapToSystemFont(m_styles.trackName2.font);
    fonts->MapToSystemFont(m_styles.guitarFrame.font);
}

// ---- playback time ----------------------------------------------------------------------------

void CScore::GetPlayPosition(int16_t& bar, int32_t& beat, int32_t& tick) const
{
    int32_t inBar = 0;
    GetMidi().GetPlayPosition(bar, inBar);
    beat = 0;
    tick = inBar;
    if (m_barCount <= 0)
        return;
    const CBar& sounding = *GetBar(int16_t(std::clamp<int>(bar, 0, m_barCount - 1)));
    const int unit = sounding.GetUnitTicks();
    if (unit > 0)
        beat = inBar / unit;
}

int32_t CScore::BarAtTime(int32_t time) const
{
    int32_t index = 0;
    for (int16_t b = 0; b < m_barCount && time > 0; ++b) {
        // A pickup bar lasts as long as it plays, as the bars' start ticks count it.
        const int length = GetBar(b)->GetDuration();
        if (length <= 0 || time < length)
            break;
        if (b == m_barCount - 1) // the last bar stands for every bar after it
            return index + time / length;
        time -= length;
        ++index;
    }
    return index;
}
