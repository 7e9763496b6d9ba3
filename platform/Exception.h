#pragma once
// The root of the platform's exception types. The program raises them after setting the
// program-wide error code (foundation/ErrorCode.h); the document and the task runner catch them.
class CException
{
public:
    virtual ~CException() = default;
    virtual const char* Name() const { return "CException"; }
};
