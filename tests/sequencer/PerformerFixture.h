#pragma once
// The performer and the metronome on the multimedia engine over one recording output ("Synth",
// port 0) and the virtual clock, with small scores built in memory (one pitched track on port 0,
// channel 0, 4/4 at 120 unless a test says otherwise).
#include "MidiFixture.h"
#include "model/ScoreFixture.h"

#include "model/Track.h"
#include "model/TrkBar.h"
#include "notation/Note.h"
#include "sequencer/Metronome.h"
#include "sequencer/Performer.h"

#include <vector>

// One message sent, with the performer's tick when it went out.
struct TSentAt
{
    int32_t tick;
    std::vector<uint8_t> bytes;
};

class PerformerFixture : public MidiFixture
{
protected:
    void SetUp() override
    {
        MidiFixture::SetUp();
        InstallDevices({"Synth"}, {"Keys"});
        StartEngine(false);
        ASSERT_EQ(gMidiOutPorts.GetCount(), 1); // the first output, port 0, opened at start-up
        ASSERT_EQ(gMidiOutPorts.GetIdAt(0), 0);
        gPerformerClient = &gPerformer;
        gMetronomeClient = &gMetronome;
        gMetronome.Start(1920, 480, 0);
    }
    void TearDown() override
    {
        gMetronomeClient = GetDefaultMetronomeClient();
        gTransportState = 0;
        MidiFixture::TearDown();
    }

    // A score of the shape whose tracks play on port 0, channel 0, at the tempo.
    std::unique_ptr<CTestScore> MakeScore(TScoreShape shape = {}, int tempo = 120)
    {
        auto fixture = std::make_unique<CTestScore>(shape);
        for (int t = 0; t < shape.tracks; ++t)
            for (int v = 0; v < 8; ++v) {
                fixture->Track(t).SetPort(v, 0);
                fixture->Track(t).SetChannel(v, 0);
            }
        for (int b = 0; b < shape.bars; ++b)
            fixture->Bar(b).Rec().tempo = int16_t(tempo);
        return fixture;
    }

    // A one-head chord in track t, bar b.
    static CRawNote& AddNote(CTestScore& score, int t, int b, int16_t time, int pitch,
                             int32_t duration, int valueCode = kValueQuarter)
    {
        CBarItem* item = score.TrkBar(t, b).InsertNewItem(CNote::kKind, time);
        EXPECT_NE(item, nullptr);
        CRawNote& note = item->As<CRawNote>();
        note.Rec().headCount = 1;
        THeadRec head = note.GetHead(0);
        head.pitch = uint8_t(pitch);
        head.velocity = 100;
        head.duration = duration;
        note.SetHead(0, head);
        note.SetValueCode(valueCode);
        return note;
    }

    // Starts the performer at the bar and tick (transport state `state`) without the clock; with
    // `prescan` it scans the bars before the start as playback from the cursor does.
    void StartAt(CScore& score, int bar = 0, int tick = 0, int state = 1, bool prescan = false)
    {
        gTransportState = int16_t(state);
        gPerformer.Start(score, TPunchRange{}, int16_t(bar), tick, prescan);
        m_devices->TakeSent();
    }

    // Runs the performer's ticks as the engine's clock would, collecting what it sends.
    std::vector<TSentAt> RunTicks(int ticks)
    {
        std::vector<TSentAt> sent;
        for (int i = 0; i < ticks; ++i) {
            const int32_t now = gPerformer.GetNow();
            if (gPerformer.GetElapsed() % 240 == 0)
                gPerformer.FillAhead();
            EXPECT_TRUE(gPerformer.Tick());
            for (const TRecordedMidi& m : m_devices->TakeSent())
                sent.push_back({now, m.bytes});
        }
        return sent;
    }

    // The note-ons (velocity above 0) among the messages.
    static std::vector<TSentAt> NoteOns(const std::vector<TSentAt>& sent)
    {
        std::vector<TSentAt> ons;
        for (const TSentAt& s : sent)
            if (s.bytes.size() == 3 && (s.bytes[0] & 0xF0) == 0x90 && s.bytes[2] != 0)
                ons.push_back(s);
        return ons;
    }
};
