#pragma once

#include <QWidget>

class PLXRenderWidget;

// One image of an image list shown larger on a black ground, zoomable; a double click anywhere on
// it, or Escape, hides it.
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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool InitRenderWidget();
    bool InitLayout();

    PLXRenderWidget* m_pRenderWidget = nullptr;
};
