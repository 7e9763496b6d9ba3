#pragma once
// Builds a document's empty score from an Encore (".enc", "SCOW") or MusicTime (".mus", "MTIW")
// score file held in memory. One importer serves one import: Read sizes the score from the file's
// header, sets up its tracks, pages, systems and bars, takes the page settings, title page, texts
// and font names that follow the bars, then reads every bar's events into items and finishes the
// score (endings, slurs, beams, timing, spelling, lyric lines, layout).
//
// File times are in 240 ticks to the quarter note and are doubled; file x coordinates become
// positions in 1/1024 of a bar's note area through the bar's left and right x (ToBarPosition).
// Every read of the file's bytes is bounded: a chunk whose length runs past the file's end makes
// the file a bad format (101), and a field past an event's length reads as 0.
#include "interchange/EncoreBytes.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CBar;
class CRawHead;
class CScore;
class CTrack;
class CTrkBar;
class CZinDoc;
struct TTextRun;

class CEncoreImporter
{
public:
    static constexpr int kHeaderSize = 186;
    static constexpr int kBarRecordSize = 54;
    static constexpr int kMaxTrackRecords = 64;
    static constexpr int kMaxTracks = 64;
    static constexpr int kVoices = 8;
    static constexpr int kFirstLargeRecordVersion = 1056; // 234-byte track records from here on
    static constexpr int kOldestVersion = 768;

    explicit CEncoreImporter(CZinDoc& document);

    // Reads the whole file; 0, or the error code (1, 100, 101, 105).
    int16_t Read(const std::vector<uint8_t>& file);

    // A file x (relative to the bar's left edge) in 1/1024 of the bar `barOffset` bars after the
    // current one; 0 where the bar's width leaves no note area.
    int ToBarPosition(int x, int barOffset) const;
    // The width of that bar's note area in file units (0 where the file gives the bar no room
    // for notes), and in `before` the units left of it.
    int NoteArea(int barOffset, int* before = nullptr) const;

    // Clef table and barline table, file code to score code (codes without an entry give the
    // treble clef and the normal barline).
    static int MapClef(int fileClef);
    static int MapBarline(int fileCode);
    // Score mark and symbol codes of file codes; -1 for none.
    static int MapMarkCode(int fileCode);
    static int MapSymbolCode(int code);
    // The dynamic code of a file dynamic (subtype - 128).
    static int MapDynamic(int code);
    // The guitar library's suffix number and extra text of a file chord code; -1 for none.
    static int GetSuffixText(int code, const char*& extra);
    // The guitar library's root number (0-16) of a file chord root or bass byte: the letter in
    // the low nibble, 1 (sharp) or 2 (flat) in the high one; -1 for a letter past B.
    static int ChordRootCode(int code);
    // The margin in points of a margin code 1-9; -1 for code 0 and codes without an entry.
    static int MarginPoints(int code);

    // Appends a syllable to a lyric text: a blank goes between words, none after a trailing
    // hyphen or before a hyphen or underscore.
    static void AppendSyllable(std::string& text, int& syllables, const std::string& syllable);
    // The syllable table of a lyric text: each syllable (kind 0) and each '-' (kind 2) and '_'
    // (kind 1) that follows one, with its start offset and length.
    struct TSyllable
    {
        int start = 0;
        int length = 0;
        int kind = 0;
    };
    static std::vector<TSyllable> SplitSyllables(const std::string& text);
    // The label of an ending over the passes of the mask: "1.", "1.,2." ...
    static std::string EndingLabel(int mask);

    int GetVersion() const { return m_version; }
    // The lyric text gathered for a track and voice.
    const std::string& GetLyricText(int track, int voice) const;

private:
    struct TBarGeometry
    {
        int right = 0;       // file x
        int left = 0;        // file x
        int endingMask = 0;  // bit n: ending n + 1
        int flags = 0;       // bar-record flags, bits 6-7
        int height1 = 0;     // line number
        int height2 = 0;     // line number
        bool closed = false; // the ending is closed
        int textLevel = 0;   // line number
    };
    struct TTrackRecord
    {
        std::array<uint8_t, 260> bytes{};
        int staves = 1;
    };
    struct TFontSpec6
    {
        int face = 0;
        int size = 0;
        int style = 0;
    };

    // ---- sections (EncoreImporter.cpp)
    void ReadHeader();
    void ReadTrackRecords();
    void SizeScore();
    void SetUpTracks();
    void ReadPages();
    void ReadLines();
    void ReadBarsFirstPass();
    void SetUpBar(int index, const CEncoreBytes& record);
    void ReadTrailingChunks();
    void ReadTitlePage(const CEncoreBytes& body);
    // The later versions' title page: UTF-16 texts in larger records.
    void ReadWideTitlePage(const CEncoreBytes& body);
    void FinishLayout();
    // The next chunk's header at the cursor: its tag and the body (the low 16 bits of its length,
    // unsigned, or all 32 bits when asked); the cursor moves past the body. Past the file: 101.
    CEncoreBytes TakeChunk(std::string& tag, bool fullLength, bool lengthCountsHeader);
    CEncoreBytes Take(std::size_t count);
    // The score's face index of a face index of the file, through the "FONT" names.
    int MapFace(int fileFace) const;
    int ScaleSize(int value) const;

