// Extract Parts: which tracks make a part, the parts' and voice groups' file names, the limits
// that allow extracting, and that the source score stays as it was.
#include "model/DocTestSupport.h"

#include "editing/BarFill.h"
#include "model/NewScoreSettings.h"

#include "model/Line.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "model/Bar.h"
#include "model/KindRegistry.h"
#include "notation/BarNumber.h"
#include "notation/Note.h"
#include "notation/RawNote.h"
#include "platform/MessageBox.h"
#include "shell/Assembly.h"
#include "shell/Extracter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class ExtracterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_assembly = std::make_unique<CAssembly>();
        ClearRecordedMessageBoxes();
        ClearMessageBoxAnswers();
        m_folder = fs::temp_directory_path() / ("zin-extract-" + std::to_string(getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override
    {
        m_doc.reset();
        m_assembly.reset();
        ClearMessageBoxAnswers();
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }
    CZinDoc& Make(int tracks, std::initializer_list<const char*> names)
    {
        TScoreShape shape;
        shape.tracks = tracks;
        m_doc = MakeDocument(shape);
        int t = 0;
        for (const char* name : names)
            m_doc->GetScore().GetTrack(int16_t(t++))->SetName(name);
        return *m_doc;
    }
    CRawNote& AddNote(int track, int bar, int voice, int time)
    {
        CTrkBar& trkBar = *m_doc->GetScore().GetTrkBar(int16_t(track), int16_t(bar));
        auto& note = trkBar.InsertNewItem(CNote::kKind, int16_t(time))->As<CRawNote>();
        note.SetVoice(voice);
        note.SetValueCode(kValueQuarter);
        note.Rec().headCount = 1;
        THeadRec head{};
        head.pitch = 60;
        head.duration = 480;
        note.SetHead(0, head);
        return note;
    }
    // The first live item of the kind in a track-bar of a part.
    static CBarItem* FirstOf(CZinDoc& part, int track, int bar, uint8_t kind)
    {
        for (CBarItem* item = part.GetScore().GetTrkBar(int16_t(track), int16_t(bar))->GetItems();
             item && !item->IsEnd() && item->Header().length > 0; item = item->GetNext())
            if (!item->IsDeleted() && item->Header().kind == kind)
                return item;
        return nullptr;
    }
    std::vector<std::string> Written() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string Base() const { return (m_folder / "song").string(); }

    std::unique_ptr<CAssembly> m_assembly;
    std::unique_ptr<CZinDoc> m_doc;
    fs::path m_folder;
};

TEST_F(ExtracterTest, BracedTracksStartAsOnePartOnlyTheCurrentTrackSelected)
{
    CZinDoc& doc = Make(3, {"Flute", "Piano", "Bass"});
    doc.GetScore().GetLine(0)->AddBracket(1, 1, 2, false);
    doc.GetCursor().trackIndex = 1;
    CExtracter extracter(doc);
    extracter.InitRows();
    const auto& rows = extracter.Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0].partBreak);
    EXPECT_FALSE(rows[1].partBreak);
    EXPECT_TRUE(rows[2].partBreak);
    EXPECT_FALSE(rows[0].selected);
    EXPECT_TRUE(rows[1].selected);
    EXPECT_EQ(rows[1].name, "Piano");

    // Both braced tracks go into one file named after the first.
    for (auto& row : extracter.Rows())
        row.selected = row.track != 0;
    std::vector<std::string> written;
    ASSERT_TRUE(extracter.ExtractParts(Base(), &written));
    EXPECT_EQ(Written(), std::vector<std::string>{"song-Piano.zin"});
    CZinDoc part;
    ASSERT_TRUE(part.OnOpenDocument((m_folder / "song-Piano.zin").string().c_str()));
    EXPECT_EQ(part.GetScore().GetTrackCount(), 2);
}

