// The name manager's answers by port and channel, the patch-word packing, and how opening reads
// the files of its folder.
#include "InstrMgr/InsFile.h"
#include "InstrMgr/NameMgr.h"
#include "InstrMgr/PatchNames.h"
#include "notation/PitchSpeller.h"
#include "platform/MessageBox.h"

#include "InstrMgrFixture.h"

#include <unistd.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

// MSB 2, LSB 5, bits 8-15 zero, program 16.
constexpr int32_t kNameMgrWord = (2 << 24) | (5 << 16) | 16;

// Runs the name manager against real files in a temporary folder and checks what it answers. A
// test writes MASTER.INS, opens the manager to read it, assigns instruments to a port and channel,
// and then asks for names or bank numbers, which depend on that assignment. Message boxes are
// recorded, so a missing file shows up as a text to compare. The last test needs no manager: it
// checks how a patch word is packed into bytes and read back.
class NameMgrTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test programs running side by side apart. Tests within one process
        // share the name, hence the removal before the folder is made.
        m_folder = fs::temp_directory_path() / ("zin-namemgr-" + std::to_string(getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        m_names.SetFolder(m_folder);
        ClearRecordedMessageBoxes();
    }
    void TearDown() override
    {
        // Opens are counted, so a test that stopped early may leave several; closing goes on until
        // the manager is unloaded.
        while (m_names.IsLoaded())
            m_names.Close();
        fs::remove_all(m_folder);
    }
    void WriteMaster(const std::string& text)
    {
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before Open reads it. Binary mode keeps the line ends as written.
        std::ofstream(m_folder / "MASTER.INS", std::ios::binary) << text;
    }
    fs::path m_folder;
    CNameMgr m_names;
};

} // namespace

TEST_F(NameMgrTest, OpeningReadsMasterThenTheMapOnce)
{
    m_names.Open();
    // A missing file brings one message but the manager still counts as loaded, so it needs its
    // Close.
    EXPECT_TRUE(m_names.IsLoaded());
    ASSERT_EQ(GetRecordedMessageBoxes().size(), 1u);
    EXPECT_EQ(GetRecordedMessageBoxes()[0].text,
              "The instrument definitions file, MASTER.INS, was not found");
    m_names.Close();
    EXPECT_FALSE(m_names.IsLoaded());

    ClearRecordedMessageBoxes();
    WriteMaster(".Instrument Definitions\r\n[Synth]\r\nBankSelMethod=1\r\n");
    // The key is port times 256 plus channel: 2 * 256 + 10 = 522.
    std::ofstream(m_folder / "INSTRMAP.INI", std::ios::binary) << "522=Synth\r\n";
    m_names.Open();
    EXPECT_TRUE(GetRecordedMessageBoxes().empty());
    char name[64];
    EXPECT_TRUE(m_names.GetInstrumentName(2, 10, name, sizeof name));
    EXPECT_STREQ(name, "Synth");
    // A channel without an instrument returns false yet still fills in a name.
    EXPECT_FALSE(m_names.GetInstrumentName(0, 0, name, sizeof name));
    EXPECT_STREQ(name, "<default>");
    // a second open reads nothing again; only the last close shuts down
    WriteMaster("");
    m_names.Open();
    m_names.Close();
    EXPECT_TRUE(m_names.IsLoaded());
    EXPECT_TRUE(m_names.GetInstrumentName(2, 10, name, sizeof name));
}

TEST_F(NameMgrTest, BankNumbersAndWordsFollowTheInstrumentsMethod)
{
    WriteMaster(".Instrument Definitions\r\n[M1]\r\nBankSelMethod=1\r\n[M2]\r\nBankSelMethod=2\r\n"
                "[M3]\r\nBankSelMethod=3\r\n");
    m_names.Open();
    // The instruments from the file start at index 1, so method, index and channel agree. Channel
    // 0 stays unassigned and shows the default method.
    for (int method = 1; method <= 3; ++method)
        AssignInstrument(0, method, GetInstruments().GetAt(method));
    struct Case
    {
        int16_t channel; // the method
        int16_t bank;
    };
    // With MSB 2 and LSB 5, method 0 combines them as 2 * 128 + 5 = 261, method 1 takes the MSB,
    // method 2 the LSB, and method 3 reads bits 8-15, which are zero here.
    const Case kCases[] = {{0, 261}, {1, 2}, {2, 5}, {3, 0}};
    for (const Case& c : kCases) {
        EXPECT_EQ(m_names.GetBankNumber(0, c.channel, kNameMgrWord), c.bank) << c.channel;
        // All bits above the program set means no bank, which reads as -1.
        EXPECT_EQ(m_names.GetBankNumber(0, c.channel, int32_t(0xFFFFFF10)), -1);
    }
    EXPECT_EQ(m_names.MakeBankWord(0, 0, 261, 16), kNameMgrWord);
    EXPECT_EQ(m_names.MakeBankWord(0, 0, -1, 16), int32_t(0xFFFFFF10));
    // Method 3 puts the bank straight above the program byte, leaving the MSB and LSB bytes zero.
    EXPECT_EQ(m_names.MakeBankWord(0, 3, 7, 16), (7 << 8) | 16);
    EXPECT_EQ(CNameMgr::GetPatchNumber(0, 0, 0xFF), -1);
}

