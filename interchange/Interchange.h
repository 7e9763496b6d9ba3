#pragma once
// The score document's reading and writing of other programs' files: Standard MIDI Files (read
// and written), Encore and MusicTime scores (read). The assembly installs one for the run
// (SetScoreInterchange); a kind of file this class does not override is answered by the model's
// default, which tells the user that this version does not handle it.
#include "model/ScoreInterchange.h"

class CInterchange : public IScoreInterchange
{
public:
    int16_t ImportEncoreFile(CZinDoc& document, CFile& file) override;
    int16_t ImportMidiFile(CZinDoc& document, const void* bytes, std::size_t size,
                           const char* fileName) override;
    int16_t ExportMidiFile(CFile& file, CScore& score) override;
};
