#pragma once
// "Tie" and "Add Dotted Tie": every selected head is tied to the next selected head of the same
// pitch, staff and voice (on the same line where the note has one; a clef change puts the pitch on
// another line, and the tie ends there) when its note is the very next of the voice, in its own
// bar or at the start of the next one, so a run of three equal notes gets two ties (a note with
// another note or a rest between it and the next of its pitch gets none). A lone selected note is
// tied to the next note of its voice when that one holds its pitch (later in its bar, or opening
// the next bar), else it gets a tie that leaves its bar (or, when it opens its voice at the very
// start of a bar, one that comes in from the left). The walk records one candidate per selected
// head while it walks a track and matches them when the track is done. Paste and step entry tie
// what they inserted through TieRange, which keeps no undo copies of its own: the calling task
// holds them.
//
// What holds: at most kMaxCandidates heads of a track are recorded; a head is found again by its
// place (voice, time, position, head index, staff offset, line and pitch), never through an
// address kept across an insertion.
#include "editing/Cruise.h"

#include <cstdint>
#include <vector>

class CRawNote;
class CTrkBar;

class CAddTieTask : public CCruise
{
public:
    static constexpr int kTie = 35300;
    static constexpr int kDottedTie = 4006;
    // The name of the tie task that paste and step entry run inside their own task.
    static constexpr int kTieRangeName = 4010;
    static constexpr int kMaxCandidates = 1000;

    // The task of the command, initialised for the document's selection; null for another
    // command or when nothing is selected.
    static CAddTieTask* Create(CZinDoc& document, int command);
    // Ties the selected heads of the range as the Tie command does, inside the owner's task: the
    // owner keeps the undo copies (the owner's copies are made for the bars the ties reach
    // beyond the range) and stays the document's current task.
    static void TieRange(CZinDoc& document, const TSelectRange& range, CScoreTask* owner);

    void ForEachBar() override;
    void DoItem() override;
    bool SaveTrackBar(int16_t track, int16_t bar) override;

private:
    // One selected head waiting for its partner.
    struct TTieCandidate
    {
        int16_t track;
        int16_t staffOffset; // the head's cross-staff offset
        int16_t time;        // ticks in its bar
        int16_t endTime;     // ticks: the note's exact end, truncated
        int16_t position;    // 1/1024 of its bar
        int16_t head;        // index inside the note
        int16_t pitch;       // MIDI
        int16_t valueCode;   // of the note
        int16_t line;        // the head's own staff step (a slash note's too)
        int16_t startOffset; // layout units: the start of a tie that leaves the head
        int16_t endOffset;   // layout units: the end of a tie that reaches the head
        uint8_t voice;       // 0-7
        uint8_t isShort;     // eighth note or shorter
        uint8_t curveUp;     // the tie bends above the heads
        uint8_t slash;       // the note is drawn on the staff's slash line, and its tie there
        uint8_t grace;       // a grace note: a main note's tie passes over it
        CTrkBar* trkBar;     // holds the note
    };

    void ResetCandidates();
    // When the only note visited is followed by its pitch on its line (the next note of its
    // voice, in its bar or at the start of the next), that note becomes the second candidate.
    void LookAhead();
    void MatchCandidates();
    void TieSingle(const TTieCandidate& c);
    void TiePair(const TTieCandidate& from, const TTieCandidate& to);
    // Whether no note or rest of its voice follows the candidate's note in its track-bar.
    static bool EndsItsVoice(const TTieCandidate& c);
    // Whether to's note is the very next note or rest of the voice after from's in their track-bar.
    static bool FollowsInVoice(const TTieCandidate& from, const TTieCandidate& to);
    // The live note of the candidate in its track-bar, or null.
    static CRawNote* FindCandidateNote(const TTieCandidate& c);
    // Marks the candidate's head (tie-start or tie-end bit) with the new tie hidden from the
    // searches; the tie is found again at its byte offset in its track-bar afterwards.
    void MarkHead(const TTieCandidate& c, bool start);
    // The new tie's finish: offsets, key, style, selection, then the accidentals and links of
    // the track-bars it joins.
    void FinishTie(CTrkBar& trkBar, std::ptrdiff_t offset, const TTieCandidate& from,
                   int16_t startX, int16_t endX, CTrkBar* endTrkBar);

    std::vector<TTieCandidate> m_candidates;
    int16_t m_notesVisited = 0;
    int16_t m_recorded = 0;
    CScoreTask* m_owner = nullptr;
};
