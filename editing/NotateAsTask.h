#pragma once
// The Notes menu's "Notate As" commands, one undoable task each: the selected notes and rests of
// every voice of every bar are rewritten as another notation of the same music (one arpeggiated,
// trilled or turned chord; a note held through its rest; swing eighths; triplets; one note for
// two tied ones; two tied notes for one; cue-size notes).
//
// What holds: a voice is rewritten only when it ends, from the items collected in it (at most
// kMaxItems); commands that join items leave a voice with fewer than two collected items alone.
// The items are kept by their offsets in the track-bar's run, so that a record that grows or a
// record inserted after them does not lose them.
#include "editing/Cruise.h"

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

class CBeam;
class CBarItem;
class CRawHead;
class CRawNote;
class CTrkBar;

class CNotateAsTask : public CCruise
{
public:
    static constexpr int kArpeggio = 35700;
    static constexpr int kReducedRests = 35701;
    static constexpr int kSwingEighths = 35702;
    static constexpr int kTrill = 35703;
    static constexpr int kTriplets = 35704;
    static constexpr int kTurn = 35705;
    static constexpr int kSingleNote = 35706;
    static constexpr int kTwoTiedNotes = 35707;
    static constexpr int kCueNotes = 35708;
    static constexpr int kFirstCommand = kArpeggio;
    static constexpr int kLastCommand = kCueNotes;
    static constexpr int kMaxItems = 128;

    // The task of the command, initialised for the document's selection.
    static CNotateAsTask* Create(CZinDoc& document, int command);

    void Do() override;
    void DoItem() override;
    void EndVoice() override;

private:
    // A tie kept by its track-bar and its offset in the track-bar's run.
    struct TTieRef
    {
        CTrkBar* trkBar = nullptr;
        int32_t offset = 0;
    };
    TTieRef RefOf(CBarItem& tie) const;
    CBarItem* TieAt(const TTieRef& ref);
    // Before notes are combined: the ties that end on the group and those that leave it; a tie
    // inside the group is taken up by the later of its heads, with the glissandi of the earlier
    // one (gathered first).
    void GatherTies();
    // The tie found leaving a head of the note, or, when it is gathered already (two heads of a
    // drum chord share a line, and the search by line finds the first tie of the line for both),
    // another tie leaving the note from that line.
    TTieRef AnotherTieOut(const CRawNote& note, int line, const TTieRef& found);
    // Before notes are combined: the glissandi that end on the group and those that leave it;
    // one between two notes of the group goes with the marks of its heads.
    void GatherGlissandi();
    bool Combines() const;
    // Slurs, lines and hairpins: the spanning items that hang on notes by their positions.
    static bool IsSpan(const CBarItem& item);
    // Before notes are combined: the slurs, lines and hairpins that start or end on the group
    // start or end at the chord's position; one from a note of the group to another goes. True
    // when any hung on the group.
    bool GatherSpans(int16_t chordPosition);
    // The combined chord carries the starts and ends of the slurs, lines and hairpins at it.
    void MarkSpansOn(CRawNote& chord);
    // MergeNoteAndRest on two tied notes of the track-bar: the ties that joined them go, those
    // that left the second start from the note that stays, which takes the second's tie-starts.
    bool MergeTiedPair(CRawNote& first, CRawNote& second);
    CRawHead& Item(std::size_t n);
    // The beam of a note, about to be changed: a beam carried over from an earlier bar is kept
    // for undo with that bar's track-bar first.
    CBeam* BeamToChange(const CRawHead& note);
    void CombineIntoChord();
    // The combined chord holds on to `to` (ticks) in tied copies of itself, each of the longest
    // value that fits what is left; the ties that left the chord leave its last copy.
    void HoldTied(CBarItem& chord, int to);
    void ReduceRests();
    void SwingEighths();
    void MakeTriplets();
    // Takes away the ties from the voice's last note into the next bar when the note no longer
    // reaches the barline (the next bar kept for undo).
    void DropTiesOverSilence();
    void JoinTiedPairs();
    void SplitIntoTiedNotes();
    void MakeCue();
    void FinishVoice();
    // A note about to be combined into the chord: unbeamed (its beam deleted) and out of its
    // tuplets.
    void ReleaseForChord(CRawNote& note);
    // A voice with too few items for the command: they are left as they were, deselected.
    void LeaveAsTheyAre();

    int m_command = 0;
    std::vector<int32_t> m_items; // byte offsets in the track-bar's run
    bool m_turnVariant = false;
    std::vector<TTieRef> m_tiesIn;       // ties that end on the collected notes from outside
    std::vector<TTieRef> m_tiesOut;      // ties that start in the collected notes and leave them
    std::vector<TTieRef> m_glissandiIn;  // glissandi that end on the collected notes from outside
    std::vector<TTieRef> m_glissandiOut; // glissandi that start in the collected notes and leave
    std::set<int16_t> m_spanBars;        // bars holding the slurs and lines kept at the chord
    // Heads of later notes (item, head) that took up a tied head of the shown first note.
    std::set<std::pair<std::size_t, int>> m_shownHeads;
};
