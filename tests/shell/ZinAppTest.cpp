// The application object: its documents and the active one, the first document at start-up, the
// option commands and the states of the commands it handles, and the interface language.
#include "foundation/FileLocator.h"
#include "foundation/Profile.h"
#include "foundation/RegKeyBase.h"
#include "model/Bar.h"
#include "model/Line.h"
#include "model/Page.h"
#include "model/Staff.h"
#include "model/Devices.h"
#include "model/HoldTiming.h"
#include "model/NewScoreSettings.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/ZinDoc.h"
#include "notation/EngraverSettings.h"
#include "platform/MessageBox.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogAnswers.h"
#include "platform/ui/MouseState.h"
#include "platform/ui/UiInput.h"
#include "resources/CommandIds.h"
#include "sequencer/Midi.h"
#include "sequencer/MidiPreferences.h"
#include "sequencer/Devices.h"
#include "sequencer/MidiOutPorts.h"
#include "sequencer/ScorePortLists.h"
#include "shell/Assembly.h"
#include "shell/ChordWnd.h"
#include "shell/Desktop.h"
#include "shell/ZinApp.h"
#include "shell/ZinView.h"
#include "shell/ZinWnd.h"
#include "shell/panes/PagePane.h"
#include "shell/panes/ZinToolBar.h"
#include "editing/Select.h"
#include "editing/Preferences.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

// Qt's entry point for a key as the window system hands it over (its own test library declares
// it the same way).
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key,
                                    Qt::KeyboardModifiers mods, const QString& text, bool autorep,
                                    ushort count);

namespace fs = std::filesystem;

