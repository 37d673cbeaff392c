#pragma once
#include "TVNCustomWidget.h"

// OK/NG badge of a multi-camera cell: -1 not running, 0 OK, 1 NG.
class CRunStateWidget : public TVNCustomWidget
{
    Q_OBJECT

public:
    explicit CRunStateWidget(QWidget* parent = nullptr);
    void SetState(int state);
    int State() const { return m_state; }
    // Where the badge's text goes, and the largest pixel size up to `pixelSize` at which `text`
    // (wrapped at blanks) fits in it; a translation longer than the badge gets a smaller font.
    QRect TextRect() const;
    static int FittingPixelSize(QFont font, const QString& text, const QRect& box, int pixelSize);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_state = -1;
};
