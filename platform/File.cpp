/*
 * Implements a binary file over a C stdio stream, translating open flags into fopen modes and
 * errno values into exception causes. Open must succeed before reading, writing, seeking or asking
 * for a length, which raise genericException while the stream is null; Flush, Close and Abort
 * accept a closed file. The stream pointer is the whole open state, and the stored path goes into
 * the exceptions raised later.
 */
#include "platform/File.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

CFileException::Cause CauseOfErrno(int error)
{
    switch (error) {
    case ENOENT:
        return CFileException::fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
        return CFileException::badPath;
    case EMFILE:
    case ENFILE:
        return CFileException::tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return CFileException::accessDenied;
    case ENOSPC:
        return CFileException::diskFull;
    case EIO:
        return CFileException::hardIO;
    default:
        return CFileException::genericException;
    }
}

} // namespace

CFile::CFile(const char* fileName, UINT openFlags)
{
    CFileException error;
    if (!Open(fileName, openFlags, &error))
        throw error;
}

CFile::~CFile()
{
    // Abort raises nothing, while an exception leaving a destructor would end the program.
    Abort();
}

bool CFile::Open(const char* fileName, UINT openFlags, CFileException* error)
{
    // Reopening drops the previous stream first, so one object holds at most one.
    Abort();
    const UINT access = openFlags & 0x3;
    const char* mode = "rb";
    if (openFlags & modeCreate) {
        if (openFlags & modeNoTruncate) {
            // create when missing, keep the content otherwise
            std::FILE* probe = std::fopen(fileName, "ab");
            if (probe)
                std::fclose(probe);
            mode = access == modeRead ? "rb" : "r+b";
        } else {
            // Even for read access this must be a w mode, as r modes do not create a missing file.
            mode = access == modeRead ? "w+b" : (access == modeWrite ? "wb" : "w+b");
        }
    } else if (access != modeRead) {
        // Write access without modeCreate uses r+b because wb would empty the existing file.
        mode = "r+b";
    }
    m_stream = std::fopen(fileName, mode);
    if (!m_stream) {
        if (error)
            *error = CFileException(CauseOfErrno(errno), fileName);
        return false;
    }
    m_path = fileName;
    // A file only read keeps its length: it is taken once, here.
    m_readLength = -1;
    struct stat status = {};
    if (std::strcmp(mode, "rb") == 0 && fstat(fileno(m_stream), &status) == 0 &&
        S_ISREG(status.st_mode))
        m_readLength = int64_t(status.st_size);
    return true;
}

UINT CFile::Read(void* buffer, UINT count)
{
    if (!m_stream)
        RaiseFileError(CFileException::genericException);
    if (count == 0)
        return 0;
    std::size_t got = std::fread(buffer, 1, count, m_stream);
    // A short count alone means the end of the file; the error flag is what makes it a failure,
    // and it is cleared so that the next call starts fresh.
    if (got < count && std::ferror(m_stream)) {
        std::clearerr(m_stream);
        RaiseFileError(CFileException::hardIO);
    }
    return static_cast<UINT>(got);
}

void CFile::Write(const void* buffer, UINT count)
{
    if (!m_stream)
        RaiseFileError(CFileException::genericException);
    if (count == 0)
        return;
    if (std::fwrite(buffer, 1, count, m_stream) != count) {
        // errno is saved before clearerr, which could change it.
        int error = errno;
        std::clearerr(m_stream);
        RaiseFileError(error == ENOSPC ? CFileException::diskFull : CFileException::hardIO);
    }
}

uint64_t CFile::Seek(int64_t offset, UINT from)
{
    if (!m_stream)
        RaiseFileError(CFileException::genericException);
    // An origin other than current or end counts from the start.
    int whence = from == current ? SEEK_CUR : (from == end ? SEEK_END : SEEK_SET);
    if (fseeko(m_stream, static_cast<off_t>(offset), whence) != 0)
        RaiseFileError(CFileException::badSeek);
    return GetPosition();
}

uint64_t CFile::GetPosition() const
{
    if (!m_stream)
        RaiseFileError(CFileException::genericException);
    off_t position = ftello(m_stream);
    if (position < 0)
        RaiseFileError(CFileException::badSeek);
    return static_cast<uint64_t>(position);
}

uint64_t CFile::GetLength() const
{
    if (!m_stream)
        RaiseFileError(CFileException::genericException);
    // Seeking to the end and back would throw away what the stream has read ahead.
    if (m_readLength >= 0)
        return static_cast<uint64_t>(m_readLength);
    // The position is remembered and put back, so asking for the length does not move the caller.
    off_t position = ftello(m_stream);
    if (position < 0 || fseeko(m_stream, 0, SEEK_END) != 0)
        RaiseFileError(CFileException::badSeek);
    off_t length = ftello(m_stream);
    fseeko(m_stream, position, SEEK_SET);
    return static_cast<uint64_t>(length < 0 ? 0 : length);
}

void CFile::SetLength(uint64_t length)
{
    if (!m_stream)
        RaiseFileError(CFileException::genericException);
    // Buffered bytes must reach the file before it is resized; written out later, they could
    // lengthen it again.
    std::fflush(m_stream);
    if (ftruncate(fileno(m_stream), static_cast<off_t>(length)) != 0)
        RaiseFileError(CauseOfErrno(errno));
}

void CFile::Flush()
{
    if (m_stream && std::fflush(m_stream) != 0)
        RaiseFileError(CauseOfErrno(errno));
}

void CFile::Close()
{
    if (!m_stream)
        return;
    int result = std::fclose(m_stream);
    // fclose gives up the stream even when it fails, so the pointer is cleared before raising; a
    // later Abort would otherwise close it twice.
    m_stream = nullptr;
    if (result != 0)
        RaiseFileError(CauseOfErrno(errno));
}

void CFile::Abort()
{
    if (m_stream)
        std::fclose(m_stream);
    m_stream = nullptr;
}

void CFile::Remove(const char* fileName)
{
    if (std::remove(fileName) != 0)
        throw CFileException(CauseOfErrno(errno), fileName);
}

void CFile::RaiseFileError(CFileException::Cause cause) const
{
    throw CFileException(cause, m_path);
}