namespace {

// A command-state request that keeps what the route answered.
class CStateProbe : public CCmdUI
{
public:
    // The id is what the command route looks up, so it must be set before DoUpdate.
    explicit CStateProbe(UINT id) { m_nID = id; }
    void Enable(bool on) override
    {
        // The answer is only stored, as there is no menu item or button behind the probe. Setting
        // m_bEnableChanged marks the request as answered, as MFC's own command-state class does.
        enabled = on;
        m_bEnableChanged = true;
    }
    void SetCheck(int check) override { checked = check; }
    // The starting values mean that no handler answered: a command stays disabled, and a check of
    // -1 can be told from 0, which is an explicit unchecked.
    bool enabled = false;
    int checked = -1;
};

// Saves a new single-staff score (treble clef, or bass clef with `bass`) as the file.
void SaveSingleStaff(const fs::path& path, bool bass)
{
    // A local settings object keeps gNewScoreSettings as the fixture left it, so the saved file
    // cannot influence what the application creates later.
    TNewScoreSettings settings;
    settings.SetDefaults();
    settings.scoreType = kNewScoreSingleStaff;
    settings.instrument = bass ? 1 : 0;
    CZinDoc doc;
    // A failed assertion leaves only this helper and the calling test runs on, so a failure here
    // can be followed by further ones about the file.
    ASSERT_TRUE(doc.CreateScore(settings));
    ASSERT_TRUE(doc.OnSaveDocument(path.string().c_str()));
}

// Gives each test its own application and an empty program folder. The preferences, hold timing
// and sequencer flag are globals that outlive a test, so they are reset here and not left to the
// tests.
class ZinAppTest : public testing::Test
{
protected:
    void SetUp() override
    {
        gPreferences = TPreferences();
        gHoldTiming = 0;
        gMidiRunning = false;
        // The folder must be read before SetProgramFolder replaces it, because TearDown puts this
        // value back.
        m_savedFolder = gFileLocator.GetProgramFolder();
        // The process id keeps test programs running side by side out of each other's folder. An
        // earlier process may have had the same id, so whatever stands there is removed before the
        // folder is made.
        m_folder = fs::temp_directory_path() / ("zin-app-" + std::to_string(getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        gFileLocator.SetProgramFolder(m_folder.string().c_str());
        gNewScoreSettings.SetDefaults();
        m_assembly = std::make_unique<CAssembly>(app);
    }
    void TearDown() override
    {
        // Documents close while the assembly still exists, and the locator gets its old folder
        // back before the temporary one is deleted.
        app.CloseAllDocuments();
        m_assembly.reset();
        gMidiRunning = false;
        gFileLocator.SetProgramFolder(m_savedFolder.c_str());
        fs::remove_all(m_folder);
    }
    // The application with its main frame and document template, as documents see it.
    void StartWindows()
    {
        // The frame is loaded while this function still owns the desktop; after UseDesktop the
        // application owns it and the local pointer is empty. Tests call this before they make
        // documents that need a view or window.
        auto desktop = std::make_unique<CDesktop>();
        ASSERT_TRUE(desktop->LoadFrame(128));
        app.UseDesktop(std::move(desktop));
        app.RegisterDocTemplate();
    }
    // Asks for a command's state along the application's own route. The second argument of
    // DoUpdate follows the MFC convention: a command without a handler is to be disabled, so
    // unknown ids come back as not enabled.
    CStateProbe State(UINT id)
    {
        CStateProbe probe(id);
        probe.DoUpdate(&app, true);
        return probe;
    }
    // Delivers the command straight to the handler without asking for its state first, so even a
    // disabled command arrives.
    void Send(UINT id) { app.OnCmdMsg(id, CN_COMMAND, nullptr); }

    // Declared before the assembly that is built on it, so that it is destroyed after it.
    CZinApp app;
    std::unique_ptr<CAssembly> m_assembly;
    fs::path m_folder;
    std::string m_savedFolder;
};

} // namespace

TEST_F(ZinAppTest, DocumentsAreKeptInTheOrderTheyWereMade)
{
    // No call adds the documents to the list: constructing one registers it with the application,
    // and destroying it takes it out again.
    auto first = std::make_unique<CZinDoc>();
    auto second = std::make_unique<CZinDoc>();
    EXPECT_EQ(app.GetDocuments(), (std::vector<CZinDoc*>{first.get(), second.get()}));
    EXPECT_EQ(app.GetNextSerial(), 2);

    app.SetActiveDoc(second.get());
    EXPECT_EQ(app.GetCurrentDoc(), second.get());
    // Activating a document also switches the global engraver settings to the ones it owns, so
    // they must be switched again before that document dies.
    EXPECT_EQ(gEngraver, &second->GetEngraver());
    // The document destroyed is not the active one, yet the current document is cleared as well.
    first.reset();
    EXPECT_EQ(app.GetDocuments(), (std::vector<CZinDoc*>{second.get()}));
    EXPECT_EQ(app.GetCurrentDoc(), nullptr); // the next idle pass picks the active window again
    second.reset();
    EXPECT_TRUE(app.GetDocuments().empty());
    // Without a document the preferences' engraver settings are in force.
    EXPECT_EQ(gEngraver, &gPreferences.engraver);
    // The score context must not keep pointing at the destroyed document either.
    EXPECT_EQ(gScoreContext.document, nullptr);
}

TEST_F(ZinAppTest, WithoutADefaultFileAPlainStartMakesAnUntitledPianoScore)
{
    StartWindows();
    // With the option off, start-up makes the score without the modal New Score dialog, which
    // nobody would answer here.
    gPreferences.newScoreAtStartup = 0;
    ASSERT_TRUE(app.OpenFirstDocument());
    ASSERT_EQ(app.GetDocuments().size(), 1u);
    CZinDoc& doc = *app.GetDocuments()[0];
    EXPECT_EQ(doc.GetTitle(), "Untitled");
    EXPECT_TRUE(doc.GetPathName().empty());
    // Two tracks are the two staves of the piano score, the type that the defaults set in SetUp
    // lead to.
    EXPECT_EQ(doc.GetScore().GetTrackCount(), 2);
    EXPECT_GT(doc.GetScore().GetBarCount(), 0);
    EXPECT_EQ(app.GetActiveDoc(), &doc);
    // Opening makes the document active; the idle pass is what must leave it as the current one
    // too.
    app.OnIdle(0);
    EXPECT_EQ(app.GetCurrentDoc(), &doc);
}

TEST_F(ZinAppTest, TheDefaultFileOpensAsAnUntitledScore)
{
    // One staff makes the file recognisable: had it been passed over, the plain start would give a
    // piano score with two tracks.
    SaveSingleStaff(m_folder / "DefaultFile.zin", true);
    StartWindows();
    // The score's port is open here (the built-in synthesizer is listed as port 0), so loading
    // has nothing to say about missing devices.
    CDevices devices;
    // The global pointer is lent a local device list, so the old one is kept and must be back in
    // place before that local goes out of scope.
    CDevices* savedDevices = gMidiDevices;
    gMidiDevices = &devices;
    ASSERT_TRUE(ListBuiltInSynthesizer(devices, gMidiOutPorts));
    gPreferences.newScoreAtStartup = 0; // a failure must not bring the modal dialog
    ClearRecordedMessageBoxes();
    ASSERT_TRUE(app.OpenFirstDocument());
    // Each unexpected message is reported with its own text, which tells more than a wrong count
    // would.
    for (const TRecordedMessageBox& box : GetRecordedMessageBoxes())
        ADD_FAILURE() << box.text;
    ASSERT_EQ(app.GetDocuments().size(), 1u);
    CZinDoc& doc = *app.GetDocuments()[0];
    EXPECT_EQ(doc.GetScore().GetTrackCount(), 1);
    EXPECT_EQ(doc.GetTitle(), "Untitled");
    EXPECT_TRUE(doc.GetPathName().empty()); // saving asks for a new name
    // The score closes first, while its port and device list still exist. The port list is global
    // and would otherwise carry the synthesizer into later tests; the qualified name calls the
    // base class's RemoveAll.
    app.CloseAllDocuments();
    gMidiOutPorts.CDevices::RemoveAll();
    gMidiDevices = savedDevices;
}

TEST_F(ZinAppTest, AFileOpenAlreadyIsShownNotOpenedTwice)
{
    const std::string path = (m_folder / "score.zin").string();
    SaveSingleStaff(path, false);
    StartWindows();
    CZinDoc* first = app.OpenDocumentFile(path.c_str());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetTitle(), "score");
    // The extra "." makes a different string for the same file, so a plain comparison of the two
    // texts would miss that it is open. The same pointer must come back, not an equal second
    // document.
    EXPECT_EQ(app.OpenDocumentFile((m_folder / "." / "score.zin").string().c_str()), first);
    EXPECT_EQ(app.GetDocuments().size(), 1u);
    ClearRecordedMessageBoxes();
    // A failed open returns null and must leave no half-made document in the list, hence the count
    // after it.
    EXPECT_EQ(app.OpenDocumentFile((m_folder / "missing.zin").string().c_str()), nullptr);
    EXPECT_EQ(app.GetDocuments().size(), 1u);
    EXPECT_FALSE(GetRecordedMessageBoxes().empty()); // the document said why
}

TEST_F(ZinAppTest, AChangedScoreAsksBeforeItCloses)
{
    StartWindows();
    CZinDoc* doc = app.NewDocumentFile();
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(app.SaveAllModified()); // nothing changed: nothing asked
    // Setting the flag is enough to bring the question; no real edit is needed.
    doc->MarkModified(true);
    ClearRecordedMessageBoxes();
    // Answers are queued before the call that asks, as the message box takes its answer while
    // SaveAllModified is still running. Cancel makes it return false, which tells the caller not
    // to go on closing.
    QueueMessageBoxAnswer(IDCANCEL);
    EXPECT_FALSE(app.SaveAllModified());
    ASSERT_EQ(GetRecordedMessageBoxes().size(), 1u);
    EXPECT_EQ(GetRecordedMessageBoxes()[0].text, "Save changes to Untitled?");
    // No lets the closing go on without writing a file, so the result is true although the changes
    // are unsaved.
    QueueMessageBoxAnswer(IDNO);
    EXPECT_TRUE(app.SaveAllModified());
    // An answer left in the queue would be taken by a message box of a later test.
    ClearMessageBoxAnswers();
}

TEST_F(ZinAppTest, ClosingAChangedScoresWindowAsksFirst)
{
    StartWindows();
    CZinDoc* doc = app.NewDocumentFile();
    ASSERT_NE(doc, nullptr);
    CZinView* view = CZinView::FromDocument(*doc);
    ASSERT_NE(view, nullptr);
    CZinWnd* window = view->GetScoreWindow();
    ASSERT_NE(window, nullptr);
    doc->MarkModified(true);
    ClearRecordedMessageBoxes();
    QueueMessageBoxAnswer(IDCANCEL);
    // The close handler is called directly, as when the user closes the window. Cancel must leave
    // document, view and window alive, since the same pointers are used again below.
    window->OnClose();
    ASSERT_EQ(GetRecordedMessageBoxes().size(), 1u);
    EXPECT_EQ(GetRecordedMessageBoxes()[0].text, "Save changes to Untitled?");
    EXPECT_EQ(app.GetDocuments().size(), 1u); // cancelled: the score stays
    QueueMessageBoxAnswer(IDNO);
    // This time the close goes through and the document is destroyed with it, so doc, view and
    // window must not be used after this line.
    window->OnClose();
    EXPECT_TRUE(app.GetDocuments().empty());
    ClearMessageBoxAnswers();
}

TEST_F(ZinAppTest, FileNewShowsTheScoreChosenInTheNewScoreDialog)
{
    StartWindows();
    // The dialog is answered as a user would: Piano and Voice, a title, OK.
    bool answered = false;
    // OnFileNew does not return until its dialog ends, so the answer has to be arranged
    // beforehand. The zero timer fires in the dialog's own event loop, when the dialog is already
    // the active modal widget.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        // Without a dialog the flag stays false, and the assertion after OnFileNew reports it.
        if (!dialog)
            return;
        for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
            if (button->text() == "Piano and Voice")
                button->click();
        // The title field is known by the text it starts with, so this must run before anything
        // changes that text.
        for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
            if (edit->text() == "Title")
                edit->setText("Evening Song");
        for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
            if (button->text() == "OK") {
                // The flag is set before the click because the click ends the dialog. The function
                // then returns at once and touches none of the dialog's buttons again.
                answered = true;
                button->click();
                return;
            }
    });
    app.OnFileNew();
    ASSERT_TRUE(answered);
    ASSERT_EQ(app.GetDocuments().size(), 1u);
    CZinDoc& doc = *app.GetDocuments()[0];
    // The dialog's choice is kept in the global settings. Piano and Voice gives three tracks: two
    // for the piano and one for the voice.
    EXPECT_EQ(gNewScoreSettings.scoreType, kNewScorePianoVoice);
    EXPECT_EQ(doc.GetScore().GetTrackCount(), 3);
    EXPECT_STREQ(doc.GetTitleText(0).lines[0].text, "Evening Song");
    // The title typed belongs to the score's text; the document keeps the name of a score that was
    // never saved. Filling in the title must not count as a change either.
    EXPECT_EQ(doc.GetTitle(), "Untitled");
    EXPECT_FALSE(doc.IsModified());
    // The score shows in its window, its pages laid out as panes.
    CZinView* view = CZinView::FromDocument(doc);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetPageCount(), doc.GetScore().GetPageCount());
    EXPECT_GE(view->GetPaneCount(), 1);
    EXPECT_EQ(app.GetActiveDoc(), &doc);
}

