// MIDI file import through the document's open path, as the program is put together: the scan
// and staff guess, the staves built, the title lines, and the refusal of bad files; also the
// public test files and damaged copies of them.
#include "ImportCheck.h"
#include "MidiBuilder.h"

#include "foundation/Errors.h"
#include "foundation/FileLocator.h"
#include "interchange/ImportTable.h"
#include "interchange/MidiImportOptions.h"
#include "interchange/MidiImporter.h"
#include "interchange/SplitTitleText.h"
#include "model/Line.h"
#include "model/Score.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "model/TrkBarItems.h"
#include "model/ZinDoc.h"
#include "platform/Fonts.h"
#include "platform/MessageBox.h"
#include "platform/ui/DialogAnswers.h"
#include "shell/Assembly.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

namespace {

namespace fs = std::filesystem;

constexpr unsigned kImportDialog = 254;

class MidiImport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_assembly = std::make_unique<CAssembly>();
        ASSERT_TRUE(m_assembly->Ready()) << GetMusicFontPath();
        SetMessageBoxTestMode(true);
        RequireDialogAnswers(true);
        ClearRecordedMessageBoxes();
        m_folder = fs::temp_directory_path() /
                   ("zin-midi-import-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_folder);
    }
    void TearDown() override
    {
        SetMidiImportOptions(nullptr);
        RequireDialogAnswers(false);
        ClearDialogAnswers();
        m_assembly.reset();
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }
    // The document holding the file opened as the editor opens it; null when refused.
    std::unique_ptr<CZinDoc> Open(const TMidiBytes& bytes, const char* name = "piece.mid")
    {
        const fs::path path = m_folder / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return OpenPath(path);
    }
    // The "Import File" dialog is answered with OK.
    std::unique_ptr<CZinDoc> OpenPath(const fs::path& path)
    {
        TDialogAnswer answer;
        answer.templateId = kImportDialog;
        QueueDialogAnswer(answer);
        auto doc = std::make_unique<CZinDoc>();
        const bool opened = doc->OnOpenDocument(path.string().c_str());
        ClearDialogAnswers();
        if (!opened)
            return nullptr;
        ExpectSoundImport(*doc, path.filename().string());
        return doc;
    }
    // The rows the staff guess proposes for the file.
    TImportTable Rows(const TMidiBytes& bytes)
    {
        TImportTable seen;
        TMidiImportOptions options;
        options.inspect = [&seen](const TImportTable& table) {
            seen = table;
            return false;
        };
        SetMidiImportOptions(&options);
        Open(bytes);
        SetMidiImportOptions(nullptr);
        return seen;
    }
    static int CountRawNotes(CScore& score, int track)
    {
        int n = 0;
        for (int16_t b = 0; b < score.GetBarCount(); ++b)
            for (CBarItem* item = score.GetTrkBar(int16_t(track), b)->GetItems();
                 item->Rec().item.kind != 255; item = item->GetNext())
                n += item->Rec().item.kind == trkbar::kKindRawNote && !item->IsDeleted() ? 1 : 0;
        return n;
    }

    std::unique_ptr<CAssembly> m_assembly;
    fs::path m_folder;
};

TMidiBytes MidiImportThreeChannels()
{
    CMidiTrackBuilder track;
    track.Meta(0, 0x03, "Band")
        .Note(0, 0, 72, 480)
        .Note(0, 1, 48, 480)
        .Note(0, 9, 36, 240)
        .Note(3000, 0, 74, 480)
        .End();
    return MakeMidiFile(0, 480, {track});
}

TEST_F(MidiImport, FormatZeroChannelsBecomeRows)
{
    const TImportTable table = Rows(MidiImportThreeChannels());
    EXPECT_TRUE(table.mapChannels);
    ASSERT_EQ(table.rowCount, 3);
    EXPECT_EQ(table.rows[0].channel, 0);
    EXPECT_EQ(table.rows[1].channel, 1);
    EXPECT_EQ(table.rows[2].channel, 9);
    EXPECT_EQ(table.rows[2].clef, kImportPercussion);
    EXPECT_EQ(table.rows[1].clef, kImportBass);
    EXPECT_EQ(table.rows[0].clef, kImportTreble);
    EXPECT_EQ(std::string(table.rows[0].name), "Track1-1");
    EXPECT_EQ(table.barCount, 3);
}

