#pragma once
// Byte-order conversion of file data in place: the native file is big-endian, memory is native.
// The "X5" forms also multiply by 5, since coordinates are stored divided by 5.
#include <cstdint>

void ByteSwapShort(void* p);
void ByteSwapShorts(void* p, int n);
void ByteSwapPair(void* p);
void ByteSwapShortX5(void* p);
void ByteSwapShortsX5(void* p, int n);
void ByteSwapLong(void* p);
void ByteSwapLongsX5(void* p, int n);

// Big-endian reads and writes of unaligned bytes.
inline uint16_t ReadBigU16(const unsigned char* p)
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}
inline uint32_t ReadBigU32(const unsigned char* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
inline void WriteBigU16(unsigned char* p, uint16_t v)
{
    p[0] = static_cast<unsigned char>(v >> 8);
    p[1] = static_cast<unsigned char>(v);
}
inline void WriteBigU32(unsigned char* p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}
// Little-endian reads of unaligned bytes (the older score files keep numbers this way).
inline uint16_t ReadLittleU16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t ReadLittleU32(const unsigned char* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
