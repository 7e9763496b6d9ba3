// Real MIDI files through the default (transcribing) import and back out through the export, as
// a user does it: the notes the reader takes come back at their keys, each starting and sounding
// within a sixteenth of where and how long the file has it, and a second import and export
// changes no note. The public test files are always there; the Debian songs are measured when
// their packages are installed.
#include "foundation/Errors.h"
#include "interchange/MidiFile.h"
#include "model/ZinDoc.h"
#include "platform/Fonts.h"
#include "platform/MessageBox.h"
#include "platform/ui/DialogAnswers.h"
#include "shell/Assembly.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr unsigned kRoundTripImportDialog = 254;
constexpr int32_t kSixteenth = 120; // ticks at the reader's 480 to the quarter

// The folders of real files, and how well their notes must come back: the share of the notes
// of the files of one test together, and of each file on its own (per thousand).
struct TRoundTripFolder
{
    const char* path; // relative paths lie in the public test data
    int wholePerMille;
    int filePerMille;
};
const TRoundTripFolder kRoundTripFolders[] = {
    {"midi", 990, 950},
    {"/usr/share/games/openttd/baseset/openmsx", 990, 950},
    {"/usr/share/planetblupi/music", 990, 950},
};

struct TRoundTripNote
{
    int32_t start = 0;  // ticks from the file's start
    int key = 0;
    int32_t length = 0; // ticks from note-on to note-off
    bool operator<(const TRoundTripNote& other) const
    {
        return std::tie(start, key, length) < std::tie(other.start, other.key, other.length);
    }
    bool operator==(const TRoundTripNote& other) const
    {
        return start == other.start && key == other.key && length == other.length;
    }
};

// The notes the import reads from a file: those of chunk 0 of a format-0 file, of every chunk
// but the conductor's of a format-1 file; each note-off (or note-on of velocity 0) ends the
// earliest open note of its channel and key; notes left open are dropped.
std::vector<TRoundTripNote> RoundTripNotes(const std::vector<unsigned char>& bytes)
{
    CMidiFile reader;
    reader.Attach(bytes.data(), int32_t(bytes.size()));
    const bool formatOne = reader.GetHeader().format == 1;
    const int chunks = formatOne ? reader.GetHeader().trackCount : 1;
    std::vector<TRoundTripNote> notes;
    for (int chunk = formatOne ? 1 : 0; chunk < chunks && reader.FindTrack(chunk); ++chunk) {
        std::map<std::pair<int, int>, std::deque<int32_t>> open;
        TSmfEvent event;
        while (reader.ReadEvent(event)) {
            if (event.metaType != 0 || event.status < 0x80 || event.status >= 0xA0)
                continue;
            const std::pair<int, int> channelKey(event.status & 0x0F, event.data[0] & 0x7F);
            if ((event.status & 0xF0) == 0x90 && event.data[1] > 0) {
                open[channelKey].push_back(event.time);
            } else if (!open[channelKey].empty()) {
                const int32_t start = open[channelKey].front();
                open[channelKey].pop_front();
                notes.push_back({start, channelKey.second, event.time - start});
            }
        }
    }
    std::sort(notes.begin(), notes.end());
    return notes;
}

// How many of the file's notes have a note back at their key within a sixteenth in start and in
// length (each note back answers one note of the file, the nearest).
int RoundTripMatched(const std::vector<TRoundTripNote>& file, std::vector<TRoundTripNote> back)
{
    int matched = 0;
    for (const TRoundTripNote& note : file) {
        auto best = back.end();
        int32_t bestDistance = 0;
        const auto from = std::lower_bound(back.begin(), back.end(),
                                           TRoundTripNote{note.start - kSixteenth, 0, 0});
        for (auto at = from; at != back.end() && at->start <= note.start + kSixteenth; ++at) {
            const int32_t distance =
                std::abs(at->start - note.start) + std::abs(at->length - note.length);
            if (at->key == note.key && std::abs(at->length - note.length) <= kSixteenth &&
                (best == back.end() || distance < bestDistance)) {
                best = at;
                bestDistance = distance;
            }
        }
        if (best != back.end()) {
            back.erase(best);
            ++matched;
        }
    }
    return matched;
}

// One part of one folder's files: the files of a folder, in name order, are dealt out to
// kRoundTripParts parts in turn, so that the long songs spread over tests that can run side by side.
constexpr int kRoundTripParts = 4;
struct TRoundTripPart
{
    int folder; // index into kRoundTripFolders
    int part;   // 0 .. kRoundTripParts - 1
};

