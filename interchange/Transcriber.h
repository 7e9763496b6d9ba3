#pragma once
// Turns performed notes (kind 112: each head keeps its played start as an offset from the note's
// time and its played duration) into notation in one track: notes (kind 144) on the quantize
// grid, chords of notes played together, tuplets, up to eight voices for notes that overlap,
// ties across the bar line, rests and beams.
//
// What holds: the performed timing is never lost: whenever a note's time changes its heads'
// offsets change the opposite way, so that time plus offset stays the played start. There is one
// program-wide transcriber (gTranscriber); a caller sets it up and then asks it to transcribe a
// track over a range of bars.
#include <cstdint>
#include <vector>

class CScore;
class CTrkBar;
class CBarItem;
class CRawNote;

class CTranscriber
{
public:
    void Setup(CScore* score, int16_t grid, bool allNotes, bool beam, bool severalVoices);
    // 0 done, 1 cancelled, 100 memory exhausted. The last bar is limited to the score's last.
    int16_t TranscribeBars(int16_t track, int16_t firstBar, int16_t lastBar, int16_t firstVoice);
    // The grid line a time rounds to: a time rounds up only when it lies more than half a grid
    // plus one tick past a grid line (toward zero for negative times).
    int32_t RoundToGrid(int32_t time) const;
    int16_t GetGrid() const { return m_grid; }

    // One notated piece of a note: its bar, start (ticks from that bar's start) and length, and
    // whether it is tied from the piece before and to the next.
    struct TPiece
    {
        int16_t bar = 0;
        int32_t start = 0;
        int32_t length = 0;
        bool tiedFrom = false;
        bool tiedTo = false;
    };
    // Cuts a note of the track being transcribed that starts at `start` in the bar into pieces of
    // plain note values: it ends at its end rounded to the grid, never past `limit` (the next
    // note of its voice; both in ticks from the bar's start, counted on across the bar line),
    // held on to fill its beat group when it was played longer; each piece stays within its bar
    // and keeps the beats of the meter visible. `meanStart` is where it was played.
    std::vector<TPiece> SplitDuration(int16_t bar, int32_t start, int32_t limit, int32_t meanStart,
                                      int32_t end) const;

private:
    static constexpr int kVoices = 8;
    static constexpr int kMaxTupletNotes = 9;

    // A run of notes tried as a tuplet in one window of a bar: the notes' mean played starts and
    // durations (ticks from the bar's start) and where they lie in the run; a slot without a
    // note (offset -1) is a rest the tuplet implies.
    struct TTupletSlot
    {
        int32_t start = 0;
        int32_t duration = 0;
        long offset = -1;
    };
    struct TTupletCandidate
    {
        int actual = 0; // notes of the tuplet (slots)
        int normal = 0; // notes whose time they take
        int32_t windowStart = 0;
        int32_t span = 0;
        int voice = 0;
        int count = 0;         // notes collected
        bool overflow = false; // more notes in the window than a tuplet holds
        TTupletSlot tupletSlots[kMaxTupletNotes];
    };
    // What a voice holds while notes are spread over voices (absolute ticks from the score's
    // start, so that voices go on across the bar line).
    struct TVoiceSlot
    {
        bool used = false;
        int32_t start = 0;
        int32_t end = 0;
        int line = 0; // staff step of the last note's first head
    };

