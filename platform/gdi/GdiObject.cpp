/*
 * Implements deletion as a change of state and serves the shared stock objects. The first
 * GetStockObject call builds the whole set of brushes, pens and fonts; later calls pick from it by
 * index. An object gets its stock mark as it is handed out, and from then on DeleteObject refuses
 * it.
 */
#include "platform/gdi/GdiObject.h"

#include <array>
#include <cstring>

#include "platform/gdi/Brush.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Pen.h"

bool CGdiObject::DeleteObject()
{
    if (m_stock)
        return false;
    // The old state is the result: a second delete in a row returns false.
    bool was = m_created;
    m_created = false;
    return was;
}

namespace {

LOGFONT MakeStockFont(const char* face, LONG height)
{
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = ANSI_CHARSET;
    // The record starts zeroed, so a longer face is cut to 31 characters and still ends in a null.
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

struct TStockObjects
{
    CBrush white{0xFFFFFF}, ltgray{0xC0C0C0}, gray{0x808080}, dkgray{0x404040}, black{0x000000};
    CBrush hollow;
    CPen whitePen{PS_SOLID, 0, 0xFFFFFF}, blackPen{PS_SOLID, 0, 0}, nullPen{PS_NULL, 0, 0};
    CFont ansiVar, system, gui;

    TStockObjects()
    {
        hollow.CreateBrushIndirect(LOGBRUSH{BS_NULL, 0, 0});
        LOGFONT lf = MakeStockFont("Sans Serif", -11);
        ansiVar.CreateFontIndirect(&lf);
        lf = MakeStockFont("Sans Serif", -13);
        lf.lfWeight = FW_BOLD;
        system.CreateFontIndirect(&lf);
        // Starting afresh keeps the bold weight of the system font out of this one.
        lf = MakeStockFont("Sans Serif", -11);
        gui.CreateFontIndirect(&lf);
    }
};

} // namespace

CGdiObject* GetStockObject(int index)
{
    static TStockObjects stock;
    CGdiObject* object = nullptr;
    switch (index) {
    case WHITE_BRUSH:
        object = &stock.white;
        break;
    case LTGRAY_BRUSH:
        object = &stock.ltgray;
        break;
    case GRAY_BRUSH:
        object = &stock.gray;
        break;
    case DKGRAY_BRUSH:
        object = &stock.dkgray;
        break;
    case BLACK_BRUSH:
        object = &stock.black;
        break;
    case NULL_BRUSH:
        object = &stock.hollow;
        break;
    case WHITE_PEN:
        object = &stock.whitePen;
        break;
    case BLACK_PEN:
        object = &stock.blackPen;
        break;
    case NULL_PEN:
        object = &stock.nullPen;
        break;
    case ANSI_VAR_FONT:
        object = &stock.ansiVar;
        break;
    case SYSTEM_FONT:
        object = &stock.system;
        break;
    case DEFAULT_GUI_FONT:
        object = &stock.gui;
        break;
    default:
        // Leaves before the marking below, which needs an object.
        return nullptr;
    }
    object->m_stock = true;
    return object;
}
