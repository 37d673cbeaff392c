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

    // What a tool button may show of its name, longest first: the whole name, then the name cut
    // after each whole word with "…" appended. Never a word cut in the middle; a name of one word
    // (any Chinese name) has only itself. With none of them fitting, the button shows its icon.
    static QStringList WholeWordTexts(const QString& text);

    // How wide a tool button's name may be once the title bar runs short of room: 110 pixels,
    // 82 for English in a window that is not maximized.
    static int ElideWidth(bool maximized, bool english);
    // The name within that width: the longest whole-word cut that fits, else the name cut with
    // "…"; empty when not even one letter and "…" fit.
    static QString ElidedName(const QString& text, const QFontMetrics& metrics, int width);
};
