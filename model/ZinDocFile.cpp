// The document's files: opening and saving, the dispatch by extension and first tag, the older
// formats' settings block, the messages of failures, and the chunks and records the score file
// keeps for the document.
#include "foundation/ByteOrder.h"
#include "foundation/Errors.h"
#include "foundation/Messages.h"
#include "foundation/Strings.h"
#include "foundation/Ticks.h"
#include "model/Bar.h"
#include "model/ChunkStream.h"
#include "model/DocumentShell.h"
#include "model/Score.h"
#include "model/StdArray.h"
#include "model/ScoreContext.h"
#include "model/ScoreContextSaver.h"
#include "model/ScoreInterchange.h"
#include "model/ZinDoc.h"
#include "notation/DrawingContext.h"
#include "notation/FontMapEntry.h"
#include "platform/ArchiveException.h"
#include "platform/File.h"
#include "platform/FileDialog.h"
#include "platform/FileException.h"
#include "platform/MemoryException.h"
#include "platform/MessageBox.h"
#include "platform/UserException.h"
#include "notation/DrawingContext.h"
#include "platform/gdi/ScreenDC.h"
#include "model/DeferredSpacing.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <random>
#include <vector>

namespace {

// The extension text holds no dot: Serialize and Export put the "." before it themselves.
constexpr int kTextMidiExtension = 3403;
constexpr int kTextMidiFilter = 3404;
constexpr int kTextTooNew = 10022;
constexpr int kTextForeignTooOld = 10023;
// The only text of this group that is a format: Revert fills the document's title into it, while
// the two above are shown as they stand.
constexpr int kTextAbandonChanges = 10016;
// Messages of failed opens and saves ("%s" the file's path).
constexpr int kTextBadFormat = 61700;
constexpr int kTextNoMemory = 61701;
constexpr int kTextEndOfFile = 61702;
constexpr int kTextNotFound = 61703;
constexpr int kTextAccessDenied = 61704;
constexpr int kTextDiskFull = 61705;
constexpr int kTextFileError = 61706;

// The stored settings block of the older files: 58 bytes.
constexpr int32_t kOldSettingsSize = 58;
// The engraver record of the older files: at most this many bytes are read over it.
constexpr int32_t kOldEngraverSize = 100;

// The buffer is sized for one "%s": the format's length plus the path's plus the closing zero.
// "Cannot open %s" (14) with "a.zin" (5) gets 20 bytes and needs 17 characters. A text with a
// second "%s" would not fit, and n would then exceed the buffer, so these texts must keep to one.
// A null path counts as empty.
std::string FormatWithPath(int textId, const char* path)
{
    const std::string format = GetResString(textId);
    const std::string file = path ? path : "";
    std::vector<char> text(format.size() + file.size() + 1);
    const int n = std::snprintf(text.data(), text.size(), format.c_str(), file.c_str());
    return std::string(text.data(), n > 0 ? std::size_t(n) : 0);
}

// The file name without its folder.
std::string FileNameOf(const std::string& path)
{
    // Both separators are looked for and the last of either wins, so "a/b\c.zin" gives "c.zin". A
    // path without a separator is returned whole, one that ends in a separator gives an empty
    // name.
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The message of an exception that ended an open or a save; empty when the message was shown
// already (the user exception).
std::string MessageOf(const CException& error, const char* path)
{
    // The exception's type picks the text, tested in turn; only a file exception is split further,
    // by its cause.
    if (dynamic_cast<const CUserException*>(&error))
        return {};
    if (dynamic_cast<const CArchiveException*>(&error))
        return FormatWithPath(kTextBadFormat, path);
    if (const auto* fileError = dynamic_cast<const CFileException*>(&error)) {
        switch (fileError->m_cause) {
        case CFileException::endOfFile:
            return FormatWithPath(kTextEndOfFile, path);
        case CFileException::fileNotFound:
        case CFileException::badPath:
            return FormatWithPath(kTextNotFound, path);
        // A file held or locked by another program gets the same text as one the user may not
        // open.
        case CFileException::accessDenied:
        case CFileException::sharingViolation:
        case CFileException::lockViolation:
            return FormatWithPath(kTextAccessDenied, path);
        case CFileException::diskFull:
            return FormatWithPath(kTextDiskFull, path);
        default:
            return FormatWithPath(kTextFileError, path);
        }
    }
    // Reached by a memory exception and by any other type not tested above.
    return FormatWithPath(kTextNoMemory, path);
}

void ReportException(const CException& error, const char* path)
{
    // An empty text means the user has been told already or cancelled, so no box is opened.
    const std::string text = MessageOf(error, path);
    if (!text.empty())
        ShowMessage(kSeverityStop, text.c_str(), 0);
}

// Bytes of the file behind its position.
int64_t BytesLeft(CFile& file)
{
    // Signed on purpose: a position behind the end gives a negative count instead of a huge one,
    // and the length checks of the callers then refuse the record.
    return int64_t(file.GetLength()) - int64_t(file.GetPosition());
}

// The 8-byte header of an older record at the file's position (the position is kept): its tag
// and length. The body must lie inside the file.
int32_t PeekOldRecord(CFile& file, char tag[4])
{
    unsigned char header[8];
    if (file.Read(header, sizeof header) != sizeof header)
        RaiseError(kErrBadFormat);
    // Back to the start of the header, so that the caller can skip it or hand the whole record to
    // another reader.
    file.Seek(-8, CFile::current);
    std::memcpy(tag, header, 4);
    const int32_t length = int32_t(ReadLittleU32(header + 4));
    // The length counts the body alone and the position is at the header again, hence the 8. With
    // 50 bytes left the longest body accepted is 42. A stored length above 0x7FFFFFFF turns
    // negative and is refused too.
    if (length < 0 || length > BytesLeft(file) - 8)
        RaiseError(kErrBadFormat);
    return length;
}

} // namespace

// ---- what a read replaces ---------------------------------------------------------------------

struct CZinDoc::TStoredState
{
    // Null in a fresh snapshot: LoadFile moves the document's score in here only once a new one
    // has been built.
    std::unique_ptr<CScore> score;
    int16_t fileVersion;
    int16_t minReaderVersion;
    int16_t revision;
    int16_t zoom;
    int16_t viewMode;
    int16_t printScale;
    int16_t windowMaximized;
    RECT windowRect;
    CPaperSetup scorePaper;
    CPaperSetup zoomedPaper;
    CPaperSetup printerPaper;
    CPaperSetup printerPhysicalPaper;
    CPrinterHolder printer;
    int16_t verseCount;
    TEngraverSettings engraver;
    // Owned copies, not references: the read may change or replace the document's own tables while
    // these wait.
    std::unique_ptr<TFontMap> fontMap;
    std::unique_ptr<TAllotTable> allot;
    std::array<TTitleText, kTitleBlocks> titles;
    TScorePos cursor;
};

// Copies all that a read may overwrite, except the score, which has a single owner and is moved by
// LoadFile instead.
CZinDoc::TStoredState CZinDoc::SaveStoredState() const
{
    // The values are matched to the fields of TStoredState by position alone, so a field added to
    // the struct must be added here at the same place.
    TStoredState state{
        nullptr,
        m_fileVersion,
        m_minReaderVersion,
        m_revision,
        m_zoom,
        m_viewMode,
        m_printScalePercent,
        m_windowMaximized,
        m_windowRect,
        m_scorePaper,
        m_zoomedPaper,
        m_printerPaper,
        m_printerPhysicalPaper,
        m_printer,
        m_verseCount,
        m_engraver,
        m_fontMap ? std::make_unique<TFontMap>(*m_fontMap) : nullptr,
        m_allot ? std::make_unique<TAllotTable>(*m_allot) : nullptr,
        m_titles,
        m_cursor,
    };
    return state;
}

// Undoes a failed read. The score and both tables are moved out of the state, so a snapshot can be
// restored only once.
void CZinDoc::RestoreStoredState(TStoredState& state)
{
    // A null score means the read failed before the exchange, and the document still holds its
    // own.
    if (state.score)
        m_score = std::move(state.score);
    m_fileVersion = state.fileVersion;
    m_minReaderVersion = state.minReaderVersion;
    m_revision = state.revision;
    m_zoom = state.zoom;
    m_viewMode = state.viewMode;
    m_printScalePercent = state.printScale;
    m_windowMaximized = state.windowMaximized;
    m_windowRect = state.windowRect;
    m_scorePaper = state.scorePaper;
    m_zoomedPaper = state.zoomedPaper;
    m_printerPaper = state.printerPaper;
    m_printerPhysicalPaper = state.printerPhysicalPaper;
    m_printer = state.printer;
    m_verseCount = state.verseCount;
    m_engraver = state.engraver;
    // gFontMap may point at the map the document owns. It is turned to the restored map before the
    // assignment below frees the old one, or it would be left dangling. The second test keeps a
    // null gFontMap null when the document has no map either.
    if (gFontMap == m_fontMap.get() && gFontMap)
        gFontMap = state.fontMap.get();
    m_fontMap = std::move(state.fontMap);
    m_allot = std::move(state.allot);
    m_titles = state.titles;
    m_cursor = state.cursor;
}

void CZinDoc::SetFileVersions(int16_t fileVersion, int16_t minReaderVersion, int16_t revision)
{
    m_fileVersion = fileVersion;
    m_minReaderVersion = minReaderVersion;
    m_revision = revision;
}

// ---- opening and saving -----------------------------------------------------------------------

std::string CZinDoc::GetFileErrorText(int16_t code, const char* path)
{
    // No text for success or a cancelled job; ExportMidiFile takes the empty string as a sign to
    // show nothing. Codes without a case of their own share the out-of-memory text.
    switch (code) {
    case kErrNone:
    case kErrCancelled:
        return {};
    case kErrBadFormat:
        return FormatWithPath(kTextBadFormat, path);
    case kErrTooNew:
        return GetResString(kTextTooNew);
    case kErrForeignTooOld:
        return GetResString(kTextForeignTooOld);
    default:
        return FormatWithPath(kTextNoMemory, path);
    }
}

// Failures come back from Serialize as exceptions, are shown here, and the caller gets false.
// Path, title and the modified mark are changed only after a complete read.
bool CZinDoc::OnOpenDocument(const char* path)
{
    CFile file;
    CFileException error;
    if (!file.Open(path, CFile::modeRead, &error)) {
        ReportException(error, path);
        return false;
    }
    try {
        Serialize(file, false);
        // A score without bars cannot be shown as a document, so it is reported like a file of a
        // bad format.
        if (m_score->GetBarCount() <= 0)
            throw CArchiveException(CArchiveException::badIndex, path);
    } catch (const CException& failure) {
        file.Abort();
        ReportException(failure, path);
        return false;
    }
    file.Abort();
    SetPathName(path);
    SetTitle(FileNameOf(path).c_str());
    MarkModified(false);
    MakeScoreCurrent();
    ResetCursor();
    return true;
}

// Writes through Serialize into a temporary file and renames it over the target. The document
// takes the new path and counts as unmodified only after the rename has succeeded.
bool CZinDoc::OnSaveDocument(const char* path)
{
    FinishDeferredSpacing(*this);
    // The score goes to a new file beside the target, which replaces the target only when all
    // of it was written: a failed save leaves the old file as it was.
    namespace fs = std::filesystem;
    const fs::path target(path);
    // A bare file name has no parent path; "." stands in for it. The temporary file shares the
    // target's folder so that the rename stays on one volume.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::random_device random;
    fs::path temporary;
    CFile file;
    CFileException error;
    bool opened = false;
    // Up to 16 random names such as ".0a1b2c3d.zin-save" are tried, passing over those that exist.
    for (int attempt = 0; attempt < 16 && !opened; ++attempt) {
        char name[64];
        std::snprintf(name, sizeof name, ".%08x.zin-save", unsigned(random()));
        temporary = folder / name;
        if (fs::exists(temporary))
            continue;
        opened =
            file.Open(temporary.string().c_str(), CFile::modeCreate | CFile::modeWrite, &error);
        // Only a "not found" failure is worth another name; a full disk or a refused folder would
        // fail the same way each time.
        if (!opened && error.m_cause != CFileException::fileNotFound)
            break;
    }
    if (!opened) {
        // The user is told the path asked for, not the temporary name.
        error.m_fileName = path;
        ReportException(error, path);
        return false;
    }
    try {
        Serialize(file, true);
        // Closed before the rename: an error that shows only on closing still lands in the handler
        // below while the old file is untouched, and an open file may not be renamed on Windows.
        file.Close();
        // With an error code the rename does not throw. Its own exception type is no CException
        // and would pass by the handler, leaving the temporary file behind.
        std::error_code renamed;
        fs::rename(temporary, target, renamed);
        if (renamed)
            throw CFileException(CFileException::accessDenied, path);
    } catch (const CException& failure) {
        // The handle is given up first, since an open file may refuse removal. An error of the
        // removal is ignored so that the first failure is the one reported.
        file.Abort();
        std::error_code ignored;
        fs::remove(temporary, ignored);
        ReportException(failure, path);
        return false;
    }
    SetPathName(path);
    SetTitle(FileNameOf(path).c_str());
    MarkModified(false);
    return true;
}

// Both directions end here as a result code or an exception; a code other than 0 becomes an
// exception by RaiseResult. OnOpenDocument and OnSaveDocument therefore need only one handler
// each.
void CZinDoc::Serialize(CFile& file, bool storing)
{
    const std::string& path = file.GetFilePath();
    int16_t code = 0;
    if (storing) {
        if (m_view)
            GetDocumentShell().DeselectAll(*this);
        BeginBusyCursor(true);
        code = SaveFile(file);
        if (code == 0)
            file.Flush();
    } else {
        std::string name = FileNameOf(path);
        // The last four characters, dot included: "SONG.ENC" gives ".enc" and the title "SONG". A
        // name shorter than four characters has no extension here and goes to LoadFile, which
        // judges by the first tag.
        std::string extension = name.size() >= 4 ? name.substr(name.size() - 4) : std::string();
        // The parameter is an unsigned char because tolower is undefined for negative values,
        // which letters outside ASCII have where char is signed.
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        const std::string title = name.size() >= 4 ? name.substr(0, name.size() - 4) : name;
        const bool midi = extension == "." + GetResString(kTextMidiExtension);
        if (midi || extension == ".enc" || extension == ".mus") {
            // The file's name is the title until the file gives one of its own. The importers
            // measure texts as the screen does and build into the document's current score.
            const std::string oldTitle = m_titles[0].lines[0].text;
            m_titles[0].SetText(0, title.c_str());
            CDrawingScope measuring(GetScreenDC());
            MakeScoreCurrent();
            code =
                midi ? ImportMidiFile(file) : GetScoreInterchange().ImportEncoreFile(*this, file);
            // A refused import gives the document its former title line back.
            if (code != 0)
                m_titles[0].SetText(0, oldTitle.c_str());
        } else {
            BeginBusyCursor(true);
            code = LoadFile(file);
        }
        GetDocumentShell().SetDocumentLoaded(true);
    }
    BeginBusyCursor(false);
    if (code != 0)
        RaiseResult(code, path.c_str());
}

// Turns a result code into the exception that MessageOf knows how to word.
void CZinDoc::RaiseResult(int16_t code, const char* path)
{
    switch (code) {
    case kErrCancelled:
        // MessageOf gives no text for a user exception, so a cancelled job ends silently.
        throw CUserException();
    case kErrBadFormat:
        throw CArchiveException(CArchiveException::badIndex, path ? path : "");
    case kErrTooNew:
        ::ShowMessageId(kSeverityStop, kTextTooNew, 0);
        // The message is on the screen already; the user exception keeps the caller from showing a
        // second one.
        throw CUserException();
    case kErrForeignTooOld:
        ::ShowMessageId(kSeverityStop, kTextForeignTooOld, 0);
        throw CUserException();
    default:
        throw CMemoryException();
    }
}

// Returns kErrNone or an error code, but lets file exceptions through. In either failure the
// document and the global context are as they were before the call.
int16_t CZinDoc::LoadFile(CFile& file)
{
    // Cleared first, because the handler below takes any code found here as the cause of this
    // read's failure.
    gErrorCode = kErrNone;
    char tag[4];
    if (file.Read(tag, sizeof tag) != sizeof tag)
        throw CFileException(CFileException::endOfFile, file.GetFilePath());
    // Only a look at the tag: the readers below start at the file's first byte and read the tag
    // again.
    file.Seek(-4, CFile::current);

    // The file is read into a new score and over the document's stored settings; all of it is
    // put back when anything fails.
    TStoredState saved = SaveStoredState();
    // The globals are kept beside the document's fields, since making the new score current points
    // them at an object that is destroyed if the read fails.
    const TScoreContext context = gScoreContext;
    TEngraverSettings* const engraver = gEngraver;
    bool needPaper = true;
    // Texts and glyphs are measured as the screen measures them while the score is read.
    CDrawingScope measuring(GetScreenDC());
    try {
        auto score = std::make_unique<CScore>(this);
        score->SetHost(this);
        // The old score is put aside only after the new one exists. If building it throws,
        // saved.score is still null and RestoreStoredState leaves m_score alone.
        saved.score = std::move(m_score);
        m_score = std::move(score);
        // The value that holds when the file gives no zoom, as with a short settings block in
        // LoadOldFile.
        m_zoom = 100;
        MakeScoreCurrent();
        // The first tag alone decides the format here, whatever the file's extension. Each reader
        // returns whether the paper still has to be applied.
        if (std::memcmp(tag, "ZNSC", 4) == 0)
            needPaper = m_score->LoadNative(file);
        else if (std::memcmp(tag, "ZNP1", 4) == 0 || std::memcmp(tag, "ZNP0", 4) == 0)
            needPaper = LoadOldFile(file);
        else
            RaiseError(kErrBadFormat);
    } catch (const CFileException&) {
        RestoreStoredState(saved);
        gScoreContext = context;
        gEngraver = engraver;
        // Rethrown rather than turned into a code, so that the cause (disk, access, end of file)
        // survives for MessageOf.
        throw;
    } catch (...) {
        // An exception that came without a code, such as a failed allocation in the standard
        // library, is reported as kResultFailed.
        const int16_t code = gErrorCode != kErrNone ? gErrorCode : kResultFailed;
        RestoreStoredState(saved);
        gScoreContext = context;
        gEngraver = engraver;
        return code;
    }
    // From here on nothing can be put back: the read has succeeded and the former score is freed.
    saved.score.reset();
    // The selection belonged to the score just replaced: a new one is made for this score when
    // it is first asked for.
    m_selection.reset();
    MakeScoreCurrent();
    // The paper is applied at 100 percent and the file's zoom set afterwards. With 150 in the
    // file, m_zoom is 100 during ApplyLoadedPaper, and SetZoom then sees a real change from 100 to
    // 150.
    const int16_t fileZoom = m_zoom;
    m_zoom = 100;
    if (needPaper)
        ApplyLoadedPaper();
    if (fileZoom != 100)
        SetZoom(fileZoom, false);
    else
        m_zoom = fileZoom;
    return kErrNone;
}

int16_t CZinDoc::SaveFile(CFile& file)
{
    PrepareFonts(true);
    m_viewMode = m_cursor.viewMode;
    m_savedZoom = m_zoom;
    // The score is brought to 100 percent before it is written, and the zoom in use waits in
    // m_savedZoom. Both ways out below, the rethrow and the normal end, put it back.
    if (m_savedZoom != 100) {
        SetZoom(100, false);
        SetZoomValue(m_savedZoom);
    }
    int16_t maximized = 0;
    RECT rect{};
    // Without a placement from the shell the values held so far are written again.
    if (GetDocumentShell().GetWindowPlacement(*this, maximized, rect)) {
        m_windowMaximized = maximized;
        m_windowRect = rect;
    }
    gErrorCode = kErrNone;
    CScoreContextSaver context;
    MakeScoreCurrent();
    try {
        m_score->SaveNative(file);
    } catch (const CFileException&) {
        // The caller removes the file that was being written.
        if (m_savedZoom != 100)
            SetZoom(m_savedZoom, false);
        throw;
    } catch (...) {
        // A code set at the place of the failure says more than the general one and is kept.
        if (gErrorCode == kErrNone)
            gErrorCode = kResultFailed;
    }
    if (m_savedZoom != 100)
        SetZoom(m_savedZoom, false);
    return gErrorCode;
}

// Reads the settings block into the document's fields, then leaves the rest of the file to the
// score. It writes straight into the fields and relies on LoadFile to restore them when it raises
// an error.
bool CZinDoc::LoadOldFile(CFile& file)
{
    unsigned char header[8];
    if (file.Read(header, sizeof header) != sizeof header)
        RaiseError(kErrBadFormat);
    const int32_t length = int32_t(ReadLittleU32(header + 4));
    // The header has been consumed here, so the length is held against all that is left, without
    // the 8 that PeekOldRecord takes off.
    if (length < 0 || length > BytesLeft(file))
        RaiseError(kErrBadFormat);
    // The settings are read over the document's fields from the file version on; only the 58
    // bytes described are taken, a longer block's rest is skipped.
    unsigned char block[kOldSettingsSize] = {};
    // A block may also be shorter than 58 bytes. With a length of 40, 40 bytes are read and the
    // fields behind them keep the document's values.
    const int32_t kept = std::min(length, kOldSettingsSize);
    if (file.Read(block, UINT(kept)) != UINT(kept))
        RaiseError(kErrBadFormat);
    if (length > kept)
        file.Seek(length - kept, CFile::current);
    // A field counts only when all its bytes were read. With 20 bytes kept, get16(18) reads the
    // block while get32(18), which needs 22, returns the current value.
    auto get16 = [&](int offset, int16_t current) {
        return offset + 2 <= kept ? int16_t(ReadLittleU16(block + offset)) : current;
    };
    auto get32 = [&](int offset, int32_t current) {
        return offset + 4 <= kept ? int32_t(ReadLittleU32(block + offset)) : current;
    };
    m_fileVersion = get16(0, m_fileVersion);
    m_minReaderVersion = get16(2, m_minReaderVersion);
    m_revision = get16(4, m_revision);
    // Checked before the remaining fields are used, since a newer layout might give them another
    // meaning. The comparison is unsigned, so a stored version from 0x8000 up counts as very new,
    // not as negative.
    if (uint16_t(m_minReaderVersion) > uint16_t(kProgramVersion))
        RaiseError(kErrTooNew);
    m_zoom = get16(6, m_zoom);
    m_viewMode = get16(8, m_viewMode);
    m_printScalePercent = get16(10, m_printScalePercent);
    m_windowMaximized = get16(12, m_windowMaximized);
    // 14-17 reserved; then the paper in twentieths of a point and the window rectangle.
    RECT paper = m_scorePaper.GetPaperRectRaw();
    RECT margins = m_scorePaper.GetMarginsRaw();
    // The paper's right and bottom serve as its width and height.
    const int32_t width = get32(18, paper.right);
    const int32_t height = get32(22, paper.bottom);
    margins.left = get32(26, margins.left);
    margins.top = get32(30, margins.top);
    margins.right = get32(34, margins.right);
    margins.bottom = get32(38, margins.bottom);
    // 32767 points, kept in twentieths: 655340.
    constexpr int32_t kLargestPaper = 32767 * CPaperSetup::kTwipsPerPoint;
    // The margins must leave some room on the page: on a width of 12240, margins of 6000 and 6240
    // use it all up and are refused. The sums are taken in 64 bits because two large stored
    // margins could overflow 32.
    if (width <= 0 || height <= 0 || width > kLargestPaper || height > kLargestPaper ||
        margins.left < 0 || margins.top < 0 || margins.right < 0 || margins.bottom < 0 ||
        int64_t(margins.left) + margins.right >= width ||
        int64_t(margins.top) + margins.bottom >= height)
        RaiseError(kErrBadFormat);
    m_scorePaper.SetSizeRaw(width, height);
    m_scorePaper.SetMarginsRaw(margins.left, margins.top, margins.right, margins.bottom);
    const RECT window{get32(42, m_windowRect.left), get32(46, m_windowRect.top),
                      get32(50, m_windowRect.right), get32(54, m_windowRect.bottom)};
    // A rectangle the native file could not keep (it stores 16 bits a side) or that runs
    // backwards is no placement: the window takes its default place.
    auto fits = [](LONG value) { return value >= INT16_MIN && value <= INT16_MAX; };
    const bool sound = fits(window.left) && fits(window.top) && fits(window.right) &&
                       fits(window.bottom) && window.left <= window.right &&
                       window.top <= window.bottom;
    // A bad rectangle is replaced whole by zeros and does not fail the load, unlike bad paper: a
    // left side of 40000 is enough to drop it.
    m_windowRect = sound ? window : RECT{};
    return m_score->LoadOld(file);
}

// Reads the document again from its own path after asking. The steps after the load rebuild what
// depends on the score: panes, printer paper, selection and cursor.
void CZinDoc::Revert()
{
    const std::string path = GetPathName();
    const std::string question = [&] {
        const std::string format = GetResString(kTextAbandonChanges);
        std::vector<char> text(format.size() + GetTitle().size() + 1);
        const int n = std::snprintf(text.data(), text.size(), format.c_str(), GetTitle().c_str());
        return std::string(text.data(), n > 0 ? std::size_t(n) : 0);
    }();
    if (ShowMessage(kSeverityCaution, question.c_str(), MB_YESNOCANCEL) != IDYES)
        return;
    HideCursor();
    GetDocumentShell().SetActiveDoc(nullptr);
    GetDocumentShell().ClearUndoList(*this);
    // Zoom and bar are noted before the load, which replaces both.
    const int16_t oldZoom = m_zoom;
    const int16_t oldBar = m_cursor.barIndex;
    CFile file;
    if (path.empty() || !file.Open(path.c_str(), CFile::modeRead)) {
        Activate();
        return;
    }
    BeginBusyCursor(true);
    try {
        const int16_t code = LoadFile(file);
        // A result code is turned into an exception, so codes and file errors share the handler
        // below.
        if (code != kErrNone)
            RaiseResult(code, path.c_str());
    } catch (const CException& failure) {
        file.Abort();
        BeginBusyCursor(false);
        ReportException(failure, path.c_str());
        Activate();
        return;
    }
    file.Abort();
    ArrangePanes();
    ReadPrinterPaper(false);
    ApplyPaperSize(true, true);
    GetDocumentShell().AttachSelection(*this);
    // The old bar number may not exist in the score just read, so bar 0 is made current until the
    // clamped number is set below.
    SetCurrentBar(0, true);
    ResetCursor();
    Activate();
    // The file may have fewer bars than the edited score had: bar 40 of a score that now has 12
    // becomes 11, the last index.
    SetCurrentBar(std::min<int>(oldBar, m_score->GetBarCount() - 1), true);
    if (oldZoom != 100)
        SetZoom(oldZoom, true);
    MarkModified(false);
    BeginBusyCursor(false);
}

// Gives the importer the whole file as one block of memory. Every failure leaves as a code, never
// as an exception, so Serialize can put the old title back.
int16_t CZinDoc::ImportMidiFile(CFile& file)
{
    std::vector<unsigned char> bytes;
    try {
        const uint64_t length = file.GetLength();
        bytes.resize(std::size_t(length));
        // The position is set explicitly so that the read covers the length just measured.
        file.SeekToBegin();
        if (!bytes.empty() && file.Read(bytes.data(), UINT(bytes.size())) != bytes.size())
            RaiseError(kErrBadFormat);
        const std::string name = FileNameOf(file.GetFilePath());
        const int16_t code =
            GetScoreInterchange().ImportMidiFile(*this, bytes.data(), bytes.size(), name.c_str());
        // The importer's code goes through RaiseError, so that a failure returned and a failure
        // thrown both end in the handlers below.
        RaiseError(code);
    } catch (const std::bad_alloc&) {
        return kErrOutOfMemory;
    } catch (...) {
        return gErrorCode != kErrNone ? gErrorCode : kResultFailed;
    }
    return kErrNone;
}

int16_t CZinDoc::ExportMidiFile(const char* path)
{
    // The MIDI writer reports a failed write with its code or raises the file's exception; the
    // message is shown here and the partial file removed.
    CFile file;
    CFileException error;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite, &error)) {
        ReportException(error, path);
        return kResultFailed;
    }
    int16_t code = kErrNone;
    try {
        code = GetScoreInterchange().ExportMidiFile(file, *m_score);
        // Closed inside the try, so that a failure on closing also counts as a failed export and
        // removes the file.
        if (code == kErrNone)
            file.Close();
        else if (const std::string text = GetFileErrorText(code, path); !text.empty())
            ShowMessage(kSeverityStop, text.c_str(), 0);
    } catch (const CException& failure) {
        code = gErrorCode != kErrNone ? gErrorCode : kResultFailed;
        ReportException(failure, path);
    }
    // Reached with a code from the writer or from an exception. A cancelled export shows no
    // message but its file goes too; it is given up before it is removed.
    if (code != kErrNone) {
        file.Abort();
        std::remove(path);
    }
    return code;
}

