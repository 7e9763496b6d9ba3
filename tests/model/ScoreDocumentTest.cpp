// The score document: paper and printer, titles, the cursor's voice, bar and beat times, and
// saving into a folder.
#include "DocTestSupport.h"

#include "model/ChunkStream.h"
#include "model/PaperSetup.h"
#include "model/PrinterHolder.h"
#include "model/ScoreInterchange.h"
#include "platform/MessageBox.h"
#include "platform/PageSetupDialog.h"
#include "platform/Printers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// One printer at 72 dots per inch whose printable area starts 12 points in from the left.
struct CTestPrinter
{
    // Describes a Letter sheet, 612 by 792 points, with unequal margins, so that a test can tell
    // the sides apart: left 12, right 20, top and bottom 40. At 72 dots per inch a dot equals a
    // point, so the device figures can be compared with paper sizes directly.
    CTestPrinter()
    {
        TPrinterInfo office;
        office.name = "Office";
        office.driver = "PS";
        office.port = "lpt";
        office.isDefault = true;
        office.physicalWidth = 612;
        office.physicalHeight = 792;
        office.offsetX = 12;
        office.offsetY = 40;
        // The printable width is 580, which leaves 612 - 12 - 580 = 20 at the right; the height of
        // 712 leaves 40 at the bottom.
        office.printableWidth = 612 - 12 - 20;
        office.printableHeight = 792 - 40 - 40;
        office.dpiX = office.dpiY = 72;
        printers.push_back(office);
        SetTestPrinters(&printers);
    }
    // Withdraws the list before the vector it points to is destroyed.
    ~CTestPrinter() { SetTestPrinters(nullptr); }
    // Registered by address, so a test can add printers after construction without registering the
    // list again.
    std::vector<TPrinterInfo> printers;
};

// A "PCPR" chunk holding a settings record of n bytes that names the printer.
TBytes PrinterChunk(const char* name, uint32_t n)
{
    // Four bytes of tag, then the length n with its high byte first, then the record. The n must
    // be at least 32, because the name's field is cleared and filled in whatever n is.
    TBytes chunk = {'P', 'C', 'P', 'R', 0, 0, 0, 0};
    PutBigLong(chunk, 4, n);
    chunk.resize(8 + n, 0x11);
    // Zeroes the name's field over the 0x11 filler, so that the name is ended; it can have at most
    // 31 characters.
    std::memset(chunk.data() + 8, 0, 32);
    std::strcpy(reinterpret_cast<char*>(chunk.data() + 8), name);
    return chunk;
}

int ReadPrinterChunk(CPrinterHolder& holder, const TBytes& chunk)
{
    CMemFile file(chunk.data(), chunk.size());
    CChunkStream stream;
    stream.SetFile(&file);
    // Passes on the holder's result, which the tests expect to be 0 for a printer that was taken,
    // 1 for one not found here and -1 for an unusable record.
    return holder.ReadPrinter(stream);
}

} // namespace

TEST(ScoreDocument, WithoutAPrinterThePaperIsLetterWithHalfInchMargins)
{
    CZinDoc doc;
    const RECT paper = doc.GetScorePaper().GetPaperRect();
    const RECT margins = doc.GetScorePaper().GetMargins();
    EXPECT_EQ(paper.right, 612);
    EXPECT_EQ(paper.bottom, 792);
    EXPECT_EQ(margins.left, 36);
    EXPECT_EQ(margins.top, 36);
    EXPECT_EQ(margins.right, 36);
    EXPECT_EQ(margins.bottom, 36);
    EXPECT_EQ(doc.GetZoomedPaper(), doc.GetScorePaper());
}

