// The program put together: the editor's application object takes the documents' commands, the
// menus show the documents' command states, typed keys and accelerator keys take the user's path,
// Page Setup answers; headless, documents take their commands too, and everything goes when the
// assembly goes.
#include "editing/AppHost.h"
#include "editing/PlayStateHost.h"
#include "editing/ScoreViewHost.h"
#include "editing/Select.h"
#include "editing/TaskDialogs.h"
#include "editing/TranscribeTasks.h"
#include "foundation/ShortTexts.h"
#include "model/DocumentShell.h"
#include "model/DragTaskFactory.h"
#include "model/Midi.h"
#include "model/NewScoreSettings.h"
#include "model/PaperSetup.h"
#include "model/Score.h"
#include "model/ScoreTaskHost.h"
#include "model/SortBlock.h"
#include "model/TrackHost.h"
#include "model/ZinDoc.h"
#include "notation/BeamHost.h"
#include "notation/ClefKeyHost.h"
#include "notation/FontChoices.h"
#include "notation/MarkHost.h"
#include "notation/TextHost.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/PageSetupDialog.h"
#include "platform/ui/Menu.h"
#include "platform/ui/UiInput.h"
#include "resources/CommandIds.h"
#include "resources/menus/MenuResource.h"
#include "sequencer/Midi.h"
#include "shell/Assembly.h"
#include "shell/Desktop.h"
#include "shell/ViewHost.h"
#include "shell/ZinApp.h"
#include "shell/ZinView.h"
#include "shell/panes/StatBar.h"
#include "editing/Preferences.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QShortcut>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

void SetPlaying(bool playing)
{
    gMidiRunning = playing;
    gTransportState = playing ? 1 : 0;
}

// Rejects every modal dialog that opens while it lives, counting them.
class CModalWatch
{
public:
    CModalWatch()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                dialog && dialog->isVisible()) {
                ++shown;
                dialog->reject();
            }
        });
        m_timer.start();
    }
    int shown = 0;

private:
    QTimer m_timer;
};

// The editor as the user starts it, without the devices and the dialogs of its start-up: the
// application object put together with the program, its main frame and the score template.
class AssemblyEditorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetPlaying(false);
        gPreferences = TPreferences();
        gNewScoreSettings.SetDefaults();
        gNewScoreSettings.scoreType = kNewScorePiano;
        ClearRecordedMessageBoxes();
        ClearRecordedPageSetupDialogs();
        m_assembly = std::make_unique<CAssembly>(m_app);
        auto desktop = std::make_unique<CDesktop>();
        ASSERT_TRUE(desktop->LoadFrame(CZinApp::kMainFrameId));
        m_desktop = desktop.get();
        m_app.UseDesktop(std::move(desktop));
        m_app.RegisterDocTemplate();
    }
    void TearDown() override
    {
        SetPlaying(false);
        m_app.CloseAllDocuments();
        m_assembly.reset();
    }

    // A new score from the New Score settings, in its window, made the active document.
    CZinDoc* NewScore()
    {
        CZinDoc* doc = m_app.NewDocumentFile();
        if (doc)
            m_app.OnIdle(0);
        return doc;
    }
    // Every menu of the frame brought up to date, as when the user opens it.
    void OpenMenus()
    {
        CMenu* bar = m_desktop->GetMenu();
        for (int pos = 0; pos < bar->GetMenuItemCount(); ++pos)
            if (CMenu* menu = bar->GetSubMenu(pos))
                m_desktop->OnInitMenuPopup(menu);
    }
    bool MenuEnabled(UINT id)
    {
        return !(m_desktop->GetMenu()->GetMenuState(id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED));
    }
    std::string MenuText(UINT id) { return m_desktop->GetMenu()->GetMenuText(id, MF_BYCOMMAND); }
    // Select All ran: the selection spans every bar of every track (a new score holds no items
    // to count, only its empty bars).
    static bool SelectsEveryBar(CZinDoc& doc)
    {
        const TSelectRange& range = doc.GetSelect().GetRange();
        const CScore& score = doc.GetScore();
        return range.firstBar == 0 && range.lastBar == score.GetBarCount() - 1 &&
               range.firstTrack == 0 && range.lastTrack == score.GetTrackCount() - 1;
    }
    QShortcut* FindShortcut(const QKeySequence& keys)
    {
        for (QShortcut* shortcut : m_desktop->GetMainWindow()->findChildren<QShortcut*>())
            if (shortcut->key() == keys)
                return shortcut;
        return nullptr;
    }

    CZinApp m_app;
    std::unique_ptr<CAssembly> m_assembly;
    CDesktop* m_desktop = nullptr;
};

