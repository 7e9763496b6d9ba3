// The port list's choosers and name look-ups.
#include "InstrMgr/NameList.h"
#include "InstrMgr/NameMgr.h"
#include "InstrMgr/PatchNames.h"
#include "notation/PitchSpeller.h"
#include "platform/ResourceStrings.h"
#include "sequencer/ChooserPopups.h"
#include "sequencer/CtrlMenu.h"
#include "sequencer/Devices.h"
#include "sequencer/GMPopup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Controller n has string number 5400 + n, so controller 7 reads string 5407.
constexpr unsigned kControllerNames = 5400;
constexpr int kPrograms = 128;

// The name manager when instrument definitions are loaded, else null.
CNameMgr* LoadedNames()
{
    CNameMgr* names = CNameMgr::Get();
    return names && names->IsLoaded() ? names : nullptr;
}

// A port of the operating system's inter-application bus: it takes channel 1 only.
bool IsBusPort(const char* name)
{
    // Both tests match a prefix that starts with the degree sign: one byte in Latin-1, two in
    // UTF-8, hence the lengths 5 and 6. Whatever follows in the name is ignored.
    return std::strncmp(name, "\xB0 IAC", 5) == 0 || std::strncmp(name, "\xC2\xB0 IAC", 6) == 0;
}

// Runs the list and answers the chosen item's record, or null.
const TChooserItem* RunChooserMenu(int x, int y, CChooserMenu& menu, int16_t preselected)
{
    // An empty list, a cancel, an item outside the list and a disabled item all come back as null,
    // so callers have one failure to handle. The record lies inside menu, so it must be read
    // before menu goes out of scope.
    if (menu.GetItemCount() <= 0)
        return nullptr;
    int16_t item = preselected;
    if (!GetChooserPopups().RunMenu(x, y, menu, item))
        return nullptr;
    const TChooserItem* chosen = menu.GetItem(item);
    return chosen && chosen->enabled ? chosen : nullptr;
}

} // namespace

// Lists one row per port and keeps the port id in the row's data, so the answer does not depend on
// the row number. port is written only after a choice; when its id is not listed, the first row is
// preselected.
bool CDevices::ChoosePort(int x, int y, int16_t& port, int16_t channel)
{
    CChooserMenu menu;
    if (GetCount() == 0 || !menu.SetItemCount(GetCount()))
        return false;
    CNameMgr* names = LoadedNames();
    int16_t preselected = 0;
    for (int j = 0; j < GetCount(); ++j) {
        const TPortRecord& record = m_records[size_t(j)];
        TChooserItem* item = menu.GetItem(j);
        item->data = record.id;
        char instrument[64] = {};
        char text[64 + kPortNameSize];
        // Instrument names are looked up by the port's position in this list, not by its id;
        // without one the row shows the port's own name.
        if (names && names->GetInstrumentName(int16_t(j), channel, instrument, sizeof instrument))
            std::snprintf(text, sizeof text, "%d - %s", j + 1, instrument);
        else
            std::snprintf(text, sizeof text, "%d - %.*s", j + 1, kPortNameSize - 1, record.name);
        menu.SetItemText(j, text);
        // Ids are unsigned but travel in a signed port. Id 40000 arrives as -25536, and the cast
        // turns it back into 40000 for the comparison.
        if (record.id == uint16_t(port))
            preselected = int16_t(j);
    }
    const TChooserItem* chosen = RunChooserMenu(x, y, menu, preselected);
    if (!chosen)
        return false;
    port = int16_t(chosen->data);
    return true;
}

// Fills a list large enough for every case, then copies the rows really made into a second list
// and runs that. With perChannel each row stands for a port and channel pair, and both are written
// back; otherwise there is one row per port and channel is left as it was.
bool CDevices::ChoosePortChannel(int x, int y, int16_t& port, int16_t& channel, bool perChannel)
{
    CChooserMenu menu;
    // Room for the worst case of 16 rows per port, 48 for three ports. The add lambda relies on
    // this, as it uses the row from GetItem without a null check.
    if (GetCount() == 0 || !menu.SetItemCount(GetCount() * (perChannel ? 16 : 1)))
        return false;
    int count = 0;
    int16_t preselected = -1;
    auto add = [&](const TPortRecord& record, int c, const char* text) {
        TChooserItem* item = menu.GetItem(count);
        item->data = record.id;
        item->tag = uint8_t(c);
        menu.SetItemText(count, text);
        if (record.id == uint16_t(port) && (!perChannel || c == channel))
            preselected = int16_t(count);
        ++count;
    };
    for (const TPortRecord& record : m_records) {
        char name[kPortNameSize];
        std::memcpy(name, record.name, kPortNameSize);
        name[kPortNameSize - 1] = '\0';
        if (!perChannel) {
            add(record, channel < 0 || channel > 15 ? 0 : channel, name);
            continue;
        }
        // A port with an empty channel mask still gets one row, without a channel suffix and with
        // channel 0, so it can be chosen.
        if (record.channelMask == 0) {
            add(record, 0, name);
            continue;
        }
        const bool bus = IsBusPort(name);
        for (int c = 0; c < 16; ++c) {
            // The top bit of the mask is channel 0: channel 9 tests 0x8000 >> 9 = 0x0040, and its
            // row ends in "-10".
            if (!(record.channelMask & (0x8000 >> c)))
                continue;
            char text[kPortNameSize + 8];
            std::snprintf(text, sizeof text, "%s-%d", name, c + 1);
            add(record, c, text);
            if (bus)
                break;
        }
    }
    CChooserMenu shown; // only the entries made
    if (!shown.SetItemCount(count))
        return false;
    // Rows are copied whole, texts included, and keep their order, so preselected means the same
    // row in both lists.
    for (int i = 0; i < count; ++i)
        *shown.GetItem(i) = *menu.GetItem(i);
    const TChooserItem* chosen = RunChooserMenu(x, y, shown, preselected);
    if (!chosen)
        return false;
    port = int16_t(chosen->data);
    if (perChannel)
        channel = chosen->tag;
    return true;
}

