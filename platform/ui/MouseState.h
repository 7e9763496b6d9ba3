#pragma once
// The pointer and its buttons as the program's polling loops read them (button-held gestures,
// number-field drags, Cancel of a progress dialog). Tests replace the source with a script.
#include <QPoint>

#include <functional>

class CMouseState
{
public:
    struct TSample
    {
        QPoint screenPos;
        bool leftDown = false;
        bool rightDown = false;
    };
    using TSource = std::function<TSample()>;
    using TWarp = std::function<void(QPoint)>;

    // The pointer now (screen coordinates) and whether a button is held.
    static TSample Read();
    static bool IsMouseButtonDown();
    static QPoint GetCursorPos();
    // Moves the pointer (or tells the script that the program moved it).
    static void SetCursorPos(QPoint screenPos);

    // Replaces the platform's pointer with a script; an empty source restores it.
    static void SetSource(TSource source, TWarp warp = {});
    // The script in place (empty for the platform's pointer), to be put back after a while.
    static TSource GetSource();
    static TWarp GetWarp();

    // Processes window events for about ms milliseconds (at least one pass).
    static void PumpFor(int ms);
};
