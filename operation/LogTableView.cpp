#include "LogTableView.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>

#include "YdWorkHold.h"
#include "LogRecordStore.h"
#include "LogTableViewModel.h"
#include "LogUpdateThread.h"
#include "TVNCustom.h"
#include "TVNCustomSortHeaderView.h"
#include "YdWindowTickets.h"

namespace {
const int kPlaceholderTop = 156;
const char kPlaceholder[] = ":/Client/VextraClient/bg_Null_Content.png";
} // namespace

LogTableView::LogTableView(QWidget* parent, int nType)
    : QTableView(parent)
    , TVNCustomQssHelper(this)
{
    m_store = new LogRecordStore;
    m_model = new LogTableViewModel(m_store, this);
    // The log of the camera of the window the table is in, whatever becomes current meanwhile.
    m_worker = new LogUpdateThread(nType, m_store, this, YdWindowTickets::CameraOf(this));
    setModel(m_model);
    InitTable();
    if (auto* header = qobject_cast<TVNCustomSortHeaderView*>(horizontalHeader()))
        connect(header, &TVNCustomSortHeaderView::SigSortByColumn, this, &LogTableView::onSortTableWidget);
    connect(m_worker, &LogUpdateThread::SigEndPass, this, &LogTableView::OnEndPass);
    connect(m_worker, &QThread::finished, this, &LogTableView::OnWorkerFinished);
    // Newest first, as the "Time" arrow shows at the start, for the camera's and the client's log alike.
    m_store->SetAscending(false);
    connect(m_worker, &LogUpdateThread::SigLogTotalNumChanged, this, &LogTableView::SigLogTotalNumChanged);
    setAlternatingRowColors(true);
}

LogTableView::~LogTableView()
{
    m_model->DetachStore();
    m_worker->CancelRestart();
    // A query the camera holds keeps its pass, and the store it fills, beyond the table: nothing
    // waits for it here.
    LogRecordStore* store = m_store;
    if (!YdWorkHold::HandOver(m_worker, [store] {
            store->Clear();
            delete store;
        })) {
        delete m_worker;
        m_store->Clear();
        delete m_store;
    }
    m_worker = nullptr;
    m_store = nullptr;
}

void LogTableView::InitTable()
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* header = new TVNCustomSortHeaderView(this);
    header->setFixedHeight(32);
    header->enableSort(2, true);
    header->setSortRule(2, false);
    header->setDefaultAlignment(Qt::AlignCenter);
    setHorizontalHeader(header);
    verticalHeader()->hide();
    setWordWrap(false);

    const QString tableSheet = TVNCustom::styleSheet(9) + TVNCustom::readFileContent(QStringLiteral(":/Client/QSS/LogViewALtColorAppend.qss"));
    verticalScrollBar()->setStyleSheet(TVNCustom::readFileContent(QStringLiteral(":/Client/QSS/CustomScrollBar_GrayWhite_OT.qss")));
    header->setStyleSheet(TVNCustom::readFileContent(QStringLiteral(":/Client/QSS/LogHeaderAppend.qss")));
    setStyleSheet(tableSheet);

    const int widths[] = {70, 100, 160, 438};
    for (int column = 0; column < 4; ++column)
        setColumnWidth(column, widths[column]);
    header->setSectionResizeMode(3, QHeaderView::Stretch);
    header->showSortIcon(2);
}

void LogTableView::AdjustColumnModes()
{
    QHeaderView* header = horizontalHeader();
    int last = -1;
    for (int section = 1; section <= 3; ++section) {
        if (header->isSectionHidden(section))
            continue;
        header->setSectionResizeMode(section, QHeaderView::Interactive);
        last = section;
    }
    if (last >= 0)
        header->setSectionResizeMode(last, QHeaderView::Stretch);
}

void LogTableView::SearchLog(const LOG_SEARCH_PARAMS* params)
{
    if (!m_worker || !m_model)
        return;
    // A search the camera still holds is asked to end and this one follows its end: the table
    // is cleared and the query set only then, as the pass fills both.
    const LOG_SEARCH_PARAMS query = params != nullptr ? *params : m_worker->SearchParams();
    m_worker->RestartWhenEnded([this, query] {
        m_model->ClearRecords();
        m_worker->SetSearchParams(&query);
    });
}

void LogTableView::onClearLog()
{
    if (!m_worker || !m_model)
        return;
    // Empty at once; a search the camera still holds is asked to end, what it brings is dropped
    // and the store is emptied at its end. Nothing here waits for the camera.
    m_model->HideRecords();
    m_worker->StopWhenEnded([this] { m_model->ClearRecords(); });
}

void LogTableView::OnEndPass(quint64 pass, int nThreadType, bool bResult, QString strError)
{
    // The end of an earlier pass queued before a newer query started: the newer pass reports its
    // own end. Waiting here for it would freeze the window for the whole query.
    if (m_worker == nullptr || pass != m_worker->CurrentPass())
        return;
    onEndUpdateThread(nThreadType, bResult, strError);
}

void LogTableView::onEndUpdateThread(int, bool bResult, QString strError)
{
    if (!bResult) {
        emit SigLogUpdateError(strError);
        emit SigSearchEnded();
        return;
    }
    // The pass that ended may still be trimming the store (the store has no lock): its rows are
    // shown at its end, nothing waits for it here.
    if (m_worker->isRunning()) {
        m_endLater = EndLater{m_worker->CurrentPass(), 0, bResult, strError};
        m_endPending = true;
        return;
    }
    const QModelIndex current = currentIndex();
    const auto* record = static_cast<const LOG_RECORD*>(current.internalPointer());
    const int column = current.column();
    m_model->PublishRecords();
    const int row = record ? m_store->RowOf(record) : -1;
    if (row >= 0)
        setCurrentIndex(m_model->index(row, column));
    emit SigSearchEnded();
}

void LogTableView::OnWorkerFinished()
{
    if (!m_endPending)
        return;
    m_endPending = false;
    // A pass that followed at this end reports its own.
    if (m_endLater.pass != m_worker->CurrentPass() || m_worker->RestartPending())
        return;
    // At once: the pass has reached its last step, only the thread's own end is left.
    m_worker->WaitForItsEnd();
    onEndUpdateThread(m_endLater.type, m_endLater.result, m_endLater.error);
}

void LogTableView::onSortTableWidget(int, bool bAscending)
{
    m_model->SortRecords(bAscending);
}

void LogTableView::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    if (verticalHeader()->count() > 0)
        return;
    const QPixmap picture(QString::fromLatin1(kPlaceholder));
    const int x = (width() - picture.width()) / 2;
    QPainter painter(viewport());
    painter.drawPixmap(x, kPlaceholderTop, picture);
    QFont font(TVNCustom::globalFontFamily());
    font.setPixelSize(14);
    painter.setFont(font);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, QColor(QStringLiteral("#B3B3B3")));
    const QRect rect(QPoint(x, picture.height() + kPlaceholderTop),
                     QPoint(x + picture.width() - 1, picture.height() + 175));
    style()->drawItemText(&painter, rect, Qt::AlignCenter, palette, true, tr("Content is null"), QPalette::WindowText);
}

void LogTableView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        cLanguageChange();
        if (m_model)
            m_model->RetranslateHeaders();
    }
    QTableView::changeEvent(event);
}