void CZinDoc::Export()
{
    TFileDialogRequest request;
    request.save = true;
    std::string name = GetTitle();
    const std::size_t dot = name.find_last_of('.');
    // Only the last extension is cut: "My.Song.enc" becomes "My.Song". A dot in first place is
    // part of the name, so ".draft" stays whole.
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    request.fileName = name + "." + GetResString(kTextMidiExtension);
    request.filter = GetResString(kTextMidiFilter);
    request.defaultExtension = GetResString(kTextMidiExtension);
    request.flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
    const std::optional<std::string> chosen = RunFileDialog(request);
    // Nothing chosen means the dialog was cancelled. The result is not needed here, as
    // ExportMidiFile has shown any failure itself.
    if (chosen)
        ExportMidiFile(chosen->c_str());
}

// ---- the document's chunks ---------------------------------------------------------------------

void CZinDoc::WriteTitles(CChunkStream& stream) const
{
    for (const TTitleText& block : m_titles)
        block.Write(stream);
}

void CZinDoc::ReadTitles(CChunkStream& stream)
{
    // The blocks are read into a copy that replaces the titles only when all of them have been
    // read.
    std::array<TTitleText, kTitleBlocks> blocks = m_titles;
    for (TTitleText& block : blocks) {
        CFile& file = *stream.GetFile();
        unsigned char tag[4];
        if (file.Read(tag, sizeof tag) != sizeof tag || std::memcmp(tag, "TITL", 4) != 0)
            RaiseError(kErrBadFormat); // eight title chunks in a row
        // Only a look at the tag; the block reads its chunk from the tag on.
        file.Seek(-4, CFile::current);
        block.Read(stream);
    }
    m_titles = blocks;
}

