#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include "FormatOutputTypes.h"

// Rows of the format output as a five-column table. Read-only for the view: the persistent cell
// editors change it through the operations below. Row keys stay dense (0 .. n-1).
class CustomTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { ColumnNo = 0, ColumnData, ColumnLength, ColumnSeparator, ColumnEdit, ColumnCount };

    explicit CustomTableModel(QObject* parent = nullptr);
    ~CustomTableModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // entry is a FormatArrayItem when isArray, else a FormatDataItem; appended as the last row.
    void AddItem(bool isArray, const void* entry);
    void RemoveItem(int row);
    void CompactRows();
    void SetDataItem(int row, const FormatDataItem& item);
    void SetArrayItem(int row, const FormatArrayItem& item);
    void SetAllSeparators(const QString& separator);
    FormatOutputData OutputData() const;
    void SetOutputData(const FormatOutputData& data);
    void Clear();
    bool IsDataRow(int row) const { return m_dataRows.contains(row); }
    FormatDataItem DataItem(int row) const { return m_dataRows.value(row); }
    FormatArrayItem ArrayItem(int row) const { return m_arrayRows.value(row); }
    void InitHeaders();

signals:
    void dispose();

private:
    QString CellText(int row, int column) const;

    QMap<int, FormatDataItem> m_dataRows;
    QMap<int, FormatArrayItem> m_arrayRows;
    QStringList m_headers;
};
