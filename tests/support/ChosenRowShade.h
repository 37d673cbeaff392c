#pragma once

// Whether the chosen row of a page list shows as chosen wherever the keyboard is: its shade
// stands out from the other rows with the keyboard in the list and with it elsewhere in the
// window (a scroll bar, a field), and stays the same.

#include <QtCore/QCoreApplication>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>

#include "TVNCustomControlSupport.h"

namespace ChosenRowShade {

// Empty when the chosen row of `list` reads as chosen with the keyboard in the list and in
// `elsewhere` (a widget of the same window), else what is wrong.
inline QString Fault(QListWidget* list, QWidget* elsewhere)
{
    QListWidgetItem* chosen = list->currentItem();
    if (chosen == nullptr || list->count() < 2)
        return QStringLiteral("%1: no chosen row among two or more").arg(list->objectName());
    QListWidgetItem* other = list->item(list->row(chosen) == 0 ? 1 : 0);
    QApplication::setActiveWindow(list->window());
    // Beside the right edge, away from the name and the chosen row's edge line.
    const auto shades = [&]() {
        const QImage shown = list->viewport()->grab().toImage();
        const auto at = [&](QListWidgetItem* item) {
            const QRect r = list->visualItemRect(item);
            return shown.pixelColor(r.right() - 10, r.center().y());
        };
        return qMakePair(at(chosen), at(other));
    };
    QString fault;
    QColor inList;
    for (QWidget* holder : {static_cast<QWidget*>(list), elsewhere}) {
        holder->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        if (QApplication::focusWidget() != holder)
            return QStringLiteral("%1: the keyboard never reached %2").arg(list->objectName(), holder->metaObject()->className());
        const QPair<QColor, QColor> shade = shades();
        const QString where = holder == list ? QStringLiteral("in the list") : QStringLiteral("elsewhere");
        const double stands = TVNCustomControlSupport::contrast(shade.first, shade.second);
        if (stands < 1.2)
            return QStringLiteral("%1, keyboard %2: chosen row %3 beside %4, contrast %5")
                .arg(list->objectName(), where, shade.first.name(), shade.second.name())
                .arg(stands, 0, 'f', 2);
        if (holder == list)
            inList = shade.first;
        else if (TVNCustomControlSupport::contrast(inList, shade.first) > 1.05)
            return QStringLiteral("%1: chosen row %2 with the keyboard in the list, %3 without")
                .arg(list->objectName(), inList.name(), shade.first.name());
    }
    return QString();
}

} // namespace ChosenRowShade
