/*
 * Owns the arrays a score is made of and hands out their elements by index. Bars and pages reach
 * the score through tables of plain functions that look up gScoreContext.score at each call, so
 * MakeCurrent must run before a score's elements are used that way. Bar b of the bar array
 * corresponds to element b in the track-bar array of each track in use, and pages divide the
 * systems, and systems the bars, into unbroken runs; CheckConsistency tests these rules. The
 * element counts are cached, so UpdateCounts has to follow a change in an array's length.
 */
#include "model/Score.h"

#include "foundation/Errors.h"
#include "foundation/Memory.h"
#include "model/ArrayItem.h"
#include "model/Bar.h"
#include "model/BarArray.h"
#include "model/BarItem.h"
#include "model/DeviceArray.h"
#include "model/Line.h"
#include "model/LineArray.h"
#include "model/LyricArray.h"
#include "model/Page.h"
#include "model/PageArray.h"
#include "model/PageTextArray.h"
#include "model/PatchArray.h"
#include "model/ScoreContext.h"
#include "model/ScoreHost.h"
#include "model/Staff.h"
#include "model/StaffArray.h"
#include "model/TrackArray.h"
#include "model/TrkBar.h"
#include "model/TrkBarArray.h"
#include "notation/FontArray.h"

#include <cstring>
#include <new>

// The constructor copies these into a score, so a change here reaches only scores built
// afterwards.
TScoreTextStyles gNewScoreTextStyles = {
    TFontSpec{-1, 9, 0, 0},
    TFontSpec{-1, 12, 0, 0},
    TFontSpec{-1, 12, 0, 0},
    TFontSpec{-1, 12, 0, 0},
};

