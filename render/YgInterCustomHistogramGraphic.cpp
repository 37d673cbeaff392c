/*
 * Draws a parameter's histogram bins with a translucent threshold band and up to two vertical
 * marker lines, and lets the user drag those lines back into the parameter. SetHistData reads a
 * HistDataParamValue from a ParamNode, sets the key and value ranges and the band, and watches the
 * parameter page through a QPointer and its destroyed signal; the node is kept only while that
 * page lives. A press grabs a line within 3 pixels, a move repositions it through PosToKey, and a
 * release orders the keys and calls CommitLines, which writes them into the value and applies it
 * through the parse-UI interface.
 */
#include "YgInterCustomHistogramGraphic.h"

#include "HistDataParamValue.h"
#include "IYdParseUIXmlInterface.h"
#include "ParamNode.h"
#include "YdUtilInteface.h"

#include <QMouseEvent>
#include <QPainter>

using YdParseUIXml::HistDataParamValue;
using YdParseUIXml::ParamNode;

YgInterCustomHistogramGraphic::YgInterCustomHistogramGraphic(QWidget* parent)
    : QHistogramGraphic(parent)
{
    setMouseTracking(true);
    SetQuickStyle(0);
    setFixedSize(200, 200);
}

HistDataParamValue* YgInterCustomHistogramGraphic::ValueOf(ParamNode* node) const
{
    return node ? dynamic_cast<HistDataParamValue*>(node->value) : nullptr;
}

// The range grows in steps of 25, 100 and 255 with the threshold and the curve's extremes, and
// reaches below zero only for negative data. Example: max 80, min -10, threshold 30 gives r 100,
// lower -100, upper 100; max 0, min -20, threshold 5 gives lower -25, upper 0.
void YgInterCustomHistogramGraphic::ValueRangeFor(int max, int min, int t, int* lower, int* upper)
{
    int r = 25;
    if (t > 100 || max > 100 || min < -100)
        r = 255;
    else if (max > 25 || min < -25 || t > 25)
        r = 100;
    *lower = min < 0 ? -r : 0;
    *upper = min < 0 && max <= 0 ? 0 : r;
}

// Top and bottom are percent of the height from the top; 100 for both means no band, which
// paintEvent skips, and that is kept when the range is all zero. Example: lower -100, upper 100,
// threshold 30 gives top 35, bottom 65; lower 0, upper 25, threshold 10 gives top 60, bottom 100.
void YgInterCustomHistogramGraphic::BandFor(int lower, int upper, int t, int* top, int* bottom)
{
    *top = 100;
    *bottom = 100;
    if (lower < 0 && upper > 0) {
        *top = 50 - (t * 100 / upper) / 2;
        *bottom = 50 - (t * 100 / lower) / 2;
    } else if (lower == 0 && upper > 0) {
        *bottom = 100;
        *top = 100 - t * 100 / upper;
    } else if (lower < 0 && upper == 0) {
        *top = 0;
        *bottom = qAbs(t * 100 / lower);
    }
}

void YgInterCustomHistogramGraphic::OnParamPageDestroyed(QObject* page)
{
    // A destroyed signal from a page other than the watched one is ignored while the watched page
    // still lives.
    if (page != m_handle.data() && m_handle)
        return;   // an earlier page; the window shows a later one
    m_node = nullptr;
    m_handle.clear();
    emit SigParamPageGone();
}

void YgInterCustomHistogramGraphic::SetHistData(QWidget* handle, ParamNode* node)
{
    if (node == nullptr)
        return;
    // On a new page the old page's destroyed connection is cut, so its later destruction cannot
    // clear the node kept for the new one.
    if (handle != m_handle.data()) {
        if (m_handle)
            disconnect(m_handle.data(), &QObject::destroyed, this, nullptr);
        // The node belongs to the page: it is only kept while the page can be watched.
        m_node = nullptr;
        m_handle = handle;
        if (handle != nullptr)
            connect(handle, &QObject::destroyed, this, &YgInterCustomHistogramGraphic::OnParamPageDestroyed);
    }
    m_wroteLines = false;
    HistDataParamValue* v = ValueOf(node);
    // A node without histogram data hides both lines and empties the curve.
    if (v == nullptr) {
        m_firstShown = m_secondShown = false;
        SetValues({});
        update();
        return;
    }
    // Only nodes of data kind 2 are kept for later commits, and only while a page is watched.
    if (v->dataKind == 2 && m_handle)
        m_node = node;
    v->shown = true;
    if (v->dataKind != 0) {
        // With fewer than two bins there is no key range, so both ranges and the band are zeroed
        // and the lines hidden.
        if (v->bins.size() < 2) {
            SetDisplayRange(0, 0);
            SetValidRange(0, 0);
            SetValues(v->bins);
            m_bandTop = m_bandBottom = 0;
            m_firstShown = m_secondShown = false;
            return;
        }
        const int a = v->bins.firstKey(), b = v->bins.lastKey();
        SetDisplayRange(a, b);
        SetValidRange(a, b);
        SetValues(v->bins);
        m_firstShown = v->firstLineEnabled;
        HistDataParamValue* kept = ValueOf(Node());
        // The second line needs the first line enabled and a kept node whose width is not
        // negative; its key is then the first key plus the width.
        m_secondShown = v->firstLineEnabled && kept != nullptr && kept->width >= 0;
        // A negative first key leaves the lines where they were.
        if (v->firstKey >= 0) {
            m_firstKey = int(v->firstKey);
            if (m_secondShown && v->width >= 0)
                m_secondKey = int(v->firstKey + v->width);
        }
    }
    // A negative threshold keeps the previous one.
    if (v->threshold >= 0)
        m_threshold = v->threshold;
    int lower = 0, upper = 0;
    // The value axis follows the extremes of the bins just set.
    ValueRangeFor(GetMaxValue(), GetMinValue(), m_threshold, &lower, &upper);
    SetValueRangeMin(lower);
    SetValueRangeMax(upper);
    BandFor(lower, upper, m_threshold, &m_bandTop, &m_bandBottom);
    update();
}

