/*
 * Presents the display rows of a LogRecordStore as a four-column table. index() stores the row's
 * LOG_RECORD pointer in each QModelIndex, and data() reads its columns straight from that pointer.
 * Each store call made here is wrapped in a model reset, or in a layout change for sorting, so
 * attached views let go of their indexes around the change. After DetachStore the model has no
 * store and reports no rows.
 */
#include "LogTableViewModel.h"

#include "LogRecordStore.h"

LogTableViewModel::LogTableViewModel(LogRecordStore* store, QObject* parent)
    : QAbstractTableModel(parent)
    , m_store(store)
{
    RetranslateHeaders();
}

void LogTableViewModel::RetranslateHeaders()
{
    m_titles.clear();
    // The column count follows this list, so these four titles make four columns.
    m_titles << tr("No.") << tr("Type") << tr("Time") << tr("Event");
    if (!m_titles.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, m_titles.size() - 1);
}

QModelIndex LogTableViewModel::index(int row, int column, const QModelIndex& parent) const
{
    // A row with no displayed record falls to the base class, whose index carries no pointer, so
    // data() returns nothing for it.
    if (LOG_RECORD* record = m_store ? m_store->RecordAt(row) : nullptr)
        return createIndex(row, column, record);
    return QAbstractTableModel::index(row, column, parent);
}

int LogTableViewModel::rowCount(const QModelIndex&) const
{
    // Without a store, as after DetachStore, the table is empty.
    return m_store ? m_store->RowCount() : 0;
}

int LogTableViewModel::columnCount(const QModelIndex&) const
{
    return m_titles.size();
}

// QT_TR_NOOP only marks the words for translation; tr() translates them at lookup, in the current
// language. For example, "Warning" is shown translated, while a level not in the list is shown as
// written.
QString LogTableViewModel::ShownLevel(const QString& level)
{
    // The store and the exported file keep the words as written; the table shows them in the
    // client's language.
    static const char* const kLevels[] = {QT_TR_NOOP("Info"),  QT_TR_NOOP("Warning"),     QT_TR_NOOP("Error"),
                                          QT_TR_NOOP("Track"), QT_TR_NOOP("Debug"),       QT_TR_NOOP("Information"),
                                          QT_TR_NOOP("Alarm")};
    for (const char* known : kLevels)
        if (level == QLatin1String(known))
            return tr(known);
    return level;
}

QVariant LogTableViewModel::data(const QModelIndex& index, int role) const
{
    // The pointer set by index(); an index made without a record has none.
    const auto* record = static_cast<const LOG_RECORD*>(index.internalPointer());
    if (!record)
        return QVariant();
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case 0: return record->strIndex;
        case 1: return ShownLevel(record->strLevel);
        case 2: return record->strTime;
        case 3: return record->strContent;
        default: return QVariant();
        }
    }
    if (role == Qt::ToolTipRole)
        return index.column() == 3 ? record->strContent : QString();
    return QVariant();
}

QVariant LogTableViewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return m_titles.value(section);
    // Vertical sections are numbered from 1: section 0 shows "1".
    return QString::number(section + 1);
}

Qt::ItemFlags LogTableViewModel::flags(const QModelIndex& index) const
{
    return QAbstractTableModel::flags(index);
}

void LogTableViewModel::DetachStore()
{
    // The reset brackets the nulling so that views drop their record pointers before the store
    // goes away.
    beginResetModel();
    m_store = nullptr;
    endResetModel();
}

void LogTableViewModel::ClearRecords()
{
    if (!m_store)
        return;
    beginResetModel();
    m_store->Clear();
    endResetModel();
}

void LogTableViewModel::HideRecords()
{
    if (!m_store)
        return;
    beginResetModel();
    m_store->Unpublish();
    endResetModel();
}

void LogTableViewModel::PublishRecords()
{
    if (!m_store)
        return;
    beginResetModel();
    m_store->Publish();
    endResetModel();
}

void LogTableViewModel::SortRecords(bool bAscending)
{
    if (!m_store)
        return;
    // A layout change rather than a reset, since rows are only reordered and none are added or
    // removed.
    emit layoutAboutToBeChanged();
    m_store->SetAscending(bAscending);
    emit layoutChanged();
}
