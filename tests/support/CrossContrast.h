#pragma once

// Whether a window's close cross reads as a working control in the window as shown: the cross
// stands out on what lies around the button, and the button draws no box of its own (a light box
// behind a light cross reads as switched off).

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

} // namespace CrossContrast
