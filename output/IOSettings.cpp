#include "IOSettings.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QGridLayout>
#include <QJsonObject>
#include <QListWidgetItem>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>
#include <QVBoxLayout>

#include <mutex>

#include "FailureText.h"
#include "IYdDeviceControl.h"
#include "SchemeOutParamWidget.h"
#include "SchemeSwitchConfig.h"
#include "SchemeSwitchTableView.h"
#include "TVNCustom.h"
#include "TVNCustomLabel.h"
#include "TVNCustomLineWidget.h"
#include "TVNCustomListWidget.h"
#include "TVNCustomLoading.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomSliderSpinBox.h"
#include "TVNCustomTitleBar.h"
#include "TVNCustomWidget.h"
#include "YdControlManager.h"
#include "YdCoreLog.h"
#include "YdGatedDeviceControl.h"
#include "YdListenManager.h"
#include "YdReadNotice.h"
#include "YdUtilInteface.h"
#include "YdWorkHold.h"
#include "YdWriteTicket.h"

namespace {
const char* const kSyncTimeFeature = "LineBackTime";
// The parts the dialog reads.
const char kTablePart[] = QT_TRANSLATE_NOOP("IOSettings", "the project switch table");
const char kSyncPart[] = QT_TRANSLATE_NOOP("IOSettings", "the IO sync time");

QFont DialogFont(int pixelSize, int weight)
{
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

TVNCustomLabel* MakeTitle(QWidget* parent)
{
    auto* title = new TVNCustomLabel(parent);
    title->setFont(DialogFont(18, 75));
    title->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_IOSetting_TitleText"));
    title->setFixedWidth(300);
    return title;
}
}

IOSettings::IOSettings(QWidget* ioPluginWidget, QWidget* parent, int cameraIndex)
    : TVNCustomMainWindow(parent), m_camera(cameraIndex), m_pluginWidget(ioPluginWidget)
{
    setObjectName(QStringLiteral("IOSettings"));
    m_camera.Mark(this);
    TVNCustomLoading building(tr("Loading IO settings..."));
    QCoreApplication::processEvents();
    if (!InitWidgets() || !InitLayout() || !InitConnections())
        return;
    Retranslate();
    ShowCurrentPage();
    cSetEnableButtonBar(false);
    cTitleBar()->cSetTitleControls(4);
    cSetFontColor(QStringLiteral("#FFFFFF"));
    YdListenManager::Instance()->AddListener(this, 1);
    // The camera's own settings come from a thread of the dialog, under its loading window, shown
    // before the first goes.
    ReadCamera(true);
}

// What Enable's write takes to the camera and brings back; shared with its thread, which may
// outlive the dialog. The lock makes the outcome's hand-over visible to race checkers, which do
// not see through QThread's end.
struct IOSettings::EnableState
{
    enum Failure { None, Table, ReArm };
    QString json;           // the table to write; empty: nothing to write, the switching re-armed only
    QMap<QString, QString> assignments;   // what the table assigns, for "in effect" (GUI thread)
    std::mutex mutex;
    Failure failed = None;
    int code = 0;           // the camera's (or the gate's) error code for a failure
    QString reason;         // the camera's reason for a failure
    bool reread = false;    // the camera's table read again after the writes
    QJsonObject reply;
};

IOSettings::~IOSettings()
{
    // A call the camera still holds (the dialog closed by its camera's logout) goes on without the
    // dialog, with its loading window, and is deleted at its end: nothing here waits for the camera.
    if (m_cameraWork != nullptr)
        YdWorkHold::HandOver(m_cameraWork, nullptr);
    // Calls still waiting for their turn go with the dialog, which went for its camera or the end.
    for (const CameraJob& job : m_waiting)
        YD_CORE_LOG(5, "IOSettings::~IOSettings", "not made, the window went: %s", job.text.toLocal8Bit().constData());
    YdListenManager::Instance()->RemoveListener(this);
    ReturnPluginWidget();
}

void IOSettings::ReturnPluginWidget()
{
    // the plug-in's page outlives the dialog and is shown again by the next one
    if (m_pluginWidget.isNull())
        return;
    m_pluginWidget->setParent(nullptr);
    m_pluginWidget->hide();
}

QListWidgetItem* IOSettings::PageItem(int page) const
{
    return page >= 0 && page < 3 ? m_pageItems[page] : nullptr;
}

QWidget* IOSettings::SwitchSection() const
{
    return m_switchSection;
}

QWidget* IOSettings::OutputSection() const
{
    return m_outputSection;
}

bool IOSettings::InitPageList()
{
    m_pageList = new TVNCustomListWidget(this);
    m_pageList->setObjectName(QStringLiteral("lstIOPages"));
    m_pageList->setFixedWidth(165);
    m_pageList->setContentsMargins(16, 10, 50, 10);
    m_pageList->setFrameShape(QFrame::NoFrame);
    m_pageList->setGridSize(QSize(0, 40));
    for (QListWidgetItem*& item : m_pageItems) {
        item = new QListWidgetItem(m_pageList);
        item->setSizeHint(QSize(166, 40));
    }
    m_pageList->setCurrentItem(m_pageItems[0]);
    // The chosen page keeps a clear shade wherever the keyboard is (a pale one on white read as none).
    m_pageList->setStyleSheet(
        m_pageList->styleSheet()
        + QStringLiteral("QListWidget::item:selected, QListWidget::item:selected:hover {color:#447FE2;border:none;border-right:2px solid #447FE2;"
                         "background:#DCE6F8;border-left:12px solid transparent;}")
        + QStringLiteral("QListWidget::item:hover {color:#447FE2;border-left:12px solid transparent;}")
        + QStringLiteral("QListWidget::item {color:#666666; border-left:12px solid transparent;}")
        + QStringLiteral("TVNCustomListWidget{background:#FFFFFF;}"));
    return true;
}

bool IOSettings::InitWidgets()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(860, 600);
    cSetBackgroundColor(QStringLiteral("TVN_DB_COLOR_Color_IOSetting_Bg"));
    if (!InitPageList())
        return false;