    // ---- events (EncoreEvents.cpp)
    void ReadBars();
    void ReadBarEvents(int barIndex, const CEncoreBytes& events);
    void MakeTrackCurrent(int recordAndStaff);
    void ReadEvent(int kind, const CEncoreBytes& event);
    void ReadTempo(const CEncoreBytes& event);
    void ReadClef(const CEncoreBytes& event);
    void ReadKeySignature(const CEncoreBytes& event);
    void ReadTie(const CEncoreBytes& event);
    // A beam of the file's own lines over the notes it spans (notes of the file say whether they
    // are beamed); a tuplet beam's first entry makes the tuplet's bracket.
    void ReadBeam(const CEncoreBytes& event);
    void ReadTuplet(const CEncoreBytes& event);
    void ReadMark(const CEncoreBytes& event);
    void ReadDynamic(const CEncoreBytes& event);
    void ReadSymbol(const CEncoreBytes& event);
    void ReadHairpin(const CEncoreBytes& event);
    void ReadSlur(const CEncoreBytes& event);
    // The finishing pass's slurs: each one's ends moved onto the nearest notes of its voice.
    void AttachSlurs(CTrkBar& trkBar, int16_t track, int16_t bar);
    // A text mark: a text item with the entry's characters, style runs and lines.
    void ReadText(const CEncoreBytes& event);
    // Entry n of the TEXT block: its characters (line breaks as CR LF) and where each line
    // starts; its style runs with their faces and sizes taken to this program's.
    // outOffsets, when given, receives for each byte of the entry's text (and one past its end)
    // the offset in the returned text where that byte's output begins.
    std::string GetText(int entry, std::vector<int>& lineStarts,
                        std::vector<int>* outOffsets = nullptr) const;
    std::vector<TTextRun> GetTextRuns(int entry) const;
    bool FindTextEntry(int entry, std::size_t& at) const;
    void ReadTempoMark(const CEncoreBytes& event);
    // The left x of the bar that many bars after the current one (0 past the score).
    int EndBarLeft(int barOffset) const;
    void ReadLyric(const CEncoreBytes& event);
    void ReadChord(const CEncoreBytes& event);
    void ReadRest(const CEncoreBytes& event);
    void ReadNote(const CEncoreBytes& event);
    // The marks of a note event (first and second mark fields) added to the note.
    void AddNoteMarks(CRawHead& note, const CEncoreBytes& event);
    void Finish();
    void AddEndings();
    void FinishTrackBars();
    // Removes the ties that join no two notes next to each other in their voice, then clears the
    // tie bits of heads that no tie joins.
    void DropBrokenTies();
    void DropUnmatchedTies();
    // Makes a lyric line of every track's and voice's gathered syllables and places them on the
    // notes; false when the lyric task could not be made (the finishing pass then ends).
    bool BuildLyricLines();

    CZinDoc& m_document;
    CScore& m_score;
    CEncoreBytes m_file;
    std::size_t m_cursor = 0;

    CEncoreBytes m_header;
    int m_version = 0;
    int m_lineCount = 0;
    int m_pageCount = 0;
    int m_recordCount = 0;
    int m_barCount = 0;
    int m_headerFlags = 0;
    int m_voiceMask = 0;
    bool m_musicTime = false;

    std::vector<TTrackRecord> m_records;
    std::vector<int> m_firstTrack;    // per record: its first staff's score track
    std::vector<uint8_t> m_staffSize; // per score track: percent
    int m_trackCount = 0;
    std::vector<TBarGeometry> m_bars;
    std::size_t m_barsStart = 0;

    int m_orientation = 1;
    int m_paperSize = 0;
    int m_printScale = 100;
    int m_marginCode = 0;
    std::array<TFontSpec6, 9> m_titleFonts{};
    // The file keeps its texts as UTF-16 (the later versions' track records).
    bool m_wideTexts = false;
    struct TTitleFace
    {
        int block = 0;
        int line = 0;
        int face = 0; // of the file's font names
    };
    std::vector<TTitleFace> m_titleFaces;
    std::vector<uint8_t> m_text;
    std::vector<std::string> m_fontNames;

    // The bar being read.
    int m_barIndex = 0;
    int m_barLeft = 0;
    int m_trackIndex = 0;
    int m_voice = 0;
    int m_time = 0;
    CBar* m_bar = nullptr;
    CTrack* m_track = nullptr;
    CTrkBar* m_trkBar = nullptr;

    // Lyric texts per track and voice, with their font and the bar where each starts.
    struct TLyricBuffer
    {
        std::string text;
        int syllables = 0;
        int barIndex = 0;
        TFontSpec6 font;
    };
    std::vector<TLyricBuffer> m_lyrics; // track * 8 + voice
};
