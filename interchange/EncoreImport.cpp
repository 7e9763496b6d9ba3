// The interchange's reading of Encore and MusicTime scores.
#include "interchange/EncoreImporter.h"
#include "interchange/Interchange.h"

#include "foundation/Errors.h"
#include "model/ZinDoc.h"
#include "notation/DrawingContext.h"
#include "platform/gdi/ScreenDC.h"
#include "platform/File.h"

#include <new>
#include <vector>

int16_t CInterchange::ImportEncoreFile(CZinDoc& document, CFile& file)
{
    std::vector<uint8_t> bytes;
    try {
        const uint64_t length = file.GetLength();
        if (length > 64u * 1024 * 1024)
            return kErrBadFormat;
        bytes.resize(std::size_t(length));
        file.SeekToBegin();
        if (!bytes.empty() && file.Read(bytes.data(), UINT(bytes.size())) != bytes.size())
            return kErrBadFormat;
    } catch (const std::bad_alloc&) {
        return kErrOutOfMemory;
    }
    // Texts and glyphs are measured as the screen measures them while the score is built.
    CDrawingScope measuring(GetScreenDC());
    CEncoreImporter importer(document);
    return importer.Read(bytes);
}
