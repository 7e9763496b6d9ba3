// Score files of older versions ("ZNP0", "ZNP1"): the score kept in its in-memory layout,
// little-endian, in records framed by 8-byte headers. They are read, never written. Every count,
// size and length is checked against the file before it is used; the reads over the program's
// records are bounded to the fields described.
#include "foundation/ByteOrder.h"
#include "foundation/Errors.h"
#include "model/DeviceArray.h"
#include "model/LineArray.h"
#include "model/LyricArray.h"
#include "model/PageArray.h"
#include "model/PageTextArray.h"
#include "model/PatchArray.h"
#include "model/Score.h"
#include "model/TrackArray.h"
#include "model/TrkBarArray.h"
#include "model/BarArray.h"
#include "model/ZinDoc.h"
#include "notation/FontArray.h"
#include "platform/File.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The score's stored head: eleven flag bytes and five reserved bytes, the four counts, the four
// text styles and six reserved bytes.
constexpr int32_t kOldHeadSize = 54;
constexpr int kOldCountsOffset = 16;
constexpr int kOldStylesOffset = 24;

int64_t BytesLeft(CFile& file)
{
    return int64_t(file.GetLength()) - int64_t(file.GetPosition());
}

void ReadExactly(CFile& file, void* buffer, int32_t n)
{
    if (n < 0 || (n > 0 && file.Read(buffer, UINT(n)) != UINT(n)))
        RaiseError(kErrBadFormat);
}

TFontSpec StyleAt(const unsigned char* bytes)
{
    TFontSpec spec{};
    spec.font = int16_t(ReadLittleU16(bytes));
    spec.size = int16_t(ReadLittleU16(bytes + 2));
    spec.style = bytes[4];
    return spec;
}

// The document font table in the raw array form: 12-byte header (tag, element size, count, byte
// total) and the elements, each a 16-bit font index and 32 face bytes.
void ReadFontTable(CFile& file, CFontArray& fonts)
{
    unsigned char header[12];
    ReadExactly(file, header, sizeof header);
    const int16_t size = int16_t(ReadLittleU16(header + 4));
    const int16_t count = int16_t(ReadLittleU16(header + 6));
    const int32_t total = int32_t(ReadLittleU32(header + 8));
    if (count < 0 || total != int32_t(count) * CFontArray::kElementSize ||
        (count > 0 && size != CFontArray::kElementSize) || total > BytesLeft(file))
        RaiseError(kErrBadFormat);
    fonts.SetCount(count);
    for (int i = 0; i < count; ++i) {
        unsigned char element[CFontArray::kElementSize];
        ReadExactly(file, element, sizeof element);
        TFontEntry& entry = *fonts.GetElement(i);
        entry.font = int16_t(ReadLittleU16(element));
        std::memcpy(entry.face, element + 2, sizeof entry.face);
    }
}

} // namespace

bool CScore::LoadOld(CFile& file)
{
    MakeCurrent();
    unsigned char header[8];
    ReadExactly(file, header, sizeof header);
    if (std::memcmp(header, "SCOR", 4) != 0)
        RaiseError(kErrBadFormat);
    const int32_t length = int32_t(ReadLittleU32(header + 4));
    if (length < 0 || length > BytesLeft(file))
        RaiseError(kErrBadFormat);
    unsigned char head[kOldHeadSize] = {};
    const int32_t kept = std::min(length, kOldHeadSize);
    ReadExactly(file, head, kept);
    if (length > kept)
        file.Seek(length - kept, CFile::current);
    if (kept < kOldStylesOffset)
        RaiseError(kErrBadFormat); // the counts are needed
    std::memcpy(&m_switches, head, sizeof m_switches);
    const int16_t tracks = int16_t(ReadLittleU16(head + kOldCountsOffset));
    const int16_t pages = int16_t(ReadLittleU16(head + kOldCountsOffset + 2));
    const int16_t lines = int16_t(ReadLittleU16(head + kOldCountsOffset + 4));
    const int16_t bars = int16_t(ReadLittleU16(head + kOldCountsOffset + 6));
    if (tracks < 1 || tracks > kMaxTracks || pages < 0 || lines < 0 || bars < 0)
        RaiseError(kErrBadFormat);
    TFontSpec* const styles[] = {&m_styles.barNumber, &m_styles.trackName, &m_styles.trackName2,
                                 &m_styles.guitarFrame};
    for (int i = 0; i < 4 && kOldStylesOffset + 6 * (i + 1) <= kept; ++i)
        *styles[i] = StyleAt(head + kOldStylesOffset + 6 * i);

    m_tracks->ReadFromFile(file);
    m_pages->ReadFromFile(file);
    m_lines->ReadFromFile(file);
    m_bars->ReadFromFile(file);
    if (m_tracks->GetCount() != tracks || m_pages->GetCount() != pages ||
        m_lines->GetCount() != lines || m_bars->GetCount() != bars)
        RaiseError(kErrBadFormat);
    UpdateCounts();
    for (int t = 0; t < m_trackCount; ++t) {
        CTrkBarArray& trkBars = *m_trkBars[std::size_t(t)];
        trkBars.ReadFromFile(file);
        if (trkBars.GetCount() != m_barCount)
            RaiseError(kErrBadFormat);
    }
    m_pageTexts->ReadFromFile(file);
    m_lyrics->ReadFromFile(file);
    ReadFontTable(file, *m_fonts);
    m_devices->ReadFromFile(file);
    m_patches->ReadFromFile(file);
    // Older files do not keep the guitar frames' style: the guitar library's is taken.
    m_styles.guitarFrame = gNewScoreTextStyles.guitarFrame;

    bool printerResult = true;
    while (BytesLeft(file) >= 8) {
        unsigned char record[8];
        ReadExactly(file, record, sizeof record);
        const int32_t body = int32_t(ReadLittleU32(record + 4));
        if (body < 0 || body > BytesLeft(file))
            RaiseError(kErrBadFormat);
        file.Seek(-8, CFile::current);
        CZinDoc* doc = m_document;
        if (doc && std::memcmp(record, "RPNT", 4) == 0)
            printerResult = doc->ReadPrinterOld(file) != 0;
        else if (doc && std::memcmp(record, "ALOT", 4) == 0)
            doc->ReadAllotOld(file);
        else if (doc && std::memcmp(record, "ENGR", 4) == 0)
            doc->ReadEngraverOld(file);
        else if (doc && std::memcmp(record, "TITL", 4) == 0)
            doc->ReadTitleOld(file);
        else if (doc && std::memcmp(record, "FMAP", 4) == 0)
            doc->ReadFontMapOld(file);
        else
            file.Seek(int64_t(body) + 8, CFile::current);
    }
    FinishLoad();
    return printerResult;
}
