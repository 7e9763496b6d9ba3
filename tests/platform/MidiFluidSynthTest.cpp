// The built-in synthesizer, rendered offline.
#include "platform/midi/FluidSynthBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

const char* const kTestSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// Renders half a second of a middle C, a quarter of a second of release and returns the samples.
std::vector<int16_t> RenderMiddleC()
{
    // With false as the first argument the synthesizer plays on no audio device, and the samples
    // come from Render alone.
    CFluidSynthBackend synth(false, kTestSoundFont);
    EXPECT_TRUE(synth.OpenOutput(0));
    EXPECT_FALSE(synth.HasAudio());
    const uint8_t program[] = {0xC0, 0};
    const uint8_t on[] = {0x90, 60, 100};
    const uint8_t off[] = {0x80, 60, 0};
    EXPECT_TRUE(synth.SendOutput(0, program, 2));
    EXPECT_TRUE(synth.SendOutput(0, on, 3));
    const int frames = CFluidSynthBackend::kSampleRate / 2;
    // Each frame holds two samples, left and right. The half second needs frames * 2 of them and
    // the release half as many again, frames * 3 in all.
    std::vector<int16_t> samples(size_t(frames) * 2 * 3 / 2);
    EXPECT_TRUE(synth.Render(frames, samples.data()));
    EXPECT_TRUE(synth.SendOutput(0, off, 3));
    // The first call filled frames * 2 samples, so the release goes in right behind them.
    EXPECT_TRUE(synth.Render(frames / 2, samples.data() + frames * 2));
    return samples;
}

} // namespace

TEST(MidiFluidSynth, ListsOneSoftwareOutputAndNoInputs)
{
    CFluidSynthBackend synth(false, kTestSoundFont);
    TMidiDeviceInfo info{};
    EXPECT_EQ(synth.GetOutputCount(), 1);
    EXPECT_EQ(synth.GetInputCount(), 0);
    ASSERT_TRUE(synth.GetOutputInfo(0, info));
    EXPECT_STREQ(info.name, "FluidSynth");
    EXPECT_TRUE(info.software);
    // With one output, index 0 is the only valid one.
    EXPECT_FALSE(synth.GetOutputInfo(1, info));
}

TEST(MidiFluidSynth, MiddleCIsRenderedAsSoundTheSameOnEveryRun)
{
    const std::vector<int16_t> first = RenderMiddleC();
    // The samples are widened to int before abs, so that -32768 has a positive counterpart.
    const auto loudest = std::max_element(first.begin(), first.end(), [](int16_t a, int16_t b) {
        return std::abs(int(a)) < std::abs(int(b));
    });
    EXPECT_GT(std::abs(int(*loudest)), 200) << "the note sounds";
    const auto sounding =
        std::count_if(first.begin(), first.end(), [](int16_t s) { return std::abs(s) > 16; });
    // More than a quarter of all samples must stand clear of the noise floor, so a single click
    // would not pass for a note.
    EXPECT_GT(sounding, long(first.size() / 4));
    // A second, newly made synthesizer must give the same samples bit for bit; anything random or
    // left over between instances would show here.
    EXPECT_EQ(RenderMiddleC(), first);
}

TEST(MidiFluidSynth, TheSamplesDoNotDependOnTheBlocksTheyAreRenderedIn)
{
    // A chord rendered in one block, in equal blocks, and in a large block then small ones:
    // every block starts from silence, whatever the blocks before it held.
    const std::vector<std::vector<int>> cuts = {{12288}, {2048, 2048, 2048, 2048, 2048, 2048},
                                                {8192, 64, 4032}};
    // Each cut adds up to 12288 frames, for instance 8192 + 64 + 4032, so the results have equal
    // length and can be compared whole.
    std::vector<std::vector<int16_t>> rendered;
    for (const std::vector<int>& blocks : cuts) {
        CFluidSynthBackend synth(false, kTestSoundFont);
        ASSERT_TRUE(synth.OpenOutput(0));
        // The same notes go in before the first block in each run, so the cut is the only
        // difference between runs.
        for (uint8_t key : {60, 64, 67}) {
            const uint8_t on[] = {0x90, key, 100};
            ASSERT_TRUE(synth.SendOutput(0, on, 3));
        }
        std::vector<int16_t> samples;
        for (int frames : blocks) {
            std::vector<int16_t> block(size_t(frames) * 2);
            ASSERT_TRUE(synth.Render(frames, block.data()));
            samples.insert(samples.end(), block.begin(), block.end());
        }
        rendered.push_back(std::move(samples));
    }
    // Without this check three silent renderings would count as equal and the test would prove
    // nothing.
    EXPECT_TRUE(std::any_of(rendered[0].begin(), rendered[0].end(),
                            [](int16_t s) { return std::abs(s) > 200; }));
    for (size_t n = 1; n < rendered.size(); ++n)
        EXPECT_EQ(rendered[n], rendered[0]) << "cut " << n;
}