// Offers the 128 programs of the bank held in patch's upper 24 bits, with an optional "None" row
// on top. Only the low byte changes on a choice, so the bank survives.
bool CDevices::ChoosePatch(int x, int y, int16_t port, int16_t channel, int32_t& patch,
                           bool withNone, bool bankDialog)
{
    // The dialog gets patch by value, so a true answer here does not mean that patch has changed.
    if (bankDialog)
        return GetChooserPopups().RunBankDialog(port, channel, patch);
    CChooserMenu menu;
    const int first = withNone ? 1 : 0;
    if (!menu.SetItemCount(kPrograms + first))
        return false;
    const int32_t bankPart = int32_t(uint32_t(patch) & 0xFFFFFF00u);
    std::string names[kPrograms];
    std::string numbers[kPrograms];
    size_t width = 0;
    for (int i = 0; i < kPrograms; ++i) {
        char name[64] = {};
        char number[8] = {};
        CPatchNames::GetPatchNameAndNumber(port, channel, bankPart + i, name, number);
        // A program without a name in the instrument's list falls back to its General MIDI name.
        if (!name[0])
            CPatchNames::GetGMPatchName(i, name, sizeof name);
        names[i] = name;
        numbers[i] = number;
        width = std::max(width, numbers[i].size());
    }
    // No program gave a number, so the column takes three characters; the rows then show blanks
    // before the colon.
    if (width == 0)
        width = 3;
    if (withNone) {
        menu.GetItem(0)->data = -1;
        menu.SetItemText(0, (std::string(width, ' ') + "None").c_str());
    }
    for (int i = 0; i < kPrograms; ++i) {
        // Right-aligns the number: with width 3, number "7" and name "Clav" the row reads "  7:
        // Clav". m_numberWidth must match this width.
        std::string text = std::string(width - std::min(width, numbers[i].size()), ' ') +
                           numbers[i] + ": " + names[i];
        menu.GetItem(first + i)->data = i;
        menu.SetItemText(first + i, text.c_str());
    }
    menu.m_numberWidth = int16_t(width);
    const int16_t index = PatchToIndex(patch);
    int16_t preselected = 0;
    for (int item = 0; item < menu.GetItemCount(); ++item)
        if (menu.GetItem(item)->data == index) {
            preselected = int16_t(item);
            break;
        }
    const TChooserItem* chosen = RunChooserMenu(x, y, menu, preselected);
    if (!chosen)
        return false;
    // "None" is stored as low byte 255, which PatchToIndex reads back as -1. From patch 0x0105,
    // bankPart is 0x0100: choosing program 40 gives 0x0128, and "None" gives 0x01FF.
    patch = bankPart + (chosen->data >= 0 ? chosen->data : 255);
    return true;
}

// Offers the banks that the loaded instrument names define for the port and channel, after a
// "None" row that stands for bank -1. Without loaded names "None" is the only row. A bank that is
// not listed preselects "None" too.
bool CDevices::ChooseBank(int x, int y, int16_t port, int16_t channel, int16_t& bank)
{
    CNameMgr* names = LoadedNames();
    const int16_t position = FindIndex(uint16_t(port));
    const CDict<int32_t, CNameList*>* dict =
        names ? &names->GetPatchDict(position, channel) : nullptr;
    const int32_t entries = dict ? dict->GetCount() : 0;
    CChooserMenu menu;
    if (!menu.SetItemCount(entries + 1))
        return false;
    menu.GetItem(0)->data = -1;
    menu.SetItemText(0, "None");
    int count = 1;
    int16_t preselected = 0;
    for (int32_t i = 0; i < entries; ++i) {
        // The bank is the key's low 16 bits read as signed, so 0xFFFF there becomes -1.
        const int16_t number = int16_t(dict->GetKeyAt(i) & 0xFFFF);
        if (number == -1)
            continue; // the list for any bank is the "None" entry
        menu.GetItem(count)->data = number;
        const CNameList* list = dict->GetValueAt(i);
        menu.SetItemText(count, list ? list->GetListName().c_str() : "");
        if (number == bank)
            preselected = int16_t(count);
        ++count;
    }
    // Skipped keys leave unused rows at the end of menu; count is at least 1 because of "None".
    CChooserMenu shown;
    if (!shown.SetItemCount(count))
        return false;
    for (int i = 0; i < count; ++i)
        *shown.GetItem(i) = *menu.GetItem(i);
    const TChooserItem* chosen = RunChooserMenu(x, y, shown, preselected);
    if (!chosen)
        return false;
    bank = int16_t(chosen->data);
    return true;
}