TEST_F(ZinAppTest, ClickOptionsExcludeEachOther)
{
    // The starting state is record on, play off and count-off off; play is off from the
    // preferences reset in SetUp.
    gPreferences.clickInRecord = 1;
    gPreferences.clickCountOffOnly = 0;
    struct Case
    {
        UINT command;
        uint8_t record, play, countOffOnly;
    };
    // The rows build on each other, so their order matters. From 1,0,0 count-off gives 0,0,1, play
    // gives 0,1,1 and record gives 1,1,0. Switching on record or count-off clears the other,
    // switching one off does not bring the other back, and play is independent of both.
    const Case kCases[] = {
        {kCmdClickCountOffOnly, 0, 0, 1}, {kCmdClickInPlay, 0, 1, 1},
        {kCmdClickInRecord, 1, 1, 0},     {kCmdClickInRecord, 0, 1, 0},
        {kCmdClickCountOffOnly, 0, 1, 1}, {kCmdClickInPlay, 0, 0, 1},
    };
    for (const Case& c : kCases) {
        Send(c.command);
        EXPECT_EQ(gPreferences.clickInRecord, c.record) << c.command;
        EXPECT_EQ(gPreferences.clickInPlay, c.play) << c.command;
        EXPECT_EQ(gPreferences.clickCountOffOnly, c.countOffOnly) << c.command;
        // The check mark must agree with the field that belongs to the command just sent, so the
        // expected value is picked by its id.
        EXPECT_EQ(State(c.command).checked, c.command == kCmdClickInRecord ? c.record
                                            : c.command == kCmdClickInPlay ? c.play
                                                                           : c.countOffOnly);
    }
    // The last row switched play off, and the sequencer's own preferences must have followed.
    EXPECT_EQ(gMidiPreferences.clickInPlay, false);
}

