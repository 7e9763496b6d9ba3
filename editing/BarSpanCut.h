#pragma once
// The spans that bars put in or taken out across all tracks part: items of earlier bars that reach
// into the edited bars are cut back (connecting marks deleted, other spans shortened, or grown by
// the bars put in when they reach past them), and afterwards the notes that remain carry no start
// or end of a mark that went, with the bars or with a cut span. Insert and Delete Measure and
// Delete Page share it.
//
// What holds: every bar it changes is in the task's snapshot, provided the task keeps all bars
// from the edited ones on before it cuts.
#include <cstdint>
#include <utility>
#include <vector>

class CScore;
class CScoreTask;

class CBarSpanCut
{
public:
    // Bars put in (insert) or taken out at the index, count of them.
    CBarSpanCut(CScoreTask& task, CScore& score, int16_t at, int16_t count, bool insert);

    // Before the bars change: cuts the earlier bars' spans, keeping their bars for undo.
    void CutSpans();
    // Before the bars change (after CutSpans): notes the bars where the marks that go end, or
    // whose notes they covered: those that start in the deleted bars, and the cut ones.
    // ClearLostMarks then sweeps only those bars and the earlier ones with cut spans, and keeps
    // each for undo itself; without it, it sweeps every bar a mark may reach from the edited
    // ones, which the task must have kept.
    void KeepLostEnds();
    // After the bars changed: clears the marks the cut spans and the deleted bars left behind.
    void ClearLostMarks();

private:
    CScoreTask& m_task;
    CScore& m_score;
    int16_t m_at = 0;
    int16_t m_count = 0;
    bool m_insert = false;
    std::vector<int16_t> m_firstCut; // per track, the earliest bar whose span was cut
    std::vector<std::pair<int16_t, int16_t>> m_beamHolders; // track and bar of each cut beam
    // Track and bar (as before the change) of each bar KeepLostEnds noted; it was called.
    std::vector<std::pair<int16_t, int16_t>> m_lostEnds;
    bool m_keepEnds = false;
    int m_barsBefore = 0;
};
