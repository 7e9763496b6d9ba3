/*
 * Carries a failed file operation's cause and path to the code that catches it. Handlers can
 * choose by m_cause; the path is held as the exception's own string, so it outlives the file
 * object that raised it.
 */
#pragma once
#include "platform/Exception.h"

#include <string>

// A file operation failed; the cause says why.
class CFileException : public CException
{
public:
    enum Cause {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile
    };

    explicit CFileException(Cause cause = genericException, std::string fileName = {})
        : m_cause(cause), m_fileName(std::move(fileName))
    {
    }
    const char* Name() const override { return "CFileException"; }

    Cause m_cause;
    std::string m_fileName;
};