TEST_F(NameMgrTest, PatchAndNoteNamesComeFromTheAssignedLists)
{
    WriteMaster(".Patch Names\r\n[General MIDI]\r\n0=Piano\r\n.Note Names\r\n[Kit]\r\n"
                "36=Kick\r\n.Instrument Definitions\r\n[Drums]\r\nKey[*,*]=Kit\r\n"
                "Patch[3]=General MIDI\r\n");
    m_names.Open();
    AssignInstrument(0, 9, GetInstruments().GetAt(1));
    char text[64];
    // 0xFF stands for no program: the call fails and leaves an empty text.
    EXPECT_FALSE(m_names.GetPatchName(0, 0, 0xFF, text, sizeof text));
    EXPECT_STREQ(text, "");
    EXPECT_TRUE(m_names.GetPatchName(0, 0, 0, text, sizeof text));
    EXPECT_STREQ(text, "Piano"); // "General MIDI" is the default patch list now
    EXPECT_TRUE(m_names.GetNoteName(0, 9, 0, 36, text, sizeof text));
    EXPECT_STREQ(text, "Kick");
    EXPECT_TRUE(m_names.GetNoteName(0, 0, 0, 60, text, sizeof text));
    char spelled[64] = {};
    // The expected text comes from the speller itself, so the test depends on its exact spelling
    // just for the first letter, checked below.
    CPitchSpeller::GetNoteName(60, 0, 0, spelled);
    EXPECT_STREQ(text, spelled); // the diatonic default: the pitch spelled
    EXPECT_EQ(text[0], 'C');
    // A bank takes its name from the title of the patch list assigned to it; bank 4 has none.
    EXPECT_TRUE(m_names.GetBankName(0, 9, 3, text, sizeof text));
    EXPECT_STREQ(text, "General MIDI");
    EXPECT_FALSE(m_names.GetBankName(0, 9, 4, text, sizeof text));
    char number[8];
    CPatchNames::GetPatchNameAndNumber(0, 0, 0, text, number);
    // The program is stored from zero but shown from one.
    EXPECT_STREQ(number, "1");
}

TEST(PatchWords, PackBankBytesCarriesMsbAndLsbOnly)
{
    struct Case
    {
        int32_t word;
        bool force;
        int result;
        uint8_t bytes[4];
    };
    // A low byte above 127 is refused. Bits 8-15 are not carried: bank 1 there gives MSB and LSB
    // 0. With no bank bits at all both become 255, unless force asks for zeros.
    const Case kCases[] = {
        {200, false, -1, {}},
        {-1, false, -1, {}},
        {(0 << 24) | (1 << 16) | 5, false, 0, {255, 0, 1, 5}},
        {(1 << 8) | 5, false, 0, {255, 0, 0, 5}},
        {5, false, 0, {255, 255, 255, 5}},
        {5, true, 0, {255, 0, 0, 5}},
    };
    for (const Case& c : kCases) {
        uint8_t bytes[4] = {};
        EXPECT_EQ(CPatchNames::PackBankBytes(0, 0, c.word, bytes, c.force), c.result) << c.word;
        if (c.result == 0) {
            EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4),
                      std::vector<uint8_t>(c.bytes, c.bytes + 4))
                << c.word;
        }
    }
    const uint8_t big[4] = {1, 2, 3, 4};
    // The first byte is the highest, whatever the machine's byte order.
    EXPECT_EQ(CPatchNames::ReadBankWord(0, 0, big), 0x01020304);
    EXPECT_EQ(CPatchNames::ValidatePatch(0, 0, 128), -1);
    // Just the low byte counts, taken as signed: 0x81 is 129 - 256 = -127.
    EXPECT_EQ(CPatchNames::PatchToIndex(0, 0, 0x12345681), -127);
    char name[64];
    EXPECT_TRUE(CPatchNames::GetGMPatchName(0, name));
    EXPECT_STREQ(name, "Acoustic grand piano");
    EXPECT_FALSE(CPatchNames::GetGMPatchName(128, name));
}
