/*
 * Builds a complete, laid-out score of a given shape for the benchmarks. Tracks and bars come
 * first, then the cell where they cross, which the caller's fill function populates. Pages are
 * made before lines because each line is attached to its page, and layout waits until counts and
 * numbering are updated.
 */
#include "BenchScore.h"

#include "model/Bar.h"
#include "model/BarArray.h"
#include "model/Line.h"
#include "model/LineArray.h"
#include "model/Page.h"
#include "model/PageArray.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrackArray.h"
#include "model/TrkBar.h"
#include "notation/Note.h"

#include <algorithm>

void BuildBenchScore(CScore& score, const TBenchScoreShape& shape, const TBenchBarFill& fill)
{
    score.MakeCurrent();
    for (int t = 0; t < shape.tracks; ++t) {
        auto* track = static_cast<CTrack*>(score.GetTrackArray()->InsertEmpty(int16_t(t)));
        track->Init(kTrackPitched, 0, kFiveLineMask);
    }
    for (int b = 0; b < shape.bars; ++b) {
        auto* bar = static_cast<CBar*>(score.GetBarArray()->InsertEmpty(int16_t(b)));
        TMeter& meter = bar->Rec().meter;
        meter.numerator = 4;
        meter.denominator = 4;
        meter.symbolFlags = 0;
        meter.pulses = 0;
        // The meter is calculated once its fields are set, and the bar then takes its length from
        // the result.
        meter.Calculate();
        bar->Rec().contentLength = meter.barLength;
    }
    for (int t = 0; t < shape.tracks; ++t)
        for (int b = 0; b < shape.bars; ++b) {
            score.InsertTrkBar(int16_t(t), int16_t(b));
            fill(score, *score.GetTrkBar(int16_t(t), int16_t(b)), t, b);
        }
    // Both divisions round up, and their divisors must not be 0. With 10 bars, 4 to a line and 2
    // lines to a page, there are 3 lines on 2 pages.
    const int lines = (shape.bars + shape.barsPerLine - 1) / shape.barsPerLine;
    const int pages = (lines + shape.linesPerPage - 1) / shape.linesPerPage;
    for (int p = 0; p < pages; ++p) {
        auto* page = static_cast<CPage*>(score.GetPageArray()->InsertEmpty(int16_t(p)));
        page->Init(&score);
        TPageRec& rec = page->Rec();
        if (shape.letterPaper) {
            rec.paperRight = 612; // points
            rec.paperBottom = 792;
            // The margins are edge positions, not widths: 576 is 612 - 36 and 756 is 792 - 36.
            rec.marginLeft = 36;
            rec.marginTop = 36;
            rec.marginRight = 576;
            rec.marginBottom = 756;
        }
        // The last page takes what is left: in that example page 1 gets min(2, 3 - 2) = 1 line.
        // The bars of the last line are counted the same way, min(4, 10 - 8) = 2.
        rec.lineCount = int16_t(std::min(shape.linesPerPage, lines - p * shape.linesPerPage));
    }
    score.UpdateCounts();
    for (int l = 0; l < lines; ++l) {
        auto* line = static_cast<CLine*>(score.GetLineArray()->InsertEmpty(int16_t(l)));
        line->Init(score.GetPage(int16_t(l / shape.linesPerPage)));
        for (int t = 0; t < shape.tracks; ++t)
            line->InsertStaff(int16_t(t));
        line->Rec().barCount =
            int16_t(std::min(shape.barsPerLine, shape.bars - l * shape.barsPerLine));
    }
    score.UpdateCounts();
    score.Renumber();
    if (shape.respacePages)
        for (int16_t p = 0; p < score.GetPageCount(); ++p)
            score.GetPage(p)->RespaceStaves(false);
    for (int16_t l = 0; l < score.GetLineCount(); ++l)
        score.GetLine(l)->Layout();
    score.PropagateAttributes();
}

void AddBenchQuarter(CTrkBar& trkBar, int16_t time, int pitch)
{
    CBarItem* item = trkBar.InsertNewItem(CNote::kKind, time);
    if (!item)
        return;
    auto& note = item->As<CRawNote>();
    note.SetValueCode(kValueQuarter);
    note.Rec().headCount = 1;
    // Value-initialized, so fields not set below do not hold stray data.
    THeadRec head{};
    head.pitch = uint8_t(pitch);
    head.line = int8_t(pitch - 71);
    head.velocity = 64;
    head.duration = 480;
    note.SetHead(0, head);
}
