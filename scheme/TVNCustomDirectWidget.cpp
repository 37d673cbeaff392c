/*
 * Draws the widget as one filled polygon. The polygon is a rectangle that starts at the notch
 * height, with a triangular tip rising to the top edge at the notch position. It has no outline
 * and is filled with the BackgroundColor attribute, or white when that attribute is empty.
 */
#include "TVNCustomDirectWidget.h"

#include <QPainter>
#include <QPainterPath>

TVNCustomDirectWidget::TVNCustomDirectWidget(QWidget* parent)
    : TVNCustomWidget(parent)
{
}

void TVNCustomDirectWidget::paintEvent(QPaintEvent* /*event*/)
{
    // The outline is taken once, at the first paint of any such widget, and kept.
    static const QPolygonF outline = [this] {
        const qreal h = m_notchHeight;
        const qreal x = m_notchPos;
        // With the default members, the tip's base runs from x 260 to x 280 at y 9, and its point
        // sits at x 270, y 0.
        return QPolygonF({QPointF(0, h), QPointF(x - 10, h), QPointF(x, 0), QPointF(x + 10, h),
                          QPointF(width(), h), QPointF(width(), height()), QPointF(0, height())});
    }();
    QString colour = cGetAttributeValue(QStringLiteral("BackgroundColor"));
    if (colour.isEmpty())
        colour = QStringLiteral("#FFFFFF");
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(colour));
    painter.drawPolygon(outline);
}
