#pragma once

#include <QList>

class QWidget;

// Keeps a strip of controls readable when its owner is narrower than the strip: instead of
// letting the layout squeeze texts into each other, whole groups are hidden, least needed first.
class BarFitter
{
public:
    // Shows every group, then hides groups in the given order until the bar's layout fits its
    // width. Returns how many groups are hidden.
    static int Fit(QWidget* bar, const QList<QList<QWidget*>>& dropOrder);
};
