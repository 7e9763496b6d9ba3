/*
 * Gives record tests a score and a drawing surface without building a document. The score fixture
 * owns the records and publishes lookup functions through CBar::SetScoreLinks; those functions
 * find their data through one static pointer, so a single score fixture may be alive at a time.
 * Pages should be added before systems, because a system attaches to page 0 when it is made, and
 * bars are appended in score order as their system is created. The drawing fixture replaces the
 * global artist and keeps a drawing bracket open for its lifetime, so a test can draw at once and
 * then filter what was recorded.
 */
#pragma once
// A small score for the staff, system and page tests: a page array, a system array and bars,
// reached by the records through the score links; and an artist drawing on a recording surface
// with fixed character widths.
#include "model/Bar.h"
#include "model/Line.h"
#include "model/LineArray.h"
#include "model/Page.h"
#include "model/PageArray.h"
#include "model/ScoreContextSaver.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "model/KindRegistry.h"
#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "platform/gdi/RecordingDC.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Pages, systems and bars, installed as the current score's links for the fixture's lifetime.
class CScoreFixture
{
public:
    CScoreFixture()
    {
        // The lambdas below capture nothing and reach the data through this pointer, so it must be
        // set before any link is called.
        s_current = this;
        m_links.getBarCount = [] { return int16_t(s_current->m_bars.size()); };
        m_links.getBar = [](int16_t index) -> CBar* {
            auto& bars = s_current->m_bars;
            if (index < 0 || std::size_t(index) >= bars.size())
                return nullptr;
            return reinterpret_cast<CBar*>(bars[std::size_t(index)]->data());
        };
        m_links.getLine = [](int32_t index) -> CLine* {
            CLineArray& lines = s_current->m_lines;
            if (index < 0 || index >= lines.GetCount())
                return nullptr;
            // The index is narrowed to 16 bits only after the range check, so a large value is
            // rejected instead of wrapping to a valid index.
            return static_cast<CLine*>(lines.GetElement(int16_t(index)));
        };
        m_links.getPage = [](CLine& line) -> CPage* {
            CPageArray& pages = s_current->m_pages;
            const int16_t index = line.Rec().pageIndex;
            if (index < 0 || index >= pages.GetCount())
                return nullptr;
            return static_cast<CPage*>(pages.GetElement(index));
        };
        m_links.getTrack = [](int16_t index) -> CTrack* {
            auto& tracks = s_current->m_tracks;
            if (index < 0 || std::size_t(index) >= tracks.size())
                return nullptr;
            return reinterpret_cast<CTrack*>(tracks[std::size_t(index)]->data());
        };
        m_links.getTrkBar = [](int16_t track, int16_t bar) -> CTrkBar* {
            // Records are matched by the track and bar they carry, not by position, so tests may
            // create them in any order. A missing pair gives null here, while TrkBar() creates it.
            for (auto& trkBar : s_current->m_trkBars) {
                auto* record = reinterpret_cast<CTrkBar*>(trkBar->data());
                if (record->GetTrackIndex() == track && record->GetBarIndex() == bar)
                    return record;
            }
            return nullptr;
        };
        CBar::SetScoreLinks(&m_links);
    }
    ~CScoreFixture()
    {
        // Items are freed while the links and the record bytes still exist. The vectors release
        // plain bytes afterwards and run no record destructor, so nothing else in this fixture
        // would free the items.
        for (auto& trkBar : m_trkBars)
            reinterpret_cast<CTrkBar*>(trkBar->data())->FreeItems(true);
        CBar::SetScoreLinks(nullptr);
        s_current = nullptr;
    }
    CScoreFixture(const CScoreFixture&) = delete;
    CScoreFixture& operator=(const CScoreFixture&) = delete;