TEST_F(AssemblyEditorTest, TheApplicationIsTheDocumentsShellWindowHostAndEntry)
{
    EXPECT_EQ(&GetDocumentShell(), static_cast<IDocumentShell*>(&m_app));
    EXPECT_EQ(&GetViewHost(), static_cast<IViewHost*>(&m_app));
    EXPECT_EQ(&GetAppHost(), static_cast<IAppHost*>(&m_app));
    EXPECT_EQ(CAssembly::Get(), m_assembly.get());
    EXPECT_FALSE(m_assembly->IsHeadless());
    m_assembly.reset();
    EXPECT_NE(&GetDocumentShell(), static_cast<IDocumentShell*>(&m_app));
    EXPECT_NE(&GetViewHost(), static_cast<IViewHost*>(&m_app));
    EXPECT_NE(&GetAppHost(), static_cast<IAppHost*>(&m_app));
    EXPECT_EQ(CAssembly::Get(), nullptr);
}

TEST_F(AssemblyEditorTest, ANewScoreWithEverythingSelectedOffersItsCommands)
{
    CZinDoc* doc = NewScore();
    ASSERT_NE(doc, nullptr);
    m_desktop->OnCommand(kCmdSelectAll);
    EXPECT_TRUE(SelectsEveryBar(*doc));
    OpenMenus();
    for (UINT id : {kCmdFileClose, kCmdFileSave, kCmdFileSaveAs, kCmdRevert, kCmdSelectAll,
                    kCmdRedrawPage, kCmdHandles, kCmdMargin})
        EXPECT_TRUE(MenuEnabled(id)) << id;
    // Nothing was done yet: no Undo, and its item names no task but keeps its key.
    EXPECT_FALSE(MenuEnabled(kCmdUndo));
    EXPECT_EQ(MenuText(kCmdUndo), "&Undo \tCtrl+Z");

    // Without a score the document's commands are not offered.
    m_app.CloseAllDocuments();
    OpenMenus();
    for (UINT id : {kCmdFileClose, kCmdFileSave, kCmdFileSaveAs, kCmdRedrawPage, kCmdSelectAll})
        EXPECT_FALSE(MenuEnabled(id)) << id;
}

TEST_F(AssemblyEditorTest, SaveAsAsksForAFileAndCloseAsksBeforeTheChangesGo)
{
    CZinDoc* doc = NewScore();
    ASSERT_NE(doc, nullptr);
    const std::string path = testing::TempDir() + "assembly-save-as.zin";
    std::remove(path.c_str());
    ClearRecordedFileDialogs();
    QueueFileDialogAnswer(path);
    m_desktop->OnCommand(kCmdFileSaveAs);
    ASSERT_EQ(GetRecordedFileDialogs().size(), 1u);
    EXPECT_TRUE(GetRecordedFileDialogs()[0].save);
    EXPECT_EQ(GetRecordedFileDialogs()[0].defaultExtension, "zin");
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_FALSE(doc->IsModified());

    doc->MarkModified(true);
    QueueMessageBoxAnswer(IDCANCEL);
    m_desktop->OnCommand(kCmdFileClose);
    EXPECT_EQ(m_app.GetDocuments().size(), 1u); // cancelled: the score stays
    QueueMessageBoxAnswer(IDYES);
    m_desktop->OnCommand(kCmdFileClose); // saved into its file, then closed
    EXPECT_TRUE(m_app.GetDocuments().empty());
    ClearMessageBoxAnswers();
    std::remove(path.c_str());
}

TEST_F(AssemblyEditorTest, TypedKeysReachTheDocument)
{
    CZinDoc* doc = NewScore();
    ASSERT_NE(doc, nullptr);
    CZinView* view = CZinView::FromDocument(*doc);
    ASSERT_NE(view, nullptr);
    doc->GetCursor().position = 500;
    // Without a selection the arrows move the caret within its bar.
    CUiInput::Key(view->GetWidget(), Qt::Key_Left);
    EXPECT_EQ(doc->GetCursor().position, 490);
    CUiInput::Key(view->GetWidget(), Qt::Key_Right);
    CUiInput::Key(view->GetWidget(), Qt::Key_Right);
    EXPECT_EQ(doc->GetCursor().position, 510);
}

