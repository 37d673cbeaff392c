/*
 * Builds the log pages' shared filter widgets on a page in two steps. Build creates and sizes them
 * as the page's children. Layout then arranges them in a row layout inside a main layout that the
 * page takes over, so it must follow Build. SetExtended, Start and End switch between the
 * calendar's period and the full range, depending on m_extended.
 */
#include "LogFilterBar.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "LogTableView.h"
#include "TVNCustomCalendar.h"
#include "TVNCustomComboBox.h"
#include "TVNCustomLabel.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomPagingCtrl.h"
#include "TVNCustomPushButton.h"

namespace {
const char kGrey[] = "#666666";
// Ends of the calendar's selectable range, and the period searched while the period row is hidden.
QDateTime First() { return QDateTime(QDate(1970, 1, 1), QTime(0, 0, 0)); }
QDateTime Last() { return QDateTime(QDate(2100, 1, 1), QTime(0, 0, 0)); }

TVNCustomLabel* MakeLabel(QWidget* page, const QString& text, const QFont& font)
{
    auto* label = new TVNCustomLabel(page);
    // Every label is 32 high, the same height as the calendar, combo and buttons beside it.
    label->setFixedHeight(32);
    label->setText(text);
    label->setFont(font);
    label->cSetFontColor(kGrey, 0, QStringList());
    return label;
}

TVNCustomPushButton* MakeButton(QWidget* page, const QString& text, const char* selector)
{
    auto* button = new TVNCustomPushButton(text, page);
    button->cSetStyleSelector(QString::fromLatin1(selector));
    return button;
}
} // namespace

bool LogFilterBar::Build(QWidget* page, int tableKind)
{
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPixelSize(14);
    periodLabel = MakeLabel(page, tr("Time Period"), font);
    periodLabel->hide();

    // Preset to the 24 hours up to now; hidden until Layout places it in the period row.
    calendar = new TVNCustomCalendar(page, 3);
    calendar->setFixedHeight(32);
    calendar->cSetDateFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    calendar->cSetDateTimeSelectRange(First(), Last());
    const QDateTime now = QDateTime::currentDateTime();
    calendar->cSetStartDateTime(now.addDays(-1));
    calendar->cSetEndDateTime(now);
    calendar->hide();

    typeLabel = MakeLabel(page, tr("Type"), font);
    typeCombo = new TVNCustomComboBox(page, 2, false);
    typeCombo->setFixedSize(kTypeComboWidth, 32);

    searchButton = MakeButton(page, tr("Search"), "OT_Btn_Orangle_Main");
    // 66 wide unless the text (translated, or in a wider font) needs more.
    searchButton->setFixedSize(qMax(66, searchButton->sizeHint().width()), 32);
    exportButton = MakeButton(page, tr("Export"), "OT_Btn_White_Sub");
    exportButton->setFixedSize(qMax(66, exportButton->sizeHint().width()), 32);
    extendButton = MakeButton(page, QString(), "OT_Btn_WhiteBakground");
    extendButton->setFixedHeight(32);
    // Called before periodRow exists, which SetExtended allows for; it needs extendButton, so it
    // cannot come earlier.
    SetExtended(false);
    // The row's buttons keep their whole text however narrow the page gets.
    for (TVNCustomPushButton* button : {searchButton, exportButton, extendButton})
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    table = new LogTableView(page, tableKind);
    // As wide as the filter row above it and the paging bar below; narrower on a small desktop, so
    // that the filter row, not the table, sets how wide the page must be.
    // 480 high at most; lower where the page has less room (the period's line shown under the
    // filter row), so the paging bar stays under its last row and the page within the dialog.
    table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    table->setMinimumHeight(kMinTableHeight);
    table->setMaximumHeight(480);
    table->setMinimumWidth(kMinTableWidth);
    table->AdjustColumnModes();

    pagingCtrl = new TVNCustomPagingCtrl(page);
    return periodLabel && calendar && typeLabel && typeCombo && searchButton && exportButton && extendButton
        && table && pagingCtrl;
}