TEST(ScoreDocument, ScorePaperRaisesThePrintersSmallMargins)
{
    // Declared before the document, so the printer is there when the document is built and is
    // withdrawn after the document is gone.
    CTestPrinter printer;
    CZinDoc doc;
    EXPECT_EQ(doc.GetPrinterHolder().GetDeviceName(), "Office");
    // The score's paper has a floor of 36 points: the printer's left margin of 12 is raised to 36,
    // while its top margin of 40 is already larger and stays.
    EXPECT_EQ(doc.GetScorePaper().GetMargins().left, 36);
    EXPECT_EQ(doc.GetScorePaper().GetMargins().top, 40);
    EXPECT_EQ(doc.GetPrinterPaper().GetMargins().left, 36);
    // With false the printer's paper is read with its own margins, so the left one goes from 36
    // back to 12.
    doc.ReadPrinterPaper(false);
    EXPECT_EQ(doc.GetPrinterPaper().GetMargins().left, 12);
    EXPECT_EQ(doc.GetPrinterPhysicalPaper().GetMargins().right, 20);
}

TEST(ScoreDocument, PrintScaleOfFiftyDoublesThePaper)
{
    CZinDoc doc;
    // Paper and margins are divided by the scale: 612 * 100 / 50 = 1224, 792 becomes 1584, and the
    // margins of 36 become 72.
    doc.SetPrintScale(50);
    EXPECT_EQ(doc.GetScorePaper().GetWidth(), 1224);
    EXPECT_EQ(doc.GetScorePaper().GetHeight(), 1584);
    EXPECT_EQ(doc.GetScorePaper().GetMargins().left, 72);
    EXPECT_EQ(doc.GetScorePaper().GetMargins().bottom, 72);
    EXPECT_EQ(doc.GetPrintScale(), 50);
}

TEST(ScoreDocument, PrinterChunkChoosesTheNamedPrinter)
{
    CTestPrinter printer;
    struct Case
    {
        const char* name;
        uint32_t size;
        int result;
    };
    const Case kCases[] = {
        {"Office", 200, 0},    // the current printer's settings come back
        {"Elsewhere", 200, 1}, // another printer, not here
        {"Office", 100, -1},   // too short for a settings record
    };
    for (const Case& c : kCases) {
        // A new holder for each case, so that settings taken from one chunk cannot affect the
        // result of the next.
        CPrinterHolder holder;
        EXPECT_EQ(ReadPrinterChunk(holder, PrinterChunk(c.name, c.size)), c.result) << c.name;
    }
    // A name that does not end within its 32 bytes cannot be used.
    TBytes unended = PrinterChunk("", 200);
    // Fills the whole name field and leaves no terminating zero. The record keeps its accepted
    // length of 200, so the name is the reason for the refusal.
    std::memset(unended.data() + 8, 'A', 32);
    CPrinterHolder holder;
    EXPECT_EQ(ReadPrinterChunk(holder, unended), -1);
    EXPECT_TRUE(holder.GetSettings().empty());
}

TEST(ScoreDocument, PageSetupChoosesTheSheetThePrinterPrintsOn)
{
    CTestPrinter printer;
    SetMessageBoxTestMode(true);
    // Dialogs are recorded for the whole process; clearing them lets the test expect exactly one
    // after the first setup.
    ClearRecordedPageSetupDialogs();
    CPrinterHolder holder;
    // No answer is queued yet, and the setup then ends as cancelled.
    EXPECT_FALSE(holder.RunSetup()); // cancelled: nothing changes
    EXPECT_TRUE(holder.GetSettings().empty());
    ASSERT_EQ(GetRecordedPageSetupDialogs().size(), 1u);
    EXPECT_EQ(GetRecordedPageSetupDialogs()[0].printerName, "Office");

    TPageSetup a4;
    a4.printerName = "Office";
    a4.paperWidth = 595;
    a4.paperHeight = 842;
    // The sheet's size is given upright and turned by this flag, so 595 by 842 is read back as 842
    // wide and 595 high.
    a4.landscape = true;
    QueuePageSetupAnswer(a4);
    ASSERT_TRUE(holder.RunSetup());
    CPaperSetup paper;
    holder.ReadPaper(paper);
    EXPECT_EQ(paper.GetWidth(), 842);
    EXPECT_EQ(paper.GetHeight(), 595);
    EXPECT_EQ(paper.GetMargins().left, 12); // the printer's own margins stay
    EXPECT_EQ(paper.GetMargins().right, 20);

    // The sheet travels with the score's printer settings.
    CMemFile file;
    CChunkStream out;
    out.SetFile(&file);
    ASSERT_TRUE(holder.WritePrinter(out));
    // The stream is still alive here, so it is flushed before the file's bytes are taken.
    out.Flush();
    // A new holder has not seen the dialog's answer; if it reads 842 by 595, the size came through
    // the chunk.
    CPrinterHolder reader;
    EXPECT_EQ(ReadPrinterChunk(reader, file.GetBytes()), 0);
    CPaperSetup read;
    reader.ReadPaper(read);
    EXPECT_EQ(read.GetWidth(), 842);
    EXPECT_EQ(read.GetHeight(), 595);
}

