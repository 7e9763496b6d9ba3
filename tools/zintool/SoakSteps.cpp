/*
 * Makes random editing steps as lines of script text; it reads the score but never changes it. The
 * constructor builds two command lists, one for commands run on a selection and one for commands
 * run at a caret, and Next picks one of four kinds of step by a weighted draw. Each kind first
 * writes the lines that set up a place or a tool, then the command or click that uses them, with a
 * dialog's answer put in ahead of its command. Places are drawn from the track and bar counts of
 * the score passed in, so a seed repeats its steps only if the scores repeat too.
 */
#include "tools/zintool/SoakSteps.h"

#include "editing/AddPedalTask.h"
#include "editing/AddSlurTask.h"
#include "editing/AddTieTask.h"
#include "editing/AddTupletTask.h"
#include "editing/BarNumTask.h"
#include "editing/CommandIds.h"
#include "editing/JumperTask.h"
#include "editing/MultiBarTask.h"
#include "editing/PageLayoutTask.h"
#include "editing/PageSizeTask.h"
#include "editing/RespaceTask.h"
#include "editing/ToolState.h"
#include "editing/notes/AddOttavaTask.h"
#include "editing/notes/QuantizeTask.h"
#include "editing/notes/StemTask.h"
#include "editing/notes/TablatureTask.h"
#include "model/Bar.h"
#include "model/Score.h"
#include "notation/Text.h"
#include "resources/menus/MenuResource.h"

#include <algorithm>
#include <iterator>

namespace {

// The menu bar's resource number.
constexpr unsigned kFrameMenu = 128;

// Menu commands the soak leaves alone: undo and redo are its own checks, and the rest open
// windows or dialogs that change no score (or only the program's settings).
const int kSkippedCommands[] = {kCmdUndo,      kCmdRedo,    kCmdMidiData,        kCmdRedrawPage,
                                kCmdAllotment, kCmdFontMap, kCmdEngraverSettings};

// The palettes' own commands that act on a selection: note values, dots, grace notes,
// accidentals, heads, beam groups, nudges, dotted curves, pedals, brackets, ottavas, tuplets.
std::vector<int> PaletteCommands()
{
    std::vector<int> commands;
    // Both ends are included, here and in the nudge loop below, so every id between the first and
    // last constant has to be a command of that group.
    for (int id = kCmdDurationFirst; id <= kCmdDurationLast; ++id)
        commands.push_back(id);
    for (int id = kCmdNudgeLeft; id <= kCmdNudgeDown; ++id)
        commands.push_back(id);
    // Eight consecutive ids, offsets 0 to 7 from the first.
    for (int group = 0; group < 8; ++group)
        commands.push_back(kCmdBeamGroupFirst + group);
    const int others[] = {kCmdNotesToRests,
                          kCmdNotesToTuplet,
                          kCmdAddDot,
                          kCmdGraceNote,
                          kCmdSharp,
                          kCmdFlat,
                          kCmdNatural,
                          kCmdDeleteAccidental,
                          kCmdSetNoteHead,
                          kCmdSetTabHead,
                          CAddSlurTask::kDottedSlur,
                          CAddTieTask::kDottedTie,
                          kCmdTuplet,
                          CAddPedalTask::kFullPedal,
                          CAddPedalTask::kHalfPedal,
                          kCmdParentheses,
                          kCmdBrace,
                          kCmdBracket,
                          kCmdEditBarre,
                          CAddOttavaTask::kAdd8va,
                          CAddOttavaTask::kAdd8vb};
    commands.insert(commands.end(), std::begin(others), std::end(others));
    return commands;
}

// The commands of the menu bar's popup with the title, its sub-menus' included, but the skipped.
std::vector<int> MenuCommands(const std::string& title)
{
    // Walks the menu's flat entry list, where a popup entry opens a level and an end entry closes
    // it. The title has to match exactly, ampersand included. A menu or title that isn't found
    // gives an empty list, not an error.
    std::vector<int> commands;
    const TMenuResource* menu = FindMenuResource(kFrameMenu);
    if (!menu)
        return commands;
    int depth = 0; // inside the popup: how many popups are open
    for (int n = 0; n < menu->count; ++n) {
        const TMenuEntry& entry = menu->entries[n];
        // Outside the wanted popup everything is passed over, end entries included, so the depth
        // can't drop below zero. Once inside, a sub-menu takes the depth from 1 to 2 and its end
        // back to 1; the popup's own end brings it to 0 and collecting stops.
        if (depth == 0) {
            if (entry.kind == EMenuEntry::kPopup && entry.text && title == entry.text)
                depth = 1;
            continue;
        }
        if (entry.kind == EMenuEntry::kPopup)
            ++depth;
        else if (entry.kind == EMenuEntry::kEnd)
            --depth;
        else if (entry.kind == EMenuEntry::kCommand &&
                 std::find(std::begin(kSkippedCommands), std::end(kSkippedCommands),
                           int(entry.id)) == std::end(kSkippedCommands))
            commands.push_back(entry.id);
    }
    return commands;
}

// The palettes whose tools a click places with, and their button counts (Notes apart).
struct TPalette
{
    // The number written first in a "tool" line; the button drawn follows it after a colon.
    int tool;
    // An exclusive bound for the draw: 18 gives buttons 0 to 17.
    int buttons;
    bool drags; // the tool is dragged from one spot to another
};
const TPalette kPalettes[] = {
    {904, 18, false},
    {905, 16, true},
    {906, 16, false},
    {907, 22, false},
    {908, 33, false},
    {kToolIdGraphics, 10, true},
    {kToolIdJazz, 12, false},
    {912, 26, false},
    {914, 9, false},
    {915, 12, false},
    {916, 10, false},
    {kToolIdGuitar, 26, false},
    {kToolIdExpressions, 18, false},
};

std::string Number(int value)
{
    return std::to_string(value);
}

} // namespace

