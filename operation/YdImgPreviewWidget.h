#pragma once

#include <QWidget>

class PLXRenderWidget;

// One image of an image list shown larger on a black ground, zoomable; a double click anywhere on
// it, or Escape, hides it. A picture larger than the preview is scaled down to fit it whole,
// keeping its aspect; a smaller one shows at its raw size.
class YdImgPreviewWidget : public QWidget
{
    Q_OBJECT

public:
    explicit YdImgPreviewWidget(QWidget* parent = nullptr);
    void ShowPreview(const QPixmap& pixmap);
    PLXRenderWidget* RenderWidget() const { return m_pRenderWidget; }

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool InitRenderWidget();
    bool InitLayout();
    void FitPicture();

    PLXRenderWidget* m_pRenderWidget = nullptr;
};