TEST_F(MidiImport, FormatOneRowsAndTheKeyboardSplit)
{
    CMidiTrackBuilder conductor;
    conductor.Meta(0, 0x03, "Title one;Title two").End();
    CMidiTrackBuilder piano;
    piano.Meta(0, 0x03, "Grand Piano")
        .Note(0, 0, 36, 480)
        .Note(0, 0, 84, 480)
        .Note(0, 0, 70, 480)
        .End();
    CMidiTrackBuilder empty;
    empty.Meta(0, 0x03, "Words only").End();
    CMidiTrackBuilder twoChannels;
    twoChannels.Note(0, 2, 60, 480).Note(0, 3, 62, 480).End();
    const TMidiBytes file = MakeMidiFile(1, 480, {conductor, piano, empty, twoChannels});

    const TImportTable table = Rows(file);
    EXPECT_FALSE(table.mapChannels);
    ASSERT_EQ(table.rowCount, 3);
    EXPECT_EQ(std::string(table.rows[0].name), "Grand Piano");
    EXPECT_EQ(table.rows[0].splitKey, 60);
    EXPECT_EQ(table.rows[1].include, 0);
    EXPECT_EQ(table.rows[1].channel, 0);
    EXPECT_EQ(table.rows[2].voices, 1);
    EXPECT_EQ(table.CountIncluded(), 2);

    TMidiImportOptions manual;
    manual.manual = true;
    SetMidiImportOptions(&manual);
    std::unique_ptr<CZinDoc> doc = Open(file);
    SetMidiImportOptions(nullptr);
    ASSERT_TRUE(doc);
    CScore& score = doc->GetScore();
    ASSERT_EQ(score.GetTrackCount(), 3); // the piano's two staves and the two-channel track
    EXPECT_EQ(score.GetTrack(1)->GetClef(), 1);
    EXPECT_EQ(CountRawNotes(score, 0), 2);
    EXPECT_EQ(CountRawNotes(score, 1), 1);
    EXPECT_EQ(CountRawNotes(score, 2), 2);
    EXPECT_EQ(std::string(doc->GetTitleText(0).lines[0].text), "Title one");
    EXPECT_EQ(std::string(doc->GetTitleText(0).lines[1].text), "Title two");
}

TEST_F(MidiImport, AStaffNamedAsALibraryInstrumentTakesItsAbbreviation)
{
    CMidiTrackBuilder conductor;
    conductor.End();
    CMidiTrackBuilder flute;
    flute.Meta(0, 0x03, "Flute").Note(0, 0, 72, 480).End();
    CMidiTrackBuilder other;
    other.Meta(0, 0x03, "Lead Synth").Note(0, 1, 72, 480).End();
    std::unique_ptr<CZinDoc> doc = Open(MakeMidiFile(1, 480, {conductor, flute, other}));
    ASSERT_TRUE(doc);
    CScore& score = doc->GetScore();
    ASSERT_EQ(score.GetTrackCount(), 2);
    EXPECT_EQ(std::string(score.GetTrack(0)->GetNameText(false)), "Fl.");
    EXPECT_EQ(std::string(score.GetTrack(1)->GetNameText(false)), "Lead Synth");
}

TEST_F(MidiImport, TheFileNameIsTheTitleUntilTheFileGivesOne)
{
    CMidiTrackBuilder unnamed;
    unnamed.Note(0, 0, 60, 480).End();
    std::unique_ptr<CZinDoc> doc = Open(MakeMidiFile(0, 480, {unnamed}), "Song of mine.mid");
    ASSERT_TRUE(doc);
    EXPECT_EQ(std::string(doc->GetTitleText(0).lines[0].text), "Song of mine");
    doc = Open(MidiImportThreeChannels(), "Song of mine.mid");
    ASSERT_TRUE(doc);
    EXPECT_EQ(std::string(doc->GetTitleText(0).lines[0].text), "Band");
    EXPECT_EQ(doc->GetScore().GetTrackCount(), 3);
}

