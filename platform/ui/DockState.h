#pragma once
// The places of a frame's bars as the settings keep them: for each bar its id, whether it is
// shown, its place (docked at a side, in docking order, or floating at a screen point). The state
// is one binary value "BarState" under a settings key (the frame's section, such as the
// program's "Toolbars\Toolbar").
//
// What holds: Load accepts a stored state only when it is whole (its tag, version, count and
// every record in range); anything else reads as no state at all.
#include <QPoint>

#include <cstdint>
#include <string>
#include <vector>

class CFrameWnd;

class CDockState
{
public:
    struct TBarInfo
    {
        uint32_t id = 0;
        bool shown = true;
        int place = 0; // CControlBar::EPlace
        QPoint floatPoint;
    };

    // The bars of the frame, in the frame's order (docked bars of one side in their order).
    void GetState(const CFrameWnd& frame);
    // False (the state left empty) when nothing sound is stored under the key.
    bool Load(const std::string& keyPath);
    void Save(const std::string& keyPath) const;

    // The stored bytes, and the state read back from bytes (false: damaged, state empty).
    std::vector<uint8_t> ToBytes() const;
    bool FromBytes(const std::vector<uint8_t>& bytes);

    std::vector<TBarInfo> m_bars;
};
