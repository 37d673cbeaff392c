#pragma once

#include <QImage>
#include <QString>

#include "TVNCustomWidget.h"

// OK-rate gauge of a camera cell's header: a picture (divisions 1, 2 and 4) with the rate in
// percent and its title over it, or one line of title and rate (division 6).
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

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int m_division;
    QImage m_picture;
    QString m_rate = QStringLiteral("0");
};
