/*
 * Reports dpi on both axes instead of the default 96.
 */
#include "platform/gdi/PreviewDC.h"

CPreviewDC::CPreviewDC(QImage* image, int dpi) : CPainterDC(image)
{
    SetResolution(dpi, dpi);
}
