/*
 * Pulls the played times of selected notes towards a grid. Prepare lets the dialog edit the shared
 * gQuantizeSettings, Do works out the grid once from them, and DoItem turns each head's offset
 * into an absolute time, quantizes it and stores it relative to the note again.
 */
#include "editing/notes/QuantizeTask.h"

#include "editing/notes/QuantizeSettings.h"
#include "model/TrkBar.h"
#include "notation/RawNote.h"
#include "platform/MulDiv.h"
#include "editing/TaskDialogs.h"

#include <algorithm>

TQuantizeSettings gQuantizeSettings;

int TQuantizeSettings::Grid() const
{
    int grid = 960 >> std::clamp<int>(resolution, 0, 4);
    if (triplet)
        grid = grid * 2 / 3;
    return grid;
}

int TQuantizeSettings::Quantize(int time, int grid) const
{
    if (grid <= 0)
        return time;
    int point = time + grid / 2 - 1;
    // With a grid of 480, time 720 becomes 959 and then 480, the earlier neighbour. The double
    // remainder keeps negative times rounding the same way.
    point -= ((point % grid) + grid) % grid;
    const int reach = MulDiv(grid, window, 100);
    if (time > point + reach || time < point - reach)
        return time;
    const int beat = point >= 0 ? point / grid : (point - grid + 1) / grid;
    // Swing moves odd grid points only: with grid 240 and swing 60, point 240 goes to 288.
    if (beat % 2 != 0)
        point = point - grid + MulDiv(2 * grid, swing, 100);
    return time + MulDiv(point - time, strength, 100) + offset;
}

CQuantizeTask* CQuantizeTask::Create(CZinDoc& document)
{
    auto* task = new CQuantizeTask;
    task->Init(&document, kCommand, 0);
    return task;
}

bool CQuantizeTask::Prepare()
{
    return GetTaskDialogs().RunQuantize(gQuantizeSettings);
}

void CQuantizeTask::Do()
{
    m_grid = gQuantizeSettings.Grid();
    Execute();
}

void CQuantizeTask::DoItem()
{
    auto& item = m_item->As<CBarItem>();
    if (!item.IsNote())
        return;
    auto& note = item.As<CRawNote>();
    const int time = note.Rec().head.item.time;
    const TQuantizeSettings& settings = gQuantizeSettings;
    for (int h = 0; h < note.GetHeadCount(); ++h) {
        THeadRec head = note.GetHead(h);
        const int oldStart = head.startOffset;
        int start = oldStart;
        if (settings.startTimes)
            start = settings.Quantize(time + oldStart, m_grid) - time;
        if (settings.durations) {
            const int end = settings.Quantize(time + oldStart + head.duration, m_grid);
            // The end stops one tick before its quantized time, and a note keeps at least one
            // tick.
            head.duration = std::max(1, end - time - start - 1);
        }
        head.startOffset = int16_t(std::clamp(start, -32768, 32767));
        note.SetHead(h, head);
    }
    note.Invalidate();
}

void CQuantizeTask::EndVoice()
{
    m_trkBar->RebeamMarked(1);
}
