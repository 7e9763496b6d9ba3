#pragma once
// The routing of the score commands that set up tracks and the marks that steer a score's
// numbering and playback: tempo marks, track insertion, deletion and set-up, measure numbers,
// multi-measure rests, jump marks, endings and repeat counts. The document's router asks these
// first.
class CZinDoc;

// Whether the command is one of these.
bool IsTrackSetupCommand(int id);
// Runs the command's task on the document; false when the command is not one of these.
bool RunTrackSetupCommand(CZinDoc& document, int id);
