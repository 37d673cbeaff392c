#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>

#include "TVNCustomWidget.h"

// OK-rate gauge of a camera cell's header: an arc that fills with the rate (divisions 1, 2 and 4)
// with the rate in percent and its title over it, or one line of title and rate (division 6).
class COKRateLabel : public TVNCustomWidget
{
    Q_OBJECT

public:
    COKRateLabel(int nWindowDivision, QWidget* parent = nullptr);

    // "0" when nothing passed (total not above ng), "100" without NG, else the rate cut, never
    // rounded up, to two decimals.
    void SetRate(quint64 total, quint64 ng);
    QString RateText() const { return m_rate; }
    static QString RateText(quint64 total, quint64 ng);
    int WindowDivision() const { return m_division; }

    // The arc of divisions 1, 2 and 4: centre and radius of its middle line, stroke width, and
    // where it starts (the 0 % end, degrees counter-clockwise from 3 o'clock) and how far it sweeps
    // clockwise to 100 %. Not valid in other divisions.
    struct Arc
    {
        QPointF centre;
        qreal radius = 0;
        qreal width = 0;
        qreal startDegrees = 200;
        qreal spanDegrees = 220;
        bool IsValid() const { return radius > 0; }
    };
    static Arc ArcOf(int nWindowDivision);
    // Colours of the OK part and of the rest of the arc.
    static QColor OkArcColour();
    static QColor TrackArcColour();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int m_division;
    QImage m_picture;
    QString m_rate = QStringLiteral("0");
    int m_okHundredths = 0;   // the rate in hundredths of a percent, 0..10000
};
