#pragma once
// Whether the pointer the program reads (CMouseState) moves on with each read rather than with
// time: a test script's press walks its places read by read. Waiting for such a pointer lets
// nothing new arrive, so while it is in place pumping events does not wait for the time asked and a
// gesture samples it at once. It holds only while a script is in place (CMouseState::SetSource).
void SetPointerMovesWithReads(bool on);
bool PointerMovesWithReads();
