// MIDI file export as the program is put together: a score opened through the document (a MIDI
// file imported), written by the document's export and read back: the header and its chunks, the
// conductor's meters and tempos, the tracks' keys, the play order, the engine put back, and the
// public test files coming back with their notes where they were.
#include "ImportCheck.h"
#include "MidiBuilder.h"

#include "foundation/Errors.h"
#include "interchange/MidiFile.h"
#include "model/Bar.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/ZinDoc.h"
#include "platform/File.h"
#include "platform/FileException.h"
#include "platform/Fonts.h"
#include "platform/MessageBox.h"
#include "platform/ui/DialogAnswers.h"
#include "sequencer/Midi.h"
#include "shell/Assembly.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

constexpr unsigned kExportImportDialog = 254;

// (tick, key) of every note-on of one track chunk.
using TExportNotes = std::vector<std::pair<int32_t, int>>;

// The note-ons of every track chunk of a file, in the chunks' order.
std::vector<TExportNotes> ExportNoteOns(const TMidiBytes& bytes)
{
    CMidiFile reader;
    reader.Attach(bytes.data(), bytes.size());
    std::vector<TExportNotes> chunks;
    for (int n = 0; n < reader.GetHeader().trackCount && reader.FindTrack(n); ++n) {
        TExportNotes notes;
        TSmfEvent event;
        while (reader.ReadEvent(event))
            if (event.metaType == 0 && (event.status & 0xF0) == 0x90 && event.data[1] > 0)
                notes.emplace_back(event.time, event.data[0]);
        chunks.push_back(notes);
    }
    return chunks;
}

bool ExportContains(const TMidiBytes& bytes, const std::vector<uint8_t>& wanted)
{
    return std::search(bytes.begin(), bytes.end(), wanted.begin(), wanted.end()) != bytes.end();
}

int ExportCountChunks(const TMidiBytes& bytes)
{
    const std::vector<uint8_t> tag = {'M', 'T', 'r', 'k'};
    int n = 0;
    for (auto at = bytes.begin();
         (at = std::search(at, bytes.end(), tag.begin(), tag.end())) != bytes.end(); ++at)
        ++n;
    return n;
}

class MidiExport : public ::testing::Test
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
                   ("zin-midi-export-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_folder);
    }
    void TearDown() override
    {
        RequireDialogAnswers(false);
        ClearDialogAnswers();
        m_assembly.reset();
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }
    std::unique_ptr<CZinDoc> Import(const TMidiBytes& bytes)
    {
        const fs::path path = m_folder / "in.mid";
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return ImportPath(path);
    }
    std::unique_ptr<CZinDoc> ImportPath(const fs::path& path)
    {
        TDialogAnswer answer;
        answer.templateId = kExportImportDialog;
        QueueDialogAnswer(answer);
        auto doc = std::make_unique<CZinDoc>();
        const bool opened = doc->OnOpenDocument(path.string().c_str());
        ClearDialogAnswers();
        if (!opened)
            return nullptr;
        ExpectSoundImport(*doc, path.filename().string());
        return doc;
    }
    // The bytes the document's export writes; empty when it failed.
    TMidiBytes Export(CZinDoc& doc)
    {
        const fs::path path = m_folder / "out.mid";
        if (doc.ExportMidiFile(path.string().c_str()) != kErrNone)
            return {};
        std::ifstream in(path, std::ios::binary);
        return TMidiBytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    std::unique_ptr<CAssembly> m_assembly;
    fs::path m_folder;
};

TEST_F(MidiExport, ConductorMetersTempoAndTrackKeys)
{
    CMidiTrackBuilder conductor;
    conductor.Meta(0, 0x03, "Waltz")
        .Add(0, {0xFF, 0x58, 0x04, 0x03, 0x02, 0x18, 0x08})
        .Add(0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20})
        .Add(0, {0xFF, 0x59, 0x02, 0x02, 0x00})
        .End();
    CMidiTrackBuilder melody;
    melody.Meta(0, 0x03, "Flute").Note(0, 0, 74, 480).Note(0, 0, 78, 480).End();
    std::unique_ptr<CZinDoc> doc = Import(MakeMidiFile(1, 480, {conductor, melody}));
    ASSERT_TRUE(doc);
    const TMidiBytes file = Export(*doc);
    ASSERT_FALSE(file.empty());
    EXPECT_TRUE(ExportContains(file, {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0x01, 0xE0}));
    EXPECT_TRUE(ExportContains(file, {0x00, 0xFF, 0x03, 0x05, 'W', 'a', 'l', 't', 'z'}));
    EXPECT_TRUE(ExportContains(file, {0xFF, 0x58, 0x04, 0x03, 0x02, 0x18, 0x08}));
    EXPECT_TRUE(ExportContains(file, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}));
    EXPECT_TRUE(ExportContains(file, {0xFF, 0x03, 0x05, 'F', 'l', 'u', 't', 'e'}));
    EXPECT_TRUE(ExportContains(file, {0xFF, 0x59, 0x02, 0x02, 0x00}));
    const std::vector<TExportNotes> notes = ExportNoteOns(file);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_TRUE(notes[0].empty());
    EXPECT_EQ(notes[1], (TExportNotes{{0, 74}, {480, 78}}));
}

