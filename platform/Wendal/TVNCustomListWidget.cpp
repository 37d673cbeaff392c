/*
 * List widget with the kit style set-up. When Qt's own Page Up or Page Down finds no new row, it
 * steps a page's worth of usable rows instead.
 */
#include "TVNCustomListWidget.h"

#include "TVNCustomControlSupport.h"

TVNCustomListWidget::TVNCustomListWidget(QWidget* parent, int style)
    : QListWidget(parent), TVNCustomObject(this), TVNCustomQssHelper(this)
{
    TVNCustomControlSupport::initControl(this, style);
}

void TVNCustomListWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        TVNCustomQssHelper::cLanguageChange();
    QListWidget::changeEvent(event);
}

QModelIndex TVNCustomListWidget::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex moved = QListWidget::moveCursor(cursorAction, modifiers);
    const QModelIndex current = currentIndex();
    // Only a page move from a valid current row is changed, and only where Qt moved nowhere, in a
    // single top-to-bottom list without wrapping. Every other case keeps Qt's result.
    if ((cursorAction != MovePageUp && cursorAction != MovePageDown) || !current.isValid()
        || (moved.isValid() && moved != current) || viewMode() != ListMode || flow() != TopToBottom || isWrapping())
        return moved;
    const int rowHeight = qMax(1, visualRect(current).height());
    // Example: a 200-px viewport with 20-px rows gives 199 / 20 - 1 = 8 rows per page. The result
    // is at least 1.
    const int step = qMax(1, (viewport()->height() - 1) / rowHeight - 1); // as far as Qt's own lists go
    const int forward = cursorAction == MovePageDown ? 1 : -1;
    // The farthest row a user can pick within a page, or the last one before the end.
    int target = current.row();
    // Hidden, disabled and unselectable rows are skipped but still count toward the step; the last
    // usable row within reach wins.
    for (int row = current.row() + forward, seen = 0; row >= 0 && row < count() && seen < step; row += forward, ++seen) {
        const QListWidgetItem* it = item(row);
        if (!isRowHidden(row) && (it->flags() & Qt::ItemIsEnabled) && (it->flags() & Qt::ItemIsSelectable))
            target = row;
    }
    // If no usable row lies within reach, Qt's result is kept.
    return target == current.row() ? moved : model()->index(target, 0, rootIndex());
}