// The lists are built once from the menu resource and the palette ids. If the menu isn't found the
// lists still hold the palette commands and Paste, so neither is ever empty; SelectionCommand and
// CaretCommand index them without a check and rely on that. A command that turns up in more than
// one source is kept each time and is drawn that much more often.
CSoakSteps::CSoakSteps(uint32_t seed) : m_random(seed)
{
    // The commands that act on a selection: the Edit and Notes menus' and the palettes'; those
    // that act at the caret: the Score and Measures menus', and Paste.
    m_selectionCommands = MenuCommands("&Edit");
    const std::vector<int> notes = MenuCommands("&Notes");
    const std::vector<int> palettes = PaletteCommands();
    m_selectionCommands.insert(m_selectionCommands.end(), notes.begin(), notes.end());
    m_selectionCommands.insert(m_selectionCommands.end(), palettes.begin(), palettes.end());
    m_caretCommands = MenuCommands("&Score");
    const std::vector<int> measures = MenuCommands("&Measures");
    m_caretCommands.insert(m_caretCommands.end(), measures.begin(), measures.end());
    m_caretCommands.push_back(kCmdPaste);
}

// Gives 0 to count - 1 by remainder: a random value of 1234 with a count of 100 gives 34. A count
// of one or less gives 0 without taking a value from the generator, which also avoids a division
// by zero. A score with one track therefore uses up fewer random values than one with two, and the
// steps after it differ for the same seed.
int CSoakSteps::Draw(int count)
{
    return count <= 1 ? 0 : int(m_random() % uint32_t(count));
}

int CSoakSteps::AnyTrack(const CScore& score)
{
    return Draw(score.GetTrackCount());
}

int CSoakSteps::AnyBar(const CScore& score)
{
    // The first bars more often: they are where the music is.
    const int bars = score.GetBarCount();
    // Capped by the bar count, so a score of four bars draws from bars 0 to 3 on either branch.
    return Chance(60) ? Draw(std::min(bars, 6)) : Draw(bars);
}

// Writes a click position as track:bar:time:offset, the last number drawn between -9 and 9. The
// time falls on a grid and before the bar's end: a length of 1920 on the 480 grid gives 0, 480,
// 960 or 1440. A bar shorter than one grid step gives time 0, and a bar the score doesn't return
// counts as 1920 long.
std::string CSoakSteps::Spot(const CScore& score, int track, int bar)
{
    const CBar* record = score.GetBar(int16_t(bar));
    const int length = record ? record->GetLength() : 1920;
    const int grid = Chance(70) ? 480 : 240;
    const int time = Draw(std::max(length / grid, 1)) * grid;
    return Number(track) + ":" + Number(bar) + ":" + Number(time) + ":" + Number(Between(-9, 9));
}

