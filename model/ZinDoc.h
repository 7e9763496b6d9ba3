#pragma once
// The document of one open score. It owns the score and everything saved with it beyond the
// score's own records (paper and printer settings, engraver settings, the font map and the
// allotment table, the eight title blocks), and the editing state of its window: the insertion
// cursor and the working position records. It is the score's host (IScoreHost) and, while it is
// the active document, the host of the passes that flow bars into systems and pages
// (IScoreFlowHost).
//
// Files go through Serialize: by extension (".mid", ".enc", ".mus" to the interchange subsystem)
// and then by the first four bytes ("ZNSC" the native reader, "ZNP0" and "ZNP1" the older one);
// a failed read leaves the document as it was, since the file is read into a new score and the
// document's stored settings are put back when anything fails. Saving writes a temporary file
// beside the target and renames it over the target only when everything was written.
//
// What holds: while the score has bars the cursor names a valid bar, system, page, track, staff
// and track-bar; the zoom lies in 10..800.
//
// The operations live in several files: ZinDoc.cpp (life cycle, titles, fonts, cursor and time),
// ZinDocFile.cpp (reading, writing and the chunks the score file keeps for the document),
// ZinDocPaper.cpp (paper and printer) and ZinDocZoom.cpp (zoom and page panes). The editing
// subsystem defines the document's command routing, task runner, undo list, selection, command
// states and keys (editing/ZinDocCommands.cpp, ZinDocTasks.cpp, ZinDocUpdate.cpp, ZinDocKeys.cpp).
#include "foundation/FileSpec.h"
#include "model/AllotTable.h"
#include "model/DocBarHost.h"
#include "model/PaperSetup.h"
#include "model/PrinterHolder.h"
#include "model/ScoreFlowHost.h"
#include "model/ScoreHost.h"
#include "model/ScorePos.h"
#include "model/TitleText.h"
#include "notation/EngraverSettings.h"
#include "platform/Object.h"
#include "platform/ui/Document.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCmdUI;
class CChunkStream;
class CFile;
class CScore;
class CStdArray;
class CTrack;
class CTrkBar;
class CZinView;
class CZinWnd;
class CPagePane;
class CScoreTask;
class CSelect;
class IPagePane;
class IScoreView;
class IWaitingWork;
struct TDirtyRect;
struct TFontMap;
struct TNewScoreSettings;
struct TSelectRange;

class CZinDoc : public CDocument, public IScoreHost, public IScoreFlowHost
{
public:
    static constexpr int16_t kProgramVersion = 0x301; // the file version this program writes
    static constexpr int16_t kMinReaderVersion = 0x300;
    static constexpr int kTitleBlocks = 8;
    static constexpr int16_t kMinZoom = 10;
    static constexpr int16_t kMaxZoom = 800;
    // Result codes of LoadFile and SaveFile beside the program's error codes.
    static constexpr int16_t kResultFailed = -1;

    CZinDoc();
    ~CZinDoc() override;
    CZinDoc(const CZinDoc&) = delete;
    CZinDoc& operator=(const CZinDoc&) = delete;

    // ---- life cycle ----
    // Opens the file into this document; false (with the message of the failure shown) when it
    // could not be read, the document then being as it was.
    bool OnOpenDocument(const char* path) override;
    // Saves the document into the file; false (with the message shown) when it failed, an
    // existing file at the path then being as it was.
    bool OnSaveDocument(const char* path) override;
    void OnCloseDocument() override;
    // A new score from the program-wide New Score settings (ZinDocNew.cpp).
    bool OnNewDocument() override;
    // Builds the new score of the settings (a template is read first) and makes the document
    // the active one; false when the score could not be built, the document then being of no use.
    bool CreateScore(const TNewScoreSettings& settings);
    // Makes this the active document: the shell is told and the document hosts the flow passes.
    void Activate();
    void IdleUpdate();

    // ---- files (ZinDocFile.cpp) ----
    // Reads or writes the document in the open file, dispatching as the class comment says. A
    // failure raises the platform's exception for its code after showing the message the code
    // calls for (messages 10022 and 10023).
    void Serialize(CFile& file, bool storing);
    // The readers and the writer: 0 on success, else the program's error code (-1 when none
    // was set).
    int16_t LoadFile(CFile& file);
    int16_t SaveFile(CFile& file);
    // The older formats ("ZNP0", "ZNP1"): the result of CScore::LoadOld (true: the paper must
    // still be derived from the printer).
    bool LoadOldFile(CFile& file);
    void Revert();
    int16_t ImportMidiFile(CFile& file);
    // Writes the score as a Standard MIDI File at the path; 0 or the error code. A failure shows
    // its message (none for a cancel) and removes the partial file.
    int16_t ExportMidiFile(const char* path);
    // Export: asks for the file name (the title with ".mid") and writes the file.
    void Export();
    // The message text of a failed open or save for the error code and the file's path.
    static std::string GetFileErrorText(int16_t code, const char* path);

