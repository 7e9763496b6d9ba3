#pragma once
// Extract Parts: writes chosen tracks of a score as separate native score files, one per part
// (or per voice group of a part), named after a base path and the part. The rows list the
// score's tracks in order; a group of rows up to a part break makes one part of its selected
// tracks. Each part is built from a copy of the source document, so the source score stays as it
// was, except that the multi-bar rest limits used are remembered in its engraver settings.
//
// What holds: a part file's name is the base, "-", the part's name and ".zin", the name written
// in UTF-8 with '/', '\' and control characters replaced by '-', never longer than the file
// system's name limit, always inside the base's folder.
#include <cstdint>
#include <string>
#include <vector>

class CBarItem;
class CProgressDlg;
class CScore;
class CZinDoc;

class CExtracter
{
public:
    static constexpr int kMaxRows = 64;
    static constexpr int kMaxSplit = 4;
    static constexpr int kVoices = 8;

    struct TRow
    {
        bool selected = false;
        bool partBreak = true; // the row ends a part
        int track = 0;         // index in the source score
        std::string name;      // the track's name (Windows-1252)
        int split = 0;         // voices per written part, 0 none
    };

    explicit CExtracter(CZinDoc& source);

    // One row per track, each its own part except the tracks a brace joins on the first system;
    // only the document's current track selected.
    void InitRows();
    std::vector<TRow>& Rows() { return m_rows; }

    // The grid's edits. Toggles the row's selection (with toRest every later row takes the
    // row's new state); sets the row's split (with toRest every later row's too); toggles the
    // part break after a row (the last row always ends a part).
    void ToggleSelected(int row, bool toRest);
    void SetSplit(int row, int split, bool toRest);
    void TogglePartBreak(int row);
    // Moves a row to stand before row `to` (the row count: after the last row). The moved row
    // loses its part break, which passes to the row above where it was; a row put after the last
    // row ends a part. Dropped on itself or just below itself nothing changes, except that the
    // last row dropped below the end makes the row before it end a part.
    void MoveRow(int from, int to);
    int CountSelected() const;

    // The multi-bar rest switch and limits (the limits start as the document's).
    void SetMultiRests(bool on, int minimum, int maximum);
    bool GetMultiRests() const { return m_multiRests; }
    // Shows the "Extracting Parts" progress dialog (267) while the parts are written; its Cancel
    // stops the part being written (and, without voice groups, the extraction).
    void ShowProgress(bool show) { m_showProgress = show; }
    // The limits as the dialog reads them: minimum at least 1, maximum at least the minimum.
    int GetMinimum() const { return m_minimum; }
    int GetMaximum() const { return m_maximum; }
    // OK is offered only while the minimum is below the maximum.
    bool CanExtract() const { return m_minimum < m_maximum; }

    // Writes every part to base + "-" + name + ".zin" (base: folder and base name, no
    // extension). Asks once (message 10017) before replacing existing files. The paths written
    // are added to `written`; false when a part failed (not written for another reason than a
    // No to the question).
    bool ExtractParts(const std::string& base, std::vector<std::string>* written = nullptr);

    // The file name of a part (see the header comment).
    static std::string PartPath(const std::string& base, const std::string& partName);
    // The name of a voice group: "name 1", "name 1&2", "name 1,2&3".
    static std::string VoiceGroupName(const std::string& name, int firstVoice, int count);

private:
    // 0 written, 1 cancelled or not replaced, 100 out of memory, -1 failed to save.
    int ExtractPart(const std::string& base, const std::string& name);
    bool VoiceGroupHasItems() const;
    // Items that belong to the whole score rather than to a staff (texts and marks over the
    // systems, not the texts placed far below them).
    static bool IsScoreItem(const CBarItem& item);
    // Moves the score's items of the tracks the part leaves out into the part's first track;
    // false when memory runs out.
    bool KeepScoreItems(CScore& score) const;
    // Shows the part transposed, trims its brackets to its staves and spaces its bars afresh;
    // false when memory runs out.
    bool FinishPart(CZinDoc& part) const;
    // The part's paper, zoom and page layout.
    void LayOutPages(CZinDoc& part) const;

    CZinDoc& m_source;
    std::vector<TRow> m_rows;
    int m_trackMap[kMaxRows];
    int m_voiceMap[kVoices];
    int m_split = 0;
    bool m_multiRests = true;
    int m_minimum = 2;
    int m_maximum = 999;
    bool m_showProgress = false;
    CProgressDlg* m_progress = nullptr;
    bool m_askBeforeReplacing = true;
    bool m_replace = true; // the answer to the question, kept for the command
};