// Writes a "select" line as tracks and bars, such as 0-0:2-4, at times with a time range added.
// The last track is drawn from the first one upwards, and the last bar is held to the score's
// final bar, so neither range runs backwards.
void CSoakSteps::AddSelection(const CScore& score, TSoakStep& step)
{
    const int tracks = score.GetTrackCount();
    const int firstTrack = AnyTrack(score);
    const int lastTrack = Chance(80) ? firstTrack : Between(firstTrack, tracks - 1);
    const int firstBar = AnyBar(score);
    const int lastBar =
        Chance(60) ? firstBar : std::min(firstBar + Between(1, 3), score.GetBarCount() - 1);
    std::string place = Number(firstTrack) + "-" + Number(lastTrack) + ":" + Number(firstBar) +
                        "-" + Number(lastBar);
    if (Chance(35)) {
        const CBar* bar = score.GetBar(int16_t(lastBar));
        const int length = bar ? bar->GetLength() : 1920;
        const int from = Draw(4) * 240;
        // Within one bar the end is counted from the start and cut at the bar's length: from 720
        // with six units of 240 gives 2160, cut to 1920. Over several bars the end is a time in
        // the last bar, so it is drawn without regard to the start and may be the smaller number.
        const int to = lastBar == firstBar ? std::min(from + Between(1, 6) * 240, int(length))
                                           : Between(1, std::max(length / 240, 1)) * 240;
        place += ":" + Number(from) + "-" + Number(to);
    }
    step.lines.push_back({"select", place});
}

void CSoakSteps::AddCaret(const CScore& score, TSoakStep& step)
{
    const int track = AnyTrack(score);
    const int bar = AnyBar(score);
    if (Chance(50)) {
        const CBar* record = score.GetBar(int16_t(bar));
        const int length = record ? record->GetLength() : 1920;
        // The caret is given directly on a 480 grid inside the bar, with no tool chosen first.
        step.lines.push_back({"cursor", Number(track) + ":" + Number(bar) + ":" +
                                            Number(Draw(std::max(length / 480, 1)) * 480)});
        return;
    }
    // A click of the selection tool puts the caret on the staff, as the track and tempo
    // commands want it.
    step.lines.push_back({"tool", Number(kToolIdSelect) + ":0"});
    step.lines.push_back({"click", Spot(score, track, bar)});
}

void CSoakSteps::EnterNote(const CScore& score, TSoakStep& step)
{
    // Buttons 2 to 6 are the notes and 12 to 16 the rests; a rare second draw replaces either with
    // 1 or 11.
    int button = Chance(85) ? Between(2, 6) : Between(12, 16); // a note or a rest
    if (Chance(5))
        button = Chance(50) ? 1 : 11;
    step.lines.push_back({"tool", Number(kToolIdNotes) + ":" + Number(button)});
    std::string spot = Spot(score, AnyTrack(score), AnyBar(score));
    // The modifier key goes on the end of the spot's own text, as in 0:1:480:3/ctrl, not in a
    // separate word.
    if (Chance(8))
        spot += Chance(50) ? "/ctrl" : "/alt";
    step.lines.push_back({"click", spot});
}

