/*
 * Stores the reason in gErrorCode before each throw, so that a handler can read it there.
 */
#include "foundation/Errors.h"

#include "platform/MemoryException.h"
#include "platform/UserException.h"

int16_t gErrorCode = kErrNone;

void RaiseMemoryError()
{
    gErrorCode = kErrOutOfMemory;
    throw CMemoryException();
}

void RaiseError(int16_t code)
{
    if (code == 0)
        return;
    gErrorCode = code;
    throw CUserException();
}
