#pragma once
// The random editing steps of `zintool soak`: each step is what a user does to reach one editing
// command, written as test-script lines (shell/ScriptLine.h), so that `zintool edit` replays it:
// a selection or a caret place, the answer for the command's dialog, and the command of the Edit,
// Notes, Measures or Score menu or of a palette; or a palette button and a click (or drag) of its
// tool on a spot of the score. Places, values and answers are drawn within what the score and
// each dialog take. The same seed and the same scores give the same steps.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

class CScore;

// One step: its script lines, each its words (the verb first).
struct TSoakStep
{
    std::vector<std::vector<std::string>> lines;
    // The dialogs whose answers the lines queue (an answer its command did not take is dropped
    // from the step's lines).
    std::vector<unsigned> dialogs;
};

class CSoakSteps
{
public:
    explicit CSoakSteps(uint32_t seed);

    // The next step for the score as it is now.
    TSoakStep Next(const CScore& score);

private:
    // A number from 0 to count - 1.
    int Draw(int count);
    int Between(int low, int high) { return low + Draw(high - low + 1); }
    bool Chance(int percent) { return Draw(100) < percent; }

    void AddSelection(const CScore& score, TSoakStep& step);
    void AddCaret(const CScore& score, TSoakStep& step);
    // A spot "T:B:TIME:STEP" on the score.
    std::string Spot(const CScore& score, int track, int bar);
    int AnyTrack(const CScore& score);
    int AnyBar(const CScore& score);

    void EnterNote(const CScore& score, TSoakStep& step);
    void SelectionCommand(const CScore& score, TSoakStep& step);
    void CaretCommand(const CScore& score, TSoakStep& step);
    void ToolClick(const CScore& score, TSoakStep& step);
    // The answer line of the command's dialog (none for a command without one).
    void AddAnswer(int command, TSoakStep& step);

    std::mt19937 m_random;
    std::vector<int> m_selectionCommands; // the Edit and Notes menus', and the palettes'
    std::vector<int> m_caretCommands;     // the Score and Measures menus', and Paste
};