TEST_F(MidiImport, TitleTextsSplitIntoLines)
{
    struct Case
    {
        std::string text;
        std::vector<std::string> lines;
    };
    const std::string seventy = "A rather long title made of words that goes on and on until "
                                "the end.";
    const Case kCases[] = {
        {"a;b", {"a", "b"}},
        {"One\r\nTwo", {"One", "Two"}},
        {seventy, {"A rather long title made of", "words that goes on and on until the end."}},
        {"1;2;3;4;5", {"1", "2", "3", "4"}},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(SplitTitleLines(c.text), c.lines) << c.text;
}

TEST_F(MidiImport, BadFilesAreRefused)
{
    CMidiTrackBuilder track;
    track.Note(0, 0, 60, 480).End();
    TMidiBytes timeCode = MakeMidiFile(0, 480, {track});
    timeCode[12] = 0xE7; // a negative division: time code
    TMidiBytes formatTwo = MakeMidiFile(0, 480, {track});
    formatTwo[9] = 2;
    TMidiBytes missingChunk = MakeMidiFile(1, 480, {track, track});
    missingChunk[11] = 3;
    const TMidiBytes notMidi = {'R', 'I', 'F', 'F', 0, 0, 0, 0};
    for (const TMidiBytes& bytes : {timeCode, formatTwo, missingChunk, notMidi}) {
        ClearRecordedMessageBoxes();
        EXPECT_EQ(Open(bytes), nullptr);
        EXPECT_FALSE(GetRecordedMessageBoxes().empty());
    }
}

// The public test files, and copies of them damaged at random places.
TEST_F(MidiImport, PublicFilesImportOrAreRefusedCleanly)
{
    const fs::path folder = fs::path(ZIN_TESTDATA_DIR) / "midi";
    if (!fs::exists(folder))
        GTEST_SKIP() << "no test files at " << folder;
    // Files without notes leave OK disabled: the import is cancelled, which is what is wanted.
    SetDialogAnswerFailureHandler([](const TDialogAnswer&, const std::string&) {});
    std::mt19937 random(34);
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".mid" && extension != ".MID"))
            continue;
        if (entry.file_size() > 200000)
            continue;
        ++files;
        std::unique_ptr<CZinDoc> doc = OpenPath(entry.path());
        if (doc) {
            EXPECT_GT(doc->GetScore().GetBarCount(), 0) << entry.path();
        }
        std::ifstream in(entry.path(), std::ios::binary);
        TMidiBytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (int copy = 0; copy < 3 && bytes.size() > 16; ++copy) {
            TMidiBytes damaged = bytes;
            for (int n = 0; n < 8; ++n)
                damaged[14 + random() % (damaged.size() - 14)] = uint8_t(random());
            damaged.resize(14 + random() % (damaged.size() - 14));
            Open(damaged, "damaged.mid");
        }
    }
    EXPECT_GT(files, 0);
    SetDialogAnswerFailureHandler(nullptr);
}

TEST_F(MidiImport, DrumStrokesHoldThroughTheirRests)
{
    CMidiTrackBuilder drums;
    // Short strokes on the four beats: each a quarter note of its drum voice, no rests between.
    drums.Note(0, 9, 36, 60).Note(420, 9, 36, 60).Note(420, 9, 36, 60).Note(420, 9, 36, 60).End();
    std::unique_ptr<CZinDoc> doc = Open(MakeMidiFile(0, 480, {drums}));
    ASSERT_TRUE(doc);
    CScore& score = doc->GetScore();
    ASSERT_EQ(score.GetTrackCount(), 1);
    ASSERT_TRUE(score.GetTrack(0)->IsPercussion());
    std::vector<int> notes, rests;
    int voice = -1;
    for (CBarItem* item = score.GetTrkBar(0, 0)->GetItems(); item->Rec().item.kind != 255;
         item = item->GetNext())
        if (!item->IsDeleted() && item->Rec().item.kind == trkbar::kKindNote) {
            notes.push_back(item->Rec().time);
            voice = item->GetVoice();
        }
    for (CBarItem* item = score.GetTrkBar(0, 0)->GetItems(); item->Rec().item.kind != 255;
         item = item->GetNext())
        if (!item->IsDeleted() && item->Rec().item.kind == trkbar::kKindRest &&
            item->GetVoice() == voice)
            rests.push_back(item->Rec().time);
    EXPECT_EQ(notes, (std::vector<int>{0, 480, 960, 1440}));
    EXPECT_TRUE(rests.empty());
}

