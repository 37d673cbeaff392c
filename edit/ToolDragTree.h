#pragma once

#include <QTreeWidget>

class ToolItemWidget;

// The one-column tree of a branch card: the header on the top-level item, one sub-tool card per
// child. On the editing page sub-tools are reordered by dragging them inside their own branch;
// the branch card writes the move to the camera.
class ToolDragTree : public QTreeWidget
{
    Q_OBJECT
public:
    static const char* const kDragFormat;
    using QTreeWidget::QTreeWidget;

    // Moves the current sub-tool to row target under the top-level item (cards only; the camera
    // order is not touched).
    void MoveCurrentTo(int target);

signals:
    // A sub-tool was dropped: the current one at row from is to go to row to.
    void SigMoveRequested(int from, int to);
    // A sub-tool card was rebuilt on row item by a move.
    void SigCardReplaced(QTreeWidgetItem* item, ToolItemWidget* card);

protected:
    QMimeData* mimeData(const QList<QTreeWidgetItem*> items) const override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};