TEST(ScoreDocument, AScoreLaidOutAcrossItsPaperTurnsTheChosenPrinterToLandscape)
{
    CTestPrinter printer;
    TPrinterInfo studio = printer.printers[0];
    studio.name = "Studio";
    // Office stays the default printer, so a loaded document that names Studio must have taken it
    // from the file.
    studio.isDefault = false;
    printer.printers.push_back(studio);
    SetMessageBoxTestMode(true);
    struct Case
    {
        int32_t width, height; // the score's paper, points
        bool tiled;
        bool landscape;
    };
    const Case kCases[] = {
        {792, 612, false, true},  // across: the printer follows
        {612, 792, false, false}, // upright
        {792, 612, true, false},  // tiled pages keep the printer as it was
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " tiled " << c.tiled);
        // Saved with another printer here, in portrait: the file's printer is chosen on load.
        std::unique_ptr<CZinDoc> saved = MakeDocument();
        TPageSetup setup;
        setup.printerName = "Studio";
        QueuePageSetupAnswer(setup);
        ASSERT_TRUE(saved->GetPrinterHolder().RunSetup());
        // Set after the printer was chosen, so that the score's paper can lie across while the
        // printer still stands upright.
        saved->GetScorePaper().SetSize(c.width, c.height);
        saved->GetScore().Switches().tiledPages = c.tiled ? 1 : 0;
        const TBytes bytes = SaveBytes(*saved);

        // Loading into a second document shows that the orientation is worked out from the saved
        // bytes, not carried over from the first document's holder.
        std::unique_ptr<CZinDoc> loaded = MakeDocument();
        ASSERT_EQ(LoadBytes(*loaded, bytes), 0);
        EXPECT_EQ(loaded->GetPrinterHolder().GetDeviceName(), "Studio");
        EXPECT_EQ(loaded->GetPrinterHolder().IsLandscape(), c.landscape);
        // When the printer follows the score, its sheet of 612 by 792 is turned to 792 by 612;
        // otherwise it stays upright.
        EXPECT_EQ(loaded->GetPrinterPaper().GetWidth(), c.landscape ? 792 : 612);
        EXPECT_EQ(loaded->GetPrinterPaper().GetHeight(), c.landscape ? 612 : 792);
    }
}

TEST(ScoreDocument, DeviceNamesBlockOfAFoundPrinter)
{
    CTestPrinter printer;
    const std::vector<uint8_t> block = CPrinterHolder::FindPrinter("Office");
    // The block has 8 bytes of leading fields, then the driver, device and port names with their
    // ending zeros: 8 + 3 + 7 + 4 = 22.
    ASSERT_EQ(block.size(), std::size_t(2 + 6 + 3 + 11));
    // The fields at 0, 2 and 4 are the offsets of the names: "PS" at 8, "Office" at 8 + 3 = 11 and
    // "lpt" at 11 + 7 = 18.
    EXPECT_EQ(block[0], 8);
    EXPECT_EQ(block[2], 2 + 9);
    EXPECT_EQ(block[4], 2 + 6 + 10);
    EXPECT_EQ(CPrinterHolder::GetDeviceNameOf(block), "Office");
    EXPECT_TRUE(CPrinterHolder::FindPrinter("Nowhere").empty());
}