    m_switchSection = new TVNCustomWidget(this);
    m_switchSection->setObjectName(QStringLiteral("IOSwitchSection"));
    m_switchTitle = MakeTitle(m_switchSection);
    m_syncTimeLabel = new TVNCustomLabel(m_switchSection);
    m_syncTimeLabel->setFont(DialogFont(14, 50));
    m_syncTimeLabel->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_IOSetting_ContentText"));
    m_syncTimeLabel->setFixedWidth(160);
    m_syncTime = new TVNCustomSliderSpinBox(m_switchSection, 1);
    m_syncTime->setObjectName(QStringLiteral("sldIOSyncTime"));
    m_syncTime->setFixedSize(366, 32);
    m_syncTime->spinBox()->setFixedWidth(100);
    m_syncTime->cSetBackgroundColor(QStringLiteral("#ffffff"));
    m_switchTable = new SchemeSwitchTableView(m_switchSection);
    m_switchTable->setFixedHeight(338);
    m_enableButton = new TVNCustomPushButton(m_switchSection);
    m_enableButton->setObjectName(QStringLiteral("btnEnableSwitch"));
    m_enableButton->setFixedSize(88, 32);
    m_enableButton->cSetStyleSelector(QStringLiteral("OT_Btn_Orangle_Main"));
    // Says that the switch settings took effect, only while the table and the camera still
    // hold what was enabled.
    m_enableResult = new TVNCustomLabel(m_switchSection);
    m_enableResult->setObjectName(QStringLiteral("lblEnableSwitchResult"));
    m_enableResult->setFont(DialogFont(14, 50));
    m_enableResult->cSetFontColor(QStringLiteral("#24A148"));
    m_inactiveNotice = new TVNCustomLabel(m_switchSection);
    m_inactiveNotice->setObjectName(QStringLiteral("lblSwitchInactive"));
    m_inactiveNotice->setFont(DialogFont(14, 50));
    m_inactiveNotice->cSetFontColor(QStringLiteral("#D9822B"));
    m_inactiveNotice->setWordWrap(true);
    m_inactiveNotice->setFixedWidth(605);
    m_inactiveNotice->hide();

