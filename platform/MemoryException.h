#pragma once
#include "platform/Exception.h"

// Raised when memory runs out (error code 100).
class CMemoryException : public CException
{
public:
    const char* Name() const override { return "CMemoryException"; }
};
