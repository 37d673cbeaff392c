#pragma once
#include <QFontMetrics>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

// The main window's rules that need no window: geometry, role gating, usage texts, text widths.
class VextraClientRules
{
public:
    // Window rectangle for an available desktop of that size (its origin is ignored).
    static QRect WindowGeometry(const QSize& available);
    // Below 1366 x 768 that rectangle is too narrow for the title bar's names (icons only), so
    // the first show is maximized; restoring gives the rectangle above.
    static bool OpensMaximized(const QSize& available);
    // The smallest the window lets itself be: the rectangle above, but never below 800 x 600 (or
    // the desktop, when that is smaller): below it the pages beside the image view leave the view
    // and the title bar no room.
    static QSize MinimumSize(const QSize& available);

    struct Gates
    {
        bool communication;
        bool cameraSettings;
        bool ioSettings;
    };
    // Communication, camera settings and IO settings for a login role; allowed(n) answers
    // whether a Technician holds right n.
    static Gates GatedButtons(int role, bool on, const std::function<bool(int)>& allowed);

    // A usage feature read: value / 100 with two decimals, "--" when the read failed.
    static QString UsageValue(bool readOk, qint64 value);
    // The text shown in the menu entry: "%" appended to a number.
    static QString UsageShown(const QString& value);
};