TEST_F(ZinAppTest, KeyboardThruAndHoldTimingToggle)
{
    // The option is held twice, in the preferences and in the sequencer's settings, and one
    // command has to change both. Hold timing below is a global of its own.
    Send(kCmdKeyboardThru);
    EXPECT_EQ(gPreferences.keyboardThru, 1);
    EXPECT_TRUE(gMidiPreferences.thruOn);
    EXPECT_EQ(State(kCmdKeyboardThru).checked, 1);
    Send(kCmdKeyboardThru);
    EXPECT_FALSE(gMidiPreferences.thruOn);
    Send(kCmdHoldTiming);
    EXPECT_EQ(gHoldTiming, 1);
    EXPECT_EQ(State(kCmdHoldTiming).checked, 1);
    Send(kCmdHoldTiming);
    EXPECT_EQ(gHoldTiming, 0);
}

TEST_F(ZinAppTest, WhatIsEnabledWhileTheSequencerRunsOrNot)
{
    struct Case
    {
        UINT id;
        bool stopped, playing;
    };
    // The table holds for an application without windows or documents, which is why the tool and
    // transport commands 900 and 2502 are off in both columns.
    const Case kCases[] = {
        {57600, true, false},  {57601, true, false},  {57665, true, false}, // New, Open, Exit
        {32804, true, false},  {32801, true, false},                        // Import, Load Library
        {36100, true, true},   {36104, true, true},   {36201, true, true},  {36203, true, true},
        {36204, true, false},  {36400, true, false},  {36601, true, false}, // Preferences
        {36401, true, false},  {36402, true, false},                        // Instruments
        {32811, false, false}, {37001, false, false},                       // parts to come
        {37010, false, false}, {900, false, false},   {2502, false, false}, {57664, true, true},
    };
    for (bool playing : {false, true}) {
        // The flag alone stands for a running sequencer; nothing plays. TearDown clears it, since
        // the last round leaves it set.
        gMidiRunning = playing;
        for (const Case& c : kCases)
            EXPECT_EQ(State(c.id).enabled, playing ? c.playing : c.stopped)
                << c.id << (playing ? " playing" : " stopped");
    }
}

