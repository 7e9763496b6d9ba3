#pragma once
// CTransport: the "Transport" tool bar: Record, Play From Beginning, Stop and Play, and while it
// floats the punch-in and punch-out position boxes, the punch toggle, the MIDI thru device and
// thru patch buttons and the count-off field. Its buttons become the tape deck's commands
// (RunTransportCommand), which first hand over the count-off and the punch range when the
// transport is stopped; the tape deck lights the record button during a punched take (2510 lit,
// 2511 normal, 2512 toggle); the thru buttons choose the preferences' thru port and patch.
//
// What holds: one bar exists; the count-off and punch settings reach the tape deck only when a
// take starts from the stopped transport; without punch the range is (0, 0) to (32767, 32767)
// over tracks 0-63.
#include "shell/panes/ToolBox.h"

#include <memory>

class CCmdBtn;
class CTimePosBox;
class CTPNumeric;
class CTransportThruBtn;
class CZinDoc;

class CTransport : public CToolBox
{
public:
    static constexpr UINT kResourceId = 2500;
    static constexpr int16_t kStrTitle = 8000;
    static constexpr int16_t kStrCountOff = 8001;
    static constexpr UINT kPunchIn = 2520;
    static constexpr UINT kPunchOut = 2530;
    static constexpr UINT kPunchToggle = 2540;
    static constexpr UINT kThruDevice = 2550;
    static constexpr UINT kThruPatch = 2551;
    static constexpr UINT kCountOff = 2560;
    static constexpr int kFloatWidth = 296; // pixels
    static constexpr int kFloatHeight = 75; // pixels
    // Items of the bar: the four buttons at 0, 2, 4, 6, separators between them.
    static constexpr int kItemRecord = 0;
    static constexpr int kItemFromStart = 2;
    static constexpr int kItemStop = 4;
    static constexpr int kItemPlay = 6;
    // Images of the bar's strip: the record button normal and lit.
    static constexpr int kImageRecord = 0;
    static constexpr int kImageRecordLit = 4;

    CTransport();
    ~CTransport() override;
    // The program's transport bar, or null while there is none.
    static CTransport* Get();

    // Makes the bar in the frame, hidden, floating at (560, 60). False when it cannot be made.
    bool Create(CFrameWnd* frame, UINT id);
    using CToolBox::Create;
    // Builds the controls shown while the bar floats.
    void CreateControls();
    void SetDocument(CZinDoc* document);
    CZinDoc* GetDocument() const { return m_doc; }

    // A transport command (2500 Record, 2501 Stop, 2502 Play, 2504 Play From Beginning) for the
    // document: the settings when stopped, the buttons' look, then the tape deck.
    void RunTransportCommand(CZinDoc& document, int command);
    // Every command and notification of the bar: the record light (2510-2512), the punch boxes
    // (2520, 2530) and their fields, the punch toggle (2540), the thru buttons (2550, 2551), the
    // count-off field (2560) and the notifications 4316, 4332 and 4336.
    void OnCommandRange(UINT id);
    bool OnCommand(UINT id) override;
    // Shows the floating controls (floating) or hides them (docked).
    void OnBarStyleChange(bool floating);
    // The bar's size: fixed while floating, the tool bar's own when docked.
    SIZE CalcDynamicLayout() const;

    bool IsPunchOn() const { return m_punchOn; }
    int GetRecordImage() const { return m_recordImage; }
    int16_t GetCountOff();
    CTimePosBox& GetPunchInBox() { return *m_punchIn; }
    CTimePosBox& GetPunchOutBox() { return *m_punchOut; }
    CTPNumeric& GetCountOffField() { return *m_countOff; }
    CCmdBtn& GetPunchToggle() { return *m_punchToggle; }
    CTransportThruBtn& GetThruDeviceButton() { return *m_thruDevice; }
    CTransportThruBtn& GetThruPatchButton() { return *m_thruPatch; }
    // The thru buttons' texts and grey state from the preferences.
    void UpdateThruButtons();

protected:
    void OnPaint(QPainter& painter) override;
    // Docking and floating change what the bar shows.
    void PlaceDocked(QMainWindow* window, EPlace side) override;
    void TakeFromMainWindow(QMainWindow* window) override;
    bool ButtonStatesFromFrame() const override { return false; }

private:
    void SetRecordImage(int image);
    void SetPunchPoint(CTimePosBox& box);
    void ChooseThruDevice();
    void ChooseThruPatch();
    void ThruChanged(bool sendPatch);
    QPoint ScreenPointBelow(CWnd& control) const;

    CZinDoc* m_doc = nullptr;
    bool m_punchOn = false;
    bool m_floating = true;
    int m_recordImage = kImageRecord;
    std::unique_ptr<CTimePosBox> m_punchIn;
    std::unique_ptr<CTimePosBox> m_punchOut;
    std::unique_ptr<class CCmdBtn> m_punchToggle;
    std::unique_ptr<CTransportThruBtn> m_thruDevice;
    std::unique_ptr<CTransportThruBtn> m_thruPatch;
    std::unique_ptr<CTPNumeric> m_countOff;
};
