#include "YfRenderWidget.h"

#include <QPainter>

YfRenderWidget::YfRenderWidget(int nMode, QWidget* parent, bool bPaintOnly)
    : QWidget(parent)
    , m_mode(nMode)
    , m_paintOnly(bPaintOnly)
{
    setObjectName(QStringLiteral("YfRenderWidget"));
}

void YfRenderWidget::UpdateImage(const QImage& image, const QImage& maskImage, const QVariant& vecResult)
{
    Q_UNUSED(vecResult);
    m_image = image;
    m_mask = maskImage;
    update();
}

void YfRenderWidget::ClearDisplay()
{
    m_image = QImage();
    m_mask = QImage();
    update();
}

void YfRenderWidget::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x0B, 0x0D, 0x10));
    if (m_image.isNull()) {
        painter.setPen(QColor(0x4E, 0x55, 0x61));
        painter.drawText(rect(), Qt::AlignCenter, tr("No image"));
        return;
    }
    QSize size = m_image.size().scaled(this->size(), Qt::KeepAspectRatio);
    QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_image);
    if (!m_mask.isNull())
        painter.drawImage(target, m_mask);
}
