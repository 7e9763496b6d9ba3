#pragma once
// The program's headless assembly (editing shell, fonts, screen artist), a main frame with an MDI
// area and the score document template: each test opens new scores (piano by default) in score
// windows and looks at them headless.
#include "model/NewScoreSettings.h"
#include "model/Score.h"
#include "model/ZinDoc.h"
#include "platform/Fonts.h"
#include "platform/MessageBox.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/MouseState.h"
#include "shell/Assembly.h"
#include "shell/ZinView.h"
#include "shell/ZinWnd.h"

#include <QApplication>
#include <QMainWindow>
#include <gtest/gtest.h>

#include <memory>

class ScoreWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_assembly = std::make_unique<CAssembly>();
        ASSERT_TRUE(m_assembly->Ready()) << GetMusicFontPath();
        SetMessageBoxTestMode(true);
        m_frame = std::make_unique<CMDIFrameWnd>();
        m_frame->LoadFrame(0);
        m_frame->GetMainWindow()->resize(1400, 1100);
        m_frame->GetMainWindow()->show();
        m_template = std::make_unique<CDocTemplate>(
            129, [] { return std::make_unique<CZinDoc>(); }, [] { return new CZinWnd; },
            [] { return std::make_unique<CZinView>(); });
        gNewScoreSettings.SetDefaults();
        gNewScoreSettings.scoreType = kNewScorePiano;
    }

    void TearDown() override
    {
        m_template.reset();
        m_frame.reset();
        CMouseState::SetSource({});
        Pump();
        m_assembly.reset();
    }

    // A new score in its window.
    CZinDoc* OpenNew()
    {
        auto* doc = static_cast<CZinDoc*>(m_template->OpenDocumentFile(nullptr, m_frame.get()));
        Pump();
        return doc;
    }
    // A new piano score of `pages` pages in its window.
    CZinDoc* OpenWithPages(int pages)
    {
        CZinDoc* doc = OpenNew();
        if (!doc)
            return nullptr;
        CScore& score = doc->GetScore();
        for (int bars = 12 * pages; score.GetPageCount() < pages; bars += 3)
            if (!score.SetSize(int16_t(bars), 2))
                return nullptr;
        if (score.GetPageCount() != pages)
            return nullptr;
        doc->ApplyPaperSize(true, true);
        Pump();
        return doc;
    }
    static CZinView* ViewOf(CZinDoc* doc) { return doc ? CZinView::FromDocument(*doc) : nullptr; }
    static void Pump() { CMouseState::PumpFor(20); }

    std::unique_ptr<CAssembly> m_assembly;
    std::unique_ptr<CMDIFrameWnd> m_frame;
    std::unique_ptr<CDocTemplate> m_template;
};
