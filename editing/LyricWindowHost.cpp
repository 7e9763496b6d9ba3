/*
 * Keeps one program-wide pointer to the installed host and falls back to a built-in one, so
 * callers of GetLyricWindowHost need no null test.
 */
#include "editing/LyricWindowHost.h"

namespace {

ILyricWindowHost gBuiltInLyricHost;
ILyricWindowHost* gLyricHost = nullptr;

} // namespace

int16_t ILyricWindowHost::ExchangeCurrentVerse(const CZinDoc&, int16_t verse)
{
    return verse;
}

void ILyricWindowHost::VersesChanged(const CZinDoc&) {}

ILyricWindowHost& GetLyricWindowHost()
{
    return gLyricHost ? *gLyricHost : gBuiltInLyricHost;
}

void SetLyricWindowHost(ILyricWindowHost* host)
{
    gLyricHost = host;
}
