/*
 * Builds the camera log page on LogPageBase and runs its export in two stages: an async thread has
 * the camera prepare the log under a modal progress window, and on success the log operate thread
 * writes the file to the chosen path. Page sizes and log types come from camera enumerations, with
 * fallbacks when there is no camera or no entries. If building the UI, the layout or the
 * connections fails, the constructor drops the bar layout and throws std::bad_alloc. On a language
 * change the type combo is refilled so its labels are translated again.
 */
#include "YdDeviceLogWidget.h"

#include <QEvent>
#include <memory>
#include <new>

#include "FailureText.h"
#include "IYdDeviceControl.h"
#include "ComboWidthFit.h"
#include "TVNCustomComboBox.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomPagingCtrl.h"
#include "YdAsyncOperateThread.h"
#include "YdControlManager.h"
#include "YdCoreLog.h"
#include "YdLogOperateThread.h"
#include "YdProgressWidget.h"
#include "YdWorkHold.h"
#include "YdWriteTicket.h"
#include "YdWindowTickets.h"

namespace {
// The camera of the window the page is in, whatever is current now; none once it is gone.
IYdDeviceControl* Camera(const QWidget* page)
{
    return YdWindowTickets::DeviceOf(page);
}

// The entries of a camera enumeration; false without a camera or when it refuses.
bool EnumEntries(const QWidget* page, const char* feature, std::unique_ptr<EnumEntryList>* out)
{
    IYdDeviceControl* device = Camera(page);
    if (!device)
        return false;
    // The list is replaced before the query, so even on a false return the pointer holds a fresh
    // list; callers read it only on true.
    out->reset(new EnumEntryList());
    return device->GetEnumEntries(feature, out->get());
}
} // namespace

YdDeviceLogWidget::YdDeviceLogWidget(QWidget* parent)
    : LogPageBase("DeviceLog", parent)
{
    // The short-circuit keeps the order: the layout is made only after the UI, and the connections
    // only after the layout. Any failure throws, so no half-built page is handed out.
    if (!InitUI() || !m_bar.Layout(this) || !InitConnect()) {
        m_bar.DropLayout();
        throw std::bad_alloc();
    }
    // A failure here is not fatal: the type combo is simply left as it is.
    InitLogTypes();
}

YdDeviceLogWidget::~YdDeviceLogWidget()
{
    // The threads are children: the table hands its held worker over, LogPageBase the others.
}

bool YdDeviceLogWidget::InitUI()
{
    if (!BuildBar(0))
        return false;
    InitPageSizes();
    m_progress = new YdProgressWidget(this);
    m_asyncThread = new YdAsyncOperateThread(YdWindowTickets::CameraOf(this), this);
    YdWorkHold::MarkWork(m_asyncThread);
    return m_asyncThread != nullptr;
}

void YdDeviceLogWidget::InitPageSizes()
{
    QList<int> sizes;
    std::unique_ptr<EnumEntryList> entries;
    if (EnumEntries(this, "LogPageNumber", &entries)) {
        // Clamping the count keeps a camera reporting more entries than the array holds from
        // reading past nValues.
        const int count = int(qMin<quint32>(entries->nCount, EnumEntryList::kMaxEntries));
        for (int i = 0; i < count; ++i)
            sizes << int(entries->nValues[i]);
    }
    // A camera without usable sizes gets the usual ones.
    if (sizes.isEmpty())
        sizes = {20, 50, 100};
    // Index 0 is selected, so m_pageSize must be the first size. For example, a camera reporting
    // {50, 100} starts with pages of 50 rows, and no camera gives 20.
    m_bar.pagingCtrl->setPageSizes(sizes);
    m_bar.pagingCtrl->setPageSizeIndex(0);
    m_bar.pagingCtrl->setCurrentPage(1);
    m_pageSize = sizes.first();
    m_currentPage = 1;
    m_bar.pagingCtrl->hide();
}

void YdDeviceLogWidget::InitLogTypes()
{
    // Without a camera this returns before clearing, so the combo keeps its earlier items.
    if (!Camera(this))
        return;
    m_bar.typeCombo->clear();
    std::unique_ptr<EnumEntryList> entries;
    // If the enumeration fails after the clear, the combo is left empty.
    if (!EnumEntries(this, "LogType", &entries))
        return;
    // The four labels and their data values 0 to 3 are fixed; the camera only decides which one is
    // selected.
    m_bar.typeCombo->addItem(tr("Info"), 0);
    m_bar.typeCombo->addItem(tr("Warning"), 1);
    m_bar.typeCombo->addItem(tr("Error"), 2);
    m_bar.typeCombo->addItem(tr("All"), 3);
    // The camera's last entry is "All"; a camera reporting more or fewer entries still selects one.
    m_bar.typeCombo->setCurrentIndex(qBound(0, int(entries->nCount) - 1, m_bar.typeCombo->count() - 1));
    ComboWidthFit::Apply(m_bar.typeCombo, LogFilterBar::kTypeComboWidth);
}

