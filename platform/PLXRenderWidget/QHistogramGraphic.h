#pragma once

#include <QMap>
#include <QWidget>

// Integer values over integer keys, with a marked (valid) key range whose edges the user drags.
class QHistogramGraphic : public QWidget
{
    Q_OBJECT
public:
    explicit QHistogramGraphic(QWidget* parent = nullptr);

    // 1: compact bars without axes; 0: curve with axes.
    void SetQuickStyle(int style);
    void SetValues(const QMap<int, int>& bins);
    void SetDisplayRange(int min, int max); // key axis
    void GetDisplayRange(int* min, int* max) const;
    void SetValidRange(int low, int high);
    void GetValidRange(int* low, int* high) const;
    void SetForbidAdjust(bool forbid);
    void SetValueRangeMin(int v);
    void SetValueRangeMax(int v);
    void GetValueRange(int* min, int* max) const;
    int GetMaxValue() const;
    int GetMinValue() const;
    QRect GetHistogramRect() const;

    // Key <-> x inside the histogram rectangle over the display range.
    double KeyToX(double key) const;
    int XToKey(double x) const;

signals:
    void SigValidRangeChanging();
    void SigValidRangeChanged(int nMin, int nMax);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    double ValueToY(double v) const;

    int m_quickStyle = 0;
    QMap<int, int> m_bins;
    int m_displayMin = 0, m_displayMax = 0;
    int m_validLow = 0, m_validHigh = 0;
    int m_valueMin = 0, m_valueMax = 0;
    bool m_forbid = false;
    int m_dragEdge = 0; // 1 low, 2 high
};
