#pragma once
// Documents for the file tests: a document holding a small built score, laid out as a loaded one
// is, and saving and loading it through memory files.
#include "ScoreFixture.h"

#include "model/ZinDoc.h"
#include "platform/MemFile.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using TBytes = std::vector<unsigned char>;

// A document whose score has the shape, renumbered, laid out and with its attributes run.
inline std::unique_ptr<CZinDoc> MakeDocument(const TScoreShape& shape = TScoreShape{})
{
    auto doc = std::make_unique<CZinDoc>();
    CScore& score = doc->GetScore();
    CTestScore::Build(score, shape);
    doc->Activate();
    score.Renumber();
    for (int16_t l = 0; l < score.GetLineCount(); ++l)
        score.GetLine(l)->Layout();
    score.PropagateAttributes();
    doc->ApplyPaperSize(false, false);
    doc->SetCurrentBar(0, true);
    return doc;
}

// The bytes the document saves as a native file (empty when the save failed).
inline TBytes SaveBytes(CZinDoc& doc)
{
    CMemFile file;
    if (doc.SaveFile(file) != 0)
        return {};
    return file.GetBytes();
}

// Loads the bytes into the document; the result code of LoadFile.
inline int16_t LoadBytes(CZinDoc& doc, const TBytes& bytes)
{
    CMemFile file(bytes.data(), bytes.size());
    return doc.LoadFile(file);
}

// The offset of the first chunk or record with the tag at or after `from`, or -1.
inline long FindTag(const TBytes& bytes, const char* tag, std::size_t from = 0)
{
    for (std::size_t i = from; i + 4 <= bytes.size(); ++i)
        if (std::memcmp(bytes.data() + i, tag, 4) == 0)
            return long(i);
    return -1;
}

inline uint32_t BigLongAt(const TBytes& bytes, std::size_t at)
{
    return (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) |
           (uint32_t(bytes[at + 2]) << 8) | bytes[at + 3];
}

inline void PutBigLong(TBytes& bytes, std::size_t at, uint32_t value)
{
    bytes[at] = uint8_t(value >> 24);
    bytes[at + 1] = uint8_t(value >> 16);
    bytes[at + 2] = uint8_t(value >> 8);
    bytes[at + 3] = uint8_t(value);
}

inline void PutBigShort(TBytes& bytes, std::size_t at, uint16_t value)
{
    bytes[at] = uint8_t(value >> 8);
    bytes[at + 1] = uint8_t(value);
}

// Where two files first differ, with the tag of the chunk that holds that place: for messages.
inline std::string Difference(const TBytes& a, const TBytes& b)
{
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    if (at == a.size() && at == b.size())
        return "same";
    std::string tag = "?";
    for (const char* each :
         {"ZNSC", "TRKL", "PAGE", "LINE", "STAF", "MEAS", "COND", "BDAT", "PGTX", "LYRC", "FNTS",
          "ODEV", "PACH", "TITL", "ALOT", "ENGR", "FMAP", "PCPR"})
        for (long found = FindTag(a, each); found >= 0 && std::size_t(found) <= at;
             found = FindTag(a, each, std::size_t(found) + 4))
            tag = each + std::string(" at ") + std::to_string(found);
    return "first difference at " + std::to_string(at) + " (sizes " + std::to_string(a.size()) +
           ", " + std::to_string(b.size()) + "), in " + tag;
}
