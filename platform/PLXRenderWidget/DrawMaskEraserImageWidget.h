#pragma once

#include <QImage>
#include <QWidget>

// The mask overlay of a render widget: holds the mask picture that the render widget draws
// scaled over its image (with the picture's alpha), below the shapes. GUI thread.
class DrawMaskEraserImageWidget : public QWidget
{
    Q_OBJECT
public:
    // Text of a mask picture that already knows its lit part: "x y width height" and the size of
    // the picture it was taken on (a scaled copy keeps the text, which then no longer applies).
    static constexpr const char* kCoveredKey = "Covered";
    static QString CoveredText(const QRect& covered, const QSize& picture);

    explicit DrawMaskEraserImageWidget(QWidget* parent = nullptr);

    // An empty image clears the overlay.
    void ReplaceImage(const QImage& image);
    bool IsNull() const;
    const QImage& Image() const { return m_image; }
    // The part of the picture that has any covering pixel (empty when none): painting the rest
    // would blend nothing.
    QRect OpaqueRect() const { return m_opaque; }

private:
    QImage m_image;
    QRect m_opaque;
};
