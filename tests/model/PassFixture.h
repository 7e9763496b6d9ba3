#pragma once
// Notes, rests, grace notes, tuplets and clefs put into a test score's track-bars for the timing,
// spacing and placement passes, with a document stand-in that answers the note spacing from a
// small table, and a bar laid out so that a position is its own x (no prefix, a note area of
// 1024 points at x 0).
#include "ScoreFixture.h"

#include "model/ScoreHost.h"
#include "notation/Note.h"
#include "notation/Rest.h"
#include "notation/Tuplet.h"

#include <cstring>
#include <vector>

struct TNoteFields
{
    int time = 0;
    int position = 0;
    int valueCode = kValueQuarter;
    int voice = 0;
    int dots = 0;
    bool grace = false;
    int tupletDivisor = 0;
    int tupletMultiplier = 0;
    int line = 0;
    int startOffset = 0;
    int playedDuration = 480;
    bool stemUp = false;
};

// Allotments that tell the values apart: whole 960 ... 64th 120; a dot adds a half, a tuplet
// takes two thirds.
class CTestAllotmentHost : public IScoreHost
{
public:
    int GetAllotment(int valueIndex, int dots, int tupletDivisor) const override
    {
        static const int kPlain[] = {0, 960, 600, 360, 240, 180, 150, 130, 120};
        if (valueIndex < 1 || valueIndex > 8)
            return 0;
        int space = kPlain[valueIndex];
        if (dots != 0)
            space = space * 3 / 2;
        if (tupletDivisor != 0)
            space = space * 2 / 3;
        return space;
    }
};

class CPassScore : public CTestScore
{
public:
    explicit CPassScore(const TScoreShape& shape = TScoreShape{}) : CTestScore(shape)
    {
        Score().SetHost(&m_host);
        for (int b = 0; b < shape.bars; ++b)
            FlattenBar(b);
    }

    // Positions become x on the page: no prefix, a note area of 1024 points from x 0.
    void FlattenBar(int b)
    {
        TBarRec& bar = Bar(b).Rec();
        bar.left = 0;
        bar.prefixWidth = 0;
        bar.endWidth = 0;
        bar.drawnWidth = 1024;
        bar.noteWidth = 1024;
    }

    CRawNote& AddNote(int t, int b, const TNoteFields& fields)
    {
        CBarItem* item = TrkBar(t, b).InsertNewItem(CNote::kKind, int16_t(fields.time));
        EXPECT_NE(item, nullptr);
        CRawNote& note = item->As<CRawNote>();
        note.Rec().head.item.position = int16_t(fields.position);
        note.SetVoice(fields.voice);
        note.SetValueCode(fields.valueCode);
        note.SetDots(fields.dots);
        note.SetStemUp(fields.stemUp);
        if (fields.grace)
            note.Rec().head.rhythm |= kRhythmGrace;
        note.Rec().head.tupletDivisor = uint8_t(fields.tupletDivisor);
        note.Rec().head.tupletMultiplier = uint8_t(fields.tupletMultiplier);
        if (fields.tupletDivisor != 0)
            note.Rec().head.rhythm |= kRhythmInTuplet;
        note.Rec().headCount = 1;
        THeadRec head{};
        head.line = int8_t(fields.line);
        head.pitch = 72;
        head.velocity = 64;
        head.duration = fields.playedDuration;
        head.startOffset = int16_t(fields.startOffset);
        note.SetHead(0, head);
        return note;
    }

    CRest& AddRest(int t, int b, int time, int position, int valueCode, int voice = 0)
    {
        CBarItem* item = TrkBar(t, b).InsertNewItem(CRest::kKind, int16_t(time));
        EXPECT_NE(item, nullptr);
        CRest& rest = item->As<CRest>();
        rest.Rec().item.position = int16_t(position);
        rest.SetVoice(voice);
        rest.SetValueCode(valueCode);
        return rest;
    }

    // A tuplet of `divisor` notes in the time of `multiplier` from the position to the end.
    CBarItem& AddTuplet(int t, int b, int time, int position, int endPosition, int divisor,
                        int multiplier, int voice = 0)
    {
        CBarItem& item = AddTrackItem(t, b, CTuplet::kKind, int16_t(time), 0);
        TTupletRec& tuplet = item.As<CTuplet>().Rec();
        item.Rec().position = int16_t(position);
        item.SetVoice(voice);
        tuplet.curve.endPosition = int16_t(endPosition);
        tuplet.first = uint8_t(divisor);
        tuplet.second = uint8_t(multiplier);
        return item;
    }

    CBarItem& AddClef(int t, int b, int time, int position, int clef = 0)
    {
        CBarItem& item = AddTrackItem(t, b, CTestScore::kKindClef, int16_t(time), uint8_t(clef));
        item.Rec().position = int16_t(position);
        return item;
    }

    // The live items of kind `kind` (0: notes and rests) in run order.
    std::vector<CBarItem*> Items(int t, int b, uint8_t kind = 0)
    {
        std::vector<CBarItem*> found;
        for (CBarItem* item = TrkBar(t, b).GetItems(); item && !item->IsEnd();
             item = item->GetNext()) {
            if (item->IsDeleted())
                continue;
            if (kind == 0 ? item->IsNoteOrRest() : item->Header().kind == kind)
                found.push_back(item);
        }
        return found;
    }

    std::vector<int> Times(int t, int b, uint8_t kind = 0)
    {
        std::vector<int> times;
        for (CBarItem* item : Items(t, b, kind))
            times.push_back(item->Rec().time);
        return times;
    }

    std::vector<int> Positions(int t, int b, uint8_t kind = 0)
    {
        std::vector<int> positions;
        for (CBarItem* item : Items(t, b, kind))
            positions.push_back(item->Rec().position);
        return positions;
    }

    // The played start (time plus first-head offset) of each note.
    std::vector<int> PlayedStarts(int t, int b)
    {
        std::vector<int> starts;
        for (CBarItem* item : Items(t, b, CNote::kKind))
            starts.push_back(item->Rec().time + item->As<CRawNote>().GetHead(0).startOffset);
        return starts;
    }

private:
    CTestAllotmentHost m_host;
};
