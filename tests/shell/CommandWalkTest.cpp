// The editor started as a user starts it, and every command of its menus and keys tried in three
// states: no score open; a score open with a selection; a score playing. Each command the menu
// shows enabled runs as its item would send it, every dialog and question it brings cancelled.
// After each the program still stands: nothing modal is left, no window is left shown that the
// command is not there to show, every open score has exactly one score window (and no score
// window stays behind its score), and the active score is one of the open ones. A command that
// no state enables is listed below with the reason.
#include "editing/ScoreTask.h"
#include "editing/Select.h"
#include "editing/WrapBarTask.h"
#include "model/NewScoreSettings.h"
#include "model/Score.h"
#include "model/ZinDoc.h"
#include "platform/MessageBox.h"
#include "platform/ResourceStrings.h"
#include "platform/ui/AccelTable.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/DialogAnswers.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WinApp.h"
#include "resources/CommandIds.h"
#include "sequencer/Midi.h"
#include "shell/Assembly.h"
#include "shell/Desktop.h"
#include "shell/ScriptEditorTarget.h"
#include "shell/ScriptParser.h"
#include "shell/ScriptReport.h"
#include "shell/ScriptScoreSteps.h"
#include "shell/ZinApp.h"
#include "shell/ZinWnd.h"
#include "shell/graphic/GraphicWndMgr.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Commands that no state of the walk enables, and why.
struct TNeverEnabled
{
    UINT id;
    const char* why;
};
const TNeverEnabled kNeverEnabled[] = {
    {33001, "Delete Page: the walk's score fits on one page, and a score keeps its last page"},
    {33005, "Decrease Systems on Page: it moves a system on to the next page; the walk's only "
            "page has none after it"},
    {35802, "Notes to Tablature: it writes into a tablature track below the selection's; the "
            "walk's piano score has none"},
    {57680, "Next Pane (F6): the score window is not split in the walk, one pane has no next"},
    {57681, "Previous Pane (Shift+F6): as Next Pane"},
};

// Commands that show a window of their own, which then stays.
const std::set<UINT> kShowsWindow = {kCmdTracksWindow, kCmdGraphicWindow, kCmdChordsWindow,
                                     kCmdLyricsWindow, kCmdStepInput,     kCmdDebugBar,
                                     kCmdPrintPreview};

enum class EState
{
    kNoScore,
    kSelection,
    kPlaying,
};
const char* const kStateNames[] = {"no score", "score with a selection", "playing"};

// The enabled state of every command the route answers, as the menus show them.
void CollectMenu(const CMenu& menu, std::vector<std::pair<UINT, bool>>& out)
{
    for (int pos = 0; pos < menu.GetMenuItemCount(); ++pos) {
        if (const CMenu* sub = menu.GetSubMenu(pos)) {
            CollectMenu(*sub, out);
            continue;
        }
        const UINT id = menu.GetMenuItemID(pos);
        if (id == 0 || id == kMenuNotFound)
            continue;
        const UINT state = menu.GetMenuState(UINT(pos), MF_BYPOSITION);
        out.emplace_back(id, (state & (MF_GRAYED | MF_DISABLED)) == 0);
    }
}

// Names of the windows shown besides the main window: top-level windows by name and title, the
// sub-windows of the MDI area by title.
std::set<std::string> ShownWindows(CDesktop& desktop)
{
    std::set<std::string> shown;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != desktop.GetMainWindow() && top->isVisible() && !qobject_cast<QMenu*>(top) &&
            !top->inherits("QTipLabel"))
            shown.insert("top " + top->objectName().toStdString() + "/" +
                         top->windowTitle().toStdString());
    if (QMdiArea* area = desktop.GetMdiArea())
        for (QMdiSubWindow* sub : area->subWindowList())
            if (sub->isVisible() && !dynamic_cast<CZinWnd*>(CWnd::FromWidget(sub)))
                shown.insert("mdi " + sub->windowTitle().toStdString());
    return shown;
}