TEST_F(ExtracterTest, APartOfAScoreOfManyPagesPullsItsSystemsUpOntoFewerPages)
{
    // One system of six staves a page: a part of one staff leaves pages empty as its systems
    // are pulled up, and the emptied pages go.
    TScoreShape shape;
    shape.tracks = 6;
    shape.bars = 16;
    shape.barsPerLine = 2;
    shape.linesPerPage = 1;
    m_doc = MakeDocument(shape);
    AddNote(0, 0, 0, 0);
    ASSERT_GT(m_doc->GetScore().GetPageCount(), 4);
    CExtracter extracter(*m_doc);
    extracter.InitRows();
    extracter.Rows().front().selected = true;
    ASSERT_TRUE(extracter.ExtractParts(Base()));
    ASSERT_EQ(Written().size(), 1u);
    CZinDoc part;
    ASSERT_TRUE(part.OnOpenDocument((m_folder / Written().front()).string().c_str()));
    EXPECT_EQ(part.GetScore().GetTrackCount(), 1);
    EXPECT_LT(part.GetScore().GetPageCount(), m_doc->GetScore().GetPageCount());
}

TEST_F(ExtracterTest, PartsOfOneNameAreNumberedAndTheSourceStaysAsItWas)
{
    CZinDoc& doc = Make(3, {"Violin", "Violin", "Cello"});
    AddNote(0, 0, 0, 0);
    const TBytes before = SaveBytes(doc);
    CExtracter extracter(doc);
    extracter.InitRows();
    for (auto& row : extracter.Rows())
        row.selected = true;
    ASSERT_TRUE(extracter.ExtractParts(Base()));
    EXPECT_EQ(Written(), (std::vector<std::string>{"song-Cello.zin", "song-Violin#1.zin",
                                                   "song-Violin#2.zin"}));
    EXPECT_EQ(SaveBytes(doc), before);

    // Existing files: asked once; Yes replaces them all.
    QueueMessageBoxAnswer(IDYES);
    ASSERT_TRUE(extracter.ExtractParts(Base()));
    EXPECT_EQ(GetRecordedMessageBoxes().size(), 1u);
}

TEST_F(ExtracterTest, AnUnnamedStaffGivesItsPartTheNameTheTrackGoesBy)
{
    // A piano's lower staff has no name of its own: taken out alone, or split into voices, its
    // part is "Track 2", never a file named after nothing.
    CZinDoc& doc = Make(2, {"Piano", ""});
    doc.GetScore().GetLine(0)->AddBracket(kBracketBrace, 0, 1, false);
    AddNote(1, 0, 1, 0);
    CExtracter extracter(doc);
    extracter.InitRows();
    EXPECT_EQ(extracter.Rows()[1].name, "Track 2");
    for (auto& row : extracter.Rows())
        row.selected = row.track == 1;
    ASSERT_TRUE(extracter.ExtractParts(Base()));
    extracter.Rows()[0].split = extracter.Rows()[1].split = 1;
    ASSERT_TRUE(extracter.ExtractParts(Base()));
    EXPECT_EQ(Written(), (std::vector<std::string>{"song-Track 2 2.zin", "song-Track 2.zin"}));
}

TEST_F(ExtracterTest, SplitPartsWriteOneFilePerVoiceGroupWithItems)
{
    CZinDoc& doc = Make(1, {"Choir"});
    for (int voice : {0, 1, 2, 3, 4, 5})
        AddNote(0, 0, voice, 0);
    AddNote(0, 1, 7, 0);
    CExtracter extracter(doc);
    extracter.InitRows();
    extracter.Rows()[0].selected = true;
    extracter.Rows()[0].split = 2;
    ASSERT_TRUE(extracter.ExtractParts(Base()));
    EXPECT_EQ(Written(), (std::vector<std::string>{"song-Choir 1&2.zin", "song-Choir 3&4.zin",
                                                   "song-Choir 5&6.zin", "song-Choir 7&8.zin"}));
    CZinDoc part;
    ASSERT_TRUE(part.OnOpenDocument((m_folder / "song-Choir 7&8.zin").string().c_str()));
    int notes = 0;
    for (CBarItem* item = part.GetScore().GetTrkBar(0, 1)->GetItems(); item && !item->IsEnd();
         item = item->GetNext())
        if (item->IsNote()) {
            ++notes;
            EXPECT_EQ(item->GetVoice(), 1);
        }
    EXPECT_EQ(notes, 1);

    // Voices 7 and 8 empty: no file for them.
    fs::remove_all(m_folder);
    fs::create_directories(m_folder);
    doc.GetScore().GetTrkBar(0, 1)->GetItems()->MarkDeleted();
    ASSERT_TRUE(extracter.ExtractParts(Base()));
    EXPECT_EQ(Written().size(), 3u);
    EXPECT_EQ(CExtracter::VoiceGroupName("Choir", 0, 3), "Choir 1,2&3");
    EXPECT_EQ(CExtracter::VoiceGroupName("Choir", 4, 1), "Choir 5");
}

