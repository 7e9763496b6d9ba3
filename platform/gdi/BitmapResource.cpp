/*
 * Keeps one table from number to maker function and runs the maker each time a bitmap is asked
 * for; registering a number again replaces its maker.
 */
#include "platform/gdi/BitmapResource.h"

#include <map>

#include "platform/gdi/Bitmap.h"

namespace {
std::map<int, TBitmapMaker>& Makers()
{
    // Built on first use, so registration works even during static initialisation.
    static std::map<int, TBitmapMaker> makers;
    return makers;
}
} // namespace

void RegisterBitmapResource(int id, TBitmapMaker maker)
{
    Makers()[id] = std::move(maker);
}

bool LoadBitmapResource(int id, CBitmap& bitmap)
{
    auto it = Makers().find(id);
    return it != Makers().end() && it->second && it->second(bitmap);
}

bool HasBitmapResource(int id)
{
    auto it = Makers().find(id);
    return it != Makers().end() && it->second;
}
