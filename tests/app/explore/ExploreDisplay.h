#pragma once

// The virtual display (Xvfb) of a life that ends by losing its display. Walks side by side may
// reach for the same number at the same moment: a display counts as the life's own only once its
// server is the one that holds it (the pid in the display's lock file), never another's.

#include <QString>

class QProcess;

class ExploreDisplay
{
public:
    // Starts `xvfb` on the first free number of `range` ("first-last", QXK_EXPLORE_DISPLAYS), or
    // on one Xvfb picks itself when the range is empty. ":N", or empty when none could be had.
    static QString Start(QProcess* xvfb, const QString& range);
    // Starts `xvfb` on display `number`. ":N" once the display is this server's; empty (and the
    // server ended) when another server holds the number or takes it first.
    static QString StartOn(QProcess* xvfb, int number);
};
