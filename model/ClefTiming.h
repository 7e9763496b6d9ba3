#pragma once
// Timing a track-bar's clefs by the notes and rests they govern.

class CTrkBar;

// Times the clefs of the track-bar again by the notes and rests they govern and puts its run in
// time order (after rests were put in: a clef before them may govern one of them).
void RetimeClefs(CTrkBar& trkBar);
