#include "ToolDragTree.h"

#include <QDataStream>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>

#include "ToolItemWidget.h"

const char* const ToolDragTree::kDragFormat = "OTZRNDragBranchWidgetFormat";

QMimeData* ToolDragTree::mimeData(const QList<QTreeWidgetItem*> items) const
{
    if (items.size() != 1)
        return nullptr;
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out << qint64(reinterpret_cast<quintptr>(items.first()));
    auto* data = new QMimeData;
    data->setData(QLatin1String(kDragFormat), payload);
    return data;
}

void ToolDragTree::startDrag(Qt::DropActions)
{
    QTreeWidgetItem* current = currentItem();
    if (current == nullptr)
        return;
    QMimeData* data = mimeData({current});
    if (data == nullptr)
        return;
    auto* drag = new QDrag(this);
    if (auto* card = qobject_cast<ToolBasicItem*>(itemWidget(current, 0))) {
        QPixmap picture(card->size());
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        p.setOpacity(0.3);
        card->render(&p, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        p.end();
        drag->setPixmap(picture);
    }
    drag->setMimeData(data);
    drag->setHotSpot(viewport()->mapFromGlobal(QCursor::pos()) - visualItemRect(current).topLeft());
    drag->exec(Qt::MoveAction);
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
    const int row = under != nullptr && under->parent() == root ? root->indexOfChild(under) : root->childCount() - 1;
    MoveCurrentTo(row);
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
        if (auto* old = qobject_cast<ToolBasicItem*>(itemWidget(it, 0)))
            old->LeaveBus();
        auto* card = new ToolItemWidget(order[i].first, nullptr, 6);
        setItemWidget(it, 0, card);
        card->SetRunResult(order[i].second);
        emit SigCardReplaced(it, card);
    }
}
