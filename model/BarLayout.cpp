// A bar's horizontal layout: its spacing columns, minimum width and beat chart (Respace), the
// split of its drawn width into prefix, note area and end (CalcPrefixWidth), the room courtesy
// signatures need before it (CalcCourtesyWidth) and the places derived from them.
#include "model/Bar.h"

#include "model/ClefTiming.h"
#include "model/Line.h"
#include "model/LiveItems.h"
#include "model/TrkBarItems.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/ScoreHost.h"
#include "model/SpacingColumn.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "notation/BeatChart.h"
#include "notation/EngraverSettings.h"
#include "notation/KeySig.h"
#include "platform/MulDiv.h"

#include <algorithm>
#include <array>

namespace {

constexpr int kLayoutPerSpace = 120;    // layout units per staff space
constexpr int kInsertedBeatWidth = 120; // layout units of a beat column between notes
constexpr int kQuarterValue = 3;        // note-value index of a quarter note
constexpr int kTicksPerQuarter = 480;
constexpr int kLeastWidth = 1440;     // layout units: the narrowest bar that is not a pickup
constexpr int kEmptyBarWidth = 2160;  // layout units: a bar without notes or rests
constexpr int kDefaultStaffSpace = 6; // points: a staff space at size 100 and zoom 100

const TBarScoreLinks* Links()
{
    return CBar::GetScoreLinks();
}

int16_t TrackCount()
{
    const TBarScoreLinks* links = Links();
    return links && links->getTrackCount && links->getTrkBar ? links->getTrackCount() : 0;
}

CTrkBar* TrkBarOf(int track, int bar)
{
    return Links()->getTrkBar(int16_t(track), int16_t(bar));
}

// The document's allotment (layout units) for a plain note value of the index.
int Allotment(int valueIndex)
{
    const CScore* score = gScoreContext.score;
    return score ? score->GetHost().GetAllotment(valueIndex, 0, 0) : 0;
}

// Inserts a column for the time, keeping the columns in time order and without duplicates.
void InsertColumnTime(TSpacingColumn* columns, int& count, int time)
{
    int k = 0;
    while (k < count && columns[k].time < time)
        ++k;
    if ((k < count && columns[k].time == time) || count >= kMaxSpacingColumns)
        return;
    std::copy_backward(columns + k, columns + count, columns + count + 1);
    columns[k] = TSpacingColumn{};
    columns[k].time = int16_t(time);
    ++count;
}

// The staff space (points) of the bar's system; a bar not on a system uses that of size 100.
int StaffSpaceOf(const CBar& bar)
{
    const CLine* line = bar.GetLine();
    return line ? std::max<int>(line->Rec().staffSpace, 1) : kDefaultStaffSpace;
}

} // namespace

