/*
 * Pure functions with no widget state: they derive the main window's rectangle, minimum size and
 * maximized first show from the available desktop size, gate three buttons by login role, and
 * format usage reads as menu text.
 */
#include "VextraClientRules.h"

#include "YdUtilDefine.h"

QRect VextraClientRules::WindowGeometry(const QSize& available)
{
    const int w = available.width();
    const int h = available.height();
    if (w >= 1366 && h >= 768)
        return QRect(int((w - 1366) * 0.5), int((h - 768) * 0.5), 1366, 768);
    // Both corners belong to the window.
    return QRect(QPoint(int(w * 0.11), int(h * 0.025)), QPoint(int(w * 0.78), int(h * 0.95)));
}

QSize VextraClientRules::MinimumSize(const QSize& available)
{
    return WindowGeometry(available).size().expandedTo(QSize(800, 600).boundedTo(available));
}

bool VextraClientRules::OpensMaximized(const QSize& available)
{
    return available.width() < 1366 || available.height() < 768;
}

VextraClientRules::Gates VextraClientRules::GatedButtons(int role, bool on, const std::function<bool(int)>& allowed)
{
    switch (role) {
    case USER_ROLE_TECHNICIAN:
        return {on && allowed(TECH_AUTHORITY_COMMUNICATION_SETTINGS), on && allowed(TECH_AUTHORITY_CAMERA_SETTINGS),
                on && allowed(TECH_AUTHORITY_IO_SETTINGS)};
    case USER_ROLE_MAINTAIN:
    case USER_ROLE_OPERATOR:
        return {false, false, false};
    default:
        return {on, on, on};
    }
}

QString VextraClientRules::UsageValue(bool readOk, qint64 value)
{
    if (!readOk)
        return QStringLiteral("--");
    // The read value holds hundredths, so 4567 gives "45.67" and UsageShown then gives "45.67%".
    return QString::number(float(value) / 100.0f, 'f', 2);
}

QString VextraClientRules::UsageShown(const QString& value)
{
    return value == QLatin1String("--") ? value : value + QLatin1Char('%');
}
