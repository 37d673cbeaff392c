/*
 * One-pixel separator frame. Its type sets its size limits and size policy and is published as the
 * lineType property.
 */
#include "TVNCustomLineWidget.h"

#include "TVNCustomControlSupport.h"

#include <QEvent>

TVNCustomLineWidget::TVNCustomLineWidget(QWidget* parent, int lineType)
    : QFrame(parent), TVNCustomObject(this), TVNCustomQssHelper(this)
{
    // The line type is also passed as the style number, so kitStyle matches it.
    TVNCustomControlSupport::initControl(this, lineType);
    setAttribute(Qt::WA_StyledBackground, true);
    cSetLineType(lineType);
}

void TVNCustomLineWidget::cSetLineType(int lineType)
{
    // Any value other than Vertical becomes Horizontal.
    m_type = lineType == Vertical ? Vertical : Horizontal;
    setProperty("lineType", m_type);
    setFrameShape(QFrame::NoFrame);
    if (m_type == Vertical) {
        setMinimumSize(1, 0);
        setMaximumSize(1, QWIDGETSIZE_MAX);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    } else {
        setMinimumSize(0, 1);
        setMaximumSize(QWIDGETSIZE_MAX, 1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // Called after the property and geometry change, so the style-sheet helper runs with the new
    // lineType.
    TVNCustomQssHelper::cLanguageChange();
}

void TVNCustomLineWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        TVNCustomQssHelper::cLanguageChange();
    QFrame::changeEvent(event);
}
