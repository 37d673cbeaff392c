#pragma once

#include <QPixmap>
#include <QStyledItemDelegate>

// Paints one test-image cell: drop marker, thumbnail, close icon under the mouse, selection
// frame and the OK / NG tag of the image's last run.
class QImageListViewItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    enum { kCellWidth = 128, kCellHeight = 94 };

    explicit QImageListViewItemDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QPixmap m_closeNormal;
    QPixmap m_closeHover;
};
