/*
 * Shows one pixmap in a render widget that fills the fixed 616×512 preview, choosing a fit or a
 * raw zoom each time the picture, the size or the visibility changes. The constructor builds the
 * render widget and then lays it out. ShowPreview hands the image over and FitPicture picks the
 * zoom, which resizeEvent and showEvent repeat. A double click on the preview, on the render
 * widget or on any child it had when built, or Escape while the preview has focus, hides the
 * preview.
 */
#include "YdImgPreviewWidget.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLayout>

#include "PLXRenderWidget.h"

YdImgPreviewWidget::YdImgPreviewWidget(QWidget* parent)
    : QWidget(parent)
{
    if (InitRenderWidget())
        InitLayout();
    setObjectName(QStringLiteral("YdImgPreviewWidget"));
    setFixedSize(616, 512);
}

bool YdImgPreviewWidget::InitRenderWidget()
{
    m_pRenderWidget = new PLXRenderWidget(this, false);
    m_pRenderWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pRenderWidget->SetDisplayType(1);
    m_pRenderWidget->setStyleSheet(QStringLiteral("QLabel{background-color:rgb(0,0,0);}"));
    m_pRenderWidget->SetImageZoomRange(0.1f, 16.0f);
    // The picture takes the double click for itself: it must still hide the preview.
    m_pRenderWidget->installEventFilter(this);
    // Only the children that exist now are filtered; a child the render widget makes later is not.
    for (QWidget* child : m_pRenderWidget->findChildren<QWidget*>())
        child->installEventFilter(this);
    setFocusPolicy(Qt::StrongFocus);
    return true;
}

bool YdImgPreviewWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true consumes the double click, so the watched object never receives it and only
    // the hide happens.
    if (event->type() == QEvent::MouseButtonDblClick) {
        hide();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void YdImgPreviewWidget::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the preview, not the dialog around the page.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool YdImgPreviewWidget::InitLayout()
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pRenderWidget);
    return true;
}

void YdImgPreviewWidget::ShowPreview(const QPixmap& pixmap)
{
    if (m_pRenderWidget == nullptr)
        return;
    // A null pixmap gives a null image, which clears the shown picture instead of leaving the last
    // one up.
    const QImage image = pixmap.toImage();
    if (image.isNull())
        m_pRenderWidget->ClearImage();
    else
        m_pRenderWidget->SetQImage(image);
    FitPicture();
}

void YdImgPreviewWidget::FitPicture()
{
    if (m_pRenderWidget == nullptr)
        return;
    // The picture's room is the render widget's size once laid out (a hidden preview is not yet).
    if (layout() != nullptr)
        layout()->activate();
    const QSize picture = m_pRenderWidget->ImageSize();
    const QSize room = m_pRenderWidget->size();
    // The layout has no margins, so the room is about 616×512. Example: a 600×600 picture is
    // fitted, because its height exceeds 512 even though its width fits, while a 640×480 picture
    // shows raw. An empty picture size always takes the raw zoom.
    if (!picture.isEmpty() && (picture.width() > room.width() || picture.height() > room.height()))
        m_pRenderWidget->ZoomFitSize();
    else
        m_pRenderWidget->ZoomRawSize();
}

void YdImgPreviewWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FitPicture();
}

void YdImgPreviewWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FitPicture();
}

void YdImgPreviewWidget::mouseDoubleClickEvent(QMouseEvent*)
{
    hide();
}
