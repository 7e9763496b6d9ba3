#pragma once
// Figures drawn from glyphs through the current artist: stacked numbers (time signatures) and
// tall brackets.

// Draws top over bottom at x, the upper figure on the baseline yTop and the lower on yBottom,
// the narrower one centred under or over the wider; returns the x after the figure.
int DrawStackedNumbers(int x, int yTop, int yBottom, int top, int bottom);
// Draws "(" (opening) or ")" spanning yTop to yBottom in the text font; returns x plus its width.
int DrawBracketFigure(int x, int yTop, int yBottom, bool opening);
