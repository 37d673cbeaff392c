/*
 * Paints, on a fixed 183 by 75 widget, two filled trapezoids with the OK count on the left and the
 * NG count on the right, each under a small caption. Colours are read from the colour database by
 * key at every paint. SetNum only stores the counts and schedules a repaint.
 */
#include "TVNCustomTrapezoidLabel.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtGui/QPolygon>

#include "TVNCustom.h"

namespace {
constexpr int kCap = 100000000;
}

TVNCustomTrapezoidLabel::TVNCustomTrapezoidLabel(QWidget* parent)
    : TVNCustomWidget(parent)
{
    setFixedSize(183, 75);
}

void TVNCustomTrapezoidLabel::SetNum(int okCount, int ngCount)
{
    m_ok = okCount;
    m_ng = ngCount;
    update();
}

// By magnitude: 99999 gets 24, 123456 gets 20, 1234567 gets 17, and anything from 10000000 up gets
// 15.
int TVNCustomTrapezoidLabel::NumberPixelSize(int count)
{
    if (count < 100000)
        return 24;
    if (count < 1000000)
        return 20;
    if (count < 10000000)
        return 17;
    return 15;
}

QString TVNCustomTrapezoidLabel::NumberText(int count)
{
    // Counts of kCap and above read as eight nines; smaller ones, negative ones included, read as
    // they are.
    return count >= kCap ? QStringLiteral("99999999") : QString::number(count);
}

void TVNCustomTrapezoidLabel::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);

    painter.setBrush(TVNCustom::getDataBaseColor("Color_TrapezoidLabel_OK_Path_Bg", QRect()));
    // The left shape narrows from x 97 at the top to 83 at the bottom, and the right shape starts
    // at 100 and 86, so the gap between them is 3 pixels along its whole slant.
    painter.drawPolygon(QPolygon({QPoint(0, 0), QPoint(97, 0), QPoint(83, 75), QPoint(0, 75)}));
    painter.setBrush(TVNCustom::getDataBaseColor("Color_TrapezoidLabel_NG_Path_Bg", QRect()));
    painter.drawPolygon(QPolygon({QPoint(100, 0), QPoint(183, 0), QPoint(183, 75), QPoint(86, 75)}));

    QFont caption("Microsoft YaHei");
    caption.setPixelSize(11);
    caption.setWeight(50);

    auto drawSide = [&](const char* colorKey, const QString& title, int count, int x, Qt::Alignment align) {
        painter.setPen(TVNCustom::getDataBaseColor(colorKey, QRect()).color());
        painter.setFont(caption);
        painter.drawText(QRect(x, 11, 78, 15), int(align | Qt::AlignVCenter), title);
        QFont number("Microsoft YaHei");
        number.setWeight(75);
        number.setPixelSize(NumberPixelSize(count));
        painter.setFont(number);
        painter.drawText(QRect(x, 30, 78, 27), int(align | Qt::AlignVCenter), NumberText(count));
    };
    // Both text boxes are 78 wide: the OK side left-aligned from x 8, the NG side right-aligned
    // from x 94.
    drawSide("Color_TrapezoidLabel_OK_Num_Text", tr("OK Num"), m_ok, 8, Qt::AlignLeft);
    drawSide("Color_TrapezoidLabel_NG_Num_Text", tr("NG Num"), m_ng, 94, Qt::AlignRight);
    // Ended before the base class paints, since a widget can have only one active painter at a
    // time.
    painter.end();

    TVNCustomWidget::paintEvent(event);
}

void TVNCustomTrapezoidLabel::changeEvent(QEvent* event)
{
    // Captions are translated again at each paint; this passes the language change on to the kit's
    // own handler.
    if (event->type() == QEvent::LanguageChange)
        TVNCustomObject::cLanguageChange();
    TVNCustomWidget::changeEvent(event);
}
