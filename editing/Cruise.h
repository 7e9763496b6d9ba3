#pragma once
// The base of the tasks that change what the user selected. The walk takes the selection's block
// of tracks and bars, keeps an undo copy of it, and visits every selected item track by track,
// bar by bar and voice by voice, with the task's place (track, bar, system, page, staff and
// track-bar) pointing at the item while DoItem runs; afterwards it deselects what it visited and
// compacts the track-bars in which records were deleted. A second walk visits the marked staves
// of the current page. Subclasses supply a dialog (Prepare) and the per-item action (DoItem);
// tasks that need something else replace Do and call the walk's steps themselves.
//
// What holds: an item is visited when it is live, selected and of the voice being walked;
// voices before the cursor's voice are never walked, and the other voices only while the
// document shows all voices.
#include "editing/ScoreTask.h"
#include "editing/SelectRange.h"

#include <cstdint>
#include <vector>

class CCruise : public CScoreTask
{
public:
    // CScoreTask::Init, the value for the task, the selection's block; the three flags set.
    virtual void Init(CZinDoc* document, int32_t nameId, int32_t value);

    // Only the low byte of the argument counts.
    void SetEraseItems(int flag) { m_erase = uint8_t(flag); }
    void SetDeselectItems(int flag) { m_deselect = uint8_t(flag); }
    void SetCompactBars(int flag) { m_compact = uint8_t(flag); }

    void Do() override;
    // The standard walk with its undo copy. When memory runs out for the copy the user is asked
    // whether to go on without undo; No cancels the command (error code 1).
    virtual void Execute();
    virtual void ForEachTrack();
    virtual void ForEachBar();
    virtual void ForEachVoice();
    virtual void ForEachSelectedStaff();
    // The action on m_item; it may replace the item by storing the new address in m_item. The
    // base only notes that something was handled.
    virtual void DoItem();
    virtual void EndVoice();
    // After a bar in which a deleted record was met (with compact set): compacts the track-bar.
    virtual void EndBar();

    // Tied notes are handled as one: every selected head of a selected note in the block has the
    // notes it is tied from and tied to selected as well (kept for undo, redrawn), and the block
    // widens to the bars they lie in.
    void SelectTieChains();
    // Deselects every live selected item of the block and empties the selection (its counters
    // and its block).
    void DeselectRange();

    int32_t GetValue() const { return m_value; }
    const TSelectRange& GetRange() const { return m_range; }
    void SetRange(const TSelectRange& range) { m_range = range; }

protected:
    // Asks whether to go on without undo (string 10020); No raises the cancel error.
    void AskContinueWithoutUndo();
    // A beam held by an earlier bar of the current track that loses notes here: it is marked for
    // layout and its bar kept for undo and remembered. RefitEarlierBeams then fits each such beam
    // again to the notes it keeps (its end would otherwise lie on a note that is gone) and makes
    // the current track-bar current again.
    void KeepEarlierBeam(CBarItem& beam, CTrkBar& holder);
    void RefitEarlierBeams();
    // The beam of a walked note, held by `holder` (its bar or an earlier one), is built or laid
    // out again and sets the stems and marks of all its notes: every bar it lies across is kept
    // for undo, and the current track-bar is made current again.
    void KeepBeamBars(const CBarItem& beam, CTrkBar& holder);

    uint8_t m_erase = 1;
    uint8_t m_deselect = 1;
    uint8_t m_compact = 1;
    uint8_t m_voicesSeen[8]{};
    TSelectRange m_range = TSelectRange::Empty();
    int32_t m_value = 0;

private:
    std::vector<int16_t> m_beamHolders; // bars of the current track holding such beams
};
