/*
 * Draws the transfer bar from the two 64-bit amounts it keeps, not from QProgressBar's int value:
 * first a background from the colour database, then a blue part for the share done, and it forgets
 * both amounts when hidden.
 */
#include "YdFileAccessProgressBar.h"

#include <QtGui/QPainter>

#include "TVNCustom.h"

YdFileAccessProgressBar::YdFileAccessProgressBar(QWidget* parent)
    : QProgressBar(parent)
{
}

int YdFileAccessProgressBar::FilledWidth(qint64 current, qint64 total, int width)
{
    if (total < 1)
        return 0;
    // Worked in double so that large sizes divide correctly, then truncated: 1 GiB done of 4 GiB
    // on a 200-pixel bar gives 0.25 * 200 = 50 pixels.
    return static_cast<int>(static_cast<double>(current) / static_cast<double>(total) * width);
}

void YdFileAccessProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(rect(), TVNCustom::getDataBaseColor("Color_FileAccessProgressBar_Bg", QRect()));
    if (m_total >= 1)
        painter.fillRect(QRect(0, 0, FilledWidth(m_current, m_total, width()), height()), QColor("#447FE2"));
}

void YdFileAccessProgressBar::hideEvent(QHideEvent* event)
{
    // Start empty when shown again.
    m_total = 0;
    m_current = 0;
    update();
    QProgressBar::hideEvent(event);
}
