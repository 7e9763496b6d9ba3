#include "notation/BeatChartHandler.h"

#include "foundation/Errors.h"
#include "model/Bar.h"
#include "model/ChunkStream.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "notation/Artist.h"
#include "notation/BeatChart.h"
#include "notation/DrawingState.h"

#include <algorithm>

namespace {

constexpr int kHandleStep = 6; // the chart's height step before size scaling

CBeatChart& Chart(CScoreItem& item)
{
    return item.As<CBeatChart>();
}

const CBeatChart& Chart(const CScoreItem& item)
{
    return item.As<CBeatChart>();
}

// Entries the record's length really holds (a count larger than that is never trusted).
int HeldEntries(const CBeatChart& chart)
{
    const int room = (chart.Header().length - CBeatChart::kHeaderLength) / CBeatChart::kEntrySize;
    return std::clamp(chart.GetCount(), 0, std::max(room, 0));
}

// The y of the chart line: above the staff the bar names for its chart. The bar's layout owns
// where that line lies (CBar::GetChartY); until it does, the line is two steps above the staff.
int ChartLineY(CBar& bar, int step)
{
    const CStaff* staff = bar.GetStaff(int16_t(bar.Rec().chartStaff));
    if (!staff)
        staff = gScoreContext.staff;
    return (staff ? staff->GetTop() : 0) - 2 * step;
}

} // namespace

const CBeatChartHandler& BeatChartHandler()
{
    static const CBeatChartHandler handler;
    return handler;
}

void CBeatChartHandler::Draw(CScoreItem& item) const
{
    CBar* bar = gScoreContext.bar;
    CArtist* artist = gCurrentArtist;
    if (!bar || !artist || (bar->Rec().barFlags & kBarShowChart) == 0)
        return;
    const CBeatChart& chart = Chart(item);
    const int h = item.ScaleSize(kHandleStep);
    const int y = ChartLineY(*bar, h);
    const RECT frame{bar->GetLeft(), y - h, bar->GetRight() - 2, y + 2 * h};
    artist->EraseRect(frame);
    artist->DrawRect(frame);
    // Beats on the chart line, the columns between them one step lower.
    const int beat = std::max<int>(bar->Rec().meter.pulseLength, 1);
    const int count = HeldEntries(chart);
    for (int i = 0; i < count; ++i) {
        const TChartEntryRec entry = chart.GetEntry(i);
        const int x = bar->PosToX(entry.position);
        artist->DrawHandle(x, entry.time % beat == 0 ? y : y + h, false);
    }
}

void CBeatChartHandler::ReadBody(CScoreItem& item, CChunkStream& stream) const
{
    CBeatChart& chart = Chart(item);
    const int16_t count = stream.ReadShort();
    if (count < 0 || count > CBeatChart::kMaxEntries)
        RaiseError(kErrBadFormat);
    chart.Header().length = CBeatChart::LengthFor(count);
    chart.Rec().count = count;
    for (int i = 0; i < count; ++i) {
        TChartEntryRec entry;
        entry.position = stream.ReadShort();
        entry.width = stream.ReadShort();
        entry.spacing = stream.ReadScaledShort();
        entry.time = stream.ReadShort();
        chart.SetEntry(i, entry);
    }
}

void CBeatChartHandler::WriteBody(const CScoreItem& item, CChunkStream& stream) const
{
    const CBeatChart& chart = Chart(item);
    const int count = HeldEntries(chart);
    stream.WriteShort(int16_t(count));
    for (int i = 0; i < count; ++i) {
        const TChartEntryRec entry = chart.GetEntry(i);
        stream.WriteShort(entry.position);
        stream.WriteShort(entry.width);
        stream.WriteScaledShort(entry.spacing);
        stream.WriteShort(entry.time);
    }
}

int16_t CBeatChartHandler::ComputeLength(const CScoreItem& item) const
{
    return CBeatChart::LengthFor(std::clamp(Chart(item).GetCount(), 0, CBeatChart::kMaxEntries));
}
