/*
 * Moves big-endian numbers, strings and tagged chunks between memory and a file through one buffer
 * that reading and writing share. The typed reads take their bytes from Take, which calls Fetch
 * only when the buffer has none left; the typed writes end in WriteBytes, which appends where
 * Reserve has made room. BeginChunk and EndChunk frame output, and ReadChunk loads a whole body at
 * once. Flush resets the offsets of both directions, so starting a chunk or seeking also drops
 * unread input.
 */
#include "model/ChunkStream.h"

#include "foundation/ByteOrder.h"
#include "foundation/Errors.h"
#include "foundation/Ticks.h"
#include "platform/File.h"

#include <cstring>
#include <limits>

namespace {

// Byte count of n values of `width` bytes each; a count that is negative or too large for one
// read is refused as bad data.
int32_t ByteCount(int32_t n, int32_t width)
{
    // The product is formed in 64 bits, so a huge count is caught below instead of wrapping to a
    // small one.
    int64_t bytes = int64_t(n) * width;
    if (n < 0 || bytes > std::numeric_limits<int32_t>::max())
        RaiseError(kErrBadFormat);
    return static_cast<int32_t>(bytes);
}

// Copies byte by byte because the fields of packed records may lie at odd addresses.
int16_t LoadShort(const void* p)
{
    int16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

int32_t LoadLong(const void* p)
{
    int32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

} // namespace

CChunkStream::CChunkStream()
{
    if (!m_buffer.Resize(kBufferStep))
        RaiseMemoryError();
}

CChunkStream::~CChunkStream()
{
    try {
        Flush();
    } catch (...) {
        // a destructor cannot pass the error on; see the header
    }
}

// ---- reading -------------------------------------------------------------------------------

int64_t CChunkStream::FileBytesLeft() const
{
    if (!m_file)
        return 0;
    // Signed arithmetic lets a position behind the end come out negative, which then counts as
    // nothing left.
    int64_t left = int64_t(m_file->GetLength()) - int64_t(m_file->GetPosition());
    return left < 0 ? 0 : left;
}

void CChunkStream::ReadFromFile(void* dest, int32_t n)
{
    if (n <= 0)
        return;
    if (!m_file || m_file->Read(dest, static_cast<UINT>(n)) != static_cast<UINT>(n))
        RaiseError(kErrBadFormat);
}

// Called by Take only when the buffer is used up, so nothing unread is overwritten.
void CChunkStream::Fetch(int32_t n)
{
    StepBusyCursor();
    // Check the file before the buffer grows, so that a bad count cannot ask for a huge block.
    if (n > FileBytesLeft())
        RaiseError(kErrBadFormat);
    if (n > m_buffer.GetSize() && !m_buffer.Resize(static_cast<std::size_t>(n)))
        RaiseMemoryError();
    // The offsets are cleared before the read, so a read that fails leaves an empty buffer and not
    // stale bytes.
    m_read = 0;
    m_left = 0;
    ReadFromFile(Data(), n);
    m_left = n;
}

// The returned address holds only until the next read or write, which may refill or move the
// buffer. A request never joins buffered bytes with file bytes: with 3 left, Take(4) raises the
// error, but with 0 left it goes to the file, even just after a chunk was read to its exact end.
const unsigned char* CChunkStream::Take(int32_t n)
{
    if (n < 0)
        RaiseError(kErrBadFormat);
    if (n > 0 && m_left == 0)
        Fetch(n);
    if (n > m_left)
        RaiseError(kErrBadFormat); // the read would run past the chunk
    const unsigned char* p = Data() + m_read;
    m_read += n;
    m_left -= n;
    return p;
}

void CChunkStream::ReadChar(char& c)
{
    c = static_cast<char>(*Take(1));
}

void CChunkStream::ReadUChar(unsigned char& c)
{
    c = *Take(1);
}

uint8_t CChunkStream::ReadByte()
{
    return *Take(1);
}

void CChunkStream::ReadBytes(void* buffer, int32_t n)
{
    if (n == 0)
        return;
    const unsigned char* p = Take(n);
    std::memcpy(buffer, p, static_cast<std::size_t>(n));
}

void CChunkStream::ReadChars(char* buffer, int32_t n)
{
    ReadBytes(buffer, n);
}

int16_t CChunkStream::ReadShort()
{
    return static_cast<int16_t>(ReadBigU16(Take(2)));
}

void CChunkStream::ReadShortInto(void* field)
{
    int16_t v = ReadShort();
    std::memcpy(field, &v, sizeof v);
}

int16_t CChunkStream::ReadScaledShort()
{
    // The product keeps its low 16 bits: a stored 144 gives 720, while 6554 gives 32770, which
    // wraps to -32766.
    return static_cast<int16_t>(ReadShort() * 5);
}

void CChunkStream::ReadScaledShortInto(void* field)
{
    int16_t v = ReadScaledShort();
    std::memcpy(field, &v, sizeof v);
}

void CChunkStream::ReadShorts(void* array, int32_t n)
{
    // The whole array is taken at once, so a count that does not fit raises the error before any
    // element is stored.
    const unsigned char* p = Take(ByteCount(n, 2));
    auto* dest = static_cast<unsigned char*>(array);
    for (int32_t i = 0; i < n; ++i) {
        int16_t v = static_cast<int16_t>(ReadBigU16(p + 2 * i));
        std::memcpy(dest + 2 * i, &v, sizeof v);
    }
}

void CChunkStream::ReadScaledShorts(void* array, int32_t n)
{
    const unsigned char* p = Take(ByteCount(n, 2));
    auto* dest = static_cast<unsigned char*>(array);
    for (int32_t i = 0; i < n; ++i) {
        int16_t v = static_cast<int16_t>(static_cast<int16_t>(ReadBigU16(p + 2 * i)) * 5);
        std::memcpy(dest + 2 * i, &v, sizeof v);
    }
}

int32_t CChunkStream::ReadLong()
{
    return static_cast<int32_t>(ReadBigU32(Take(4)));
}

void CChunkStream::ReadLongInto(void* field)
{
    int32_t v = ReadLong();
    std::memcpy(field, &v, sizeof v);
}

void CChunkStream::ReadLongs(void* array, int32_t n)
{
    const unsigned char* p = Take(ByteCount(n, 4));
    auto* dest = static_cast<unsigned char*>(array);
    for (int32_t i = 0; i < n; ++i) {
        int32_t v = static_cast<int32_t>(ReadBigU32(p + 4 * i));
        std::memcpy(dest + 4 * i, &v, sizeof v);
    }
}

int32_t CChunkStream::ReadScaledLong()
{
    // Multiplying in 64 bits avoids signed overflow; the cast then keeps the low 32 bits.
    return static_cast<int32_t>(int64_t(ReadLong()) * 5);
}

void CChunkStream::ReadFontSpec(void* spec)
{
    const unsigned char* p = Take(6);
    int16_t index = static_cast<int16_t>(ReadBigU16(p));
    int16_t points = static_cast<int16_t>(ReadBigU16(p + 2));
    auto* dest = static_cast<unsigned char*>(spec);
    std::memcpy(dest, &index, 2);
    std::memcpy(dest + 2, &points, 2);
    dest[4] = p[4];
    dest[5] = 0;
}

// Consumes the full stored string whatever the size of the buffer. With size 4, a stored "Hello"
// leaves "Hel" and its zero, and the stream still moves on 6 bytes.
void CChunkStream::ReadPString(char* buffer, int32_t size)
{
    int32_t n = ReadByte();
    const unsigned char* text = Take(n);
    if (size > 0) {
        int32_t kept = n < size ? n : size - 1;
        std::memcpy(buffer, text, static_cast<std::size_t>(kept));
        buffer[kept] = '\0';
    }
    // The pad is taken only after the text was copied, since this Take may fetch and overwrite the
    // bytes that text points to. An empty string has a pad too and fills 2 bytes.
    if (n % 2 == 0)
        Take(1);
}

void CChunkStream::ReadPoint(void* point)
{
    ReadLongs(point, 2);
}

void CChunkStream::ReadRect(void* rect)
{
    ReadLongs(rect, 4);
}

// The bytes are copied without swapping, so the result compares directly with a ChunkTag value on
// either byte order.
uint32_t CChunkStream::ReadTag()
{
    uint32_t tag;
    std::memcpy(&tag, Take(4), sizeof tag);
    return tag;
}

void CChunkStream::ReadTagInto(void* field)
{
    std::memcpy(field, Take(4), 4);
}

void CChunkStream::Skip(int32_t n)
{
    // Going forward uses Take and so may fetch from the file.
    if (n >= 0) {
        Take(n);
        return;
    }
    // Going back only returns bytes to the unread part: with 10 of 20 bytes read, Skip(-4) sets
    // m_read to 6 and m_left to 14. The negation is done in 64 bits because the lowest 32-bit
    // value has no positive counterpart.
    if (-int64_t(n) > m_read)
        RaiseError(kErrBadFormat); // back before what this buffer holds
    m_read += n;
    m_left -= n;
}

// ---- writing -------------------------------------------------------------------------------

unsigned char* CChunkStream::Reserve(int32_t n)
{
    // Grow in whole steps until the content stays strictly below the buffer's size.
    int64_t size = m_buffer.GetSize();
    int64_t needed = int64_t(n) + m_pending;
    // Content that would exactly fill the buffer also makes it grow: 8190 pending bytes and 6 more
    // reach 8196, so the size becomes 16392.
    if (needed >= size) {
        while (needed >= size)
            size += kBufferStep;
        if (size > std::numeric_limits<int32_t>::max() ||
            !m_buffer.Resize(static_cast<std::size_t>(size)))
            RaiseMemoryError();
    }
    // The address is worked out after the resize, which may have moved the block.
    return Data() + m_write;
}

void CChunkStream::WriteBytes(const void* data, int32_t n)
{
    if (n <= 0)
        return;
    unsigned char* p = Reserve(n);
    std::memcpy(p, data, static_cast<std::size_t>(n));
    m_write += n;
    m_pending += n;
}

void CChunkStream::WriteData(const void* data, int32_t n)
{
    WriteBytes(data, n);
}

void CChunkStream::WriteByte(uint8_t b)
{
    WriteBytes(&b, 1);
}

void CChunkStream::WriteChar(char c)
{
    WriteBytes(&c, 1);
}

void CChunkStream::WriteShort(int16_t v)
{
    unsigned char bytes[2];
    WriteBigU16(bytes, static_cast<uint16_t>(v));
    WriteBytes(bytes, 2);
}

void CChunkStream::WriteShorts(const void* array, int32_t n)
{
    const auto* src = static_cast<const unsigned char*>(array);
    for (int32_t i = 0; i < n; ++i)
        WriteShort(LoadShort(src + 2 * i));
}

void CChunkStream::WriteScaledShort(int16_t v)
{
    // Division drops the remainder toward zero, so 723 is stored as 144 and reads back as 720.
    WriteShort(static_cast<int16_t>(v / 5));
}

void CChunkStream::WriteScaledShorts(const void* array, int32_t n)
{
    const auto* src = static_cast<const unsigned char*>(array);
    for (int32_t i = 0; i < n; ++i)
        WriteScaledShort(LoadShort(src + 2 * i));
}

void CChunkStream::WriteLong(int32_t v)
{
    unsigned char bytes[4];
    WriteBigU32(bytes, static_cast<uint32_t>(v));
    WriteBytes(bytes, 4);
}

void CChunkStream::WriteLongs(const void* array, int32_t n)
{
    const auto* src = static_cast<const unsigned char*>(array);
    for (int32_t i = 0; i < n; ++i)
        WriteLong(LoadLong(src + 4 * i));
}

void CChunkStream::WriteScaledLong(int32_t v)
{
    WriteLong(v / 5);
}

void CChunkStream::WriteScaledLongs(const void* array, int32_t n)
{
    const auto* src = static_cast<const unsigned char*>(array);
    for (int32_t i = 0; i < n; ++i)
        WriteScaledLong(LoadLong(src + 4 * i));
}

void CChunkStream::WriteFontSpec(const void* spec)
{
    const auto* src = static_cast<const unsigned char*>(spec);
    WriteShort(LoadShort(src));
    WriteShort(LoadShort(src + 2));
    WriteByte(src[4]);
    WriteByte(0);
}

void CChunkStream::WritePString(const char* text)
{
    // A null text is written as an empty string: a zero length byte and its pad. WriteBytes
    // returns on the zero count before it touches the pointer.
    std::size_t length = text ? std::strlen(text) : 0;
    auto n = static_cast<uint8_t>(length % 256);
    WriteByte(n);
    WriteBytes(text, n);
    if (n % 2 == 0)
        WriteByte(0);
}

void CChunkStream::WritePoint(const void* point)
{
    WriteLongs(point, 2);
}

void CChunkStream::WriteRect(const void* rect)
{
    WriteLongs(rect, 4);
}

void CChunkStream::WriteTag(uint32_t tag)
{
    WriteBytes(&tag, 4);
}

// ---- chunks and positioning ----------------------------------------------------------------

void CChunkStream::BeginChunk(uint32_t tag, int version)
{
    // Sending earlier output first puts the new chunk at offset 0 of the buffer, where EndChunk
    // patches it. Until then the chunk must stay in the buffer, so no Flush, Seek or second
    // BeginChunk may come between.
    Flush();
    if (m_buffer.GetSize() < kBufferStep && !m_buffer.Resize(kBufferStep))
        RaiseMemoryError();
    m_tag = tag;
    if (tag != 0)
        WriteTag(tag);
    WriteLong(0); // the length, patched by EndChunk
    if (version != kNoVersion)
        WriteShort(static_cast<int16_t>(version));
}

void CChunkStream::EndChunk(int version)
{
    const int32_t header = m_tag != 0 ? 8 : 4;
    if (m_pending >= header) {
        unsigned char* chunk = Data();
        // The length leaves out tag and length field but counts the version: with a tag, a version
        // and 10 bytes of data, 20 bytes are pending and 12 is stored.
        WriteBigU32(chunk + header - 4, static_cast<uint32_t>(m_pending - header));
        // This overwrites the first two body bytes, so a version belongs here only when BeginChunk
        // wrote one to hold its place.
        if (version != kNoVersion && m_pending >= header + 2)
            WriteBigU16(chunk + header, static_cast<uint16_t>(version));
    }
    Flush();
}

int32_t CChunkStream::ReadChunk(uint32_t tag)
{
    // Pending output is discarded here, not sent, so a writer must call Flush or EndChunk before
    // reading.
    m_read = 0;
    m_left = 0;
    m_write = 0;
    m_pending = 0;
    unsigned char field[4];
    if (tag != 0)
        ReadFromFile(field, 4); // the caller already knows what comes
    // Overwrites the tag bytes in field; from here on it holds the length.
    ReadFromFile(field, 4);
    auto length = static_cast<int32_t>(ReadBigU32(field));
    if (length < 0 || length > FileBytesLeft())
        RaiseError(kErrBadFormat);
    if (length > m_buffer.GetSize() && !m_buffer.Resize(static_cast<std::size_t>(length)))
        RaiseMemoryError();
    ReadFromFile(Data(), length);
    m_left = length;
    return length;
}

// No seek is needed, because ReadChunk has already moved the file behind the whole body.
void CChunkStream::CloseChunk()
{
    m_left = 0;
    m_read = 0;
}

void CChunkStream::Flush()
{
    // The count is saved and the state cleared before writing, so when the write fails the
    // destructor's Flush does not send the same bytes again. Without a file the pending bytes are
    // dropped.
    const int32_t pending = m_pending;
    m_read = 0;
    m_left = 0;
    m_write = 0;
    m_pending = 0;
    if (pending > 0 && m_file)
        m_file->Write(Data(), static_cast<UINT>(pending));
}

void CChunkStream::Seek(int64_t offset, UINT origin)
{
    // The file stands m_left bytes ahead of the reader: after 30 bytes of a 100-byte chunk it is
    // moved back 70. This must come before Flush, which clears m_left.
    if (origin == CFile::current && m_left > 0 && m_file)
        m_file->Seek(-int64_t(m_left), CFile::current); // count from what the reader consumed
    Flush();
    if (m_file)
        m_file->Seek(offset, origin);
}
