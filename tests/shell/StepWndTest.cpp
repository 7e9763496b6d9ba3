// The step-input window on a score of the program's assembly: chords played into its queue (as
// the engine's input thread writes them) and keys typed into it become notes, rests and tied
// notes at the cursor, the cursor steps on, back and into new bars, and every entry is undone
// whole.
#include "editing/TaskFixture.h"

#include "editing/ToolState.h"
#include "libraries/Libraries.h"
#include "model/LiveItems.h"
#include "model/ScorePos.h"
#include "model/TrkBar.h"
#include "notation/Chord.h"
#include "notation/Tuplet.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MouseState.h"
#include "platform/ui/UiInput.h"
#include "sequencer/Queue.h"
#include "shell/controls/PopupMenu.h"
#include "shell/dialogs/StepWnd.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class StepWndTest : public TaskFixture
{
protected:
    void Open(std::initializer_list<const char*> lines)
    {
        Build(lines);
        Settle();
        Doc().SetCurrentBar(0, true);
        Doc().GetCursor().time = 0;
        m_window.Refresh();
        ASSERT_NE(m_window.GetWidget(), nullptr);
        m_window.SetDocument(&Doc());
        m_window.Show();
        Doc().MarkModified(false);
    }
    void TearDown() override
    {
        m_window.Hide();
        CPopupMenu::SetChooser({});
        TaskFixture::TearDown();
    }
    TScorePos& Cursor() { return Doc().GetCursor(); }
    // The chords the program ships, whatever library files the program folder holds.
    void UseShippedChords() { ASSERT_TRUE(CLibraries::Get()->BuildShippedContents()); }
    // Plays the keys as one chord into the engine's current input queue, then lets idle time
    // drain it.
    void Play(std::initializer_list<int> keys)
    {
        for (int key : keys) {
            const TMidiEvent on{0, 0x90, uint8_t(key), 100, 0};
            gCurrentInputQueue->PutEvent(&on);
        }
        for (int key : keys) {
            const TMidiEvent off{0, 0x80, uint8_t(key), 50, 0};
            gCurrentInputQueue->PutEvent(&off);
        }
        m_window.DrainInput();
    }
    void Keys(const std::string& keys)
    {
        for (char key : keys)
            EXPECT_TRUE(m_window.HandleKey(int16_t(key))) << key;
    }
    void Key(int16_t key) { EXPECT_TRUE(m_window.HandleKey(key)) << key; }
    // The pitches of each live note of the track-bar's voice 0, "r" for a rest, in time order,
    // each with its time.
    std::string Content(int bar)
    {
        std::string text;
        for (CBarItem* item : Items(0, bar)) {
            if (!text.empty())
                text += ' ';
            text += std::to_string(item->Rec().time) + ":";
            if (item->IsRest()) {
                text += "r";
                continue;
            }
            const auto& note = item->As<CRawNote>();
            std::vector<int> pitches;
            for (int n = 0; n < note.GetHeadCount(); ++n)
                pitches.push_back(note.GetHead(n).pitch);
            std::sort(pitches.begin(), pitches.end());
            for (std::size_t n = 0; n < pitches.size(); ++n)
                text += (n ? "," : "") + std::to_string(pitches[n]);
        }
        return text;
    }
    // The live tuplet brackets of a bar.
    int Tuplets(int bar)
    {
        int count = 0;
        for (CLiveItems items(*Score().GetTrkBar(0, int16_t(bar))); CBarItem* item = items.Next();)
            count += item->Header().kind == CTuplet::kKind ? 1 : 0;
        return count;
    }
    // Ticks of the cursor with its bar.
    std::pair<int, double> Where() { return {Cursor().barIndex, Cursor().time}; }

    CStepWnd m_window;
};

} // namespace

