/*
 * Draws a run-state badge: a rounded box with a pointed right end, grey with "Not Running" for -1,
 * green "OK" for 0 and red "NG" for 1; any other state paints nothing. SetState stores the state
 * and schedules a repaint, and paintEvent shrinks the font until the wrapped text fits.
 */
#include "CRunStateWidget.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>

CRunStateWidget::CRunStateWidget(QWidget* parent)
    : TVNCustomWidget(parent)
{
    // At 70×40, TextRect is 54×37 at (2,1), and the pointed end takes the last 13 pixels.
    setFixedSize(70, 40);
}

void CRunStateWidget::SetState(int state)
{
    m_state = state;
    update();
}

QRect CRunStateWidget::TextRect() const
{
    // the body without its rounded corners, left of the pointed end
    return QRect(2, 1, width() - 16, height() - 3);
}

// Steps the pixel size down by one from pixelSize until the word-wrapped text fits box; starting
// at 14 it tries 14 down to 9, and returns 8 when none of them fits.
int CRunStateWidget::FittingPixelSize(QFont font, const QString& text, const QRect& box, int pixelSize)
{
    const int kSmallest = 8;
    for (int size = pixelSize; size > kSmallest; --size) {
        font.setPixelSize(size);
        const QRect needed = QFontMetrics(font).boundingRect(box, Qt::AlignCenter | Qt::TextWordWrap, text);
        if (needed.width() <= box.width() && needed.height() <= box.height())
            return size;
    }
    return kSmallest;
}

void CRunStateWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor colour;
    QString text;
    QFont font = p.font();
    font.setPixelSize(24);
    font.setWeight(QFont::Bold);
    switch (m_state) {
    case -1:
        colour = QColor(QStringLiteral("#72798B"));
        text = QCoreApplication::translate("RenderTitleBar", "Not Running");
        font.setPixelSize(14);
        font.setWeight(QFont::Normal);
        break;
    case 0:
        colour = QColor(QStringLiteral("#22C12A"));
        text = QStringLiteral("OK");
        break;
    case 1:
        colour = QColor(QStringLiteral("#cf001a"));
        text = QStringLiteral("NG");
        break;
    default:
        return;
    }
    const int w = width(), h = height();
    QPainterPath body;
    body.addRoundedRect(QRectF(0, 0, w - 14, h - 1), 4, 4);
    p.fillPath(body, colour);
    const QPointF triangle[3] = {QPointF(w, 0), QPointF(w - 13, h), QPointF(w - 13, 0)};
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(triangle, 3);
    p.setPen(QPen(Qt::white, 1));
    // The fit starts from the state's own size: 24 bold for OK and NG, 14 normal for Not Running.
    font.setPixelSize(FittingPixelSize(font, text, TextRect(), font.pixelSize()));
    p.setFont(font);
    p.drawText(TextRect(), Qt::AlignCenter | Qt::TextWordWrap, text);
}
