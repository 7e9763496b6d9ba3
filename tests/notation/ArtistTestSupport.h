#pragma once
// A screen or printing artist drawing on a recording device context inside one drawing bracket,
// with fixed character widths (10 units unless a test sets its own rule).
#include <gtest/gtest.h>

#include <vector>

#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "platform/gdi/RecordingDC.h"

template <class TArtist> class CArtistOnRecording : public testing::Test
{
protected:
    void SetUp() override
    {
        m_savedArtist = gCurrentArtist;
        gCurrentArtist = &m_artist;
        m_dc.SetCharWidthRule([](const LOGFONT&, unsigned char) { return 10; });
        BeginDrawing(&m_dc);
        m_dc.ClearRecords();
    }
    void TearDown() override
    {
        EndDrawing();
        gCurrentArtist = m_savedArtist;
        gDragFeedback = gPrinting = gPrintPreview = gNoHandleErase = gPrinterNeedsDots = 0;
        gBarlineWidth = 12;
        gStemWidth = 12;
        gLedgerWidth = 10;
        gLineGlyphWidth = 10;
    }
    std::vector<TDrawRecord> Records(TDrawRecord::EKind kind) const
    {
        std::vector<TDrawRecord> found;
        for (const TDrawRecord& r : m_dc.GetRecords())
            if (r.kind == kind)
                found.push_back(r);
        return found;
    }

    CRecordingDC m_dc{4096, 4096, 96, 96, false};
    TArtist m_artist;
    CArtist* m_savedArtist = nullptr;
};