TEST(ScoreDocument, BarsAndBeatsToTicks)
{
    TScoreShape common;
    auto doc = MakeDocument(common);
    EXPECT_EQ(doc->BarBeatToTime(1, 1, 0), 0);
    // Bars and beats count from 1 and ticks from 0. A quarter beat has 480 ticks, so a 4/4 bar has
    // 4 * 480 = 1920.
    EXPECT_EQ(doc->BarBeatToTime(2, 1, 0), 1920);
    EXPECT_EQ(doc->BarBeatToTime(6, 1, 0), 5 * 1920); // past the last bar
    int bar = 0, beat = 0, tick = 0;
    doc->TimeToBarBeat(1920, bar, beat, tick);
    EXPECT_EQ(bar, 2);
    EXPECT_EQ(beat, 1);
    EXPECT_EQ(tick, 0);
    // The position lies 500 ticks past the end of the four bars. Counting goes on in bars of the
    // same length: bar 5, then 500 = 480 + 20, which is beat 2, tick 20.
    doc->TimeToBarBeat(4 * 1920 + 500, bar, beat, tick);
    EXPECT_EQ(bar, 5);
    EXPECT_EQ(beat, 2);
    EXPECT_EQ(tick, 20);
    EXPECT_EQ(doc->GetScoreLength(), 4 * 1920);

    TScoreShape waltz;
    waltz.numerator = 3;
    auto three = MakeDocument(waltz);
    // Beat 3 begins after two beats: 2 * 480 + 5 = 965.
    EXPECT_EQ(three->BarBeatToTime(1, 3, 5), 965);
}

TEST(ScoreDocument, TitleComesFromTheFileName)
{
    CZinDoc doc;
    // Just the last extension is cut off, so a dot inside the name stays.
    doc.SetTitle("song.v2.zin");
    EXPECT_EQ(doc.GetTitle(), "song.v2");
    doc.SetTitle("plain");
    EXPECT_EQ(doc.GetTitle(), "plain");
    doc.SetPathName("/tmp/x.zin");
    // A null title makes the document untitled again and must also drop its path, which is set
    // beforehand to show this.
    doc.SetTitle(nullptr);
    EXPECT_EQ(doc.GetTitle(), "Untitled");
    EXPECT_TRUE(doc.GetPathName().empty());
}

TEST(ScoreDocument, NewDocumentHasItsTitleBlocksAndCursor)
{
    CZinDoc doc;
    EXPECT_STREQ(doc.GetTitleText(0).lines[0].text, "Title");
    EXPECT_EQ(doc.GetTitleText(0).lines[0].style.size, 24);
    EXPECT_EQ(doc.GetTitleText(0).lines[0].style.style, 1);
    EXPECT_EQ(doc.GetTitleText(2).alignment, TTitleText::kAlignRight);
    EXPECT_EQ(doc.GetTitleText(3).yOffset, -360);
    EXPECT_STREQ(doc.GetTitleText(6).lines[0].text, "Page #P");
    EXPECT_EQ(doc.GetTitleText(7).kind, TTitleText::kFooter);
    EXPECT_EQ(doc.GetCursor().velocity, 80);
    EXPECT_EQ(doc.GetCursor().allVoices, 1);
    // Choosing one voice ends the all-voices state; the value 0x8000 below brings it back and sets
    // the voice to 0.
    doc.SetCurrentVoice(3);
    EXPECT_EQ(doc.GetCursor().voice, 3);
    EXPECT_EQ(doc.GetCursor().allVoices, 0);
    doc.SetCurrentVoice(0x8000);
    EXPECT_EQ(doc.GetCursor().voice, 0);
    EXPECT_EQ(doc.GetCursor().allVoices, 1);
}