    // Chunks of the native file that belong to the document.
    void WriteTitles(CChunkStream& stream) const;
    void ReadTitles(CChunkStream& stream);
    void WriteAllot(CChunkStream& stream) const;
    void ReadAllot(CChunkStream& stream);
    void WriteEngraver(CChunkStream& stream) const;
    void ReadEngraver(CChunkStream& stream);
    void WriteFontMap(CChunkStream& stream) const;
    void ReadFontMap(CChunkStream& stream);
    bool WritePrinter(CChunkStream& stream) const;
    int ReadPrinter(CChunkStream& stream);
    // Records of the older files (8-byte header and body, read straight from the file).
    int ReadPrinterOld(CFile& file);
    void ReadAllotOld(CFile& file);
    void ReadEngraverOld(CFile& file);
    void ReadTitleOld(CFile& file);
    void ReadFontMapOld(CFile& file);

    // Values of the file header.
    int16_t GetFileVersion() const { return m_fileVersion; }
    int16_t GetMinReaderVersion() const { return m_minReaderVersion; }
    int16_t GetRevision() const { return m_revision; }
    void SetFileVersions(int16_t fileVersion, int16_t minReaderVersion, int16_t revision);
    int16_t GetStoredViewMode() const { return m_viewMode; }
    void SetStoredViewMode(int16_t mode) { m_viewMode = mode; }
    int16_t GetWindowMaximized() const { return m_windowMaximized; }
    void SetWindowMaximized(int16_t maximized) { m_windowMaximized = maximized; }
    const RECT& GetWindowRect() const { return m_windowRect; }
    void SetWindowRect(const RECT& rect) { m_windowRect = rect; }

    // ---- titles and modified state ----
    // The title from a file name without its extension (from the last "."); null: the untitled
    // title (string 61443) and no path.
    void SetTitle(const char* text);
    // The title without a trailing "*".
    std::string GetPlainTitle() const;
    void MarkModified(bool modified);
    bool IsModified() const override { return m_modified; }

    // ---- fonts ----
    // Collects (clear set: before saving) or maps (after loading) the font indexes of the font
    // map, the title blocks and every record of the score through the document font table.
    void PrepareFonts(bool clear);
    // Makes the document's font map the one drawing uses.
    void SetDrawContext();

    // ---- cursor and navigation ----
    TScorePos& GetCursor() { return m_cursor; }
    const TScorePos& GetCursor() const { return m_cursor; }
    // The document's two working position records: the hover record, written by every hover hit
    // test of a page pane (its item is the one under the mouse), and the last-click record, a
    // copy of the cursor taken at the end of every click (the anchor of Shift+click selection).
    static constexpr int kHoverSlot = 0;
    static constexpr int kLastClickSlot = 1;
    TScorePos& GetPosition(int slot) { return m_positions[slot & 1]; }
    // The bar (clamped to the last) becomes the cursor's, with its system and page; the track
    // is clamped and made current; with findVisibleStaff a hidden staff is passed over.
    void SetCurrentBar(int bar, bool findVisibleStaff) override;
    int GetCurrentBar() const override;
    // Ignored for a page outside the score.
    void SetCurrentPage(int page) override;
    int GetCurrentPage() const override;
    void SetCurrentTrack(int16_t track);
    void SetCurrentVoice(int voice);
    void ResetCursor();
    void HideCursor();
    void RedrawTrkBar(int16_t bar, int16_t track, bool flag);
    void ShowTrkBar(int16_t bar, int16_t track, bool flag);
    // Shows or hides the beat chart of the bar (and of every bar with everyBar or Shift held).
    void ToggleBeatChart(int16_t track, int16_t bar, bool everyBar = false);
    // From the cursor's bar on, shows the first bar in which a track's content does not fill the
    // meter (that track made current, the cursor in the middle of the bar), or with rangeCheck
    // the first note of the current track outside the track's range; beeps when found. True
    // when something was found (ZinDocProblems.cpp).
    bool FindNextProblem(bool rangeCheck);

