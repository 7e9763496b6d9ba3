/*
 * Checks that raising an error stores its code in gErrorCode before throwing, and that code 0
 * returns normally with the stored code kept; both tests reset the global.
 */
#include "foundation/Errors.h"
#include "platform/MemoryException.h"
#include "platform/UserException.h"

#include <gtest/gtest.h>

TEST(Errors, RaiseZeroReturnsAndKeepsTheCode)
{
    gErrorCode = 42;
    RaiseError(0);
    EXPECT_EQ(gErrorCode, 42);
    gErrorCode = 0;
}

TEST(Errors, RaiseSetsTheCodeBeforeThrowing)
{
    gErrorCode = 0;
    EXPECT_THROW(RaiseError(kErrBadFormat), CUserException);
    EXPECT_EQ(gErrorCode, kErrBadFormat);
    EXPECT_THROW(RaiseMemoryError(), CMemoryException);
    EXPECT_EQ(gErrorCode, kErrOutOfMemory);
    gErrorCode = 0;
}