namespace {

// A lyric line keeps its verse number in the byte after the work flags.
constexpr int kVerseOffset = 9;
// A page text's bounds are shrunk by this many points on every side before they are added to
// the selection's update region.
constexpr LONG kDeselectInset = 5;

template <class TArray> std::unique_ptr<TArray> MakeArray()
{
    // The nothrow form gives null on failure, which lets the program's own memory error be raised
    // in place of bad_alloc.
    std::unique_ptr<TArray> array(new (std::nothrow) TArray);
    if (!array)
        RaiseMemoryError();
    return array;
}

// Puts the replacement (of the slot's class) into the slot and returns what it held; null,
// changing nothing, for a replacement of another class.
template <class TArray, class TBase>
TBase* Exchange(std::unique_ptr<TArray>& slot, TBase* replacement)
{
    // A null replacement fails the cast too. After a refusal the replacement still belongs to the
    // caller; after success the slot owns it and the caller owns the array returned.
    auto* typed = dynamic_cast<TArray*>(replacement);
    if (!typed)
        return nullptr;
    // Releasing first keeps the old array alive; reset alone would delete it.
    TArray* old = slot.release();
    slot.reset(typed);
    return old;
}

// How a bar reaches the current score (gScoreContext.score).
CScore* CurrentScore()
{
    return gScoreContext.score;
}

int16_t LinkBarCount()
{
    return CurrentScore() ? CurrentScore()->GetBarCount() : 0;
}

CBar* LinkBar(int16_t index)
{
    CScore* score = CurrentScore();
    // Indexes outside the score give null, so a bar can ask for the neighbour before the first or
    // after the last one and test the answer.
    if (!score || index < 0 || index >= score->GetBarCount())
        return nullptr;
    return score->GetBar(index);
}

int16_t LinkTrackCount()
{
    return CurrentScore() ? CurrentScore()->GetTrackCount() : 0;
}

CTrack* LinkTrack(int16_t index)
{
    CScore* score = CurrentScore();
    if (!score || index < 0 || index >= score->GetTrackCount())
        return nullptr;
    return score->GetTrack(index);
}

CTrkBar* LinkTrkBar(int16_t track, int16_t bar)
{
    CScore* score = CurrentScore();
    if (!score || track < 0 || track >= score->GetTrackCount() || bar < 0 ||
        bar >= score->GetBarCount())
        return nullptr;
    return score->GetTrkBar(track, bar);
}

CLine* LinkLine(int32_t index)
{
    CScore* score = CurrentScore();
    // The range is tested on the full 32 bits before the cast below; cut to 16 bits, 65536 would
    // name system 0.
    if (!score || index < 0 || index >= score->GetLineCount())
        return nullptr;
    return score->GetLine(int16_t(index));
}

CPage* LinkPage(CLine& line)
{
    CScore* score = CurrentScore();
    const int16_t index = line.Rec().pageIndex;
    if (!score || index < 0 || index >= score->GetPageCount())
        return nullptr;
    return score->GetPage(index);
}

int16_t LinkPageIndex(CLine& line)
{
    return line.Rec().pageIndex;
}

CStaff* LinkStaff(CLine& line, int16_t index)
{
    return line.GetStaff(index);
}

void LinkLineBounds(CLine& line, RECT& bounds)
{
    line.GetBounds(bounds);
}

int LinkLineRight(CLine& line)
{
    return line.Rec().right;
}

void LinkMakeLineCurrent(CLine& line)
{
    line.MakeCurrent();
    // Set after the line's own call, so the context ends up with the document of the current
    // score.
    if (CScore* score = CurrentScore())
        gScoreContext.document = score->GetDocument();
}

int LinkStaffToDeviceUnits(const CStaff& staff, int layoutUnits)
{
    return staff.ToDeviceUnits(layoutUnits);
}

void LinkUpdateJumpers()
{
    if (CScore* score = CurrentScore())
        score->UpdateRepeats();
}

CPageTextArray* LinkPageTexts()
{
    return CurrentScore() ? CurrentScore()->GetPageTextArray() : nullptr;
}

// The entries are matched by position, so their order must follow the members of TBarScoreLinks.
// LinkBarCount and LinkTrackCount have the same signature, and the compiler would not notice them
// exchanged.
const TBarScoreLinks kScoreLinks = {
    LinkBarCount,
    LinkBar,
    LinkTrackCount,
    LinkTrack,
    LinkTrkBar,
    LinkLine,
    LinkPage,
    LinkPageIndex,
    LinkStaff,
    LinkLineBounds,
    LinkLineRight,
    LinkMakeLineCurrent,
    LinkStaffToDeviceUnits,
    LinkUpdateJumpers,
};

const TPageScoreLinks kPageLinks = {LinkPageTexts};

void InstallScoreLinks()
{
    // Only the addresses are passed on, so the tables must live as long as the program; being
    // constants at file level, they do.
    CBar::SetScoreLinks(&kScoreLinks);
    CPage::SetScoreLinks(&kPageLinks);
}

} // namespace

CScore::CScore(CZinDoc* document) : m_document(document)
{
    m_switches.playRepeats = 1;
    m_switches.filledMeasureRests = 1;
    m_switches.autoFinalBarline = 1;
    m_tracks = MakeArray<CTrackArray>();
    m_pages = MakeArray<CPageArray>();
    m_lines = MakeArray<CLineArray>();
    m_bars = MakeArray<CBarArray>();
    m_pageTexts = MakeArray<CPageTextArray>();
    m_lyrics = MakeArray<CLyricArray>();
    m_fonts = MakeArray<CFontArray>();
    // Every one of the kMaxTracks slots gets an array, used or not. GetSizeKB and CheckConsistency
    // dereference the slots without a null test and rely on this.
    for (auto& trkBars : m_trkBars)
        trkBars = MakeArray<CTrkBarArray>();
    m_devices = MakeArray<CDeviceArray>();
    m_patches = MakeArray<CPatchArray>();
    m_styles = gNewScoreTextStyles;
    InstallScoreLinks();
}