std::vector<TRoundTripPart> AllRoundTripParts()
{
    std::vector<TRoundTripPart> parts;
    for (int folder = 0; folder < int(std::size(kRoundTripFolders)); ++folder)
        for (int part = 0; part < kRoundTripParts; ++part)
            parts.push_back({folder, part});
    return parts;
}

class MidiRoundTrip : public ::testing::TestWithParam<TRoundTripPart>
{
protected:
    void SetUp() override
    {
        m_assembly = std::make_unique<CAssembly>();
        ASSERT_TRUE(m_assembly->Ready()) << GetMusicFontPath();
        SetMessageBoxTestMode(true);
        RequireDialogAnswers(true);
        m_folder = fs::temp_directory_path() /
                   ("zin-midi-round-trip-" + std::to_string(::getpid()));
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
    static std::vector<unsigned char> ReadBytes(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    }
    // The file imported with the dialog's proposal and exported again; empty when the import
    // refused it.
    std::vector<unsigned char> ImportExport(const fs::path& path)
    {
        TDialogAnswer answer;
        answer.templateId = kRoundTripImportDialog;
        QueueDialogAnswer(answer);
        CZinDoc doc;
        const bool opened = doc.OnOpenDocument(path.string().c_str());
        ClearDialogAnswers();
        ClearRecordedMessageBoxes();
        if (!opened)
            return {};
        const fs::path out = m_folder / "out.mid";
        if (doc.ExportMidiFile(out.string().c_str()) != kErrNone)
            return {};
        return ReadBytes(out);
    }

    std::unique_ptr<CAssembly> m_assembly;
    fs::path m_folder;
};

TEST_P(MidiRoundTrip, NotesComeBackWhereAndAsLongAsTheFilePlaysThem)
{
    const TRoundTripFolder& folder = kRoundTripFolders[GetParam().folder];
    fs::path where(folder.path);
    if (where.is_relative())
        where = fs::path(ZIN_TESTDATA_DIR) / where;
    if (!fs::is_directory(where))
        GTEST_SKIP() << where << " is not installed";
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(where))
        if (entry.path().extension() == ".mid")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    long total = 0;
    long matched = 0;
    std::printf("%-48s %6s %6s %7s\n", where.string().c_str(), "notes", "back", "share");
    for (std::size_t index = 0; index < files.size(); ++index) {
        if (int(index % kRoundTripParts) != GetParam().part)
            continue;
        const fs::path& path = files[index];
        const std::vector<unsigned char> original = ReadBytes(path);
        const std::vector<unsigned char> exported = ImportExport(path);
        if (exported.empty())
            continue; // refused cleanly: the import tests look at those
        const std::vector<TRoundTripNote> wanted = RoundTripNotes(original);
        if (wanted.empty())
            continue;
        const std::vector<TRoundTripNote> back = RoundTripNotes(exported);
        const int good = RoundTripMatched(wanted, back);
        total += long(wanted.size());
        matched += good;
        std::printf("%-48s %6zu %6d %6.1f%%\n", path.filename().string().c_str(),
                    wanted.size(), good, 100.0 * good / double(wanted.size()));
        EXPECT_GE(1000L * good, folder.filePerMille * long(wanted.size()))
            << path << ": " << good << " of " << wanted.size() << " notes came back";

        // What the export wrote comes back unchanged from a second round.
        const fs::path first = m_folder / "first.mid";
        std::ofstream(first, std::ios::binary)
            .write(reinterpret_cast<const char*>(exported.data()),
                   std::streamsize(exported.size()));
        const std::vector<TRoundTripNote> again = RoundTripNotes(ImportExport(first));
        std::vector<TRoundTripNote> changed;
        std::set_symmetric_difference(again.begin(), again.end(), back.begin(), back.end(),
                                      std::back_inserter(changed));
        EXPECT_TRUE(changed.empty())
            << path << ": the second round changed " << changed.size()
            << " notes, the first at " << changed.front().start << " (key "
            << changed.front().key << ", " << changed.front().length << " ticks)";
    }
    if (total > 0) {
        EXPECT_GE(1000L * matched, folder.wholePerMille * total)
            << where << ": " << matched << " of " << total << " notes came back";
    }
}

std::string RoundTripPartName(const ::testing::TestParamInfo<TRoundTripPart>& info)
{
    static const char* const kNames[] = {"public", "openmsx", "blupi"};
    return std::string(kNames[info.param.folder]) + "_part" + std::to_string(info.param.part + 1);
}

INSTANTIATE_TEST_SUITE_P(, MidiRoundTrip, ::testing::ValuesIn(AllRoundTripParts()),
                         RoundTripPartName);

} // namespace
