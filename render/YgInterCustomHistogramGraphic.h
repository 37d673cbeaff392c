#pragma once

#include <QPointer>

#include "QHistogramGraphic.h"

namespace YdParseUIXml {
class ParamNode;
class HistDataParamValue;
}

// The histogram of a tool's parameter with its threshold band and one or two marker lines the
// user drags; a moved line is written into the parameter and handed to its parameter page.
class YgInterCustomHistogramGraphic : public QHistogramGraphic
{
    Q_OBJECT
public:
    explicit YgInterCustomHistogramGraphic(QWidget* parent = nullptr);

    void SetHistData(QWidget* handle, YdParseUIXml::ParamNode* node);
    // Stores the lines in the value (width never below 1) and hands it on; an unchanged release
    // writes nothing.
    void CommitLines(QWidget* handle, YdParseUIXml::ParamNode* node, int mode, int first, int second);

    // Value axis for the curve's extremes and threshold, and the band (percent of the height).
    static void ValueRangeFor(int max, int min, int threshold, int* lower, int* upper);
    static void BandFor(int lower, int upper, int threshold, int* top, int* bottom);

    int FirstKey() const { return m_firstKey; }
    int SecondKey() const { return m_secondKey; }
    bool FirstLineShown() const { return m_firstShown; }
    bool SecondLineShown() const { return m_secondShown; }
    int BandTop() const { return m_bandTop; }
    int BandBottom() const { return m_bandBottom; }
    QWidget* Handle() const { return m_handle.data(); }
    // A line was written to the camera since the histogram was last shown.
    bool WroteLines() const { return m_wroteLines; }
    // The kept node lives in its parameter page: none once the page is gone.
    YdParseUIXml::ParamNode* Node() const { return m_handle ? m_node : nullptr; }
    int KeyToPos(int key) const;
    int PosToKey(int x) const;

signals:
    // The parameter page that owns the kept node was destroyed (its tool editor closed).
    void SigParamPageGone();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    YdParseUIXml::HistDataParamValue* ValueOf(YdParseUIXml::ParamNode* node) const;
    void OnParamPageDestroyed(QObject* page);

    bool m_dragFirst = false, m_dragSecond = false;
    bool m_firstShown = true, m_secondShown = true;
    int m_threshold = 0;
    int m_bandTop = 100, m_bandBottom = 100;
    int m_firstKey = -1, m_secondKey = -1;
    bool m_wroteLines = false;
    YdParseUIXml::ParamNode* m_node = nullptr;
    QPointer<QWidget> m_handle;
};
