/*
 * Builds the software log page on the shared log page base, with a level filter, a hidden paging
 * control and the bar's table. When a search ends, or when an export fails, it asks the log store
 * whether it replaced a damaged file; if so, it tells the user how many entries were carried over
 * or lost and where the old file is kept. An export takes the bar's current filters. When they
 * equal the last search's filters, the export thread also gets that search's store mark; otherwise
 * it gets -1. Only the client-log export type is handled from the shared thread-end signal.
 */
#include "YdClientLogWidget.h"

#include <QDir>
#include <climits>
#include <new>

#include "FailureText.h"
#include "LogTableView.h"
#include "LogUpdateThread.h"

#include "ComboWidthFit.h"
#include "TVNCustomComboBox.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomPagingCtrl.h"
#include "YdCoreLog.h"
#include "YdLogOperateThread.h"

YdClientLogWidget::YdClientLogWidget(QWidget* parent)
    : LogPageBase("ClientLog", parent)
{
    // Level 0 is the "All" entry that InitUI selects first, so the stored query starts at the
    // combo's default level.
    m_query.nLogType = 0;
    // The steps run in order and stop at the first failure: the bar built in InitUI must exist
    // before Layout and ConnectBar use it. Any failure drops the bar's layout and throws, so a
    // caller never holds a half-built page.
    if (!InitUI() || !m_bar.Layout(this) || !ConnectBar()
        || !connect(m_bar.table, SIGNAL(SigSearchEnded()), this, SLOT(OnSearchEnded()))) {
        m_bar.DropLayout();
        throw std::bad_alloc();
    }
}

YdClientLogWidget::~YdClientLogWidget()
{
    // The table and the thread are children and wait for their runs when deleted.
}

bool YdClientLogWidget::InitUI()
{
    if (!BuildBar(1))
        return false;
    const QStringList levels = {tr("All"), tr("Track"), tr("Debug"), tr("Information"), tr("Alarm"), tr("Error")};
    // Each entry's data is its index, from 0 for "All" to 5 for "Error".
    for (int level = 0; level < levels.size(); ++level)
        m_bar.typeCombo->addItem(levels.at(level), level);
    m_bar.typeCombo->setCurrentIndex(0);
    ComboWidthFit::Apply(m_bar.typeCombo, LogFilterBar::kTypeComboWidth);
    m_bar.pagingCtrl->setPageSizes({20, 50, 100});
    m_bar.pagingCtrl->setPageSizeIndex(0);
    m_bar.pagingCtrl->setCurrentPage(1);
    m_bar.pagingCtrl->hide();
    return true;
}

void YdClientLogWidget::OnSearchEnded()
{
    ShowStoreRepairs(this);
}

void YdClientLogWidget::ShowStoreRepairs(QWidget* parent)
{
    // Receives the kept file's path as UTF-8, read back with fromUtf8 below.
    char kept[1024] = {};
    long long carried = 0, lost = 0;
    // A result of zero or less means there is no repair to report, so no message shows.
    if (QEB_LOG_TakeStoreRepairsCounted(kept, int(sizeof kept), &carried, &lost) <= 0)
        return;
    QString text;
    // There are three cases. With carried 120 and lost 3, the text names both counts. With carried
    // 120 and lost -1, it says "the other entries" without a count. With carried 0, any nonzero
    // lost, including a negative one, gives the "none could be read" text.
    if (carried > 0) {
        // Counts are clamped to INT_MAX because tr's %n takes an int.
        text = tr("The software log store was damaged. A new store was started with the %n entries that could "
                  "still be read.", "", int(qMin<long long>(carried, INT_MAX)));
        if (lost > 0)
            text += QLatin1Char(' ') + tr("%n entries could not be read.", "", int(qMin<long long>(lost, INT_MAX)));
        else if (lost < 0)
            text += QLatin1Char(' ') + tr("The other entries could not be read.");
    } else if (lost != 0) {
        text = tr("The software log store was damaged and none of its entries could be read. A new store was started.");
    } else {
        text = tr("The software log store was damaged. A new store was started.");
    }
    // The kept path is always named, with the platform's own separators.
    text += QLatin1Char(' ')
            + tr("The damaged file is kept as %1.").arg(QDir::toNativeSeparators(QString::fromUtf8(kept)));
    TVNCustomMessageBox::warning(parent, text, tr("Prompt"));
}

void YdClientLogWidget::OnExportBtnClicked()
{
    const QString path = AskExportPath(QStringLiteral("client_log"));
    if (path.isEmpty())
        return;
    m_exportPath = path;
    LOG_SEARCH_PARAMS params;
    params.dtStart = m_bar.Start();
    params.dtEnd = m_bar.End();
    params.nLogType = m_bar.CurrentType();
    m_operateThread->SetSearchParams(&params);
    // The filters of the last search: the rows its pages showed, not the lines logged since.
    const bool searched = params.dtStart == m_query.dtStart && params.dtEnd == m_query.dtEnd
                          && params.nLogType == m_query.nLogType;
    // -1 is passed when the filters changed after the last search.
    m_operateThread->SetStoreMark(searched ? m_bar.table->Worker()->SearchMark() : -1);
    m_operateThread->SetThreadType(LOG_OPERATE_EXPORT_CLIENT_LOG);
    m_operateThread->SetFilePath(m_exportPath);
    m_operateThread->start(QThread::InheritPriority);
}

void YdClientLogWidget::OnSigLogOperateThreadEnd(int nThreadType, bool bResult, QString strError)
{
    // Other operation types reported on the same thread signal belong to other pages and are
    // ignored.
    if (nThreadType != LOG_OPERATE_EXPORT_CLIENT_LOG)
        return;
    if (!bResult) {
        TVNCustomMessageBox::error(this, tr("Exporting software logs failed: %1.").arg(FailureText::Reason(strError)),
                                   tr("Prompt"));
        // Rows the damaged store could not give: the export is not done, and the user learns why.
        ShowStoreRepairs(this);
        return;
    }
    ShowExportDone(tr("Exporting software logs succeed."));
}
