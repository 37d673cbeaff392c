/*
 * Implements what both log pages share: BuildBar creates the filter bar and the export worker, and
 * ConnectBar wires the bar's paging, search, extend and export controls, the table's total and
 * error signals and the worker's end signal to this page. Search, page and page-size changes all
 * lead to Refresh, which writes the current page and page size into m_query and hands it to the
 * table. BuildBar has to run before ConnectBar, because ConnectBar connects the worker BuildBar
 * creates. Each page supplies the export click and the worker's end.
 */
#include "LogPageBase.h"

#include <QDir>

#include "LogTableView.h"
#include "LogUpdateThread.h"
#include "TVNCustom.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomPagingCtrl.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomSaveDoneHintDlg.h"
#include "YdCoreLog.h"
#include "YdLogOperateThread.h"
#include "YdWorkHold.h"
#include "YdWindowTickets.h"

// Only the pointer is kept, so logName must outlive the page; a string literal does.
LogPageBase::LogPageBase(const char* logName, QWidget* parent) : QWidget(parent), m_logName(logName) {}

LogPageBase::~LogPageBase()
{
    // However the page goes (with Operation Management or on its own), a delete or export the
    // camera holds goes on without it and is the application's until its end.
    YdWorkHold::HandOver(this);
}

bool LogPageBase::BuildBar(int tableKind)
{
    // On failure no worker is made and m_operateThread stays null, so ConnectBar's worker
    // connection would fail.
    if (!m_bar.Build(this, tableKind))
        return false;
    // The worker is a child of the page and is bound to the camera of the window that holds the
    // page when the bar is built.
    m_operateThread = new YdLogOperateThread(this, YdWindowTickets::CameraOf(this));
    // Registered here so that the destructor's HandOver can pass this worker on.
    YdWorkHold::MarkWork(m_operateThread);
    return true;
}

bool LogPageBase::ConnectBar()
{
    // The && chain stops at the first connect that fails, so the connections after it are not made
    // and false is returned.
    return connect(m_bar.pagingCtrl, SIGNAL(currentChange(int, int)), this, SLOT(OnCurrentPageChange(int, int)))
        && connect(m_bar.pagingCtrl, SIGNAL(pageNumberChange(int)), this, SLOT(OnPageNumberChange(int)))
        && connect(m_bar.table, SIGNAL(SigLogTotalNumChanged(int)), this, SLOT(OnSigLogTotalNumChanged(int)))
        && connect(m_bar.table, SIGNAL(SigLogUpdateError(QString)), this, SLOT(OnSigLogUpdateError(QString)))
        && connect(m_bar.searchButton, SIGNAL(clicked()), this, SLOT(OnSearchBtnClicked()))
        && connect(m_bar.exportButton, SIGNAL(clicked()), this, SLOT(OnExportBtnClicked()))
        && connect(m_operateThread, SIGNAL(SigLogOperateThreadEnd(int, bool, QString)), this,
                   SLOT(OnSigLogOperateThreadEnd(int, bool, QString)))
        && connect(m_bar.extendButton, SIGNAL(clicked()), this, SLOT(OnBtnExtendClicked()));
}

void LogPageBase::Refresh()
{
    // Only the paging fields are overwritten; the filters stay as the last search left them.
    m_query.nPageNo = m_currentPage;
    m_query.nPageSize = m_pageSize;
    YD_CORE_LOG(1, "LogPageBase::Refresh", "Search %s Page %d PageSize %d LogType %d", m_logName, m_currentPage,
                m_pageSize, m_query.nLogType);
    m_bar.table->SearchLog(&m_query);
}

void LogPageBase::OnBtnExtendClicked()
{
    m_bar.SetExtended(!m_bar.IsExtended());
}

void LogPageBase::OnSearchBtnClicked()
{
    // StartSearch gets the query and the current page by pointer, so it may rewrite both before
    // Refresh reads them.
    m_bar.StartSearch(&m_query, &m_currentPage);
    // The mark is taken here, not in Refresh, so later page and page-size changes keep querying
    // against the same mark until the next search.
    m_bar.table->Worker()->MarkSearch();
    Refresh();
}

void LogPageBase::OnCurrentPageChange(int nCurPage, int nPrePage)
{
    m_currentPage = nCurPage;
    // The new page is stored either way, but there is no query when the previous page lies past
    // the page count; for example, a previous page of 5 with 3 pages only logs.
    if (nPrePage > m_bar.pagingCtrl->pageCount()) {
        YD_CORE_LOG(1, "LogPageBase::OnCurrentPageChange", "PrePage > PageCount");
        return;
    }
    Refresh();
}

void LogPageBase::OnPageNumberChange(int nPageNumber)
{
    // A new page size re-queries at the current page number, which stays unchanged.
    m_pageSize = nPageNumber;
    Refresh();
}

void LogPageBase::OnSigLogTotalNumChanged(int nLogTotalNum)
{
    YD_CORE_LOG(1, "LogPageBase::OnSigLogTotalNumChanged", "%s LogTotalNumChanged %d", m_logName, nLogTotalNum);
    m_bar.ShowTotal(this, nLogTotalNum);
}

void LogPageBase::OnSigLogUpdateError(QString strError)
{
    TVNCustomMessageBox::error(this, strError, tr("Prompt"));
}

QString LogPageBase::AskExportPath(const QString& defaultName)
{
    return TVNCustom::getSaveFileName(this, tr("Export Log"), QString(), defaultName, tr("Log") + QStringLiteral("(*.json)"),
                                      QStringLiteral("json"));
}

void LogPageBase::ShowExportDone(const QString& text)
{
    // Modal; m_exportPath must already hold the written file, since the dialog shows it in native
    // separators.
    TVNCustomSaveDoneHintDlg dialog(this, QString(), QString());
    dialog.SetMsgText(text, QDir::toNativeSeparators(m_exportPath), false);
    dialog.exec();
}