TEST_F(MidiImport, FormatOneTracksPlayOnTheirChannelsAndDrumsAreNotSoloed)
{
    CMidiTrackBuilder conductor;
    conductor.End();
    CMidiTrackBuilder melody;
    melody.Meta(0, 0x03, "Melody").Note(0, 2, 72, 480).End();
    CMidiTrackBuilder drums;
    drums.Meta(0, 0x03, "Drums").Note(0, 9, 36, 120).End();
    std::unique_ptr<CZinDoc> doc = Open(MakeMidiFile(1, 480, {conductor, melody, drums}));
    ASSERT_TRUE(doc);
    CScore& score = doc->GetScore();
    ASSERT_EQ(score.GetTrackCount(), 2);
    EXPECT_EQ(score.GetTrack(0)->GetChannel(0), 2);
    EXPECT_EQ(score.GetTrack(1)->GetChannel(7), 9);
    for (int16_t t = 0; t < 2; ++t)
        EXPECT_EQ(score.GetTrack(t)->Rec().trackFlags & (kTrackMuted | kTrackSolo), 0) << t;
    EXPECT_NE(score.GetTrack(1)->Rec().staffFlags & kStaffFlatBeams, 0);
    EXPECT_EQ(score.GetTrack(1)->Rec().staffFlags & kStaffKeySignature, 0);
}

} // namespace

#include "model/Bar.h"

namespace {

// An accompaniment's chords after eighth rests, under a drum track's sixteenths, over eight bars:
// the systems are packed full, and every chord has a sharp.
TMidiBytes MidiImportChordsAfterRests()
{
    CMidiTrackBuilder conductor;
    conductor.Meta(0, 0x03, "Song").End();
    CMidiTrackBuilder chords;
    chords.Meta(0, 0x03, "Acc");
    auto chord = [&chords](uint32_t delta, uint32_t length) {
        chords.Add(delta, {0x90, 68, 90}).Add(0, {0x90, 72, 90}).Add(0, {0x90, 77, 90});
        chords.Add(length, {0x80, 68, 0}).Add(0, {0x80, 72, 0}).Add(0, {0x80, 77, 0});
    };
    for (int bar = 0; bar < 8; ++bar) {
        chord(240, 120);
        chord(0, 120);
        chord(0, 240);
        chord(0, 240);
        chord(0, 240);
        chords.Note(0, 0, 77, 240);
        chords.Add(480, {0x90, 60, 0}); // the bar's last quarter is silent
    }
    chords.End();
    CMidiTrackBuilder drums;
    drums.Meta(0, 0x03, "Drums");
    for (int stroke = 0; stroke < 8 * 16; ++stroke)
        drums.Note(0, 9, 42, 120);
    drums.End();
    return MakeMidiFile(1, 480, {conductor, chords, drums});
}

TEST_F(MidiImport, PackedSystemsKeepTheRoomTheirBarsNotesNeed)
{
    std::unique_ptr<CZinDoc> doc = Open(MidiImportChordsAfterRests());
    ASSERT_TRUE(doc);
    CScore& score = doc->GetScore();
    ASSERT_GT(score.GetLineCount(), 1);
    // A system holds at most half an inch more than its room: its bars may be drawn a little
    // narrower than they ask, never so much that a chord's sharp runs into the rest before it
    // (the opening clef, key and meter of a system are not room of its bars).
    for (int16_t b = 0; b < score.GetBarCount(); ++b) {
        CBar& bar = *score.GetBar(b);
        const int space = std::max<int>(bar.GetLine()->Rec().staffSpace, 1);
        const int asked = bar.Rec().minWidth * space / 120;
        EXPECT_GE(bar.Rec().noteWidth * 100, asked * 92) << "bar " << b;
    }
}

} // namespace