bool CBar::Respace(int firstTrack, int lastTrack)
{
    TBarRec& rec = Rec();
    if (rec.barFlags & kBarFixedWidth)
        return true;
    MakeCurrent();
    // Only the first `count` columns are ever read; each is cleared when it is made.
    std::array<TSpacingColumn, kMaxSpacingColumns> columns;
    int count = 0;
    int notes = 0;
    const int16_t tracks = TrackCount();
    for (int16_t t = 0; t < tracks; ++t) {
        CTrkBar* trkBar = TrkBarOf(t, GetIndex());
        if (!trkBar)
            continue;
        trkBar->Retime();
        ForEachLiveItem(trkBar, [&](CBarItem& item) {
            if (item.IsNoteOrRest() && !trkbar::IsGraceNote(item)) {
                ++notes;
                InsertColumnTime(columns.data(), count, item.Rec().time);
            }
            return false;
        });
    }

    // Beats that no note or rest begins on get columns of their own.
    const int length = GetLength();
    const int unit = std::max<int>(GetUnitTicks(), 1);
    if (rec.contentLength < length && !IsPickup()) {
        const int beatWidth = Allotment(kTicksPerQuarter / unit + 2);
        int k = 0;
        for (int t = 0; t < length && count < kMaxSpacingColumns;) {
            if (k < count && columns[k].time == t) {
                t += unit;
            } else if (k < count && columns[k].time > t) {
                std::copy_backward(columns.data() + k, columns.data() + count,
                                   columns.data() + count + 1);
                columns[k] = TSpacingColumn{};
                columns[k].time = int16_t(t);
                columns[k].width = kInsertedBeatWidth;
                ++count;
                t += unit;
            } else if (k < count) {
                ++k;
            } else {
                columns[count] = TSpacingColumn{};
                columns[count].time = int16_t(t);
                columns[count].width = int16_t(beatWidth);
                ++count;
                t += unit;
            }
        }
    } else if (count == 0) {
        const int quarter = Allotment(kQuarterValue);
        for (int t = 0; t < length && count < kMaxSpacingColumns; t += unit) {
            columns[count] = TSpacingColumn{};
            columns[count].time = int16_t(t);
            columns[count].width = int16_t(quarter);
            ++count;
        }
    }
    for (int i = 0; i < count; ++i)
        columns[i].index = int16_t(i);

    // A chart of as many entries is filled afresh in place: every field of every entry is set.
    CBarItem* oldChart = GetBeatChart();
    const bool reuse = count > 0 && oldChart && oldChart->As<CBeatChart>().GetCount() == count &&
                       oldChart->Header().length == CBeatChart::LengthFor(count);
    if (!reuse && !SetBeatChart(count, false))
        return false;

    const int16_t last = int16_t(std::min<int>(lastTrack, tracks - 1));
    for (int16_t t = int16_t(std::max(firstTrack, 0)); t <= last; ++t) {
        CTrack* track = GetTrack(t);
        CStaff* staff = GetStaff(t);
        if (track && !track->IsTablature() && staff && staff->IsVisible())
            if (CTrkBar* trkBar = TrkBarOf(t, GetIndex()))
                trkBar->LayoutSpacing(columns.data(), count);
    }

    int total = 0;
    const int quarter = Allotment(kQuarterValue);
    for (int i = 0; i < count; ++i) {
        if (columns[i].width == 0)
            columns[i].width = int16_t(quarter);
        total += columns[i].width + columns[i].lead;
    }
    if (count > 0)
        total += columns[0].trailing;

    int minimum = total;
    if (!IsPickup())
        minimum = std::max(minimum, kLeastWidth);
    if (notes == 0)
        minimum = kEmptyBarWidth;
    rec.minWidth = int16_t(std::clamp(minimum, 0, 32767));

    if (CBarItem* chart = GetBeatChart()) {
        std::array<TChartColumn, kMaxSpacingColumns> chartColumns;
        for (int i = 0; i < count; ++i)
            chartColumns[i] = TChartColumn{columns[i].time, columns[i].width, columns[i].lead,
                                           i == 0 ? columns[0].trailing : 0};
        chart->As<CBeatChart>().SetColumns(chartColumns.data(), count, total);
    }
    MakeCurrent();
    for (int16_t t = int16_t(std::max(firstTrack, 0)); t <= last; ++t) {
        if (CTrkBar* trkBar = TrkBarOf(t, GetIndex())) {
            trkBar->PlaceItems(-1);
            // The new places may put music of the track after a clef that stood after it (the
            // tail of a voice fuller than its meter moves to the bar's end): the clef reads it.
            RetimeClefs(*trkBar);
        }
    }
    return true;
}

