/*
 * Exposes the store's shown list as a flat list model whose indexes carry the item pointer, so the
 * delegate paints straight from the item and data returns an empty value for every role. Every
 * change brackets a store call with beginResetModel and endResetModel, so views re-query all rows.
 * A null store gives zero rows and turns the mutators into no-ops.
 */
#include "QImageListViewModel.h"

#include "QImageListViewData.h"
#include "QImageListViewItem.h"

QImageListViewModel::QImageListViewModel(QImageListViewData* store, QObject* parent)
    : QAbstractListModel(parent)
    , m_store(store)
{
}

QModelIndex QImageListViewModel::index(int row, int column, const QModelIndex& parent) const
{
    // A row with no shown item falls back to the base index, which carries no item pointer, so the
    // delegate paints nothing for it.
    if (m_store != nullptr)
        if (QImageListViewItem* item = m_store->ItemAt(row))
            return createIndex(row, column, item);
    return QAbstractListModel::index(row, column, parent);
}

int QImageListViewModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || m_store == nullptr)
        return 0;
    return m_store->Count();
}

QVariant QImageListViewModel::data(const QModelIndex&, int) const
{
    return QVariant();
}

void QImageListViewModel::AddTestImage(const QString& name, const QImage& image)
{
    if (m_store == nullptr)
        return;
    QImageListViewItem* item = m_store->NewItem();
    // Taken before AppendItem, so the first image is numbered "0".
    item->indexText = QString::number(m_store->SourceCount());
    item->name = name;
    // "a.b.png" gives "png"; a name without a dot gives an empty type.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    item->typeText = dot >= 0 ? name.mid(dot + 1) : QString();
    item->state = -1;
    item->thumbnail = image;
    m_store->AppendItem(item);
    beginResetModel();
    // Sync runs inside the reset so views only see the new shown list after beginResetModel.
    m_store->Sync();
    endResetModel();
}

void QImageListViewModel::ClearItems()
{
    beginResetModel();
    if (m_store != nullptr)
        m_store->Clear();
    endResetModel();
}

void QImageListViewModel::RemoveItem(int row)
{
    beginResetModel();
    if (m_store != nullptr)
        m_store->RemoveAt(row);
    endResetModel();
}

void QImageListViewModel::Refresh()
{
    beginResetModel();
    if (m_store != nullptr)
        m_store->Sync();
    endResetModel();
}

void QImageListViewModel::SetItemState(int row, int state)
{
    beginResetModel();
    if (m_store != nullptr) {
        if (QImageListViewItem* item = m_store->ItemAt(row))
            item->state = state;
        // Sync also frees any items retired since the last one.
        m_store->Sync();
    }
    endResetModel();
}

void QImageListViewModel::MoveItem(int from, int to)
{
    beginResetModel();
    if (m_store != nullptr)
        m_store->MoveItem(from, to, m_store->ItemAt(from));
    endResetModel();
}

void QImageListViewModel::SetDropMarker(int row, int marker)
{
    if (m_store == nullptr)
        return;
    // Every other row's marker is cleared, so at most one shows, and a row out of range clears
    // them all; no model signal is sent.
    for (int i = 0; i < m_store->Count(); ++i)
        m_store->ItemAt(i)->dropMarker = i == row ? marker : 0;
}

QString QImageListViewModel::GetItemName(int row) const
{
    const QImageListViewItem* item = m_store ? m_store->ItemAt(row) : nullptr;
    return item ? item->name : QString();
}

void QImageListViewModel::DetachStore()
{
    // Detaching is a reset to a null store, after which the model has no rows.
    SetStore(nullptr);
}

void QImageListViewModel::SetStore(QImageListViewData* store)
{
    beginResetModel();
    m_store = store;
    endResetModel();
}
