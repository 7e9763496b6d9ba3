#include "foundation/Window.h"

#include "platform/ModuleFile.h"
#include "platform/MulDiv.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DC.h"
#include "platform/Screen.h"

#include <cstring>
#include <string>

void CutToFolder(char* path)
{
    char* slash = std::strrchr(path, '/');
    if (!slash)
        path[0] = '\0';
    else if (slash == path)
        path[1] = '\0';
    else
        *slash = '\0';
}

bool GetProgramPath(HINSTANCE module, char* buffer, int size, const char* fileName)
{
    if (!buffer || size <= 0)
        return false;
    if (GetModuleFileNameA(module, buffer, static_cast<DWORD>(size)) == 0) {
        buffer[0] = '\0';
        return false;
    }
    if (!fileName) {
        CutToFolder(buffer);
        return true;
    }
    std::size_t length = std::strlen(buffer);
    std::size_t nameLength = std::strlen(fileName);
    if (length + nameLength + 1 > static_cast<std::size_t>(size))
        return false;
    char* slash = std::strrchr(buffer, '/');
    char* at = slash ? slash + 1 : buffer;
    std::memcpy(at, fileName, nameLength + 1);
    return true;
}

int32_t GetDisplayColors()
{
    static const int32_t colors = [] {
        int bits = GetScreenBitsPerPixel();
        if (bits < 0)
            bits = 0;
        // 2^31 and more do not fit: such a display counts as INT32_MAX colours.
        if (bits >= 31)
            return int32_t(INT32_MAX);
        return int32_t(1) << bits;
    }();
    return colors;
}

bool HasManyColors()
{
    return GetDisplayColors() >= 256;
}

void GetWorkArea(RECT& rect)
{
    if (!GetScreenWorkArea(rect))
        rect = GetDesktopRect();
}

void FillGradient(CDC* dc, const RECT& rect, COLORREF top, COLORREF bottom, COLORREF flat)
{
    if (!dc)
        return;
    if (!HasManyColors()) {
        CBrush brush(flat == kNoFlatColor ? top : flat);
        dc->FillRect(rect, &brush);
        return;
    }
    int height = rect.bottom - rect.top;
    for (int n = 0; n < height; ++n) {
        auto channel = [&](int from, int to) { return from + MulDiv(to - from, n, height); };
        COLORREF color = RGB(channel(GetRValue(top), GetRValue(bottom)),
            channel(GetGValue(top), GetGValue(bottom)), channel(GetBValue(top), GetBValue(bottom)));
        CBrush brush(color);
        RECT row {rect.left, rect.top + n, rect.right, rect.top + n + 1};
        dc->FillRect(row, &brush);
    }
}
