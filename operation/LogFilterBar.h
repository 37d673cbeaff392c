#pragma once

#include <QCoreApplication>
#include <QDateTime>

#include "YdControlTypes.h"

class QHBoxLayout;
class QVBoxLayout;
class QWidget;
class LogTableView;
class TVNCustomCalendar;
class TVNCustomComboBox;
class TVNCustomLabel;
class TVNCustomPagingCtrl;
class TVNCustomPushButton;

// The widgets the two log pages share: the filter row (type, Search, Export, Extend), the period
// row under it (shown after Extend), the table and the paging control, built on the page and laid
// out the same way.
class LogFilterBar
{
    Q_DECLARE_TR_FUNCTIONS(LogFilterBar)

public:
    // The type combo's width, widened by the pages where an entry needs more.
    static constexpr int kTypeComboWidth = 88;
    // The narrowest the table gets on a small desktop.
    static constexpr int kMinTableWidth = 360;
    // The lowest it gets: its header and a few rows.
    static constexpr int kMinTableHeight = 200;

    // Widgets are children of page; the table is of the given kind. False when one is missing.
    bool Build(QWidget* page, int tableKind);
    // Row and main layout; the main layout becomes the page's.
    bool Layout(QWidget* page);
    // Shows or hides the period row and turns the Extend button into "Pick up" and back.
    void SetExtended(bool extended);
    bool IsExtended() const { return m_extended; }
    // The calendar's period when extended, else everything from 1970 to 2100.
    QDateTime Start() const;
    QDateTime End() const;
    // Item data of the combo's current entry (0 without one).
    int CurrentType() const;
    // Search: page 1 of the filters as they stand now (paging keeps them until the next Search).
    void StartSearch(LOG_SEARCH_PARAMS* query, int* currentPage);
    // A total from the table: paging for 1 or more, otherwise no paging and "No data.".
    void ShowTotal(QWidget* page, int total);
    // Deletes the main layout (a failed construction).
    void DropLayout();

    TVNCustomLabel* periodLabel = nullptr;
    TVNCustomCalendar* calendar = nullptr;
    TVNCustomLabel* typeLabel = nullptr;
    TVNCustomComboBox* typeCombo = nullptr;
    TVNCustomPushButton* searchButton = nullptr;
    TVNCustomPushButton* exportButton = nullptr;
    TVNCustomPushButton* extendButton = nullptr;
    LogTableView* table = nullptr;
    TVNCustomPagingCtrl* pagingCtrl = nullptr;
    QHBoxLayout* rowLayout = nullptr;
    // The period's line of its own: beside the filter row it would make the page wider than a
    // small desktop's dialog (and every other page with it, their stack being as wide as the widest).
    QWidget* periodRow = nullptr;
    QVBoxLayout* mainLayout = nullptr;

private:
    bool m_extended = false;
};
