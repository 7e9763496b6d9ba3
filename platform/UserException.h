#pragma once
#include "platform/Exception.h"

// The silent exception: the catcher shows the message that belongs to the program-wide error code.
class CUserException : public CException
{
public:
    const char* Name() const override { return "CUserException"; }
};
