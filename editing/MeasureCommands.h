#pragma once
// The document's measure, meter, key and barline commands: Set Time Signature (34005), Rebar
// (34009), Fill in Rests (34011), Insert and Delete Measure (34000, 34001, and the context menu's
// 33225 and 33227), Set Key Signature (34004), the barline types (2300-2308, 33224) and Break
// Barline (4300). CZinDoc::DoCommand offers each command here first.
class CZinDoc;

// Adds the command and update handlers of the commands outside the measure menu's range.
void RegisterMeasureCommands(CZinDoc& document);
// Runs the command's task; false when the command is none of these.
bool RunMeasureCommand(CZinDoc& document, int id);
// Whether the command is one of these (the document then offers it).
bool IsMeasureCommand(int id);