    bool TakesPart(CBarItem& item, int voice) const;
    bool TakesPartInAnyVoice(CBarItem& item) const;
    bool QuantizeStarts(int16_t bar, int voice);
    bool MergeChords(int16_t bar, int voice);
    // Gives each performed note no more room than its heads need, and puts single notes that
    // start together in order from the highest key down.
    void SortHeads(int16_t bar);
    // Stores the number of voices in use in the track-bar's flags (upper five bits).
    static void SetVoiceCount(CTrkBar& trkBar, int count);
    // Counts the voices that own a note, rest or performed note in the bar.
    static void CountVoices(CTrkBar& trkBar);
    bool BuildVoiceNotes(int16_t bar, int voice);
    // The end limit of the voice's last note in the bar: ticks from the bar's start to the next
    // note of the voice in the following bars, or to a rest of the voice there (music left as it
    // stands, which a tie must not cross), or to the end of the bars read once they reach past
    // the wanted end; the bar's own length in the score's last bar.
    int32_t LimitAfter(int16_t bar, int voice, int32_t wantedEnd) const;
    // The offsets in the run of the raw notes of the voice that take part.
    std::vector<long> RawNoteOffsets(CTrkBar& trkBar, int voice) const;
    // Whether RawNoteOffsets would find any.
    bool HasRawNote(CTrkBar& trkBar, int voice) const;
    // The offsets of the voice's live notes and of its raw notes that take part, in run order.
    std::vector<long> VoiceNoteOffsets(CTrkBar& trkBar, int voice) const;
    // Copies the source's heads into the destination (offsets re-based to its time) and deletes
    // the source; false when memory runs out. Offsets into the run are stale afterwards.
    bool MergeNotes(CTrkBar& trkBar, long source, long destination);
    // Makes the record a note at the time with the note value of the ticks.
    void SetNoteValue(CRawNote& note, int32_t time, int32_t ticks) const;
    // A chord grown by merging: two heads on one staff line, or sharps beside flats, are spelled
    // apart again.
    void TidySpelling(CRawNote& chord) const;
    // Writes the note record (its time counted from the start of recordBar) as the pieces, each a
    // note tied to the next; false when memory runs out. A tied chain sounds as long as the note
    // was played: the player follows a head's ties to the last piece and lets it sound for that
    // head's duration, so a head goes on only into the pieces its sound reaches, and in the
    // piece where it stops it keeps what is left of its played duration.
    bool MakePieces(const std::vector<unsigned char>& record, int16_t recordBar,
                    const std::vector<TPiece>& pieces);
    // Ticks from `from` in fromBar to `to` in toBar (of the track being transcribed).
    int32_t TicksBetween(int16_t fromBar, int32_t from, int16_t toBar, int32_t to) const;
    // What is left of a played duration (ticks) at the start of the last piece of its tied chain,
    // sinceStart ticks after the chain's first note; at least 1.
    static int32_t RemainingDuration(int32_t performed, int32_t sinceStart);
    // Ties the heads of the note marked onward to the piece; false when memory runs out.
    bool MakeTie(CTrkBar& trkBar, CBarItem* note, const TPiece& target,
                 const std::vector<bool>& onward);
    // Which heads of a note (their played durations counted from its time) still sound `since`
    // ticks after its time; all of them when none does. Of two heads of one key, only the
    // longer-sounding one goes on.
    static std::vector<bool> HeadsSoundingAt(const CRawNote& note, int32_t since);

    // Tuplets (TranscriberTuplets.cpp).
    bool FindTuplets(int16_t bar, int voice);
    bool PreMergeChords(CTrkBar& trkBar, int voice);
    void CollectTupletCandidates(CTrkBar& trkBar, TTupletCandidate& candidate) const;
    bool ClassifyTuplet(CTrkBar& trkBar, TTupletCandidate& candidate) const;
    bool CheckTuplet(CTrkBar& trkBar, const TTupletCandidate& candidate) const;
    bool BuildTuplet(CTrkBar& trkBar, const TTupletCandidate& candidate);
    // Ties the marked last notes of tuplets on while they were held past their notated end.
    bool ExtendTupletNotes(int16_t bar, int voice);
    // Writes the silent thirds of the voice's triplets as triplet rests; false when memory
    // runs out.
    bool FillTripletRests(CTrkBar& trkBar, int voice);
    // Where a tuplet note held on from the bar may go on to: ticks from the start of the bar
    // `from` lies in to the voice's next note there or in a later bar, or to the end of the
    // bar in which it was let go (the score's last bar at most).
    int32_t ContinuationLimit(int16_t bar, int voice, int32_t from, int32_t playedEnd) const;

    // Voices (TranscriberVoices.cpp).
    void AssignVoices(int16_t bar, int firstVoice);

    CScore* m_score = nullptr;
    int16_t m_grid = 120;
    int16_t m_slack = 59;
    bool m_allNotes = true;
    bool m_beam = true;
    bool m_severalVoices = false;
    int16_t m_track = 0;
    int16_t m_lastBar = 0;
    int32_t m_barStart = 0; // ticks from the score's start to the current bar
    TVoiceSlot m_voiceSlots[kVoices];
};

extern CTranscriber gTranscriber;
