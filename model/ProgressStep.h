#pragma once
// The step of the progress display that long passes over a score take (flowing systems onto
// pages, once per system): the program installs the step of its open progress dialog; without
// one, and while no dialog is open, every step goes on.
using TProgressStep = bool (*)();

// One step of the open progress display; false when the user cancelled.
bool StepProgressDisplay();
// Installs the step (null: none) and gives back the one it replaces.
TProgressStep SetProgressStep(TProgressStep step);