CScore::~CScore()
{
    // The track-bars let go of their items with their arrays, before the bars and systems they
    // belong to.
    for (auto& trkBars : m_trkBars)
        trkBars.reset();
    m_tracks.reset();
    m_pages.reset();
    m_lines.reset();
    m_bars.reset();
    m_pageTexts.reset();
    m_lyrics.reset();
    m_fonts.reset();
    m_devices.reset();
    m_patches.reset();
    // Nothing program-wide may go on naming the records that went with this score.
    if (gScoreContext.score == this || !gScoreContext.score) {
        // Reached only when this score or none is current; if another score has taken over, its
        // context and the found items are left alone.
        gScoreContext.ForgetRecords();
        gScoreContext.score = nullptr;
        gHitItem = nullptr;
        gHitTrkBar = nullptr;
        gHitBar = nullptr;
        gFoundTrkBar = nullptr;
    }
    // The comparison spares a routing that another score has installed meanwhile. This score's own
    // must go, since the pointer would otherwise outlive the object.
    if (&GetPlaybackRouting() == this)
        SetPlaybackRouting(nullptr);
}

void CScore::MakeCurrent()
{
    InstallScoreLinks();
    // The track-bar, track, bar, staff, system and page of another score mean nothing here, and
    // would outlive that score (a file opened over another frees the old score after the new one
    // became current).
    if (gScoreContext.score != this)
        gScoreContext.ForgetRecords();
    // Assigned after the comparison above, which needs the score that was current until now.
    gScoreContext.score = this;
    gScoreContext.document = m_document;
    SetPlaybackRouting(this);
}

IScoreHost& CScore::GetHost() const
{
    return m_host ? *m_host : GetDefaultScoreHost();
}

void CScore::UpdateCounts()
{
    // Covers only the four arrays with a cached count. The track-bar arrays are asked directly,
    // and for tracks in use their lengths have to equal m_barCount.
    m_trackCount = m_tracks->GetCount();
    m_pageCount = m_pages->GetCount();
    m_lineCount = m_lines->GetCount();
    m_barCount = m_bars->GetCount();
}

// ---- elements --------------------------------------------------------------------------------

CTrack* CScore::GetTrack(int16_t t) const
{
    return static_cast<CTrack*>(m_tracks->GetAt(t));
}

CPage* CScore::GetPage(int16_t p) const
{
    return static_cast<CPage*>(m_pages->GetAt(p));
}

CLine* CScore::GetLine(int16_t l) const
{
    return static_cast<CLine*>(m_lines->GetAt(l));
}

CBar* CScore::GetBar(int16_t b) const
{
    return static_cast<CBar*>(m_bars->GetAt(b));
}

CPageText* CScore::GetPageText(int16_t i) const
{
    return static_cast<CPageText*>(m_pageTexts->GetAt(i));
}

CTrkBar* CScore::GetTrkBar(int16_t t, int16_t b) const
{
    // A track outside 0 to kMaxTracks - 1 gives null, while a slot without a track gives its empty
    // array. The bar index is passed on untested here.
    CTrkBarArray* trkBars = GetTrkBarArray(t);
    return trkBars ? static_cast<CTrkBar*>(trkBars->GetAt(b)) : nullptr;
}

CLyricLine* CScore::GetLyricLine(int16_t i) const
{
    if (i < 0 || i >= m_lyrics->GetCount())
        return nullptr;
    return static_cast<CLyricLine*>(m_lyrics->GetAt(i));
}

int16_t CScore::GetPageTextCount() const
{
    return m_pageTexts->GetCount();
}

int16_t CScore::GetLyricLineCount() const
{
    return m_lyrics->GetCount();
}

// ---- the arrays --------------------------------------------------------------------------------

CTrkBarArray* CScore::GetTrkBarArray(int t) const
{
    if (t < 0 || t >= kMaxTracks)
        return nullptr;
    return m_trkBars[std::size_t(t)].get();
}

