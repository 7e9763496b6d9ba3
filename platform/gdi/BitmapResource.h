#pragma once
// Bitmap resources by the program's numbers. Whoever owns a picture registers a maker for its
// number; LoadBitmapResource makes the bitmap on demand.
#include <functional>

class CBitmap;

using TBitmapMaker = std::function<bool(CBitmap& bitmap)>;

void RegisterBitmapResource(int id, TBitmapMaker maker);
// False (bitmap unchanged) when no maker is registered for id or it fails.
bool LoadBitmapResource(int id, CBitmap& bitmap);
// True when a maker is registered for id.
bool HasBitmapResource(int id);
