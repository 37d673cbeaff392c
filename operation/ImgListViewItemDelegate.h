#pragma once

#include <QAbstractItemDelegate>
#include <QPixmap>

struct IMAGE_RECORD;

// Paints one image cell: the thumbnail, a dark band with the OK/NG tag, name and date, and a
// frame with a check mark when selected.
class ImgListViewItemDelegate : public QAbstractItemDelegate
{
public:
    explicit ImgListViewItemDelegate(QObject* parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static IMAGE_RECORD* RecordOf(const QModelIndex& index);
    static QString TagText(const QString& runStatus);

private:
    QPixmap m_checked;
};