// Maps a key linearly across the histogram rectangle and clamps the result inside it; an empty
// range gives 0. Example: range 0..255, left 10, right 265: key 128 gives 10 + 128*256/255 = 138.
int YgInterCustomHistogramGraphic::KeyToPos(int key) const
{
    int kmin = 0, kmax = 0;
    GetValidRange(&kmin, &kmax);
    if (kmin >= kmax)
        return 0;
    const QRect r = GetHistogramRect();
    const int x = r.left() + (key - kmin) * (r.right() - r.left() + 1) / (kmax - kmin);
    return qBound(r.left() + 1, x, r.right());
}

// The inverse mapping, with truncating division: x 138 on the same rectangle gives 128*255/256 =
// 127.
int YgInterCustomHistogramGraphic::PosToKey(int x) const
{
    int kmin = 0, kmax = 0;
    GetValidRange(&kmin, &kmax);
    if (kmin >= kmax)
        return 0;
    const QRect r = GetHistogramRect();
    x = qBound(r.left(), x, r.right() + 1);
    return kmin + (x - r.left()) * (kmax - kmin) / (r.right() - r.left() + 1);
}

void YgInterCustomHistogramGraphic::CommitLines(QWidget* handle, ParamNode* node, int mode, int first, int second)
{
    HistDataParamValue* v = ValueOf(node);
    IYdParseUIXmlInterface* parseUi = YdUtilInteface::GetParseUIXmlInterface();
    if (handle == nullptr || v == nullptr || parseUi == nullptr)
        return;
    // The edit mode is stored even when nothing else changes.
    v->editMode = mode;
    // A drag release (mode 1) that matches the stored lines writes nothing; widths are compared
    // after the same qMax(…, 1), so first 40 and second 40 count as width 1.
    if (mode == 1 && first == v->firstKey
        && ((second < 0 && v->width == -1) || (second >= 0 && v->width == qMax(second - first, 1))))
        return;
    v->firstKey = first;
    // A negative second key leaves the stored width unchanged.
    if (second >= 0 && second >= first)
        v->width = qMax(second - first, 1);
    m_wroteLines = true;
    parseUi->ApplyParamValue(handle, node);
}

void YgInterCustomHistogramGraphic::paintEvent(QPaintEvent* e)
{
    QHistogramGraphic::paintEvent(e);
    QPainter p(this);
    const QRect r = GetHistogramRect();
    // Painted only when BandFor produced a band; its rows are BandTop and BandBottom percent of
    // the rectangle's height.
    if (m_bandTop < 100) {
        const int h = r.height();
        const QRect band(r.left(), r.top() + h * m_bandTop / 100, r.width(),
                         h * m_bandBottom / 100 - h * m_bandTop / 100);
        p.setOpacity(100 / 255.0);
        p.fillRect(band, QColor(255, 0, 0, 100));
        p.setOpacity(1);
    }
    p.setPen(QPen(Qt::green, 3));
    if (m_firstShown && m_firstKey >= 0)
        p.drawLine(KeyToPos(m_firstKey), r.top(), KeyToPos(m_firstKey), r.bottom() + 1);
    if (m_secondShown && m_secondKey >= 0)
        p.drawLine(KeyToPos(m_secondKey), r.top(), KeyToPos(m_secondKey), r.bottom() + 1);

    // The base already labels both axes with the value and key ranges.
}

void YgInterCustomHistogramGraphic::mousePressEvent(QMouseEvent* e)
{
    const int x = e->pos().x();
    // A press within 3 pixels of a shown line grabs it; the first line wins when both are that
    // close.
    m_dragFirst = m_firstShown && qAbs(KeyToPos(m_firstKey) - x) <= 3;
    m_dragSecond = !m_dragFirst && m_secondShown && qAbs(KeyToPos(m_secondKey) - x) <= 3;
    e->accept();
}

void YgInterCustomHistogramGraphic::mouseMoveEvent(QMouseEvent* e)
{
    if (m_dragFirst)
        m_firstKey = PosToKey(e->pos().x());
    else if (m_dragSecond)
        m_secondKey = PosToKey(e->pos().x());
    // Repaints on every move, dragging or not.
    update();
    e->accept();
}

void YgInterCustomHistogramGraphic::mouseReleaseEvent(QMouseEvent* e)
{
    e->accept();
    if (!m_dragFirst && !m_dragSecond)
        return;
    m_dragFirst = m_dragSecond = false;
    // After a drag the first key is kept at or below the second; with one line the second is sent
    // as -1.
    if (m_secondShown && m_firstKey > m_secondKey)
        std::swap(m_firstKey, m_secondKey);
    if (!m_secondShown)
        m_secondKey = -1;
    // Writes to the kept node of the watched page; once the page is gone Node() is null and
    // CommitLines does nothing.
    CommitLines(m_handle.data(), Node(), 1, m_firstKey, m_secondKey);
}
