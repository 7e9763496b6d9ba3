#pragma once
// Insert Measure (34000 with dialog 237, the context menu's 33227 before the current bar and
// 33225 at the end of the score) and Delete Measure (34001 with dialog 236): empty bars put in,
// or bars taken out, across all tracks, and the systems and pages wrapped again. What holds:
// items of earlier bars that reach into the edited bars are cut back (connecting marks deleted,
// other spans shortened); an item that reaches past inserted bars grows by their number; the notes
// that remain carry no start or end of a mark that went; a score never loses its last bar.
//
// In a score window the systems of the pages on screen (from the cursor's on) are wrapped and laid
// out at once and the systems past them wait for idle time (model/DeferredSpacing.h); whatever
// reads or changes the score first finishes them, and the score ends with the same bytes either
// way.
#include "editing/Cruise.h"
#include "model/DeferredSpacing.h"
#include "model/Score.h"
#include "resources/CommandIds.h"

#include <cstdint>

class CAddBarTask : public CCruise, private IWaitingWork
{
public:
    // The most bars one Insert Measure puts in.
    static constexpr int16_t kMaxInsert = 100;

    static CAddBarTask* Create(CZinDoc& document, int command);
    ~CAddBarTask() override;

    bool Prepare() override;
    void Do() override;

    uint8_t m_insert = 1;
    int16_t m_at = 0;    // where the bars go in (they take this index) or come out
    int16_t m_count = 1; // how many

private:
    // A key signature records whether it stands at a system's start, and the bars that move
    // change that: each track-bar from the edited bar on that holds one is kept for undo.
    bool SaveKeySignatureBars();
    // The last page on screen from the cursor's page on; -1 when nothing may wait.
    int16_t LastPageShown(int16_t from) const;

    // IWaitingWork: the systems past the pages on screen.
    bool Reaches(int page) const override;
    void Finish() override;

    CScore::TRewrap m_rest; // the systems left to wrap
};