    m_outputSection = new TVNCustomWidget(this);
    m_outputSection->setObjectName(QStringLiteral("IOOutputSection"));
    m_outputTitle = MakeTitle(m_outputSection);
    m_outputTitle->setContentsMargins(34, 28, 0, 0);
    m_outputPage = new SchemeOutParamWidget(m_outputSection, m_camera.Index());
    // As wide as the room beside the page list (a fixed 690 was wider than it: a scroll bar for
    // nothing); narrower than its rows need (800 x 600), the room scrolls.
    m_outputPage->setFixedHeight(474);
    m_outputPage->setMinimumWidth(600);
    return true;
}

bool IOSettings::InitLayout()
{
    auto* central = new QWidget(this);
    auto* centralLayout = new QHBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->setSpacing(0);
    centralLayout->addWidget(m_pageList);
    auto* line = new TVNCustomLineWidget(central, TVNCustomLineWidget::Vertical);
    line->setFixedWidth(1);
    line->cSetBackgroundColor(QStringLiteral("TVN_DB_COLOR_Color_IOSetting_SpliteLine_Bg"));
    centralLayout->addWidget(line);

    m_scrollArea = new QScrollArea(central);
    m_scrollArea->setObjectName(QStringLiteral("IOSettingsScroll"));
    // On a desktop narrower than the pages (800 x 600) their right part is reached by scrolling.
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setStyleSheet(
        QStringLiteral("QScrollArea {background-color:white; border:0px;padding:0px;margin:0px;}")
        + TVNCustom::readFileContent(QStringLiteral(":/Client/QSS/CustomScrollBar_GrayWhite_OT.qss")));
    auto* pages = new QWidget(m_scrollArea);
    pages->setStyleSheet(QStringLiteral(".QWidget{background-color:white;}"));
    m_pageLayout = new QVBoxLayout(pages);
    m_pageLayout->setSpacing(0);
    m_pageLayout->setContentsMargins(42, 28, 0, 47);
    if (!m_pluginWidget.isNull())
        m_pageLayout->addWidget(m_pluginWidget);

    auto* switchLayout = new QVBoxLayout(m_switchSection);
    switchLayout->setContentsMargins(0, 0, 0, 0);
    switchLayout->addWidget(m_switchTitle);
    switchLayout->addSpacing(17);
    auto* grid = new QGridLayout;
    grid->setAlignment(Qt::AlignLeft);
    grid->setContentsMargins(0, 0, 0, 12);
    grid->setSpacing(12);
    grid->addWidget(m_syncTimeLabel, 0, 0);
    grid->addWidget(m_syncTime, 0, 1);
    switchLayout->addLayout(grid);
    switchLayout->addSpacing(17);
    switchLayout->addWidget(m_switchTable);
    switchLayout->addSpacing(17);
    switchLayout->addWidget(m_inactiveNotice);
    switchLayout->addSpacing(8);
    auto* enableRow = new QHBoxLayout;
    enableRow->setSpacing(12);
    enableRow->addWidget(m_enableButton);
    enableRow->addWidget(m_enableResult);
    // What could not be read is said beside Enable, which writes nothing of it.
    m_notice = YdReadNotice::InLayout(m_switchSection, enableRow);
    // Enable with the table unread writes no table (it only arms the switching again).
    m_notice->Guard(kTablePart, {m_switchTable});
    m_notice->Guard(kSyncPart, {m_syncTime});
    enableRow->addStretch(1);
    switchLayout->addLayout(enableRow);
    m_pageLayout->addWidget(m_switchSection);

    auto* outputLayout = new QVBoxLayout(m_outputSection);
    outputLayout->setContentsMargins(0, 0, 0, 0);
    outputLayout->addWidget(m_outputTitle);
    outputLayout->addWidget(m_outputPage);
    m_pageLayout->addWidget(m_outputSection);
    m_pageLayout->addSpacing(24);
    m_pageLayout->addStretch(1);

    m_scrollArea->setWidget(pages);
    centralLayout->addWidget(m_scrollArea, 1);
    cSetCentralWidget(central);
    return true;
}