namespace {

// Shapes met in real songs whose imports once broke the checker's rules; each file is opened
// as the editor opens it, and the checker looks at the score (OpenPath).
struct TRealShape
{
    const char* name;
    TMidiBytes (*make)();
};

// A drum key struck twice at once and held across the beat: one unison, tied on once.
TMidiBytes MidiImportUnisonHeldAcrossTheBeat()
{
    CMidiTrackBuilder drums;
    drums.Note(0, 9, 38, 240).Add(120, {0x99, 36, 88}).Add(0, {0x99, 36, 100});
    drums.Add(355, {0x89, 36, 0}).Add(0, {0x89, 36, 0});
    drums.Note(5, 9, 38, 240).End();
    return MakeMidiFile(0, 480, {drums});
}

// A program change between short notes in a bar whose chords' accidentals push its notes right:
// the patch's mark stays between the notes it falls between.
TMidiBytes MidiImportPatchChangeAmongPushedNotes()
{
    CMidiTrackBuilder track;
    auto chord = [&track](uint32_t delta, std::initializer_list<int> keys, uint32_t length) {
        for (int key : keys) {
            track.Add(delta, {0x90, key, 100});
            delta = 0;
        }
        for (int key : keys) {
            track.Add(length, {0x80, key, 0});
            length = 0;
        }
    };
    chord(0, {63, 66, 69}, 324);
    chord(156, {63}, 108);
    chord(12, {66}, 52);
    track.Add(68, {0xC0, 33});
    chord(0, {69}, 108);
    chord(132, {62, 63, 67}, 217);
    chord(23, {60}, 324);
    track.End();
    return MakeMidiFile(0, 480, {track});
}

// A track of notes given by their start, key and length (ticks) on the channel.
struct TTimedNote
{
    uint32_t start;
    int key;
    uint32_t length;
};
CMidiTrackBuilder TrackOfNotes(int channel, std::vector<TTimedNote> notes)
{
    struct TEvent
    {
        uint32_t time;
        int status;
        int key;
    };
    std::vector<TEvent> events;
    for (const TTimedNote& note : notes) {
        events.push_back({note.start, 0x90 | channel, note.key});
        events.push_back({note.start + note.length, 0x80 | channel, note.key});
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const TEvent& a, const TEvent& b) { return a.time < b.time; });
    CMidiTrackBuilder track;
    uint32_t now = 0;
    for (const TEvent& event : events) {
        track.Add(event.time - now, {event.status, event.key, event.status & 0x10 ? 100 : 0});
        now = event.time;
    }
    track.End();
    return track;
}

// A bar whose notes play the middle of two triplets of eighths, the triplets' other eighths
// silent, then straight eighths.
TMidiBytes MidiImportTripletsWithSilentEighths()
{
    return MakeMidiFile(0, 480,
                        {TrackOfNotes(0, {{282, 64, 162},
                                          {648, 64, 172},
                                          {1135, 64, 172},
                                          {1485, 64, 98},
                                          {1610, 64, 95},
                                          {1732, 64, 108},
                                          {1845, 64, 92}})});
}

const TRealShape kRealShapes[] = {
    {"triplets with silent eighths", MidiImportTripletsWithSilentEighths},
    {"unison held across the beat", MidiImportUnisonHeldAcrossTheBeat},
    {"patch change among pushed notes", MidiImportPatchChangeAmongPushedNotes},
};

TEST_F(MidiImport, ShapesOfRealSongsImportWithinTheRules)
{
    for (const TRealShape& shape : kRealShapes) {
        SCOPED_TRACE(shape.name);
        EXPECT_TRUE(Open(shape.make()));
    }
}

} // namespace

