// The transport bar in the program's wiring, on the multimedia engine over recording devices and
// the virtual clock: the count-off and the punch range reach the tape deck only when a take
// starts from the stopped transport, the record light, and the thru device greyed while its port
// is not open.
#include "model/DocTestSupport.h"
#include "sequencer/MidiFixture.h"

#include "model/Bar.h"
#include "model/Devices.h"
#include "platform/ui/MDIFrameWnd.h"
#include "resources/CommandIds.h"
#include "sequencer/MidiPreferences.h"
#include "sequencer/TapeDeck.h"
#include "shell/Assembly.h"
#include "editing/Preferences.h"
#include "shell/panes/TPNumeric.h"
#include "shell/panes/TimePosBox.h"
#include "shell/panes/CmdBtn.h"
#include "shell/panes/Transport.h"
#include "shell/panes/TransportThruBtn.h"

#include <QAction>
#include <QMainWindow>
#include <QToolButton>
#include <QWidget>

#include <memory>
#include <set>

namespace {

// Builds a transport bar over a document of four bars, with one fake output and one fake input
// behind the engine. The tests send commands to the document or the bar and then read the globals
// and the tape deck that a start writes to.
class TransportTest : public MidiFixture
{
protected:
    void SetUp() override
    {
        MidiFixture::SetUp();
        m_assembly = std::make_unique<CAssembly>();
        ASSERT_TRUE(m_assembly->Ready());
        // The devices are put in place before the engine starts and the ports are configured, so
        // that the port list holds "Synth" by the time the bar is created.
        InstallDevices({"Synth"}, {"Keys"});
        StartEngine(false);
        gMidi->ConfigurePorts(0);
        // The bar and the tests write to both preference records, so they are copied before the
        // bar exists and put back in TearDown.
        m_savedPreferences = gPreferences;
        m_savedMidiPreferences = gMidiPreferences;
        m_frame = std::make_unique<CMDIFrameWnd>();
        m_frame->LoadFrame(0);
        m_bar = std::make_unique<CTransport>();
        ASSERT_TRUE(m_bar->Create(m_frame.get(), 0));
        m_doc = MakeDocument({.tracks = 1, .bars = 4});
        for (int b = 0; b < 4; ++b)
            m_doc->GetScore().GetBar(int16_t(b))->Rec().tempo = 120;
        m_bar->SetDocument(m_doc.get());
    }
    void TearDown() override
    {
        // A transport left running is stopped through the document, while the document, the bar
        // and the engine are all still there.
        if (gTransportState != 0)
            m_doc->DoCommand(kCmdStop);
        // The tape deck outlives the test, so it lets go of the document before that is destroyed.
        // The bar goes next, ahead of the frame it was created in and the document it shows.
        gTapeDeck.SetDocument(nullptr);
        m_bar.reset();
        m_frame.reset();
        m_doc.reset();
        gPreferences = m_savedPreferences;
        gMidiPreferences = m_savedMidiPreferences;
        // The punch switch and range are globals too; left set, they would carry over into the
        // next test.
        gPunchEnabled = 0;
        gTapeDeck.SetPunchRange(TPunchRange{});
        MidiFixture::TearDown();
        m_assembly.reset();
    }