TEST_F(AssemblyEditorTest, AnAcceleratorRunsOnlyWhatItsMenuItemWouldOffer)
{
    CZinDoc* doc = NewScore();
    ASSERT_NE(doc, nullptr);
    QShortcut* selectAll = FindShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    ASSERT_NE(selectAll, nullptr);

    // During playback neither Select All nor New does anything.
    SetPlaying(true);
    {
        CModalWatch watch;
        EXPECT_TRUE(m_desktop->TranslateAccelerator('N', kAccelControl));
        QMetaObject::invokeMethod(selectAll, "activated", Qt::DirectConnection);
        EXPECT_EQ(watch.shown, 0);
    }
    EXPECT_FALSE(SelectsEveryBar(*doc));
    EXPECT_EQ(m_app.GetDocuments().size(), 1u);

    // Stopped, the same keys run their commands: New opens its dialog (cancelled here).
    SetPlaying(false);
    {
        CModalWatch watch;
        EXPECT_TRUE(m_desktop->TranslateAccelerator('N', kAccelControl));
        EXPECT_EQ(watch.shown, 1);
    }
    QMetaObject::invokeMethod(selectAll, "activated", Qt::DirectConnection);
    EXPECT_TRUE(SelectsEveryBar(*doc));
    EXPECT_FALSE(m_desktop->TranslateAccelerator('Q', 0)); // no such key in the table
}

TEST_F(AssemblyEditorTest, PageSetupTakesItsAnswer)
{
    CZinDoc* doc = NewScore();
    ASSERT_NE(doc, nullptr);
    // A4 turned on its side.
    TPageSetup a4;
    a4.printerName = doc->GetPrinterHolder().GetDeviceName();
    a4.paperWidth = 595;
    a4.paperHeight = 842;
    a4.landscape = true;
    QueuePageSetupAnswer(a4);
    m_desktop->OnCommand(kCmdPageSetup);
    ASSERT_EQ(GetRecordedPageSetupDialogs().size(), 1u);
    EXPECT_EQ(doc->GetPrinterPaper().GetWidth(), 842);
    EXPECT_EQ(doc->GetPrinterPaper().GetHeight(), 595);

    // Cancelled: the paper stays; the dialog showed the sheet chosen before.
    m_desktop->OnCommand(kCmdPageSetup);
    ASSERT_EQ(GetRecordedPageSetupDialogs().size(), 2u);
    const TPageSetup& shown = GetRecordedPageSetupDialogs()[1];
    EXPECT_EQ(shown.paperWidth, 595);
    EXPECT_EQ(shown.paperHeight, 842);
    EXPECT_TRUE(shown.landscape);
    EXPECT_EQ(doc->GetPrinterPaper().GetWidth(), 842);

    // Without a score Page Setup is the program's own.
    m_app.CloseAllDocuments();
    m_desktop->OnCommand(kCmdPageSetup);
    EXPECT_EQ(GetRecordedPageSetupDialogs().size(), 3u);
}

TEST_F(AssemblyEditorTest, DocumentsAreNumberedInTheOrderTheyAreMadeAndTheActiveOneIsCurrent)
{
    CZinDoc* first = NewScore();
    CZinDoc* second = NewScore();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetSerial(), 0);
    EXPECT_EQ(second->GetSerial(), 1);
    EXPECT_EQ(m_app.GetNextSerial(), 2);
    // The active score's guitar frames are named in its own font.
    EXPECT_EQ(std::memcmp(&gFrameTextFont, &second->GetScore().TextStyles().guitarFrame,
                          sizeof gFrameTextFont),
              0);
}

// The item under the pointer in an open menu puts its prompt on the status bar's message line.
TEST_F(AssemblyEditorTest, AMenuItemUnderThePointerShowsItsPromptOnTheStatusBar)
{
    ASSERT_TRUE(NewScore());
    CStatBar* bar = m_desktop->GetStatBar();
    ASSERT_TRUE(bar);
    struct Case
    {
        UINT id;
        const char* prompt;
    };
    const Case kCases[] = {
        {35300, "Adds a tie to each two note combination"},
        {35000, "Transposes notes"},
        {35802, "Creates tablature heads on next track based on select notes"},
        {36101, "Automatically space new notes"},
        {36104, "Hold timing constant as notes are added and deleted"},
    };
    const QList<QMenu*> menus = m_desktop->GetMainWindow()->findChildren<QMenu*>();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.id);
        QMenu* holder = nullptr;
        QAction* item = nullptr;
        for (QMenu* menu : menus)
            for (QAction* action : menu->actions())
                if (action->data().isValid() && action->data().toUInt() == c.id) {
                    holder = menu;
                    item = action;
                }
        ASSERT_TRUE(item);
        // As the open menus report the item the pointer comes to rest on: an item of a sub-menu
        // reaches the menu of the menu bar that the sub-menu was opened from.
        while (auto* parent = qobject_cast<QMenu*>(holder->parentWidget()))
            holder = parent;
        emit holder->hovered(item);
        EXPECT_EQ(bar->GetPaneText(CStatBar::kStretchPane), c.prompt);
    }
}

