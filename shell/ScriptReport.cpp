/*
 * Turns the state of the running program into lines of text that a test can compare, and writes
 * them to a file. Collect asks the target for its documents, menu and windows, reads the global
 * transport and play marker, then adds the records of dialog answers, beeps and message boxes,
 * appending to one string in a fixed order. Titles, menu texts and message texts pass through
 * OneLine, so that none spills onto a second line. FindMessageId works back from a shown text to
 * the string table, with MatchesPattern for formatted strings. Write calls Collect and puts the
 * result in place by a rename.
 */
#include "shell/ScriptReport.h"

#include "editing/CommandIds.h"
#include "editing/Select.h"
#include "model/Score.h"
#include "model/ZinDoc.h"
#include "platform/MessageBox.h"
#include "platform/ui/DialogAnswers.h"
#include "platform/ui/Menu.h"
#include "resources/StringTable.h"
#include "sequencer/Midi.h"
#include "shell/BarReport.h"
#include "shell/ScriptTarget.h"
#include "shell/ZinView.h"
#include "shell/panes/PagePane.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// Line breaks inside a fact become "\n": a fact stays one line.
std::string OneLine(const std::string& text)
{
    std::string line;
    for (std::size_t n = 0; n < text.size(); ++n) {
        // Of a "\r\n" pair only the "\n" is written out, so a Windows line break counts once and
        // not twice; a "\r" standing alone still counts as a break.
        if (text[n] == '\r' && n + 1 < text.size() && text[n + 1] == '\n')
            continue;
        if (text[n] == '\r' || text[n] == '\n')
            line += "\\n";
        else
            line += text[n];
    }
    return line;
}

// Whether text matches the printf pattern: %s any run of characters, %d %i %u (with an l) a
// whole number, %c one character, %% a percent sign.
bool MatchesPattern(const char* pattern, const char* text)
{
    while (*pattern) {
        if (*pattern != '%') {
            // At the end of the text its terminator differs from the pattern's character, so the
            // walk stops here before it could read past the end.
            if (*pattern++ != *text++)
                return false;
            continue;
        }
        const char* conversion = pattern + 1;
        if (*conversion == 'l')
            ++conversion;
        switch (*conversion) {
        case '%':
            if (*text++ != '%')
                return false;
            pattern = conversion + 1;
            continue;
        case 's':
            // Every run is tried, from the empty one to the whole rest, because the first that
            // fits may be wrong: with "%s of %d" against "1 of 2 of 3", the run "1" leaves " of 3"
            // over, and only "1 of 2" reaches the end.
            for (const char* rest = text;; ++rest) {
                if (MatchesPattern(conversion + 1, rest))
                    return true;
                if (!*rest)
                    return false;
            }
        case 'c':
            if (!*text++)
                return false;
            pattern = conversion + 1;
            continue;
        case 'd':
        case 'i':
        case 'u': {
            const char* digits = text + (*text == '-' ? 1 : 0);
            if (!std::isdigit(static_cast<unsigned char>(*digits)))
                return false;
            // Every split of the digits, since the pattern may go on with a digit.
            for (const char* end = digits + 1;; ++end) {
                // With "%d0" against "120", the split after "1" fails on "20", while the split
                // after "12" leaves "0" and matches.
                if (MatchesPattern(conversion + 1, end))
                    return true;
                if (!std::isdigit(static_cast<unsigned char>(*end)))
                    return false;
            }
        }
        default:
            // Widths and flags as in "%02d" end here, as does a lone "%" closing the pattern;
            // FindMessageId then finds such a string only by its exact text.
            return false; // no pattern this report knows
        }
    }
    return *text == '\0';
}

// Goes depth first: a sub-menu's commands are written at the place where the sub-menu stands, and
// the sub-menu itself gets no line.
void CollectCommands(const CMenu& menu, std::string& out)
{
    for (int pos = 0; pos < menu.GetMenuItemCount(); ++pos) {
        if (const CMenu* sub = menu.GetSubMenu(pos)) {
            CollectCommands(*sub, out);
            continue;
        }
        const UINT id = menu.GetMenuItemID(pos);
        if (id == 0 || id == kMenuNotFound)
            continue;
        // State and text are asked for by position, so an ID that stands twice in the menu gets
        // two lines, each with its own item's state.
        const UINT state = menu.GetMenuState(UINT(pos), MF_BYPOSITION);
        char line[64];
        // Only the numbers go through the fixed buffer, 44 characters at their longest; the item's
        // text is appended to the string, where no length limit cuts it.
        std::snprintf(line, sizeof line, "command %u enabled=%d checked=%d text=", id,
                      (state & (MF_GRAYED | MF_DISABLED)) ? 0 : 1, (state & MF_CHECKED) ? 1 : 0);
        out += line;
        out += OneLine(CScriptReport::ItemText(menu.GetMenuText(UINT(pos), MF_BYPOSITION)));
        out += '\n';
    }
}

// The text of the item of the command, searched through the sub-menus.
bool FindItemText(const CMenu& menu, UINT id, std::string& text)
{
    // The first item with the ID wins, in the same depth-first order as CollectCommands; text is
    // left untouched when there is none.
    for (int pos = 0; pos < menu.GetMenuItemCount(); ++pos) {
        if (const CMenu* sub = menu.GetSubMenu(pos)) {
            if (FindItemText(*sub, id, text))
                return true;
        } else if (menu.GetMenuItemID(pos) == id) {
            text = CScriptReport::ItemText(menu.GetMenuText(UINT(pos), MF_BYPOSITION));
            return true;
        }
    }
    return false;
}

} // namespace

