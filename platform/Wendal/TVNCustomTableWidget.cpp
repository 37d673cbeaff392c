/*
 * A kit table widget. It hands itself and its style number to the shared control setup, and on a
 * language change runs the helper's language handling before the base class handles the event.
 */
#include "TVNCustomTableWidget.h"

#include "TVNCustomControlSupport.h"

TVNCustomTableWidget::TVNCustomTableWidget(QWidget* parent, int style)
    : QTableWidget(parent), TVNCustomObject(this), TVNCustomQssHelper(this)
{
    TVNCustomControlSupport::initControl(this, style);
}

void TVNCustomTableWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        TVNCustomQssHelper::cLanguageChange();
    QTableWidget::changeEvent(event);
}