TEST(AssemblyHeadlessTest, DocumentsTakeTheirCommandsWhileItStands)
{
    {
        CAssembly assembly;
        ASSERT_TRUE(assembly.Ready());
        EXPECT_TRUE(assembly.IsHeadless());
        CZinDoc doc;
        EXPECT_TRUE(doc.OnCmdMsg(kCmdSelectAll, CN_PROBE, nullptr));
        EXPECT_TRUE(doc.OnCmdMsg(kCmdRedrawPage, CN_PROBE, nullptr));
        // The start values of every run.
        EXPECT_STREQ(gShortTexts[0], "-");
        EXPECT_STREQ(gShortTexts[9], "None");
        EXPECT_STREQ(gCrescText.text, "cresc.");
        EXPECT_STREQ(gDecrescText.text, "decresc.");
        EXPECT_EQ(gCrescText.font.style, kFontStyleBold | kFontStyleItalic);
        EXPECT_EQ(gCrescText.font.font, gTextFont.font);
        EXPECT_EQ(gFrameTextFont.size, 10);
        EXPECT_EQ(gSymbolFont.character, 32);
        EXPECT_EQ(gGridFontSize, 9);
        EXPECT_NE(gSortBlock, nullptr);
    }
    // Gone with the assembly: a document made now has no commands.
    CZinDoc doc;
    EXPECT_FALSE(doc.OnCmdMsg(kCmdSelectAll, CN_PROBE, nullptr));
    EXPECT_EQ(CAssembly::Get(), nullptr);
}

TEST(AssemblyHeadlessTest, TheEditingHostsAndTheEngineGoWithTheAssembly)
{
    const auto hosts = [] {
        return std::vector<const void*>{&GetScoreTaskHost(), &GetBeamHost(), &GetMarkHost(),
                                        &GetClefKeyHost(),   &GetTextHost(), &GetTrackHost(),
                                        &GetMidi()};
    };
    const std::vector<const void*> builtIn = hosts();
    {
        CAssembly assembly;
        const std::vector<const void*> installed = hosts();
        for (std::size_t n = 0; n < installed.size(); ++n)
            EXPECT_NE(installed[n], builtIn[n]) << n;
        // What editing asks of the libraries above it: the tasks' dialogs and the Transcribe task.
        EXPECT_NE(FindTaskDialogs(), nullptr);
        EXPECT_NE(GetTranscribeTasks(), nullptr);
    }
    EXPECT_EQ(hosts(), builtIn);
    EXPECT_EQ(FindTaskDialogs(), nullptr);
    EXPECT_EQ(GetTranscribeTasks(), nullptr);
}

// The font choices name faces of the assembly's font list while it stands; afterwards they are
// what they were before, so that a score made later maps no face through a list that is gone.
TEST(AssemblyHeadlessTest, TheFontChoicesGoBackWithTheAssembly)
{
    const TFontChoices before = CurrentFontChoices();
    {
        CAssembly assembly;
        ASSERT_TRUE(assembly.Ready());
        EXPECT_GE(gMusicFont.font, 0);
        EXPECT_GE(gFallbackFont.font, 0);
    }
    const TFontChoices after = CurrentFontChoices();
    const auto same = [](const auto& a, const auto& b) {
        return std::memcmp(&a, &b, sizeof a) == 0;
    };
    EXPECT_TRUE(same(after.fallbackFont, before.fallbackFont));
    EXPECT_TRUE(same(after.textFont, before.textFont));
    EXPECT_TRUE(same(after.uiFont, before.uiFont));
    EXPECT_TRUE(same(after.musicFont, before.musicFont));
    EXPECT_TRUE(same(after.itemMusicFont, before.itemMusicFont));
    EXPECT_TRUE(same(after.frameTextFont, before.frameTextFont));
    EXPECT_TRUE(same(after.crescText, before.crescText));
    EXPECT_TRUE(same(after.symbolFont, before.symbolFont));
    EXPECT_EQ(after.gridFontSize, before.gridFontSize);
}

} // namespace