bool YdDeviceLogWidget::InitConnect()
{
    // String-based connects are checked at run time, and a false return here makes the constructor
    // throw.
    return ConnectBar()
        && connect(m_asyncThread, SIGNAL(SigAsyncProgress(qint64)), this, SLOT(OnSigAsyncProgress(qlonglong)))
        && connect(m_asyncThread, SIGNAL(SigEndAsyncOperate(int, QString, bool)), this,
                   SLOT(OnSigEndAsyncOperate(int, QString, bool)));
}

void YdDeviceLogWidget::ShowExportFailure(const QString& reason)
{
    // An empty reason gives the generic message; any other reason is worded by FailureText::Reason
    // and put into the sentence.
    TVNCustomMessageBox::error(this,
                               reason.isEmpty() ? tr("Exporting device logs failed.")
                                                : tr("Exporting device logs failed: %1.").arg(FailureText::Reason(reason)),
                               tr("Prompt"));
}

void YdDeviceLogWidget::OnExportBtnClicked()
{
    // An empty path ends the export with no message.
    const QString path = AskExportPath(QStringLiteral("device_log"));
    if (path.isEmpty())
        return;
    m_exportPath = path;
    // The period is read once here and copied into the start call, so changes to the filter bar
    // during the export do not affect it.
    const QDateTime period[2] = {m_bar.Start(), m_bar.End()};
    IYdDeviceControl* device = Camera(this);
    if (!device) {
        // A non-negative CameraOf means the window still names a camera that is gone, so the
        // camera-gone text is shown; otherwise the generic failure message is shown.
        ShowExportFailure(YdWindowTickets::CameraOf(this) >= 0 ? YdControlManager::CameraGoneText() : QString());
        return;
    }
    m_asyncThread->SetThreadType(ASYNC_OP_EXPORT_DEVICE_LOG);
    // The camera's preparation is made by the worker, under the progress window.
    m_asyncThread->SetStartCall([start = period[0], end = period[1]](IYdDeviceControl* camera) {
        const QDateTime range[2] = {start, end};
        return camera->PrepareDeviceLogExport(range);
    });
    YdWriteTicket::CarryInto(m_asyncThread);
    m_asyncThread->start(QThread::InheritPriority);
    m_progress->SetType(YD_PROGRESS_EXPORT_CAMERA_LOG);
    // exec runs a local event loop until OnSigEndAsyncOperate closes the window, so the thread's
    // end signal is handled inside this call.
    m_progress->exec();
}

// This only acts while the async worker is still running; a hidden progress window is shown again,
// application-modal and without blocking.
void YdDeviceLogWidget::BringBackWork()
{
    if (m_progress == nullptr || m_asyncThread == nullptr || !m_asyncThread->isRunning())
        return;
    if (!m_progress->isVisible()) {
        m_progress->setWindowModality(Qt::ApplicationModal);
        m_progress->show();
    }
    m_progress->raise();
    m_progress->activateWindow();
}

void YdDeviceLogWidget::OnSigAsyncProgress(qlonglong nProgress)
{
    m_progress->SetValue(nProgress);
}

void YdDeviceLogWidget::OnSigEndAsyncOperate(int nThreadType, QString strInfo, bool bResult)
{
    // The progress window is closed for every thread type, before the type is checked.
    m_progress->SetValue(0);
    m_progress->close();
    if (nThreadType != ASYNC_OP_EXPORT_DEVICE_LOG)
        return;
    // When the start call itself failed, the reason gets the export-failure wording; later
    // failures show strInfo as it is.
    if (!bResult && m_asyncThread->StartFailed()) {
        ShowExportFailure(strInfo);
        return;
    }
    if (!bResult) {
        TVNCustomMessageBox::error(this, strInfo, tr("Prompt"));
        return;
    }
    // The second stage writes the prepared log to the path saved when the export was clicked.
    m_operateThread->SetThreadType(LOG_OPERATE_EXPORT_DEVICE_LOG);
    m_operateThread->SetFilePath(m_exportPath);
    YdWriteTicket::CarryInto(m_operateThread);
    m_operateThread->start(QThread::InheritPriority);
}

void YdDeviceLogWidget::OnSigLogOperateThreadEnd(int nThreadType, bool bResult, QString strError)
{
    if (nThreadType != LOG_OPERATE_EXPORT_DEVICE_LOG)
        return;
    if (!bResult) {
        ShowExportFailure(strError);
        return;
    }
    ShowExportDone(tr("Exporting device logs succeed."));
}

void YdDeviceLogWidget::changeEvent(QEvent* event)
{
    // The base handles the event first. Refilling the combo resets its selection to the camera's
    // default, so the user's type choice is lost.
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        InitLogTypes();
}
