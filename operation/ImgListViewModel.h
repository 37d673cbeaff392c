#pragma once

#include <QAbstractListModel>

class ImgRecordStore;

// Rows of an image list: the store's published records; the delegate paints from the record.
class ImgListViewModel : public QAbstractListModel
{
public:
    ImgListViewModel(ImgRecordStore* store, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void ClearRecords();
    // Shows no row at once, leaving the store to a pass still under way.
    void HideRecords();
    void PublishRecords();
    void DetachStore();

private:
    ImgRecordStore* m_pStore;
};