TEST_F(ZinAppTest, LoadLibraryNamesWhatItCannotLoad)
{
    // The libraries must exist before a file can be loaded into them.
    m_assembly->CreateLibraries();
    const fs::path foreign = m_folder / "foreign.lib";
    const fs::path fontMap = m_folder / "fonts.lib";
    const fs::path shortFile = m_folder / "short.lib";
    // The explicit length 8 keeps the zero bytes of the FMAP text. A string made without a length
    // ends at its first zero, so foreign.lib holds four bytes and short.lib two.
    for (const auto& [path, bytes] : {std::pair{foreign, std::string("ABCD\0\0\0\0")},
                                      std::pair{fontMap, std::string("FMAP\0\0\0\0", 8)},
                                      std::pair{shortFile, std::string("ZA")}}) {
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }
    SetMessageBoxTestMode(true);
    ClearRecordedMessageBoxes();
    for (const fs::path& path : {foreign, fontMap, shortFile, m_folder / "missing.lib"})
        app.LoadLibraryFile(path.string().c_str());
    const auto& boxes = GetRecordedMessageBoxes();
    // Four files are tried and three messages expected, so one of them is passed over in silence.
    // The missing file comes last, which makes its message number 2.
    ASSERT_EQ(boxes.size(), 3u);
    for (int n : {0, 1}) {
        EXPECT_EQ(boxes[n].text, "The specified library is not an Zinfonia library.");
        EXPECT_EQ(boxes[n].caption, "Caution");
    }
    // The system's own words for a file that is not there, under the program's name.
    EXPECT_NE(boxes[2].text.find("missing.lib"), std::string::npos);
    EXPECT_EQ(boxes[2].text.find("could not be found"), std::string::npos);
    EXPECT_EQ(boxes[2].caption, "Zinfonia");
}

