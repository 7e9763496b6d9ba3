#pragma once
// CLyricTask ("Lyrics", 6040): puts a verse's syllables onto the notes of its voice. It removes
// the sung syllables the verse placed before, lists the voice's notes from the verse's starting
// bar on the task's track, and places one syllable on each: a hyphen shares the note of the
// syllable before it, an extra space skips a note, an extender takes a note of its own and marks
// the syllable before it extended, and with "Skip Tied Notes in Lyrics" on a syllable passes over
// notes that continue a tie (except right after an extended one). Syllables for which no note is
// left are not placed. The lyric window's Insert and Delete steps record their changes in a task
// of this class as well; the importers use it to place imported lyrics.
//
// What holds: Init keeps a copy of the score's whole lyric array, so that undo and redo swap the
// verses together with the saved bar stores, and move the lyric window to the verse concerned.
#include "editing/ScoreTask.h"

#include <cstdint>
#include <memory>
#include <vector>

class CLyricArray;
class CLyricLine;

class CLyricTask : public CScoreTask
{
public:
    static constexpr int32_t kNameId = 6040;

    CLyricTask();
    ~CLyricTask() override;

    // Starts the task on the document for the verse line (-1 for none) of the track: keeps the
    // lyric array and, for a verse, the track-bar of its starting bar.
    void Init(CZinDoc* document, int16_t track, int16_t line);
    using CScoreTask::Init;
    // Undo is to bring back these verses instead of those Init kept (the verses as they were
    // before the caller changed one for this step).
    void KeepLyrics(std::unique_ptr<CLyricArray> lyrics);

    // Places verse line's syllables. relayout: the bars the syllables went into are spaced and
    // their systems laid out again. undoOnFailure: a failed insertion undoes what the task did.
    // False for a missing verse or when memory ran out; a verse without notes to take it
    // succeeds and changes nothing but its old syllables.
    bool ApplyLyrics(int16_t line, bool relayout, bool undoOnFailure);

    // Removes the sung syllables of verse line from every track, and in the task's track those
    // of other verses with the same verse number between (fromBar, fromTime) and (toBar,
    // toTime); false when a bar could not be saved.
    bool ClearOldLyrics(int16_t line, int16_t fromBar, int16_t fromTime, int16_t toBar,
                        int16_t toTime);
    // Whether any bar of the track holds a live sung syllable of verse line.
    bool HasLyricItems(int16_t track, int16_t line) const;

    void Undo() override;

    int16_t GetLineIndex() const { return m_lineIndex; }

private:
    // A listed note: where it is, and whether its first head continues a tie.
    struct TListedNote
    {
        bool tiedIn;
        int16_t bar;
        int16_t position; // 1/1024 of the bar
        int16_t time;     // ticks from the start of the bar
    };
    struct TSyllableState
    {
        int16_t width; // editor pixels
        bool hyphen;
        bool space;
        bool extended;
    };
    // The note each syllable goes on (-1: not placed), by the placement rules.
    std::vector<int> AssignNotes(const std::vector<TSyllableState>& syllables,
                                 const std::vector<TListedNote>& notes) const;
    // Spaces the bars first..last over all tracks and lays out their systems again.
    bool Relayout(int16_t first, int16_t last);

    int16_t m_lineIndex = -1;
    std::unique_ptr<CLyricArray> m_savedLyrics;
    // The bars ClearOldLyrics removed syllables from (first > last: none).
    int16_t m_firstCleared = 32767;
    int16_t m_lastCleared = -1;
};