std::string CScriptReport::ItemText(const std::string& text)
{
    // The text as the menu keeps it ("&" marks and a blank at the end, an Undo item with no task
    // to name, included); the tab before the accelerator is written "\t".
    std::string shown;
    for (char c : text) {
        if (c == '\t')
            shown += "\\t";
        else
            shown += c;
    }
    return shown;
}

int CScriptReport::FindMessageId(const std::string& text)
{
    // Exact texts are tried over the whole table first, so that a loose pattern such as "%s"
    // cannot claim a text that is itself an entry. Within each pass the earliest entry wins.
    for (int n = 0; n < gResStringCount; ++n)
        if (text == gResStrings[n].text)
            return gResStrings[n].id;
    for (int n = 0; n < gResStringCount; ++n)
        if (std::strchr(gResStrings[n].text, '%') &&
            MatchesPattern(gResStrings[n].text, text.c_str()))
            return gResStrings[n].id;
    return 0;
}

std::string CScriptReport::Collect(IScriptTarget& target)
{
    std::string out;
    char numbers[128];
    for (CZinDoc* doc : target.GetDocuments()) {
        const CScore& score = doc->GetScore();
        std::snprintf(numbers, sizeof numbers, " tracks=%d bars=%d pages=%d modified=%d\n",
                      int(score.GetTrackCount()), int(score.GetBarCount()),
                      int(score.GetPageCount()), doc->IsModified() ? 1 : 0);
        out += "document " + OneLine(doc->GetPlainTitle()) + numbers;
    }
    CZinDoc* active = target.GetActiveDocument();
    if (active)
        out += "active " + OneLine(active->GetPlainTitle()) + "\n";
    // Without an active document the selection line is still written, with zeros, whereas the
    // active and cursor lines are left out.
    int items = 0, notes = 0;
    if (active) {
        const CSelect& selection = active->GetSelect();
        items = int(selection.GetItemCount());
        notes = int(selection.GetNoteCount());
    }
    std::snprintf(numbers, sizeof numbers, "selection items=%d notes=%d\n", items, notes);
    out += numbers;
    if (active) {
        const TScorePos& cursor = active->GetCursor();
        std::snprintf(numbers, sizeof numbers, "cursor track=%d bar=%d time=%d\n",
                      int(cursor.trackIndex), int(cursor.barIndex), int(cursor.time));
        out += numbers;
    }
    // The transport's state and the bar and tick sounding (0 0 while stopped).
    const int transport = gTransportState.load();
    int16_t playBar = 0;
    int32_t playTick = 0;
    if (transport != 0)
        if (CMidi* engine = gMidi)
            engine->GetPlayPosition(playBar, playTick);
    std::snprintf(numbers, sizeof numbers, "transport %d bar=%d tick=%d\n", transport, int(playBar),
                  int(playTick));
    out += numbers;
    // The play marker: the bar and beat it was last put at, and whether it shows on the active
    // score's page now.
    CZinView* view = active ? CZinView::FromDocument(*active) : nullptr;
    std::snprintf(numbers, sizeof numbers, "marker bar=%d beat=%d drawn=%d\n", int(gPlayBar),
                  int(gPlayBeat), view && view->MarkerDrawn() ? 1 : 0);
    out += numbers;

    CMenu* menu = target.UpdateMenu();
    std::string undo, redo;
    if (menu) {
        FindItemText(*menu, UINT(kCmdUndo), undo);
        FindItemText(*menu, UINT(kCmdRedo), redo);
    }
    // With no text found, or no menu at all, the bare word is written without a trailing blank, so
    // the line is there in either case.
    out += "undo" + (undo.empty() ? std::string() : " " + OneLine(undo)) + "\n";
    out += "redo" + (redo.empty() ? std::string() : " " + OneLine(redo)) + "\n";
    if (menu)
        CollectCommands(*menu, out);

    for (const auto& [name, shown] : target.GetWindows())
        out += "window " + name + (shown ? " shown=1\n" : " shown=0\n");
    out += CollectBarFacts();

    // Every dialog answer used, how its dialog ended, and the beeps heard.
    static const char* const kOutcomes[] = {"ok", "cancel", "refused"};
    for (const TDialogAnswerResult& result : GetDialogAnswerResults()) {
        std::snprintf(numbers, sizeof numbers, "answer %u %s focus=%d\n", result.templateId,
                      kOutcomes[int(result.outcome)], result.focus);
        out += numbers;
    }
    out += "beeps " + std::to_string(GetRecordedBeepCount()) + "\n";
    for (const TRecordedMessageBox& box : GetRecordedMessageBoxes())
        out +=
            "message " + std::to_string(FindMessageId(box.text)) + " " + OneLine(box.text) + "\n";
    return out;
}

bool CScriptReport::Write(IScriptTarget& target, const std::string& path, std::string& why)
{
    const std::string facts = Collect(target);
    // The facts go to a neighbouring file first, so that a program waiting for the report never
    // finds a half-written one under its final name.
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << facts;
        // The flush brings out a failed open as well as a failed write, since either leaves the
        // stream in a failed state. The block then closes the file before the rename, which
        // Windows may refuse on an open file.
        if (!out.flush()) {
            why = "cannot write the report " + path;
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        // The error code is reused only to keep remove from throwing; the failure is already
        // settled, and why names the report's own path.
        std::filesystem::remove(temporary, error);
        why = "cannot write the report " + path;
        return false;
    }
    return true;
}