void CZinDoc::WriteAllot(CChunkStream& stream) const
{
    // A document without its own table writes no chunk.
    if (m_allot)
        m_allot->Write(stream, ChunkTag("ALOT"));
}

void CZinDoc::ReadAllot(CChunkStream& stream)
{
    if (!m_allot)
        m_allot = std::make_unique<TAllotTable>();
    m_allot->Read(stream, ChunkTag("ALOT"));
    // A table of zeros is dropped right after the read, as if the file had held none.
    ForgetEmptyAllot();
}

void CZinDoc::ForgetEmptyAllot()
{
    // Scores saved while the program-wide table was still all zeros carry such a table: it
    // would put every note of a bar at one place, so the program-wide table spaces them instead.
    if (m_allot && m_allot->IsEmpty())
        m_allot.reset();
}

void CZinDoc::WriteEngraver(CChunkStream& stream) const
{
    m_engraver.Write(stream, ChunkTag("ENGR"));
}

void CZinDoc::ReadEngraver(CChunkStream& stream)
{
    m_engraver.Read(stream, ChunkTag("ENGR"));
}

void CZinDoc::WriteFontMap(CChunkStream& stream) const
{
    if (m_fontMap)
        m_fontMap->Write(stream, ChunkTag("FMAP"));
}

void CZinDoc::ReadFontMap(CChunkStream& stream)
{
    // An existing map is read over in place, so a gFontMap that points at it stays valid.
    // ReadFontMapOld makes a new map instead and has to move the pointer.
    if (!m_fontMap) {
        m_fontMap.reset(new (std::nothrow) TFontMap);
        if (!m_fontMap)
            RaiseMemoryError();
    }
    m_fontMap->Read(stream, ChunkTag("FMAP"));
}