CStdArray* CScore::GetArray(EScoreArray which) const
{
    switch (which) {
    case kScoreTracks:
        return m_tracks.get();
    case kScorePages:
        return m_pages.get();
    case kScoreLines:
        return m_lines.get();
    case kScoreBars:
        return m_bars.get();
    case kScorePageTexts:
        return m_pageTexts.get();
    case kScoreLyrics:
        return m_lyrics.get();
    case kScoreDevices:
        return m_devices.get();
    case kScorePatches:
        return m_patches.get();
    }
    return nullptr;
}

// The caller takes over the array returned. The cached counts are not adjusted, so exchanging
// tracks, pages, systems or bars calls for UpdateCounts afterwards. Null means nothing was
// exchanged and the replacement is still the caller's.
CStdArray* CScore::ExchangeArray(EScoreArray which, CStdArray* replacement)
{
    switch (which) {
    case kScoreTracks:
        return Exchange(m_tracks, replacement);
    case kScorePages:
        return Exchange(m_pages, replacement);
    case kScoreLines:
        return Exchange(m_lines, replacement);
    case kScoreBars:
        return Exchange(m_bars, replacement);
    case kScorePageTexts:
        return Exchange(m_pageTexts, replacement);
    case kScoreLyrics:
        return Exchange(m_lyrics, replacement);
    case kScoreDevices:
        return Exchange(m_devices, replacement);
    case kScorePatches:
        return Exchange(m_patches, replacement);
    }
    return nullptr;
}

CTrkBarArray* CScore::ExchangeTrkBarArray(int t, CTrkBarArray* replacement)
{
    // Null is refused because the slots must never be empty; the constructor fills them all and
    // other methods depend on it.
    if (t < 0 || t >= kMaxTracks || !replacement)
        return nullptr;
    CTrkBarArray* old = m_trkBars[std::size_t(t)].release();
    m_trkBars[std::size_t(t)].reset(replacement);
    return old;
}

// ---- keeping the track-bar arrays parallel ------------------------------------------------------

bool CScore::InsertTrkBar(int16_t t, int16_t b)
{
    CTrkBarArray* trkBars = GetTrkBarArray(t);
    // b may equal the count, which appends. Only this one track's array grows, so the caller
    // repeats the call for the other tracks and adds the bar itself to keep the arrays parallel.
    if (!trkBars || b < 0 || b > trkBars->GetCount())
        return false;
    void* gap = trkBars->InsertEmpty(b);
    if (!gap)
        return false;
    // InsertEmpty only makes room; the track-bar object has to be constructed in that room before
    // Init can be called on it.
    CTrkBar* trkBar = CTrkBar::Construct(gap);
    if (!trkBar->Init(t, b)) {
        // Takes the new element out again, so a failed Init does not leave this array one longer
        // than the others.
        trkBars->RemoveAt(b);
        return false;
    }
    return true;
}

bool CScore::RemoveTrkBar(int16_t t, int16_t b)
{
    if (CTrkBarArray* trkBars = GetTrkBarArray(t))
        trkBars->RemoveAt(b);
    return true;
}

// ---- page texts
// ----------------------------------------------------------------------------------

CPageText* CScore::AddPageText(const CScoreItem& item)
{
    const int16_t length = item.Header().length;
    // The length is the item's own stored byte count. Anything shorter than the common record,
    // negative values included, is refused before it is used as a copy size.
    if (length < int16_t(sizeof(TScoreItemRec)))
        return nullptr;
    // The item may lie inside the page-text array itself, which moves when it grows.
    HGLOBAL copy = AllocGlobal(std::size_t(length));
    if (!copy)
        return nullptr;
    void* bytes = LockGlobal(copy);
    std::memcpy(bytes, &item, std::size_t(length));
    void* element = m_pageTexts->Add(bytes);
    UnlockGlobal(copy);
    FreeGlobal(copy);
    // This is the element inside the array, not the temporary copy, which is already freed. As the
    // array can move when it grows, the pointer should not be kept across another addition.
    return static_cast<CPageText*>(element);
}

