#pragma once

#include "TVNCustomWidget.h"

#include <QPoint>

class TVNCustomLabel;
class TVNCustomPushButton;
class YgInterCustomHistogramGraphic;

// A small frameless window with one histogram that floats over the image area, in its top-right
// corner (window 0) or bottom-right corner (window 1); it can be dragged within the area.
class YdInterTitleHisrogramWidget : public TVNCustomWidget
{
    Q_OBJECT
public:
    YdInterTitleHisrogramWidget(int index, QWidget* imageArea);
    ~YdInterTitleHisrogramWidget() override;

    YgInterCustomHistogramGraphic* Graphic() const { return m_graphic; }
    QPoint Offset() const { return m_offset; }
    void ShowWindow();
    // Closes a visible window; the kept parameter leaves edit mode through its page.
    void CloseWindow();
    void UpdateGeometry();
    void UpdatePosition();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_index;
    bool m_dragging = false;
    QPoint m_lastGlobal;
    QPoint m_offset;
    QWidget* m_imageArea;
    TVNCustomLabel* m_number = nullptr;
    TVNCustomPushButton* m_close = nullptr;
    YgInterCustomHistogramGraphic* m_graphic = nullptr;
};