TEST_F(ExtracterTest, APartShowsWrittenPitchAndOnlyTheBracketsOfItsStaves)
{
    CZinDoc& doc = Make(3, {"Clarinet", "Piano", "Piano"});
    doc.GetScore().GetTrack(0)->SetTransposition(2); // a B-flat instrument
    doc.GetScore().GetLine(0)->AddBracket(kBracketBrace, 1, 2, false);
    AddNote(0, 0, 0, 0);
    CExtracter extracter(doc);
    extracter.InitRows();
    // The clarinet alone, and the piano's upper staff alone.
    extracter.TogglePartBreak(1);
    for (auto& row : extracter.Rows())
        row.selected = row.track != 2;
    ASSERT_TRUE(extracter.ExtractParts(Base()));
    EXPECT_FALSE(doc.GetScore().Switches().transposedDisplay);

    CZinDoc clarinet;
    ASSERT_TRUE(clarinet.OnOpenDocument((m_folder / "song-Clarinet.zin").string().c_str()));
    EXPECT_TRUE(clarinet.GetScore().Switches().transposedDisplay);
    CBarItem* note = clarinet.GetScore().GetTrkBar(0, 0)->GetItems();
    while (note && !note->IsEnd() && !note->IsNote())
        note = note->GetNext();
    ASSERT_TRUE(note && note->IsNote());
    EXPECT_EQ(note->As<CRawNote>().GetHead(0).pitch, 62); // the C sounds, the D is written

    CZinDoc piano;
    ASSERT_TRUE(piano.OnOpenDocument((m_folder / "song-Piano#2.zin").string().c_str()));
    ASSERT_EQ(piano.GetScore().GetTrackCount(), 1);
    for (int16_t l = 0; l < piano.GetScore().GetLineCount(); ++l)
        for (int slot = 0; slot < 4; ++slot)
            EXPECT_EQ(piano.GetScore().GetLine(l)->GetStaff(0)->GetBracket(slot).kind, 0)
                << "system " << l << ", slot " << slot;
}

TEST_F(ExtracterTest, VoiceGroupsTakeThePartsStemsAndHeadsComeBackFromLeftOutStaves)
{
    CZinDoc& doc = Make(2, {"Piano", "Left hand"});
    // A C below the treble staff with its stem down, drawn on the staff below, in voice 2.
    CRawNote& low = AddNote(0, 0, 1, 0);
    THeadRec head = low.GetHead(0);
    head.line = -6;
    head.trill = uint8_t(1 << 5);
    low.SetHead(0, head);
    low.SetStemUp(false);
    // A note on the middle line, of voice 3, whose stem stands up.
    AddNote(0, 0, 2, 480).SetStemUp(true);
    CExtracter extracter(doc);
    extracter.InitRows();
    extracter.Rows()[0].selected = true;
    extracter.Rows()[1].selected = false;

    // Single voices: automatic stems; voices in pairs: the first up, the second down.
    struct Case
    {
        int split;
        const char* file;
        bool stemUp;
    };
    const Case kCases[] = {
        {1, "song-Piano 2.zin", true},
        {1, "song-Piano 3.zin", false},
        {2, "song-Piano 1&2.zin", false},
        {2, "song-Piano 3&4.zin", true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.file);
        extracter.Rows()[0].split = c.split;
        ASSERT_TRUE(extracter.ExtractParts(Base()));
        CZinDoc part;
        ASSERT_TRUE(part.OnOpenDocument((m_folder / c.file).string().c_str()));
        CBarItem* item = FirstOf(part, 0, 0, CNote::kKind);
        ASSERT_NE(item, nullptr);
        auto& note = item->As<CRawNote>();
        EXPECT_EQ(note.IsStemUp(), c.stemUp);
        // The lower staff is not in the part: the head is drawn on its own staff again, with
        // its pitch.
        EXPECT_EQ(CRawNote::GetStaffOffset(note.GetHead(0)), 0);
        EXPECT_EQ(note.GetHead(0).pitch, 60);
    }
}

