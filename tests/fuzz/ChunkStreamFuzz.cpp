// Feeds arbitrary bytes to the chunk stream and to the readers built on it: the record arrays in
// their chunk and raw forms and a track-bar's item chunk. Whatever the bytes, a reader must either
// succeed or raise one of the program's exceptions; it must never read or write outside its
// memory, hang or crash. The first byte chooses the reader, the rest is the file.
#include "model/ChunkStream.h"
#include "model/DeviceArray.h"
#include "model/ItemArray.h"
#include "model/LyricArray.h"
#include "model/PageArray.h"
#include "model/PageTextArray.h"
#include "model/PatchArray.h"
#include "model/StdArray.h"
#include "model/TrackArray.h"
#include "model/TrkBar.h"
#include "platform/Exception.h"
#include "platform/MemFile.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Reads the stream value by value, as a reader that trusts nothing would.
void ReadPrimitives(CChunkStream& stream)
{
    char text[32];
    int16_t shorts[8];
    int32_t longs[4];
    unsigned char spec[6];
    for (int step = 0; step < 64; ++step) {
        switch (stream.ReadByte() % 12) {
        case 0:
            stream.ReadChunk(stream.ReadByte() & 1 ? ChunkTag("BDAT") : 0);
            break;
        case 1:
            stream.ReadPString(text, sizeof text);
            break;
        case 2:
            stream.ReadShorts(shorts, stream.ReadByte() % 9);
            break;
        case 3:
            stream.ReadScaledShorts(shorts, stream.ReadByte() % 9);
            break;
        case 4:
            stream.ReadLongs(longs, stream.ReadByte() % 5);
            break;
        case 5:
            stream.ReadRect(longs);
            break;
        case 6:
            stream.ReadFontSpec(spec);
            break;
        case 7:
            stream.Skip(static_cast<int8_t>(stream.ReadByte()));
            break;
        case 8:
            stream.ReadScaledLong();
            break;
        case 9:
            stream.CloseChunk();
            break;
        case 10:
            stream.Seek(static_cast<int8_t>(stream.ReadByte()), CFile::current);
            break;
        default:
            stream.ReadTag();
            break;
        }
    }
}

void ReadTrackBar(CChunkStream& stream)
{
    alignas(8) unsigned char record[sizeof(TTrkBarRec)] = {};
    CTrkBar* trkBar = CTrkBar::Construct(record);
    if (!trkBar->Init(0, 0))
        return;
    try {
        trkBar->ReadItems(stream);
    } catch (...) {
        trkBar->FreeItems(true);
        throw;
    }
    trkBar->FreeItems(true);
}

void Run(uint8_t selector, CMemFile& file)
{
    CChunkStream stream;
    stream.SetFile(&file);
    switch (selector % 11) {
    case 0:
        ReadPrimitives(stream);
        break;
    case 1: {
        CStdArray array;
        array.SetElementSize(24);
        array.ReadChunk(stream, ChunkTag("LIST"));
        break;
    }
    case 2: {
        CStdArray array;
        array.SetElementSize(24);
        array.ReadFromFile(file);
        break;
    }
    case 3: {
        CItemArray items;
        items.ReadChunk(stream, ChunkTag("COND"));
        items.FixRecordLengths();
        break;
    }
    case 4: {
        CPageTextArray texts;
        texts.ReadFromFile(file);
        break;
    }
    case 5: {
        CLyricArray lyrics;
        lyrics.ReadChunk(stream, ChunkTag("LYRC"));
        break;
    }
    case 6: {
        CPatchArray patches;
        patches.ReadChunk(stream, ChunkTag("PACH"));
        break;
    }
    case 7: {
        CDeviceArray ports;
        ports.ReadChunk(stream, ChunkTag("ODEV"));
        break;
    }
    case 8: {
        CPageArray pages;
        pages.ReadChunk(stream, ChunkTag("PAGL"));
        break;
    }
    case 9: {
        CTrackArray tracks;
        tracks.ReadFromFile(file);
        break;
    }
    default:
        ReadTrackBar(stream);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    CMemFile file(data + 1, size - 1);
    try {
        Run(data[0], file);
    } catch (const CException&) {
        // bad input is refused with the program's errors
    }
    return 0;
}
