/*
 * Paints its own rounded track and a filled part from its own maximum and value, kept apart from
 * QProgressBar's; SetMaximum and SetValue only store them and do not repaint.
 */
#include "YdAsyncOperateProgressBar.h"

#include <QtGui/QPainter>

#include "TVNCustom.h"

YdAsyncOperateProgressBar::YdAsyncOperateProgressBar(QWidget* parent)
    : QProgressBar(parent)
{
}

int YdAsyncOperateProgressBar::FilledWidth(qint64 value, qint64 maximum, int width)
{
    if (maximum < 1)
        return 0;
    // Proportional and truncated: value 30 of maximum 120 on 200 pixels fills 50. A maximum below
    // 1 fills nothing.
    return static_cast<int>(static_cast<double>(value) / static_cast<double>(maximum) * width);
}

void YdAsyncOperateProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::transparent);
    painter.setBrush(TVNCustom::getDataBaseColor("Color_AsyncOperateProgressBar_Bg", QRect()));
    painter.drawRoundedRect(rect(), 4, 4);
    painter.setBrush(QBrush(QColor("#447FE2"), Qt::SolidPattern));
    painter.drawRoundedRect(QRect(0, 0, FilledWidth(m_value, m_maximum, width()), height()), 4, 4);
}

void YdAsyncOperateProgressBar::hideEvent(QHideEvent* event)
{
    // A late progress signal of a finished operation must not move the bar until the next SetType.
    m_maximum = 0;
    m_value = 0;
    // Repaints so that a bar shown again starts empty.
    update();
    QProgressBar::hideEvent(event);
}
