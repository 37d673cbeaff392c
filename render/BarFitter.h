#pragma once

#include <QList>

class BarOverflowButton;
class QWidget;

// Keeps a strip of controls readable when its owner is narrower than the strip: instead of
// letting the layout squeeze texts into each other, whole groups are hidden, least needed first.
class BarFitter
{
public:
    // Shows every group, then hides groups in the given order until the bar's layout fits its
    // width. With an overflow button (in the bar's layout) the buttons hidden stay in its menu,
    // and room is made for it. Returns how many groups are hidden.
    static int Fit(QWidget* bar, const QList<QList<QWidget*>>& dropOrder, BarOverflowButton* overflow = nullptr);
};
