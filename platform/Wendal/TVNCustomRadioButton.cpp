/*
 * Kit radio button: initControl applies the style at construction, and a language change refreshes
 * LanguageString before QRadioButton handles the event.
 */
#include "TVNCustomRadioButton.h"

#include "TVNCustomControlSupport.h"

TVNCustomRadioButton::TVNCustomRadioButton(QWidget* parent, int style)
    : QRadioButton(parent), TVNCustomObject(this), TVNCustomQssHelper(this)
{
    TVNCustomControlSupport::initControl(this, style);
}

void TVNCustomRadioButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        TVNCustomQssHelper::cLanguageChange();
    QRadioButton::changeEvent(event);
}
