#pragma once
// The commands that join notes with marks or regroup them: ties, slurs, grouping signs, pedal
// lines, the barre's settings, tuplets and the voice moves; and the typed view percentage. The
// document's router asks here first (ZinDocTies.cpp).
class CZinDoc;

// True for the commands routed here.
bool IsTieCommand(int id);
// Runs the command's task; true when the command is one of these (a refused command included),
// false when it belongs to someone else.
bool RunTieCommand(CZinDoc& document, int id);
