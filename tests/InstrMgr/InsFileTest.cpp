// Definition files: what each kind of line does, the written layout, and real files read and
// written back.
#include "InstrMgr/InstrFileIo.h"
#include "InstrMgr/NameList.h"

#include "InstrMgrFixture.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// A file's text written with "\r\n" line ends from lines joined with "\n".
std::string InsFileText(const std::string& lines)
{
    std::string text;
    for (char c : lines) {
        if (c == '\n')
            text += '\r';
        text += c;
    }
    return text;
}

// Gives each test a folder of its own beside the fresh model. The process id and the test's name
// are both in the folder's name, so tests running at the same time in several processes do not
// share files.
class InsFiles : public InstrMgrFixture
{
protected:
    void SetUp() override
    {
        InstrMgrFixture::SetUp();
        m_folder = fs::temp_directory_path() /
                   ("zin-ins-" + std::to_string(getpid()) + "-" +
                    testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id may have left; a folder that does
        // not exist is no error here.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override
    {
        fs::remove_all(m_folder);
        InstrMgrFixture::TearDown();
    }
    std::string Slurp(const fs::path& path)
    {
        std::string bytes;
        // EXPECT rather than ASSERT, because an ASSERT can only be used in a function that returns
        // void.
        EXPECT_TRUE(ReadInstrFile(path, bytes)) << path;
        return bytes;
    }
    fs::path m_folder;
};

// Mixes good lines with odd ones: a parent named before its list, lines without "=", a number too
// large for 32 bits, an unknown section, a bank beyond 16 bits, and a last line with no line end.
const char* const kInsSample = ".Patch Names\n"
                               "[Child]\n"
                               "BasedOn=General MIDI\n"
                               "12=  Tom\n"
                               "13 no equals\n"
                               "99999999999=Huge\n"
                               "[General MIDI]\n"
                               "0=Piano\n"
                               "[Generated]\n"
                               "BasedOn=0..127\n"
                               ".Note Names\n"
                               "[Drums]\n"
                               "36=Kick\n"
                               ".Controller Names\n"
                               "[Standard]\n"
                               "7=Volume\n"
                               ".Bogus\n"
                               "[Ignored]\n"
                               ".Instrument Definitions\n"
                               "[Synth]\n"
                               "Patch[*]=general midi\n"
                               "Patch[5]General MIDI\n"
                               "Patch[6]=Child\n"
                               "Patch[70000]=Child\n"
                               "  Key[0,*]=Drums\n"
                               "Drum[0,*]=yes\n"
                               "Drum[1,2]=0\n"
                               "BankSelMethod=4\n"
                               "UsesNotesAsControllers=2\n"
                               "Control=Nothing Like It\n"
                               "[Method]\n"
                               "BankSelMethod=2\n"
                               "Control=standard\n"
                               ".Instrument Definitions";

} // namespace

TEST_F(InsFiles, EachKindOfLineDoesWhatItSays)
{
    LoadInsText(InsFileText(kInsSample));
    CNameList* gm = List(GetPatchNameLists(), "General MIDI");
    CNameList* child = List(GetPatchNameLists(), "Child");
    ASSERT_TRUE(gm && child);
    // A load makes the lists titled "General MIDI" and "Standard" the program's defaults; an
    // import, tested further down, does not touch the default patch names.
    EXPECT_EQ(GetDefaultPatchNames(), gm);
    EXPECT_EQ(GetDefaultControllerNames(), List(GetControllerNameLists(), "Standard"));
    EXPECT_EQ(child->GetBasedOn(), gm); // named before the list came
    // "0..127" is the title of a built-in list, yet naming it as parent gives the list no parent.
    EXPECT_EQ(List(GetPatchNameLists(), "Generated")->GetBasedOn(), nullptr);
    // Spaces after "=" belong to the text. Entry 0 has no text of its own in Child, so it is
    // answered by the parent.
    EXPECT_EQ(child->GetName(12), "  Tom");
    EXPECT_EQ(child->GetName(0), "Piano");
    EXPECT_FALSE(child->HasEntry(13));
    EXPECT_EQ(List(GetPatchNameLists(), "Ignored"), nullptr);

    CInstrument* synth = Instrument("Synth");
    ASSERT_NE(synth, nullptr);
    // Bank -1 stands for "*", and the file's "general midi" finds the list in spite of its letter
    // case.
    EXPECT_EQ(synth->GetPatchList(-1), gm);
    EXPECT_EQ(synth->GetPatchList(5), gm); // the line without "=" after "]" did nothing
    EXPECT_EQ(synth->GetPatchList(6), child);
    // The bank is cut to 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(synth->GetPatchList(int16_t(70000 & 0xFFFF)), child);
    // The line's leading spaces do not matter, and patch 40 is answered by the "*" of Key[0,*].
    EXPECT_EQ(synth->GetNoteList(0, 40), List(GetNoteNameLists(), "Drums"));
    // A value such as "yes" counts as true and "0" as false. The false flag is stored as well,
    // which makes two entries.
    EXPECT_TRUE(synth->IsDrum(0, 3));
    EXPECT_FALSE(synth->IsDrum(1, 2));
    EXPECT_EQ(synth->GetDrumDict().GetCount(), 2);
    // A method of 4 is not taken and 0 remains, while 2 is accepted below and 3 in the next test.
    EXPECT_EQ(synth->GetBankSelMethod(), 0);
    EXPECT_TRUE(synth->UsesNotesAsControllers());
    // A list name that matches nothing leaves the instrument on the default controller names.
    EXPECT_EQ(synth->GetControllerList(), GetDefaultControllerNames());
    EXPECT_EQ(Instrument("Method")->GetBankSelMethod(), 2);
}

TEST_F(InsFiles, ReadingADefinitionAgainReplacesItAndItsAssignments)
{
    LoadInsText(InsFileText(kInsSample));
    CInstrument* first = Instrument("Synth");
    AssignInstrument(2, 10, first);
    LoadInsText(InsFileText(".Instrument Definitions\n[Synth]\nBankSelMethod=3\n[<default>]\n"
                            "BankSelMethod=1\n"));
    // Reading [Synth] again drops the assignment made to the earlier definition, so the pair (2,
    // 10) is back on the default instrument. The old pointer is not used after the second load.
    EXPECT_EQ(GetInstrumentFor(2, 10), GetDefaultInstrument());
    EXPECT_EQ(Instrument("Synth")->GetBankSelMethod(), 3);
    // A [<default>] definition in a file does not change the default instrument: its method stays
    // 0, not 1.
    EXPECT_EQ(GetDefaultInstrument()->GetBankSelMethod(), 0);
    // The default, Synth and Method: the second load added no instrument.
    EXPECT_EQ(GetInstruments().GetCount(), 3);
}

TEST_F(InsFiles, ASectionsListsJoinTheCollectionInTitleOrder)
{
    // Lists already there, then a section in no title order: one of them begun again in other
    // letters, a new one begun twice, and parents named before and after they come.
    LoadInsText(InsFileText(".Patch Names\n[Bass]\n0=Old Bass\n[Drums]\n0=Kit\n"));
    // Kept from before the second load, to show later that [BASS] refills this same object and
    // does not make a new one.
    CNameList* bass = List(GetPatchNameLists(), "Bass");
    LoadInsText(InsFileText(".Patch Names\n[Echo]\nBasedOn=alpha\n1=E\n[alpha]\n0=A\n"
                            "[BASS]\nBasedOn=Echo\n2=New Bass\n[Cello]\nBasedOn=Drums\n3=C\n"
                            "[cello]\n4=C again\n[Zed]\nBasedOn=Missing\n"));
    const TNameLists& lists = GetPatchNameLists();
    std::vector<std::string> titles;
    for (int i = 0; i < lists.GetCount(); ++i)
        titles.push_back(lists.GetAt(i)->GetListName());
    // Titles sort without regard to letter case, so "alpha" comes before "Bass". A list begun
    // again keeps its first spelling: "Bass" not "BASS", "Cello" not "cello". The two built-in
    // lists are in the collection too.
    EXPECT_EQ(titles, (std::vector<std::string>{"0..127", "1..128", "alpha", "Bass", "Cello",
                                                "Drums", "Echo", "Zed"}));
    for (const std::string& title : titles)
        EXPECT_NE(List(lists, title.c_str()), nullptr) << title;

    EXPECT_EQ(List(lists, "bass"), bass); // begun again: the same list, its texts replaced
    // HasEntry looks at the list's own texts only: entry 0 is absent here although alpha, reached
    // through Echo, has one.
    EXPECT_FALSE(bass->HasEntry(0));
    EXPECT_EQ(bass->GetName(2), "New Bass");
    EXPECT_EQ(bass->GetBasedOn(), List(lists, "Echo"));
    EXPECT_EQ(List(lists, "Echo")->GetBasedOn(), List(lists, "Alpha"));
    CNameList* cello = List(lists, "Cello");
    EXPECT_EQ(cello->GetBasedOn(), nullptr); // begun again without its parent
    EXPECT_FALSE(cello->HasEntry(3));
    EXPECT_EQ(cello->GetName(4), "C again");
    // A parent that never turns up leaves the list without one.
    EXPECT_EQ(List(lists, "Zed")->GetBasedOn(), nullptr);
}

TEST_F(InsFiles, TheWrittenLayoutIsExact)
{
    // The input is deliberately not in written order: General MIDI stands before Child, Standard
    // before Odd, and Patch[*] before Patch[0].
    LoadInsText(InsFileText(".Patch Names\n[General MIDI]\n0=Piano\n[Child]\nBasedOn=General "
                            "MIDI\n1=Bright\n.Controller Names\n[Standard]\n7=Volume\n[Odd]\n"
                            "1=Mod\n.Instrument Definitions\n[Synth]\nBankSelMethod=1\n"
                            "UsesNotesAsControllers=1\nControl=Standard\nRPN=0..16383\n"
                            "Patch[*]=Child\nPatch[0]=General MIDI\nKey[*,*]=Diatonic\n"
                            "Key[0,1]=Diatonic\nDrum[*,*]=1\nDrum[0,0]=0\n[Two]\nControl=Odd\n"));
    const std::string rule = "; " + std::string(70, '-');
    auto header = [&rule](const char* section) { return "\n" + rule + "\n\n." + section + "\n\n"; };
    // Lists come out by title, and a section without lists to write still gets its header. Banks
    // ascend with Patch[*] last, but Key[*,*] stands before Key[0,1]. Synth's Control=Standard,
    // RPN=0..16383 and Drum[0,0]=0 have no line in the output, while Two's Control=Odd does.
    const std::string expected =
        InsFileText(header("Patch Names") + "\n[Child]\nBasedOn=General MIDI\n1=Bright\n" +
                    "\n[General MIDI]\n0=Piano\n" + header("Note Names") +
                    header("Controller Names") + "\n[Odd]\n1=Mod\n\n[Standard]\n7=Volume\n" +
                    header("RPN Names") + header("NRPN Names") + header("Instrument Definitions") +
                    "\n[Synth]\nBankSelMethod=1\nUsesNotesAsControllers=1\nPatch[0]=General "
                    "MIDI\nPatch[*]=Child\nKey[*,*]=Diatonic\nKey[0,1]=Diatonic\nDrum[*,*]=1\n" +
                    "\n[Two]\nControl=Odd\n");
    EXPECT_EQ(WriteInsText(), expected);

    ASSERT_TRUE(SaveInsFile(m_folder / "MASTER.INS"));
    EXPECT_EQ(Slurp(m_folder / "MASTER.INS"), expected);
    // an unwritable place keeps nothing and says so
    EXPECT_FALSE(SaveInsFile(m_folder / "missing" / "MASTER.INS"));
    // A folder cannot be written as a file.
    EXPECT_FALSE(SaveInsFile(m_folder));
    // Just MASTER.INS is there, so the failed saves left no partial or temporary file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()), 1);
}

TEST_F(InsFiles, RealFilesReadAndWriteBackTheSameBytes)
{
    // The comparison is between two writings, not with the file on disk: the file is loaded and
    // written, that text is read into a fresh model, and writing again must give the same bytes.
    for (const char* name : {"GM1_GM2.ins", "MSGS.ins", "MU1000_MU2000.ins", "SC-8850.ins"}) {
        SCOPED_TRACE(name);
        InitInstrMgr();
        ASSERT_TRUE(LoadInsFile(InstrTestDataFile(name)));
        // More than the default instrument alone, and below more than the two built-in patch
        // lists, so a load that read nothing would fail here.
        EXPECT_GT(GetInstruments().GetCount(), 1);
        EXPECT_GT(GetPatchNameLists().GetCount(), 2);
        const std::string first = WriteInsText();
        // Starting over ensures that the second text comes from the first one alone.
        InitInstrMgr();
        LoadInsText(first);
        EXPECT_EQ(WriteInsText(), first);
    }
    EXPECT_FALSE(LoadInsFile(m_folder / "none.ins"));
    EXPECT_FALSE(LoadInsFile(m_folder));
}

TEST_F(InsFiles, ImportTakesTheChosenDefinitionsAndTheirListsOnly)
{
    const fs::path source = m_folder / "source.ins";
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before it is read.
    std::ofstream(source, std::ios::binary)
        << InsFileText(".Patch Names\n[General MIDI]\n0=Piano\n[Used]\n0=Lead\n[Unused]\n"
                       "0=Pad\n[Cased]\n0=X\n.Note Names\n[Kit]\n36=Kick\n.Instrument "
                       "Definitions\n[Wanted]\nPatch[*]=Used\nPatch[1]=cased\nKey[*,*]=Kit\n"
                       "[Other]\nPatch[*]=Unused\n");
    std::vector<std::string> names;
    ASSERT_TRUE(ListInsInstruments(source, names));
    // Names are given in file order, not sorted.
    EXPECT_EQ(names, (std::vector<std::string>{"Wanted", "Other"}));
    ASSERT_TRUE(ImportInsFile(source, {"Wanted"}));
    EXPECT_NE(Instrument("Wanted"), nullptr);
    EXPECT_EQ(Instrument("Other"), nullptr);
    EXPECT_NE(List(GetPatchNameLists(), "Used"), nullptr);
    // General MIDI is brought in although Wanted does not refer to it.
    EXPECT_NE(List(GetPatchNameLists(), "General MIDI"), nullptr);
    EXPECT_EQ(List(GetPatchNameLists(), "Unused"), nullptr);
    EXPECT_EQ(List(GetPatchNameLists(), "Cased"), nullptr); // other letter case: not brought in
    EXPECT_EQ(Instrument("Wanted")->GetNoteList(0, 0)->GetName(36), "Kick");
    EXPECT_NE(GetDefaultPatchNames()->GetListName(), "General MIDI"); // defaults stay

    ASSERT_TRUE(ExportInstrument(m_folder / "out.ins", "Wanted"));
    EXPECT_FALSE(ExportInstrument(m_folder / "out2.ins", "Nobody"));
    InitInstrMgr();
    // The exported file is read into an empty model, so what is found now came from it.
    ASSERT_TRUE(LoadInsFile(m_folder / "out.ins"));
    // Bank 3 has no entry and falls to Patch[*], the list Used, whose entry 0 is "Lead".
    EXPECT_EQ(Instrument("Wanted")->GetPatchList(3)->GetName(0), "Lead");
    // Unlike the import, the export does not add General MIDI.
    EXPECT_EQ(List(GetPatchNameLists(), "General MIDI"), nullptr);
}