bool IOSettings::InitConnections()
{
    return connect(m_pageList, &QListWidget::currentRowChanged, this, &IOSettings::OnPageRowChanged)
           && connect(m_pageList, &QListWidget::itemClicked, this, &IOSettings::OnListWidgetClicked)
           && connect(m_syncTime, SIGNAL(sigReleaseValueChanged(qint64)), this, SLOT(OnIOSyncTimeChange()))
           && connect(m_enableButton, &QPushButton::clicked, this, &IOSettings::OnEnableClicked)
           && connect(m_notice, &YdReadNotice::SigReadAgain, this, [this] { ReadCamera(false); })
           && connect(m_switchTable, &SchemeSwitchTableView::SigSendSchemeSwitchValue, this,
                      &IOSettings::OnSchemeSwitchValue, Qt::DirectConnection);
}

void IOSettings::Retranslate()
{
    cSetTitleText(tr("IO Settings"));
    m_switchTitle->setText(tr("Project Switch"));
    m_outputTitle->setText(tr("Project Output"));
    m_pageItems[0]->setText(tr("IO Allocation"));
    m_pageItems[1]->setText(tr("Project Switch"));
    m_pageItems[2]->setText(tr("Project Output"));
    m_syncTimeLabel->setText(tr("IO Sync Time (%1s)").arg(QChar(0x00B5)));
    m_enableButton->setText(tr("Enable"));
    m_notice->Show(m_reads);
    UpdateSwitchNotes();
}

void IOSettings::changeEvent(QEvent* event)
{
    TVNCustomMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && m_enableButton != nullptr)
        Retranslate();
}

void IOSettings::cOnOKClicked()
{
    // no button bar: nothing to confirm
}

void IOSettings::ShowCurrentPage()
{
    if (m_pageList == nullptr || m_switchSection == nullptr || m_outputSection == nullptr)
        return;
    if (!m_pluginWidget.isNull())
        m_pluginWidget->setVisible(m_currentPage == PageIOAllocation);
    m_switchSection->setVisible(m_currentPage == PageProjectSwitch);
    m_outputSection->setVisible(m_currentPage == PageProjectOutput);
}

void IOSettings::SetPageMargins(int page)
{
    if (page == PageProjectOutput) {
        m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_pageLayout->setContentsMargins(8, 0, 0, 0);
    } else {
        m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_pageLayout->setContentsMargins(42, 28, 0, 47);
    }
}

void IOSettings::SetCurrentPage(int page)
{
    if (page < PageIOAllocation || page > PageProjectOutput || m_pageList == nullptr || m_scrollArea == nullptr
        || m_pageLayout == nullptr || m_pageItems[page] == nullptr)
        return;
    SetPageMargins(page);
    m_currentPage = page;
    m_pageList->setCurrentItem(m_pageItems[page]);
    ShowCurrentPage();
}

void IOSettings::OnPageRowChanged(int row)
{
    // The arrow keys move the current row as a click does: the page follows it.
    if (row == m_currentPage)
        return;
    m_pageChangedByPress = QGuiApplication::mouseButtons() != Qt::NoButton;
    VisitPage(row);
}

void IOSettings::OnListWidgetClicked(QListWidgetItem* item)
{
    // The press that chose this page has read it already; a click on the page shown reads it again.
    const bool visited = m_pageChangedByPress;
    m_pageChangedByPress = false;
    if (visited && m_pageList->row(item) == m_currentPage)
        return;
    VisitPage(m_pageList->row(item));
}

void IOSettings::VisitPage(int page)
{
    if (m_outputPage == nullptr)
        return;
    if (page < PageIOAllocation || page > PageProjectOutput)
        return;
    m_currentPage = page;
    if (page == PageProjectSwitch)
        ReadCamera(false);   // the table is read again on every visit
    else if (page == PageProjectOutput)
        m_outputPage->RefreshParamUI();
    SetPageMargins(page);
    ShowCurrentPage();
}

void IOSettings::StartCameraWork(IYdDeviceControl* device, const QString& text, bool write,
                                 std::function<void(IYdDeviceControl*)> work, std::function<void()> end)
{
    // Closed for its camera (a logout, the camera offline): what a field left as it closes would
    // write reaches no camera that is going.
    if (device == nullptr || m_goes)
        return;
    CameraJob job;
    job.device = device;
    job.text = text;
    job.write = write;
    // With the ticket of what the user did: a write reaches only what the dialog was opened for,
    // also when it waits for its turn.
    job.run = YdWriteTicket::Carried([device, work]() { work(device); });
    job.end = std::move(end);
    if (m_cameraWork != nullptr) {
        m_waiting.append(std::move(job));
        return;
    }
    RunCameraJob(std::move(job));
}

