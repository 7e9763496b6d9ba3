// The port list's choosers on named recording devices, with pop-ups that a script answers.
#include "InstrMgr/InstrMgr.h"
#include "InstrMgr/NameMgr.h"
#include "foundation/Input.h"
#include "notation/PitchSpeller.h"
#include "platform/MessageBox.h"
#include "platform/ResourceStrings.h"
#include "sequencer/ChooserMenu.h"
#include "sequencer/ChooserPopups.h"
#include "sequencer/PortListAdapter.h"

#include "MidiFixture.h"

#include <filesystem>
#include <fstream>
#include <optional>

namespace {

// Answers every pop-up from a script: the item to choose (or none: cancelled), and keeps what
// the last pop-up showed.
class ChooserScript : public IChooserPopups
{
public:
    // Everything the menu shows is recorded before the answer is given, so a cancelled menu can be
    // checked as fully as an accepted one. On cancel, item is left as it came in.
    bool RunMenu(int, int, CChooserMenu& menu, int16_t& item) override
    {
        // The lists hold one menu at a time. Without the clearing, a test that opens several menus
        // in a loop would find the entries of earlier cases in front of the current ones.
        texts.clear();
        data.clear();
        tags.clear();
        for (int i = 0; i < menu.GetItemCount(); ++i) {
            std::string text;
            menu.GetItemText(i, text);
            texts.push_back(text);
            data.push_back(menu.GetItem(i)->data);
            tags.push_back(menu.GetItem(i)->tag);
        }
        numberWidth = menu.m_numberWidth;
        // On entry item is the chooser's preselection and on return it is the answer, so it has to
        // be read here, before the choice overwrites it.
        preselected = item;
        ++shown;
        if (!choice)
            return false;
        item = *choice;
        return true;
    }
    // The index is a cell position, not the number the cell shows: with the range -64 to 63, index
    // 64 is the cell for 0. The script stores the position as it is given and leaves all mapping
    // to the chooser under test.
    bool PickNumber(int, int, int16_t first, int16_t last, int16_t& index, bool withNone) override
    {
        range = {first, last};
        noneCell = withNone;
        preselected = index;
        ++shown;
        if (!choice)
            return false;
        index = *choice;
        return true;
    }
    // Only the presence of a choice matters here, since its number is not used. The dialog is not
    // added to the shown count, which lets a test prove that it ran in place of a list.
    bool RunBankDialog(int16_t, int16_t, int32_t patch) override
    {
        bankDialogPatch = patch;
        return choice.has_value();
    }