void CScore::DeletePageText(CPageText* element)
{
    if (element)
        m_pageTexts->RemoveElement(element);
}

void CScore::DeselectPageTexts()
{
    for (int16_t i = 0; i < m_pageTexts->GetCount(); ++i) {
        auto* text = static_cast<CBarItem*>(m_pageTexts->GetAt(i));
        if (!text || (text->Rec().flags & kItemSelected) == 0)
            continue;
        // Texts that are not selected were passed over above, so only the area of those that
        // change is added to the update region.
        text->Deselect();
        RECT bounds{};
        text->GetBounds(bounds);
        // Moves all four sides inwards: a text from 100 to 160 across adds 105 to 155.
        bounds.left += kDeselectInset;
        bounds.top += kDeselectInset;
        bounds.right -= kDeselectInset;
        bounds.bottom -= kDeselectInset;
        GetHost().AddSelectionUpdate(bounds);
    }
}

// ---- queries
// -------------------------------------------------------------------------------------

int CScore::CountVerses()
{
    int count = 1;
    GetHost().SetVerseCount(count);
    for (int16_t i = 0; i < m_lyrics->GetCount(); ++i) {
        auto* line = static_cast<const CScoreItem*>(m_lyrics->GetAt(i));
        // The verse byte exists only in items of at least 10 bytes, whose offsets run from 0 to 9.
        if (!line || line->Header().length <= kVerseOffset)
            continue;
        // Verse numbers start at 0, so the count is the highest number plus one: lines with verses
        // 0 and 2 give 3, although verse 1 has no line. A score without lyrics counts 1.
        const int verse = line->Bytes()[kVerseOffset];
        if (verse >= count)
            count = verse + 1;
    }
    GetHost().SetVerseCount(count);
    return count;
}

bool CScore::HasPickup() const
{
    // The count is tested first, so that an empty score has no pickup and bar 0 is not asked for.
    const CBar* bar = m_bars->GetCount() > 0 ? GetBar(0) : nullptr;
    return bar && bar->IsPickup();
}

bool CScore::IsVoiceShown(int voice) const
{
    const IScoreHost& host = GetHost();
    return host.ShowsAllVoices() || host.GetCurrentVoice() == voice;
}

int32_t CScore::GetSizeKB() const
{
    // The first term is widened to 64 bits, which makes the whole sum 64-bit. Fonts, devices and
    // patches are not added.
    int64_t total = int64_t(m_tracks->GetDataSize()) + m_pages->GetDataSize() +
                    m_lines->GetDataSize() + m_bars->GetDataSize() + m_pageTexts->GetDataSize() +
                    m_lyrics->GetDataSize() + kSizeOverhead;
    for (int t = 0; t < m_trackCount && t < kMaxTracks; ++t) {
        CTrkBarArray& trkBars = *m_trkBars[std::size_t(t)];
        for (int16_t b = 0; b < trkBars.GetCount(); ++b)
            total += static_cast<CTrkBar*>(trkBars.GetAt(b))->GetTotalSize();
    }
    // The division rounds down, so 2047 bytes are shown as 1 KB.
    return int32_t(total / 1024);
}

namespace {

// Every element stores its index and only the last one carries the last-element flag.
bool IsNumbered(CScoreArray& array)
{
    for (int16_t i = 0; i < array.GetCount(); ++i) {
        // In an array of three the indexes must be 0, 1 and 2, with the last-element flag on 2
        // alone. An empty array passes.
        const CArrayItem* element = array.GetElement(i);
        if (element->GetIndex() != i || element->IsLastElement() != (i == array.GetCount() - 1))
            return false;
    }
    return true;
}

} // namespace

