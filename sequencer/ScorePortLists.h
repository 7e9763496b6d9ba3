#pragma once
// How the score model comes to see this machine's MIDI ports. The program shows it the
// sequencer's own lists: the device list (gMidiDevices) and the output port list
// (gMidiOutPorts), whatever they hold at the time of each question. A program that never plays
// (the headless tool) shows it a machine with the built-in synthesizer alone instead.
class CDevices;

// Installs the adapters over the device list and the output port list.
void InstallScorePortLists();
// Takes them back: the model answers from its built-in empty lists again.
void RemoveScorePortLists();

// Fills both lists with the built-in synthesizer (the first output of the device services that
// is a synthesizer rather than a hardware port), listed as open although nothing is opened and no
// sound is loaded; the lists are emptied first. False, and both lists empty, when the device
// services list no synthesizer.
bool ListBuiltInSynthesizer(CDevices& devices, CDevices& outputs);
