#pragma once
// A small score built in memory for tests: N tracks, M bars in one meter, a given number of bars
// per system and systems per page, on US Letter pages with half-inch margins. It is the current
// score while the fixture lives, renumbered, laid out and with its running attributes propagated,
// as a loaded score would be. Afterwards the context and the bars' and pages' score links are
// what they were before it, so that a later test does not meet the links of a score that is gone.
//
// Helpers put items where tests need them: track items (clefs, key signatures...) into a
// track-bar, bar items (tempo marks, jumps, endings, bar numbers) into a bar's own list. After
// changing items or bars, Refresh() runs the score's passes again.
#include "model/Bar.h"
#include "model/BarArray.h"
#include "model/BarItem.h"
#include "model/KindRegistry.h"
#include "model/Line.h"
#include "model/LineArray.h"
#include "model/Page.h"
#include "model/PageArray.h"
#include "model/Score.h"
#include "model/ScoreContextSaver.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrackArray.h"
#include "model/TrkBar.h"
#include "model/TrkBarArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

struct TScoreShape
{
    int tracks = 1;
    int bars = 4;
    int numerator = 4;
    int denominator = 4;
    int barsPerLine = 4;
    int linesPerPage = 4;
};

class CTestScore
{
public:
    // Item kinds the helpers are used with.
    static constexpr uint8_t kKindBarNumber = 10;
    static constexpr uint8_t kKindClef = 18;
    static constexpr uint8_t kKindKeySig = 23;
    static constexpr uint8_t kKindTempo = 28;
    static constexpr uint8_t kKindJumper = 48;
    static constexpr uint8_t kKindTextJumper = 49;
    static constexpr uint8_t kKindEnding = 50;

    explicit CTestScore(const TScoreShape& shape = TScoreShape{})
        : m_score(std::make_unique<CScore>(nullptr))
    {
        Build(*m_score, shape);
        Refresh();
    }

    // Builds the shape into an empty score made elsewhere (a document's) and makes it current;
    // the passes are the caller's to run.
    static void Build(CScore& score, const TScoreShape& shape)
    {
        score.MakeCurrent();

        for (int t = 0; t < shape.tracks; ++t) {
            auto* track = static_cast<CTrack*>(score.GetTrackArray()->InsertEmpty(int16_t(t)));
            track->Init(kTrackPitched, 0, kFiveLineMask);
        }
        for (int b = 0; b < shape.bars; ++b) {
            auto* bar = static_cast<CBar*>(score.GetBarArray()->InsertEmpty(int16_t(b)));
            SetMeterOf(*bar, shape.numerator, shape.denominator);
        }
        for (int t = 0; t < shape.tracks; ++t)
            for (int b = 0; b < shape.bars; ++b)
                EXPECT_TRUE(score.InsertTrkBar(int16_t(t), int16_t(b)));

        const int lines = (shape.bars + shape.barsPerLine - 1) / shape.barsPerLine;
        const int pages = (lines + shape.linesPerPage - 1) / shape.linesPerPage;
        for (int p = 0; p < pages; ++p) {
            auto* page = static_cast<CPage*>(score.GetPageArray()->InsertEmpty(int16_t(p)));
            page->Init(&score);
            TPageRec& rec = page->Rec();
            rec.paperRight = 612;
            rec.paperBottom = 792;
            rec.marginLeft = 36;
            rec.marginTop = 36;
            rec.marginRight = 576;
            rec.marginBottom = 756;
            rec.lineCount = int16_t(std::min(shape.linesPerPage, lines - p * shape.linesPerPage));
        }
        score.UpdateCounts();
        for (int l = 0; l < lines; ++l) {
            auto* line = static_cast<CLine*>(score.GetLineArray()->InsertEmpty(int16_t(l)));
            EXPECT_TRUE(line->Init(score.GetPage(int16_t(l / shape.linesPerPage))));
            for (int t = 0; t < shape.tracks; ++t)
                EXPECT_TRUE(line->InsertStaff(int16_t(t)));
            line->Rec().barCount =
                int16_t(std::min(shape.barsPerLine, shape.bars - l * shape.barsPerLine));
        }
        score.UpdateCounts();
    }

