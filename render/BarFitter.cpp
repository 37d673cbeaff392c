#include "BarFitter.h"

#include <QLayout>
#include <QWidget>

int BarFitter::Fit(QWidget* bar, const QList<QList<QWidget*>>& dropOrder)
{
    QLayout* layout = bar->layout();
    if (layout == nullptr)
        return 0;
    for (const QList<QWidget*>& group : dropOrder) {
        for (QWidget* w : group)
            w->setVisible(true);
    }
    int hidden = 0;
    for (const QList<QWidget*>& group : dropOrder) {
        layout->invalidate();
        if (layout->sizeHint().width() <= bar->width())
            break;
        for (QWidget* w : group)
            w->setVisible(false);
        ++hidden;
    }
    return hidden;
}