bool CZinDoc::WritePrinter(CChunkStream& stream) const
{
    return m_printer.WritePrinter(stream);
}

int CZinDoc::ReadPrinter(CChunkStream& stream)
{
    return m_printer.ReadPrinter(stream);
}

int CZinDoc::ReadPrinterOld(CFile& file)
{
    return m_printer.ReadPrinterOld(file);
}

void CZinDoc::ReadAllotOld(CFile& file)
{
    if (!m_allot)
        m_allot = std::make_unique<TAllotTable>();
    m_allot->ReadOldRecord(file);
    ForgetEmptyAllot();
}

void CZinDoc::ReadEngraverOld(CFile& file)
{
    char tag[4];
    const int32_t length = PeekOldRecord(file, tag);
    file.Seek(8, CFile::current);
    // A record of another kind is skipped whole and the settings stay as they are; this is not an
    // error.
    if (std::memcmp(tag, "ENGR", 4) != 0) {
        file.Seek(length, CFile::current);
        return;
    }
    // Bytes behind the first 100 are passed over; a shorter record changes only the leading fields
    // of the copy.
    const int32_t kept = std::min(length, kOldEngraverSize);
    TEngraverSettings settings = m_engraver;
    unsigned char body[kOldEngraverSize];
    if (file.Read(body, UINT(kept)) != UINT(kept))
        RaiseError(kErrBadFormat);
    // The record is kept raw (little-endian, as the older program laid it in memory).
    auto* values = reinterpret_cast<unsigned char*>(&settings);
    // Each pair of bytes becomes a 16-bit value in the machine's own order. A record of 7 bytes
    // sets the pairs at 0, 2 and 4 and ignores the odd last byte. TEngraverSettings must be at
    // least kOldEngraverSize bytes long and consist of 16-bit values over that stretch.
    for (int32_t i = 0; i + 1 < kept; i += 2) {
        const int16_t value = int16_t(ReadLittleU16(body + i));
        std::memcpy(values + i, &value, sizeof value);
    }
    if (length > kept)
        file.Seek(length - kept, CFile::current);
    // The counts are checked on the copy, before the document takes it over.
    settings.CheckCounts();
    m_engraver = settings;
}

void CZinDoc::ReadTitleOld(CFile& file)
{
    char tag[4];
    const int32_t length = PeekOldRecord(file, tag);
    file.Seek(8, CFile::current);
    if (std::memcmp(tag, "TITL", 4) != 0) {
        file.Seek(length, CFile::current);
        return;
    }
    std::array<TTitleText, kTitleBlocks> blocks = m_titles;
    // Each block is told how much of the record is left and returns what it used. What remains
    // after the last block is skipped, so the file stands at the next record.
    int32_t left = length;
    for (TTitleText& block : blocks)
        left -= block.ReadOld(file, left);
    if (left > 0)
        file.Seek(left, CFile::current);
    m_titles = blocks;
}

void CZinDoc::ReadFontMapOld(CFile& file)
{
    auto map = std::unique_ptr<TFontMap>(new (std::nothrow) TFontMap);
    if (!map)
        RaiseMemoryError();
    // Read into a new map, so that a failure leaves the document's map and gFontMap untouched.
    map->ReadOldRecord(file);
    // Moved before the assignment below frees the map gFontMap may still point at.
    if (gFontMap == m_fontMap.get() && gFontMap)
        gFontMap = map.get();
    m_fontMap = std::move(map);
}
