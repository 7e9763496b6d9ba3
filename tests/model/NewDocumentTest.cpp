// A new document's score from the New Score settings, and the file it saves.
#include "DocTestSupport.h"

#include "model/Devices.h"
#include "model/NewScoreSettings.h"
#include "notation/Tempo.h"
#include "model/ItemArray.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

// A device list in which port 0 is open.
class COpenPortZero : public IDevices
{
public:
    // The record is zeroed first, so the name is terminated and fields not set here are 0.
    COpenPortZero()
    {
        std::memset(&record, 0, sizeof record);
        record.handle = 1;
        std::strcpy(record.name, "Synth");
    }
    bool IsOpen(uint16_t id) const override { return id == 0; }
    // Hands out a pointer to the object's own member, so the object must outlive its use as the
    // device list.
    const TPortRecord* Lookup(uint16_t id) const override { return id == 0 ? &record : nullptr; }
    TPortRecord record;
};

// The composer is emptied on purpose: the first test uses it to show that an empty setting leaves
// the document's own text in place.
TNewScoreSettings PianoSettings()
{
    TNewScoreSettings settings{};
    settings.SetDefaults();
    settings.scoreType = kNewScorePiano;
    std::strcpy(settings.title, "Sonatina");
    settings.composer[0] = 0;
    return settings;
}

int CountTags(const TBytes& bytes, const char* tag)
{
    int count = 0;
    // Steps over the 4 bytes of the tag just found, or the same one would be found again without
    // end.
    for (long at = FindTag(bytes, tag); at >= 0; at = FindTag(bytes, tag, std::size_t(at) + 4))
        ++count;
    return count;
}

} // namespace

TEST(NewDocument, SavedPianoScoreHasItsChunks)
{
    CZinDoc doc;
    ASSERT_TRUE(doc.CreateScore(PianoSettings()));
    EXPECT_EQ(doc.GetScore().GetBarCount(), 12);
    EXPECT_STREQ(doc.GetTitleText(0).lines[0].text, "Sonatina");
    EXPECT_STREQ(doc.GetTitleText(2).lines[0].text, "Composer"); // an empty text changes nothing
    // Filling in the score and the title texts does not count as a change by the user.
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetCursor().barIndex, 0);

    const TBytes bytes = SaveBytes(doc);
    ASSERT_GT(bytes.size(), 120u);
    // The length 0x62 is 98, the size of the header's body. The list of tracks is therefore
    // expected at 8 + 98.
    const unsigned char header[] = {'Z', 'N', 'S', 'C', 0, 0, 0, 0x62, 3, 1, 3, 0};
    EXPECT_EQ(std::memcmp(bytes.data(), header, sizeof header), 0);
    const unsigned char tracks[] = {'T', 'R', 'K', 'L', 0, 2};
    EXPECT_EQ(std::memcmp(bytes.data() + 8 + 98, tracks, sizeof tracks), 0);
    EXPECT_EQ(CountTags(bytes, "TITL"), 8);
    EXPECT_GT(FindTag(bytes, "ENGR"), 0);
    EXPECT_GT(FindTag(bytes, "PACH"), 0);
    for (const char* tag : {"PGTX", "LYRC", "ODEV"})
        EXPECT_EQ(FindTag(bytes, tag), -1) << tag;
    const unsigned char end[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes.data() + bytes.size() - 8, end, 8), 0);

    // With the voices' port open on this machine, the score keeps its name.
    COpenPortZero devices;
    SetDeviceList(&devices);
    const TBytes withPort = SaveBytes(doc);
    // The list is a local object, so the global pointer is cleared before it goes out of scope.
    SetDeviceList(nullptr);
    const long ports = FindTag(withPort, "ODEV");
    ASSERT_GT(ports, 0);
    // FindTag is used here to look for the port's name behind the tag.
    EXPECT_EQ(FindTag(withPort, "Synth", std::size_t(ports)) > ports, true);
}

TEST(NewDocument, ATemplateKeepsItsTracksAndGetsTheNewTempo)
{
    // The process number keeps test runs at the same time from sharing one file.
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("zin-template-" + std::to_string(::getpid()) + ".zin");
    {
        CZinDoc source;
        TNewScoreSettings settings = PianoSettings();
        settings.scoreType = kNewScorePianoVoice;
        settings.key = 3;
        ASSERT_TRUE(source.CreateScore(settings));
        // Port 7 goes into the template so that the port 0 found later shows that the new document
        // resets it.
        source.GetScore().GetTrack(1)->SetPort(-1, 7);
        ASSERT_TRUE(source.OnSaveDocument(path.string().c_str()));
    }
    TNewScoreSettings settings = PianoSettings();
    settings.scoreType = kNewScoreTemplate;
    settings.tempo = 120;
    std::strncpy(settings.templateFile.path, path.string().c_str(),
                 sizeof settings.templateFile.path - 1);
    CZinDoc doc;
    ASSERT_TRUE(doc.CreateScore(settings));
    std::filesystem::remove(path);

    CScore& score = doc.GetScore();
    // Three tracks and nine bars are what the piano and voice type gave the source, so they come
    // from the file and not from the settings.
    EXPECT_EQ(score.GetTrackCount(), 3);
    EXPECT_EQ(score.GetBarCount(), 9);
    EXPECT_EQ(score.GetTrack(1)->GetPort(3), 0);
    int tempos = 0;
    CBarItem* item = score.GetBar(0)->GetFirstItem();
    // Bounded by the item count, and deleted items still in the list are passed over. Exactly one
    // live tempo item means that the template's tempo was replaced and no second one added.
    for (int n = 0; n < score.GetBar(0)->GetItems()->GetCount(); ++n, item = item->GetNext())
        if (!item->IsDeleted() && item->Header().kind == CTempo::kKind) {
            ++tempos;
            EXPECT_EQ(static_cast<CTempo*>(item)->Rec().tempo, 120);
        }
    EXPECT_EQ(tempos, 1);
    // The document is a new one without a path and not the template opened for editing.
    EXPECT_TRUE(doc.GetPathName().empty());
}

TEST(NewDocument, AMissingTemplateFails)
{
    TNewScoreSettings settings = PianoSettings();
    settings.scoreType = kNewScoreTemplate;
    std::strcpy(settings.templateFile.path, "/nonexistent/folder/none.zin");
    CZinDoc doc;
    EXPECT_FALSE(doc.CreateScore(settings));
}
