// The MIDI Devices dialog on named recording devices, run through the engine's port set-up with
// scripted answers: what OK keeps, what Cancel puts back, the notices about empty lists, the
// order of the outputs, the test phrase and the input lights.
#include "sequencer/MidiFixture.h"

#include "foundation/Profile.h"
#include "platform/MessageBox.h"
#include "platform/ResourceStrings.h"
#include "platform/ui/DialogAnswers.h"
#include "shell/Assembly.h"
#include "editing/Preferences.h"
#include "shell/dialogs/MidiPortsDlg.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Each test gets a fresh assembly and its own copy of the preferences to put back. SetUp and
// TearDown mirror each other, so a test may also call them in pairs to start over between cases.
class MidiPortsDlgTest : public MidiFixture
{
protected:
    void SetUp() override
    {
        MidiFixture::SetUp();
        m_assembly = std::make_unique<CAssembly>();
        m_savedPreferences = gPreferences;
        ClearRecordedMessageBoxes();
        // A scripted answer that fails adds its reason to m_failures, which the tests expect to be
        // empty.
        SetDialogAnswerFailureHandler(
            [this](const TDialogAnswer&, const std::string& why) { m_failures.push_back(why); });
    }
    void TearDown() override
    {
        // The handler captures this fixture, so it must be gone before the fixture is destroyed.
        SetDialogAnswerFailureHandler(nullptr);
        ClearDialogAnswers();
        gPreferences = m_savedPreferences;
        m_assembly.reset();
        MidiFixture::TearDown();
    }
    // Devices Out 1-5 and In 1-2; in use: the outputs and inputs named, in that order.
    CRecordingMidiBackend* Start(std::vector<const char*> outputs, std::vector<const char*> inputs)
    {
        CRecordingMidiBackend* devices =
            InstallDevices({"Out 1", "Out 2", "Out 3", "Out 4", "Out 5"}, {"In 1", "In 2"});
        StartEngine();
        // Clearing both lists leaves only the named ports in use, in the order given.
        // ConfigurePorts(0) then takes them up without the dialog; RunDialog passes true to get
        // it.
        gMidiOutPorts.RemoveAll();
        for (const char* name : outputs)
            gMidiOutPorts.AddPortByName(name);
        gMidiInPorts.RemoveAll();
        for (const char* name : inputs)
            gMidiInPorts.AddPortByName(name);
        gMidi->ConfigurePorts(0);
        return devices;
    }
    static std::vector<std::string> Names(const CDevices& ports)
    {
        std::vector<std::string> names;
        char name[40];
        // The buffer is reused for each port, so every name is copied into a string before the
        // next call.
        for (int i = 0; i < ports.GetCount(); ++i)
            names.push_back(ports.GetName(ports.GetIdAt(i), name));
        return names;
    }
    // Runs the dialog as the Options menu does, answered with the list selections.
    void RunDialog(const std::string& inputs, const std::string& outputs, bool ok)
    {
        // The answer must be queued before ConfigurePorts, which runs the dialog to its end.
        // Selections are zero-based rows of the list as shown, not device numbers.
        QueueDialogAnswer({CMidiPortsDlg::kTemplateId,
                           {{CMidiPortsDlg::kInputs, inputs}, {CMidiPortsDlg::kOutputs, outputs}},
                           ok,
                           "test"});
        gMidi->ConfigurePorts(true);
    }
    static std::string String(unsigned id)
    {
        char text[256] = {};
        LoadStringA(GetProgramInstance(), id, text, sizeof text);
        return text;
    }

    std::unique_ptr<CAssembly> m_assembly;
    TPreferences m_savedPreferences;
    std::vector<std::string> m_failures;
};

TEST_F(MidiPortsDlgTest, CancelReopensExactlyThePortsInUseBefore)
{
    // The list shows Out 3, Out 1, Out 2, Out 4, Out 5, so rows 0, 2 and 4 pick Out 3, Out 2 and
    // Out 5. That differs from the ports in use, so a selection kept by mistake would show.
    CRecordingMidiBackend* devices = Start({"Out 3", "Out 1"}, {"In 2"});
    // while open every device is listed (the ports in use first) and opened
    RunDialog("1", "0,2,4", false);
    EXPECT_EQ(Names(gMidiOutPorts), (std::vector<std::string>{"Out 3", "Out 1"}));
    EXPECT_EQ(Names(gMidiInPorts), (std::vector<std::string>{"In 2"}));
    // The backend counts devices in the order they were installed: 0 is Out 1 and 2 is Out 3,
    // whatever their order in the port list.
    for (int output = 0; output < 5; ++output)
        EXPECT_EQ(devices->IsOutputOpen(output), output == 0 || output == 2) << output;
    EXPECT_FALSE(devices->IsInputStarted(0));
    EXPECT_TRUE(devices->IsInputStarted(1));
    EXPECT_TRUE(m_failures.empty());
}