namespace {

TEST_F(MidiImport, DrumsBeyondTheMapStandOnOrNearTheStaffWithoutAccidentals)
{
    // Every key from 27 to 51, a quarter each: more drums than a map holds, and keys 27-34 that
    // the shipped drum map does not know. Each stands on the staff or within a ledger or two of
    // it, as a drummer reads it, and no drum shows an accidental.
    const std::string savedFolder = gFileLocator.GetProgramFolder();
    gFileLocator.SetProgramFolder(fs::read_symlink("/proc/self/exe").parent_path().c_str());
    m_assembly->LoadLibraries(nullptr);
    gFileLocator.SetProgramFolder(savedFolder.c_str());
    std::vector<TTimedNote> notes;
    for (int key = 27; key <= 51; ++key)
        notes.push_back({uint32_t(key - 27) * 480, key, 400});
    std::unique_ptr<CZinDoc> doc = Open(MakeMidiFile(0, 480, {TrackOfNotes(9, notes)}));
    ASSERT_TRUE(doc);
    CScore& score = doc->GetScore();
    ASSERT_TRUE(score.GetTrack(0)->IsPercussion());
    std::vector<bool> seen(128, false);
    for (int16_t b = 0; b < score.GetBarCount(); ++b)
        for (CBarItem* item = score.GetTrkBar(0, b)->GetItems(); !item->IsEnd();
             item = item->GetNext()) {
            if (item->IsDeleted() || !item->IsNote())
                continue;
            const auto& note = item->As<CRawNote>();
            for (int h = 0; h < note.GetHeadCount(); ++h) {
                const THeadRec head = note.GetHead(h);
                seen[head.pitch] = true;
                EXPECT_LE(std::abs(head.line), 10) << "key " << int(head.pitch);
                EXPECT_EQ(CRawNote::GetAccidental(head), kAccNone) << "key " << int(head.pitch);
            }
        }
    for (int key = 27; key <= 51; ++key)
        EXPECT_TRUE(seen[std::size_t(key)]) << key;
}

TEST_F(MidiImport, TwoDrumVoicesInABarStemAwayFromEachOther)
{
    // The shipped drum map (beside the program) deals the snare and the kick to two voices.
    const std::string savedFolder = gFileLocator.GetProgramFolder();
    gFileLocator.SetProgramFolder(fs::read_symlink("/proc/self/exe").parent_path().c_str());
    m_assembly->LoadLibraries(nullptr);
    gFileLocator.SetProgramFolder(savedFolder.c_str());
    // A snare held a whole bar over two kicks: the kicks' stems must not run up through it.
    std::unique_ptr<CZinDoc> doc = Open(
        MakeMidiFile(0, 480, {TrackOfNotes(9, {{0, 40, 1900}, {0, 36, 120}, {240, 36, 600}})}));
    ASSERT_TRUE(doc);
    CScore& score = doc->GetScore();
    ASSERT_TRUE(score.GetTrack(0)->IsPercussion());
    CTrkBar& trkBar = *score.GetTrkBar(0, 0);
    trkBar.MakeCurrent();
    int snareVoice = -1;
    std::vector<std::pair<int, bool>> kicks; // voice, stem up
    bool snareUp = false;
    for (CBarItem* item = trkBar.GetItems(); !item->IsEnd(); item = item->GetNext()) {
        if (item->IsDeleted() || !item->IsNote())
            continue;
        const auto& note = item->As<CRawNote>();
        if (note.GetHead(0).pitch == 40) {
            snareVoice = item->GetVoice();
            snareUp = note.IsStemUp();
        } else if (note.GetHead(0).pitch == 36) {
            kicks.push_back({item->GetVoice(), note.IsStemUp()});
        }
    }
    ASSERT_EQ(kicks.size(), 2u);
    ASSERT_NE(snareVoice, kicks[0].first) << "the drum map keeps snare and kick apart";
    EXPECT_TRUE(snareUp);
    for (const auto& [voice, up] : kicks)
        EXPECT_FALSE(up);
}

} // namespace

