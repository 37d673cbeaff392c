/*
 * Horizontal header where only columns registered with enableSort react to clicks. Each click
 * flips that column's stored direction, makes it the icon column and emits SigSortByColumn.
 * paintSection draws the normal section, then an arrow pair on each sortable column. Only the icon
 * column shows a strong arrow, and m_iconColumn is -1 when no column does.
 */
#include "TVNCustomSortHeaderView.h"

#include <QPainter>
#include <QPainterPath>

TVNCustomSortHeaderView::TVNCustomSortHeaderView(QWidget* table) : QHeaderView(Qt::Horizontal, table)
{
    // Sections must be clickable for sectionClicked to fire.
    setSectionsClickable(true);
    setHighlightSections(false);
    connect(this, &QHeaderView::sectionClicked, this, &TVNCustomSortHeaderView::OnSectionClicked);
}

void TVNCustomSortHeaderView::enableSort(int column, bool enable)
{
    if (enable) {
        // A newly enabled column starts ascending. Enabling it again keeps its current rule.
        if (!m_rules.contains(column))
            m_rules.insert(column, true);
    } else {
        m_rules.remove(column);
        // Disabling the highlighted column also clears the highlight.
        if (m_iconColumn == column)
            m_iconColumn = -1;
    }
    viewport()->update();
}

void TVNCustomSortHeaderView::setSortRule(int column, bool ascending)
{
    // A rule for a column that is not sortable is ignored, not added.
    if (m_rules.contains(column))
        m_rules[column] = ascending;
    viewport()->update();
}

void TVNCustomSortHeaderView::showSortIcon(int column)
{
    m_iconColumn = m_rules.contains(column) ? column : -1;
    viewport()->update();
}

void TVNCustomSortHeaderView::OnSectionClicked(int logicalIndex)
{
    if (!m_rules.contains(logicalIndex))
        return;
    // The stored direction is flipped, so a freshly enabled column, which starts ascending,
    // reports descending (false) on its first click.
    const bool ascending = !m_rules.value(logicalIndex);
    m_rules[logicalIndex] = ascending;
    m_iconColumn = logicalIndex;
    viewport()->update();
    emit SigSortByColumn(logicalIndex, ascending);
}

void TVNCustomSortHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    painter->save();
    // The base painting is wrapped in save and restore so its pen and brush do not carry into the
    // arrows.
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    if (!m_rules.contains(logicalIndex))
        return;
    // Small arrow pair; the active direction is drawn strong.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The arrows are 8px wide, starting 14px left of the right edge. The up triangle spans from
    // cy-7 to cy-2 and the down one from cy+2 to cy+7.
    const int x = rect.right() - 14;
    const int cy = rect.center().y();
    const bool active = logicalIndex == m_iconColumn;
    const bool asc = m_rules.value(logicalIndex);
    QPainterPath up;
    up.moveTo(x, cy - 2);
    up.lineTo(x + 4, cy - 7);
    up.lineTo(x + 8, cy - 2);
    up.closeSubpath();
    QPainterPath down;
    down.moveTo(x, cy + 2);
    down.lineTo(x + 4, cy + 7);
    down.lineTo(x + 8, cy + 2);
    down.closeSubpath();
    const QColor strong(0xF7, 0x69, 0x00);
    const QColor weak(0xB8, 0xBD, 0xC6);
    // Outside the icon column both arrows are weak. Inside it, only the arrow for the current
    // direction is strong.
    painter->fillPath(up, active && asc ? strong : weak);
    painter->fillPath(down, active && !asc ? strong : weak);
    painter->restore();
}
