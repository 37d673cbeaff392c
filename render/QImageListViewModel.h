#pragma once

#include <QAbstractListModel>
#include <QImage>

class QImageListViewData;

// Rows of the test-image strip: the store's shown list. Every change is signalled as a reset;
// painting reads the item through the index's internal pointer.
class QImageListViewModel : public QAbstractListModel
{
    Q_OBJECT

public:
    QImageListViewModel(QImageListViewData* store, QObject* parent);

    QModelIndex index(int row, int column = 0, const QModelIndex& parent = QModelIndex()) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void AddTestImage(const QString& name, const QImage& image);
    void ClearItems();
    void RemoveItem(int row);
    void Refresh();
    void SetItemState(int row, int state);
    void SetDropMarker(int row, int marker);
    // The item at row `from` moves to row `to` (0-based).
    void MoveItem(int from, int to);
    QString GetItemName(int row) const;
    void DetachStore();
    // The rows of another store from now on (the view changes stores under a running load).
    void SetStore(QImageListViewData* store);

private:
    QImageListViewData* m_store;
};