TEST_F(StepWndTest, ShownItTakesTheEngineInputAndGivesItBack)
{
    gInputQueue.Clear();
    Open({"tracks 1 bars 2"});
    EXPECT_EQ(gCurrentInputQueue, &m_window.GetQueue());
    EXPECT_TRUE(m_window.IsVisible());
    EXPECT_EQ(m_window.GetTemplateId(), 224u);
    EXPECT_EQ(m_window.GetModeButton().GetControlId(), 1005);
    const uint8_t bytes[6] = {0x90, 0, 0, 0, 60, 64};
    ASSERT_TRUE(gInputQueue.Put(bytes, 6));
    m_window.Hide();
    EXPECT_EQ(gCurrentInputQueue, &gInputQueue);
    // The queue that takes the input back is emptied.
    EXPECT_EQ(gInputQueue.GetUsed(), 0);
    EXPECT_FALSE(m_window.HandleKey('c'));

    // The close box hides it the same way.
    m_window.Show();
    ASSERT_EQ(gCurrentInputQueue, &m_window.GetQueue());
    QCloseEvent close;
    QCoreApplication::sendEvent(m_window.GetWidget(), &close);
    EXPECT_FALSE(m_window.IsVisible());
    EXPECT_EQ(gCurrentInputQueue, &gInputQueue);
}

TEST_F(StepWndTest, APlayedChordBecomesOneNoteAndTheCursorStepsOn)
{
    Open({"tracks 1 bars 2", "0 0: r r r r"});
    Keys("8"); // eighths
    Play({64, 60, 67});
    // The quarter rest at the cursor gave way; the voice's later items follow on.
    EXPECT_EQ(Content(0), "0:60,64,67 240:r 720:r 1200:r");
    EXPECT_EQ(Where(), std::make_pair(0, 240.0));
    EXPECT_TRUE(Doc().IsModified());
    m_window.DrainInput();
    EXPECT_EQ(m_window.GetDlgItemText(CStepWnd::kBarText), "1");
    EXPECT_EQ(m_window.GetDlgItemText(CStepWnd::kBeatText), "1");
    EXPECT_EQ(m_window.GetDlgItemText(CStepWnd::kTickText), "240");

    // While the transport runs chords wait and keys are refused.
    SetPlaying(1);
    Play({72});
    EXPECT_FALSE(m_window.HandleKey('c'));
    EXPECT_EQ(m_window.GetQueue().WaitingCount(), 1);
    SetPlaying(0);
    m_window.DrainInput();
    EXPECT_EQ(Where(), std::make_pair(0, 480.0));
}

TEST_F(StepWndTest, KeypadEnterAddsHeadsToTheNoteAtTheCursor)
{
    Open({"tracks 1 bars 2"});
    const TBytes before = Saved();
    // c e e g: keypad Enter three times (the second e is there already), then Enter.
    Keys("c");
    Key(CStepWnd::kKeyKeypadEnter);
    Keys("e");
    Key(CStepWnd::kKeyKeypadEnter);
    Key(CStepWnd::kKeyKeypadEnter);
    EXPECT_EQ(Where(), std::make_pair(0, 0.0));
    Keys("g");
    Key(CStepWnd::kKeyEnter);
    EXPECT_EQ(Content(0), "0:60,64,67");
    EXPECT_EQ(Where(), std::make_pair(0, 480.0));
    const auto& chord = Items(0, 0).front()->As<CRawNote>();
    // Each head stands on the line of its pitch and sounds at the panel's velocity.
    for (int n = 0; n < chord.GetHeadCount(); ++n) {
        const THeadRec head = chord.GetHead(n);
        EXPECT_EQ(head.line, head.pitch == 60 ? -6 : head.pitch == 64 ? -4 : -2) << n;
        EXPECT_EQ(head.velocity, 64) << n;
        EXPECT_EQ(head.duration, 432) << n;
    }
    // Each entry is one step on the undo list.
    for (int n = 0; n < 4; ++n)
        Command(kCmdUndo);
    EXPECT_EQ(Saved(), before) << Difference(before, Saved());
}

TEST_F(StepWndTest, AHalfNoteOnTheLastBeatIsTiedIntoAnAppendedBar)
{
    Open({"tracks 1 bars 1", "0 0: r r r r"});
    Cursor().time = 1440;
    Keys("2c");
    Key(CStepWnd::kKeyEnter);
    ASSERT_EQ(Score().GetBarCount(), 2);
    EXPECT_EQ(Content(0), "0:r 480:r 960:r 1440:60");
    EXPECT_EQ(Content(1), "0:60");
    const auto& first = Items(0, 0).back()->As<CRawNote>();
    const auto& second = Items(0, 1).front()->As<CRawNote>();
    EXPECT_EQ(first.GetValueCode(), kValueQuarter);
    EXPECT_NE(first.GetHead(0).ties & kHeadTieStart, 0);
    EXPECT_EQ(second.GetValueCode(), kValueQuarter);
    EXPECT_NE(second.GetHead(0).ties & kHeadTieEnd, 0);
    EXPECT_EQ(Where(), std::make_pair(1, 480.0));
}