    // One page of paper (0, 0, 612, 792) with the margins 72 points in.
    CPage* AddPage()
    {
        const int16_t n = m_pages.GetCount();
        m_pages.SetSize(int16_t(n + 1));
        // Looked up after SetSize, since index n has no element before the array grows.
        CPage* page = Page(n);
        page->Init(nullptr);
        page->Rec().paperRight = 612;
        page->Rec().paperBottom = 792;
        page->Rec().marginLeft = 72;
        page->Rec().marginTop = 72;
        page->Rec().marginRight = 540;
        page->Rec().marginBottom = 720;
        return page;
    }
    // A system of `staves` new staves on page 0 holding the next `bars` bars.
    CLine* AddLine(int staves, int bars = 0)
    {
        const int16_t n = m_lines.GetCount();
        m_lines.SetSize(int16_t(n + 1));
        CLine* line = Line(n);
        line->Init(m_pages.GetCount() > 0 ? Page(0) : nullptr);
        // Read before AddBar extends the list, so it is the index of this system's first bar: with
        // 4 bars present and 3 requested, firstBar is 4 and barCount becomes 3.
        line->Rec().firstBar = int16_t(m_bars.size());
        for (int i = 0; i < staves; ++i)
            line->InsertStaff(int16_t(i));
        for (int i = 0; i < bars; ++i)
            AddBar(1440);
        line->Rec().barCount = int16_t(bars);
        if (m_pages.GetCount() > 0) {
            // Counts all systems made so far as page 0's, even if further pages exist.
            Page(0)->Rec().lineCount = int16_t(n + 1);
        }
        return line;
    }
    CBar* AddBar(int16_t width, int16_t prefixWidth = 0, uint8_t flags = 0)
    {
        // The record is built in place inside these bytes, so they must be stored first and stay
        // at the same address.
        m_bars.push_back(std::make_unique<std::vector<unsigned char>>(CBar::kRecordLength, 0));
        CBar* bar = CBar::Construct(m_bars.back()->data());
        bar->Rec().width = width;
        bar->Rec().prefixWidth = prefixWidth;
        bar->Rec().barFlags = flags;
        return bar;
    }
    CTrack* AddTrack(int clef)
    {
        m_tracks.push_back(std::make_unique<std::vector<unsigned char>>(304, 0));
        auto* track =
            static_cast<CTrack*>(ConstructItemOfClass(kClassTrack, m_tracks.back()->data()));
        track->Rec().clef = uint8_t(clef);
        return track;
    }
    // The track-bar of a track in a bar, made on first use.
    CTrkBar* TrkBar(int track, int bar)
    {
        // Repeated calls for one pair return the same record, so anything a test has attached to
        // it is still there.
        for (auto& trkBar : m_trkBars) {
            auto* record = reinterpret_cast<CTrkBar*>(trkBar->data());
            if (record->GetTrackIndex() == track && record->GetBarIndex() == bar)
                return record;
        }
        m_trkBars.push_back(std::make_unique<std::vector<unsigned char>>(24, 0));
        CTrkBar* record = CTrkBar::Construct(m_trkBars.back()->data());
        record->Init(track, bar);
        return record;
    }
    // Unlike the links, these three accessors do no range check of their own; the index must
    // belong to something already added.
    CBar* Bar(int index) { return reinterpret_cast<CBar*>(m_bars[std::size_t(index)]->data()); }
    CPage* Page(int16_t index) { return static_cast<CPage*>(m_pages.GetElement(index)); }
    CLine* Line(int16_t index) { return static_cast<CLine*>(m_lines.GetElement(index)); }

    CPageArray m_pages;
    CLineArray m_lines;
    // Each record has its own heap vector. When the outer list grows only the owning pointers
    // move, so a CBar* returned earlier stays valid.
    std::vector<std::unique_ptr<std::vector<unsigned char>>> m_bars;
    std::vector<std::unique_ptr<std::vector<unsigned char>>> m_tracks;
    std::vector<std::unique_ptr<std::vector<unsigned char>>> m_trkBars;

private:
    // CBar is given the address of this member, which is one reason the fixture must not be copied
    // and must clear the links before it goes.
    TBarScoreLinks m_links{};
    static inline CScoreFixture* s_current = nullptr;
};

// An artist drawing on a recording surface (every character 10 units wide) inside one drawing
// bracket; the score context is restored afterwards.
class CDrawingFixture
{
public:
    CDrawingFixture()
    {
        m_savedArtist = gCurrentArtist;
        gCurrentArtist = &m_artist;
        m_dc.SetCharWidthRule([](const LOGFONT&, unsigned char) { return 10; });
        BeginDrawing(&m_dc);
        // Drops whatever opening the bracket recorded, so a test sees only its own drawing.
        m_dc.ClearRecords();
    }
    ~CDrawingFixture()
    {
        // The bracket is closed while this fixture's artist is still current. The two widths are
        // then set to fixed values, not to values saved at the start.
        EndDrawing();
        gCurrentArtist = m_savedArtist;
        gLedgerWidth = 10;
        gStemWidth = 12;
    }
    CDrawingFixture(const CDrawingFixture&) = delete;
    CDrawingFixture& operator=(const CDrawingFixture&) = delete;

    std::vector<TDrawRecord> Records(TDrawRecord::EKind kind) const
    {
        std::vector<TDrawRecord> found;
        for (const TDrawRecord& r : m_dc.GetRecords())
            if (r.kind == kind)
                found.push_back(r);
        return found;
    }
    // The single characters drawn as text, in order, with their reference points.
    std::vector<TDrawRecord> Glyphs(unsigned char code) const
    {
        std::vector<TDrawRecord> found;
        // The character is compared as unsigned, since a code above 127 would be negative in a
        // signed char and never match.
        for (const TDrawRecord& r : m_dc.GetRecords())
            if (r.kind == TDrawRecord::kText && r.text.size() == 1 &&
                static_cast<unsigned char>(r.text[0]) == code)
                found.push_back(r);
        return found;
    }

    // Declared first, so it is constructed before the constructor body touches any global and
    // destroyed last, after the bracket is closed.
    CScoreContextSaver m_context;
    CRecordingDC m_dc{4096, 4096, 96, 96, false};
    CArtist m_artist;
    CArtist* m_savedArtist = nullptr;
};

// Zeroed bytes holding one new staff.
struct TStaffBuffer
{
    // The reference from Staff() points into these bytes, so it is valid only while the buffer
    // lives and the vector is not resized.
    TStaffBuffer() : bytes(CStaff::kRecordLength, 0) { CStaff::Construct(bytes.data())->Init(); }
    CStaff& Staff() { return *reinterpret_cast<CStaff*>(bytes.data()); }
    std::vector<unsigned char> bytes;
};
