/*
 * Kit spin box: initControl applies the style at construction, and a language change refreshes
 * LanguageString before QSpinBox handles it.
 */
#include "TVNCustomSpinBox.h"

#include "TVNCustomControlSupport.h"

TVNCustomSpinBox::TVNCustomSpinBox(QWidget* parent, int style)
    : QSpinBox(parent), TVNCustomObject(this), TVNCustomQssHelper(this)
{
    TVNCustomControlSupport::initControl(this, style);
}

void TVNCustomSpinBox::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        TVNCustomQssHelper::cLanguageChange();
    QSpinBox::changeEvent(event);
}
