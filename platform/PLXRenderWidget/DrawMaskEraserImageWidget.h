#pragma once

#include <QImage>
#include <QWidget>

// The mask overlay of a render widget: holds the mask picture that the render widget draws
// scaled over its image (with the picture's alpha), below the shapes. GUI thread.
class DrawMaskEraserImageWidget : public QWidget
{
    Q_OBJECT
public:
    explicit DrawMaskEraserImageWidget(QWidget* parent = nullptr);

    // An empty image clears the overlay.
    void ReplaceImage(const QImage& image);
    bool IsNull() const;
    const QImage& Image() const { return m_image; }

private:
    QImage m_image;
};