class CommandWalk : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("zin-walk-" + std::to_string(getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        m_score = (m_folder / "Walk.zin").string();
        {
            CAssembly headless; // the score is made as the tool makes one, before the editor starts
            WriteScore();
        }
        SetMessageBoxTestMode(true);
        RequireDialogAnswers(true);
        // A dialog or a question with no answer ends with Cancel: that is how the walk cancels.
        SetDialogAnswerFailureHandler([this](const TDialogAnswer& answer, const std::string&) {
            ++m_dialogsCancelled[answer.templateId];
        });
    }
    void TearDown() override
    {
        SetDialogAnswerFailureHandler({});
        RequireDialogAnswers(false);
        ClearDialogAnswers();
        ClearMessageBoxAnswers();
        ClearRecordedMessageBoxes();
        fs::remove_all(m_folder);
    }

    // Eight bars of piano, the first four with notes in the right hand.
    void WriteScore()
    {
        TNewScoreSettings settings;
        settings.SetDefaults();
        CZinDoc doc;
        ASSERT_TRUE(doc.CreateScore(settings));
        for (const char* fill : {"fill 0 0: n60 n62 n64 n65", "fill 0 1: n67/2 n64+67/2",
                                 "fill 0 2: n60 r n62 n64", "fill 0 3: n72/1"})
            ASSERT_TRUE(RunStep(fill, doc, &CScriptScoreSteps::Fill));
        ASSERT_TRUE(doc.OnSaveDocument(m_score.c_str()));
    }

    CDesktop& Desktop() { return *m_app->GetDesktop(); }

    // A test script's score step run on the document; one that cannot run is a fault unless
    // it is only tried.
    using TScoreStep = bool (*)(CZinDoc&, const TScriptLine&, std::string&);
    static bool RunStep(const char* text, CZinDoc& doc, TScoreStep step, bool tried = false)
    {
        std::vector<std::string> words;
        TScriptLine line;
        std::string why;
        const bool done = CScriptParser::Split(text, words, why) &&
                          CScriptParser::Parse(words, line, why) && step(doc, line, why);
        EXPECT_TRUE(done || tried) << text << ": " << why;
        return done;
    }

    // Lets the posted work, the deleted windows and an idle pass happen.
    void Settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_app->RunIdle();
    }

    bool Playing() const { return gTransportState.load() != 0; }

    // Brings the program to the state, from whatever the last command left.
    void Establish(EState state)
    {
        if (state != EState::kPlaying && Playing()) {
            Desktop().OnCommand(kCmdStop);
            Settle();
        }
        if (state == EState::kNoScore) {
            if (!m_app->GetDocuments().empty()) {
                m_app->CloseAllDocuments();
                Settle();
            }
            return;
        }
        // A selection a command took away is made again (Redo stays on offer after Undo); a
        // command that took the notes away (or turned them into others) leaves a score to open
        // afresh.
        std::vector<CZinDoc*> documents = m_app->GetDocuments();
        if (documents.size() == 1 && documents.front()->GetPathName() == m_score && !Playing()) {
            if (documents.front()->GetSelect().GetItemCount() == 0 &&
                !SelectAsAUser(*documents.front(), true))
                documents.clear();
            else if (documents.front()->GetSelect().GetNoteCount() == 0)
                documents.clear();
        }
        if (documents.size() != 1 || documents.front()->GetPathName() != m_score) {
            m_app->CloseAllDocuments();
            Settle();
            CZinDoc* opened = m_app->OpenDocumentFile(m_score.c_str());
            ASSERT_NE(opened, nullptr);
            Settle();
            if (state == EState::kSelection) {
                // An edit made first, so that Undo (and after it Redo) has something to do.
                ASSERT_TRUE(RunStep("cursor 0:0:0", *opened, &CScriptScoreSteps::PlaceCursor));
                Desktop().OnCommand(CWrapBarTask::kIncrease);
                Settle();
            }
            ASSERT_TRUE(SelectAsAUser(*opened));
            ASSERT_GT(opened->GetSelect().GetNoteCount(), 0);
        }
        if (HasFatalFailure())
            return;
        if (state == EState::kPlaying && !Playing()) {
            Desktop().OnCommand(kCmdPlayFromStart);
            QElapsedTimer waited;
            waited.start();
            while (!Playing() && waited.elapsed() < 60000) {
                QThread::msleep(10);
                Settle();
            }
            ASSERT_TRUE(Playing()) << "the score does not play";
        }
        Settle();
    }

    // As a user leaves it: the caret put into the score by a click, then notes selected. False
    // when the score no longer has the place (a command took a track or bars away).
    static bool SelectAsAUser(CZinDoc& doc, bool tried = false)
    {
        return RunStep("cursor 0:0:0", doc, &CScriptScoreSteps::PlaceCursor, tried) &&
               RunStep("select 0-1:0-3", doc, &CScriptScoreSteps::Select, tried);
    }

    // The commands of every menu and of the accelerator table with their enabled state.
    std::vector<std::pair<UINT, bool>> Commands()
    {
        CMenu* menu = Desktop().GetMenu();
        for (int pos = 0; pos < menu->GetMenuItemCount(); ++pos)
            if (CMenu* sub = menu->GetSubMenu(pos))
                Desktop().OnInitMenuPopup(sub);
        std::vector<std::pair<UINT, bool>> commands;
        CollectMenu(*menu, commands);
        CAccelTable keys;
        if (keys.Load(CZinApp::kMainFrameId))
            for (const CAccelTable::TEntry& entry : keys.Entries())
                if (std::none_of(commands.begin(), commands.end(),
                                 [&entry](const auto& c) { return c.first == entry.command; }))
                    commands.emplace_back(entry.command, Desktop().IsCommandEnabled(entry.command));
        return commands;
    }

    // What must hold after every command; each fault is added to m_faults.
    void Check(const std::string& where, const std::set<std::string>& shownBefore, UINT id)
    {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            m_faults.push_back(where +
                               ": a modal window stays: " + modal->windowTitle().toStdString());
            modal->close();
        }
        // New windows only from the commands that show one; those are hidden again.
        for (const std::string& window : ShownWindows(Desktop())) {
            if (shownBefore.count(window))
                continue;
            if (!kShowsWindow.count(id))
                m_faults.push_back(where + ": left the window " + window + " shown");
        }
        HideToolWindows();
        // The report: every score once, in one score window titled by it.
        const std::string report = CScriptReport::Collect(*m_target);
        std::multiset<std::string> documents, windows;
        std::string active;
        std::istringstream lines(report);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("document ", 0) == 0)
                documents.insert(line.substr(9, line.find(" tracks=") - 9));
            else if (line.rfind("active ", 0) == 0)
                active = line.substr(7);
            else if (line.rfind("window Score : ", 0) == 0) {
                std::string title = line.substr(15, line.rfind(" shown=") - 15);
                if (!title.empty() && title.back() == '*')
                    title.pop_back();
                if (line.substr(line.rfind(" shown=")) != " shown=1")
                    m_faults.push_back(where + ": a hidden score window stays: " + title);
                windows.insert(title);
            }
        }
        if (documents != windows)
            m_faults.push_back(where + ": " + std::to_string(documents.size()) + " score(s) but " +
                               std::to_string(windows.size()) + " score window(s)");
        if (!active.empty() && !documents.count(active))
            m_faults.push_back(where + ": the active score " + active + " is not open");
        if (documents.empty() != m_app->GetDocuments().empty())
            m_faults.push_back(where + ": the report and the program disagree on the scores");
    }

    // A task the command left on the undo list is named in the Edit menu: its undo name's
    // string exists (a task may go without a name, id 0).
    void CheckUndoName(const std::string& where, CZinDoc* document, const CScoreTask* lastTask)
    {
        const std::vector<CZinDoc*> open = m_app->GetDocuments();
        if (!document || std::find(open.begin(), open.end(), document) == open.end())
            return;
        const CScoreTask* task = document->GetUndoTask();
        if (task && task != lastTask && task->GetNameId() != 0 &&
            !FindResourceString(UINT(task->GetNameId())))
            m_faults.push_back(where + ": the undo name " + std::to_string(task->GetNameId()) +
                               " has no string");
    }

    void HideToolWindows()
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != Desktop().GetMainWindow() && top->isVisible() &&
                !m_startWindows.count(top) && !qobject_cast<QMenu*>(top))
                top->hide();
        if (CGraphicWndMgr* graphic = m_app->GetGraphicWnd(); graphic && graphic->IsVisible())
            graphic->Hide();
        Settle();
    }

    // Runs every enabled command once in the state; records what was enabled.
    void Walk(EState state)
    {
        const char* name = kStateNames[int(state)];
        Establish(state);
        if (HasFatalFailure())
            return;
        // A command runs when it is enabled as its turn comes: Paste after Copy, Redo after Undo.
        const std::vector<std::pair<UINT, bool>> commands = Commands();
        for (const auto& command : commands) {
            const UINT id = command.first;
            Establish(state);
            if (HasFatalFailure())
                return;
            if (!Desktop().IsCommandEnabled(id))
                continue;
            m_enabled.insert(id);
            if (id == kCmdAppExit) // Exit ends the program: it runs once, at the end of the walk
                continue;
            const std::string where = std::string(name) + ", command " + std::to_string(id);
            const std::set<std::string> before = ShownWindows(Desktop());
            // A question answers No (a changed score closes without saving); a dialog cancels.
            ClearMessageBoxAnswers();
            QueueMessageBoxAnswer(IDNO);
            // A window that nothing answers is closed after a while and named.
            QTimer watchdog;
            QObject::connect(&watchdog, &QTimer::timeout, [this, &where] {
                // A menu the command pops up is closed as a user's Escape would.
                if (QWidget* popup = QApplication::activePopupWidget())
                    popup->close();
                if (QWidget* modal = QApplication::activeModalWidget()) {
                    m_faults.push_back(where + ": shows a window no answer reaches: " +
                                       modal->windowTitle().toStdString());
                    modal->close();
                }
            });
            watchdog.start(1000);
            CZinDoc* document = m_app->GetActiveDoc();
            const CScoreTask* lastTask = document ? document->GetUndoTask() : nullptr;
            Desktop().OnCommand(id);
            watchdog.stop();
            ClearMessageBoxAnswers();
            Settle();
            CheckUndoName(where, document, lastTask);
            Check(where, before, id);
            ++m_runs;
        }
    }

    std::unique_ptr<CZinApp> m_app;
    std::unique_ptr<CScriptEditorTarget> m_target;
    std::unique_ptr<CAssembly> m_assembly;
    fs::path m_folder;
    std::string m_score;
    std::set<QWidget*> m_startWindows;
    std::set<UINT> m_enabled;
    std::map<UINT, int> m_dialogsCancelled;
    std::vector<std::string> m_faults;
    int m_runs = 0;
};