    // Stays in force until a test changes it, so one value answers each pop-up that follows. Empty
    // means cancelled.
    std::optional<int16_t> choice;
    std::vector<std::string> texts;
    std::vector<int32_t> data;
    std::vector<uint8_t> tags;
    int16_t numberWidth = 0;
    // Starts at -2 because -1 is a real preselection, passed by choosers when no cell matches. A
    // test can thus tell "no pop-up yet" from "nothing preselected".
    int16_t preselected = -2;
    std::pair<int16_t, int16_t> range{0, 0};
    bool noneCell = false;
    // Counts menus and number grids together, cancelled ones included, and is not reset between
    // pop-ups.
    int shown = 0;
    // Empty until the bank dialog has run, then the whole patch word it was given.
    std::optional<int32_t> bankDialogPatch;
};

class ChoosersTest : public MidiFixture
{
protected:
    void SetUp() override
    {
        MidiFixture::SetUp();
        // The choosers get a pointer to a member of this fixture, so it must be taken back before
        // the fixture is destroyed; TearDown does that first.
        SetChooserPopups(&m_script);
    }
    void TearDown() override
    {
        SetChooserPopups(nullptr);
        // Set only by LoadDefinitions, so tests without definitions skip the block and no folder
        // is removed for them. The names are closed before their folder is deleted.
        if (m_names) {
            m_names->Close();
            m_names.reset();
            std::filesystem::remove_all(m_folder);
        }
        MidiFixture::TearDown();
    }
    // Output ports A, B, C in the list, each open on every channel.
    void OpenThreeOutputs()
    {
        InstallDevices({"A", "B", "C"}, {});
        StartEngine();
        // Starting the engine already fills the list from the profile. Emptying it first gives A,
        // B and C the positions 0, 1 and 2 that the tests count on.
        gMidiOutPorts.RemoveAll();
        for (const char* name : {"A", "B", "C"})
            ASSERT_TRUE(gMidiOutPorts.AddPortByName(name));
    }
    // Instrument definitions: "Banked" (banks 0 "Bank Zero" and 5 "Bank Five") on channel 1 of
    // output port position 0, "Plain" (no banks) on channel 2.
    void LoadDefinitions()
    {
        // The process id keeps test programs running side by side out of each other's folder.
        m_folder =
            std::filesystem::temp_directory_path() / ("zin-choosers-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_folder);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before Open reads it. Binary mode keeps the written line ends exactly as they
        // stand here.
        std::ofstream(m_folder / "MASTER.INS", std::ios::binary)
            << ".Patch Names\r\n[Bank Zero]\r\n0=Zero Piano\r\n[Bank Five]\r\n0=Five Piano\r\n"
               ".Controller Names\r\n[Ctl]\r\n7=Loudness\r\n"
               ".Instrument Definitions\r\n[Banked]\r\nPatch[0]=Bank Zero\r\n"
               "Patch[5]=Bank Five\r\nControl=Ctl\r\n[Plain]\r\n";
        m_names = std::make_unique<CNameMgr>();
        m_names->SetFolder(m_folder);
        m_names->Open();
        ASSERT_TRUE(m_names->IsLoaded());
        CInstrument* banked = nullptr;
        CInstrument* plain = nullptr;
        ASSERT_TRUE(FindByName(GetInstruments(), "Banked", banked));
        ASSERT_TRUE(FindByName(GetInstruments(), "Plain", plain));
        // Port positions and channels count from 0 here: (0, 1) is channel 2 of the first port.
        // Other positions and channels are left unassigned, which the tests use for the cases
        // without an instrument.
        AssignInstrument(0, 0, banked);
        AssignInstrument(0, 1, plain);
    }
    static std::string String(unsigned id)
    {
        // Zeroed so that the result is an empty string if nothing is loaded into the buffer.
        char text[128] = {};
        LoadStringA(GetProgramInstance(), id, text, sizeof text);
        return text;
    }

    ChooserScript m_script;
    std::unique_ptr<CNameMgr> m_names;
    std::filesystem::path m_folder;
};

} // namespace

// Bit 15 of the mask is channel 1 and bit 0 is channel 16. So 0x8040, with bits 15 and 6 set,
// gives channels 1 and 15 - 6 + 1 = 10, whose zero-based tags are 0 and 9. An empty mask still
// lists the port once, without a channel number and with tag 0.
TEST_F(ChoosersTest, PortChannelListsTheChannelsOfTheMaskFromBitFifteen)
{
    struct Case
    {
        const char* what;
        uint16_t mask;
        bool perChannel;
        std::vector<std::string> texts;
        std::vector<uint8_t> channels;
    };
    const Case kCases[] = {
        {"every channel",
         0xFFFF,
         true,
         {"A-1", "A-2", "A-3", "A-4", "A-5", "A-6", "A-7", "A-8", "A-9", "A-10", "A-11", "A-12",
          "A-13", "A-14", "A-15", "A-16"},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {"no channel", 0, true, {"A"}, {0}},
        {"channels 1 and 10", 0x8040, true, {"A-1", "A-10"}, {0, 9}},
        {"ports only", 0x8040, false, {"A"}, {}},
    };
    InstallDevices({"A"}, {});
    StartEngine();
    for (const Case& c : kCases) {
        gMidiOutPorts.GetAt(0)->channelMask = c.mask;
        int16_t port = 0;
        // A start value other than 0 makes an unwanted write visible when the menu is cancelled.
        int16_t channel = 9;
        m_script.choice.reset();
        EXPECT_FALSE(gMidiOutPorts.ChoosePortChannel(0, 0, port, channel, c.perChannel));
        EXPECT_EQ(m_script.texts, c.texts) << c.what;
        // The tags carry channels only when the menu lists channels; for ports alone they are not
        // compared.
        if (c.perChannel) {
            EXPECT_EQ(m_script.tags, c.channels) << c.what;
        }
        EXPECT_EQ(channel, 9) << "cancelled: " << c.what;
    }
    // the last entry of the full mask is channel 16
    gMidiOutPorts.GetAt(0)->channelMask = 0xFFFF;
    // With the full mask, entries and zero-based channels coincide: entry 15 reads "A-16" and
    // writes channel 15, and the old channel 3 preselects entry 3.
    m_script.choice = 15;
    int16_t port = 0;
    int16_t channel = 3;
    ASSERT_TRUE(gMidiOutPorts.ChoosePortChannel(0, 0, port, channel, true));
    EXPECT_EQ(m_script.preselected, 3);
    EXPECT_EQ(channel, 15);
}

// The menu runs through the ports in one sequence, so an entry stands for a port and a channel
// together. The bus gives a single entry, which moves Synth's only channel to entry 1. That is the
// preselection for port 1, channel 15, and choosing entry 0 must write both values.
TEST_F(ChoosersTest, AnInterApplicationBusPortOffersChannelOneOnly)
{
    InstallDevices({"\xB0 IAC Bus 1", "Synth"}, {});
    StartEngine();
    gMidiOutPorts.RemoveAll();
    ASSERT_TRUE(gMidiOutPorts.AddPortByName("\xB0 IAC Bus 1"));
    ASSERT_TRUE(gMidiOutPorts.AddPortByName("Synth"));
    gMidiOutPorts.GetAt(1)->channelMask = 0x0001; // channel 16 alone
    int16_t port = 1;
    int16_t channel = 15;
    m_script.choice = 0;
    ASSERT_TRUE(gMidiOutPorts.ChoosePortChannel(0, 0, port, channel, true));
    EXPECT_EQ(m_script.texts, (std::vector<std::string>{"\xB0 IAC Bus 1-1", "Synth-16"}));
    EXPECT_EQ(m_script.preselected, 1);
    EXPECT_EQ(port, 0);
    EXPECT_EQ(channel, 0);
}

// The text starts with the position plus one, followed by the name of the instrument assigned to
// that port on the given channel, or the port's own name if there is none. On channel 0 the first
// port reads "1 - Banked", on channel 2 it is "1 - A" again.
TEST_F(ChoosersTest, PortChooserNumbersThePortsAndNamesTheirInstruments)
{
    OpenThreeOutputs();
    LoadDefinitions();
    int16_t port = 1; // B
    m_script.choice = 2;
    ASSERT_TRUE(gMidiOutPorts.ChoosePort(0, 0, port, 0));
    EXPECT_EQ(m_script.texts, (std::vector<std::string>{"1 - Banked", "2 - B", "3 - C"}));
    EXPECT_EQ(m_script.preselected, 1);
    EXPECT_EQ(port, 2);
    // a port that is not in the list preselects the first; cancelling writes nothing
    port = 40;
    m_script.choice.reset();
    EXPECT_FALSE(gMidiOutPorts.ChoosePort(0, 0, port, 2));
    EXPECT_EQ(m_script.preselected, 0);
    EXPECT_EQ(m_script.texts[0], "1 - A") << "channel 3 has the default instrument";
    EXPECT_EQ(port, 40);
}

TEST_F(ChoosersTest, AnEmptyListShowsNothing)
{
    InstallDevices({}, {});
    StartEngine();
    gMidiOutPorts.RemoveAll();
    int16_t port = 3;
    int16_t channel = 2;
    // The script would accept a pop-up, so the false results can only come from the empty list and
    // not from a cancel.
    m_script.choice = 0;
    EXPECT_FALSE(gMidiOutPorts.ChoosePort(0, 0, port, channel));
    EXPECT_FALSE(gMidiOutPorts.ChoosePortChannel(0, 0, port, channel, true));
    EXPECT_EQ(m_script.shown, 0);
    EXPECT_EQ(port, 3);
    EXPECT_EQ(channel, 2);
}

// The low byte of the patch word is the program, with 0xFF for none, and the bytes above it must
// survive a choice. With a none entry the items are shifted by one: item 128 writes program 127,
// so 0x02050004 becomes 0x0205007F. Without it item and program are equal, and a word of -1
// preselects the first program and becomes 0xFFFFFF02 for item 2.
TEST_F(ChoosersTest, PatchChooserKeepsTheBankBytes)
{
    OpenThreeOutputs();
    const int32_t bank = int32_t(0x02050000);
    struct Case
    {
        const char* what;
        int32_t patch;
        bool withNone;
        int16_t preselected;
        std::optional<int16_t> choice;
        int32_t written;
    };
    const Case kCases[] = {
        {"none preselected, chosen", bank | 0xFF, true, 0, 0, bank | 0xFF},
        {"program 1 chosen", bank | 0xFF, true, 0, 1, bank | 0},
        {"program 5 preselected", bank | 4, true, 5, 128, bank | 127},
        {"no none entry", bank | 4, false, 4, 0, bank | 0},
        {"no none entry, none in the word", -1, false, 0, 2, int32_t(0xFFFFFF02)},
        {"cancelled", bank | 4, true, 5, std::nullopt, bank | 4},
    };
    for (const Case& c : kCases) {
        int32_t patch = c.patch;
        m_script.choice = c.choice;
        EXPECT_EQ(gMidiOutPorts.ChoosePatch(0, 0, 0, 0, patch, c.withNone, false),
                  c.choice.has_value())
            << c.what;
        EXPECT_EQ(m_script.preselected, c.preselected) << c.what;
        EXPECT_EQ(patch, c.written) << c.what;
        EXPECT_EQ(m_script.texts.size(), c.withNone ? 129u : 128u) << c.what;
    }
    // These read the menu of the last case, which was cancelled but did have a none entry; hence
    // program 1 is at index 1 and program 128 at index 128.
    EXPECT_EQ(m_script.texts[0], "   None");
    // The program names are string resources numbered from 5000, so zero-based program 127 is
    // string 5127.
    EXPECT_EQ(m_script.texts[1], "  1: " + String(5000));
    EXPECT_EQ(m_script.texts[128], "128: " + String(5127));
    EXPECT_EQ(m_script.numberWidth, 3);
}

// The last argument stands for the held key. The dialog gets the patch word complete with its bank
// bytes, the result tells only whether it was confirmed, and the caller's word stays as it was in
// both cases.
TEST_F(ChoosersTest, CtrlOnThePatchChooserRunsTheBankDialogAndChangesNothing)
{
    OpenThreeOutputs();
    CPortListAdapter ports([] { return &gMidiOutPorts; });
    for (bool ok : {true, false}) {
        int32_t patch = int32_t(0xFF05FFFF);
        m_script.choice = ok ? std::optional<int16_t>(0) : std::nullopt;
        EXPECT_EQ(ports.ChoosePatch(0, 0, 0, 0, patch, 1, true), ok);
        EXPECT_EQ(m_script.bankDialogPatch, int32_t(0xFF05FFFF));
        EXPECT_EQ(m_script.shown, 0) << "no program list";
        EXPECT_EQ(patch, int32_t(0xFF05FFFF));
    }
}

// The program is a plain number here, without bank bytes, and none is -1. With a none entry
// program 5 sits at item 6 and item 1 writes program 0. Without one, item and program are equal
// and -1 preselects nothing.
TEST_F(ChoosersTest, ProgramChooserWritesMinusOneForNone)
{
    struct Case
    {
        int16_t program;
        bool withNone;
        int16_t preselected;
        int16_t choice;
        int16_t written;
    };
    const Case kCases[] = {
        {-1, true, 0, 0, -1}, {5, true, 6, 1, 0}, {5, false, 5, 0, 0}, {-1, false, -1, 127, 127}};
    for (const Case& c : kCases) {
        int16_t program = c.program;
        m_script.choice = c.choice;
        ASSERT_TRUE(CDevices::ChooseProgram(0, 0, program, c.withNone));
        EXPECT_EQ(m_script.preselected, c.preselected) << c.program << c.withNone;
        EXPECT_EQ(program, c.written);
    }
    // The last case had no none entry, so the list starts with program 1 at index 0. The menu
    // opened below has one and moves it to index 1.
    EXPECT_EQ(m_script.texts[0], "  1. Acoustic grand piano");
    EXPECT_EQ(m_script.texts[127], "128. " + String(5127));
    m_script.choice = 1;
    int16_t program = 3;
    ASSERT_TRUE(CDevices::ChooseProgram(0, 0, program, true));
    EXPECT_EQ(m_script.texts[0], "     None");
    EXPECT_EQ(m_script.texts[1], "  1. " + String(5000));
    EXPECT_EQ(program, 0);
}

// Entry 0 is none and writes -1; the instrument's banks follow. What is written is the bank's
// number, not its place in the menu: entry 2 is "Bank Five" and writes 5. A bank the instrument
// lacks, such as 9, preselects none.
TEST_F(ChoosersTest, BankChooserOffersNoneAndTheInstrumentsBanks)
{
    OpenThreeOutputs();
    LoadDefinitions();
    struct Case
    {
        const char* what;
        int16_t port; // id
        int16_t channel;
        int16_t bank;
        std::vector<std::string> texts;
        int16_t preselected;
        int16_t choice;
        int16_t written;
    };
    const Case kCases[] = {
        {"banked", 0, 0, 5, {"None", "Bank Zero", "Bank Five"}, 2, 1, 0},
        {"banked, unknown bank", 0, 0, 9, {"None", "Bank Zero", "Bank Five"}, 0, 2, 5},
        {"no banks", 0, 1, 3, {"None"}, 0, 0, -1},
        {"no instrument", 2, 0, 3, {"None"}, 0, 0, -1},
    };
    for (const Case& c : kCases) {
        int16_t bank = c.bank;
        m_script.choice = c.choice;
        ASSERT_TRUE(gMidiOutPorts.ChooseBank(0, 0, c.port, c.channel, bank)) << c.what;
        EXPECT_EQ(m_script.texts, c.texts) << c.what;
        EXPECT_EQ(m_script.preselected, c.preselected) << c.what;
        EXPECT_EQ(bank, c.written) << c.what;
    }
}

TEST_F(ChoosersTest, ControllerNamesFallBackToTheProgramsOwn)
{
    OpenThreeOutputs();
    char name[64];
    EXPECT_TRUE(CDevices::GetControllerName(0, 0, 7, name));
    EXPECT_STREQ(name, "Volume") << "no definitions loaded";
    int16_t controller = 7;
    // There is no none entry here, so the menu item is the controller number itself.
    m_script.choice = 64;
    ASSERT_TRUE(gMidiOutPorts.ChooseController(0, 0, 0, 0, controller));
    EXPECT_EQ(controller, 64);
    EXPECT_EQ(m_script.preselected, 7);
    EXPECT_EQ(m_script.texts[7], "  7. Volume") << "the number shows once";
    EXPECT_EQ(m_script.texts[1], "  1. Mod Wheel");
    EXPECT_EQ(m_script.texts[3], "  3. Undefined");
    EXPECT_EQ(m_script.texts[127], "127. Poly On");
    EXPECT_EQ(m_script.numberWidth, 3);

    // Loaded only at this point, because the checks above need the program's own names. The
    // instrument on channel 1 names controller 7, and both the direct lookup and the menu must
    // pick that up.
    LoadDefinitions();
    EXPECT_TRUE(CDevices::GetControllerName(0, 0, 7, name));
    EXPECT_STREQ(name, "Loudness");
    m_script.choice.reset();
    controller = 7;
    EXPECT_FALSE(gMidiOutPorts.ChooseController(0, 0, 0, 0, controller));
    EXPECT_EQ(m_script.texts[7], "  7. Loudness");
    EXPECT_EQ(controller, 7);
}

TEST_F(ChoosersTest, NoteNamesFallBackToTheSpelledPitch)
{
    OpenThreeOutputs();
    char name[64];
    EXPECT_TRUE(gMidiOutPorts.GetNoteName(0, 0, 0, 61, name));
    char spelled[64] = {};
    // Note 61 is a black key that can be written as a sharp or a flat, so the expected text is
    // taken from the speller and not fixed here.
    CPitchSpeller::GetNoteName(61, 0, 0, spelled);
    EXPECT_STREQ(name, spelled);
}

// The value is the first number of the range plus the cell index: for offsets, index 64 is -64 +
// 64 = 0 and index 127 is 63. Channels differ, as the grid shows 1 to 16 while value and index
// both run from 0 to 15. The none cell is -1 as index and as value.
TEST_F(ChoosersTest, NumberChoosersMapTheirCells)
{
    struct Case
    {
        const char* what;
        // Wrapping each call gives choosers with different parameters one signature, so a single
        // loop can run them.
        std::function<bool(int16_t&)> choose;
        int16_t value;
        std::pair<int16_t, int16_t> range;
        bool noneCell;
        int16_t preselected;
        int16_t choice;
        int16_t written;
    };
    const Case kCases[] = {
        {"channel",
         [](int16_t& v) { return CDevices::ChooseChannel(0, 0, v); },
         9,
         {1, 16},
         false,
         9,
         0,
         0},
        {"offset 0",
         [](int16_t& v) { return CDevices::ChooseOffset(0, 0, v); },
         0,
         {-64, 63},
         false,
         64,
         0,
         -64},
        {"offset 63",
         [](int16_t& v) { return CDevices::ChooseOffset(0, 0, v); },
         -3,
         {-64, 63},
         false,
         61,
         127,
         63},
        {"value",
         [](int16_t& v) { return CDevices::ChooseValue(0, 0, v, false); },
         100,
         {0, 127},
         false,
         100,
         0,
         0},
        {"value or none",
         [](int16_t& v) { return CDevices::ChooseValue(0, 0, v, true); },
         -1,
         {0, 127},
         true,
         -1,
         -1,
         -1},
        {"value or none, a value",
         [](int16_t& v) { return CDevices::ChooseValue(0, 0, v, true); },
         -1,
         {0, 127},
         true,
         -1,
         90,
         90},
    };
    for (const Case& c : kCases) {
        int16_t value = c.value;
        m_script.choice = c.choice;
        ASSERT_TRUE(c.choose(value)) << c.what;
        EXPECT_EQ(m_script.range, c.range) << c.what;
        EXPECT_EQ(m_script.noneCell, c.noneCell) << c.what;
        EXPECT_EQ(m_script.preselected, c.preselected) << c.what;
        EXPECT_EQ(value, c.written) << c.what;
        // Each chooser runs a second time, now cancelled, and must leave the start value alone.
        m_script.choice.reset();
        value = c.value;
        EXPECT_FALSE(c.choose(value)) << c.what;
        EXPECT_EQ(value, c.value) << c.what;
    }
}
