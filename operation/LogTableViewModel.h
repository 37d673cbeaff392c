#pragma once

#include <QAbstractTableModel>
#include <QStringList>

class LogRecordStore;

// The four columns of a log table over a LogRecordStore's published rows.
class LogTableViewModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // A level of a log entry as the table shows it: the known level words translated.
    static QString ShownLevel(const QString& level);
    LogTableViewModel(LogRecordStore* store, QObject* parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void RetranslateHeaders();
    void DetachStore();
    void ClearRecords();
    // Shows no row at once, leaving the store to a pass still under way.
    void HideRecords();
    void PublishRecords();
    void SortRecords(bool bAscending);

private:
    LogRecordStore* m_store = nullptr;
    QStringList m_titles;
};
