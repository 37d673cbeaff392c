#include "YdClientLogWidget.h"

#include <QDir>
#include <new>

#include "LogTableView.h"

#include "TVNCustomComboBox.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomPagingCtrl.h"
#include "YdCoreLog.h"
#include "YdLogOperateThread.h"

YdClientLogWidget::YdClientLogWidget(QWidget* parent)
    : LogPageBase("ClientLog", parent)
{
    m_query.nLogType = 0;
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
    for (int level = 0; level < levels.size(); ++level)
        m_bar.typeCombo->addItem(levels.at(level), level);
    m_bar.typeCombo->setCurrentIndex(0);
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
    char kept[1024] = {};
    if (QEB_LOG_TakeStoreRepairs(kept, int(sizeof kept)) > 0)
        TVNCustomMessageBox::warning(parent,
                                     tr("The software log store was damaged. It was kept as %1 and a new store was "
                                        "started; the logs written before are in the kept file.")
                                         .arg(QDir::toNativeSeparators(QString::fromUtf8(kept))),
                                     tr("Prompt"));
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
    m_operateThread->SetThreadType(LOG_OPERATE_EXPORT_CLIENT_LOG);
    m_operateThread->SetFilePath(m_exportPath);
    m_operateThread->start(QThread::InheritPriority);
}

void YdClientLogWidget::OnSigLogOperateThreadEnd(int nThreadType, bool bResult, QString)
{
    if (nThreadType != LOG_OPERATE_EXPORT_CLIENT_LOG)
        return;
    if (!bResult) {
        TVNCustomMessageBox::error(this, tr("Exporting software logs failed."), tr("Prompt"));
        // Rows the damaged store could not give: the export is not done, and the user learns why.
        ShowStoreRepairs(this);
        return;
    }
    ShowExportDone(tr("Exporting software logs succeed."));
}
