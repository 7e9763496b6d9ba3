#pragma once
// One of the sequencer's port lists as the score model asks about it (model/Devices.h): look-ups
// by port id and by name, names and channel masks. The list is fetched at every question, so a
// list that is created or filled after the adapter was installed is the one answered from; while
// there is none, the adapter answers as an empty list. The choosers are the list's own (the
// value choosers need no list); without a list the port choosers are cancelled.
//
// Where the two interfaces differ, the model's answer is given: the position of an absent port
// is the count, and the id of an absent name is -1.
#include "model/Devices.h"

#include <functional>

class CDevices;

class CPortListAdapter : public IDevices
{
public:
    using TSource = std::function<CDevices*()>;

    explicit CPortListAdapter(TSource source) : m_source(std::move(source)) {}

    bool IsOpen(uint16_t id) const override;
    int16_t FindIndex(uint16_t id) const override;
    int16_t GetCount() const override;
    char* GetName(uint16_t id, char* buffer) const override;
    char* GetNameAndChannel(uint16_t id, int16_t channel, char* buffer) const override;
    const TPortRecord* Lookup(uint16_t id) const override;
    uint16_t GetIdAt(int index) const override;
    int16_t FindByName(const char* name) const override;
    bool HasChannel(uint16_t id, int channel) const override;

    bool ChoosePort(int x, int y, int16_t& port, int16_t channel) override;
    bool ChooseChannel(int x, int y, int16_t port, int16_t& channel) override;
    bool ChooseBank(int x, int y, int16_t port, int16_t channel, int16_t& bank) override;
    // mode 1 offers "None"; keyHeld opens the bank select dialog instead.
    bool ChoosePatch(int x, int y, int16_t port, int16_t channel, int32_t& patch, int mode,
                     bool keyHeld) override;
    bool ChooseOffset(int x, int y, int16_t port, int16_t& value) override;
    bool ChooseValue(int x, int y, int16_t& value) override;

private:
    CDevices* List() const { return m_source ? m_source() : nullptr; }

    TSource m_source;
};
