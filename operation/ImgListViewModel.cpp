/*
 * Lists the store's published records as rows and puts each record's pointer into its index for
 * the delegate, so data stays empty. Every change to what the store shows goes between
 * beginResetModel and endResetModel, so views drop indexes whose pointers a Clear would leave
 * dangling, then ask rowCount again.
 */
#include "ImgListViewModel.h"

#include "ImgRecordStore.h"

ImgListViewModel::ImgListViewModel(ImgRecordStore* store, QObject* parent)
    : QAbstractListModel(parent)
    , m_pStore(store)
{
}

int ImgListViewModel::rowCount(const QModelIndex&) const
{
    return m_pStore ? m_pStore->RowCount() : 0;
}

QModelIndex ImgListViewModel::index(int row, int column, const QModelIndex& parent) const
{
    IMAGE_RECORD* record = m_pStore ? m_pStore->RecordAt(row) : nullptr;
    if (record && column == 0)
        return createIndex(row, column, record);
    return QAbstractListModel::index(row, column, parent);
}

QVariant ImgListViewModel::data(const QModelIndex&, int) const
{
    return QVariant();
}

void ImgListViewModel::ClearRecords()
{
    if (!m_pStore)
        return;
    beginResetModel();
    m_pStore->Clear();
    endResetModel();
}

void ImgListViewModel::HideRecords()
{
    if (!m_pStore)
        return;
    beginResetModel();
    m_pStore->Unpublish();
    endResetModel();
}

void ImgListViewModel::PublishRecords()
{
    if (!m_pStore)
        return;
    beginResetModel();
    m_pStore->Publish();
    endResetModel();
}

// From here on there are no rows, and ClearRecords, HideRecords and PublishRecords return at once.
void ImgListViewModel::DetachStore()
{
    beginResetModel();
    m_pStore = nullptr;
    endResetModel();
}
