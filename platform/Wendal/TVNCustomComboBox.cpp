/*
 * Combo box that can paint a caller-chosen text in place of the current item's text and icon, and
 * re-runs its style-sheet helper on a language change.
 */
#include "TVNCustomComboBox.h"

#include "TVNCustomControlSupport.h"

#include <QEvent>
#include <QStyleOptionComboBox>
#include <QStylePainter>

TVNCustomComboBox::TVNCustomComboBox(QWidget* parent, int style, bool editable)
    : QComboBox(parent), TVNCustomObject(this), TVNCustomQssHelper(this)
{
    TVNCustomControlSupport::initControl(this, style);
    setEditable(editable);
}

void TVNCustomComboBox::cSetCustomDisplayText(const QString& text)
{
    m_displayText = text;
    update();
}

void TVNCustomComboBox::paintEvent(QPaintEvent* event)
{
    // The substitute applies only to a non-editable box with non-empty text. An editable box shows
    // its line edit, so it keeps the default painting.
    if (m_displayText.isEmpty() || isEditable()) {
        QComboBox::paintEvent(event);
        return;
    }
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    opt.currentText = m_displayText;
    // The item's icon is cleared so it does not sit beside a text it may not belong to.
    opt.currentIcon = QIcon();
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    p.drawControl(QStyle::CE_ComboBoxLabel, opt);
}

void TVNCustomComboBox::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        TVNCustomQssHelper::cLanguageChange();
    QComboBox::changeEvent(event);
}