TEST_F(ZinAppTest, ToolAndTransportCommandsNeedADocument)
{
    // The windows are there from the start, so the missing document is the only thing that can
    // hold the commands back here.
    StartWindows();
    EXPECT_FALSE(State(900).enabled);
    EXPECT_FALSE(State(2502).enabled);
    Send(2502); // arrives anyway: nothing happens
    ASSERT_NE(app.NewDocumentFile(), nullptr);
    EXPECT_TRUE(State(900).enabled);
    EXPECT_TRUE(State(2504).enabled);
}

TEST_F(ZinAppTest, TheLanguageComesFromTheMachineSettings)
{
    struct Case
    {
        const char* name; // null: no value
        int32_t language;
    };
    // Upper and lower case do not matter, as "JAPANESE" gives 1 and "german" 2. An unknown name
    // falls back to 0, the same as English or no value at all.
    const Case kCases[] = {{nullptr, 0},  {"English", 0},    {"JAPANESE", 1}, {"german", 2},
                           {"French", 3}, {"Portuguese", 5}, {"Klingon", 0}};
    for (const Case& c : kCases) {
        {
            // The block ends the key object's life before GetLanguage reads the setting.
            CRegKeyBase key(gRegistryRoot, "", 1, -1);
            if (c.name)
                key.WriteString("Language", c.name);
        }
        EXPECT_EQ(CZinApp::GetLanguage(), c.language) << (c.name ? c.name : "none");
        HKEY key = nullptr;
        // The value is removed after each case, so that no language reaches the next case or
        // another test. When the key cannot be opened there is nothing to remove.
        if (RegOpenKeyA(HKEY_LOCAL_MACHINE, gRegistryRoot, &key) == ERROR_SUCCESS) {
            RegDeleteValueA(key, "Language");
            RegCloseKey(key);
        }
    }
    // AdjustFontSize goes by this global, not by the registry. Language 1 adds two points, so 9
    // becomes 11 and 12 becomes 14, while language 0 leaves the size alone.
    gLanguage = 1;
    EXPECT_EQ(CZinApp::AdjustFontSize(9), 11);
    EXPECT_EQ(CZinApp::AdjustFontSize(12), 14);
    // This also puts the global back for the tests that follow.
    gLanguage = 0;
    EXPECT_EQ(CZinApp::AdjustFontSize(9), 9);
}