void IOSettings::RunCameraJob(CameraJob job)
{
    m_cameraWork = QThread::create(std::move(job.run));
    m_cameraWork->setParent(this);
    m_cameraWork->setObjectName(QStringLiteral("IOSettingsCameraWork"));
    // A write is the user's work: the dialog is not closed under it, and an ending client waits for it.
    if (job.write)
        YdWorkHold::MarkWork(m_cameraWork);
    // The call's own loading window goes with the call, also where the dialog went before its
    // end; before the outcome is handled, so that a box about it is not held back behind it.
    TVNCustomLoading::WithThread(m_cameraWork, job.text);
    connect(m_cameraWork, &QThread::finished, this, [this, end = std::move(job.end)] {
        if (m_cameraWork != nullptr) {
            m_cameraWork->deleteLater();
            m_cameraWork = nullptr;
        }
        const QPointer<IOSettings> self(this);
        end();
        // The calls asked for meanwhile, each in its turn, for the camera they were asked of.
        while (!self.isNull() && m_cameraWork == nullptr && !m_waiting.isEmpty()) {
            CameraJob next = m_waiting.takeFirst();
            if (next.device != m_camera.Device() || m_goes) {
                YD_CORE_LOG(5, "IOSettings::RunCameraJob", "not made, its camera went: %s",
                            next.text.toLocal8Bit().constData());
                continue;
            }
            RunCameraJob(std::move(next));
        }
        // Ended by the client meanwhile: it goes once the last of them has run.
        if (!self.isNull() && m_endAfterWork && m_cameraWork == nullptr)
            reject();
    });
    m_cameraWork->start();
}

namespace {
// What a read of the dialog brings back; shared with its thread. The lock makes the hand-over
// visible to race checkers, which do not see through QThread's end.
struct CameraReads
{
    std::mutex mutex;
    bool syncRead = false;
    IntValueInfo sync;
    bool tableRead = false;
    QJsonObject table;
};
}

void IOSettings::ReadCamera(bool opening)
{
    auto reads = std::make_shared<CameraReads>();
    const bool readSync = opening || m_reads.Wanted(kSyncPart);
    StartCameraWork(
        m_camera.Device(), tr("Loading IO settings..."), false,
        [reads, opening, readSync](IYdDeviceControl* device) {
            IntValueInfo sync;
            const bool syncRead = readSync && device->GetIntValue(kSyncTimeFeature, &sync, true);
            QJsonObject table;
            const bool tableRead = device->GetSwitchConfigJson(&table);
            if (opening) {
                bool on = true;
                device->SetModuleBoolParam(QStringLiteral("iomodule"), QStringLiteral("iomodule_enable"), &on);
            }
            std::lock_guard<std::mutex> lock(reads->mutex);
            reads->syncRead = syncRead;
            reads->sync = sync;
            reads->tableRead = tableRead;
            reads->table = table;
        },
        [this, reads, readSync] {
            std::lock_guard<std::mutex> lock(reads->mutex);
            if (readSync && m_reads.Take("IOSettings", kSyncPart, reads->syncRead))
                ShowSyncTime(reads->sync);
            m_reads.Take("IOSettings", kTablePart, reads->tableRead && ShowSwitchConfig(reads->table));
            m_notice->Show(m_reads);
        });
}

void IOSettings::ShowSyncTime(const IntValueInfo& info)
{
    if (m_syncTime == nullptr)
        return;
    const QString min = QString::number(info.nMin);
    const QString max = QString::number(info.nMax);
    const QString step = QString::number(info.nInc);
    m_syncTime->setRange(info.nMin, info.nMax);
    m_syncTime->setSingleStep(info.nInc);
    m_syncTime->setValue(info.nCurValue);
    m_syncTime->setToolTip(tr("Min:%1; Max:%2; Step Value:%3").arg(min, max, step));
}

void IOSettings::ShowFailure(const QString& what)
{
    IYdDeviceControl* device = m_camera.Device();
    ShowFailure(what, device != nullptr ? device->GetLastErrorText() : QString());
}