TEST_F(StepWndTest, TiePreviousTwoNotesTiesTheLastTwoBeforeTheCursorAsOneStep)
{
    Open({"tracks 1 bars 2", "0 0: n60 n62 n62 r"});
    Cursor().time = 1440;
    const TBytes before = Saved();
    m_window.OnCommand(CStepWnd::kCmdTiePrevious);
    const auto& items = Items(0, 0);
    ASSERT_GE(items.size(), 3u);
    EXPECT_EQ(items[0]->As<CRawNote>().GetHead(0).ties, 0);
    EXPECT_NE(items[1]->As<CRawNote>().GetHead(0).ties & kHeadTieStart, 0);
    EXPECT_NE(items[2]->As<CRawNote>().GetHead(0).ties & kHeadTieEnd, 0);
    Command(kCmdUndo);
    EXPECT_EQ(Saved(), before) << Difference(before, Saved());
}

TEST_F(StepWndTest, SevenSeptupletSixteenthsLandOnTheNextQuarter)
{
    Open({"tracks 1 bars 2"});
    Keys("6");
    m_window.m_tupletN = 7;
    m_window.m_tupletM = 4;
    m_window.SetTuplet(true);
    for (int n = 0; n < 7; ++n)
        Key(CStepWnd::kKeyEnter);
    EXPECT_EQ(Cursor().barIndex, 0);
    EXPECT_NEAR(Cursor().time, 480.0, 1e-6);
    // Beamed, the sixteenths need no bracket.
    EXPECT_EQ(Tuplets(0), 0);
    EXPECT_EQ(Items(0, 0).size(), 7u);
    Key(CStepWnd::kKeyEnter);
    EXPECT_EQ(Items(0, 0).back()->Rec().time, 480);
}

TEST_F(StepWndTest, StepsBackAndSkips)
{
    Open({"tracks 1 bars 2", "0 0: n60 n62 n64 n65", "0 1: n67"});
    const TBytes before = Saved();
    const int undo = Doc().GetUndoIndex();
    // At time 0 of the first bar Backspace and Left do nothing.
    Key(CStepWnd::kKeyBackspace);
    Key(CStepWnd::kKeyLeft);
    EXPECT_EQ(Where(), std::make_pair(0, 0.0));
    EXPECT_EQ(Saved(), before);
    EXPECT_EQ(Doc().GetUndoIndex(), undo);

    // Right skips a step; from the start of a bar Left goes to the last item of the bar before.
    Key(CStepWnd::kKeyRight);
    EXPECT_EQ(Where(), std::make_pair(0, 480.0));
    Cursor().time = 0;
    Doc().SetCurrentBar(1, true);
    Key(CStepWnd::kKeyLeft);
    EXPECT_EQ(Where(), std::make_pair(0, 1440.0));
    EXPECT_EQ(Saved(), before);
    // Backspace takes the one before with it.
    Key(CStepWnd::kKeyBackspace);
    EXPECT_EQ(Where(), std::make_pair(0, 960.0));
    EXPECT_EQ(Content(0), "0:60 480:62 960:65");
    Command(kCmdUndo);
    EXPECT_EQ(Saved(), before) << Difference(before, Saved());
}

TEST_F(StepWndTest, PitchKeys)
{
    Open({"tracks 1 bars 2"});
    struct Case
    {
        int16_t start;
        const char* keys;
        int16_t pitch;
    };
    const Case kCases[] = {
        {60, "o", 72}, {120, "o", 120}, {127, "o", 127}, {60, "O", 48}, {11, "O", 11},
        {0, "O", 0},   {60, "e", 64},   {71, "c", 60},   {60, "#", 61}, {127, "+", 127},
        {0, "-", 0},   {60, "@", 59},   {36, "a", 45},
    };
    for (const Case& c : kCases) {
        m_window.m_pitch = c.start;
        Keys(c.keys);
        EXPECT_EQ(m_window.m_pitch, c.pitch) << c.start << " " << c.keys;
    }
    // The readout names the pitch the keys leave.
    m_window.m_pitch = 60;
    Keys("d");
    EXPECT_EQ(m_window.GetDlgItemText(CStepWnd::kPitchText), "D4");
    // "r" swaps rests and notes; a note value typed in rests mode goes back to notes.
    Keys("r");
    EXPECT_EQ(m_window.m_mode, CStepWnd::kModeRests);
    Keys("4");
    EXPECT_EQ(m_window.m_mode, CStepWnd::kModeNotes);
    EXPECT_FALSE(m_window.HandleKey('z'));
}

