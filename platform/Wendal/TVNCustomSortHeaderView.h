#pragma once

#include <QHeaderView>
#include <QMap>

// Header whose sortable columns flip their direction on a click and report it; clicks on other
// columns report nothing.
class TVNCustomSortHeaderView : public QHeaderView
{
    Q_OBJECT
public:
    explicit TVNCustomSortHeaderView(QWidget* table);

    void enableSort(int column, bool enable);
    bool isSortEnabled(int column) const { return m_rules.contains(column); }
    void setSortRule(int column, bool ascending);
    bool sortRule(int column) const { return m_rules.value(column, true); }
    void showSortIcon(int column);
    int sortIconColumn() const { return m_iconColumn; }

signals:
    void SigSortByColumn(int column, bool ascending);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private slots:
    void OnSectionClicked(int logicalIndex);

private:
    QMap<int, bool> m_rules; // sortable column -> ascending
    int m_iconColumn = -1;
};
