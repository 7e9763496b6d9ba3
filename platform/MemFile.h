#pragma once
// A file kept in memory: the CFile interface over a growable byte buffer. Used where a score or a
// record is read or written without touching the disk (tests, clipboard-like transfers).
#include "platform/File.h"

#include <cstddef>
#include <vector>

class CMemFile : public CFile
{
public:
    CMemFile() = default;
    // A file that holds a copy of the given bytes, positioned at its start.
    CMemFile(const void* data, std::size_t size);

    bool Open(const char* fileName, UINT openFlags, CFileException* error = nullptr) override;
    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    uint64_t Seek(int64_t offset, UINT from) override;
    uint64_t GetPosition() const override { return m_position; }
    uint64_t GetLength() const override { return m_bytes.size(); }
    void SetLength(uint64_t length) override;
    void Flush() override {}
    void Close() override {}
    void Abort() override {}

    const std::vector<unsigned char>& GetBytes() const { return m_bytes; }

private:
    std::vector<unsigned char> m_bytes;
    std::size_t m_position = 0; // may lie beyond the end after a seek; a write fills the gap
};