TEST_F(MidiExport, AMutedTrackIsLeftOutAndARepeatPlaysTwice)
{
    CMidiTrackBuilder conductor;
    conductor.End();
    std::vector<CMidiTrackBuilder> tracks = {conductor};
    for (int key : {60, 64, 67}) {
        CMidiTrackBuilder track;
        // One note in each of bars 0, 1 and 2.
        track.Note(0, 0, key, 480).Note(1440, 0, key + 1, 480).Note(1440, 0, key + 2, 480).End();
        tracks.push_back(track);
    }
    std::unique_ptr<CZinDoc> doc = Import(MakeMidiFile(1, 480, tracks));
    ASSERT_TRUE(doc);
    CScore& score = doc->GetScore();
    ASSERT_EQ(score.GetTrackCount(), 3);
    score.GetTrack(1)->Rec().trackFlags |= kTrackMuted;

    TMidiBytes file = Export(*doc);
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(file[11], 3); // the header's track count
    EXPECT_EQ(ExportCountChunks(file), 3);
    std::vector<TExportNotes> notes = ExportNoteOns(file);
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[1], (TExportNotes{{0, 60}, {1920, 61}, {3840, 62}}));
    EXPECT_EQ(notes[2], (TExportNotes{{0, 67}, {1920, 68}, {3840, 69}}));

    // Bars 0-1 repeat: the conductor and the tracks play them twice.
    ASSERT_TRUE(score.GetBar(1)->SetEndRepeat());
    score.UpdateRepeats();
    file = Export(*doc);
    notes = ExportNoteOns(file);
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[1], (TExportNotes{{0, 60}, {1920, 61}, {3840, 60}, {5760, 61}, {7680, 62}}));
    // The play order started afresh for each track and ended with its repeat marks reset.
    EXPECT_EQ(notes[2], (TExportNotes{{0, 67}, {1920, 68}, {3840, 67}, {5760, 68}, {7680, 69}}));
}

// A file whose disk fills up after the header and the conductor track.
class CExportFullFile : public CFile
{
public:
    void Write(const void*, UINT) override
    {
        if (++m_writes > 2)
            throw CFileException(CFileException::diskFull, "full.mid");
    }
    int m_writes = 0;
};

TEST_F(MidiExport, AFailedWriteRaisesItsErrorAndPutsTheEngineBack)
{
    CMidiTrackBuilder track;
    track.Note(0, 0, 60, 480).End();
    std::unique_ptr<CZinDoc> doc = Import(MakeMidiFile(0, 480, {track}));
    ASSERT_TRUE(doc);
    CMidi* engine = gMidi;
    CExportFullFile full;
    CMidiFile writer;
    EXPECT_THROW(writer.Write(full, doc->GetScore()), CFileException);
    EXPECT_EQ(full.m_writes, 3);
    EXPECT_EQ(gMidi, engine);

    // Through the document: the message of the failure, and no file left behind.
    ClearRecordedMessageBoxes();
    const fs::path path = m_folder / "missing" / "out.mid";
    EXPECT_NE(doc->ExportMidiFile(path.string().c_str()), kErrNone);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(GetRecordedMessageBoxes().size(), 1u);
}

TEST_F(MidiExport, PublicFilesComeBackWithTheirNotesAtTheSameTicks)
{
    const fs::path folder = fs::path(ZIN_TESTDATA_DIR) / "midi";
    if (!fs::exists(folder))
        GTEST_SKIP() << "no test files at " << folder;
    for (const char* name : {"test-c-major-scale.mid", "test-multichannel-chords-1.mid",
                             "test-2-tracks-type-1.mid", "test-karaoke-kar.mid"}) {
        const fs::path path = folder / name;
        std::ifstream in(path, std::ios::binary);
        const TMidiBytes original((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
        std::unique_ptr<CZinDoc> doc = ImportPath(path);
        ASSERT_TRUE(doc) << name;
        const TMidiBytes file = Export(*doc);
        ASSERT_FALSE(file.empty()) << name;
        TExportNotes before, after;
        // The first chunk of a format-1 file is the conductor's: the import reads no notes there.
        const std::vector<TExportNotes> chunks = ExportNoteOns(original);
        for (std::size_t n = original[9] == 1 ? 1 : 0; n < chunks.size(); ++n)
            before.insert(before.end(), chunks[n].begin(), chunks[n].end());
        for (const TExportNotes& chunk : ExportNoteOns(file))
            after.insert(after.end(), chunk.begin(), chunk.end());
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        EXPECT_FALSE(before.empty()) << name;
        EXPECT_EQ(after, before) << name;
    }
}

} // namespace
