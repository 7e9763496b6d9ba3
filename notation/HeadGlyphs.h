#pragma once
// The music-font character a note head of a head type is drawn with: shared by the notes and by
// the pictures of the Heads palette, so that a button shows what it places.
//
// What holds: 0 for the invisible head (nothing is drawn); the standard head follows the note
// value (breve, whole, half, filled), a grace note's the filled head; types 2-23 have one
// character each, the fa shapes (14, 15) turned with the stem; any other type the filled head.
int HeadTypeGlyph(int type, int valueCode, bool stemUp, bool grace);
