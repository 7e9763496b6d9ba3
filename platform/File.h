#pragma once
// A binary file on disk, opened by path, read and written at a current position. Failures raise
// CFileException with the cause and the file's path; a read at the end of the file is not a
// failure: Read returns the bytes it could deliver. CMemFile keeps the same interface in memory.
#include "platform/FileException.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <cstdio>
#include <string>

class CFile
{
public:
    enum OpenFlags : UINT
    {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeBinary = 0x8000
    };
    enum SeekPosition : UINT
    {
        begin = 0,
        current = 1,
        end = 2
    };

    CFile() = default;
    // Opens at once; raises CFileException when the file cannot be opened.
    CFile(const char* fileName, UINT openFlags);
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    virtual ~CFile();

    // False (and the cause in *error when given) when the file cannot be opened.
    virtual bool Open(const char* fileName, UINT openFlags, CFileException* error = nullptr);
    // Reads up to count bytes; returns how many were read (fewer only at the end of the file).
    virtual UINT Read(void* buffer, UINT count);
    virtual void Write(const void* buffer, UINT count);
    // Moves the position (in bytes from the origin); returns the new position. A position before
    // the start raises CFileException::badSeek.
    virtual uint64_t Seek(int64_t offset, UINT from);
    uint64_t SeekToBegin() { return Seek(0, begin); }
    uint64_t SeekToEnd() { return Seek(0, end); }
    virtual uint64_t GetPosition() const;
    virtual uint64_t GetLength() const;
    virtual void SetLength(uint64_t length);
    virtual void Flush();
    virtual void Close();
    // Closes without raising anything.
    virtual void Abort();
    bool IsOpen() const { return m_stream != nullptr; }
    const std::string& GetFilePath() const { return m_path; }

    // Deletes the file; raises CFileException when it cannot be deleted.
    static void Remove(const char* fileName);

protected:
    [[noreturn]] void RaiseFileError(CFileException::Cause cause) const;

private:
    std::FILE* m_stream = nullptr; // null while closed
    std::string m_path;
    int64_t m_readLength = -1; // a regular file opened for reading alone: its length
};
