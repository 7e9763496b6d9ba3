#pragma once
// What the score document asks of the interchange subsystem: building its score from a Standard
// MIDI File, an Encore or a MusicTime file, and writing the score as a Standard MIDI File. The
// interchange subsystem installs its implementation with SetScoreInterchange; the built-in
// default reads and writes nothing: it tells the user that these files are not handled by this
// version of the program and answers with the cancelled code (1), so the open document stays as
// it was.
#include <cstddef>
#include <cstdint>

class CFile;
class CScore;
class CZinDoc;

class IScoreInterchange
{
public:
    virtual ~IScoreInterchange() = default;

    // Builds the document's score from the whole MIDI file held in memory; 0 or an error code.
    virtual int16_t ImportMidiFile(CZinDoc& document, const void* bytes, std::size_t size,
                                   const char* fileName);
    // Builds the document's score from an Encore or MusicTime file; 0 or an error code (105: the
    // file is too old to convert).
    virtual int16_t ImportEncoreFile(CZinDoc& document, CFile& file);
    // Writes the score as a format-1 Standard MIDI File into the open file; 0 or an error code.
    // A writer must report a failed write (the disk full, the file not writable) with its code,
    // so that the document removes the partial file.
    virtual int16_t ExportMidiFile(CFile& file, CScore& score);
};

// The installed interchange, or the built-in default.
IScoreInterchange& GetScoreInterchange();
// Installs one (null: the default again); the caller keeps it alive while installed.
void SetScoreInterchange(IScoreInterchange* interchange);
