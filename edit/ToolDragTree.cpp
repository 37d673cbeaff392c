/*
 * Lets a branch's sub-tool cards be dragged to new rows within the same tree. A drag is accepted
 * only when it comes from this tree and carries this tree's format, and a drop only reports the
 * wanted move through SigMoveRequested. The branch card checks the move and, if it is allowed,
 * calls MoveCurrentTo, which rebuilds the cards of the affected rows in their new order and
 * announces each new card through SigCardReplaced.
 */
#include "ToolDragTree.h"

#include <QDropEvent>
#include <QMimeData>

#include "ToolCardDrag.h"
#include "ToolItemWidget.h"

const char* const ToolDragTree::kDragFormat = "OTZRNDragBranchWidgetFormat";

QMimeData* ToolDragTree::mimeData(const QList<QTreeWidgetItem*> items) const
{
    // Only a single row is dragged. A selection of any other size yields no data, and startDrag
    // then does nothing.
    return items.size() == 1 ? ToolCardDrag::MakeData(kDragFormat, items.first()) : nullptr;
}

void ToolDragTree::startDrag(Qt::DropActions)
{
    QTreeWidgetItem* current = currentItem();
    if (current == nullptr)
        return;
    QMimeData* data = mimeData({current});
    if (data == nullptr)
        return;
    // The hot spot is the cursor's offset inside the row, so the picture stays where the card was
    // grabbed.
    ToolCardDrag::Exec(this, data, itemWidget(current, 0),
                       viewport()->mapFromGlobal(QCursor::pos()) - visualItemRect(current).topLeft());
}

void ToolDragTree::dragEnterEvent(QDragEnterEvent* event)
{
    // Only this tree's own sub-tools: a card of another branch or of the tool list is refused.
    if (event->source() == this && event->mimeData()->hasFormat(QLatin1String(kDragFormat))) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void ToolDragTree::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->source() == this && event->mimeData()->hasFormat(QLatin1String(kDragFormat))) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void ToolDragTree::dropEvent(QDropEvent* event)
{
    QTreeWidgetItem* root = topLevelItem(0);
    if (event->source() != this || !event->mimeData()->hasFormat(QLatin1String(kDragFormat)) || root == nullptr
        || root->childCount() == 0) {
        event->ignore();
        return;
    }
    QTreeWidgetItem* under = itemAt(event->pos());
    // A drop on a sub-tool targets that row. A drop on the header or on empty space targets the
    // last row; for example, with 4 sub-tools the target is row 3.
    const int row = under != nullptr && under->parent() == root ? root->indexOfChild(under) : root->childCount() - 1;
    const int from = root->indexOfChild(currentItem());
    // When the current item is not a sub-tool (from −1), or the target is its own row, nothing is
    // requested.
    if (from >= 0 && from != row)
        emit SigMoveRequested(from, row);
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void ToolDragTree::MoveCurrentTo(int target)
{
    QTreeWidgetItem* root = topLevelItem(0);
    QTreeWidgetItem* current = currentItem();
    if (root == nullptr || current == nullptr || target < 0 || target >= root->childCount())
        return;
    const int source = root->indexOfChild(current);
    if (source < 0 || source == target)
        return;
    using Pair = QPair<YdToolBox::BaseToolInfo, MODULE_RESULT>;
    auto rowPair = [this, root](int r) {
        auto* c = qobject_cast<ToolItemWidget*>(itemWidget(root->child(r), 0));
        return c != nullptr ? qMakePair(c->GetToolInfo(), c->GetRunResult()) : Pair();
    };
    QList<Pair> order;
    // The rows from min to max are rotated. Example: source 3 to target 1 gives the order [3, 1,
    // 2] written to rows 1–3; source 1 to target 3 gives [2, 3, 1].
    if (target < source) {
        order.append(rowPair(source));
        for (int r = target; r < source; ++r)
            order.append(rowPair(r));
    } else {
        for (int r = source + 1; r <= target; ++r)
            order.append(rowPair(r));
        order.append(rowPair(source));
    }
    const int first = qMin(source, target);
    for (int i = 0; i < order.size(); ++i) {
        QTreeWidgetItem* it = root->child(first + i);
        if (auto* old = qobject_cast<ToolBasicItem*>(itemWidget(it, 0))) {
            old->LeaveBus();
            old->hide(); // replaced, deleted later: not shown meanwhile
        }
        // Each row gets a new card built from the saved tool info, and its run result is restored.
        // The tree takes the card over in setItemWidget.
        auto* card = new ToolItemWidget(order[i].first, nullptr, 6);
        setItemWidget(it, 0, card);
        card->SetRunResult(order[i].second);
        emit SigCardReplaced(it, card);
    }
}
