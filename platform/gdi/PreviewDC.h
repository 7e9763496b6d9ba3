#pragma once
// The device context of a print preview: it draws a printed sheet on a picture at a chosen
// resolution and answers as a printer does, so that the drawing code does what it does for paper.
#include "platform/gdi/PainterDC.h"

class CPreviewDC : public CPainterDC
{
public:
    // Draws on image (not owned) at dpi dots per inch.
    CPreviewDC(QImage* image, int dpi);
    bool IsPrinting() const override { return true; }
};