TEST_F(ExtracterTest, APartsBarsLoseTheScoresMultiBarRestsAndNumberPlaces)
{
    TScoreShape shape;
    shape.tracks = 1;
    shape.bars = 6;
    m_doc = MakeDocument(shape);
    CZinDoc& doc = *m_doc;
    CScore& score = doc.GetScore();
    score.GetTrack(0)->SetName("Horn");
    AddNote(0, 0, 0, 0);
    score.MakeMultiRests(0, int16_t(score.GetBarCount() - 1), 2, 99, nullptr);
    score.Renumber();
    ASSERT_GT(score.GetBar(1)->Rec().multiRestSpan, 0);
    // Bar 3 numbered above the staff's right end in large type.
    unsigned char record[CBarNumber::kLength] = {};
    auto* number = reinterpret_cast<CBarNumber*>(record);
    number->Header().length = CBarNumber::kLength;
    ConstructItemOfKind(CBarNumber::kKind, number);
    number->InitDefaults();
    number->Rec().x = 400;
    number->Rec().y = 900;
    number->Rec().font.size = 16;
    score.GetBar(2)->ReplaceBarNumber(*number);
    score.Renumber();

    CExtracter extracter(doc);
    extracter.InitRows();
    extracter.SetMultiRests(false, 2, 99);
    ASSERT_TRUE(extracter.ExtractParts(Base()));
    CZinDoc part;
    ASSERT_TRUE(part.OnOpenDocument((m_folder / "song-Horn.zin").string().c_str()));
    for (int16_t b = 0; b < part.GetScore().GetBarCount(); ++b) {
        EXPECT_EQ(part.GetScore().GetBar(b)->Rec().multiRestSpan, 0) << b;
        EXPECT_EQ(FirstOf(part, 0, b, 39), nullptr) << b;
    }
    CBarItem* partNumber = part.GetScore().GetBar(2)->GetCachedBarNumber();
    ASSERT_NE(partNumber, nullptr);
    const TBarNumberRec& placed = partNumber->As<CBarNumber>().Rec();
    EXPECT_EQ(placed.x, 0);
    EXPECT_EQ(placed.y, -360);
    EXPECT_EQ(placed.font.size, 10);
}

// A part of a new single-staff score whose music fills its first bar alone: the systems after
// the first start at the margin (the second one took the first one's indent for the names), and
// the empty bars up to the last join the multi-bar rests (the last one stood alone on a system).
TEST_F(ExtracterTest, APartsLaterSystemsStartAtTheMarginAndItsLastEmptyBarJoinsARest)
{
    const TNewScoreSettings saved = gNewScoreSettings;
    gNewScoreSettings.SetDefaults();
    gNewScoreSettings.scoreType = kNewScoreSingleStaff;
    m_doc = std::make_unique<CZinDoc>();
    const bool made = m_doc->OnNewDocument();
    gNewScoreSettings = saved;
    ASSERT_TRUE(made);
    CScore& score = m_doc->GetScore();
    ASSERT_GT(score.GetLineCount(), 2);
    std::string sixteenths;
    for (int n = 0; n < 16; ++n)
        sixteenths += (n % 2 ? "n60/5 " : "n61/5 ");
    std::string why;
    ASSERT_TRUE(FillTrkBar(*score.GetTrkBar(0, 0), sixteenths, why)) << why;

    CExtracter extracter(*m_doc);
    extracter.InitRows();
    extracter.SetMultiRests(true, extracter.GetMinimum(), extracter.GetMaximum());
    ASSERT_TRUE(extracter.ExtractParts(Base()));
    const std::vector<std::string> written = Written();
    ASSERT_EQ(written.size(), 1u);
    CZinDoc part;
    ASSERT_TRUE(part.OnOpenDocument((m_folder / written[0]).string().c_str()));
    CScore& extracted = part.GetScore();
    ASSERT_GE(extracted.GetLineCount(), 2);
    for (int16_t l = 1; l < extracted.GetLineCount(); ++l)
        EXPECT_EQ(extracted.GetLine(l)->Rec().leftIndent, 0) << "system " << l;
    const int16_t last = int16_t(extracted.GetBarCount() - 1);
    EXPECT_NE(extracted.GetBar(last)->Rec().barFlags & kBarInMultiRest, 0);
}

