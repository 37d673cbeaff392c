#pragma once

#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include "YdIOLineInfo.h"
#include "YdPluginCallbacks.h"

class QComboBox;
class QLabel;
class QSpinBox;
class QTableWidget;

// The IO lines as a table (name, mode, triggering event, debounce time, polarity) with the
// polarity choice and the sync time above it. Rows are updated in place: the client reloads
// every line from inside the value callback, while the widget that reported the change is still
// on the stack, so no row widget is ever deleted during an update.
class YdIOLinePage : public QWidget
{
    Q_OBJECT

public:
    enum Column { ColName, ColMode, ColTrigger, ColDebounce, ColPolarity, ColumnCount };

    explicit YdIOLinePage(QWidget* parent = nullptr);

    void SetCallback(YdIOValueCallback callback, void* user);
    void SetLines(const QList<IO_LINE_INFO>& lines);
    void SetPolarity(const QStringList& options, const QString& current);
    void SetSyncTime(const QStringList& range, const QString& current);
    void SetLineCount(qint64 count);
    // Shows the last data again.
    void ShowData();

    QTableWidget* Table() const { return m_table; }

protected:
    void changeEvent(QEvent* event) override;

private:
    struct Row
    {
        QComboBox* mode = nullptr;
        QComboBox* trigger = nullptr;
        QSpinBox* debounce = nullptr;
    };
    void Report(int kind, const QString& feature, int value);
    void EnsureRows(int count);
    void FillRow(int row, const IO_LINE_INFO& line);
    void Retranslate();

    YdIOValueCallback m_callback = nullptr;
    void* m_user = nullptr;
    QList<IO_LINE_INFO> m_lines;
    QStringList m_polarityOptions;
    QString m_polarity;
    QStringList m_syncRange;
    QString m_sync;
    qint64 m_count = 0;
    QList<Row> m_rows;
    QTableWidget* m_table = nullptr;
    QLabel* m_countLabel = nullptr;
    QLabel* m_polarityLabel = nullptr;
    QComboBox* m_polarityBox = nullptr;
    QLabel* m_syncLabel = nullptr;
};
