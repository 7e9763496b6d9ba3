#pragma once
// Reads the lines of a test script into TScriptLine records. A line is words separated by blanks;
// double quotes keep blanks inside a word ("My Score.zin", 11="Sonata in C"), and inside them a
// backslash makes the quote or backslash after it part of the word. Empty lines and lines whose
// first word starts with "#" are comments.
//
// `key` has two forms: a key name (Left, Right, Up, Down, Enter, KeypadEnter, Escape, Backspace,
// Delete, Tab, Space, Home, End, PageUp, PageDown, ScrollLock, F1-F12, as written here, or one
// letter or digit) followed by at least one of shift, ctrl and alt, or a named key alone, is one
// stroke of that key; anything else is text typed character by character, as a user types it
// (Shift where a US keyboard needs it). So `key a` and `key A` type "a" and "A", `key A ctrl` is
// Ctrl+A, `key left` types a word.
// One word of modifiers and a key name joined by "+" is a stroke too: `key ctrl+z` is `key z ctrl`.
//
// `click` with a first word that holds a colon is the SPOT form: SPOT[,SPOT][/KEYS], each spot
// T:B:TIME:STEP (track, bar, ticks into the bar, staff step), the keys any of ctrl, alt and shift
// joined by "+"; otherwise it is PAGE X Y with the page counted from 1 and the point in page
// points from the paper's top-left corner, then any of shift, ctrl and double.
//
// `command ID` may name keys held as the command starts: any of shift, ctrl and alt after the id.
// `answer DIALOG_ID ... ok|cancel` gives the dialog's controls, in order: ID=VALUE (a field's text
// typed, the field then left; a check box's 0 or 1, ...: platform/ui/DialogAnswers.h),
// click:ID[@X,Y] (a button pressed, or a click at X,Y of the control's own pixels, its middle
// without them), combo:ID=N (a combo box's entry N from 0) and scroll:ID=P (a scroll bar moved to
// P).
//
// The score's own lines count tracks and bars from 0: `cursor T:B:TIME`,
// `select T1-T2:B1-B2[:TIME1-TIME2]` (one number stands for both ends; the times, ticks into the
// first and into the last bar, narrow the selection from TIME1 in the first bar to TIME2 in the
// last), `fill T B: ITEMS` (the items, editing/BarFill.h, added to track T's bar B),
// `swap-tracks FROM:TO` and `tool ID:CODE[:MODE]`. In the
// editor, `palette TOOL` shows the palette of tool TOOL and `palette TOOL:INDEX` presses its
// button INDEX (from 0).
//
// The open text entry (what the text tool's click opened): `type TEXT` types the words (joined by
// one blank; "|" starts a new line) at its caret, `text-style SIZE [bold] [italic] [underline]`
// sets the font size (points at 100 %) and style of what is typed next, `end-text` ends the entry
// as a click elsewhere does.
//
// `midi-in BYTES` plays MIDI messages into the engine as an input port does at that moment (the
// machines that run the scripts have no MIDI input): the bytes in hexadecimal, one byte a word
// (`midi-in 90 3C 64 80 3C 40` is a note-on and its note-off), each message a status byte
// followed by all its data bytes. They are queued for recording or step entry and echoed to the
// thru port as played input is; system-exclusive and running status are not taken.
#include "shell/ScriptLine.h"

#include <string>
#include <vector>

class CScriptParser
{
public:
    // Splits a line into words; false (with why) for an unterminated quote.
    static bool Split(const std::string& text, std::vector<std::string>& words, std::string& why);
    // True for the verbs whose line is the verb and one path (open, file, saveas, screenshot,
    // report).
    static bool TakesOnePath(const std::string& verb);
    // True when the words are no line at all (blank or comment).
    static bool IsComment(const std::vector<std::string>& words);
    // Parses the words of one line; false (with why) when the line is unknown or malformed.
    static bool Parse(const std::vector<std::string>& words, TScriptLine& line, std::string& why);
    // The stroke of a key name with the modifiers; false when the name is no key name.
    static bool KeyOfName(const std::string& name, bool shift, bool ctrl, bool alt,
                          TScriptLine::TKey& key);
    // The strokes that type the text (UTF-8).
    static std::vector<TScriptLine::TKey> KeysOfText(const std::string& text);
};