// The keys typed into the score window go to the chord palette while it is shown, and to the
// tool shortcuts once it is hidden again.
TEST_F(ZinAppTest, TheChordPaletteTakesTheScoresKeysWhileShown)
{
    StartWindows();
    m_assembly->CreateLibraries();
    m_assembly->LoadLibraries(nullptr);
    CZinDoc* doc = app.NewDocumentFile();
    ASSERT_NE(doc, nullptr);
    QWidget* view = CZinView::FromDocument(*doc)->GetWidget();
    // Sends a full stroke, press and release, directly to the score's widget. It needs no active
    // window or focus, so the test sees only how the widget passes its keys on.
    auto type = [view](Qt::Key key, char c) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(c)));
        QCoreApplication::sendEvent(view, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, QString(QChar(c)));
        QCoreApplication::sendEvent(view, &up);
    };
    // The command toggles: sent once it shows the palette, sent again below it hides it.
    Send(37003);
    CChordWnd* palette = app.GetDesktop()->GetChordWnd();
    ASSERT_NE(palette, nullptr);
    ASSERT_TRUE(palette->IsVisible());
    type(Qt::Key_D, 'd');
    EXPECT_EQ(palette->GetPaneValue(CChordWnd::kRootPane), 3);
    type(Qt::Key_7, '7');
    EXPECT_EQ(palette->GetPaneValue(CChordWnd::kSuffixPane), CChordWnd::kSeventh);
    Send(37003);
    ASSERT_FALSE(palette->IsVisible());
    // The palette keeps its values while hidden, so a root still at 3, the value that D gave,
    // shows that E did not reach it.
    type(Qt::Key_E, 'e');
    EXPECT_EQ(palette->GetPaneValue(CChordWnd::kRootPane), 3);
}

// A click on the page leaves the keyboard focus on the page pane; the keys typed then are the
// score's, as they are while the score window has the focus.
TEST_F(ZinAppTest, KeysTypedAfterAClickOnThePageReachTheScore)
{
    StartWindows();
    CZinDoc* doc = app.NewDocumentFile();
    ASSERT_NE(doc, nullptr);
    CPagePane* pane = CZinView::FromDocument(*doc)->GetPagePane(0);
    ASSERT_NE(pane, nullptr);
    // The pane is brought up to date before positions on it are used for a click.
    pane->UpdateNow();
    CStaff* treble = doc->GetScore().GetPage(0)->GetLine(0)->GetStaff(0);
    // Halfway along the treble staff, on its middle line. The score was just made and has no notes
    // there to be hit.
    const QPoint spot((treble->GetLeft() + treble->GetRight()) / 2, treble->GetMiddleY());
    const QPoint global = pane->GetWidget()->mapToGlobal(spot);
    // The pointer is not really at the spot, so code that asks for it is given this fixed sample
    // with both flags false. The empty source afterwards ends the substitution.
    CMouseState::SetSource([global] { return CMouseState::TSample{global, false, false}; });
    CUiInput::Click(pane->GetWidget(), spot, false, false);
    CMouseState::SetSource({});
    ASSERT_EQ(pane->GetWidget()->focusPolicy(), Qt::ClickFocus);
    // The click must have selected nothing, so that the arrow keys below have the caret to move
    // and no selection.
    ASSERT_EQ(doc->GetSelect().GetItemCount(), 0);
    const int before = doc->GetCursor().position;
    // Two steps right and one left should end beyond the start. The events go to the pane and not
    // to the score window, as they would after a real click.
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Left}) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(pane->GetWidget(), &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(pane->GetWidget(), &up);
    }
    EXPECT_GT(doc->GetCursor().position, before);
}

