#pragma once
// The stream that native score files, the score's items and arrays and the guitar library are
// read and written with. Numbers are big-endian; output is grouped into tagged chunks whose length
// is patched in when the chunk ends; a chunk is read into memory in one piece and taken apart
// from there. Coordinates in twentieths of a point are stored divided by 5; strings are a length
// byte, the text, and a zero byte when the length is even, so a string always takes an even
// number of bytes.
//
// Every read is bounded. A read takes its bytes from the buffer; when nothing is left there it
// fetches exactly what it needs from the file. A read that would run past the chunk in the
// buffer, a chunk length that is negative or longer than the rest of the file, and a file that
// ends early all raise the bad-format error (101). Nothing is ever read outside the buffer.
#include "foundation/GlobalBuffer.h"
#include "platform/WinTypes.h"

#include <bit>
#include <cstdint>

class CFile;

// The 32-bit value of a four-character chunk tag as its bytes lie in memory: ChunkTag("BDAT")
// is the bytes B, D, A, T, which is also how the tag is written to the file.
constexpr uint32_t ChunkTag(const char (&text)[5])
{
    uint32_t b0 = static_cast<unsigned char>(text[0]);
    uint32_t b1 = static_cast<unsigned char>(text[1]);
    uint32_t b2 = static_cast<unsigned char>(text[2]);
    uint32_t b3 = static_cast<unsigned char>(text[3]);
    if constexpr (std::endian::native == std::endian::little)
        return b0 | (b1 << 8) | (b2 << 16) | (b3 << 24);
    else
        return (b0 << 24) | (b1 << 16) | (b2 << 8) | b3;
}

class CChunkStream
{
public:
    static constexpr int32_t kBufferStep = 8196; // initial size and growth step in bytes
    static constexpr int kNoVersion = -1;

    // Allocates the buffer; raises the memory error (100) when it cannot.
    CChunkStream();
    // Sends pending output to the file, then frees the buffer. A file error at this point cannot
    // be passed on from a destructor and is dropped: writers call Flush themselves to learn of it.
    ~CChunkStream();
    CChunkStream(const CChunkStream&) = delete;
    CChunkStream& operator=(const CChunkStream&) = delete;

    // The file read or written; the stream does not own it.
    void SetFile(CFile* file) { m_file = file; }
    CFile* GetFile() const { return m_file; }

    // Reading. The "Into" forms store native values at any address (packed record fields).
    void ReadChar(char& c);
    void ReadUChar(unsigned char& c);
    uint8_t ReadByte();
    void ReadBytes(void* buffer, int32_t n);
    void ReadChars(char* buffer, int32_t n);
    int16_t ReadShort();
    void ReadShortInto(void* field);
    int16_t ReadScaledShort();
    void ReadScaledShortInto(void* field);
    void ReadShorts(void* array, int32_t n);
    void ReadScaledShorts(void* array, int32_t n); // each times 5, kept to 16 bits
    int32_t ReadLong();
    void ReadLongInto(void* field);
    void ReadLongs(void* array, int32_t n);
    int32_t ReadScaledLong(); // times 5 (in 64 bits), kept to 32 bits
    // A text style: 16-bit font index, 16-bit size in points, style byte, pad byte (ignored; 0 in
    // memory), stored natively in the 6 bytes at spec.
    void ReadFontSpec(void* spec);
    // A string into a buffer of `size` bytes; always zero-ended when size > 0. A text that does
    // not fit with its zero keeps its first size - 1 characters; the rest and the pad byte are
    // consumed.
    void ReadPString(char* buffer, int32_t size);
    void ReadPoint(void* point); // two native 32-bit values
    void ReadRect(void* rect);   // four native 32-bit values: left, top, right, bottom
    uint32_t ReadTag();
    void ReadTagInto(void* field);
    // Moves the read cursor n bytes on (back for a negative n, within what was read of the
    // buffer).
    void Skip(int32_t n);

    // Writing; the buffer grows as needed (memory error 100 when it cannot).
    void WriteByte(uint8_t b);
    void WriteChar(char c);
    void WriteBytes(const void* data, int32_t n);
    void WriteData(const void* data, int32_t n);
    void WriteShort(int16_t v);
    void WriteShorts(const void* array, int32_t n);
    void WriteScaledShort(int16_t v);
    void WriteScaledShorts(const void* array, int32_t n);
    void WriteLong(int32_t v);
    void WriteLongs(const void* array, int32_t n);
    void WriteScaledLong(int32_t v);
    void WriteScaledLongs(const void* array, int32_t n);
    void WriteFontSpec(const void* spec);
    // Length byte (the text's length modulo 256), the text, a zero byte when the length is even.
    void WritePString(const char* text);
    void WritePoint(const void* point);
    void WriteRect(const void* rect);
    void WriteTag(uint32_t tag);

    // Chunks and positioning.
    // Starts an output chunk: tag (0: untagged), length placeholder, version (kNoVersion: none).
    void BeginChunk(uint32_t tag, int version = kNoVersion);
    // Patches the length (and the version, when one is given) and sends the chunk to the file.
    void EndChunk(int version = kNoVersion);
    // Reads a whole chunk into the buffer (with its tag bytes when tag is not 0; they are not
    // compared); returns its body length.
    int32_t ReadChunk(uint32_t tag);
    // Drops the rest of the chunk that was read.
    void CloseChunk();
    void Flush();
    void Seek(int64_t offset, UINT origin);

    // Bytes of the buffer not read yet: what remains of the chunk that was read.
    int32_t GetBytesLeft() const { return m_left; }
    // Bytes written and not yet sent to the file.
    int32_t GetBytesPending() const { return m_pending; }
    // Size of the buffer in bytes.
    int32_t GetBufferSize() const { return m_buffer.GetSize(); }

private:
    // The address of the next n unread bytes, which count as read; fetches them from the file
    // when the buffer is empty. Raises 101 when they are not all there.
    const unsigned char* Take(int32_t n);
    // Reads exactly n bytes from the file into the start of the buffer and makes them the bytes
    // left.
    void Fetch(int32_t n);
    // Reads exactly n bytes from the file into dest (101 when the file ends first).
    void ReadFromFile(void* dest, int32_t n);
    // The address where n more bytes are appended; grows the buffer first.
    unsigned char* Reserve(int32_t n);
    // Bytes of the file behind its position.
    int64_t FileBytesLeft() const;
    unsigned char* Data() const { return static_cast<unsigned char*>(m_buffer.GetData()); }

    CGlobalBuffer m_buffer; // one chunk being written or read
    int32_t m_read = 0;     // offset of the next byte to read
    int32_t m_write = 0;    // offset of the next byte to write
    int32_t m_left = 0;     // bytes of the buffer not read yet
    int32_t m_pending = 0;  // bytes written and not yet sent to the file
    uint32_t m_tag = 0;     // tag of the output chunk being built (0: untagged)
    CFile* m_file = nullptr;
};