    // ---- time (ticks, 480 to the quarter note; bars and beats counted from 1) ----
    int32_t BarBeatToTime(int bar, int beat, int tick) const;
    void TimeToBarBeat(int32_t time, int& bar, int& beat, int& tick) const;
    int32_t GetCursorTime() const;
    int32_t GetScoreLength() const;
    void SetCursorTime(int32_t time);

    // ---- other operations ----
    std::string GetTrackName(int16_t track) const;
    // Lets the running task keep the bar and then the track-bar for undo before they change;
    // true when no task runs or both were kept.
    bool PrepareChange(int16_t bar, CTrkBar* trkBar);
    void ClearSelection();
    void OnUpdateRect(const RECT&) {}

    // ---- views ----
    // The views document-wide updates reach: the score window's view first, then the six panes
    // of the piano-roll window's splitter (rows 0-2 of column 0, then of column 1) and its one
    // further window, which show the active score without being among the document's views.
    // The walk's place among those windows is program-wide (gGraphicViewIndex).
    TViewPosition GetFirstViewPosition() const override;
    CView* GetNextView(TViewPosition& position) const override;
    // A view of the piano-roll window became active: unless it is the score view the selection
    // refreshes itself; the piano-roll window's other panes are invalidated (its answer).
    bool OnActivateGraphicView(CView* window);
    // The task being run (set and cleared by the editing subsystem's task runner).
    CScoreTask* GetCurrentTask() const { return m_currentTask; }
    void SetCurrentTask(CScoreTask* task) { m_currentTask = task; }

    // ---- paper and printer (ZinDocPaper.cpp) ----
    void ReadPrinterPaper(bool makeScorePaper);
    void ApplyPaperSize(bool rearrange, bool redraw);
    void ApplyLoadedPaper();
    // A score laid out across its paper prints in landscape, unless its pages are tiled: the
    // printer's settings record turns to landscape and the printer's paper is read again.
    void TurnPrinterToPaper();
    // The score's paper becomes the printer paper scaled by the percent.
    void SetPrintScale(int percent) override;
    int GetPrintScale() const override { return m_printScalePercent; }
    void SetPrintScaleValue(int16_t percent) { m_printScalePercent = percent; }
    void SetPaperMargins(int32_t left, int32_t top, int32_t right, int32_t bottom);
    CPaperSetup& GetScorePaper() { return m_scorePaper; }
    const CPaperSetup& GetZoomedPaper() const { return m_zoomedPaper; }
    const CPaperSetup& GetPrinterPaper() const { return m_printerPaper; }
    const CPaperSetup& GetPrinterPhysicalPaper() const { return m_printerPhysicalPaper; }
    CPrinterHolder& GetPrinterHolder() { return m_printer; }
    // The number the application gave the document when it was made (the order of creation).
    int32_t GetSerial() const { return m_serial; }
    void SetSerial(int32_t serial) { m_serial = serial; }

    // ---- zoom and page panes (ZinDocZoom.cpp) ----
    int16_t GetZoom() const { return m_zoom; }
    void SetZoomValue(int16_t percent) { m_zoom = percent; }
    int Zoom(int value) const;
    int Unzoom(int value) const override;
    void ZoomRect(RECT& rect) const;
    void SetZoom(int16_t percent, bool redraw);
    void UpdatePage(int16_t page);
    void UpdatePages(bool rearrange) override;
    // The view lays out its panes again; true when the document has no view.
    bool ArrangePanes() override;
    void AttachPagePane();
    // The view attaches itself (null: detaches); the page pane is then found again.
    void SetView(IScoreView* view);
    IScoreView* GetView() const { return m_view; }
    IPagePane* GetPagePane() const { return m_pagePane; }
    // The zoom at which the score paper fills the score window (the current zoom without one).
    int16_t GetFitZoom() const;
    // One step in or out of the zoom ladder: 10, 30, 50, 70, 80, 90, 100, 125 ... 200, 250 ...
    void StepZoom(bool in);
    // Zooms so that the rectangle of the page pane fills it; an empty rectangle zooms in a step.
    void ZoomToRect(const RECT& rect);
    void RunZoomDialog();
    // View modes: 0 single page, 1 pages side by side, 2 pages stacked.
    int16_t GetViewMode() const { return m_cursor.viewMode; }
    bool IsSinglePageView() const { return m_cursor.viewMode == 0; }
    bool IsHorizontalPages() const { return m_cursor.viewMode == 1; }
    bool IsVerticalPages() const { return m_cursor.viewMode == 2; }
    bool IsMultiPageView() const { return m_cursor.viewMode != 0; }
    void SetViewMode(int16_t mode);
    // Points at the zoom: the area the view scrolls over.
    SIZE GetTotalSize() const;
    // The pane showing the page when it is on screen, else null.
    IPagePane* GetPageWnd(int16_t page) const;
    void RestoreWindowPlacement();
    // A rectangle (page coordinates) of the page to repaint: to the running task's redraw list
    // while it draws directly, else to the selection's.
    void AddDirtyRect(int16_t page, const RECT& rect) override;
    void RedrawDirtyRects(const TDirtyRect* entries, int count);
    void RedrawPages() override;
    // Handle display: which 0 chord symbols, 1 slash notes, 2 lyrics.
    void ShowVerticalHandles(bool on, int which);
    // Makes the bar current and scrolls the view so that the cursor can be seen; true when it
    // scrolled or switched the page.
    bool ShowBar(int bar, bool redraw);
    int16_t GetTilesAcross() const { return m_tilesAcross; }
    int16_t GetTilesDown() const { return m_tilesDown; }

