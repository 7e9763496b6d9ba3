/*
 * Copies the places of a frame's bars into records and converts these to and from a little-endian
 * byte block kept in the registry under the current user. The block is an 8-byte header followed
 * by 14 bytes per bar. Saving goes through ToBytes and loading through FromBytes, so a change of
 * layout has to be made in both, along with the size constants.
 */
#include "platform/ui/DockState.h"

#include "platform/Registry.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/FrameWnd.h"

#include <algorithm>

namespace {

constexpr char kValueName[] = "BarState";
constexpr uint8_t kTag[4] = {'Z', 'B', 'A', 'R'};
constexpr uint16_t kVersion = 1;
constexpr std::size_t kHeaderSize = 8;  // tag, version, count
constexpr std::size_t kRecordSize = 14; // id, shown, place, x, y
constexpr uint16_t kMaxBars = 256;
// 8 + 256 * 14 = 3592 bytes, the most Load agrees to read.
constexpr std::size_t kMaxBytes = kHeaderSize + kMaxBars * kRecordSize;

// Low byte first, whatever the machine's own order: 0x1234 becomes 34 12. Bits above the lowest 16
// are dropped.
void Put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

uint32_t Get16(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}

uint32_t Get32(const uint8_t* p)
{
    return Get16(p) | Get16(p + 2) << 16;
}

} // namespace

void CDockState::GetState(const CFrameWnd& frame)
{
    m_bars.clear();
    for (const CControlBar* bar : frame.GetControlBars()) {
        TBarInfo info;
        info.id = bar->GetDlgCtrlID();
        info.shown = bar->IsBarShown();
        info.place = bar->GetPlace();
        info.floatPoint = bar->GetFloatPoint();
        m_bars.push_back(info);
    }
}

std::vector<uint8_t> CDockState::ToBytes() const
{
    std::vector<uint8_t> out(std::begin(kTag), std::end(kTag));
    Put16(out, kVersion);
    // The count is cut at the same limit as the loop below, so it matches the number of records
    // written.
    Put16(out, uint32_t(std::min<std::size_t>(m_bars.size(), kMaxBars)));
    for (std::size_t n = 0; n < m_bars.size() && n < kMaxBars; ++n) {
        const TBarInfo& bar = m_bars[n];
        Put32(out, bar.id);
        out.push_back(bar.shown ? 1 : 0);
        out.push_back(uint8_t(bar.place));
        // Negative coordinates, as on a screen left of the main one, are stored as their unsigned
        // bit pattern: -1 becomes FF FF FF FF, and FromBytes casts it back.
        Put32(out, uint32_t(bar.floatPoint.x()));
        Put32(out, uint32_t(bar.floatPoint.y()));
    }
    return out;
}

bool CDockState::FromBytes(const std::vector<uint8_t>& bytes)
{
    // Cleared before any check, so each failing return leaves the state empty.
    m_bars.clear();
    if (bytes.size() < kHeaderSize || !std::equal(std::begin(kTag), std::end(kTag), bytes.begin()))
        return false;
    const uint8_t* p = bytes.data();
    const uint32_t count = Get16(p + 6);
    // The size must match exactly, so two bars need 36 bytes; a longer block is refused like a
    // shorter one. The count is checked against its limit before it is multiplied.
    if (Get16(p + 4) != kVersion || count > kMaxBars ||
        bytes.size() != kHeaderSize + count * kRecordSize)
        return false;
    // Records gather in a local list, so a bad one halfway leaves no partial state in m_bars.
    std::vector<TBarInfo> bars;
    for (uint32_t n = 0; n < count; ++n) {
        const uint8_t* record = p + kHeaderSize + n * kRecordSize;
        TBarInfo info;
        info.id = Get32(record);
        if (record[4] > 1 || record[5] > CControlBar::kFloating)
            return false;
        info.shown = record[4] != 0;
        info.place = record[5];
        info.floatPoint = QPoint(int32_t(Get32(record + 6)), int32_t(Get32(record + 10)));
        for (const TBarInfo& earlier : bars)
            if (earlier.id == info.id)
                return false; // one bar in two places
        bars.push_back(info);
    }
    m_bars = std::move(bars);
    return true;
}

bool CDockState::Load(const std::string& keyPath)
{
    m_bars.clear();
    HKEY key = nullptr;
    if (RegOpenKeyA(HKEY_CURRENT_USER, keyPath.c_str(), &key) != ERROR_SUCCESS)
        return false;
    DWORD type = 0, size = 0;
    std::vector<uint8_t> bytes;
    // With no data buffer the query gives only type and size; both are checked before memory is
    // allocated for the value.
    bool read =
        RegQueryValueExA(key, kValueName, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        type == REG_BINARY && size <= kMaxBytes;
    if (read) {
        bytes.resize(size);
        read =
            RegQueryValueExA(key, kValueName, nullptr, &type, bytes.data(), &size) == ERROR_SUCCESS;
        // The second query sets size to the bytes it really delivered, which may be fewer than the
        // first one announced.
        bytes.resize(read ? size : 0);
    }
    RegCloseKey(key);
    return read && FromBytes(bytes);
}

void CDockState::Save(const std::string& keyPath) const
{
    HKEY key = nullptr;
    if (RegCreateKeyA(HKEY_CURRENT_USER, keyPath.c_str(), &key) != ERROR_SUCCESS)
        return;
    // Without a key nothing is written and the caller isn't told; otherwise the whole value is
    // replaced at once.
    const std::vector<uint8_t> bytes = ToBytes();
    RegSetValueExA(key, kValueName, 0, REG_BINARY, bytes.data(), DWORD(bytes.size()));
    RegCloseKey(key);
}
