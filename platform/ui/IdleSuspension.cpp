/*
 * Counts the live suspension objects in one shared number; idle work resumes at zero.
 */
#include "platform/ui/IdleSuspension.h"

namespace {
int gIdleSuspensions = 0;
} // namespace

CIdleSuspension::CIdleSuspension()
{
    ++gIdleSuspensions;
}

CIdleSuspension::~CIdleSuspension()
{
    --gIdleSuspensions;
}

bool CIdleSuspension::IsActive()
{
    return gIdleSuspensions > 0;
}
