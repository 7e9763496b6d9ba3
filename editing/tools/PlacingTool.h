#pragma once
// The tools that place a new item with the mouse (a page pane asks the host for them).
enum class EPlacingTool
{
    kNote,    // the note tool (gEntryMode 903)
    kDynamic, // a dynamic mark
    kCresc,   // a crescendo or diminuendo hairpin
    kSymbol,  // a symbol (the graphics palette's symbol button, the barline tool's symbols)
    kMark,    // a mark on a note or rest (ornaments, articulations, jazz, guitar marks)
    kGraphic, // a line, rectangle or other drawing
    kClef,    // a clef change
    kBracket, // a staff bracket or brace
    kBend,    // a guitar bend
    kExpr,    // an expression (its 128-byte record is given)
    kChord,   // a chord symbol from the chord window's choice
    kHarp,    // a harp-pedal diagram (its 28-byte record, when given)
    kGroup,   // a pedal, ottava, parentheses, brace or bracket over a range
};
