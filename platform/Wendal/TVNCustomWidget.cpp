/*
 * Kit base widget; sets the background paints from style sheets and passes language changes to the
 * style-sheet helper.
 */
#include "TVNCustomWidget.h"

#include "TVNCustomControlSupport.h"

#include <QEvent>

TVNCustomWidget::TVNCustomWidget(QWidget* parent, int style)
    : QWidget(parent), TVNCustomObject(this), TVNCustomQssHelper(this)
{
    // Without this attribute a plain QWidget ignores a style-sheet background.
    setAttribute(Qt::WA_StyledBackground, true);
    TVNCustomControlSupport::initControl(this, style);
}

void TVNCustomWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        TVNCustomQssHelper::cLanguageChange();
    QWidget::changeEvent(event);
}