// Writes the answer for the dialog a command opens, as id=value pairs drawn within ranges fixed
// for each case. Callers add it before the command's own line, so that the answer is waiting when
// the dialog comes up. For example, a transpose can give: answer 248 3=1 6=1 7=4 ok.
void CSoakSteps::AddAnswer(int command, TSoakStep& step)
{
    std::vector<std::string> line = {"answer"};
    auto value = [&](int id, int number) { line.push_back(Number(id) + "=" + Number(number)); };
    // Picks one id out of a run of consecutive ones and sets it to 1; the others aren't mentioned.
    // With first 5 and count 2 the result is 5=1 or 6=1.
    auto radio = [&](int first, int count) { value(first + Draw(count), 1); };
    int dialog = 0;
    switch (command) {
    case kCmdPasteSpecial:
        dialog = 269;
        // Id 3 is turned on far more often than the rest, which are an even draw of 0 or 1.
        for (int id = 3; id <= 8; ++id)
            value(id, id == 3 ? int(Chance(90)) : Draw(2));
        break;
    case kCmdTranspose:
        dialog = 248;
        radio(3, 2);
        radio(5, 2);
        value(7, Draw(8));
        break;
    case kCmdModifyNotes: // the target first, then an operation it offers
        dialog = 250;
        value(4, Draw(3));
        value(3, Draw(5));
        break;
    case CQuantizeTask::kCommand:
        dialog = 209;
        radio(3, 5);
        value(8, Draw(2));
        value(11, Between(0, 100));
        break;
    case CAddOttavaTask::kInsert:
    case CAddOttavaTask::kAdd8va:
    case CAddOttavaTask::kAdd8vb:
        dialog = 252;
        radio(3, 3);
        value(6, Draw(2));
        value(8, Draw(2));
        break;
    case CAddTupletTask::kTupletDialog:
    case kCmdTuplet:
        dialog = 234;
        value(3, Between(2, 7));
        value(4, Between(2, 6));
        value(6, Draw(2));
        break;
    case CStemTask::kSetStemHeight:
        dialog = 245;
        // Written as text because the value helper only makes whole numbers.
        line.push_back("3=" + Number(Between(2, 6)) + ".00");
        break;
    case CTablatureTask::kCommand: // its tuning as it stands
        dialog = 258;
        value(33, Draw(2));
        value(34, Draw(2));
        break;
    case kCmdEditBarre:
        dialog = 222;
        radio(3, 3);
        radio(10, 6);
        value(16, Between(1, 12));
        break;
    case kCmdInsertPage:
        dialog = 233;
        value(3, Between(1, 2));
        radio(4, 2);
        break;
    case kCmdDeletePage:
        dialog = 235;
        value(3, 1);
        break;
    case CPageLayoutTask::kCommand:
        dialog = 239;
        value(3, 1);
        value(4, Between(1, 6));
        value(5, 1);
        value(6, Between(1, 6));
        value(7, Draw(2));
        break;
    case CPageSizeTask::kCommand: // a few paper sizes and margins
        dialog = 241;
        line.push_back(Chance(50) ? "3=8.50" : "3=11.00");
        line.push_back(Chance(50) ? "4=11.00" : "4=8.50");
        // The lower bound of 25 keeps two digits after the point; a single digit such as 5 would
        // read as 0.5, not 0.05.
        line.push_back("5=0." + Number(Between(25, 99)));
        line.push_back("6=0." + Number(Between(25, 99)));
        value(15, Between(50, 100));
        break;
    case kCmdHideShowStaves:
        dialog = 242;
        value(5, Draw(2));
        value(6, Between(1, 3));
        break;
    case kCmdInsertTrack:
        dialog = 303;
        radio(3, 4);
        radio(8, 2);
        break;
    case kCmdSetupTrack:
        dialog = 253;
        line.push_back("3=Soak" + Number(Draw(100)));
        value(13, Draw(2));
        value(16, Between(50, 100));
        break;
    case CRespaceTask::kCommand:
        dialog = 240;
        value(3, Between(4, 8));
        value(4, Between(6, 10));
        value(5, Between(5, 9));
        value(6, Draw(2));
        value(7, Draw(2));
        value(8, Draw(2));
        break;
    case kCmdTitlePage: // the title's page
        dialog = 202;
        line.push_back("3=Soak " + Number(Draw(1000)));
        break;
    case kCmdInsertMeasure:
        dialog = 237;
        value(3, Between(1, 3));
        radio(4, 2);
        break;
    case kCmdDeleteMeasure:
        dialog = 236;
        value(3, Between(1, 2));
        break;
    case kCmdSetKey: { // the key through the preview's scroll bar
        dialog = 238;
        // A scroll position, marked by its prefix, in place of a plain id=value pair.
        line.push_back("scroll:14=" + Number(Between(0, 14)));
        radio(7, 3);
        break;
    }
    case kCmdSetMeter: {
        dialog = 247;
        // Only 2, 4 or 8 can be drawn as the lower number, while the other is free from 1 to 7:
        // draws of 3 and then index 1 give 6=3 and 7=4.
        const int lower[] = {2, 4, 8};
        value(6, Between(1, 7));
        value(7, lower[Draw(3)]);
        break;
    }
    case kCmdSetTempo:
        dialog = 246;
        value(4, Between(40, 200));
        break;
    case CJumperTask::kCommand:
        dialog = 264;
        radio(4, 8);
        break;
    case CBarNumTask::kCommand:
        dialog = 251;
        value(3, Between(1, 20));
        radio(5, 4);
        break;
    case CMultiBarTask::kCommand:
        dialog = 259;
        value(3, Between(1, 6));
        break;
    default:
        // A command without a case gets no answer line and no dialog number; its step is just the
        // place and the command.
        return;
    }
    // The dialog number is known only after the switch, so it is put in here behind the word
    // "answer" and ahead of the pairs. The closing button goes last, now and then "cancel" so that
    // backing out of a dialog is tried too.
    line.insert(line.begin() + 1, Number(dialog));
    line.push_back(Chance(92) ? "ok" : "cancel");
    step.lines.push_back(line);
    // Kept beside the lines so that the step itself tells which dialogs it has answers for.
    step.dialogs.push_back(unsigned(dialog));
}

