/*
 * Window and screen helpers: program paths, display properties, recoloured bitmaps, mouse
 * auto-repeat and gradient fills. The colour count is worked out once and decides through
 * HasManyColors whether FillGradient draws rows or one flat colour. LoadSysColorBitmap keeps its
 * colour mapping in a file-wide table that every call rewrites, and WaitAutoRepeat uses a
 * file-wide flag to refuse nested waits.
 */
#include "foundation/Window.h"

#include "platform/ModuleFile.h"
#include "platform/MulDiv.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DC.h"
#include "platform/Screen.h"
#include "platform/SystemClock.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/BitmapResource.h"
#include "platform/gdi/SysColor.h"
#include "platform/KeyState.h"
#include "platform/ui/UiDefs.h"
#include "platform/ui/WndFunctions.h"

#include <algorithm>

#include <cstring>
#include <string>

void CutToFolder(char* path)
{
    // "/a/b" becomes "/a", "/a" keeps its root as "/", and a name without a slash becomes "".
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
    // Counts the module's own file name too, so it asks for more than the result needs:
    // "/app/prog" with "x.dat" wants 15 bytes, though "/app/x.dat" takes 11. On failure the buffer
    // still holds the module's path.
    if (length + nameLength + 1 > static_cast<std::size_t>(size))
        return false;
    char* slash = std::strrchr(buffer, '/');
    char* at = slash ? slash + 1 : buffer;
    std::memcpy(at, fileName, nameLength + 1);
    return true;
}

int32_t GetDisplayColors()
{
    // Evaluated on the first call only; a later change of display depth is not noticed.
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

RECT GetWindowRectOf(const CWnd* window)
{
    return GetWindowScreenRect(window);
}

namespace {

// The button colours of a system-coloured bitmap and the system colour each becomes.
struct TSysColorMap
{
    COLORREF from;
    int toIndex;
};
TSysColorMap gSysColorMap[4] = {
    {0x000000, COLOR_BTNTEXT},
    {0x808080, COLOR_BTNSHADOW},
    {0xC0C0C0, COLOR_BTNFACE},
    {0xFFFFFF, COLOR_BTNHIGHLIGHT},
};
constexpr int kGrayEntry = 1;
constexpr int kSilverEntry = 2;

bool gWaitingForRepeat = false;

} // namespace

std::unique_ptr<CBitmap> LoadSysColorBitmap(HINSTANCE /*module*/, int resourceId, bool twoColor,
                                            int blackIndex, int grayIndex, int silverIndex,
                                            int whiteIndex)
{
    gSysColorMap[0].toIndex = blackIndex;
    gSysColorMap[1].toIndex = grayIndex;
    gSysColorMap[2].toIndex = silverIndex;
    gSysColorMap[3].toIndex = whiteIndex;
    auto bitmap = std::make_unique<CBitmap>();
    if (!LoadBitmapResource(resourceId, *bitmap))
        return nullptr;
    SIZE size = bitmap->GetBitmapDimension();
    if (size.cx <= 0 || size.cy <= 0)
        return nullptr;
    COLORREF to[4];
    for (int i = 0; i < 4; ++i)
        to[i] = GetSysColor(gSysColorMap[i].toIndex);
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x) {
            // Keeps the 24 colour bits alone, so that the comparison with the table is exact.
            COLORREF pixel = bitmap->GetPixel(x, y) & 0xFFFFFF;
            // Two-colour mode leaves no pixel as it was: silver takes the silver entry's colour,
            // everything else the gray entry's. Otherwise colours outside the table stay
            // unchanged.
            if (twoColor) {
                bitmap->SetPixel(x, y,
                                 pixel == gSysColorMap[kSilverEntry].from ? to[kSilverEntry]
                                                                          : to[kGrayEntry]);
                continue;
            }
            for (int i = 0; i < 4; ++i)
                if (pixel == gSysColorMap[i].from) {
                    bitmap->SetPixel(x, y, to[i]);
                    break;
                }
        }
    return bitmap;
}

void WaitAutoRepeat(CWnd* window, CWnd* toUpdate, int delay)
{
    // Events pumped below can reach a handler that calls this again; the nested call returns at
    // once.
    if (gWaitingForRepeat)
        return;
    // The deadline counts from now: the handler that calls this runs as its input arrives.
    const DWORD start = GetTickCount();
    const DWORD wait = static_cast<DWORD>(std::max(delay, 0));
    if (toUpdate)
        UpdateWindowOf(toUpdate);
    gWaitingForRepeat = true;
    bool held = true;
    for (;;) {
        held = GetAsyncKeyState(VK_LBUTTON) & 0x8000;
        // Unsigned subtraction keeps the elapsed time right when the tick count wraps.
        DWORD elapsed = GetTickCount() - start;
        if (!held || elapsed >= wait)
            break;
        // Short slices let a released button be noticed early: with wait 12 and 10 elapsed it
        // pumps for 2 ms, and never for more than 5.
        PumpWindowEvents(static_cast<int>(std::min<DWORD>(wait - elapsed, 5)));
    }
    gWaitingForRepeat = false;
    if (!held || !window)
        return;
    // Reached only with the button still down after the full delay; the posted move gives the
    // window a new event even if the mouse rests.
    PostMouseMove(window, MK_LBUTTON, ScreenToClientOf(window, GetCursorScreenPos()));
}

void FillGradient(CDC* dc, const RECT& rect, COLORREF top, COLORREF bottom, COLORREF flat)
{
    if (!dc)
        return;
    if (!HasManyColors()) {
        // kNoFlatColor means the caller chose none, so the top colour fills the whole area.
        CBrush brush(flat == kNoFlatColor ? top : flat);
        dc->FillRect(rect, &brush);
        return;
    }
    int height = rect.bottom - rect.top;
    for (int n = 0; n < height; ++n) {
        // Row 0 has exactly the top colour and the last row stops one step short of the bottom
        // one: 0 to 100 over 4 rows gives 0, 25, 50, 75. An empty rectangle never gets here, so
        // height is not zero in the division.
        auto channel = [&](int from, int to) { return from + MulDiv(to - from, n, height); };
        COLORREF color = RGB(channel(GetRValue(top), GetRValue(bottom)),
                             channel(GetGValue(top), GetGValue(bottom)),
                             channel(GetBValue(top), GetBValue(bottom)));
        CBrush brush(color);
        RECT row{rect.left, rect.top + n, rect.right, rect.top + n + 1};
        dc->FillRect(row, &brush);
    }
}