void IOSettings::ShowFailure(const QString& what, const QString& reason, int code)
{
    YD_CORE_LOG(5, "IOSettings::ShowFailure", "%s %s", what.toLocal8Bit().constData(), reason.toLocal8Bit().constData());
    // A write the gate held back was told once, with its reason, where it was held back.
    if (code == YdGatedDeviceControl::kRefusedCode)
        return;
    TVNCustomMessageBox::warning(this, reason.trimmed().isEmpty() ? what : what + QLatin1Char('\n') + FailureText::Sentence(reason),
                                 tr("Prompt"), 1);
}

void IOSettings::OnIOSyncTimeChange()
{
    // A field left as the dialog goes for its camera writes to no camera that goes; a sync time
    // that could not be read is never written back.
    if (m_goes || !m_reads.IsRead(kSyncPart))
        return;
    IYdDeviceControl* device = m_camera.ForWrite(this);
    if (device == nullptr || m_syncTime == nullptr)
        return;
    const qint64 value = m_syncTime->value();
    struct Outcome
    {
        std::mutex mutex;
        bool written = false;
        int code = 0;
        QString reason;
        bool reread = false;
        IntValueInfo now;
    };
    auto outcome = std::make_shared<Outcome>();
    StartCameraWork(
        device, tr("Setting IO sync time..."), true,
        [outcome, value](IYdDeviceControl* camera) {
            const bool written = camera->SetIntValue(kSyncTimeFeature, value);
            QString reason;
            int code = 0;
            IntValueInfo now;
            bool reread = false;
            if (!written) {
                code = camera->GetLastErrorCode();
                reason = camera->GetLastErrorText();
                reread = camera->GetIntValue(kSyncTimeFeature, &now, true);
            }
            std::lock_guard<std::mutex> lock(outcome->mutex);
            outcome->written = written;
            outcome->code = code;
            outcome->reason = reason;
            outcome->reread = reread;
            outcome->now = now;
        },
        [this, outcome] {
            std::unique_lock<std::mutex> lock(outcome->mutex);
            if (outcome->written)
                return;
            // a refused value must not stay on screen as if the camera had it
            if (outcome->reread)
                ShowSyncTime(outcome->now);
            const QString reason = outcome->reason;
            const int code = outcome->code;
            lock.unlock();
            ShowFailure(tr("Set IO sync time failed!"), reason, code);
        });
}

bool IOSettings::ShowSwitchConfig(const QJsonObject& reply)
{
    QList<SCHEME_SWITCH_CONTROL_INFO> rows;
    if (!SchemeSwitchConfig::ParseRows(reply, &rows) || m_switchTable == nullptr)
        return false;
    m_loadedRows = rows;
    m_inactive = SchemeSwitchConfig::InactiveAssignments(reply);
    m_switchTable->SetRowCount(rows.size());
    m_switchTable->SetSwitchInfo(m_loadedRows);
    UpdateSwitchNotes();
    return true;
}

void IOSettings::OnSchemeSwitchValue(QList<SCHEME_SWITCH_CONTROL_INFO> rows)
{
    m_editedRows = rows;
    UpdateSwitchNotes();
}

void IOSettings::UpdateSwitchNotes()
{
    if (m_enableResult == nullptr || m_inactiveNotice == nullptr)
        return;
    // "in effect" only while the camera's table (a line mode change alters it) and the one on
    // screen are both what was enabled
    const bool inEffect = m_enabled && SchemeSwitchConfig::Assignments(m_loadedRows) == m_enabledAssignments
                          && SchemeSwitchConfig::Assignments(m_editedRows) == m_enabledAssignments;
    m_enableResult->setText(inEffect ? tr("Project switch settings are in effect.") : QString());
    m_inactiveNotice->setText(
        tr("Kept, but not in effect while a line of the pattern is not an input: %1").arg(m_inactive.join(QStringLiteral(", "))));
    m_inactiveNotice->setVisible(!m_inactive.isEmpty());
}

