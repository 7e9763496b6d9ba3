/*
 * Packs a styled text into a flat byte block and unpacks it again. Both directions go through the
 * same int16 helpers, and the reader checks each size against the bytes left before it copies.
 */
#include "shell/TextBlock.h"

#include <algorithm>
#include <cstring>

namespace {

void PutInt16(std::vector<uint8_t>& block, int16_t value)
{
    uint8_t bytes[2];
    std::memcpy(bytes, &value, 2);
    block.insert(block.end(), bytes, bytes + 2);
}

// Moves the read position past the value on success; on failure both the position and the value
// stay unchanged.
bool GetInt16(const std::vector<uint8_t>& block, std::size_t& at, int16_t& value)
{
    if (block.size() < at + 2)
        return false;
    std::memcpy(&value, block.data() + at, 2);
    at += 2;
    return true;
}

} // namespace

int WriteTextBlock(const std::string& text, const std::vector<TTextRun>& runs,
                   std::vector<uint8_t>& block)
{
    block.clear();
    const std::size_t length = std::min<std::size_t>(text.size(), kMaxTextLength);
    if (length == 0) {
        PutInt16(block, 0);
        return 0;
    }
    // Three characters give size 4 with one zero byte; four give 6 with two. The longest text,
    // 32765, gives 32766.
    const std::size_t stringSize = (length + 1) % 2 == 0 ? length + 1 : length + 2;
    PutInt16(block, int16_t(stringSize));
    block.insert(block.end(), text.begin(), text.begin() + std::ptrdiff_t(length));
    block.resize(block.size() + (stringSize - length), 0);
    PutInt16(block, int16_t(runs.size()));
    for (const TTextRun& run : runs) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&run);
        block.insert(block.end(), bytes, bytes + sizeof(TTextRun));
    }
    return int(block.size());
}

bool ReadTextBlock(const std::vector<uint8_t>& block, std::string& text,
                   std::vector<TTextRun>& runs)
{
    text.clear();
    runs.clear();
    std::size_t at = 0;
    int16_t stringSize = 0;
    if (!GetInt16(block, at, stringSize) || stringSize < 0)
        return false;
    if (stringSize == 0)
        return true;
    if (block.size() < at + std::size_t(stringSize))
        return false;
    const char* characters = reinterpret_cast<const char*>(block.data() + at);
    // Stops at the first zero byte, so the padding, one zero or two, does not become part of the
    // text.
    text.assign(characters, strnlen(characters, std::size_t(stringSize)));
    at += std::size_t(stringSize);
    int16_t count = 0;
    // The text is already filled in here, so a bad run count has to clear it again before failing.
    if (!GetInt16(block, at, count) || count < 0 ||
        block.size() < at + std::size_t(count) * sizeof(TTextRun)) {
        text.clear();
        return false;
    }
    runs.resize(std::size_t(count));
    std::memcpy(runs.data(), block.data() + at, std::size_t(count) * sizeof(TTextRun));
    return true;
}