int CBar::CalcPrefixWidth()
{
    TBarRec& rec = Rec();
    const TEngraverSettings& engraver = *gEngraver;
    const int key = rec.keyWidth != 0 ? rec.keyWidth + engraver.m_keyToOther : 0;
    const int meter =
        (rec.barFlags & kBarShowMeter) ? rec.meter.width * 60 + engraver.m_meterToOther : 0;
    int prefix = key != 0 || meter != 0 ? key + meter + 120 : engraver.m_barlineToChar;
    switch (GetStartBarline()) {
    case kBarlineDouble:
        prefix += 60;
        break;
    case 7:
        prefix += 120;
        break;
    case kBarlineStartRepeat:
        prefix += 240;
        break;
    default:
        prefix += 10;
        break;
    }
    int end = 120;
    if (GetEndBarline() == kBarlineFinal)
        end = 240;
    else if (GetEndBarline() == kBarlineEndRepeat)
        end = 360;
    if (rec.barFlags & kBarCourtesy)
        end += rec.courtesyWidth;

    const int space = StaffSpaceOf(*this);
    auto scaled = [&](int value) { return int16_t(MulDiv(value, space, kLayoutPerSpace)); };
    rec.scaledKeyWidth = scaled(key);
    rec.scaledMeterWidth = scaled(meter);
    rec.prefixWidth = scaled(prefix);
    rec.endWidth = scaled(end);
    rec.noteWidth = int16_t(rec.drawnWidth - rec.prefixWidth - rec.endWidth);
    return prefix;
}

int CBar::CalcCourtesyWidth()
{
    int symbols = 0;
    const int16_t tracks = TrackCount();
    for (int16_t t = 0; t < tracks; ++t) {
        const CStaff* staff = GetStaff(t);
        if (!staff || !staff->ShowsKeys())
            continue;
        ForEachLiveItem(TrkBarOf(t, GetIndex()), [&](CBarItem& item) {
            if (item.IsKeySig() && (item.As<CKeySig>().Rec().flags & kKeySigAnnounce))
                symbols = std::max(symbols, item.As<CKeySig>().CountSymbols() + 1);
            return false;
        });
    }
    symbols *= 2;
    if (Rec().meter.displayFlags & kMeterCourtesy) {
        const CLine* line = GetLine();
        bool meters = false;
        for (int16_t i = 0; line && i < line->GetStaffCount() && !meters; ++i)
            meters = line->GetStaff(i)->ShowsStartMeter();
        if (meters)
            symbols += (symbols != 0 ? 1 : 0) + Rec().meter.width + 2;
    }
    return symbols != 0 ? (symbols + 2) * 60 : 0;
}

int CBar::GetMeterX()
{
    const int space = StaffSpaceOf(*this);
    int x = GetLeft();
    if (GetStartBarline() == 7)
        x += space;
    else if (GetStartBarline() == kBarlineStartRepeat)
        x += space + space / 2;
    return x + Rec().scaledKeyWidth + space;
}

int CBar::GetCenterX() const
{
    const TBarRec& rec = Rec();
    int x = rec.left + rec.prefixWidth + rec.noteWidth / 2;
    if (rec.scaledKeyWidth != 0 || (rec.barFlags & kBarShowMeter) != 0)
        x -= StaffSpaceOf(*this);
    return x;
}

int CBar::GetChartY()
{
    CLine* line = GetLine();
    if (!line || line->GetStaffCount() == 0)
        return 0;
    const int16_t index = int16_t(std::min<int>(Rec().chartStaff, line->GetStaffCount() - 1));
    const CStaff* staff = line->GetStaff(index);
    if (!staff->IsVisible()) {
        Rec().barFlags &= uint8_t(~kBarShowChart);
        return 0;
    }
    const int top = staff->GetTop();
    // The nearest visible staff above: on this system, else the previous system's lowest.
    const CStaff* above = nullptr;
    for (int i = index - 1; i >= 0 && !above; --i)
        if (line->GetStaff(int16_t(i))->IsVisible())
            above = line->GetStaff(int16_t(i));
    if (!above && !(line->Rec().systemFlags & kLineFirstOnPage) && line->GetIndex() > 0) {
        const TBarScoreLinks* links = Links();
        CLine* previous = links && links->getLine ? links->getLine(line->GetIndex() - 1) : nullptr;
        if (previous && previous->Rec().pageIndex == line->Rec().pageIndex &&
            previous->CountVisibleStaves() > 0)
            above = previous->GetStaff(kLastVisibleStaff);
    }
    if (!above)
        return top - 8 * staff->GetLineSpacing();
    return top - (top - above->GetBottom()) / 2;
}
