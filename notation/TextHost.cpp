/*
 * Holds the installed text host as a plain pointer and never deletes it.
 */
#include "notation/TextHost.h"

namespace {

ITextHost gBuiltInTextHost;
ITextHost* gTextHost = nullptr;

} // namespace

ITextHost& GetTextHost()
{
    return gTextHost ? *gTextHost : gBuiltInTextHost;
}

void SetTextHost(ITextHost* host)
{
    gTextHost = host;
}
