// The score's playback routing: its port records and patch records, the names shown for a
// voice's port and patch, and how stored ports are found again on this machine after loading.
#include "model/Score.h"

#include "foundation/Messages.h"
#include "foundation/Strings.h"
#include "model/DeviceArray.h"
#include "model/Devices.h"
#include "model/NameMgr.h"
#include "model/PatchArray.h"
#include "model/PatchNames.h"
#include "model/RoutingPreferences.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "notation/Expression.h"
#include "platform/MessageBox.h"

#include <cstring>
#include <map>

namespace {

constexpr int16_t kStrUnknownDevices = 10005;
constexpr int16_t kStrUnavailableDevices = 10027;

TPortRecord ReadPortRecord(CDeviceArray& records, int16_t index)
{
    TPortRecord record;
    std::memcpy(&record, records.GetAt(index), sizeof record);
    return record;
}

TPatchRecord ReadPatchRecord(CPatchArray& records, int16_t index)
{
    TPatchRecord record;
    std::memcpy(&record, records.GetAt(index), sizeof record);
    return record;
}

// The name of a stored port record, zero-ended whatever the record holds.
void CopyPortName(const TPortRecord& record, char* buffer)
{
    std::memcpy(buffer, record.name, kPortNameSize);
    buffer[kPortNameSize - 1] = 0;
}

// The patch number a record of the word carries when a later registration of the same word may
// share it: the program of a word without bank bytes, -1 for no patch. A word with bank bytes is
// recorded with patch number -1 and its bytes, and every registration of it gets its own record.
bool GetSharedPatchNumber(int32_t patch, int16_t& number)
{
    if (patch == -1) {
        number = -1;
        return true;
    }
    const uint32_t word = static_cast<uint32_t>(patch);
    if ((word & kNoBankBytes) != kNoBankBytes)
        return false;
    number = static_cast<int16_t>(word & 0xFF);
    return true;
}

} // namespace

bool CScore::GetPortName(int16_t port, int16_t channel, char* buffer)
{
    IDevices& devices = GetDeviceList();
    const uint16_t id = static_cast<uint16_t>(port);
    if (port != -1 && !devices.IsOpen(id)) {
        CDeviceArray& records = *m_devices;
        for (int16_t i = 0; i < records.GetCount(); ++i) {
            const TPortRecord record = ReadPortRecord(records, i);
            if (record.id != id)
                continue;
            CopyPortName(record, buffer);
            if (channel != -1) {
                std::strcat(buffer, "-");
                AppendInt(buffer, static_cast<int16_t>(channel + 1));
            }
            return true;
        }
    }
    if (channel == -1)
        devices.GetName(id, buffer);
    else
        devices.GetNameAndChannel(id, channel, buffer);
    return false;
}

bool CScore::GetPatchName(int16_t port, int16_t channel, int32_t patch, char* buffer)
{
    return GetPatchNames().GetPatchName(port, channel, patch, buffer);
}

bool CScore::RegisterDevice(int16_t port)
{
    const uint16_t id = static_cast<uint16_t>(port);
    CDeviceArray& records = *m_devices;
    for (int16_t i = 0; i < records.GetCount(); ++i) {
        if (ReadPortRecord(records, i).id == id)
            return true;
    }
    IDevices& devices = GetDeviceList();
    if (!devices.IsOpen(id))
        return true;
    const TPortRecord* device = devices.Lookup(id);
    if (!device)
        return true;
    TPortRecord copy;
    std::memcpy(&copy, device, sizeof copy);
    return records.Add(&copy) != nullptr;
}

bool CScore::RegisterPatch(int16_t port, int16_t channel, int32_t patch)
{
    CPatchArray& records = *m_patches;
    int16_t number = 0;
    if (GetSharedPatchNumber(patch, number)) {
        for (int16_t i = 0; i < records.GetCount(); ++i) {
            TPatchRecord record = ReadPatchRecord(records, i);
            if (record.port != port || record.channel != static_cast<uint8_t>(channel) ||
                record.patch != number)
                continue;
            // A banked word's record carries -1 too, but with its bytes: it is not "no patch".
            if (number == -1 && record.dataLength != 0)
                continue;
            record.inUse = 1;
            std::memcpy(records.GetAt(i), &record, sizeof record);
            return true;
        }
    }
    TPatchRecord record;
    if (GetPatchNames().SetPatchRecord(port, channel, patch, record) != 0)
        return true;
    record.inUse = 1;
    return records.Add(&record) != nullptr;
}