// The order of lines matters: the selection has to stand before the command acts on it, and the
// answer has to come before the command that asks for it.
void CSoakSteps::SelectionCommand(const CScore& score, TSoakStep& step)
{
    AddSelection(score, step);
    const int command = m_selectionCommands[std::size_t(Draw(int(m_selectionCommands.size())))];
    AddAnswer(command, step);
    std::vector<std::string> line = {"command", Number(command)};
    if (Chance(6))
        line.push_back(Chance(50) ? "ctrl" : "alt");
    step.lines.push_back(line);
}

// Like SelectionCommand but with a caret in place of a selection, and without modifier keys.
void CSoakSteps::CaretCommand(const CScore& score, TSoakStep& step)
{
    AddCaret(score, step);
    const int command = m_caretCommands[std::size_t(Draw(int(m_caretCommands.size())))];
    AddAnswer(command, step);
    step.lines.push_back({"command", Number(command)});
}

void CSoakSteps::ToolClick(const CScore& score, TSoakStep& step)
{
    const int track = AnyTrack(score);
    const int bar = AnyBar(score);
    if (Chance(15)) {
        // The selection tool or the eraser.
        step.lines.push_back({"tool", Number(Chance(60) ? kToolIdSelect : kToolIdEraser) + ":0"});
        step.lines.push_back({"click", Spot(score, track, bar)});
        return;
    }
    if (Chance(6)) {
        step.lines.push_back({"tool", Number(kTextToolId) + ":0"});
        step.lines.push_back({"click", Spot(score, track, bar)});
        // Typing follows the click that places the text, and the "end-text" line closes it within
        // the same step, so no text is left open for the next one.
        step.lines.push_back({"type", "soak" + Number(Draw(100))});
        step.lines.push_back({"end-text"});
        return;
    }
    const TPalette& palette = kPalettes[Draw(int(std::size(kPalettes)))];
    step.lines.push_back({"tool", Number(palette.tool) + ":" + Number(Draw(palette.buttons))});
    std::string spot = Spot(score, track, bar);
    // A drag is two spots joined by a comma. The second lies on the same track, in the same bar or
    // the next, and stays in the last bar when there is no next. Its time is drawn afresh, so a
    // drag inside one bar may run backwards or end where it began.
    if (palette.drags)
        spot += "," + Spot(score, track, std::min(bar + Draw(2), score.GetBarCount() - 1));
    step.lines.push_back({"click", spot});
}

// Draws 0 to 99 and splits it into bands: 30 parts note entry, 40 selection commands, 15 caret
// commands and 15 tool clicks; a draw of 72 gives a caret command. Tracks, bars and times are
// taken from the score as it is at this call, so a step should be run before the next is asked
// for, or its places may no longer exist.
TSoakStep CSoakSteps::Next(const CScore& score)
{
    TSoakStep step;
    const int kind = Draw(100);
    if (kind < 30)
        EnterNote(score, step);
    else if (kind < 70)
        SelectionCommand(score, step);
    else if (kind < 85)
        CaretCommand(score, step);
    else
        ToolClick(score, step);
    return step;
}