bool LogFilterBar::Layout(QWidget* page)
{
    // Type label and combo sit on the left; the stretch pushes Search, Export and Extend to the
    // right edge, 8 pixels apart.
    rowLayout = new QHBoxLayout;
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(0);
    rowLayout->addWidget(typeLabel);
    rowLayout->addSpacing(8);
    rowLayout->addWidget(typeCombo);
    rowLayout->addStretch();
    rowLayout->addWidget(searchButton);
    rowLayout->addSpacing(8);
    rowLayout->addWidget(exportButton);
    rowLayout->addSpacing(8);
    rowLayout->addWidget(extendButton);

    mainLayout = new QVBoxLayout;
    // Top to bottom: the filter row, the period row with 12 pixels above it, 24 pixels, the table,
    // 12 pixels, then the paging control.
    mainLayout->setContentsMargins(24, 16, 24, 12);
    mainLayout->setSpacing(0);
    mainLayout->addLayout(rowLayout);
    periodRow = new QWidget(page);
    auto* periodLayout = new QHBoxLayout(periodRow);
    periodLayout->setContentsMargins(0, 12, 0, 0);
    periodLayout->setSpacing(0);
    periodLayout->addWidget(periodLabel);
    periodLayout->addSpacing(8);
    periodLayout->addWidget(calendar);
    periodLayout->addStretch();
    // Shown here, so that from now on their visibility follows periodRow alone.
    periodLabel->show();
    calendar->show();
    periodRow->setVisible(m_extended);
    mainLayout->addWidget(periodRow);
    mainLayout->addSpacing(24);
    mainLayout->addWidget(table);
    mainLayout->addSpacing(12);
    mainLayout->addWidget(pagingCtrl);
    // The page then owns the main layout, and through it the row layout.
    page->setLayout(mainLayout);
    return true;
}

void LogFilterBar::DropLayout()
{
    // Deleting the main layout also deletes the nested row layout, so that pointer is only
    // cleared; the widgets stay as children of the page.
    delete mainLayout;
    mainLayout = nullptr;
    rowLayout = nullptr;
}

void LogFilterBar::SetExtended(bool extended)
{
    m_extended = extended;
    if (periodRow != nullptr)
        periodRow->setVisible(extended);
    extendButton->setText(extended ? tr("Pick up") : tr("Extend"));
    extendButton->cSetIcon(extended ? QStringLiteral(":/Client/VextraClient/icon_arrow_up_normal.png")
                                    : QStringLiteral(":/Client/VextraClient/icon_arrow_down_normal.png"));
    extendButton->cSetIconAlign(Qt::AlignRight);
}

QDateTime LogFilterBar::Start() const
{
    // Without the period row, a search spans First to Last, whatever the calendar shows.
    return m_extended ? calendar->cGetStartDateTime() : First();
}

QDateTime LogFilterBar::End() const
{
    return m_extended ? calendar->cGetEndDateTime() : Last();
}

int LogFilterBar::CurrentType() const
{
    // An entry whose data is not numeric also gives 0, through toInt.
    return typeCombo->currentIndex() < 0 ? 0 : typeCombo->currentData().toInt();
}

void LogFilterBar::StartSearch(LOG_SEARCH_PARAMS* query, int* currentPage)
{
    *currentPage = 1;
    pagingCtrl->setCurrentPage(1);
    query->dtStart = Start();
    query->dtEnd = End();
    query->nLogType = CurrentType();
}

void LogFilterBar::ShowTotal(QWidget* page, int total)
{
    if (total >= 1) {
        pagingCtrl->setTotalCount(total);
        pagingCtrl->setVisible(true);
        return;
    }
    pagingCtrl->setVisible(false);
    TVNCustomMessageBox::information(page, tr("No data."), tr("Prompt"));
}
