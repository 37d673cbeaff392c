#include "TVNCustomListWidget.h"

#include "TVNCustomControlSupport.h"

TVNCustomListWidget::TVNCustomListWidget(QWidget* parent, int style)
    : QListWidget(parent), TVNCustomObject(this), TVNCustomQssHelper(this)
{
    TVNCustomControlSupport::initControl(this, style);
}

void TVNCustomListWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        TVNCustomQssHelper::cLanguageChange();
    QListWidget::changeEvent(event);
}