    CScore& Score() { return *m_score; }
    CBar& Bar(int b) { return *m_score->GetBar(int16_t(b)); }
    CLine& Line(int l) { return *m_score->GetLine(int16_t(l)); }
    CPage& Page(int p) { return *m_score->GetPage(int16_t(p)); }
    CTrack& Track(int t) { return *m_score->GetTrack(int16_t(t)); }
    CTrkBar& TrkBar(int t, int b) { return *m_score->GetTrkBar(int16_t(t), int16_t(b)); }
    CStaff& Staff(int l, int t) { return *Line(l).GetStaff(int16_t(t)); }

    // Renumbers, lays every system out and propagates the running attributes.
    void Refresh()
    {
        m_score->Renumber();
        for (int16_t l = 0; l < m_score->GetLineCount(); ++l)
            m_score->GetLine(l)->Layout();
        m_score->PropagateAttributes();
    }

    // Sets bar b's meter (no common or cut symbol); shown at bar 0 only, as a new score has it.
    void SetMeter(int b, int numerator, int denominator)
    {
        SetMeterOf(Bar(b), numerator, denominator);
    }
    static void SetMeterOf(CBar& bar, int numerator, int denominator)
    {
        TMeter& meter = bar.Rec().meter;
        meter.numerator = uint8_t(numerator);
        meter.denominator = uint8_t(denominator);
        meter.symbolFlags = 0;
        meter.pulses = 0;
        meter.Calculate();
        bar.Rec().contentLength = meter.barLength;
    }

    // A zeroed item of the kind at the time in track t's bar b; `value` goes into the byte after
    // the bar-item header (a clef's code, a key signature's key).
    CBarItem& AddTrackItem(int t, int b, uint8_t kind, int16_t time, uint8_t value)
    {
        CBarItem* item = TrkBar(t, b).InsertNewItem(kind, time);
        EXPECT_NE(item, nullptr);
        item->Bytes()[kSubtypeOffset] = value;
        return *item;
    }

    // An item of the kind (its class's length) in bar b's own list, with its subtype byte and
    // its 16-bit field at offset 20 (a jump's target, an ending's span); the item as the list
    // holds it, valid until the list changes (AddTrackItem's likewise until the run changes).
    CBarItem& AddBarItem(int b, uint8_t kind, uint8_t subtype, int16_t field20 = 0,
                         int16_t time = 0)
    {
        std::vector<unsigned char> bytes(256, 0);
        auto* item = reinterpret_cast<CBarItem*>(bytes.data());
        item->Header().length = GetClassInfo(FindKind(kind)->itemClass).length;
        ConstructItemOfKind(kind, item);
        item->Rec().time = time;
        bytes[kSubtypeOffset] = subtype;
        std::memcpy(bytes.data() + 20, &field20, sizeof(field20));
        CBarItem* inserted = Bar(b).InsertItem(*item);
        EXPECT_NE(inserted, nullptr);
        return *inserted;
    }

    static int16_t Field20(const CBarItem& item)
    {
        int16_t value;
        std::memcpy(&value, item.Bytes() + 20, sizeof(value));
        return value;
    }

private:
    // Puts back the score links that a score installs for every bar and page.
    class CScoreLinksSaver
    {
    public:
        CScoreLinksSaver() = default;
        CScoreLinksSaver(const CScoreLinksSaver&) = delete;
        CScoreLinksSaver& operator=(const CScoreLinksSaver&) = delete;
        ~CScoreLinksSaver()
        {
            CBar::SetScoreLinks(m_bar);
            CPage::SetScoreLinks(m_page);
        }

    private:
        const TBarScoreLinks* m_bar = CBar::GetScoreLinks();
        const TPageScoreLinks* m_page = CPage::GetScoreLinks();
    };

    CScoreLinksSaver m_links;
    CScoreContextSaver m_saver;
    std::unique_ptr<CScore> m_score;
};
