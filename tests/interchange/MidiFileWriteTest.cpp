// The writer's event bytes: deltas, time signatures, tempos, key signatures and the track chunk;
// what is written reads back through the reader.
#include "MidiBuilder.h"

#include "interchange/MidiFile.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Checks the bytes CMidiFile writes for single events, then sends a finished track chunk back
// through the reader. BeginTrack comes first; SetNow sets an absolute time, and the next event
// written stores its distance from the one before. EndTrack closes the track and appends its chunk
// to the file bytes.
TEST(MidiFileWrite, EventBytes)
{
    struct Case
    {
        const char* what;
        std::function<void(CMidiFile&)> write;
        std::vector<uint8_t> bytes;
    };
    // The meter's denominator is stored as a power of two, so 8 becomes 3. The beat is stored in
    // clocks, 24 to a quarter of 480 ticks: 720 * 24 / 480 = 36, or 0x24.
    const Case kCases[] = {
        {"3/4",
         [](CMidiFile& f) { f.WriteTimeSignature(3, 4, 480); },
         {0x00, 0xFF, 0x58, 0x04, 0x03, 0x02, 0x18, 0x08}},
        {"6/8",
         [](CMidiFile& f) { f.WriteTimeSignature(6, 8, 720); },
         {0x00, 0xFF, 0x58, 0x04, 0x06, 0x03, 0x24, 0x08}},
        {"120 bpm",
         [](CMidiFile& f) { f.WriteTempo(120); },
         {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}},
        {"two sharps",
         [](CMidiFile& f) { f.WriteKeySignature(9); },
         {0x00, 0xFF, 0x59, 0x02, 0x02, 0x00}},
        {"three flats",
         [](CMidiFile& f) { f.WriteKeySignature(3); },
         {0x00, 0xFF, 0x59, 0x02, 0xFD, 0x00}},
        {"200 ticks apart",
         [](CMidiFile& f) {
             const uint8_t on[] = {0x90, 60, 100};
             // The first event has delta 0; the second has 200 = 1 * 128 + 72, written as 0x81
             // 0x48.
             f.Append(on, 3);
             f.SetNow(200);
             f.Append(on, 3);
         },
         {0x00, 0x90, 60, 100, 0x81, 0x48, 0x90, 60, 100}},
    };
    for (const Case& c : kCases) {
        CMidiFile file;
        file.BeginTrack();
        c.write(file);
        EXPECT_EQ(file.GetTrackData(), c.bytes) << c.what;
    }
}

TEST(MidiFileWrite, TrackChunkReadsBack)
{
    CMidiFile writer;
    writer.BeginTrack();
    const uint8_t on[] = {0x90, 64, 90};
    const uint8_t off[] = {0x80, 64, 0};
    writer.SetNow(100000);
    writer.Append(on, 3);
    writer.SetNow(100480);
    writer.Append(off, 3);
    // Division 0x01E0 is 480, so the written ticks read back unscaled. The first delta, 100000,
    // takes three bytes.
    std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 1, 0x01, 0xE0};
    writer.EndTrack(file);

    CMidiFile reader;
    reader.Attach(file.data(), file.size());
    ASSERT_TRUE(reader.FindTrack(0));
    TSmfEvent event;
    std::vector<int> times;
    while (reader.ReadEvent(event))
        times.push_back(event.time);
    EXPECT_EQ(times, (std::vector<int>{100000, 100480}));
    EXPECT_EQ(event.metaType, 0x2F);
}

} // namespace
