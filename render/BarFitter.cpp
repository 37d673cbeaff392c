#include "BarFitter.h"

#include <QLayout>
#include <QWidget>

#include "BarOverflowButton.h"

int BarFitter::Fit(QWidget* bar, const QList<QList<QWidget*>>& dropOrder, BarOverflowButton* overflow)
{
    QLayout* layout = bar->layout();
    if (layout == nullptr)
        return 0;
    for (const QList<QWidget*>& group : dropOrder) {
        for (QWidget* w : group)
            w->setVisible(true);
    }
    if (overflow != nullptr)
        overflow->setVisible(false);
    int hidden = 0;
    QList<QWidget*> dropped;
    for (const QList<QWidget*>& group : dropOrder) {
        layout->invalidate();
        if (layout->sizeHint().width() <= bar->width())
            break;
        // the first group to go makes way for the button that offers it
        if (overflow != nullptr && hidden == 0)
            overflow->setVisible(true);
        for (QWidget* w : group)
            w->setVisible(false);
        dropped << group;
        ++hidden;
    }
    if (overflow != nullptr)
        overflow->ShowFor(dropped);
    return hidden;
}