TEST_F(StepWndTest, SpaceEntersARestAndEnterOverwritesTheStep)
{
    Open({"tracks 1 bars 2", "0 0: n60 n62 n64 n65"});
    Keys(" ");
    EXPECT_EQ(Content(0), "0:r 480:62 960:64 1440:65");
    Keys("g");
    Key(CStepWnd::kKeyEnter);
    EXPECT_EQ(Content(0), "0:r 480:67 960:64 1440:65");
    EXPECT_EQ(Where(), std::make_pair(0, 960.0));
}

TEST_F(StepWndTest, OverwritingATiedNoteKeepsTheNextBarForUndo)
{
    Open({"tracks 1 bars 2", "0 0: r r r r", "0 1: r r r r"});
    Cursor().time = 1440;
    Keys("2c");
    Key(CStepWnd::kKeyEnter);
    ASSERT_NE(Items(0, 1).front()->As<CRawNote>().GetHead(0).ties & kHeadTieEnd, 0);
    const TBytes tied = Saved();
    // Back onto the tied note and over it with a quarter: its tie goes, and the note it reached
    // in the next bar loses its tie end.
    Cursor().time = 1440;
    Doc().SetCurrentBar(0, true);
    Keys("4e");
    Key(CStepWnd::kKeyEnter);
    EXPECT_EQ(Content(0), "0:r 480:r 960:r 1440:64");
    EXPECT_EQ(Items(0, 1).front()->As<CRawNote>().GetHead(0).ties & kHeadTieEnd, 0);
    Command(kCmdUndo);
    EXPECT_EQ(Saved(), tied) << Difference(tied, Saved());
}

TEST_F(StepWndTest, DuplicatePreviousToEndCopiesNotesAndLeavesRests)
{
    Open({"tracks 1 bars 4", "0 0: n60 n62 n64 n65", "0 1: n50 r n52 r", "0 2: n70/1"});
    const TBytes before = Saved();
    Doc().SetCurrentBar(1, true);
    // The two duplications are offered in slash mode only.
    std::vector<std::string> offered;
    CPopupMenu::SetChooser([&offered](const CMenu& menu, int, int) -> UINT {
        offered.clear();
        UINT chosen = 0;
        for (int position = 0; position < menu.GetMenuItemCount(); ++position) {
            const UINT state = menu.GetMenuState(UINT(position), MF_BYPOSITION);
            if (state & (MF_GRAYED | MF_DISABLED) || menu.GetMenuItemID(position) == 0)
                continue;
            offered.push_back(menu.GetMenuText(UINT(position), MF_BYPOSITION));
            if (menu.GetMenuItemID(position) == CStepWnd::kCmdDuplicateToEnd)
                chosen = CStepWnd::kCmdDuplicateToEnd;
        }
        return chosen;
    });
    m_window.OnCommand(CStepWnd::kCmdOptions);
    EXPECT_EQ(Content(1), "0:50 480:r 960:52 1440:r");
    EXPECT_EQ(offered, (std::vector<std::string>{
                           "Force Stems Up", "Force Stems Down", "Force Accidentals to Sharps",
                           "Force Accidentals to Flats", "Tie Previous Two Notes"}));
    m_window.SetMode(CStepWnd::kModeSlashes);
    m_window.OnCommand(CStepWnd::kCmdOptions);
    EXPECT_EQ(Content(0), "0:60 480:62 960:64 1440:65");
    EXPECT_EQ(Content(1), "0:60 480:r 480:62 960:64 1440:r 1440:65");
    EXPECT_EQ(Content(2), "0:60 480:62 960:64 1440:65");
    EXPECT_EQ(Content(3), "0:60 480:62 960:64 1440:65");
    Command(kCmdUndo);
    EXPECT_EQ(Saved(), before) << Difference(before, Saved());
}