TEST_F(ExtracterTest, FileNamesStayInTheFolderInUtf8WithinTheNameLimit)
{
    struct Case
    {
        std::string name;
        std::string file;
    };
    const Case kCases[] = {
        {"Fl/Picc", "b-Fl-Picc.zin"},     {"a\\b", "b-a-b.zin"}, {"x\ty\x7f", "b-x-y-.zin"},
        {"Caf\xE9", "b-Caf\xC3\xA9.zin"}, {"..", "b-...zin"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(CExtracter::PartPath("/tmp/parts/b", c.name), "/tmp/parts/" + c.file) << c.name;
    const std::string longName(400, '\xE9');
    const fs::path path = CExtracter::PartPath("/tmp/parts/b", longName);
    EXPECT_EQ(path.parent_path(), fs::path("/tmp/parts"));
    EXPECT_LE(path.filename().string().size(), 255u);
    EXPECT_EQ(path.extension(), ".zin");
    const std::string stem = path.stem().string();
    EXPECT_EQ((stem.size() - 2) % 2, 0u); // whole two-byte characters after "b-"
}

TEST_F(ExtracterTest, GridEditsMoveRowsBreaksSelectionsAndSplits)
{
    // Four rows A B C D; breaks shown as "|" after a row.
    auto shape = [](const CExtracter& extracter) {
        std::string text;
        for (const auto& row : const_cast<CExtracter&>(extracter).Rows())
            text += row.name + (row.partBreak ? "|" : "");
        return text;
    };
    struct Case
    {
        int from;
        int to; // the row it is put before; 4 after the last
        const char* rows;
    };
    const Case kCases[] = {
        {0, 2, "BACD|"},   // a moved row loses its break
        {2, 0, "CA|BD|"},  // ... and takes none from its new place
        {3, 1, "A|DBC|"},  // the break it had passes to the row above where it was
        {1, 4, "A|CD|B|"}, // put after the last row: it ends a part
        {1, 1, "A|BCD|"},  // dropped on itself
        {1, 2, "A|BCD|"},  // just below itself
        {3, 4, "A|BC|D|"}, // the last row below the end: the row before it ends a part
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        CExtracter extracter(Make(4, {"A", "B", "C", "D"}));
        extracter.InitRows();
        // B, C and D make one part.
        extracter.TogglePartBreak(1);
        extracter.TogglePartBreak(2);
        extracter.MoveRow(c.from, c.to);
        EXPECT_EQ(shape(extracter), c.rows);
    }

    CExtracter extracter(Make(3, {"A", "B", "C"}));
    extracter.InitRows();
    extracter.TogglePartBreak(2); // the last row always ends a part
    EXPECT_TRUE(extracter.Rows()[2].partBreak);
    extracter.ToggleSelected(1, true); // with Alt: the later rows take the new state
    EXPECT_EQ(extracter.CountSelected(), 3);
    extracter.ToggleSelected(2, false);
    EXPECT_EQ(extracter.CountSelected(), 2);
    extracter.SetSplit(0, 9, true);
    EXPECT_EQ(extracter.Rows()[2].split, CExtracter::kMaxSplit);
    extracter.SetSplit(1, 0, false);
    EXPECT_EQ(extracter.Rows()[1].split, 0);
    EXPECT_EQ(extracter.Rows()[2].split, CExtracter::kMaxSplit);
}

TEST_F(ExtracterTest, TheLimitsComeFromTheDocumentAndGoBackWhenUsed)
{
    CZinDoc& doc = Make(1, {"Solo"});
    doc.GetEngraver().m_multiRestMinimum = 3;
    doc.GetEngraver().m_multiRestMaximum = 12;
    CExtracter extracter(doc);
    extracter.InitRows();
    EXPECT_EQ(extracter.GetMinimum(), 3);
    EXPECT_EQ(extracter.GetMaximum(), 12);
    extracter.SetMultiRests(false, 5, 40);
    ASSERT_TRUE(extracter.ExtractParts(Base()));
    EXPECT_EQ(doc.GetEngraver().m_multiRestMaximum, 12); // not used: not kept
    extracter.SetMultiRests(true, 5, 40);
    ASSERT_TRUE(extracter.ExtractParts(Base()));
    EXPECT_EQ(doc.GetEngraver().m_multiRestMinimum, 5);
    EXPECT_EQ(doc.GetEngraver().m_multiRestMaximum, 40);
}

TEST_F(ExtracterTest, TheLimitsAllowExtractingOnlyWhileTheMinimumIsBelowTheMaximum)
{
    CExtracter extracter(Make(1, {"Solo"}));
    extracter.SetMultiRests(true, 4, 4);
    EXPECT_FALSE(extracter.CanExtract());
    extracter.SetMultiRests(true, 0, 0);
    EXPECT_EQ(extracter.GetMinimum(), 1);
    EXPECT_FALSE(extracter.CanExtract());
    extracter.SetMultiRests(true, 2, 9);
    EXPECT_TRUE(extracter.CanExtract());
}

} // namespace

#include "platform/FileDialog.h"
#include "platform/ui/DialogAnswers.h"
#include "resources/CommandIds.h"

namespace {

TEST_F(ExtracterTest, TheCommandAsksForTheLimitsAndTheBaseName)
{
    CZinDoc& doc = Make(2, {"Oboe", "Horn"});
    doc.GetCursor().trackIndex = 1;
    std::vector<std::string> failures;
    SetDialogAnswerFailureHandler(
        [&failures](const TDialogAnswer&, const std::string& why) { failures.push_back(why); });

    // Minimum 4 and maximum 4: OK cannot be pressed (the answer is refused), nothing is written.
    QueueDialogAnswer({266, {{6, "4"}, {7, "4"}}, true, "test"});
    doc.DoCommand(kCmdExtractParts);
    EXPECT_TRUE(failures.empty());
    ASSERT_FALSE(GetDialogAnswerResults().empty());
    EXPECT_EQ(GetDialogAnswerResults().back().outcome, EDialogAnswerOutcome::kRefused);
    EXPECT_TRUE(Written().empty());

    // The base name comes from the file chosen, less "-part" and the extension.
    ClearRecordedFileDialogs();
    QueueDialogAnswer({266, {{5, "0"}, {6, "2"}, {7, "9"}}, true, "test"});
    QueueFileDialogAnswer((m_folder / "song-part.zin").string());
    doc.DoCommand(kCmdExtractParts);
    EXPECT_EQ(Written(), std::vector<std::string>{"song-Horn.zin"});
    ASSERT_EQ(GetRecordedFileDialogs().size(), 1u);
    EXPECT_EQ(GetRecordedFileDialogs()[0].fileName, doc.GetPlainTitle() + "-part");

    // The document remembers it: the next time it is offered in its folder.
    ClearRecordedFileDialogs();
    QueueDialogAnswer({266, {}, true, "test"});
    doc.DoCommand(kCmdExtractParts);
    ASSERT_EQ(GetRecordedFileDialogs().size(), 1u);
    EXPECT_EQ(GetRecordedFileDialogs()[0].fileName, "song-part");
    EXPECT_EQ(fs::path(GetRecordedFileDialogs()[0].folder), m_folder);
    SetDialogAnswerFailureHandler(nullptr);
}

} // namespace
