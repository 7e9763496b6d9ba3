/*
 * Converts 16-bit and 32-bit numbers between big-endian and native order, overwriting them where
 * they stand. Each access goes through the memcpy helpers, so an address need not be aligned. The
 * array forms step through the buffer as bytes and take n as a count of numbers, not bytes; zero
 * or less changes nothing.
 */
#include "foundation/ByteOrder.h"

#include <cstring>

// Swapping goes from big-endian file order to the machine's order and back; on a big-endian
// machine it would do nothing. The program runs on little-endian machines only.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "little-endian machines only");

namespace {

uint16_t Load16(const void* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
void Store16(void* p, uint16_t v)
{
    std::memcpy(p, &v, 2);
}
uint32_t Load32(const void* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
void Store32(void* p, uint32_t v)
{
    std::memcpy(p, &v, 4);
}

} // namespace

void ByteSwapShort(void* p)
{
    Store16(p, __builtin_bswap16(Load16(p)));
}

void ByteSwapShorts(void* p, int n)
{
    auto* bytes = static_cast<unsigned char*>(p);
    for (int i = 0; i < n; ++i)
        ByteSwapShort(bytes + 2 * i);
}

void ByteSwapPair(void* p)
{
    ByteSwapShorts(p, 2);
}

// The swap must come before the multiplication, which needs a native number. File bytes 00 64
// become 100, then 500. Beyond 6553 either way the product no longer fits 16 bits and wraps.
void ByteSwapShortX5(void* p)
{
    ByteSwapShort(p);
    Store16(p, static_cast<uint16_t>(static_cast<int16_t>(Load16(p)) * 5));
}

void ByteSwapShortsX5(void* p, int n)
{
    auto* bytes = static_cast<unsigned char*>(p);
    for (int i = 0; i < n; ++i)
        ByteSwapShortX5(bytes + 2 * i);
}

void ByteSwapLong(void* p)
{
    Store32(p, __builtin_bswap32(Load32(p)));
}

void ByteSwapLongsX5(void* p, int n)
{
    auto* bytes = static_cast<unsigned char*>(p);
    for (int i = 0; i < n; ++i) {
        ByteSwapLong(bytes + 4 * i);
        Store32(bytes + 4 * i, static_cast<uint32_t>(static_cast<int32_t>(Load32(bytes + 4 * i)) * 5));
    }
}
