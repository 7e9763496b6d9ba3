#pragma once
// One line of a test script (or one step of `zintool edit`), parsed: what it does and its
// arguments. Only the fields of its verb are meaningful; paths are as written (the runner makes
// relative ones absolute).
#include "platform/ui/DialogAnswers.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

enum class EScriptVerb
{
    kOpen,       // open PATH
    kCommand,    // command ID [shift] [ctrl] [alt]
    kKey,        // key TEXT | key NAME [shift] [ctrl] [alt]
    kClick,      // click PAGE X Y [shift|ctrl|double]
    kClickSpot,  // click SPOT[,SPOT][/KEYS]
    kDrag,       // drag PAGE X1 Y1 X2 Y2
    kAnswer,     // answer DIALOG_ID [ID=VALUE | click:ID[@X,Y] | combo:ID=N | scroll:ID=P ...]
                 // ok|cancel
    kFile,       // file PATH
    kMessage,    // message ok|yes|no|cancel
    kSaveAs,     // saveas PATH
    kScreenshot, // screenshot PATH
    kReport,     // report PATH
    kWait,       // wait MS
    kQuit,       // quit
    kCursor,     // cursor T:B:TIME
    kSelect,     // select T1-T2:B1-B2[:TIME1-TIME2]
    kFill,       // fill T B: ITEMS
    kSwapTracks, // swap-tracks FROM:TO
    kTool,       // tool ID:CODE[:MODE]
    kType,       // type TEXT
    kTextStyle,  // text-style SIZE [bold] [italic] [underline]
    kEndText,    // end-text
    kPalette,    // palette TOOL[:INDEX]
    kMidiIn,     // midi-in BYTES
    kRedraw,     // redraw
};

// A place of the score a click aims at: staff step `step` of track `track` in bar `bar`, where
// the current voice's note or rest at `time` stands (where that time falls in the bar when
// none does). Indexes count from 0.
struct TScriptSpot
{
    int track = 0;
    int bar = 0;
    int time = 0; // ticks into the bar
    int step = 0; // staff step, 0 the middle line
};

struct TScriptLine
{
    // One key stroke: a Qt key code with its modifiers and the text it types ("" for none).
    struct TKey
    {
        int qtKey = 0;
        bool shift = false;
        bool ctrl = false;
        bool alt = false;
        std::string text; // UTF-8
    };

    EScriptVerb verb = EScriptVerb::kQuit;
    int number = 0;    // the line (or step) number, from 1
    std::string words; // the line as written, for messages

    std::string path;               // open, file, saveas, screenshot, report
    unsigned id = 0;                // command: the command id; answer: the dialog's template id
    std::vector<TKey> keys;         // key: the strokes in order
    int page = 0;                   // click, drag: the page, from 1
    double x = 0, y = 0;            // click, drag: the point (drag: where it starts), page points
    double toX = 0, toY = 0;        // drag: where it ends
    bool shift = false;             // click (both forms), command: the keys held
    bool ctrl = false;              // click (both forms), command
    bool doubleClick = false;       // click
    std::string spot;               // click SPOT: the spots and keys as written
    std::vector<TScriptSpot> spots; // click SPOT: where the button goes down, then up (1 or 2)
    bool alt = false;               // click SPOT, command
    int track = 0, toTrack = 0;     // cursor, select (first and last), swap-tracks (from, to)
    int bar = 0, toBar = 0;         // cursor, select (first and last)
    int time = 0;                   // cursor: ticks into the bar; select: into the first bar
    int toTime = -1;                // select: ticks into the last bar (-1 its end)
    std::string items;              // fill: the items (editing/BarFill.h)
    int tool = 0, code = 0;         // tool: the tool id and its button code; palette: the
                                    // tool id and the button's index (-1 none)
    int mode = -1;                  // tool: the entry mode given (-1 none)
    std::vector<std::pair<int, std::string>> values; // answer: control id and value
    std::vector<EDialogAnswerAction> actions;        // answer: how each value is given
    bool ok = true;                                  // answer: ends with OK (else Cancel)
    int answer = 0;                                  // message: IDOK, IDYES, IDNO or IDCANCEL
    int ms = 0;                                      // wait
    std::string text;                       // type: the characters, "\r" where a new line starts
    int textSize = 0;                       // text-style: points at 100 %
    int textStyle = 0;                      // text-style: 1 bold, 2 italic, 4 underline
    std::vector<std::vector<uint8_t>> midi; // midi-in: the messages in order, each whole
};