TEST_F(CommandWalk, EveryCommandRunsInEveryStateAndLeavesTheProgramStanding)
{
    m_app = std::make_unique<CZinApp>();
    m_assembly = std::make_unique<CAssembly>(*m_app);
    ASSERT_TRUE(m_app->InitInstance());
    // What the report reads; a script's target, it asks answers of every dialog, as the walk does.
    m_target = std::make_unique<CScriptEditorTarget>();
    RequireDialogAnswers(true);
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible())
            m_startWindows.insert(top);
    for (EState state : {EState::kNoScore, EState::kSelection, EState::kPlaying}) {
        Walk(state);
        if (HasFatalFailure())
            break;
    }
    EXPECT_GT(m_runs, 100);

    // Every command is enabled somewhere, or listed with its reason; a listed one that some state
    // enables is listed wrongly.
    std::set<UINT> listed;
    for (const TNeverEnabled& entry : kNeverEnabled)
        listed.insert(entry.id);
    std::set<UINT> all;
    {
        Establish(EState::kSelection);
        for (const auto& [id, enabled] : Commands())
            all.insert(id);
    }
    for (UINT id : all) {
        if (m_enabled.count(id) && listed.count(id))
            m_faults.push_back("command " + std::to_string(id) + " is listed as never enabled");
        if (!m_enabled.count(id) && !listed.count(id) &&
            !(id >= CDesktop::kCmdFirstChild && id < CDesktop::kCmdFirstChild + 9))
            m_faults.push_back("command " + std::to_string(id) + " is enabled in no state");
    }

    // Exit, last: the changed score is let go, the program ends.
    ASSERT_TRUE(m_enabled.count(kCmdAppExit));
    Establish(EState::kSelection);
    ClearMessageBoxAnswers();
    QueueMessageBoxAnswer(IDNO);
    Desktop().OnCommand(kCmdAppExit);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m_app->GetDocuments().empty());
    EXPECT_EQ(m_app->ExitInstance(), 0);
    m_target.reset();
    m_assembly.reset();
    m_app.reset();

    std::string faults;
    for (const std::string& fault : m_faults)
        faults += fault + "\n";
    EXPECT_TRUE(m_faults.empty()) << m_faults.size() << " fault(s):\n" << faults;
}

} // namespace