TEST_F(MidiPortsDlgTest, OkKeepsTheSelectedDevicesAndMakesTheFirstOutputTheDefault)
{
    struct Case
    {
        const char* what;
        std::string outputs; // entries of the list: Out 2, Out 1, Out 3, Out 4, Out 5
        std::vector<std::string> kept;
        uint16_t clickAndThru;
    };
    // Row 3 is Out 4, whose port id is 3, its place among the installed devices. As the only
    // output it takes over clicks and thru; with two outputs the preset 9 survives.
    const Case kCases[] = {
        {"one output plays clicks and thru", "3", {"Out 4"}, 3},
        {"two outputs leave them", "0,4", {"Out 2", "Out 5"}, 9},
    };
    for (const Case& c : kCases) {
        Start({"Out 2", "Out 1"}, {"In 1"});
        // The five outputs have ids 0 to 4, so 9 cannot be mistaken for a port the dialog chose.
        gPreferences.accentClick.port = gPreferences.normalClick.port = 9;
        gPreferences.thruPort = 9;
        gMidiPreferences.thruPort = 9;
        // These presets must be overwritten in both cases: 4 is Out 5, but the first output kept
        // is Out 4 or Out 2, and the channel goes back to 0.
        gMidiPreferences.defaultOutputPort = 4;
        gMidiPreferences.defaultChannel = 5;
        RunDialog("0,1", c.outputs, true);
        EXPECT_EQ(Names(gMidiOutPorts), c.kept) << c.what;
        EXPECT_EQ(Names(gMidiInPorts), (std::vector<std::string>{"In 1", "In 2"})) << c.what;
        EXPECT_EQ(gPreferences.accentClick.port, c.clickAndThru) << c.what;
        EXPECT_EQ(gPreferences.normalClick.port, c.clickAndThru) << c.what;
        EXPECT_EQ(gMidiPreferences.thruPort, c.clickAndThru) << c.what;
        EXPECT_EQ(gMidiPreferences.defaultOutputPort, gMidiOutPorts.GetIdAt(0)) << c.what;
        EXPECT_EQ(gMidiPreferences.defaultChannel, 0) << c.what;
        EXPECT_EQ(ReadProfileIntValue("MIDI Output Devices", "MaxOutPort", 0),
                  int32_t(c.kept.size()))
            << c.what;
        // The next case needs untouched preferences and a new engine. Ending on SetUp leaves the
        // fixture ready for the TearDown that the test framework runs last.
        TearDown();
        SetUp();
    }
}

TEST_F(MidiPortsDlgTest, OkWithNoInputAsksWhetherToGoBack)
{
    // "Continue With No MIDI Input": the input list stays empty
    Start({"Out 1"}, {"In 1"});
    // The question with template 280 comes up while OK is being handled inside the devices dialog,
    // so its answer has to be waiting before RunDialog starts.
    QueueDialogAnswer({280, {}, true, "test"});
    RunDialog("", "0", true);
    EXPECT_TRUE(Names(gMidiInPorts).empty());
    // The fallback of -1 tells a stored count of 0 from an entry that was never written.
    EXPECT_EQ(ReadProfileIntValue("MIDI Input Devices", "MaxInPort", -1), 0);
    EXPECT_TRUE(m_failures.empty());

    // "Choose MIDI Ports Now...": the dialog stays open (the script's OK cannot close it: it is
    // refused and cancelled)
    QueueDialogAnswer({280, {}, false, "test"});
    RunDialog("", "0", true);
    EXPECT_TRUE(m_failures.empty());
    // A refused OK is recorded as the outcome of the answer and does not reach the failure
    // handler, so both checks are needed.
    ASSERT_FALSE(GetDialogAnswerResults().empty());
    EXPECT_EQ(GetDialogAnswerResults().back().outcome, EDialogAnswerOutcome::kRefused);
}

TEST_F(MidiPortsDlgTest, DevicesThatWillNotOpenAreNamed)
{
    CRecordingMidiBackend* devices = Start({"Out 1"}, {"In 1"});
    // Device 1 is Out 2. It is refused only after Start, so the trouble first shows when the
    // dialog tries to open every device.
    devices->SetOutputRefused(1, true);
    RunDialog("0", "0,1", true);
    // one summary on opening, then the device by name on OK, which keeps the dialog open
    std::vector<std::string> texts;
    for (const TRecordedMessageBox& box : GetRecordedMessageBoxes())
        texts.push_back(box.text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], String(10025));
    EXPECT_EQ(texts[1], "Out 2" + String(10026));
    EXPECT_TRUE(m_failures.empty());
    ASSERT_FALSE(GetDialogAnswerResults().empty());
    EXPECT_EQ(GetDialogAnswerResults().back().outcome, EDialogAnswerOutcome::kRefused);
    EXPECT_EQ(Names(gMidiOutPorts), (std::vector<std::string>{"Out 1"})) << "cancelled";
}