void CScore::RebuildRouting()
{
    m_devices->RemoveAll();
    m_patches->RemoveAll();
    for (int16_t t = 0; t < m_trackCount; ++t) {
        const CTrack& track = *GetTrack(t);
        for (int v = 0; v < kTrackVoices; ++v) {
            RegisterDevice(track.GetPort(v));
            RegisterPatch(track.GetPort(v), static_cast<int16_t>(track.GetChannel(v)),
                          track.GetPatch(v));
        }
    }
    for (int16_t t = 0; t < m_trackCount; ++t) {
        const CTrack& track = *GetTrack(t);
        for (int16_t b = 0; b < m_barCount; ++b) {
            const CTrkBar* trkBar = GetTrkBar(t, b);
            if (!trkBar)
                continue;
            for (CBarItem* item = trkBar->GetItems(); item && !item->IsEnd();
                 item = item->GetNext()) {
                if (item->IsDeleted() || item->Header().kind != CExpression::kKind)
                    continue;
                const auto& expression = static_cast<const CExpression&>(*item);
                if (expression.GetPlaybackKind() != kExprPlayPatch)
                    continue;
                const int voice = item->GetVoice();
                RegisterPatch(track.GetPort(voice), static_cast<int16_t>(track.GetChannel(voice)),
                              expression.GetPlaybackValue());
            }
        }
    }
}

void CScore::MapPortsAfterLoad()
{
    // Every stored id is looked up first, so that a voice moved to a new id is never taken for
    // a voice on a stored port of that id and moved a second time.
    IDevices& devices = GetDeviceList();
    CDeviceArray& records = *m_devices;
    std::map<uint16_t, uint16_t> newIds;
    for (int16_t i = 0; i < records.GetCount(); ++i) {
        TPortRecord record = ReadPortRecord(records, i);
        char name[kPortNameSize];
        CopyPortName(record, name);
        const int16_t found = devices.FindByName(name);
        if (found == -1 || static_cast<uint16_t>(found) == record.id)
            continue;
        newIds.emplace(record.id, static_cast<uint16_t>(found));
        record.id = static_cast<uint16_t>(found);
        std::memcpy(records.GetAt(i), &record, sizeof record);
    }
    if (newIds.empty())
        return;

    for (int16_t t = 0; t < m_trackCount; ++t) {
        CTrack& track = *GetTrack(t);
        for (int v = 0; v < kTrackVoices; ++v) {
            const auto moved = newIds.find(static_cast<uint16_t>(track.GetPort(v)));
            if (moved != newIds.end())
                track.SetPort(v, static_cast<int16_t>(moved->second));
        }
    }

    IRoutingPreferences& preferences = GetRoutingPreferences();
    const auto thru = newIds.find(static_cast<uint16_t>(preferences.GetThruPort()));
    if (thru != newIds.end() && GetOutputPorts().IsOpen(thru->second))
        preferences.SetThruRouting(static_cast<int16_t>(thru->second), preferences.GetThruChannel(),
                                   preferences.GetThruPatch());
}

void CScore::CheckPorts()
{
    // At most one message per check; a missing port never stops the check, so every track still
    // gets its patches sent.
    IDevices& ports = GetOutputPorts();
    const IRoutingPreferences& preferences = GetRoutingPreferences();
    bool report = true;
    for (int16_t t = 0; t < m_trackCount; ++t) {
        CTrack& track = *GetTrack(t);
        for (int v = 0; v < kTrackVoices; ++v) {
            const uint16_t port = static_cast<uint16_t>(track.GetPort(v));
            if (ports.IsOpen(port))
                continue;
            if (ports.Lookup(port)) {
                if (report) {
                    ShowMessageId(kSeverityNote, kStrUnavailableDevices, MB_OK);
                    report = false;
                }
                continue;
            }
            if (preferences.GetRemapUnknown()) {
                const int16_t remapPort = preferences.GetRemapPort();
                track.SetPort(v, remapPort);
                if (!ports.HasChannel(static_cast<uint16_t>(remapPort), track.GetChannel(v)))
                    track.SetChannel(v, preferences.GetRemapChannel());
            } else if (ports.IsOpen(ports.GetIdAt(0))) {
                track.SetPort(v, static_cast<int16_t>(ports.GetIdAt(0)));
            } else if (report) {
                report = false;
                ShowMessageId(kSeverityNote, kStrUnknownDevices, MB_OK);
            }
        }
        track.SendPatches();
    }
}
