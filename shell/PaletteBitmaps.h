#pragma once
// The pictures of the palettes whose buttons stand for marks, lines and shapes, and of the pen
// pickers: bitmap strips 1100 (groups), 1200 (ornaments), 1300 (articulations), 1600 (guitar),
// 1700 (jazz), 1800 (dynamics), 2000 (graphics), 2200 (staves), 2400 (the Expressions palette's
// 48 x 14 buttons: scroll up, sixteen blank name plates, scroll down), 106 (line styles, 32
// pixels wide) and 120 (line thicknesses, 32 pixels wide). Drawn by the program, registered once
// with the other bar pictures.
void RegisterPaletteBitmaps();