TEST(MidiFluidSynth, SilenceBeforeAnyNote)
{
    CFluidSynthBackend synth(false, kTestSoundFont);
    ASSERT_TRUE(synth.OpenOutput(0));
    // Room for 1024 frames of two samples each.
    std::vector<int16_t> samples(2048, 1);
    ASSERT_TRUE(synth.Render(1024, samples.data()));
    EXPECT_TRUE(
        std::all_of(samples.begin(), samples.end(), [](int16_t s) { return std::abs(s) <= 1; }));
}

TEST(MidiFluidSynth, MissingSoundFontRefusesToOpen)
{
    CFluidSynthBackend synth(false, "/nonexistent/none.sf2");
    // The missing file is noticed at opening; after that the output stays closed, and rendering
    // and sending fail as well.
    EXPECT_FALSE(synth.OpenOutput(0));
    int16_t samples[4];
    EXPECT_FALSE(synth.Render(2, samples));
    const uint8_t on[] = {0x90, 60, 100};
    EXPECT_FALSE(synth.SendOutput(0, on, 3));
}

TEST(MidiFluidSynth, BadMessagesAreHarmless)
{
    CFluidSynthBackend synth(false, kTestSoundFont);
    ASSERT_TRUE(synth.OpenOutput(0));
    // A data byte without a status, a note without its data and a system exclusive start without
    // an end are accepted and do no harm. Only a message of length zero is reported as a failure.
    const uint8_t dataOnly[] = {0x40};
    const uint8_t shortNote[] = {0x90};
    const uint8_t sysex[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}; // General MIDI on
    const uint8_t lone[] = {0xF0};
    EXPECT_TRUE(synth.SendOutput(0, dataOnly, 1));
    EXPECT_TRUE(synth.SendOutput(0, shortNote, 1));
    EXPECT_TRUE(synth.SendOutput(0, sysex, 6));
    EXPECT_TRUE(synth.SendOutput(0, lone, 1));
    EXPECT_FALSE(synth.SendOutput(0, sysex, 0));
}

TEST(MidiFluidSynth, AFileThatIsNoSoundFontFailsAtTheFirstNote)
{
    // The process number in the name keeps test runs at the same time from sharing the file.
    const std::string path =
        testing::TempDir() + "zin-no-soundfont-" + std::to_string(getpid()) + ".sf2";
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("RIFF, but no SoundFont", file);
    std::fclose(file);
    CFluidSynthBackend synth(false, path);
    EXPECT_TRUE(synth.OpenOutput(0)); // opening reads nothing
    const uint8_t program[] = {0xC0, 40};
    const uint8_t on[] = {0x90, 60, 100};
    // A program change does not load the file yet, so it still succeeds; the note after it needs
    // the sounds and is the first to fail.
    EXPECT_TRUE(synth.SendOutput(0, program, 2));
    EXPECT_FALSE(synth.SendOutput(0, on, 3));
    int16_t samples[4];
    EXPECT_FALSE(synth.Render(2, samples));
    std::remove(path.c_str());
}

TEST(MidiFluidSynth, WhatIsSentBeforeTheFirstNoteSetsTheChannelsItsNoteSoundsOn)
{
    // A violin and a piano middle C on channel 2, the violin chosen before the synthesizer is
    // loaded; the channel's volume and a bend sent then apply as well.
    struct Case
    {
        const char* name;
        // Complete messages, sent in this order between opening the output and the note.
        std::vector<std::vector<uint8_t>> before;
    };
    // The order counts: the checks below take case 0 as the plain piano and compare case 4 with
    // case 1. The low digit 1 of each status is channel 2. The bend is 0x60 * 128 = 12288, above
    // the middle at 8192, so the note sounds higher. Case 4 resets the controllers, and ends with
    // a note off for a key that was not down.
    const Case kCases[] = {
        {"piano", {}},
        {"violin", {{0xC1, 40}}},
        {"quiet", {{0xB1, 7, 20}}},
        {"bent", {{0xE1, 0x00, 0x60}}},
        {"reset then violin", {{0xB1, 121, 0}, {0xC1, 40}, {0x81, 60, 0}}},
    };
    std::vector<std::vector<int16_t>> rendered;
    for (const Case& c : kCases) {
        CFluidSynthBackend synth(false, kTestSoundFont);
        ASSERT_TRUE(synth.OpenOutput(0));
        for (const std::vector<uint8_t>& message : c.before)
            ASSERT_TRUE(synth.SendOutput(0, message.data(), int(message.size()))) << c.name;
        const uint8_t on[] = {0x91, 60, 100};
        ASSERT_TRUE(synth.SendOutput(0, on, 3)) << c.name;
        std::vector<int16_t> samples(8192 * 2);
        ASSERT_TRUE(synth.Render(8192, samples.data())) << c.name;
        rendered.push_back(std::move(samples));
    }
    // Each setting must change the samples; one lost while the synthesizer was not yet loaded
    // would leave the plain piano.
    for (size_t n = 1; n < rendered.size(); ++n)
        EXPECT_NE(rendered[n], rendered[0]) << kCases[n].name << " sounds as the piano does";
    // Neither the controller reset nor the stray note off may leave a trace in the sound.
    EXPECT_EQ(rendered[4], rendered[1]) << "the violin after the reset";
}