TEST_F(StepWndTest, AChordSymbolNeedsAChordTheLibraryKnows)
{
    Open({"tracks 1 bars 2"});
    UseShippedChords();
    const TBytes before = Saved();
    m_window.SetMode(CStepWnd::kModeChords);
    EXPECT_FALSE(m_window.IsDlgItemVisible(CStepWnd::kOptionsText));
    EXPECT_LT(m_window.GetWidget()->height(), m_window.m_fullHeight);
    // One note is no chord; three the library does not know (a cluster) are offered to its
    // editor.
    Play({60});
    EXPECT_TRUE(GetRecordedMessageBoxes().empty());
    QueueMessageBoxAnswer(IDNO);
    Play({60, 61, 62});
    ASSERT_EQ(GetRecordedMessageBoxes().size(), 1u);
    EXPECT_NE(GetRecordedMessageBoxes()[0].text.find("The chord was not found!"),
              std::string::npos);
    EXPECT_EQ(Saved(), before);
    EXPECT_EQ(Where(), std::make_pair(0, 0.0));
}

TEST_F(StepWndTest, TheOptionsForceStemsAndSpelling)
{
    Open({"tracks 1 bars 2"});
    m_window.m_pitch = 61;
    struct Case
    {
        UINT stems;
        UINT spelling;
        bool stemUp;
        int line;       // of pitch 61: C sharp or D flat
        int accidental; // kAcc* code
    };
    // Pitch 61 lies low on the staff: left free, its stem would go up.
    const Case kCases[] = {
        {CStepWnd::kCmdStemsDown, CStepWnd::kCmdFlats, false, -5, kAccFlat},
        {CStepWnd::kCmdStemsUp, CStepWnd::kCmdSharps, true, -6, kAccSharp},
    };
    for (const Case& c : kCases) {
        m_window.OnCommand(c.stems);
        m_window.OnCommand(c.spelling);
        Key(CStepWnd::kKeyEnter);
        const auto& note = Items(0, 0).back()->As<CRawNote>();
        EXPECT_EQ(note.IsStemUp(), c.stemUp) << c.stems;
        EXPECT_EQ(note.GetHead(0).line, c.line) << c.spelling;
        EXPECT_EQ(CRawNote::GetAccidental(note.GetHead(0)), c.accidental) << c.spelling;
    }
    // Chosen again, an option is let go.
    m_window.OnCommand(CStepWnd::kCmdStemsUp);
    m_window.OnCommand(CStepWnd::kCmdSharps);
    EXPECT_EQ(m_window.m_stemOption, 0);
    EXPECT_EQ(m_window.m_accidentalOption, 0);
}

TEST_F(StepWndTest, TheModeDecidesWhatAChordBecomes)
{
    Open({"tracks 1 bars 2"});
    struct Case
    {
        int16_t mode;
        const char* content;
        int headType; // of the note's first head; -1 for a rest
    };
    const Case kCases[] = {
        {CStepWnd::kModeNotes, "0:60,67", 0},
        {CStepWnd::kModeRests, "0:r", -1},
        {CStepWnd::kModeSlashes, "0:60,67", 6},
        {CStepWnd::kModeRhythm, "0:60,67", 2},
    };
    for (const Case& c : kCases) {
        m_window.SetMode(c.mode);
        Doc().GetCursor().time = 0;
        Play({60, 67});
        EXPECT_EQ(Content(0), c.content) << c.mode;
        CBarItem* item = Items(0, 0).front();
        if (c.headType >= 0) {
            EXPECT_EQ(CRawNote::GetHeadType(item->As<CRawNote>().GetHead(0)), c.headType) << c.mode;
        }
    }
}