bool CDevices::ChooseController(int x, int y, int16_t port, int16_t channel, int16_t& controller)
{
    // The menu wants the port's position in the list, not its id, and makes its texts on demand,
    // so only the data is filled in below.
    CCtrlMenu menu(FindIndex(uint16_t(port)), channel);
    if (!menu.SetItemCount(128))
        return false;
    menu.m_numberWidth = 3;
    for (int i = 0; i < 128; ++i)
        menu.GetItem(i)->data = i;
    const TChooserItem* chosen =
        RunChooserMenu(x, y, menu, controller >= 0 && controller < 128 ? controller : -1);
    if (!chosen)
        return false;
    controller = int16_t(chosen->data);
    return true;
}

bool CDevices::ChooseProgram(int x, int y, int16_t& program, bool withNone)
{
    CGMPopup menu(withNone);
    const int first = withNone ? 1 : 0;
    if (!menu.SetItemCount(kPrograms + first))
        return false;
    menu.m_numberWidth = 3;
    // With "None" on top the rows shift by one: row 0 holds -1 and row 1 holds program 0. Without
    // it, row and program are equal.
    for (int i = 0; i < menu.GetItemCount(); ++i)
        menu.GetItem(i)->data = i - first;
    const int16_t index = PatchToIndex(program);
    const int16_t preselected = index == -1 ? (withNone ? 0 : -1) : int16_t(index + first);
    const TChooserItem* chosen = RunChooserMenu(x, y, menu, preselected);
    if (!chosen)
        return false;
    program = int16_t(chosen->data);
    return true;
}

bool CDevices::ChooseChannel(int x, int y, int16_t& channel)
{
    // The picker shows 1 to 16 but answers relative to 1, so its index is already the zero-based
    // channel: 9 appears as 10.
    int16_t index = channel >= 0 && channel < 16 ? channel : 0;
    if (!GetChooserPopups().PickNumber(x, y, 1, 16, index, false) || index < 0 || index > 15)
        return false;
    channel = index;
    return true;
}

bool CDevices::ChooseOffset(int x, int y, int16_t& offset)
{
    // Offset -64 is index 0, offset 0 is index 64 and offset 63 is index 127. Clamping first keeps
    // the preselected cell inside the picker.
    int16_t index = int16_t(std::clamp<int>(offset, -64, 63) + 64);
    if (!GetChooserPopups().PickNumber(x, y, -64, 63, index, false) || index < 0 || index > 127)
        return false;
    offset = int16_t(index - 64);
    return true;
}

bool CDevices::ChooseValue(int x, int y, int16_t& value, bool withNone)
{
    // The range starts at 0, so index and value are the same. A value outside 0-127 starts at -1,
    // and -1 is accepted as an answer only when withNone is set.
    int16_t index = value >= 0 && value < 128 ? value : -1;
    if (!GetChooserPopups().PickNumber(x, y, 0, 127, index, withNone) || index < -1 ||
        index > 127 || (index == -1 && !withNone))
        return false;
    value = index;
    return true;
}

int16_t CDevices::PatchToIndex(int32_t patch)
{
    // The low byte is read as signed, which drops the bank: 0x0105 gives 5 and 0x01FF gives -1, no
    // program.
    return patch == -1 ? int16_t(-1) : int16_t(int8_t(uint8_t(patch & 0xFF)));
}

bool CDevices::GetNoteName(int16_t port, int16_t channel, int32_t patch, int note,
                           char* buffer) const
{
    // buffer must hold 64 characters, the size passed to the name manager. Without an instrument
    // name the pitch speller names the note, clamped to 0-127, so the answer is true either way.
    buffer[0] = '\0';
    if (CNameMgr* names = LoadedNames();
        names && names->GetNoteName(FindIndex(uint16_t(port)), channel, patch, note, buffer, 64))
        return true;
    CPitchSpeller::GetNoteName(int16_t(std::clamp(note, 0, 127)), 0, 0, buffer);
    return true;
}

bool CDevices::GetControllerName(int16_t position, int16_t channel, int controller, char* buffer)
{
    buffer[0] = '\0';
    if (CNameMgr* names = LoadedNames();
        names && names->GetControllerName(position, channel, controller, buffer, 64))
        return true;
    // A controller outside 0-127 has no string to load; the function still answers true.
    if (controller >= 0 && controller < 128)
        LoadStringA(GetProgramInstance(), kControllerNames + unsigned(controller), buffer, 64);
    return true;
}
