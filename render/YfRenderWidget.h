#pragma once
#include <QImage>
#include <QVariant>
#include <QWidget>

// Image view. Stand-in: draws the last frame scaled into the widget on a dark background.
class YfRenderWidget : public QWidget
{
    Q_OBJECT

public:
    YfRenderWidget(int nMode, QWidget* parent = nullptr, bool bPaintOnly = false);
    void UpdateImage(const QImage& image, const QImage& maskImage, const QVariant& vecResult);
    void ClearDisplay();
    QImage CurrentImage() const { return m_image; }
    int Mode() const { return m_mode; }

signals:
    void SigRunOnce();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_mode;
    bool m_paintOnly;
    QImage m_image;
    QImage m_mask;
};
