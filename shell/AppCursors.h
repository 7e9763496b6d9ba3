#pragma once
// The program's own mouse cursors, by resource number: the pictures behind SetAppCursor. Pencil,
// eraser, zoom and the crosshairs with a direction are drawn here once; the others are the
// system's shapes that fit their role. A number without a picture keeps the arrow.
class CAppCursors
{
public:
    // Registers the cursors as the program's cursor resources. Harmless without a display.
    static void Install();
};
