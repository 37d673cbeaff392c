/*
 * A layout that places its items left to right at their hint sizes and starts a new line when the
 * next item would pass the right edge. setGeometry places the items, and heightForWidth runs the
 * same pass with testOnly set so nothing moves. A negative spacing falls back to the parent's
 * style or the parent layout's spacing, and then to the widget's own style. The layout owns its
 * items: the destructor deletes whatever takeAt has not handed back.
 */
#include "QFlowLayout.h"

#include <QStyle>
#include <QWidget>

QFlowLayout::QFlowLayout(int margin, int hSpacing, int vSpacing)
    : m_hSpace(hSpacing), m_vSpace(vSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

QFlowLayout::QFlowLayout(QWidget* parent, int margin, int hSpacing, int vSpacing)
    : QLayout(parent), m_hSpace(hSpacing), m_vSpace(vSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

QFlowLayout::~QFlowLayout()
{
    while (!m_items.isEmpty())
        delete m_items.takeFirst();
}

void QFlowLayout::addItem(QLayoutItem* item) { m_items.append(item); }

// value() gives nullptr for an index out of range, as QLayout expects.
QLayoutItem* QFlowLayout::itemAt(int index) const { return m_items.value(index, nullptr); }

QLayoutItem* QFlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    // The item is no longer owned here after this call; the caller must delete it.
    return m_items.takeAt(index);
}

int QFlowLayout::hSpacing() const
{
    return m_hSpace >= 0 ? m_hSpace : defaultSpacing(QStyle::PM_LayoutHorizontalSpacing);
}

int QFlowLayout::vSpacing() const
{
    return m_vSpace >= 0 ? m_vSpace : defaultSpacing(QStyle::PM_LayoutVerticalSpacing);
}

int QFlowLayout::defaultSpacing(QStyle::PixelMetric metric) const
{
    // With no parent the result is -1, and placeItems then asks each widget's style.
    QObject* owner = parent();
    if (owner == nullptr)
        return -1;
    if (owner->isWidgetType()) {
        QWidget* widget = static_cast<QWidget*>(owner);
        return widget->style()->pixelMetric(metric, nullptr, widget);
    }
    return static_cast<QLayout*>(owner)->spacing();
}

int QFlowLayout::heightForWidth(int width) const { return placeItems(QRect(0, 0, width, 0), true); }

void QFlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    placeItems(rect, false);
}

QSize QFlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem* item : m_items)
        size = size.expandedTo(item->minimumSize());
    // The single margin, -1 when the four differ (as QLayout::margin answers).
    int left = 0, top = 0, right = 0, bottom = 0;
    getContentsMargins(&left, &top, &right, &bottom);
    const int m = left == top && top == right && right == bottom ? left : -1;
    return size + QSize(2 * m, 2 * m);
}

int QFlowLayout::placeItems(const QRect& rect, bool testOnly) const
{
    int left = 0, top = 0, right = 0, bottom = 0;
    getContentsMargins(&left, &top, &right, &bottom);
    const QRect area = rect.adjusted(left, top, -right, -bottom);
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    for (QLayoutItem* item : m_items) {
        const QWidget* widget = item->widget();
        int spaceX = hSpacing();
        if (spaceX == -1 && widget != nullptr)
            spaceX = widget->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Horizontal);
        int spaceY = vSpacing();
        if (spaceY == -1 && widget != nullptr)
            spaceY = widget->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Vertical);
        const QSize hint = item->sizeHint();
        int nextX = x + hint.width() + spaceX;
        // The check uses the item's right edge, with the trailing spacing taken off. A line wraps
        // only if it already holds something with height, so an item too wide for the line still
        // goes on it. Example: area 0..99, spacing 6, widths 40: items land at x 0 and 46, and the
        // third gives 138 - 6 = 132 > 99, so it wraps.
        if (nextX - spaceX > area.right() && lineHeight > 0) {
            x = area.x();
            y = y + lineHeight + spaceY;
            nextX = x + hint.width() + spaceX;
            lineHeight = 0;
        }
        if (!testOnly)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x = nextX;
        lineHeight = qMax(lineHeight, hint.height());
    }
    // The height includes both margins, since area starts at rect.y() + top. For example, with top
    // and bottom 9 and one 30-pixel line, 9 + 30 + 9 = 48.
    return y + lineHeight - rect.y() + bottom;
}