TEST(ScoreDocument, SaveReplacesTheFileOnlyWhenItWasWritten)
{
    namespace fs = std::filesystem;
    // The process id in the folder's name keeps test runs that happen at the same time apart.
    const fs::path folder = fs::temp_directory_path() / ("zin-save-" + std::to_string(getpid()));
    fs::create_directories(folder);
    auto doc = MakeDocument();
    const fs::path target = folder / "score.zin";
    ASSERT_TRUE(doc->OnSaveDocument(target.string().c_str()));
    EXPECT_EQ(doc->GetTitle(), "score");
    CZinDoc opened;
    ASSERT_TRUE(opened.OnOpenDocument(target.string().c_str()));
    EXPECT_EQ(opened.GetScore().GetBarCount(), 4);

    // A target that cannot be replaced: the save fails, and nothing is left behind.
    const fs::path blocked = folder / "blocked.zin";
    // A directory with something in it stands at the target's path, so a file cannot be put in its
    // place.
    fs::create_directories(blocked / "inside");
    ClearRecordedMessageBoxes();
    EXPECT_FALSE(doc->OnSaveDocument(blocked.string().c_str()));
    EXPECT_EQ(GetRecordedMessageBoxes().size(), 1u);
    EXPECT_TRUE(fs::is_directory(blocked / "inside"));
    int entries = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        entries += entry.path().filename().string()[0] == '.' ? 100 : 1;
    // The score file and the blocked directory count 1 each. A name beginning with a dot counts
    // 100, so a temporary file left under such a name would make the total at least 102.
    EXPECT_EQ(entries, 2);
    fs::remove_all(folder);
}

TEST(ScoreDocument, ForeignFilesAreRefusedWithAMessageAndChangeNothing)
{
    auto doc = MakeDocument();
    // The document's saved form serves as its fingerprint: the same bytes after a refused file
    // mean that the score was not touched.
    const TBytes before = SaveBytes(*doc);
    for (const char* name : {"tune.MID", "tune.enc", "tune.mus"}) {
        const std::string path =
            (std::filesystem::temp_directory_path() / (std::to_string(getpid()) + name)).string();
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before it is opened below.
        std::ofstream(path) << "MThd";
        ClearRecordedMessageBoxes();
        EXPECT_FALSE(doc->OnOpenDocument(path.c_str())) << name;
        EXPECT_EQ(GetRecordedMessageBoxes().size(), 1u) << name;
        EXPECT_EQ(SaveBytes(*doc), before) << name;
        std::remove(path.c_str());
    }
}

// An importer that builds a small score from any MIDI file.
class CFakeImporter : public IScoreInterchange
{
public:
    int16_t ImportMidiFile(CZinDoc& document, const void*, std::size_t, const char*) override
    {
        // Ignores the file's contents and builds the default shape of four bars. Build leaves the
        // passes to its caller, so the score is renumbered and its systems laid out here before 0
        // is returned for success.
        CScore& score = document.GetScore();
        CTestScore::Build(score, TScoreShape{});
        score.Renumber();
        for (int16_t l = 0; l < score.GetLineCount(); ++l)
            score.GetLine(l)->Layout();
        return 0;
    }
};

TEST(ScoreDocument, MidiFileNamesTheScoreWhateverTheExtensionsCase)
{
    CFakeImporter importer;
    // The importer is a local object installed globally, so it must be withdrawn before the test
    // returns.
    SetScoreInterchange(&importer);
    const std::string path =
        (std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "Etude.MID"))
            .string();
    std::ofstream(path) << "MThd";
    CZinDoc doc;
    EXPECT_TRUE(doc.OnOpenDocument(path.c_str()));
    // The title is the file's name without its extension; the process id in front belongs to the
    // name and stays.
    EXPECT_STREQ(doc.GetTitleText(0).lines[0].text, (std::to_string(getpid()) + "Etude").c_str());
    EXPECT_EQ(doc.GetScore().GetBarCount(), 4);
    SetScoreInterchange(nullptr);
    std::remove(path.c_str());
}
