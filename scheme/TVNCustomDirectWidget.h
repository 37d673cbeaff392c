#pragma once

#include <QPolygonF>

#include "TVNCustomWidget.h"

// A box with an upward notch on its top edge, filled with its normal-state background colour.
class TVNCustomDirectWidget : public TVNCustomWidget
{
    Q_OBJECT

public:
    explicit TVNCustomDirectWidget(QWidget* parent = nullptr);

    int NotchPosition() const { return m_notchPos; }
    int NotchHeight() const { return m_notchHeight; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_notchPos = 270;
    int m_notchHeight = 9;
};
