#pragma once
// The pictures of the instrument and name trees: 16 x 16 icons on light grey (the transparent
// colour), drawn by the program itself and registered as bitmap resources 930-951: folders,
// an instrument, its settings, banks and patches, and the name lists and names of the five kinds
// (patch, note, controller, RPN, NRPN), each kind in its own colour.
void RegisterInstrumentIcons();
