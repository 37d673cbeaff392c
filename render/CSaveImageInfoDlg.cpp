#include "CSaveImageInfoDlg.h"

#include "TVNCustomLabel.h"
#include "TVNCustomPushButton.h"
#include "YdControlManager.h"
#include "YdControlPluginInterface.h"
#include "YdSaveImageReportInterface.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QScreen>
#include <QStringList>

#include <climits>

namespace {
QString Tr(const char* text, const char* comment = nullptr, int n = -1)
{
    return QCoreApplication::translate("RenderTitleBar", text, comment, n);
}
} // namespace

CSaveImageInfoDlg::CSaveImageInfoDlg(int cameraIndex, QWidget* parent)
    : TVNCustomMainWindow(parent)
    , m_cameraIndex(cameraIndex)
{
    cSetTitleText(Tr("Save Image Status"));
    cSetButtons(0);
    cAddCustomButtons({Tr("Cancel Saving"), Tr("Close")});
    cSetEnableButtonBar(true);

    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 40, 0, 40);
    row->setSpacing(0);
    m_icon = new TVNCustomLabel(central);
    m_icon->setPixmap(QPixmap(QStringLiteral(":/Client/VextraClient/icon_loading.png")));
    m_text = new TVNCustomLabel(Tr("Saving Images"), central);
    m_progress = new TVNCustomLabel(QStringLiteral("0/0"), central);
    for (TVNCustomLabel* label : {m_text, m_progress}) {
        label->cSetFontSize(16);
        label->cSetFontColor(QStringLiteral("#666666"));
    }
    // Room for the counts as they grow, so that nothing beside them moves at every picture.
    m_progress->setMinimumWidth(120);
    // Pictures that could not be written: the count beside the written ones never claims them.
    m_failed = new TVNCustomLabel(central);
    m_failed->cSetFontSize(16);
    m_failed->cSetFontColor(QStringLiteral("#E02020"));
    m_failed->hide();
    row->addSpacing(71);
    row->addWidget(m_icon);
    row->addSpacing(12);
    row->addWidget(m_text);
    row->addSpacing(12);
    row->addWidget(m_progress);
    row->addWidget(m_failed);
    row->addSpacing(12);
    cSetCentralWidget(central);

    connect(this, &TVNCustomMainWindow::cSigButtonClick, this, &CSaveImageInfoDlg::OnButtonClicked);
    m_pollTimer.setInterval(kPollMs);
    connect(&m_pollTimer, &QTimer::timeout, this, &CSaveImageInfoDlg::OnPoll);
    m_closeTimer.setInterval(kCloseDelayMs);
    m_closeTimer.setSingleShot(true);
    connect(&m_closeTimer, &QTimer::timeout, this, [this] { done(0); });
    m_pollTimer.start();
    OnPoll();
}

YdControlPluginInterface* CSaveImageInfoDlg::SavingPlugin()
{
    YdControlManager* manager = YdControlManager::Instance();
    return manager != nullptr ? manager->GetPlugin() : nullptr;
}

void CSaveImageInfoDlg::OnPoll()
{
    YdControlPluginInterface* plugin = SavingPlugin();
    if (plugin == nullptr)
        return;
    qint64 written = 0, queued = 0;
    if (!plugin->GetSaveImageProgress(m_cameraIndex, &written, &queued))
        return;
    // A plug-in built without the report saves as ever: how many it could not write is not known.
    YdControlManager* manager = YdControlManager::Instance();
    YdSaveImageReportInterface* report = manager != nullptr ? manager->GetSaveImageReport() : nullptr;
    qint64 failed = 0;
    if (report != nullptr)
        report->GetSaveImageFailures(m_cameraIndex, &failed);
    m_failedCount = report != nullptr ? failed : -1;
    // Written of those queued; the ones not written are counted apart.
    m_progress->setText(QStringLiteral("%1/%2").arg(written).arg(queued));
    // Wide enough for what it shows now, measured in its font: never from its own size (which
    // would feed on itself at every poll), and never narrower again while the window is up.
    const int counts = m_progress->fontMetrics().horizontalAdvance(m_progress->text()) + 12;
    if (counts > m_progress->minimumWidth())
        m_progress->setMinimumWidth(counts);
    if (failed > 0 || report == nullptr) {
        m_failed->setText(report == nullptr ? Tr("not saved: not known")
                                            : Tr("%n not saved", "", int(qMin<qint64>(failed, INT_MAX))));
        if (report == nullptr)
            m_failed->cSetFontColor(QStringLiteral("#666666"));
        m_failed->show();
    }
    const int saving = plugin->GetSavingDeviceIndex();
    const bool stillSaving = m_cameraIndex < 0 ? saving >= 0 : saving == m_cameraIndex;
    // Failures not known: a queue that no longer moves after the saving ended is done (what is
    // left was not written).
    m_quietPolls = written == m_lastWritten ? m_quietPolls + 1 : 0;
    m_lastWritten = written;
    const bool queueDone = written + failed >= queued || (report == nullptr && m_quietPolls >= kQuietPollsDone);
    if (!stillSaving && queueDone) {
        if (!cCustomButtons().isEmpty())
            cCustomButtons().first()->setEnabled(false);
        m_pollTimer.stop();
        // Pictures not saved stay on view until the user closes the window.
        if (failed > 0 || written < queued)
            m_text->setText(Tr("Not All Images Saved"));
        else
            m_closeTimer.start();
    }
}

void CSaveImageInfoDlg::resizeEvent(QResizeEvent* event)
{
    TVNCustomMainWindow::resizeEvent(event);
    // Grown with its texts while shown (the count not saved coming up, longer counts): it keeps
    // its centre where it stood and stays on its screen.
    const QSize before = event->oldSize();
    if (!isVisible() || !before.isValid() || before.width() >= width() || screen() == nullptr)
        return;
    QRect frame = frameGeometry();
    frame.moveLeft(frame.left() - (width() - before.width()) / 2);
    const QRect desk = screen()->availableGeometry();
    frame.moveLeft(qMax(desk.left(), qMin(frame.left(), desk.right() + 1 - frame.width())));
    move(frame.topLeft());
}

void CSaveImageInfoDlg::OnButtonClicked(int index)
{
    if (index == 0) {
        YdControlPluginInterface* plugin = SavingPlugin();
        if (plugin == nullptr)
            return;
        plugin->StopSaveImage(m_cameraIndex, false);
        done(0);
    } else if (index == 1) {
        done(0);
    }
}

QString CSaveImageInfoDlg::ProgressText() const
{
    return m_progress->text();
}

QString CSaveImageInfoDlg::StatusText() const
{
    QStringList parts{m_text->text(), m_progress->text()};
    if (m_failed->isVisible())
        parts << m_failed->text();
    return parts.join(QLatin1Char(' '));
}

bool CSaveImageInfoDlg::IsCancelEnabled() const
{
    return !cCustomButtons().isEmpty() && cCustomButtons().first()->isEnabled();
}