    // ---- owned parts ----
    CScore& GetScore() const { return *m_score; }
    TEngraverSettings& GetEngraver() { return m_engraver; }
    TTitleText& GetTitleText(int n) { return m_titles[std::size_t(n & 7)]; }
    const TTitleText& GetTitleText(int n) const { return m_titles[std::size_t(n & 7)]; }
    TFontMap* GetFontMap() const { return m_fontMap.get(); }
    // What this document's pages ask while they are drawn: its cursor and its title blocks.
    IBarHost& GetBarHostOfPages() { return m_barHost; }
    TAllotTable* GetAllotTable() const { return m_allot.get(); }
    int16_t GetVerseCount() const { return m_verseCount; }
    const TFileSpec& GetFileSpec() const { return m_fileSpec; }
    void SetFileSpec(const TFileSpec& spec) { m_fileSpec = spec; }

    // ---- IScoreHost ----
    void SetVerseCount(int count) override;
    bool ShowsAllVoices() const override;
    int GetCurrentVoice() const override;
    void GetPaper(RECT& paper, RECT& printable) const override;
    void SetPaper(const RECT& paper, const RECT& printable) override;
    void AddSelectionUpdate(const RECT& rect) override;
    // The space of a note value from the score's own table, else the program-wide one.
    int GetAllotment(int valueIndex, int dots, int tupletDivisor) const override;

    // ---- IScoreFlowHost (the rest is above) ----
    void ApplyPaperSize(CScore& score) override;
    void GetPrinterPrintable(CScore& score, RECT& printable) const override;
    void ShowMessageId(int id) override;
    bool AutoWrapSystems() const override;

    // ---- editing (defined by the editing subsystem) ----
    // Command routing (ZinDocCommands.cpp): every command that changes or navigates the score.
    void DoCommand(int id);
    void OnFileCommand(int id);
    void OnEditCommand(int id);
    void OnPageCommand(int id);
    void OnMeasureCommand(int id);
    void OnNotesCommand(int id);
    void OnViewCommand(int id);
    void OnZoomCommand(int id);
    // Registers the command and update handlers of the document's menus.
    void RegisterCommands();
    // Passes an update code to the tool window of the kind (0 chord palette, 1 piano roll,
    // 3 lyrics, 4 track list, 5 transport bar).
    void BroadcastUpdate(int windowKind, int id);
    void PassToTransport(int id);
    void StopPlayback();
    // Invalidates each rectangle of a redraw list (TPageRect entries) in its page's pane.
    void RedrawDirtyRects(CStdArray& rects);
    // The task runner and the undo list (ZinDocTasks.cpp). RunTask and AddUndoTask take
    // ownership of the task.
    void RunTask(CScoreTask* task);
    void AddUndoTask(CScoreTask* task);
    // Moves a track to another index as one undoable step (ZinDocSwap.cpp); false when refused.
    bool SwapTracks(int16_t from, int16_t to);
    void ClearUndoList();
    void UndoLastTask();
    void RedoNextTask();
    CScoreTask* GetUndoTask() const;
    CScoreTask* GetUndoEntry(int n) const;
    int GetUndoCount() const { return int(m_undoList.size()); }
    int GetUndoIndex() const { return m_undoIndex; }
    // The selection; built on first use when the editing subsystem has not attached it yet.
    CSelect& GetSelect();
    // Puts another selection in place and hands back the one it held (undo swaps them).
    CSelect* ExchangeSelection(CSelect* selection);
    // Command states (ZinDocUpdate.cpp) and typed keys (ZinDocKeys.cpp). HandleKey returns the
    // document command the key gave (0 when it gave none).
    void OnUpdateEdit(CCmdUI* request);
    void OnUpdatePage(CCmdUI* request);
    void OnUpdateMeasure(CCmdUI* request);
    void OnUpdateNotes(CCmdUI* request);
    void OnUpdateView(CCmdUI* request);
    int HandleKey(int character, int flags);
    // Ties the selected heads of the range (ZinDocTies.cpp) as the Tie command does, for paste and
    // step entry after they inserted notes: the running task (owner) keeps every undo copy.
    void TieSelection(const TSelectRange& range, CScoreTask* owner);

private:
    // Everything a read replaces: kept while a file is read, put back when the read fails.
    struct TStoredState;
    TStoredState SaveStoredState() const;
    void RestoreStoredState(TStoredState& state);
    // Makes the score current for the passes and drawing (the context and the engraver).
    void MakeScoreCurrent();
    // The default title blocks of a new document.
    void InitTitles();
    // Dispatches a load by extension and first tag; the result code.
    int16_t LoadDispatch(CFile& file);
    // Turns a result code into the exception (and message) that Serialize raises.
    [[noreturn]] void RaiseResult(int16_t code, const char* path);
    // A table read from a file that holds only zeros counts as none.
    void ForgetEmptyAllot();

