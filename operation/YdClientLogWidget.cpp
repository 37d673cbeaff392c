#include "YdClientLogWidget.h"

#include <QDir>
#include <QtDebug>
#include <new>

#include "LogTableView.h"
#include "TVNCustom.h"
#include "TVNCustomComboBox.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomPagingCtrl.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomSaveDoneHintDlg.h"
#include "YdCoreLog.h"
#include "YdLogOperateThread.h"

YdClientLogWidget::YdClientLogWidget(QWidget* parent)
    : QWidget(parent)
{
    m_query.nLogType = 0;
    if (!InitUI() || !m_bar.Layout(this) || !InitConnect()) {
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
    if (!m_bar.Build(this, 1))
        return false;
    const QStringList levels = {tr("All"), tr("Track"), tr("Debug"), tr("Information"), tr("Alarm"), tr("Error")};
    for (int level = 0; level < levels.size(); ++level)
        m_bar.typeCombo->addItem(levels.at(level), level);
    m_bar.typeCombo->setCurrentIndex(0);
    m_bar.pagingCtrl->setPageSizes({20, 50, 100});
    m_bar.pagingCtrl->setPageSizeIndex(0);
    m_bar.pagingCtrl->setCurrentPage(1);
    m_bar.pagingCtrl->hide();
    m_operateThread = new YdLogOperateThread(this);
    return m_operateThread != nullptr;
}

bool YdClientLogWidget::InitConnect()
{
    return connect(m_bar.pagingCtrl, SIGNAL(currentChange(int, int)), this, SLOT(OnCurrentPageChange(int, int)))
        && connect(m_bar.pagingCtrl, SIGNAL(pageNumberChange(int)), this, SLOT(OnPageNumberChange(int)))
        && connect(m_bar.table, SIGNAL(SigLogTotalNumChanged(int)), this, SLOT(OnSigLogTotalNumChanged(int)))
        && connect(m_bar.table, SIGNAL(SigLogUpdateError(QString)), this, SLOT(OnSigLogUpdateError(QString)))
        && connect(m_bar.table, SIGNAL(SigSearchEnded()), this, SLOT(OnSearchEnded()))
        && connect(m_bar.searchButton, SIGNAL(clicked()), this, SLOT(OnSearchBtnClicked()))
        && connect(m_bar.exportButton, SIGNAL(clicked()), this, SLOT(OnExportBtnClicked()))
        && connect(m_operateThread, SIGNAL(SigLogOperateThreadEnd(int, bool, QString)), this,
                   SLOT(OnSigLogOperateThreadEnd(int, bool, QString)))
        && connect(m_bar.extendButton, SIGNAL(clicked()), this, SLOT(OnBtnExtendClicked()));
}

void YdClientLogWidget::RefreshClientLog()
{
    m_query.nPageNo = m_currentPage;
    m_query.nPageSize = m_pageSize;
    YD_CORE_LOG(1, "YdClientLogWidget::RefreshClientLog", "Search ClientLog Page %d PageSize %d LogType %d",
                m_currentPage, m_pageSize, m_query.nLogType);
    m_bar.table->SearchLog(&m_query);
}

void YdClientLogWidget::OnBtnExtendClicked()
{
    m_bar.SetExtended(!m_bar.IsExtended());
}

void YdClientLogWidget::OnSearchBtnClicked()
{
    m_bar.StartSearch(&m_query, &m_currentPage);
    RefreshClientLog();
}

void YdClientLogWidget::OnCurrentPageChange(int nCurPage, int nPrePage)
{
    m_currentPage = nCurPage;
    if (nPrePage > m_bar.pagingCtrl->pageCount()) {
        YD_CORE_LOG(1, "YdClientLogWidget::OnCurrentPageChange", "PrePage > PageCount");
        return;
    }
    RefreshClientLog();
}

void YdClientLogWidget::OnPageNumberChange(int nPageNumber)
{
    m_pageSize = nPageNumber;
    RefreshClientLog();
}

void YdClientLogWidget::OnSigLogTotalNumChanged(int nLogTotalNum)
{
    qDebug("LogTotalNumChanged %d", nLogTotalNum);
    m_bar.ShowTotal(this, nLogTotalNum);
}

void YdClientLogWidget::OnSigLogUpdateError(QString strError)
{
    TVNCustomMessageBox::error(this, strError, tr("Prompt"));
}

void YdClientLogWidget::OnSearchEnded()
{
    // The store replaces a damaged file as it meets it; the user learns where the old lines are.
    char kept[1024] = {};
    if (QEB_LOG_TakeStoreRepairs(kept, int(sizeof kept)) > 0)
        TVNCustomMessageBox::warning(this,
                                     tr("The software log store was damaged. It was kept as %1 and a new store was "
                                        "started; the logs written before are in the kept file.")
                                         .arg(QDir::toNativeSeparators(QString::fromUtf8(kept))),
                                     tr("Prompt"));
}

void YdClientLogWidget::OnExportBtnClicked()
{
    const QString path = TVNCustom::getSaveFileName(this, tr("Export Log"), QString(), QStringLiteral("client_log"),
                                                    tr("Log") + QStringLiteral("(*.json)"), QStringLiteral("json"));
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
        return;
    }
    TVNCustomSaveDoneHintDlg dialog(this, QString(), QString());
    dialog.SetMsgText(tr("Exporting software logs succeed."), QDir::toNativeSeparators(m_exportPath), false);
    dialog.exec();
}
