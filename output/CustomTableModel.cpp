/*
 * Keeps the format output rows as two maps keyed by row position: single data items in one and
 * arrays in the other. Together the keys cover 0 .. n-1 with no gaps. CellText turns a row into
 * the texts of the five columns. AddItem appends, RemoveItem deletes and then renumbers through
 * FormatOutputRules::CompactRows, and SetOutputData swaps in a whole set. The Set*Item and
 * SetAllSeparators calls edit rows in place without any model signal. Their callers in the view
 * repaint or re-measure afterwards.
 */
#include "CustomTableModel.h"

#include "FormatOutputRules.h"
#include "ZRNInterface.h"

namespace {

// Any language other than "ENG" shows the items' displayText rather than displayTextEng.
bool IsEnglish()
{
    return ZRNInterface::language() == QLatin1String("ENG");
}

} // namespace

CustomTableModel::CustomTableModel(QObject* parent) : QAbstractTableModel(parent)
{
    InitHeaders();
}

CustomTableModel::~CustomTableModel()
{
    // The view connects this to onModelDispose and clears its pointer, so nothing it does later
    // reaches a model that is being destroyed.
    emit dispose();
}

int CustomTableModel::rowCount(const QModelIndex&) const
{
    return m_dataRows.size() + m_arrayRows.size();
}

int CustomTableModel::columnCount(const QModelIndex&) const
{
    return m_headers.size();
}

QString CustomTableModel::CellText(int row, int column) const
{
    const bool english = IsEnglish();
    // A position is either a single row or an array row, never both, so the data map is checked
    // first.
    if (m_dataRows.contains(row)) {
        const FormatDataItem& item = m_dataRows[row];
        switch (column) {
        case ColumnData:
            return FormatOutputRules::DisplayText(item, english);
        case ColumnLength: {
            const FormatOutputRules::ValueFormat format = FormatOutputRules::FormatOf(item.path);
            // Only integer and real formats show a hint; for a path holding "%5d" the cell reads
            // "Valid Input : [0-10]".
            return FormatOutputRules::IsNumeric(format)
                       ? tr("Valid Input : %1").arg(FormatOutputRules::WidthHint(format))
                       : QString();
        }
        case ColumnSeparator:
            return item.separator;
        default:
            return QString();
        }
    }
    // anything else reads as an array row (an empty one when the position is in neither map)
    const FormatArrayItem array = m_arrayRows.value(row);
    switch (column) {
    case ColumnData: {
        // Elements are appended in key order, each followed by its own separator.
        QString text = tr("Array:");
        for (const FormatDataItem& e : array.elements)
            text += FormatOutputRules::DisplayText(e, english) + e.separator;
        return text;
    }
    case ColumnSeparator:
        return array.separator;
    default:
        return QString();
    }
}

QVariant CustomTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.column() < 0 || index.model() == nullptr)
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        if (index.column() == ColumnNo)
            return index.row() + 1;
        if (index.column() == ColumnEdit)
            return QVariant();
        return CellText(index.row(), index.column());
    }
    if (role == Qt::TextAlignmentRole && index.column() != ColumnData)
        return int(Qt::AlignCenter);
    return QVariant();
}

QVariant CustomTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section >= 0 && section < m_headers.size())
        return m_headers.at(section);
    return QVariant();
}

Qt::ItemFlags CustomTableModel::flags(const QModelIndex& index) const
{
    return QAbstractTableModel::flags(index);
}

void CustomTableModel::AddItem(bool isArray, const void* entry)
{
    if (entry == nullptr)
        return;
    const int n = rowCount();
    // Qt requires beginInsertRows before the maps change; the new row takes key n, the current
    // count, which keeps the keys dense.
    beginInsertRows(QModelIndex(), n, n);
    if (isArray) {
        const FormatArrayItem* given = static_cast<const FormatArrayItem*>(entry);
        FormatArrayItem copy;
        // The array's element keys are renumbered to 0 .. m-1 whatever keys the caller used.
        copy.elements = FormatOutputRules::Rekeyed(given->elements);
        copy.separator = given->separator;
        m_arrayRows.insert(n, copy);
    } else {
        m_dataRows.insert(n, *static_cast<const FormatDataItem*>(entry));
    }
    endInsertRows();
}

void CustomTableModel::RemoveItem(int row)
{
    // A reset is used rather than a row removal because compacting renumbers every later row. A
    // row in neither map still compacts and resets.
    beginResetModel();
    if (m_dataRows.contains(row))
        m_dataRows.remove(row);
    else if (m_arrayRows.contains(row))
        m_arrayRows.remove(row);
    CompactRows();
    endResetModel();
}

void CustomTableModel::CompactRows()
{
    FormatOutputRules::CompactRows(&m_dataRows, &m_arrayRows);
}

void CustomTableModel::SetDataItem(int row, const FormatDataItem& item)
{
    m_dataRows.insert(row, item);
}

void CustomTableModel::SetArrayItem(int row, const FormatArrayItem& item)
{
    m_arrayRows.insert(row, item);
}

void CustomTableModel::SetAllSeparators(const QString& separator)
{
    // The maps are copied out, changed by the shared rule, and copied back, so the rule stays
    // independent of this model.
    FormatOutputData data{m_dataRows, m_arrayRows};
    FormatOutputRules::SetAllSeparators(&data, separator);
    m_dataRows = data.dataItems;
    m_arrayRows = data.arrayItems;
}

FormatOutputData CustomTableModel::OutputData() const
{
    return FormatOutputData{m_dataRows, m_arrayRows};
}

void CustomTableModel::SetOutputData(const FormatOutputData& data)
{
    beginResetModel();
    m_dataRows = data.dataItems;
    m_arrayRows = data.arrayItems;
    endResetModel();
}

void CustomTableModel::Clear()
{
    SetOutputData(FormatOutputData());
}

void CustomTableModel::InitHeaders()
{
    m_headers.clear();
    // The order must match the Column enum. tr runs on every call, so calling this again after a
    // language change gives translated headers.
    m_headers << tr("No.") << tr("Data") << tr("Length Regularity") << tr("Separator") << tr("Edit");
    if (rowCount() > 0 || !m_headers.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, m_headers.size() - 1);
}
