#include "DrawMaskEraserImageWidget.h"

DrawMaskEraserImageWidget::DrawMaskEraserImageWidget(QWidget* parent)
    : QWidget(parent)
{
    // The owner paints the overlay in its own pass so that result shapes stay above the mask.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void DrawMaskEraserImageWidget::ReplaceImage(const QImage& image)
{
    if (image.isNull())
        m_image = QImage();
    else if (image.format() == QImage::Format_ARGB32_Premultiplied)
        m_image = image;
    else
        m_image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (parentWidget())
        parentWidget()->update();
}

bool DrawMaskEraserImageWidget::IsNull() const
{
    return m_image.isNull();
}