bool CScore::CheckConsistency() const
{
    // Comes first because the loops below run to the cached counts and index the arrays with them.
    if (m_trackCount != m_tracks->GetCount() || m_pageCount != m_pages->GetCount() ||
        m_lineCount != m_lines->GetCount() || m_barCount != m_bars->GetCount() ||
        m_trackCount > kMaxTracks)
        return false;
    if (!IsNumbered(*m_tracks) || !IsNumbered(*m_pages) || !IsNumbered(*m_lines) ||
        !IsNumbered(*m_bars))
        return false;
    for (int t = 0; t < kMaxTracks; ++t) {
        CTrkBarArray& trkBars = *m_trkBars[std::size_t(t)];
        // Slots beyond the last track must hold no track-bars; those of real tracks need one for
        // each bar, all naming their own track.
        if (t >= m_trackCount) {
            if (trkBars.GetCount() != 0)
                return false;
            continue;
        }
        if (trkBars.GetCount() != m_barCount || !IsNumbered(trkBars))
            return false;
        for (int16_t b = 0; b < m_barCount; ++b)
            if (static_cast<CTrkBar*>(trkBars.GetAt(b))->GetTrackIndex() != t)
                return false;
    }
    // Each page must start at the system where the one before ended: pages of 3 and 4 systems
    // start at 0 and 3, and the total of 7 must equal the system count. A gap or an overlap fails.
    int firstLine = 0;
    for (int16_t p = 0; p < m_pageCount; ++p) {
        const TPageRec& page = GetPage(p)->Rec();
        if (page.firstLine != firstLine || page.lineCount < 0)
            return false;
        firstLine += page.lineCount;
    }
    // A score without pages passes here, whatever its number of systems.
    if (m_pageCount > 0 && firstLine != m_lineCount)
        return false;
    int firstBar = 0;
    for (int16_t l = 0; l < m_lineCount; ++l) {
        const CLine* line = GetLine(l);
        const TLineRec& rec = line->Rec();
        // The bars are checked against the systems by the same running sum, and each system also
        // needs exactly one staff for each track, numbered in order.
        if (rec.firstBar != firstBar || rec.barCount < 0 || rec.staffCount != m_trackCount ||
            !line->GetStaves() || line->GetStaves()->GetCount() != m_trackCount ||
            !IsNumbered(*line->GetStaves()))
            return false;
        firstBar += rec.barCount;
    }
    // With no systems there is nothing to add up, so bars not yet laid out are accepted.
    return m_lineCount == 0 || firstBar == m_barCount;
}

// ---- paper
// ---------------------------------------------------------------------------------------

void CScore::GetPaperForFile(int32_t size[2], int32_t margins[4]) const
{
    RECT paper{};
    RECT printable{};
    GetHost().GetPaper(paper, printable);
    // The file holds four times the host's units, so a width of 612 is written as 2448.
    size[0] = int32_t((paper.right - paper.left) * 4);
    size[1] = int32_t((paper.bottom - paper.top) * 4);
    // Margins are distances inwards from each paper edge, in the order left, top, right, bottom,
    // and do not depend on where the host places the paper.
    margins[0] = int32_t((printable.left - paper.left) * 4);
    margins[1] = int32_t((printable.top - paper.top) * 4);
    margins[2] = int32_t((paper.right - printable.right) * 4);
    margins[3] = int32_t((paper.bottom - printable.bottom) * 4);
}

void CScore::SetPaperFromFile(const int32_t size[2], const int32_t margins[4])
{
    // The paper always starts at 0, 0. Division drops what is below a whole unit, so 2450 gives
    // 612 just as 2448 does.
    const RECT paper{0, 0, LONG(size[0] / 4), LONG(size[1] / 4)};
    // The right and bottom margins are turned back into coordinates: paper 612 wide with a stored
    // margin of 144 gives 612 - 36 = 576.
    const RECT printable{LONG(margins[0] / 4), LONG(margins[1] / 4),
                         paper.right - LONG(margins[2] / 4), paper.bottom - LONG(margins[3] / 4)};
    GetHost().SetPaper(paper, printable);
}
