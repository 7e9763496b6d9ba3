/*
 * Passes MIDI import and export to a worker object made for the one call, and returns the worker's
 * result code unchanged.
 */
#include "interchange/Interchange.h"

#include "interchange/MidiFile.h"
#include "interchange/MidiImporter.h"

#include <memory>

int16_t CInterchange::ImportMidiFile(CZinDoc& document, const void* bytes, std::size_t size,
                                     const char* fileName)
{
    // The importer holds its 64-row tables: too large for the stack.
    auto importer = std::make_unique<CMidiImporter>();
    return importer->Import(document, bytes, size, fileName);
}

int16_t CInterchange::ExportMidiFile(CFile& file, CScore& score)
{
    // The writer lives on the heap until Write returns.
    auto writer = std::make_unique<CMidiFile>();
    return writer->Write(file, score);
}