    std::unique_ptr<CAssembly> m_assembly;
    std::unique_ptr<CMDIFrameWnd> m_frame;
    std::unique_ptr<CTransport> m_bar;
    std::unique_ptr<CZinDoc> m_doc;
    TPreferences m_savedPreferences;
    TMidiPreferences m_savedMidiPreferences;
};

TEST_F(TransportTest, CountOffChangedWhilePlayingWaitsForTheNextStart)
{
    m_bar->GetCountOffField().SetValue(2);
    m_doc->DoCommand(kCmdPlay);
    ASSERT_NE(gTransportState, 0);
    EXPECT_EQ(gMidiPreferences.countOffBars, 2);
    // A change made while playing stays in the field. After the stop the preference still reads 2,
    // and only the second start copies 5 into both preference records.
    m_bar->GetCountOffField().SetValue(5);
    m_doc->DoCommand(kCmdStop);
    EXPECT_EQ(gTransportState, 0);
    EXPECT_EQ(gPreferences.countOffBars, 2);
    m_doc->DoCommand(kCmdPlay);
    EXPECT_EQ(gPreferences.countOffBars, 5);
    EXPECT_EQ(gMidiPreferences.countOffBars, 5);
}

TEST_F(TransportTest, PunchRangeGoesToTheTapeDeckWhenATakeStarts)
{
    struct Case
    {
        bool punch;
        int16_t outBarField; // 1-based; 0 leaves the punch-out box empty
        uint8_t enabled;
        int16_t inBar, outBar, outTick;
    };
    // The box counts bars from 1 and the range from 0, so 3 in the box becomes outBar 2. An end of
    // 32767 for bar and tick means no limit. With punch off the range also starts at bar 0,
    // although the cursor stands in bar 1.
    const Case kCases[] = {
        {false, 3, 0, 0, 32767, 32767},
        {true, 0, 1, 1, 32767, 32767}, // no punch-out: to the end of the score
        {true, 3, 1, 1, 2, 0},
    };
    for (const Case& c : kCases) {
        // The command only flips the switch, so it is sent just when the present state differs
        // from the one wanted.
        if (m_bar->IsPunchOn() != c.punch)
            m_bar->OnCommandRange(CTransport::kPunchToggle);
        m_bar->GetPunchOutBox().GetField(0).SetValue(c.outBarField);
        // Beat 1 at tick 0 is the start of the bar, hence outTick 0. When the bar field is 0 these
        // two fields have no effect on the range.
        m_bar->GetPunchOutBox().GetField(1).SetValue(1);
        m_bar->GetPunchOutBox().GetField(2).SetValue(0);
        // The punch-in is taken from the cursor, so it is placed at the start of bar 1 before each
        // take and does not depend on where the last one ended.
        m_doc->SetCurrentBar(1, false);
        m_doc->GetCursor().time = 0;
        m_doc->DoCommand(kCmdPlay);
        EXPECT_EQ(gPunchEnabled, c.enabled) << c.punch << c.outBarField;
        const TPunchRange& range = gTapeDeck.m_range;
        EXPECT_EQ(range.firstTrack, 0);
        EXPECT_EQ(range.lastTrack, 63);
        EXPECT_EQ(range.inBar, c.inBar) << c.punch << c.outBarField;
        EXPECT_EQ(range.outBar, c.outBar) << c.punch << c.outBarField;
        EXPECT_EQ(range.outTick, c.outTick) << c.punch << c.outBarField;
        // The range is handed over only on a start from the stopped transport, so the next case
        // needs this stop.
        m_doc->DoCommand(kCmdStop);
    }
}

TEST_F(TransportTest, RecordLightAndButtonsFollowTheCommands)
{
    struct Case
    {
        UINT command;
        int image;
        bool recordChecked;
    };
    // The order matters: each toggle works on the light as the row before it left it, going on,
    // off, on and off.
    const Case kCases[] = {
        {kCmdRecordLightOn, CTransport::kImageRecordLit, true},
        {kCmdRecordLightToggle, CTransport::kImageRecord, false},
        {kCmdRecordLightToggle, CTransport::kImageRecordLit, true},
        {kCmdRecordLightOff, CTransport::kImageRecord, false},
    };
    for (const Case& c : kCases) {
        m_bar->OnCommandRange(c.command);
        EXPECT_EQ(m_bar->GetRecordImage(), c.image) << c.command;
        EXPECT_EQ(m_bar->IsButtonChecked(CTransport::kItemRecord), c.recordChecked) << c.command;
    }
    m_doc->DoCommand(kCmdPlay);
    EXPECT_TRUE(m_bar->IsButtonChecked(CTransport::kItemPlay));
    m_doc->DoCommand(kCmdStop);
    EXPECT_FALSE(m_bar->IsButtonChecked(CTransport::kItemPlay));
    // Playing and stopping without a take must leave the record light off.
    EXPECT_EQ(m_bar->GetRecordImage(), CTransport::kImageRecord);
}

TEST_F(TransportTest, ThruDeviceIsGreyedWhileItsPortIsNotOpen)
{
    const uint16_t open = GetOutputPorts().GetIdAt(0);
    ASSERT_TRUE(GetOutputPorts().IsOpen(open));
    gPreferences.thruLabel[0] = 0;
    struct Case
    {
        int16_t port;
        bool greyed;
    };
    // Only one output is installed, so an id 100 higher belongs to no open port and the button
    // must be greyed.
    const Case kCases[] = {{int16_t(open), false}, {int16_t(open + 100), true}};
    for (const Case& c : kCases) {
        gPreferences.thruPort = c.port;
        m_bar->OnCommandRange(4316);
        EXPECT_EQ(m_bar->GetThruDeviceButton().IsGreyed(), c.greyed) << c.port;
    }
    gPreferences.thruPort = int16_t(open);
    m_bar->UpdateThruButtons();
    // The text is the port's place in the list, counted from 1, and its device name: index 0 gives
    // "1 - Synth".
    EXPECT_EQ(m_bar->GetThruDeviceButton().GetText(), "1 - Synth");
    // A patch of -1 greys the patch button by itself, even though the port is open.
    gPreferences.thruPatch = -1;
    m_bar->UpdateThruButtons();
    EXPECT_TRUE(m_bar->GetThruPatchButton().IsGreyed());
}

TEST_F(TransportTest, DockedOnlyTheFourButtonsShow)
{
    QWidget* thru = m_bar->GetThruDeviceButton().GetWidget();
    ASSERT_NE(thru, nullptr);
    // isHidden is used because the frame need not be on screen: isVisible would be false for any
    // child of a window that is not shown.
    EXPECT_FALSE(thru->isHidden());
    EXPECT_EQ(m_bar->CalcDynamicLayout().cx, CTransport::kFloatWidth);
    EXPECT_EQ(m_bar->CalcDynamicLayout().cy, CTransport::kFloatHeight);
    ASSERT_TRUE(m_bar->Dock(CControlBar::kDockTop));
    EXPECT_TRUE(thru->isHidden());
    EXPECT_TRUE(m_bar->GetCountOffField().GetWidget()->isHidden());
    EXPECT_LT(m_bar->CalcDynamicLayout().cx, CTransport::kFloatWidth);
    // Floating again must bring back both the hidden controls and the full width, so docking may
    // not lose either.
    m_bar->Float(QPoint(560, 60));
    EXPECT_FALSE(thru->isHidden());
    EXPECT_EQ(m_bar->CalcDynamicLayout().cx, CTransport::kFloatWidth);
}

// Floating, the punch toggle stands clear of the four buttons.
TEST_F(TransportTest, ThePunchToggleLeavesThePlayButtonUncovered)
{
    const QRect toggle = m_bar->GetPunchToggle().GetWidget()->geometry();
    for (int item = 0; item < m_bar->GetCount(); ++item) {
        const RECT button = m_bar->GetItemRect(item);
        EXPECT_FALSE(toggle.intersects(
            QRect(QPoint(button.left, button.top), QPoint(button.right - 1, button.bottom - 1))))
            << "item " << item;
    }
}

TEST_F(TransportTest, EveryControlShowsItsTip)
{
    std::set<QString> buttons;
    // Tool buttons without a default action are passed over, since they have no action to read a
    // tip from. A set is used so that the order of the buttons does not matter.
    for (QToolButton* button : m_bar->GetWidget()->findChildren<QToolButton*>())
        if (button->defaultAction())
            buttons.insert(button->defaultAction()->toolTip());
    EXPECT_EQ(buttons, (std::set<QString>{"Record", "Play From Beginning", "Stop", "Play"}));
    EXPECT_EQ(m_bar->GetThruDeviceButton().GetWidget()->toolTip(), "MIDI Thru Device");
    EXPECT_EQ(m_bar->GetCountOffField().GetWidget()->toolTip(), "Count-Off Bars");
}

} // namespace