// Help: the contents, help on what is active (the frame, or the dialog whose Help button or F1
// asks) and help on what a click meets. No help file ships, so each request tells the user that
// help could not be started.
TEST_F(ZinAppTest, HelpCommandsAskForTheTopicOfWhatTheyMeet)
{
    StartWindows();
    CDesktop& desktop = *app.GetDesktop();
    // Each request ends in a message box; in test mode it is recorded and does not wait for a
    // user.
    SetMessageBoxTestMode(true);
    ClearRecordedMessageBoxes();
    // Packs the last request into a pair, topic data first and command second, so that one
    // comparison covers both.
    auto asked = [this] {
        const THelpRequest request = app.GetLastHelpRequest();
        return std::pair<DWORD, UINT>(request.data, request.command);
    };
    const DWORD frameTopic = HID_BASE_RESOURCE + CZinApp::kMainFrameId;
    struct Case
    {
        UINT command;
        DWORD data;
        UINT request;
    };
    const Case kCases[] = {
        {kCmdHelpFinder, 0, HELP_FINDER},
        {kCmdDefaultHelp, 0, HELP_FINDER},
        {kCmdHelp, frameTopic, HELP_CONTEXT},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.command);
        EXPECT_TRUE(desktop.IsCommandEnabled(c.command));
        // Overwrites the last request with zeros, so that a command which asks for nothing cannot
        // pass on the answer of the one before.
        app.WinHelp(0, 0);
        desktop.OnCommand(c.command);
        EXPECT_EQ(asked(), std::make_pair(c.data, c.request));
    }
    ASSERT_FALSE(GetRecordedMessageBoxes().empty());
    EXPECT_EQ(GetRecordedMessageBoxes().back().text, "Failed to launch help.");

    // F1, as the window system hands the key over.
    desktop.GetMainWindow()->show();
    // The key goes in at the window, and Qt finds its shortcut only for an active window, so the
    // frame is shown and activated first.
    QApplication::setActiveWindow(desktop.GetMainWindow());
    QWindow* window = desktop.GetMainWindow()->windowHandle();
    ASSERT_NE(window, nullptr);
    app.WinHelp(0, 0);
    qt_handleKeyEvent(window, QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier, QString(), false, 1);
    qt_handleKeyEvent(window, QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier, QString(), false, 1);
    EXPECT_EQ(asked(), std::make_pair(frameTopic, HELP_CONTEXT));

    // A dialog's Help button: the dialog's topic (the start-up notices, Paste Special, View
    // Percentage, Import File, Extract Parts and the instrument dialogs).
    for (UINT dialog : {279u, 280u, 269u, 257u, 254u, 266u, 952u, 953u, 954u}) {
        // A plain CDialog on the template is enough, since the topic comes from the template's id.
        // Create does not wait for an end as a modal run would, so the test can press the button
        // itself.
        CDialog dlg;
        ASSERT_TRUE(dlg.Create(dialog));
        auto* help = qobject_cast<QAbstractButton*>(dlg.GetDlgItem(kCmdHelp));
        ASSERT_NE(help, nullptr) << dialog;
        help->click();
        // No reset is needed between rounds: the topic contains the dialog's id, so an old request
        // would not match.
        EXPECT_EQ(asked(), std::make_pair(HID_BASE_RESOURCE + dialog, HELP_CONTEXT)) << dialog;
        dlg.EndDialog(IDCANCEL);
    }

    // Context help: the next click asks about the tool-bar button it meets, which does not act.
    ASSERT_TRUE(desktop.CreateBars());
    QAction* action = desktop.GetStandardBar()->GetItemAction(0);
    ASSERT_NE(action, nullptr);
    // The button is reached as the action's parent, and the press has to go to the button, since
    // an action receives no mouse events.
    auto* button = qobject_cast<QToolButton*>(action->parent());
    ASSERT_NE(button, nullptr);
    int triggered = 0;
    // Counts how often the button's command fires, which must stay at zero while help takes the
    // click.
    QObject::connect(action, &QAction::triggered, [&triggered] { ++triggered; });
    desktop.OnCommand(kCmdContextHelp);
    EXPECT_TRUE(desktop.IsInContextHelp());
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 4), QPointF(4, 4), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &press);
    // Qt carries out deleteLater only when deferred deletions are delivered, which needs an event
    // loop or this explicit call. It removes what the ended mode left to be deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The topic is the command base plus the id stored in the action's data. One click ends the
    // mode.
    EXPECT_EQ(asked(), std::make_pair(HID_BASE_COMMAND + action->data().toUInt(), HELP_CONTEXT));
    EXPECT_FALSE(desktop.IsInContextHelp());
    EXPECT_EQ(triggered, 0);
    // Escape leaves the mode without help.
    app.WinHelp(0, 0);
    // The request was zeroed just before, so zeros at the end prove that neither entering the mode
    // nor Escape asked for help.
    desktop.OnCommand(kCmdContextHelp);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(desktop.GetMainWindow(), &escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(desktop.IsInContextHelp());
    EXPECT_EQ(asked(), std::make_pair(DWORD(0), UINT(0)));
}
