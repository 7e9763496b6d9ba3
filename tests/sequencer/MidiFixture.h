#pragma once
// An engine on recording devices and the virtual clock, with its device list and port lists,
// and a settings file of its own.
#include "platform/Registry.h"
#include "platform/midi/MidiClock.h"
#include "platform/midi/MidiSystem.h"
#include "platform/midi/RecordingMidiBackend.h"
#include "sequencer/Devices.h"
#include "sequencer/Midi.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/MidiInPorts.h"
#include "sequencer/MidiOutPorts.h"
#include "sequencer/MidiPreferences.h"
#include "sequencer/PerformerClient.h"
#include "sequencer/Queue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

class MidiFixture : public testing::Test
{
protected:
    // Installs recording devices with these names; the engine is not created yet.
    CRecordingMidiBackend* InstallDevices(std::vector<std::string> outputs,
                                          std::vector<std::string> inputs)
    {
        auto backend = std::make_unique<CRecordingMidiBackend>(outputs, inputs);
        CRecordingMidiBackend* raw = backend.get();
        std::vector<std::unique_ptr<IMidiBackend>> backends;
        backends.push_back(std::move(backend));
        CMidiSystem::Get().Install(std::move(backends));
        m_devices = raw;
        return raw;
    }

    void SetUp() override
    {
        m_settings = std::string("/tmp/zin-midi-test-") + std::to_string(getpid()) + "-" +
                     testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini";
        std::remove(m_settings.c_str());
        SetSettingsFile(m_settings);
        CMidiClock::UseVirtual(true);
        gMidiPreferences = TMidiPreferences{};
        gTransportState = 0;
    }

    void TearDown() override
    {
        if (gMidi) {
            gMidi->Close();
            ShutdownMidiEngine();
        }
        // the engine is gone: empty the lists without asking it to close anything
        gMidiOutPorts.CDevices::RemoveAll();
        gMidiInPorts.CDevices::RemoveAll();
        delete gMidiDevices;
        gMidiDevices = nullptr;
        gPerformerClient = GetDefaultPerformerClient();
        CMidiSystem::Get().Install({}); // back to the program's own devices
        CMidiClock::UseVirtual(false);
        SetSettingsFile("");
        std::remove(m_settings.c_str());
    }

    // The start-up order: engine, device list, input ports, output ports.
    void StartEngine(bool toolkit = false)
    {
        ASSERT_TRUE(CreateMidiEngine(toolkit));
        gMidi->m_inputEnabled = 1;
        gMidiDevices = new CDevices;
        gMidiDevices->Enumerate();
        gMidiInPorts.LoadFromProfile();
        gMidiOutPorts.LoadFromProfile();
    }

    CRecordingMidiBackend* m_devices = nullptr;
    std::string m_settings;
};
