#pragma once
// "Notes to Raw": the selected notes become performed notes again (kind 112), one raw note per
// head at the time the head was played, spelled for the clef and key in force, so that they can
// be edited as a performance or transcribed again. A head tied onward takes the whole chain's
// played length and the tied notes after it disappear with their ties; the beams, tuplets, slurs
// and marks of a converted note go with its notation; selected rests are deleted with their
// tuplets, slurs and lines; tablature is left alone. The tail of a voice fuller than its meter
// keeps following on from what stands before it: rests fill what the conversion left open. One undoable task; the Transcribe task is built on it (the transcription engine
// makes it: editing/TranscribeTasks.h).
//
// What holds: a raw note made here starts where its head was played (time plus offset, offset
// 0); one played before its bar's start or past its bar's end moves to the bar where it sounds
// (one played before the score's start begins the first bar); the undo range grows to keep
// those bars.
#include "editing/Cruise.h"

#include <cstdint>

class CRawNote;
class CTrkBar;
class TItemRefList;

class CNoteToRawTask : public CCruise
{
public:
    static constexpr int kNotesToRaw = 35801;
    static constexpr int kTranscribe = 35800;

    // The task of the command (Notes to Raw or Transcribe), initialised for the document's
    // selection; null for another command, and for Transcribe when no transcription engine is
    // installed.
    static CNoteToRawTask* Create(CZinDoc& document, int command);

    void Do() override;
    // Widens the range kept for undo to the bars the selected notes' tie chains and played
    // lengths reach.
    bool SaveRange(int16_t firstTrack, int16_t firstBar, int16_t lastTrack,
                   int16_t lastBar) override;
    void DoItem() override;
    void EndVoice() override;

protected:
    // The voices in which an item was handled.
    bool m_voiceMask[8] = {};

private:
    // Converts the marked notes of the voice walked.
    void ConvertMarked();
    // Converts one marked note; the number of raw notes made.
    int Convert(CRawNote& note, int clef, int key);
    // Whether a head of the note is played past the end of the score's last bar, where no raw
    // note can stand.
    bool PlayedPastScore(const CRawNote& note) const;
    // The played end (ticks from this bar's start) of head h's chain; the notes tied on are
    // taken out of their bars.
    int32_t FoldTieChain(CRawNote& note, int head);
    // Deletes the items attached to a note of the bar, each from its own bar.
    void DeleteAttached(TItemRefList& attached, CTrkBar& noteBar);
    // Deletes the rests of the voice past the bar's end that no longer follow on from a note.
    void DropLoneTailRests(CTrkBar& trkBar, int voice);
    // A tail of the voice past the bar's end that no longer follows on from what stands before
    // it (the notes it followed were made raw or tied into a raw note) loses its lone rests, and
    // the voice is filled with rests again.
    void MendTail(CTrkBar& trkBar, int voice);
    // The last bar a chord reaches through its ties or its played length.
    int LastBarReached(CTrkBar& trkBar, CRawNote& note);

    bool m_marked = false;
};
