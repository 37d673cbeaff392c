/*
 * Runs the page that switches one camera's run-data export on or off. The camera is the one of the
 * window the page sits in. Its export process is looked up by device key; when none exists, one is
 * created with the default folder and appended to the shared process list, so the page and the
 * login path use the same process. Ticking the box passes the folder and the state to the process
 * and writes both to the client settings at once; the destructor stores them again without writing
 * the file. The red label shows the process's last error and its lost-result count, and is
 * refreshed on language change and on the process's error and resume signals.
 */
#include "YdDataExportWidget.h"

#include "FailureText.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <new>

#include "IYdDeviceControl.h"
#include "QDataExportProcess.h"
#include "QLocalCfg.h"
#include "TVNCustomCheckBox.h"
#include "TVNCustomFolderSelectWidget.h"
#include "TVNCustomLabel.h"
#include "YdControlManager.h"
#include "YdCoreLog.h"
#include "YdWindowTickets.h"

namespace {
// The grey shared by the page's labels.
const char kGrey[] = "#666666";

// The process of the key, created (export off) with the folder when there is none yet.
QDataExportProcess* ProcessOf(const QString& key, const QString& folder)
{
    // An existing process is returned as it is; the folder argument is then ignored.
    if (QDataExportProcess* process = QDataExportProcess::Find(key))
        return process;
    try {
        // It is created without a parent, so no widget deletes it; the shared list holds it.
        auto* process = new QDataExportProcess(key, folder, nullptr);
        QDataExportProcess::Processes().append(process);
        return process;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
} // namespace

YdDataExportWidget::YdDataExportWidget(QWidget* parent)
    : QWidget(parent)
{
    // The chain stops at the first false. When Build fails, the connects are never reached, so
    // null widgets and a null process are never connected.
    const bool built = Build()
        && connect(m_exportCheckBox, &QCheckBox::stateChanged, this, &YdDataExportWidget::onCheckBoxStateChanged)
        && connect(m_process, &QDataExportProcess::SigExportError, this, &YdDataExportWidget::OnExportError)
        && connect(m_process, &QDataExportProcess::SigExportResumed, this, &YdDataExportWidget::OnExportResumed);
    // When Build returned before creating the export row, the pointer is still null and the delete
    // does nothing.
    if (!built) {
        delete m_exportRow;
        m_exportRow = nullptr;
    }
}

YdDataExportWidget::~YdDataExportWidget()
{
    // Stores the state without writing the file; the checkbox handler has already saved each
    // change.
    StoreSettings(false);
}

void YdDataExportWidget::StoreSettings(bool save)
{
    // With no process or no client settings, nothing is stored.
    if (!m_process)
        return;
    QLocalCfg* cfg = QLocalCfg::GetInstance();
    if (!cfg)
        return;
    DATA_EXPORT_INFO info;
    info.nState = m_process->GetExportState();
    info.strFolder = m_process->GetFolder();
    cfg->SetDataExportInfo(m_process->GetKey(), info);
    if (save)
        cfg->SaveCfg();
}

bool YdDataExportWidget::Build()
{
    // The run data of the camera of the window the page is in.
    IYdDeviceControl* device = YdWindowTickets::DeviceOf(this);
    if (!device)
        return false;
    m_process = ProcessOf(device->GetDeviceKey(), QDataExportProcess::DefaultFolder());
    if (!m_process)
        return false;

    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPixelSize(14);
    m_pathLabel = new TVNCustomLabel(this);
    m_pathLabel->setFixedHeight(32);
    m_pathLabel->setFont(font);
    m_pathLabel->cSetFontColor(kGrey, 0, QStringList());

    m_folderSelector = new TVNCustomFolderSelectWidget(QString(), this);
    m_folderSelector->setReadOnly(true);
    m_folderSelector->cSetAutoSelectFolder(true);
    m_folderSelector->setText(m_process->GetFolder());
    m_folderSelector->setFixedSize(234, 32);
    m_folderSelector->setToolTip(m_process->GetFolder());
    // The stored state is a Qt::CheckState, so 2 is Qt::Checked: the folder cannot change while
    // the export is on.
    m_folderSelector->setEnabled(m_process->GetExportState() != 2);
    // The tooltip follows the folder text, so a long path stays readable.
    connect(m_folderSelector, &QLineEdit::textChanged, m_folderSelector, &QWidget::setToolTip);

    m_exportLabel = new TVNCustomLabel(this);
    m_exportLabel->setFixedHeight(32);
    m_exportLabel->setFont(font);
    m_exportLabel->cSetFontColor(kGrey, 0, QStringList());

    m_exportCheckBox = new TVNCustomCheckBox(this, 3);
    m_exportCheckBox->setFixedHeight(32);
    // Any nonzero state, including 1 (partially checked), shows the box ticked.
    m_exportCheckBox->setChecked(m_process->GetExportState() != 0);

    m_titleLabel = new TVNCustomLabel(this);
    m_titleLabel->setFixedHeight(32);
    QFont titleFont = font;
    titleFont.setWeight(75);
    titleFont.setPixelSize(18);
    m_titleLabel->setFont(titleFont);
    m_titleLabel->cSetFontColor(kGrey, 0, QStringList());

    m_errorLabel = new TVNCustomLabel(this);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->cSetFontColor(QStringLiteral("#E04343"), 0, QStringList());
    // The label stays hidden when there is no failure and no lost result.
    m_errorLabel->setVisible(!ErrorText().isEmpty());

    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(24, 16, 24, 12);
    m_mainLayout->setSpacing(0);
    m_exportRow = new QHBoxLayout;
    m_exportRow->setContentsMargins(0, 0, 0, 0);
    m_exportRow->setSpacing(0);
    m_exportRow->addSpacing(18);
    m_exportRow->addWidget(m_exportLabel);
    m_exportRow->addSpacing(48);
    m_exportRow->addWidget(m_exportCheckBox);
    m_exportRow->addStretch();
    m_pathRow = new QHBoxLayout;
    m_pathRow->setContentsMargins(0, 0, 0, 0);
    m_pathRow->setSpacing(0);
    m_pathRow->addSpacing(18);
    m_pathRow->addWidget(m_pathLabel);
    m_pathRow->addSpacing(48);
    m_pathRow->addWidget(m_folderSelector);
    m_pathRow->addStretch();
    m_mainLayout->addWidget(m_titleLabel);
    m_mainLayout->addSpacing(20);
    m_mainLayout->addLayout(m_exportRow);
    m_mainLayout->addSpacing(18);
    m_mainLayout->addLayout(m_pathRow);
    m_mainLayout->addSpacing(18);
    m_mainLayout->addWidget(m_errorLabel);
    m_mainLayout->addStretch();
    // Sets every text once, now that the labels exist.
    Retranslate();
    return true;
}

void YdDataExportWidget::Retranslate()
{
    if (m_titleLabel)
        m_titleLabel->setText(tr("Data Export"));
    if (m_pathLabel)
        m_pathLabel->setText(tr("File Saving Path: "));
    if (m_exportLabel)
        m_exportLabel->setText(tr("Export Data: "));
    if (m_errorLabel)
        m_errorLabel->setText(ErrorText());
}

QString YdDataExportWidget::ErrorText() const
{
    if (!m_process)
        return QString();
    // For example: with no last error and lost 3, the text is "works again" followed by the
    // 3-missing line. With an error and lost 0, only the failure line appears. With neither, the
    // text is empty.
    const int lost = m_process->LostResults();
    QString text;
    if (!m_process->LastError().isEmpty())
        text = tr("Writing the run data failed: %1.").arg(FailureText::Reason(m_process->LastError()));
    else if (lost > 0)
        text = tr("Writing the run data works again.");
    // Results that never reached the file are not written later: the user has to know.
    if (lost > 0)
        text += QLatin1Char('\n') + tr("%n result(s) could not be written and are missing from the file.", "", lost);
    return text;
}

void YdDataExportWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The base handles the event first; a language change then re-sets every text.
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
}

void YdDataExportWidget::onCheckBoxStateChanged(int nState)
{
    if (!m_process)
        return;
    // The folder is handed over only when switching on, and before the state, so the process
    // already has it when the state changes.
    m_folderSelector->setEnabled(nState != Qt::Checked);
    if (nState == Qt::Checked)
        m_process->SetFolder(m_folderSelector->text());
    m_process->SetExportState(nState);
    // The choice reaches the settings file at once: a crash must not lose it.
    StoreSettings(true);
    Retranslate();
    // The error label shows only while the export is on.
    m_errorLabel->setVisible(nState == Qt::Checked && !ErrorText().isEmpty());
}

void YdDataExportWidget::OnExportError(const QString&)
{
    // A new failure shows the label whatever the checkbox state.
    Retranslate();
    m_errorLabel->show();
}

void YdDataExportWidget::OnExportResumed(int)
{
    Retranslate();
    m_errorLabel->setVisible(!ErrorText().isEmpty());
}

void YdDataExportWidget::InitDataExportProc(const QString& key)
{
    QLocalCfg* cfg = QLocalCfg::GetInstance();
    if (!cfg)
        return;
    // Only keys that have a stored entry are touched; a missing key leaves any existing process as
    // it is.
    const QLocalCfg::DataExportMap* entries = cfg->GetDataExportInfo();
    const auto it = entries->constFind(key);
    if (it == entries->constEnd())
        return;
    const DATA_EXPORT_INFO info = it.value();
    // A new process takes the stored folder; an existing one keeps its own.
    QDataExportProcess* process = ProcessOf(key, info.strFolder);
    if (!process)
        return;
    YD_CORE_LOG(3, "YdDataExportWidget::InitDataExportProc", "Set %s data export state:%d",
                key.toUtf8().constData(), info.nState);
    process->SetExportState(info.nState);
}
