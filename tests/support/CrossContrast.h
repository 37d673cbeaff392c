#pragma once

// Whether a window's close cross, or another button that is only its picture, reads as a working
// control in the window as shown: the picture stands out on what lies around the button, and the
// button draws no box of its own (a light box behind a light picture reads as switched off).

#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtWidgets/QAbstractButton>

#include "TVNCustomControlSupport.h"

namespace CrossContrast {

// Empty when the cross of `button` reads as enabled, else what is wrong.
inline QString Fault(QAbstractButton* button)
{
    QWidget* window = button->window();
    const QImage shown = window->grab().toImage();
    const QPoint at = button->mapTo(window, QPoint(0, 0));
    const QRect box(at, button->size());
    // The cross meets in the middle of the button; the ground just left of the button, the
    // button's own fill in its corner.
    const QColor ink = shown.pixelColor(box.center());
    const QColor ground = shown.pixelColor(box.left() - 2, box.center().y());
    const QColor corner = shown.pixelColor(box.left() + 2, box.top() + 2);
    const double stands = TVNCustomControlSupport::contrast(ink, ground);
    if (TVNCustomControlSupport::contrast(corner, ground) > 1.1)
        return QStringLiteral("%1: a box of %2 on %3 behind the cross").arg(button->objectName(), corner.name(), ground.name());
    if (stands < 3)
        return QStringLiteral("%1: the cross %2 on %3, contrast %4")
            .arg(button->objectName(), ink.name(), ground.name())
            .arg(stands, 0, 'f', 2);
    return QString();
}

// Empty when the picture-only button `button` (a row's trash or pencil) reads as enabled where it
// stands: no box of its own, and the picture's strongest ink stands out on its row's ground (read
// in the corner of the row widget holding the button, away from a table's grid lines).
inline QString PictureFault(QAbstractButton* button)
{
    QWidget* window = button->window();
    const QImage shown = window->grab().toImage();
    const QRect box(button->mapTo(window, QPoint(0, 0)), button->size());
    const QPoint row = button->parentWidget()->mapTo(window, QPoint(2, 2));
    const QColor ground = shown.pixelColor(row);
    const QColor corner = shown.pixelColor(box.left() + 1, box.top() + 1);
    if (TVNCustomControlSupport::contrast(corner, ground) > 1.1)
        return QStringLiteral("%1: a box of %2 on %3 behind the picture").arg(button->toolTip(), corner.name(), ground.name());
    QColor ink = ground;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (TVNCustomControlSupport::contrast(shown.pixelColor(x, y), ground) > TVNCustomControlSupport::contrast(ink, ground))
                ink = shown.pixelColor(x, y);
    const double stands = TVNCustomControlSupport::contrast(ink, ground);
    if (stands < 3)
        return QStringLiteral("%1: the picture %2 on %3, contrast %4")
            .arg(button->toolTip(), ink.name(), ground.name())
            .arg(stands, 0, 'f', 2);
    return QString();
}

} // namespace CrossContrast