TEST_F(StepWndTest, AKnownChordBecomesAChordSymbolAndTheCursorStepsOn)
{
    Open({"tracks 1 bars 2"});
    UseShippedChords();
    m_window.SetMode(CStepWnd::kModeChords);
    Play({64, 60, 67});
    std::vector<CChord*> symbols;
    for (CLiveItems items(*Score().GetTrkBar(0, 0)); CBarItem* item = items.Next();)
        if (item->Header().kind == CChord::kKind)
            symbols.push_back(&item->As<CChord>());
    ASSERT_EQ(symbols.size(), 1u);
    EXPECT_EQ(symbols[0]->Rec().item.time, 0);
    EXPECT_EQ(symbols[0]->GetRoot(), 0); // C
    EXPECT_FALSE(symbols[0]->HasBass());
    EXPECT_EQ(Where(), std::make_pair(0, 480.0));

    // Enter places the chord chosen as it stands, one step on.
    const uint16_t mask = symbols[0]->Rec().mask;
    gChordEntry = {};
    gChordEntry.chosen = 1;
    gChordEntry.root = 4; // G
    gChordEntry.mask = mask;
    Key(CStepWnd::kKeyEnter);
    EXPECT_EQ(Where(), std::make_pair(0, 960.0));
    int found = 0;
    for (CLiveItems items(*Score().GetTrkBar(0, 0)); CBarItem* item = items.Next();)
        if (item->Header().kind == CChord::kKind && item->Rec().time == 480) {
            ++found;
            EXPECT_EQ(item->As<CChord>().GetRoot(), 4);
        }
    EXPECT_EQ(found, 1);
}

TEST_F(StepWndTest, DuplicatePreviousCopiesTheBeamsOnce)
{
    Open({"tracks 1 bars 3"});
    Keys("8");
    for (int n = 0; n < 8; ++n)
        Play({60 + n});
    auto beams = [this](int bar) {
        int count = 0;
        for (CLiveItems items(*Score().GetTrkBar(0, int16_t(bar))); CBarItem* item = items.Next();)
            count += item->IsBeam() ? 1 : 0;
        return count;
    };
    ASSERT_GT(beams(0), 0);
    ASSERT_EQ(Cursor().barIndex, 1);
    m_window.SetMode(CStepWnd::kModeSlashes);
    m_window.OnCommand(CStepWnd::kCmdDuplicate);
    EXPECT_EQ(Content(1), Content(0));
    EXPECT_EQ(beams(1), beams(0));
    // Once: the bar after is left as it was.
    EXPECT_EQ(Content(2), "");
}

TEST_F(StepWndTest, QuarterTripletsGetOneBracket)
{
    Open({"tracks 1 bars 2"});
    Keys("43"); // quarters, tuplet 3:2
    for (int n = 0; n < 3; ++n)
        Key(CStepWnd::kKeyEnter);
    EXPECT_EQ(Content(0), "0:60 320:60 640:60");
    EXPECT_EQ(Tuplets(0), 1);
    EXPECT_NEAR(Cursor().time, 960.0, 1e-6);
}

// Keys reach the window through Qt's own focus, as a keyboard's do: a click on the Mode or the
// Size button leaves the keys to the window, and a number field with the focus takes digits only.
TEST_F(StepWndTest, ItsButtonsLeaveItTheKeysAndItsFieldsTakeDigitsOnly)
{
    Open({"tracks 1 bars 2"});
    QWidget* window = m_window.GetWidget();
    auto type = [](QWidget* target, Qt::Key key, char c) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(c)));
        QCoreApplication::sendEvent(target, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, QString(QChar(c)));
        QCoreApplication::sendEvent(target, &up);
    };
    auto focused = [window] { return window->focusWidget() ? window->focusWidget() : window; };
    // Menus and cell popups are left without a choice.
    CPopupMenu::SetChooser([](const CMenu&, int, int) -> UINT { return 0; });
    CMouseState::SetSource([] { return CMouseState::TSample{QPoint(-500, -500), false, false}; });
    for (QWidget* button :
         {m_window.GetModeButton().GetWidget(), m_window.GetSizeButton().GetWidget()}) {
        ASSERT_NE(button, nullptr);
        CUiInput::Click(button, QPoint(4, 4), false, false);
        EXPECT_NE(focused(), button);
        m_window.m_pitch = 60;
        type(focused(), Qt::Key_E, 'e');
        EXPECT_EQ(m_window.m_pitch, 64);
    }
    CMouseState::SetSource({});

    auto* field = qobject_cast<QLineEdit*>(m_window.GetDlgItem(8));
    ASSERT_NE(field, nullptr);
    field->setFocus();
    field->setText("75");
    field->end(false);
    m_window.m_pitch = 60;
    type(field, Qt::Key_E, 'e');
    type(field, Qt::Key_0, '0');
    EXPECT_EQ(field->text().toStdString(), "750");
    EXPECT_EQ(m_window.m_pitch, 60) << "the field's keys are not the window's";
}
