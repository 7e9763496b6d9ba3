#pragma once
// The line that pairs the chosen row of one list with the chosen row of the list beside it, drawn
// in the band between the two lists: from the left row's middle across half the band, up or down
// to the right row's height, and on to the right list. A row scrolled out of its list is met at
// the list's top or bottom edge, without the stub on its side; without a chosen row on either
// side, or with neither row in view, nothing is drawn. Scrolling either list redraws the band.
#include <QPoint>
#include <QWidget>

#include <optional>
#include <vector>

class QListWidget;

class CListBoxPairLine : public QWidget
{
public:
    // A line 2 pixels wide in the button-text colour on the button face, over the band between
    // the two lists (children of the same dialog).
    CListBoxPairLine(QListWidget& left, QListWidget& right);

    // Places the band again after the lists moved or their rows changed, and redraws it.
    void Refresh();
    // The line's points in the band's coordinates (none: nothing is drawn).
    std::vector<QPoint> GetLinePoints() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct TAnchor
    {
        int y = 0; // in the dialog's coordinates
        bool inView = false;
    };
    // The list's chosen row: the first selected row whose top is not above the list (the last
    // selected one when all are above) of a multiple-choice list, the current row of a single
    // one; none when no row is chosen.
    static std::optional<TAnchor> AnchorOf(const QListWidget& list);

    QListWidget& m_left;
    QListWidget& m_right;
};