void IOSettings::OnEnableClicked()
{
    m_enabled = false;
    UpdateSwitchNotes();
    IYdDeviceControl* device = m_camera.ForWrite(this);
    if (device == nullptr)
        return;
    auto state = std::make_shared<EnableState>();
    state->json = SchemeSwitchConfig::BuildJson(m_editedRows);
    state->assignments = SchemeSwitchConfig::Assignments(m_editedRows);
    // The writes run on a thread of their own, for this dialog's camera and with the ticket of this
    // click: nothing here waits for the camera, and the loading window can say that the camera
    // does not answer and offer the way out.
    StartCameraWork(
        device, tr("Enable settings..."), true, [state](IYdDeviceControl* camera) { RunEnable(camera, *state); },
        [this, state] { OnEnableEnded(state); });
}

void IOSettings::RunEnable(IYdDeviceControl* device, EnableState& state)
{
    // The table first, then the switching re-armed with it; the camera's table is read again
    // here too, so that the dialog shows what the camera holds without asking it once more.
    EnableState::Failure failed = EnableState::None;
    QString reason;
    int code = 0;
    if (!state.json.isEmpty() && !device->SetSwitchConfig(state.json))
        failed = EnableState::Table;
    else if (!device->ExecuteCommand("CommandTriConfirm"))
        failed = EnableState::ReArm;
    if (failed != EnableState::None) {
        code = device->GetLastErrorCode();
        reason = device->GetLastErrorText();
    }
    QJsonObject reply;
    const bool reread = failed == EnableState::None && device->GetSwitchConfigJson(&reply);
    std::lock_guard<std::mutex> lock(state.mutex);
    state.failed = failed;
    state.code = code;
    state.reason = reason;
    state.reread = reread;
    state.reply = reply;
}

void IOSettings::OnEnableEnded(const std::shared_ptr<EnableState>& state)
{
    EnableState::Failure failed = EnableState::None;
    QString reason;
    int code = 0;
    bool reread = false;
    QJsonObject reply;
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        failed = state->failed;
        code = state->code;
        reason = state->reason;
        reread = state->reread;
        reply = state->reply;
    }
    if (failed != EnableState::None) {
        ShowFailure(failed == EnableState::Table ? tr("Set project switch failed!") : tr("Enable project switch failed!"),
                    reason, code);
        return;
    }
    m_enabledAssignments = state->assignments;
    m_enabled = true;
    if (reread)
        ShowSwitchConfig(reply);   // the table shows what the camera holds now
    UpdateSwitchNotes();
}

void IOSettings::closeEvent(QCloseEvent* event)
{
    // While a write runs (or waits for its turn) its loading window holds the user and the dialog
    // stays with it; the camera's logout and the client's end (which has its own bound for the
    // work) close it.
    if (HeldByWrite()) {
        event->ignore();
        return;
    }
    TVNCustomMainWindow::closeEvent(event);
}

bool IOSettings::HeldByWrite()
{
    if (m_goes || TVNCustom::isEnding() || !WriteAhead())
        return false;
    // Ended by the client for a load of another project: the dialog goes once the writes asked for
    // have run (what the load made stale is held back by the camera's gate, and said once).
    if (YdWriteTicket::InProgramsEvent())
        m_endAfterWork = true;
    return true;
}

bool IOSettings::WriteAhead() const
{
    if (YdWorkHold::WorkRuns(this))
        return true;
    for (const CameraJob& job : m_waiting) {
        if (job.write)
            return true;
    }
    return false;
}

void IOSettings::done(int result)
{
    if (HeldByWrite())
        return;
    TVNCustomMainWindow::done(result);
}

void IOSettings::notify(int messageId, void* param)
{
    Q_UNUSED(param);
    // Said before the current camera is cleared: it concerns this dialog when it is its camera.
    if (messageId == YD_MSG_CURRENT_CAMERA_LOGGED_OUT && m_camera.IsCurrent()) {
        YdListenManager::Instance()->RemoveListener(this);
        ReturnPluginWidget();
        m_goes = true;
        close();
    } else if (messageId == YD_MSG_SCHEME_SWITCHED && m_outputPage != nullptr) {
        m_outputPage->RefreshParamUI();
    }
}

void IOSettings::OnSigLogout()
{
    YdListenManager::Instance()->Broadcast(YD_MSG_REQ_LOGOUT_CURRENT_CAMERA, nullptr);
    m_goes = true;
    close();
}
