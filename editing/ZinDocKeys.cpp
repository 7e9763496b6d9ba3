// Typed keys as document commands: characters that no number field took reach the document from
// the score view; the transport keys always act, the note keys act on a selection of notes, and
// whatever the document does not use goes on to the application.
#include "model/ZinDoc.h"

#include "editing/AppHost.h"
#include "editing/CommandIds.h"
#include "editing/PlayStateHost.h"
#include "editing/Select.h"
#include "foundation/Input.h"
#include "model/Bar.h"
#include "model/DeferredSpacing.h"
#include "model/Score.h"
#include "notation/Durations.h"
#include "editing/Preferences.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr int kKeyKeypadEnter = 3;
constexpr int kKeyBackspace = 8;
constexpr int kKeyReturn = 13;
constexpr int kKeyCtrlOpenBracket = 27;
constexpr int kKeyLeft = 28;
constexpr int kKeyCtrlCloseBracket = 29;
constexpr int kKeyRight = 29;
constexpr int kKeyDown = 31;
constexpr int kCaretStep = 10;      // 1/1024 of the bar
constexpr int kLastCursorPosition = 1023; // 1/1024 of the bar

// The command a character gives with notes, rests, performed notes or fret chords selected; 0
// for a character without one.
int NoteKeyCommand(int character)
{
    const int upper = std::toupper(static_cast<unsigned char>(character));
    if (upper == '.')
        return kCmdAddDot;
    if (upper >= '0' && upper <= '9') {
        const int16_t value = CDurations::ValueFromDigitKey(char(upper));
        return value >= 0 ? kCmdDurationFirst + value : 0;
    }
    switch (upper) {
    case 'F':
        return kCmdFlat;
    case 'G':
        return kCmdGraceNote;
    case 'N':
        return kCmdNatural;
    case 'O':
        return gShiftDown ? kCmdOctaveDown : kCmdOctaveUp;
    case 'R':
        return kCmdNotesToRests;
    case 'S':
        return kCmdSharp;
    case 'T':
        return kCmdTuplet;
    default:
        return 0;
    }
}

} // namespace

int CZinDoc::HandleKey(int character, int flags)
{
    FinishDeferredSpacing(*this);
    ReadModifierKeys();
    if (GetAppHost().NoteValueKey(character))
        return 0;
    int command = 0;
    if (gCtrlDown && character == kKeyCtrlOpenBracket)
        command = kCmdZoomIn;
    else if (gCtrlDown && character == kKeyCtrlCloseBracket)
        command = kCmdZoomOut;
    else if (character == ' ')
        command = gCtrlDown || !gPreferences.spaceFromCursor ? kCmdPlayFromStart : kCmdPlay;
    else if (character == ';')
        command = kCmdPlay;
    else if (character == kKeyReturn && GetPlayStateHost().IsPlaying())
        command = kCmdStop;
    else if (character == kKeyKeypadEnter)
        command = kCmdRecord;
    if (command != 0) {
        DoCommand(command);
        return command;
    }

    CSelect& selection = GetSelect();
    if (selection.GetItemCount() > 0) {
        if (character == kKeyBackspace)
            command = kCmdClear;
        else if (character >= kKeyLeft && character <= kKeyDown)
            command = kCmdNudgeLeft + character - kKeyLeft;
        if (selection.GetNoteCount() > 0 || selection.GetRawNoteCount() > 0 ||
            selection.GetTabNoteCount() > 0) {
            if (const int noteCommand = NoteKeyCommand(character))
                command = noteCommand;
        } else if (selection.GetBeamCount() > 0 && character >= '1' && character <= '8') {
            command = kCmdBeamGroupFirst + character - '1';
        }
        if (command != 0) {
            DoCommand(command);
            return command;
        }
    } else if ((character == kKeyLeft || character == kKeyRight) && m_score->GetBarCount() > 0) {
        HideCursor();
        const int step = character == kKeyLeft ? -kCaretStep : kCaretStep;
        m_cursor.position = int16_t(std::clamp(m_cursor.position + step, 0, kLastCursorPosition));
        ShowBar(m_cursor.barIndex, false);
        return 0;
    }
    GetAppHost().OnKeyChar(character, flags);
    return 0;
}