TEST_F(MidiPortsDlgTest, MoveToTopLiftsTheSelectedOutputsInTheirOrder)
{
    // The dialog is created directly here, not run through the engine, so the test can work its
    // controls step by step and has to destroy the window itself.
    Start({"Out 1", "Out 2", "Out 3", "Out 4", "Out 5"}, {});
    CMidiPortsDlg dlg;
    ASSERT_TRUE(dlg.Create(CMidiPortsDlg::kTemplateId));
    // Every row is set explicitly, so the result does not depend on what the dialog selected when
    // it opened.
    for (int i = 0; i < 5; ++i)
        dlg.ListSetSel(CMidiPortsDlg::kOutputs, i, i == 1 || i == 3);
    dlg.RunControl(CMidiPortsDlg::kMoveToTop);
    std::vector<std::string> order;
    std::vector<bool> selected;
    for (int i = 0; i < dlg.ListGetCount(CMidiPortsDlg::kOutputs); ++i) {
        order.push_back(dlg.ListGetText(CMidiPortsDlg::kOutputs, i));
        selected.push_back(dlg.ListGetSel(CMidiPortsDlg::kOutputs, i));
    }
    // Rows 1 and 3 move to 0 and 1 and take their selection with them; the other three keep their
    // order below.
    EXPECT_EQ(order, (std::vector<std::string>{"Out 2", "Out 4", "Out 1", "Out 3", "Out 5"}));
    EXPECT_EQ(selected, (std::vector<bool>{true, true, false, false, false}));
    dlg.DestroyWindow();
}

TEST_F(MidiPortsDlgTest, TestPlaysThePhraseOnAnOpenOutputOnly)
{
    CRecordingMidiBackend* devices = Start({"Out 1"}, {});
    // The refusal has to be in place before Create, because the dialog opens the devices as it is
    // created.
    devices->SetOutputRefused(4, true);
    CMidiPortsDlg dlg;
    ASSERT_TRUE(dlg.Create(CMidiPortsDlg::kTemplateId));
    // Whatever was reported or sent while the dialog opened is dropped, so that the counts below
    // belong to TestOutput alone. TakeSent also empties the record it returns.
    ClearRecordedMessageBoxes();
    devices->TakeSent();
    dlg.TestOutput(1); // Out 2, opened with the dialog
    std::vector<std::vector<uint8_t>> sent;
    std::vector<int> outputs;
    for (const TRecordedMidi& message : devices->TakeSent()) {
        sent.push_back(message.bytes);
        outputs.push_back(message.output);
    }
    // The phrase is note 67 three times and then 63, on the first channel at velocity 64. Each
    // note is released before the next begins, which makes eight messages, all on output 1.
    const std::vector<uint8_t> on67{0x90, 67, 64}, off67{0x80, 67, 0};
    EXPECT_EQ(sent, (std::vector<std::vector<uint8_t>>{
                        on67, off67, on67, off67, on67, off67, {0x90, 63, 64}, {0x80, 63, 0}}));
    EXPECT_EQ(outputs, std::vector<int>(8, 1));
    EXPECT_TRUE(GetRecordedMessageBoxes().empty());

    dlg.TestOutput(4); // Out 5 would not open
    EXPECT_TRUE(devices->TakeSent().empty());
    ASSERT_EQ(GetRecordedMessageBoxes().size(), 1u);
    EXPECT_EQ(GetRecordedMessageBoxes()[0].text, String(10024));
    dlg.DestroyWindow();
}

TEST_F(MidiPortsDlgTest, AnInputThatIsNotSelectedLightsUpToo)
{
    CRecordingMidiBackend* devices = Start({"Out 1"}, {"In 1"});
    CMidiPortsDlg dlg;
    ASSERT_TRUE(dlg.Create(CMidiPortsDlg::kTemplateId));
    // In 1 is in use and listed first, so row 1 is In 2, which is not selected.
    EXPECT_FALSE(dlg.ListGetSel(CMidiPortsDlg::kInputs, 1));
    EXPECT_EQ(dlg.BlinkInputLight(), -1) << "nothing arrived";
    ASSERT_TRUE(devices->Play(1, {0x90, 60, 100}));
    // BlinkInputLight returns the row whose input received something, or -1, and has already put
    // the light out when it returns.
    EXPECT_EQ(dlg.BlinkInputLight(), 1);
    EXPECT_EQ(dlg.GetLitRow(), -1) << "the light goes out again";
    ASSERT_TRUE(devices->Play(0, {0x90, 60, 100}));
    EXPECT_EQ(dlg.BlinkInputLight(), 0);
    dlg.DestroyWindow();
}

} // namespace
