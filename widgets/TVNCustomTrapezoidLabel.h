#pragma once

#include "TVNCustomWidget.h"

// Painted badge of a run-view tool card: an OK count and an NG count on two trapezoids.
class TVNCustomTrapezoidLabel : public TVNCustomWidget
{
    Q_OBJECT
public:
    explicit TVNCustomTrapezoidLabel(QWidget* parent = nullptr);

    void SetNum(int okCount, int ngCount);
    int OkNum() const { return m_ok; }
    int NgNum() const { return m_ng; }

    // Pixel size of the number font for a count; large counts get smaller digits.
    static int NumberPixelSize(int count);
    // Text shown for a count (capped at "99999999").
    static QString NumberText(int count);

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_ok = 0;
    int m_ng = 0;
};
