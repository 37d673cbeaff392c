#include "BarFitter.h"

#include <QLayout>
#include <QWidget>

#include "BarOverflowButton.h"

int BarFitter::Fit(QWidget* bar, const QList<QList<QWidget*>>& dropOrder, BarOverflowButton* overflow)
{
    QLayout* layout = bar->layout();
    if (layout == nullptr)
        return 0;
    // measured in the fonts the style sheet gives, not those before the first show
    bar->ensurePolished();
    for (const QList<QWidget*>& group : dropOrder) {
        for (QWidget* w : group)
            w->setVisible(true);
    }
    if (overflow != nullptr)
        overflow->setVisible(false);
    int hidden = 0;
    QList<QWidget*> dropped;
    for (const QList<QWidget*>& group : dropOrder) {
        // nested rows keep their measure until told
        for (QLayout* inner : bar->findChildren<QLayout*>())
            inner->invalidate();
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
    // lay the bar out now, so no control keeps the squeezed width of before
    for (QLayout* inner : bar->findChildren<QLayout*>())
        inner->invalidate();
    layout->invalidate();
    layout->activate();
    return hidden;
}
