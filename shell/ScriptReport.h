#pragma once
// The facts a test script's `report` line writes, one a line, in this order:
//   document TITLE tracks=N bars=N pages=N modified=0|1   every open document, oldest first
//   active TITLE                                          the document in front, when there is one
//   selection items=N notes=N                             the active document's selection
//   cursor track=N bar=N time=TICKS                       the active document's caret
//   transport 0|1|2 bar=N tick=N                          stopped, playing or recording, and the
//                                                         bar and tick sounding (0 0 stopped)
//   marker bar=N beat=N drawn=0|1                         where the play marker was last put (bar
//                                                         and beat from 0) and whether it shows
//                                                         on the active score now
//   undo TEXT / redo TEXT                                 what the Undo and Redo items say
//   command ID enabled=0|1 checked=0|1 text=TEXT          every menu command, in menu order
//   window NAME shown=0|1                                 every window and bar (a bar by its title,
//                                                         a score window by its title as its
//                                                         frame shows it: "Score : TITLE")
//   status ..., dock NAME PLACE, tool ID quantize=N       the main frame's bars (BarReport.h)
//   answer ID ok|cancel|refused focus=F                   every dialog answer the run used, in
//                                                         order: how the dialog ended (refused:
//                                                         its OK did not end it) and the control
//                                                         then focused (0 none)
//   beeps N                                               the warning sounds made so far
//   message ID TEXT                                       every message box shown so far
// Item texts are shown as the menu keeps them, "&" marks included, with the tab before the
// accelerator written as "\t" ("&Undo \tCtrl+Z"). A message's ID
// is the number of the program's string it shows (its pattern, when the text was made from one
// with %s or %d), 0 when it shows no string of the program. Line breaks inside a text are
// written as "\n". Texts are the program's Windows-1252 bytes. New facts are added here.
#include <string>

class IScriptTarget;

class CScriptReport
{
public:
    // All the facts, one a line.
    static std::string Collect(IScriptTarget& target);
    // Writes them to the file (through a temporary file beside it); false with why.
    static bool Write(IScriptTarget& target, const std::string& path, std::string& why);
    // A menu item's text as the menu keeps it, its tab written "\\t".
    static std::string ItemText(const std::string& text);
    // The number of the program's string a message box shows, or 0.
    static int FindMessageId(const std::string& text);
};
