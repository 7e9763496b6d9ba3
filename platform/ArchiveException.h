#pragma once
#include "platform/Exception.h"

#include <string>

// Reading or writing an archive (a serialized file) failed; the cause says why.
class CArchiveException : public CException
{
public:
    enum Cause { none, genericException, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema };

    explicit CArchiveException(Cause cause = genericException, std::string fileName = {})
        : m_cause(cause), m_fileName(std::move(fileName))
    {
    }
    const char* Name() const override { return "CArchiveException"; }

    Cause m_cause;
    std::string m_fileName;
};
