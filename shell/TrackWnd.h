#pragma once
// CTrackWnd: the track list window "Track List : " and the active score's title, a floating tool
// window of its own with the column header and the grid of tracks (CTrackView). It follows the
// active document, is shown and hidden by command 37001, and repaints what the document's
// notifications name: 4316 and 4336 the current track's output cells, 4321 its mute and solo
// cells, 4332 everything (the rows are built again).
//
// What holds: at most one track window exists; it is never smaller than 300 x 200 pixels.
#include "shell/controls/FloatWnd.h"

#include <memory>

class CFrameWnd;
class CTrackView;
class CZinDoc;

class CTrackWnd : public CFloatWnd
{
public:
    static constexpr int kTitle = 6000;
    static constexpr int kMinWidth = 300;  // pixels
    static constexpr int kMinHeight = 200; // pixels
    static constexpr int kFirstMaxWidth = 400;
    static constexpr int kFirstMaxHeight = 300;

    CTrackWnd();
    ~CTrackWnd() override;
    // The program's track window, or null while there is none.
    static CTrackWnd* Get();

    // Makes the window hidden, floating at (60, 100) at 314 x 150 pixels, in the frame.
    bool Create(CFrameWnd* frame);
    using CFloatWnd::Create;
    CWnd* CreateView() override;
    void SetDocument(CZinDoc* document);
    CZinDoc* GetDocument() const { return m_doc; }
    CTrackView* GetView() const { return m_view.get(); }

    void Show() override;
    void Hide() override;
    void OnKey(UINT code, UINT flags) override;
    void SetTrackLimits() override;
    void SizeView(int cx, int cy) override;
    void OnDocNotify(int hint);

private:
    CZinDoc* m_doc = nullptr;
    std::unique_ptr<CTrackView> m_view;
};