    int16_t m_fileVersion = kProgramVersion;
    int16_t m_minReaderVersion = kMinReaderVersion;
    int16_t m_revision = 0;
    int16_t m_zoom = 100;              // percent, 10..800
    int16_t m_viewMode = 0;            // copied from the cursor when saving
    int16_t m_printScalePercent = 100; // percent
    int16_t m_windowMaximized = 0;
    uint8_t m_reserved[3]{};
    CPaperSetup m_scorePaper; // the score's paper, saved with the score
    RECT m_windowRect{};      // the score window's normal rectangle; empty: none recorded
    std::unique_ptr<CScore> m_score;
    int16_t m_savedZoom = 100;    // the zoom kept while a save works at 100
    IScoreView* m_view = nullptr; // not owned
    CZinWnd* m_window = nullptr;  // not owned
    uint8_t m_directRedraw = 1;
    CPaperSetup m_zoomedPaper;
    CPaperSetup m_printerPaper;
    CPaperSetup m_printerPhysicalPaper;
    CPrinterHolder m_printer;
    int32_t m_serial = 0;
    int16_t m_tilesAcross = 1;
    int16_t m_tilesDown = 1;
    int16_t m_verseCount = 1;
    TEngraverSettings m_engraver{};
    std::unique_ptr<TFontMap> m_fontMap;
    std::unique_ptr<TAllotTable> m_allot;
    std::array<TTitleText, kTitleBlocks> m_titles{};
    CDocBarHost m_barHost{*this}; // installed while the document is the active one
    TScorePos m_cursor;
    TScorePos m_positions[2];
    IPagePane* m_pagePane = nullptr; // not owned
    std::unique_ptr<CStdArray> m_dirtyRects;
    CScoreTask* m_currentTask = nullptr;              // not owned
    std::unique_ptr<CStdArray> m_selection;           // the CSelect
    IWaitingWork* m_waitingWork = nullptr; // an edit's rest left to idle time; not owned
    std::vector<std::unique_ptr<CObject>> m_undoList; // CScoreTask objects, oldest first
    int32_t m_undoIndex = 0;                          // tasks below it stand done
    TFileSpec m_fileSpec{};
    bool m_modified = false;
    std::vector<int16_t> m_waitingSpacing; // bars left to idle time (model/DeferredSpacing.h)

    friend void DeferSpacing(CZinDoc& document, int16_t bar);
    friend void FinishDeferredSpacing(CZinDoc& document, int page);
    friend bool HasDeferredSpacing(const CZinDoc& document);
    friend void DeferWork(CZinDoc& document, IWaitingWork& work);
    friend void WithdrawWork(CZinDoc& document, const IWaitingWork& work);
};

// Where the walk over a document's views is among the piano-roll window's views: -1 while the
// document's own views are walked, then 0-5 the splitter's panes and 6 the further window.
extern int gGraphicViewIndex;