namespace {

// Exports of other notation programs give a staff more channels than it plays on (its muted or
// tremolo sounds), each with its program at the start: the track plays the program of the
// channel its notes are on, whichever program change comes last.
TEST_F(MidiImport, ATrackTakesTheProgramOfTheChannelItsNotesPlayOn)
{
    CMidiTrackBuilder conductor;
    conductor.End();
    CMidiTrackBuilder violin;
    violin.Meta(0, 0x03, "Violin").Add(0, {0xC0, 40}).Add(0, {0xC1, 44});
    violin.Note(0, 0, 76, 480).Note(0, 0, 74, 480).Note(0, 0, 72, 480).End();
    CMidiTrackBuilder trumpet;
    trumpet.Meta(0, 0x03, "Trumpet").Add(0, {0xC2, 56}).Add(0, {0xC3, 59});
    trumpet.Note(0, 3, 67, 480).Note(0, 2, 67, 480).Note(0, 2, 69, 480).Note(0, 2, 71, 480);
    trumpet.End();
    std::unique_ptr<CZinDoc> doc = Open(MakeMidiFile(1, 480, {conductor, violin, trumpet}));
    ASSERT_TRUE(doc);
    CScore& score = doc->GetScore();
    ASSERT_EQ(score.GetTrackCount(), 2);
    EXPECT_EQ(score.GetTrack(0)->GetChannel(0), 0);
    EXPECT_EQ(score.GetTrack(0)->GetProgram(0), 40);
    EXPECT_EQ(score.GetTrack(1)->GetChannel(0), 2);
    EXPECT_EQ(score.GetTrack(1)->GetProgram(0), 56);
}

// A tempo is read to the nearest beat a minute.
TEST_F(MidiImport, TempoIsTheNearestBeatsPerMinute)
{
    struct Case
    {
        int microseconds;
        int bpm;
    };
    const Case kCases[] = {{714286, 84}, {845070, 71}, {526316, 114}, {500000, 120},
                           {7000000, 10}};
    for (const Case& c : kCases) {
        CMidiTrackBuilder conductor;
        const int us = c.microseconds;
        conductor.Add(0, {0xFF, 0x51, 3, (us >> 16) & 0xFF, (us >> 8) & 0xFF, us & 0xFF}).End();
        CMidiTrackBuilder melody;
        melody.Note(0, 0, 72, 480).End();
        std::unique_ptr<CZinDoc> doc = Open(MakeMidiFile(1, 480, {conductor, melody}));
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->GetScore().GetBar(0)->Rec().tempo, c.bpm) << c.microseconds;
    }
}

// A piano piece on two tracks whose meter changes twice: each track's bars follow the meters,
// and the score ends with the bar of its last chord, or with the file's end when that comes in
// a later bar.
TEST_F(MidiImport, TheBarsCountedFollowTheMetersAndEndWithTheLastNote)
{
    // 3/4 for two bars, a bar of 4/4, then 2/4: bars start at 0, 1440, 2880, 4800, 5760, 6720.
    const auto conductor = [](uint32_t endDelta) {
        CMidiTrackBuilder track;
        track.Add(0, {0xFF, 0x58, 4, 3, 2, 24, 8})
            .Add(2880, {0xFF, 0x58, 4, 4, 2, 24, 8})
            .Add(1920, {0xFF, 0x58, 4, 2, 2, 24, 8})
            .End(endDelta);
        return track;
    };
    const auto hand = [](int key) {
        CMidiTrackBuilder track;
        const uint32_t lengths[] = {1440, 1440, 1920, 960, 960, 960};
        for (uint32_t length : lengths)
            track.Note(0, 0, key, length);
        return track.End();
    };
    struct Case
    {
        const char* name;
        uint32_t conductorEnd; // after the last meter, at 4800
        int bars;
    };
    const Case kCases[] = {
        {"the last chord ends the piece", 0, 6},
        {"the file ends inside a later bar", 4 * 960 + 10, 8},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CZinDoc> doc =
            Open(MakeMidiFile(1, 480, {conductor(c.conductorEnd), hand(72), hand(48)}));
        ASSERT_TRUE(doc);
        CScore& score = doc->GetScore();
        ASSERT_EQ(score.GetTrackCount(), 2);
        EXPECT_EQ(score.GetBarCount(), c.bars);
        const int lengths[] = {1440, 1440, 1920, 960, 960, 960};
        for (int b = 0; b < 6 && b < score.GetBarCount(); ++b) {
            EXPECT_EQ(score.GetBar(int16_t(b))->GetLength(), lengths[b]) << "bar " << b;
            for (int16_t t = 0; t < 2; ++t) {
                int notes = 0;
                for (CBarItem* item = score.GetTrkBar(t, int16_t(b))->GetItems(); !item->IsEnd();
                     item = item->GetNext())
                    notes += !item->IsDeleted() && item->IsNote() ? 1 : 0;
                EXPECT_EQ(notes, 1) << "bar " << b << " track " << t;
            }
        }
    }
}

} // namespace
