#pragma once
// One family of MIDI devices (the ALSA sequencer's ports, the built-in synthesizer, the recording
// devices of the tests). The device services list the devices of every installed backend one
// after another; a backend numbers its own devices from 0, outputs and inputs separately.
#include "platform/midi/MidiDeviceInfo.h"

// Receives the complete messages that an open, started input device delivers. Called on the
// backend's input thread.
class IMidiInputSink
{
public:
    virtual void OnMidiInput(int input, const uint8_t* bytes, int length) = 0;

protected:
    ~IMidiInputSink() = default;
};

class IMidiBackend
{
public:
    virtual ~IMidiBackend() = default;

    virtual int GetOutputCount() = 0;
    virtual int GetInputCount() = 0;
    virtual bool GetOutputInfo(int output, TMidiDeviceInfo& info) = 0;
    virtual bool GetInputInfo(int input, TMidiDeviceInfo& info) = 0;

    virtual bool OpenOutput(int output) = 0;
    virtual void CloseOutput(int output) = 0;
    // One complete message (a channel message of 1 to 3 bytes, a system message or a
    // system-exclusive block). The device services serialise all calls under one lock.
    virtual bool SendOutput(int output, const uint8_t* bytes, int length) = 0;
    // Silences the device: all notes and controllers off on every channel.
    virtual void ResetOutput(int output);

    // Messages reach the sink only between StartInput and StopInput.
    virtual bool OpenInput(int input, IMidiInputSink* sink) = 0;
    virtual void StartInput(int input) = 0;
    virtual void StopInput(int input) = 0;
    virtual void CloseInput(int input) = 0;
    // Closes every input and stops the thread that delivers their messages: when it returns, no
    // message is being delivered and none will be until an input is opened again. Called
    // without the device services' lock, which a delivering thread may be waiting for. Doing
    // nothing is right for a backend that delivers on its caller's thread.
    virtual void StopInputThread() {}
};
