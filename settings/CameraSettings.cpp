/*
 * Builds and runs the camera settings window. A navigation list picks one of three pages (camera
 * information, time correction, more settings), shown in a scroll area above a shared Save button.
 * Reads run on a worker through ReadCamera and fill a shared Reads record; m_reads then records
 * each part as read or unread, and the notice beside Save says which parts are unread. Writes of
 * the user ID, the manual time and the reboot run through YdCameraWork, with m_writeWork letting
 * only one run at a time. NTP time and settings import are followed by YdAsyncOperateThread under
 * the modal progress window, and file transfers are done by YdFileAccessThread. While work runs,
 * closing brings that work's window forward instead, and a logout message closes the window.
 */
#include "CameraSettings.h"

#include <atomic>
#include <memory>
#include <new>

#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>
#include <mutex>
#include <QDir>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QListWidgetItem>
#include <QRegExpValidator>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "CallFailure.h"
#include "CameraReason.h"
#include "FailureText.h"
#include "IYdDeviceControl.h"
#include "ModifyPassword.h"
#include "RecoverWidget.h"
#include "TVNCustom.h"
#include "TVNCustomCalendar.h"
#include "TVNCustomCheckBox.h"
#include "TVNCustomLabel.h"
#include "TVNCustomLineEdit.h"
#include "TVNCustomLineWidget.h"
#include "TVNCustomListWidget.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomRadioButton.h"
#include "TVNCustomSaveDoneHintDlg.h"
#include "TVNCustomSpinBox.h"
#include "TVNCustomTitleBar.h"
#include "TVNCustomWidget.h"
#include "YdAnswerGuard.h"
#include "YdAsyncOperateThread.h"
#include "YdCameraWork.h"
#include "YdControlManager.h"
#include "YdFileAccessThread.h"
#include "YdListenManager.h"
#include "YdMessageDefine.h"
#include "YdProgressWidget.h"
#include "YdReadNotice.h"
#include "YdUtilInteface.h"
#include "ZRNFirmwareUpdateProgressDialog.h"
#include "ZRNFirmwareUpdateThread.h"
#include "ZRNFirmwareUpdateWidget.h"
#include "ZRNInterface.h"
#include "YdWorkHold.h"
#include "YdWriteTicket.h"
#include "YdWindowTickets.h"

namespace {

// Used both to write the calendar's text and to compare it with the camera's setting-time string,
// so the unchanged test in SaveTimeSettings matches only when the camera uses this same layout.
const char* const kTimeFormat = "yyyy-MM-dd HH:mm:ss";
// The limit is in bytes after string2Char's conversion, not in characters; RenameUserId refuses a
// longer ID before anything is written.
const int kUserIdMaxBytes = 15;
// The parts the dialog reads and writes.
const char kInfoPart[] = QT_TRANSLATE_NOOP("CameraSettings", "the camera's information");
// Each part names a group of reads: Take, IsRead, Wanted and Guard all use these same constants,
// so the group a read fills is the group Save checks.
const char kTimePart[] = QT_TRANSLATE_NOOP("CameraSettings", "the time settings");

// Chinese captions get narrower columns (72 and 100 px instead of 120 and 150).
bool IsChinese()
{
    return ZRNInterface::language() == QLatin1String("CH");
}

// The image module stands for the camera's clock. A null device, or one whose lookup gives a
// negative index, has no time settings to read or write.
bool HasImageModule(IYdDeviceControl* device)
{
    return device != nullptr && device->FindModuleByType("image") >= 0;
}

void StyleLabel(TVNCustomLabel* label, const char* colourKey)
{
    label->cSetFontSize(14);
    label->setFixedHeight(32);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->cSetFontColor(QLatin1String(colourKey));
}

// Long values are elided in the label, so the full text is kept as its tooltip.
void ShowValue(TVNCustomLabel* label, const QString& text)
{
    label->setText(text);
    label->cDisplayElidedText(true);
    label->setToolTip(text);
}

} // namespace

CameraSettings::CameraSettings(QWidget* ioPage, QWidget* parent)
    : TVNCustomMainWindow(parent)
{
    Q_UNUSED(ioPage);
    // Its pages and the dialogs they open are for the camera current now, whatever becomes
    // current while it is up.
    YdWindowTickets::MarkCamera(this, YdControlManager::CameraFor(-1));
    // If any Init step fails (an allocation gave null or a connect failed), the constructor stops
    // here: no read, no listener and no timer. CloseAll in the destructor checks each of these
    // before using it.
    if (!InitUi() || !InitLayout() || !InitConnections())
        return;
    // The manual rows show until the camera's correction type has been read.
    SetCorrectionModeRows(true);
    // true also reads the information page; re-reads from the time page pass false.
    ReadCamera(true);
    Retranslate();
    UpdatePageVisibility();
    cSetEnableButtonBar(false);
    cTitleBar()->cSetTitleControls(4);
    // Listening starts only once the window is built, so notify can close it. m_listening tells
    // CloseAll to remove the listener only once.
    YdListenManager::Instance()->AddListener(this, 1);
    m_listening = true;
    // OnTimeout runs every second to refresh the device time and, with PC sync on, the calendar.
    m_timer->start(1000);
}

CameraSettings::~CameraSettings()
{
    // Stops the timer, the listener and the sub-dialogs while the members still exist.
    CloseAll();
    // At the client's end its bound holds for the wait.
    if (!TVNCustom::isEnding())
        YdWorkHold::HandOver(this);
}

// With nothrow new, a failed allocation gives null, and the Init methods turn that into a false
// return instead of an exception.
TVNCustomWidget* CameraSettings::NewPage(const char* name)
{
    auto* page = new (std::nothrow) TVNCustomWidget(this);
    if (page != nullptr)
        page->setObjectName(QLatin1String(name));
    return page;
}

TVNCustomLabel* CameraSettings::NewTitle()
{
    auto* label = new TVNCustomLabel(this);
    label->setFixedHeight(24);
    label->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_CameraSetting_SubPage_Title"));
    QFont font = label->font();
    // In Qt 5's weight scale, 75 is bold.
    font.setWeight(75);
    font.setPixelSize(18);
    label->setFont(font);
    return label;
}

TVNCustomLabel* CameraSettings::NewCaption(int width)
{
    auto* label = new TVNCustomLabel(this);
    StyleLabel(label, "TVN_DB_COLOR_Color_CameraSetting_CameraInfo_InfoValue_Text");
    label->setFixedWidth(width);
    return label;
}

TVNCustomPushButton* CameraSettings::NewPageButton(const char* name)
{
    auto* button = new TVNCustomPushButton(this, 1);
    button->cSetStyleSelector(QStringLiteral("OT_Btn_Gray_WhiteBakground"));
    button->setFixedHeight(30);
    button->setObjectName(QLatin1String(name));
    return button;
}

bool CameraSettings::InitUi()
{
    if (!InitNavigationList())
        return false;
    // One Save button serves both the information and the time pages; cOnOKClicked chooses the
    // write from the current page.
    m_btnSave = new (std::nothrow) TVNCustomPushButton(this);
    if (m_btnSave == nullptr)
        return false;
    m_btnSave->setObjectName(QStringLiteral("btnSave"));
    m_btnSave->cSetStyleSelector(QStringLiteral("OT_Btn_Orangle_Main"));
    m_btnSave->setFixedSize(88, 32);
    if (!InitInfoPage() || !InitTimePage() || !InitMorePage())
        return false;
    m_timer = new (std::nothrow) QTimer(this);
    m_exportTimer = new (std::nothrow) QTimer(this);
    m_scroll = new (std::nothrow) QScrollArea(this);
    m_progress = new (std::nothrow) YdProgressWidget(this);
    // The window's camera, whatever becomes current while it is up.
    m_async = new (std::nothrow) YdAsyncOperateThread(YdWindowTickets::CameraOf(this), this);
    m_fileWorker = new (std::nothrow) YdFileAccessThread(YdWindowTickets::CameraOf(this), this);
    if (m_timer == nullptr || m_exportTimer == nullptr || m_scroll == nullptr || m_progress == nullptr
        || m_async == nullptr || m_fileWorker == nullptr)
        return false;
    // Registered with YdWorkHold, which done() asks through WorkRuns before it lets the window
    // close.
    YdWorkHold::MarkWork(m_async);
    YdWorkHold::MarkWork(m_fileWorker);
    return true;
}

bool CameraSettings::InitNavigationList()
{
    m_nav = new (std::nothrow) TVNCustomListWidget(this);
    if (m_nav == nullptr)
        return false;
    m_nav->setObjectName(QStringLiteral("lstNavigation"));
    m_nav->setFixedWidth(165);
    m_nav->setContentsMargins(16, 10, 50, 10);
    m_nav->setFrameShape(QFrame::NoFrame);
    m_nav->setGridSize(QSize(0, 40));
    // The chosen page keeps a clear shade wherever the keyboard is (a pale one on white read as none).
    m_nav->setStyleSheet(m_nav->styleSheet()
                         + QStringLiteral("QListWidget::item:selected, QListWidget::item:selected:hover {color:#447FE2;border:none;border-right:2px solid "
                                          "#447FE2;background:#DCE6F8;border-left:12px solid transparent;}")
                         + QStringLiteral("QListWidget::item:hover {color:#447FE2;border-left:12px solid transparent;}")
                         + QStringLiteral("QListWidget::item {color:#666666; border-left:12px solid transparent;}")
                         + QStringLiteral("TVNCustomListWidget{background:#FFFFFF;}"));
    // The items are made in page order (info, time, more); OnNavigationRowChanged maps them back
    // to pages by pointer, not by row number.
    QListWidgetItem** items[] = {&m_itemInfo, &m_itemTime, &m_itemMore};
    for (QListWidgetItem** item : items) {
        *item = new QListWidgetItem();
        (*item)->setSizeHint(QSize(166, 40));
        m_nav->addItem(*item);
    }
    // The info item is selected before InitConnections connects the row signal, so no page change
    // runs here.
    m_nav->setCurrentItem(m_itemInfo);
    return true;
}

bool CameraSettings::InitInfoPage()
{
    m_pageInfo = NewPage("pageInfo");
    if (m_pageInfo == nullptr)
        return false;
    m_infoTitle = NewTitle();
    // Captions in languages other than Chinese need wider columns.
    const int captionWidth = IsChinese() ? 72 : 120;
    for (int row = 0; row < InfoRowCount; ++row) {
        m_infoCaptions[row] = new TVNCustomLabel(this);
        StyleLabel(m_infoCaptions[row], "TVN_DB_COLOR_Color_CameraSetting_CameraInfo_Info_Text");
        m_infoCaptions[row]->setFixedWidth(captionWidth);
        // The user ID row gets no value label: its value is the m_edtUserId editor added in
        // InitLayout, so m_infoValues[RowUserId] is never made here.
        if (row == RowUserId)
            continue;
        m_infoValues[row] = new TVNCustomLabel(this);
        StyleLabel(m_infoValues[row], "TVN_DB_COLOR_Color_CameraSetting_CameraInfo_InfoValue_Text");
        m_infoValues[row]->setFixedWidth(300);
        m_infoValues[row]->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    m_edtUserId = new TVNCustomLineEdit(this, 2);
    m_edtUserId->setObjectName(QStringLiteral("edtUserId"));
    m_edtUserId->setFixedSize(160, 32);
    return true;
}

bool CameraSettings::InitTimePage()
{
    m_pageTime = NewPage("pageTime");
    m_manualWidget = NewPage("widgetManualTime");
    m_ntpWidget = NewPage("widgetNtp");
    if (m_pageTime == nullptr || m_manualWidget == nullptr || m_ntpWidget == nullptr)
        return false;
    m_timeTitle = NewTitle();
    const int captionWidth = IsChinese() ? 100 : 150;
    m_lblMode = NewCaption(captionWidth);
    m_lblDeviceTime = NewCaption(captionWidth);
    m_lblCorrected = NewCaption(captionWidth);
    m_lblServer = NewCaption(captionWidth);
    m_lblPort = NewCaption(captionWidth);
    m_lblInterval = NewCaption(captionWidth);
    for (TVNCustomRadioButton** radio : {&m_rdoManual, &m_rdoNtp}) {
        *radio = new TVNCustomRadioButton(this);
        (*radio)->setFixedHeight(32);
        (*radio)->cSetFontSize(14);
        (*radio)->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_CameraSetting_RadioBox_Text"));
    }
    m_rdoManual->setObjectName(QStringLiteral("rdoManual"));
    m_rdoNtp->setObjectName(QStringLiteral("rdoNtp"));
    m_valDeviceTime = new TVNCustomLabel(this);
    StyleLabel(m_valDeviceTime, "TVN_DB_COLOR_Color_CameraSetting_CameraInfo_InfoValue_Text");
    m_valDeviceTime->setFixedWidth(300);
    m_valDeviceTime->setObjectName(QStringLiteral("lblDeviceTime"));
    m_calendar = new TVNCustomCalendar(this, TVNCustomCalendar::StyleSingle);
    m_calendar->setObjectName(QStringLiteral("calCorrectedTime"));
    // The corrected time can be picked from 2000-01-01 00:00 through 2100-01-01 00:00.
    m_calendar->cSetDateTimeSelectRange(QDateTime(QDate(2000, 1, 1), QTime(0, 0)), QDateTime(QDate(2100, 1, 1), QTime(0, 0)));
    m_calendar->cSetDateFormat(QLatin1String(kTimeFormat));
    // wide enough for the whole date and time in the format set
    m_calendar->setFixedSize(qMax(160, m_calendar->minimumSizeHint().width()), 32);
    m_chkSyncPc = new TVNCustomCheckBox(this, 1);
    m_chkSyncPc->setObjectName(QStringLiteral("chkSyncPc"));
    m_chkSyncPc->setMinimumSize(112, 32);
    m_chkSyncPc->setFixedHeight(32);
    m_chkSyncPc->cSetFontSize(14);
    m_chkSyncPc->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_CameraSetting_CheckBox__Text"));
    m_edtServer = new TVNCustomLineEdit(this, 2);
    m_edtServer->setObjectName(QStringLiteral("edtNtpServer"));
    m_edtServer->setFixedSize(160, 32);
    m_edtServer->setValidator(new QRegExpValidator(
        QRegExp(QStringLiteral("((2[0-4]\\d|25[0-5]|[01]?\\d\\d?)\\.){3}(2[0-4]\\d|25[0-5]|[01]?\\d\\d?)")), m_edtServer));
    m_spnPort = new TVNCustomSpinBox(this, 1);
    m_spnPort->setObjectName(QStringLiteral("spnNtpPort"));
    m_spnInterval = new TVNCustomSpinBox(this, 1);
    m_spnInterval->setObjectName(QStringLiteral("spnNtpInterval"));
    m_spnPort->setFixedSize(160, 32);
    m_spnInterval->setFixedSize(160, 32);
    return true;
}

bool CameraSettings::InitMorePage()
{
    m_pageMore = NewPage("pageMore");
    if (m_pageMore == nullptr)
        return false;
    m_quickTitle = NewTitle();
    m_otherTitle = NewTitle();
    m_quickTip = new TVNCustomLabel(this);
    StyleLabel(m_quickTip, "TVN_DB_COLOR_Color_CameraSetting_QuickSet_Tip_Text");
    // All six page buttons share the gray style and a 30 px height; Retranslate sets the widths of
    // the first five from their text.
    m_btnExport = NewPageButton("btnExportSettings");
    m_btnImport = NewPageButton("btnImportSettings");
    m_btnFirmware = NewPageButton("btnFirmwareUpgrade");
    m_btnPassword = NewPageButton("btnPasswordSettings");
    m_btnRecover = NewPageButton("btnFactoryReset");
    m_btnReboot = NewPageButton("btnReboot");
    return true;
}

bool CameraSettings::InitLayout()
{
    // page 0
    auto* infoBox = new QVBoxLayout(m_pageInfo);
    infoBox->setContentsMargins(0, 0, 0, 0);
    infoBox->setSpacing(0);
    infoBox->addWidget(m_infoTitle);
    infoBox->addSpacing(18);
    auto* infoForm = new QFormLayout();
    infoForm->setVerticalSpacing(8);
    infoForm->setHorizontalSpacing(20);
    // Each row pairs its caption with a value label, except the user ID row, which takes the
    // editor. The cast gives both branches of the conditional one type.
    for (int row = 0; row < InfoRowCount; ++row)
        infoForm->addRow(m_infoCaptions[row], row == RowUserId ? static_cast<QWidget*>(m_edtUserId) : m_infoValues[row]);
    infoBox->addLayout(infoForm);

    // page 1
    auto* timeBox = new QVBoxLayout(m_pageTime);
    timeBox->setContentsMargins(0, 0, 0, 0);
    timeBox->setSpacing(0);
    timeBox->addWidget(m_timeTitle);
    timeBox->addSpacing(18);
    auto* modeRow = new QHBoxLayout();
    modeRow->setContentsMargins(0, 0, 0, 0);
    modeRow->setSpacing(0);
    modeRow->addWidget(m_lblMode);
    modeRow->addSpacing(22);
    modeRow->addWidget(m_rdoManual);
    modeRow->addSpacing(24);
    modeRow->addWidget(m_rdoNtp);
    modeRow->addStretch();
    timeBox->addLayout(modeRow);
    timeBox->addSpacing(18);
    auto* manualBox = new QVBoxLayout(m_manualWidget);
    manualBox->setContentsMargins(0, 0, 0, 0);
    manualBox->setSpacing(0);
    auto* manualForm = new QFormLayout();
    manualForm->setHorizontalSpacing(22);
    manualForm->setVerticalSpacing(18);
    manualForm->addRow(m_lblDeviceTime, m_valDeviceTime);
    manualForm->addRow(m_lblCorrected, m_calendar);
    manualBox->addLayout(manualForm);
    auto* syncRow = new QHBoxLayout();
    syncRow->setContentsMargins(0, 16, 0, 0);
    syncRow->addWidget(m_chkSyncPc);
    syncRow->addStretch();
    manualBox->addLayout(syncRow);
    manualBox->addStretch();
    auto* ntpForm = new QFormLayout(m_ntpWidget);
    ntpForm->setContentsMargins(0, 0, 0, 0);
    ntpForm->setHorizontalSpacing(22);
    ntpForm->setVerticalSpacing(18);
    ntpForm->addRow(m_lblServer, m_edtServer);
    ntpForm->addRow(m_lblPort, m_spnPort);
    ntpForm->addRow(m_lblInterval, m_spnInterval);
    // Both time widgets stay in the layout; SetCorrectionModeRows hides one of them at a time.
    timeBox->addWidget(m_manualWidget);
    timeBox->addWidget(m_ntpWidget);

    // page 2
    auto* moreBox = new QVBoxLayout(m_pageMore);
    moreBox->setContentsMargins(0, 0, 0, 0);
    moreBox->setSpacing(0);
    auto* quickRow = new QHBoxLayout();
    quickRow->setContentsMargins(0, 0, 0, 0);
    quickRow->setSpacing(0);
    quickRow->addWidget(m_quickTitle);
    quickRow->addSpacing(8);
    quickRow->addWidget(m_quickTip);
    quickRow->addStretch();
    moreBox->addLayout(quickRow);
    moreBox->addSpacing(18);
    auto* transferRow = new QHBoxLayout();
    transferRow->addWidget(m_btnExport);
    transferRow->addSpacing(12);
    transferRow->addWidget(m_btnImport);
    transferRow->addStretch();
    moreBox->addLayout(transferRow);
    auto* otherRow = new QHBoxLayout();
    otherRow->setContentsMargins(0, 32, 0, 0);
    otherRow->addWidget(m_otherTitle);
    moreBox->addLayout(otherRow);
    moreBox->addSpacing(18);
    auto* actionRow = new QHBoxLayout();
    actionRow->setContentsMargins(0, 16, 0, 0);
    actionRow->setSpacing(0);
    actionRow->addWidget(m_btnFirmware);
    actionRow->addSpacing(12);
    actionRow->addWidget(m_btnPassword);
    actionRow->addSpacing(12);
    actionRow->addWidget(m_btnRecover);
    actionRow->addSpacing(12);
    actionRow->addWidget(m_btnReboot);
    actionRow->addStretch();
    moreBox->addLayout(actionRow);

    // frame
    auto* content = new QWidget();
    content->setStyleSheet(QStringLiteral(".QWidget{background-color:white;}"));
    auto* contentBox = new QVBoxLayout(content);
    // As much room below as above: the longest page (the camera's information) then fits the
    // dialog's body without a scroll bar.
    contentBox->setContentsMargins(42, 28, 64, 28);
    contentBox->setSpacing(0);
    // The three pages stack in one column; UpdatePageVisibility keeps only one of them visible.
    contentBox->addWidget(m_pageInfo);
    contentBox->addWidget(m_pageTime);
    contentBox->addWidget(m_pageMore);
    contentBox->addSpacing(24);
    auto* saveRow = new QHBoxLayout();
    saveRow->setContentsMargins(0, 0, 0, 0);
    saveRow->setSpacing(16);
    saveRow->addWidget(m_btnSave, 0, Qt::AlignLeft | Qt::AlignTop);
    contentBox->addLayout(saveRow);
    // What could not be read is said beside Save, which writes nothing of it.
    m_notice = YdReadNotice::InLayout(content, saveRow);
    m_notice->Guard(kInfoPart, {m_edtUserId});
    m_notice->Guard(kTimePart, {m_rdoManual, m_rdoNtp, m_calendar, m_chkSyncPc, m_edtServer, m_spnPort, m_spnInterval});
    contentBox->addStretch();
    m_scroll->setObjectName(QStringLiteral("scrollPages"));
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setWidgetResizable(true);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea {background-color:white; border:0px;padding:0px;margin:0px;}")
                            + TVNCustom::readFileContent(QStringLiteral(":/Client/QSS/CustomScrollBar_GrayWhite_OT.qss")));
    m_scroll->setWidget(content);

    auto* central = new QWidget(this);
    auto* frame = new QHBoxLayout(central);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    frame->addWidget(m_nav);
    auto* line = new TVNCustomLineWidget(this, 0);
    line->setFixedWidth(1);
    line->cSetBackgroundColor(QStringLiteral("TVN_DB_COLOR_Color_CameraSetting_SpliteLine_Bg"));
    frame->addWidget(line);
    frame->addWidget(m_scroll);
    cSetCentralWidget(central);
    cSetBackgroundColor(QStringLiteral("TVN_DB_COLOR_Color_CameraSetting_Bg"));
    // The window keeps a fixed 850x600 size; the scroll area takes over when a page is taller than
    // that.
    setFixedSize(850, 600);
    return true;
}

bool CameraSettings::InitConnections()
{
    // The && chain stops at the first connect that fails, and the false return then stops the
    // constructor before any read. Completion signals go through YdWriteTicket::ConnectCompletion
    // rather than a plain connect. The notice's read-again reads the information page too only
    // when m_reads still wants it.
    return connect(m_btnFirmware, &QPushButton::clicked, this, &CameraSettings::onBtnFirmwareUpdateClicked)
        && connect(m_btnPassword, &QPushButton::clicked, this, &CameraSettings::onBtnPasswordSettingClicked)
        && connect(m_btnRecover, &QPushButton::clicked, this, &CameraSettings::onBtnRecoverSettingClicked)
        && connect(m_btnReboot, &QPushButton::clicked, this, &CameraSettings::onBtnRebootClicked)
        && connect(m_rdoManual, &QRadioButton::clicked, this, &CameraSettings::OnTimeCalibrationClicked)
        && connect(m_rdoNtp, &QRadioButton::clicked, this, &CameraSettings::OnTimeCalibrationClicked)
        && connect(m_timer, &QTimer::timeout, this, &CameraSettings::OnTimeout)
        && connect(m_async, &YdAsyncOperateThread::SigAsyncProgress, this, &CameraSettings::OnSigAsyncProgress)
        && YdWriteTicket::ConnectCompletion(m_async, &YdAsyncOperateThread::SigEndAsyncOperate, this,
                                            &CameraSettings::OnSigEndAsyncOperate)
        && connect(m_chkSyncPc, &QCheckBox::stateChanged, this, &CameraSettings::OnSyncToComputer)
        && connect(m_btnExport, &QPushButton::clicked, this, &CameraSettings::OnOutputQuickSetting)
        && connect(m_btnImport, &QPushButton::clicked, this, &CameraSettings::OnInputQuickSetting)
        && YdWriteTicket::ConnectCompletion(m_fileWorker, &YdFileAccessThread::SigFileAccessThreadEnd, this,
                                            &CameraSettings::OnFileAccessThreadEnd)
        && connect(m_exportTimer, &QTimer::timeout, this, &CameraSettings::OnExportProgress)
        && connect(m_fileWorker, &YdFileAccessThread::SigFileAccessProgress, this, &CameraSettings::OnExportProgressRead)
        && connect(m_nav, &QListWidget::currentRowChanged, this, &CameraSettings::OnNavigationRowChanged)
        && connect(m_btnSave, &QPushButton::clicked, this, &CameraSettings::cOnOKClicked)
        && connect(m_notice, &YdReadNotice::SigReadAgain, this, [this] { ReadCamera(m_reads.Wanted(kInfoPart)); });
}

// Runs at build time and on every language change. It sets every text, shows the IP type and the
// notice again in the new language, and resizes five of the page buttons to fit their new text.
void CameraSettings::Retranslate()
{
    cSetTitleText(tr("Camera Settings"));
    m_itemInfo->setText(tr("Camera Info"));
    m_itemTime->setText(tr("Check Time"));
    m_itemMore->setText(tr("More Settings"));
    m_btnSave->setText(tr("Save"));

    m_infoTitle->setText(tr("Camera Information"));
    // The captions are listed in row order, and this array must follow the Row constants that
    // index m_infoCaptions.
    const QString captions[InfoRowCount] = {tr("Model"), tr("Serial No."), tr("User ID"), tr("Firmware Version"),
                                            tr("Manufacturer"), tr("IP Type"), tr("IP Address"), tr("MAC Address"),
                                            tr("Subnet Mask"), tr("Gateway")};
    for (int row = 0; row < InfoRowCount; ++row)
        m_infoCaptions[row]->setText(captions[row]);
    m_edtUserId->setToolTip(tr("Maximum number of characters: 15"));
    ShowIpType();

    m_timeTitle->setText(tr("Time Correction"));
    m_lblMode->setText(tr("Correction Mode"));
    m_rdoManual->setText(tr("Manually Correct"));
    m_rdoNtp->setText(tr("NTP"));
    m_lblDeviceTime->setText(tr("Device Time"));
    m_lblCorrected->setText(tr("Corrected Time"));
    m_chkSyncPc->setText(tr("Synchronize with PC"));
    m_lblServer->setText(tr("Service Address"));
    m_lblPort->setText(tr("NTP Port"));
    m_lblInterval->setText(tr("Correcting Interval(H)"));

    m_quickTitle->setText(tr("Quick Settings"));
    m_quickTip->setText(tr("Include IO Settings, Communication Settings, Check Time Settings"));
    m_btnExport->setText(tr("Export Settings"));
    m_btnImport->setText(tr("Import Settings"));
    m_otherTitle->setText(tr("Other Settings"));
    m_btnFirmware->setText(tr("Firmware Upgrade"));
    m_btnPassword->setText(tr("Password Settings"));
    m_btnRecover->setText(tr("Factory Reset"));
    m_btnReboot->setText(tr("Reboot"));
    m_notice->Show(m_reads);
    // Clearing the minimum and maximum first lets sizeHint follow the new text rather than the
    // previous fixed width; each button then gets 16 px beyond its hint. m_btnReboot is not
    // resized here.
    for (TVNCustomPushButton* button : {m_btnExport, m_btnImport, m_btnFirmware, m_btnPassword, m_btnRecover}) {
        button->setMinimumWidth(0);
        button->setMaximumWidth(QWIDGETSIZE_MAX);
        button->setFixedWidth(button->sizeHint().width() + 16);
    }
}

void CameraSettings::changeEvent(QEvent* event)
{
    TVNCustomMainWindow::changeEvent(event);
    // A language change before the page widgets exist (m_btnReboot still null) sets no texts.
    if (event->type() == QEvent::LanguageChange && m_btnReboot != nullptr)
        Retranslate();
}

// Save is hidden on the More page, where each button acts at once.
void CameraSettings::UpdatePageVisibility()
{
    m_pageInfo->setVisible(m_page == CAMERA_SETTINGS_PAGE_INFO);
    m_pageTime->setVisible(m_page == CAMERA_SETTINGS_PAGE_TIME);
    m_pageMore->setVisible(m_page == CAMERA_SETTINGS_PAGE_MORE);
    m_btnSave->setVisible(m_page != CAMERA_SETTINGS_PAGE_MORE);
}

// The page follows the list's current row, whether a click or the arrow keys moved it.
void CameraSettings::OnNavigationRowChanged()
{
    QListWidgetItem* item = m_nav->currentItem();
    // A current item that is none of the three, or no item at all, leaves m_page as it was.
    if (item == m_itemInfo)
        m_page = CAMERA_SETTINGS_PAGE_INFO;
    else if (item == m_itemTime)
        m_page = CAMERA_SETTINGS_PAGE_TIME;
    else if (item == m_itemMore)
        m_page = CAMERA_SETTINGS_PAGE_MORE;
    UpdatePageVisibility();
}

// Runs from notify and again from the destructor; m_listening keeps the listener from being
// removed twice.
void CameraSettings::CloseAll()
{
    if (m_timer != nullptr)
        m_timer->stop();
    if (m_listening) {
        YdListenManager::Instance()->RemoveListener(this);
        m_listening = false;
    }
    if (m_firmware != nullptr)
        m_firmware->close();
    if (m_password != nullptr)
        m_password->close();
    if (m_recover != nullptr)
        m_recover->close();
}

// Only a logout of the current camera matters here. m_goes lets done() close even while work runs.
void CameraSettings::notify(int messageId, void*)
{
    if (messageId != YD_MSG_CURRENT_CAMERA_LOGGED_OUT)
        return;
    m_goes = true;
    CloseAll();
    close();
}

// The More page has no Save, so nothing is written for it. The results of RenameUserId and
// SaveTimeSettings are not used here.
void CameraSettings::cOnOKClicked()
{
    if (m_page == CAMERA_SETTINGS_PAGE_INFO)
        RenameUserId();
    else if (m_page == CAMERA_SETTINGS_PAGE_TIME)
        SaveTimeSettings();
}

// ---- page 0 ----------------------------------------------------------------------------------

// What the dialog reads from its camera, on the worker; shared with its thread. The lock makes
// the hand-over visible to race checkers, which do not see through QThread's end.
struct CameraSettings::Reads
{
    std::mutex mutex;
    bool info = false;         // the information page's reads were made
    bool infoRead = false;     // and answered
    bool timeAnswered = false; // the time page's reads were answered (or the camera keeps no clock)
    QString firmware;
    // Filled only when info is set; ShowDeviceInfo takes every field of the information page from
    // it.
    QEB_STRUCT_DEVICE_INFO device;
    bool clock = false;        // the camera keeps a clock (its image module): the time page's reads
    // Each xRead flag says whether the value after it was answered; ShowTimeSettings shows and
    // records only answered values.
    bool typeRead = false;
    EnumValueInfo type;
    bool serverRead = false;
    IntValueInfo server;
    bool portRead = false;
    IntValueInfo port;
    bool intervalRead = false;
    IntValueInfo interval;
    bool timeRead = false;
    QString time;
    bool settingTimeRead = false;
    QString settingTime;
};

// Only one read runs at a time: a call while m_reading is set returns without reading. The record
// ends up shown page by page in the finishing lambda.
void CameraSettings::ReadCamera(bool withInfo)
{
    if (m_reading)
        return;
    // The shared record lives until both the worker lambda and the finishing lambda are done with
    // it, whichever ends last.
    auto reads = std::make_shared<Reads>();
    // Read on a thread of its own under a loading window: a camera that holds a read holds
    // neither the client nor the dialog's close.
    QThread* work = YdCameraWork::Start(
        this, YdWindowTickets::DeviceOf(this), tr("Reading the camera's settings..."), false,
        [reads, withInfo](IYdDeviceControl* camera) {
            // The worker fills a local record and copies it under the lock at the end, so the lock
            // is held for the copy and not during the camera calls.
            Reads got;
            if (withInfo) {
                got.info = true;
                const bool firmware = camera->GetStringValue("DeviceFirmwareVersion", &got.firmware, nullptr, true);
                // A failed firmware read leaves no partial text. infoRead is true only when both
                // the device record and the firmware were read.
                if (!firmware)
                    got.firmware.clear();
                got.infoRead = camera->GetDeviceInfo(&got.device) && firmware;
            }
            got.clock = HasImageModule(camera);
            // No image module, as the camera said: no clock. No answer: the time page is unread.
            bool timeAnswered = got.clock || !CallFailure::Silent(camera);
            if (got.clock) {
                got.typeRead = camera->GetEnumValue("OtDeviceCalibrationType", &got.type, true);
                got.serverRead = camera->GetIntValue("OtDeviceNTPServerIP", &got.server, true);
                got.portRead = camera->GetIntValue("OtDeviceNTPPort", &got.port, true);
                got.intervalRead = camera->GetIntValue("OtDeviceNTPInterval", &got.interval, true);
                got.timeRead = camera->GetStringValue("OtDeviceTime", &got.time, nullptr, true);
                got.settingTimeRead = camera->GetStringValue("OtDeviceSettingTime", &got.settingTime, nullptr, true);
                // The device time (timeRead) is not part of timeAnswered; the other five reads
                // must all be answered.
                timeAnswered = got.typeRead && got.serverRead && got.portRead && got.intervalRead && got.settingTimeRead;
            }
            std::lock_guard<std::mutex> lock(reads->mutex);
            reads->info = got.info;
            reads->infoRead = got.infoRead;
            reads->timeAnswered = timeAnswered;
            reads->firmware = got.firmware;
            reads->device = got.device;
            reads->clock = got.clock;
            reads->typeRead = got.typeRead;
            reads->type = got.type;
            reads->serverRead = got.serverRead;
            reads->server = got.server;
            reads->portRead = got.portRead;
            reads->port = got.port;
            reads->intervalRead = got.intervalRead;
            reads->interval = got.interval;
            reads->timeRead = got.timeRead;
            reads->time = got.time;
            reads->settingTimeRead = got.settingTimeRead;
            reads->settingTime = got.settingTime;
        },
        [this, reads] {
            // m_reading is cleared first so a later read can start. Each page passes through
            // m_reads.Take, which records whether it was read, before it is shown.
            m_reading = false;
            std::lock_guard<std::mutex> lock(reads->mutex);
            // A page is shown as the camera holds it, or said unread: never half the camera's.
            if (reads->info && m_reads.Take("CameraSettings", kInfoPart, reads->infoRead))
                ShowDeviceInfo(*reads);
            // The time page is shown only for a camera with a clock; a clockless camera's answered
            // page keeps its defaults.
            if (m_reads.Take("CameraSettings", kTimePart, reads->timeAnswered) && reads->clock)
                ShowTimeSettings(*reads);
            m_notice->Show(m_reads);
        });
    // A null thread (the work could not start) leaves m_reading false, so a later call can try
    // again.
    m_reading = work != nullptr;
}

// The bits are tested in order: bit 0 is static, bit 1 DHCP and bit 2 LLA. For example, 0x6 shows
// DHCP and 0 shows an empty value.
void CameraSettings::ShowIpType()
{
    QString ipType;
    if (m_ipConfigBits & 0x1)
        ipType = tr("Static IP");
    else if (m_ipConfigBits & 0x2)
        ipType = tr("DHCP");
    else if (m_ipConfigBits & 0x4)
        ipType = tr("LLA");
    ShowValue(m_infoValues[RowIpType], ipType);
}

void CameraSettings::ShowDeviceInfo(const Reads& reads)
{
    const QEB_STRUCT_DEVICE_INFO& info = reads.device;
    using R = QEB_STRUCT_DEVICE_INFO;
    // Each text field is cut at its size in the record; the model name takes 64 bytes.
    const QString userId = ZRNInterface::uchar2QString(info.field(R::OffUserName), R::SizeUserName);
    ShowValue(m_infoValues[RowModel], ZRNInterface::uchar2QString(info.field(R::OffModelName), 64));
    ShowValue(m_infoValues[RowSerial], ZRNInterface::uchar2QString(info.field(R::OffSerial), R::SizeSerial));
    m_edtUserId->setText(userId);
    ShowValue(m_infoValues[RowFirmware], reads.firmware);
    ShowValue(m_infoValues[RowManufacturer], ZRNInterface::uchar2QString(info.field(R::OffManufacturer), R::SizeManufacturer));
    m_ipConfigBits = info.ipConfigBits();
    ShowIpType();
    ShowValue(m_infoValues[RowIp], ZRNInterface::numIP2StrIP(info.ip()));
    ShowValue(m_infoValues[RowMac], ZRNInterface::int2StringMacAddress(info.macHigh(), info.macLow()));
    ShowValue(m_infoValues[RowMask], ZRNInterface::numIP2StrIP(info.mask()));
    ShowValue(m_infoValues[RowGateway], ZRNInterface::numIP2StrIP(info.gateway()));
    // The ID as read; RenameUserId writes only when the editor's text differs from it.
    m_last.userId = userId;
}

// Returns true when there is nothing to write. Returns false when the write cannot start (no
// device, a write already running, or an ID over 15 bytes). Otherwise it returns whether the
// worker started; the outcome is handled later in the finishing lambda.
bool CameraSettings::RenameUserId()
{
    const QString text = m_edtUserId->text();
    // Not read: the field shows no ID of the camera's, and nothing is written.
    if (text == m_last.userId || !m_reads.IsRead(kInfoPart))
        return true;
    IYdDeviceControl* device = YdWindowTickets::DeviceOf(this);
    if (device == nullptr || m_writeWork != nullptr)
        return false;
    // The text is converted into a zero-filled 256-byte buffer, so qstrlen counts the bytes of the
    // converted text, up to its first zero.
    QByteArray buffer(256, '\0');
    ZRNInterface::string2Char(text, buffer.data(), 256);
    if (qstrlen(buffer.constData()) > size_t(kUserIdMaxBytes)) {
        TVNCustomMessageBox::warning(this, tr("User ID should contain less than 15 characters."), tr("Alarm"), 1);
        return false;
    }
    // Written on a thread of its own with the ticket of this click, under the write's loading window.
    struct Outcome
    {
        std::mutex mutex;
        bool renamed = false;
        bool unknown = false;   // no answer: it may have been renamed
        QString kept;   // the camera's ID after a refusal
    };
    auto outcome = std::make_shared<Outcome>();
    m_writeWork = YdCameraWork::Start(
        this, device, tr("Renaming the user ID..."), true,
        [outcome, buffer](IYdDeviceControl* camera) {
            const bool renamed = camera->SetUserId(buffer.constData());
            // A silent failure is no refusal, since the rename may have happened; so no record is
            // read back in that case.
            const bool unknown = !renamed && CallFailure::Silent(camera);
            QEB_STRUCT_DEVICE_INFO info;
            // Only a real refusal reads the record back, so the editor can show the ID the camera
            // kept.
            if (!renamed && !unknown)
                camera->GetDeviceInfo(&info);
            std::lock_guard<std::mutex> lock(outcome->mutex);
            outcome->renamed = renamed;
            outcome->unknown = unknown;
            if (!renamed)
                outcome->kept = info.userName();
        },
        [this, outcome] {
            // m_writeWork is cleared before any message box, so a later write can start once this
            // one has ended.
            m_writeWork = nullptr;
            bool renamed = false;
            bool unknown = false;
            QString kept;
            {
                std::lock_guard<std::mutex> lock(outcome->mutex);
                renamed = outcome->renamed;
                unknown = outcome->unknown;
                kept = outcome->kept;
            }
            if (renamed) {
                TVNCustomMessageBox::information(this, tr("User ID renamed."), tr("Info"), 1);
                return;
            }
            // An unknown outcome leads to a full re-read through TellUnknownWrite, so the page
            // follows what the camera now holds.
            if (unknown) {
                TellUnknownWrite(tr("The camera did not answer the renaming of its user ID: whether it was renamed is "
                                    "not known."));
                return;
            }
            m_edtUserId->setText(kept);
            TVNCustomMessageBox::warning(this, tr("Renaming user ID failed."), tr("Alarm"), 1);
        });
    return m_writeWork != nullptr;
}

// ---- page 1 ----------------------------------------------------------------------------------

void CameraSettings::SetCorrectionModeRows(bool manual)
{
    // Manual mode shows device time, corrected time and PC sync, and NTP mode shows server, port
    // and interval; the two sets are never visible together.
    for (QWidget* w : std::initializer_list<QWidget*>{m_lblDeviceTime, m_valDeviceTime, m_lblCorrected, m_calendar,
                                                      m_chkSyncPc, m_manualWidget})
        w->setVisible(manual);
    for (QWidget* w : std::initializer_list<QWidget*>{m_lblServer, m_edtServer, m_lblPort, m_spnPort, m_lblInterval,
                                                      m_spnInterval, m_ntpWidget})
        w->setVisible(!manual);
}

// Reads the time page again without the information page.
void CameraSettings::LoadTimeSettings()
{
    ReadCamera(false);
}

void CameraSettings::ShowTimeSettings(const Reads& reads)
{
    // Type 1 is manual and any other value is NTP. An unread type checks manual and leaves
    // m_last.correctionType as it was.
    if (reads.typeRead) {
        const bool manual = reads.type.nCurValue == 1;
        (manual ? m_rdoManual : m_rdoNtp)->setChecked(true);
        SetCorrectionModeRows(manual);
        m_last.correctionType = int(reads.type.nCurValue);
    } else {
        m_rdoManual->setChecked(true);
    }
    if (reads.serverRead) {
        // The camera holds the server as an integer IPv4 address; it is shown and recorded as
        // dotted text.
        m_last.ntpServer = ZRNInterface::numIP2StrIP(quint32(reads.server.nCurValue));
        m_edtServer->setText(m_last.ntpServer);
    }
    // Both spin boxes go through one routine: range, step and value come from the camera's
    // IntValueInfo, and m_last keeps the value as read.
    struct
    {
        bool read;
        const IntValueInfo& v;
        TVNCustomSpinBox* box;
        int* last;
    } const spins[] = {{reads.portRead, reads.port, m_spnPort, &m_last.ntpPort},
                       {reads.intervalRead, reads.interval, m_spnInterval, &m_last.ntpInterval}};
    for (const auto& spin : spins) {
        if (!spin.read)
            continue;
        spin.box->setRange(int(spin.v.nMin), int(spin.v.nMax));
        spin.box->setSingleStep(int(spin.v.nInc));
        spin.box->setValue(int(spin.v.nCurValue));
        spin.box->setToolTip(tr("Min:%1; Max:%2; Step Value:%3").arg(spin.v.nMin).arg(spin.v.nMax).arg(spin.v.nInc));
        *spin.last = int(spin.v.nCurValue);
    }
    // The device time is shown but not recorded in m_last.
    if (reads.timeRead)
        m_valDeviceTime->setText(reads.time);
    if (reads.settingTimeRead) {
        // The setting time is recorded as text for the unchanged test in SaveTimeSettings.
        m_calendar->cSetDateTime(reads.settingTime);
        m_last.settingTime = reads.settingTime;
    }
}

// Each tick, when the window's camera still has a device: with PC sync on, the calendar follows
// the computer's clock, and the camera's clock is asked on a short thread of its own.
void CameraSettings::OnTimeout()
{
    IYdDeviceControl* device = YdWindowTickets::DeviceOf(this);
    if (device == nullptr || m_valDeviceTime == nullptr || m_chkSyncPc == nullptr || m_calendar == nullptr)
        return;
    if (m_chkSyncPc->isChecked())
        m_calendar->cSetStartDateTime(QDateTime::currentDateTime());
    // The camera's clock is asked on a thread of its own; while an ask is unanswered (a camera
    // that holds it) the next ticks skip instead of piling up.
    if (m_clockAsked->exchange(true))
        return;
    const std::shared_ptr<std::atomic<bool>> asked = m_clockAsked;
    const QPointer<CameraSettings> self(this);
    // The thread captures the device pointer, the shared flag and a QPointer; the QPointer lets
    // the queued answer be dropped once the dialog is gone.
    QThread* ask = QThread::create([device, asked, self] {
        QString text;
        const bool read = device->GetStringValue("OtDeviceTime", &text, nullptr, true);
        // The dialog is looked at on its own thread only.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, read, text] {
                if (read && !self.isNull() && self->m_valDeviceTime != nullptr)
                    self->m_valDeviceTime->setText(text);
            },
            Qt::QueuedConnection);
        *asked = false;
    });
    // When no thread was made, the flag is cleared so the next tick can ask again.
    if (ask == nullptr) {
        *asked = false;
        return;
    }
    ask->start();
    // Its own end deletes it; the client's end waits for it within its bound.
    if (!YdWorkHold::HandOver(ask, nullptr))
        ask->deleteLater();
}

void CameraSettings::OnTimeCalibrationClicked()
{
    SetCorrectionModeRows(m_rdoManual->isChecked());
}

// Sync on sets the calendar to now and locks it, and OnTimeout keeps moving it each second; sync
// off unlocks it.
void CameraSettings::OnSyncToComputer(int nState)
{
    if (nState == Qt::Checked)
        m_calendar->cSetStartDateTime(QDateTime::currentDateTime());
    m_calendar->setEnabled(nState != Qt::Checked);
}

// Used whenever a write got no answer: after the warning, every part is marked unread and both
// pages are read again.
void CameraSettings::TellUnknownWrite(const QString& what)
{
    TVNCustomMessageBox::warning(this, what + QLatin1Char('\n') + tr("The page shows what the camera holds now."),
                                 tr("Alarm"), 1);
    // Read again: what it shows follows the camera, whatever it made of the write.
    m_reads.Clear();
    ReadCamera(true);
}

// Returns true when the time page is unread or unchanged. Manual time is written by SetTimeByHand.
// NTP settings are written by the async worker under the modal progress window, whose end comes to
// OnSigEndAsyncOperate.
bool CameraSettings::SaveTimeSettings()
{
    // Not read: the page shows defaults, not the camera's clock settings; nothing is written.
    if (!m_reads.IsRead(kTimePart))
        return true;
    const int type = m_rdoManual->isChecked() ? 1 : 2;
    const QString calendarText = m_calendar->cGetStartDateTime().toString(QLatin1String(kTimeFormat));
    const QString server = m_edtServer->text();
    const int port = m_spnPort->value();
    const int interval = m_spnInterval->value();
    // Unchanged means the mode and NTP fields match what was read, and the calendar equals both
    // the stored setting time and the device time label. For example, a setting time of 10:00:00
    // read with a device time of 10:00:05 differs from the label, so Save writes the manual time
    // again.
    if (type == m_last.correctionType && calendarText == m_last.settingTime && calendarText == m_valDeviceTime->text()
        && server == m_last.ntpServer && port == m_last.ntpPort && interval == m_last.ntpInterval)
        return true;
    // Whether the camera keeps a clock (its image module) is asked on the worker with the writes.
    IYdDeviceControl* device = YdWindowTickets::DeviceOf(this);
    if (device == nullptr)
        return false;
    auto failed = [this] {
        TVNCustomMessageBox::warning(this, tr("Setting time failed."), tr("Alarm"), 1);
        return false;
    };
    // A half-typed address would be written as some other server.
    if (type == 2 && !m_edtServer->hasAcceptableInput())
        return failed();
    if (type == 1)
        return SetTimeByHand(device, calendarText);
    // The time from a server is followed by the worker: its writes and start are the worker's
    // too, made under the progress window (the same calls in the same order).
    m_async->SetThreadType(ASYNC_OP_SET_TIME);
    // The server is turned into its integer form here and captured with the port and interval. The
    // calls stop at the first refusal, and a camera without an image module counts as a failed
    // start.
    m_async->SetStartCall([type, address = qint64(ZRNInterface::strIP2IntIP(server)), port, interval](IYdDeviceControl* camera) {
        return HasImageModule(camera) && camera->SetEnumValue("OtDeviceCalibrationType", quint32(type))
            && camera->SetIntValue("OtDeviceNTPServerIP", address) && camera->SetIntValue("OtDeviceNTPPort", port)
            && camera->SetIntValue("OtDeviceNTPInterval", interval) && camera->ExecuteCommand("OtDeviceSettingTimeCommand");
    });
    // This click's write ticket is carried into the worker before it starts.
    YdWriteTicket::CarryInto(m_async);
    m_async->start(QThread::InheritPriority);
    m_progress->SetType(YD_PROGRESS_SET_TIME);
    // exec blocks in the progress window's own loop until OnSigEndAsyncOperate closes it.
    m_progress->exec();
    return true;
}

// Writes mode 1, then the setting time as local 8-bit text, then the command, stopping at the
// first failure. m_writeWork keeps a second write from starting meanwhile.
bool CameraSettings::SetTimeByHand(IYdDeviceControl* device, const QString& calendarText)
{
    if (m_writeWork != nullptr)
        return false;
    // The writes run on a thread of their own with the ticket of this click, under a loading
    // window that says what it waits for; the dialog is held until they have ended.
    auto written = std::make_shared<std::atomic<bool>>(false);
    auto unknown = std::make_shared<std::atomic<bool>>(false);
    m_writeWork = YdCameraWork::Start(
        this, device, tr("Setting the camera's time..."), true,
        [written, unknown, time = calendarText.toLocal8Bit()](IYdDeviceControl* camera) {
            *written = HasImageModule(camera) && camera->SetEnumValue("OtDeviceCalibrationType", 1u)
                       && camera->SetStringValueRaw("OtDeviceSettingTime", time.constData())
                       && camera->ExecuteCommand("OtDeviceSettingTimeCommand");
            *unknown = !*written && CallFailure::Silent(camera);
        },
        [this, written, unknown] {
            // Cleared before any message so another write can start. An unknown outcome re-reads
            // both pages; a refusal only warns.
            m_writeWork = nullptr;
            if (*unknown) {
                TellUnknownWrite(tr("The camera did not answer while its time was set: whether it was set is not known."));
                return;
            }
            if (!*written) {
                TVNCustomMessageBox::warning(this, tr("Setting time failed."), tr("Alarm"), 1);
                return;
            }
            TVNCustomMessageBox::information(this, tr("The camera's time is set."), tr("Info"), 1);
        });
    return m_writeWork != nullptr;
}

void CameraSettings::OnSigAsyncProgress(qlonglong nProgress)
{
    if (m_progress != nullptr)
        m_progress->SetValue(nProgress);
}

// Ends both the NTP time write and the progress poll of a settings import. Only a failed time
// write gets a message, chosen in this order: an unknown outcome re-reads the pages, a start
// failure joins the camera's own text, and any other failure shows the worker's text.
void CameraSettings::OnSigEndAsyncOperate(int nThreadType, QString strInfo, bool bResult)
{
    // The settings' import is the file worker's: its window goes with the import, which may run
    // on after the camera's progress stopped being read.
    const bool importRuns = nThreadType == ASYNC_OP_IMPORT_QUICK_SETTING && m_fileWorker != nullptr && m_fileWorker->isRunning();
    // While an import runs, the window stays open until OnFileAccessThreadEnd closes it.
    if (m_progress != nullptr && !importRuns) {
        m_progress->SetValue(0);
        m_progress->close();
    }
    if (nThreadType == ASYNC_OP_SET_TIME && !bResult && m_async->OutcomeUnknown())
        TellUnknownWrite(strInfo);
    else if (nThreadType == ASYNC_OP_SET_TIME && !bResult && m_async->StartFailed())
        TVNCustomMessageBox::warning(this, FailureText::Joined(tr("Setting time failed."), strInfo), tr("Alarm"), 1);
    else if (nThreadType == ASYNC_OP_SET_TIME && !bResult)
        TVNCustomMessageBox::error(this, strInfo, tr("Prompt"), 1);
}

// ---- page 2 ----------------------------------------------------------------------------------

void CameraSettings::OnInputQuickSetting()
{
    // Settings go to the camera and login asked about; no progress window for one gone meanwhile.
    YdAnswerGuard asked(this, -1, YdAnswerTarget::Camera);
    const QString path = ZRNInterface::getOpenFileName(this, tr("Select Setting File"), QString(),
                                                       tr("Setting File") + QStringLiteral("(*tar.gz)"));
    // Only a path ending in .tar.gz is taken, and nothing starts when the guarded camera has no
    // device.
    if (path.isEmpty() || !path.endsWith(QLatin1String(".tar.gz")) || asked.Device() == nullptr)
        return;
    YdListenManager::Instance()->Broadcast(YD_MSG_REQ_STOP_RUN, nullptr);
    // The file worker does the import while the async worker polls the camera's progress. Both
    // share one progress window, which the file worker's end closes.
    m_fileWorker->SetOperation(YdFileAccessThread::YD_FILE_ACCESS_IMPORT_SETTINGS, path, QString());
    YdWriteTicket::CarryInto(m_fileWorker);
    m_fileWorker->start(QThread::InheritPriority);
    m_async->SetThreadType(ASYNC_OP_IMPORT_QUICK_SETTING);
    YdWriteTicket::CarryInto(m_async);
    m_async->start(QThread::InheritPriority);
    m_progress->SetType(YD_PROGRESS_IMPORT_QUICK_SETTING);
    m_progress->exec();
}

void CameraSettings::OnOutputQuickSetting()
{
    const QString path = TVNCustom::getSaveFileName(this, tr("Export Setting"), QString(), QStringLiteral("QuickSetting"),
                                                    tr("Setting") + QStringLiteral("(*.tar.gz)"), QStringLiteral("tar.gz"));
    // A cancelled save dialog gives an empty path and starts nothing.
    if (path.isEmpty())
        return;
    m_exportPath = path;
    m_fileWorker->SetOperation(YdFileAccessThread::YD_FILE_ACCESS_EXPORT_SETTINGS, path, QString());
    m_fileWorker->GetExportSchemeSize();
    YdWriteTicket::CarryInto(m_fileWorker);
    m_fileWorker->start(QThread::InheritPriority);
    m_progress->SetType(YD_PROGRESS_EXPORT_QUICK_SETTING);
    m_progress->SetValue(0);
    // Every 200 ms OnExportProgress asks the file worker for progress; the answer comes back
    // through SigFileAccessProgress.
    m_exportTimer->start(200);
    m_progress->exec();
}

void CameraSettings::OnExportProgress()
{
    // Asked off the GUI thread; the answer comes to OnExportProgressRead.
    if (YdWindowTickets::DeviceOf(this) != nullptr && m_fileWorker->isRunning())
        m_fileWorker->PollProgress();
}

void CameraSettings::OnExportProgressRead(qint64 total, qint64 current)
{
    if (!m_fileWorker->isRunning() || total <= 0)
        return;
    // Percent from the two counts: for example, 300 of 1200 gives 25. The result is clamped to
    // 0..100, and a total of zero or less is ignored above.
    m_progress->SetValue(qBound<qint64>(0, current * 100 / total, 100));
}

void CameraSettings::OnFileAccessThreadEnd(int nThreadType, bool bResult, QString strError)
{
    // For either operation, the export poll stops and the progress window closes before the
    // outcome is reported.
    m_exportTimer->stop();
    if (m_progress != nullptr) {
        m_progress->SetValue(0);
        m_progress->close();
    }
    if (nThreadType == YdFileAccessThread::YD_FILE_ACCESS_IMPORT_SETTINGS) {
        if (!bResult) {
            TVNCustomMessageBox::error(this, FailureText::Joined(tr("Importing setting file failed."), strError),
                                       tr("Prompt"), 1);
            return;
        }
        // After a successful import, the time page is read again and the device reloads its
        // parameters before SigSettingsImported goes out. With no device left, neither the signal
        // nor the message follows.
        LoadTimeSettings();
        IYdDeviceControl* device = YdWindowTickets::DeviceOf(this);
        if (device == nullptr)
            return;
        device->ReloadParams();
        emit SigSettingsImported();
        TVNCustomMessageBox::simple(this, tr("Importing setting file Successed."), QString(), tr("Prompt"), 0, true);
        return;
    }
    if (nThreadType == YdFileAccessThread::YD_FILE_ACCESS_EXPORT_SETTINGS) {
        if (bResult) {
            TVNCustomSaveDoneHintDlg done(this, QString(), QString());
            done.SetMsgText(tr("Setting file exported."), QDir::toNativeSeparators(m_exportPath), false);
            done.exec();
            return;
        }
        TVNCustomMessageBox::error(this, FailureText::Joined(tr("Exporting failed."), strError), tr("Prompt"), 1);
    }
}

void CameraSettings::onBtnRebootClicked()
{
    YdAnswerGuard asked(this, -1, YdAnswerTarget::Camera);
    // Only the answer 1 confirms; any other answer cancels the reboot.
    if (TVNCustomMessageBox::ask(this, tr("Be sure to reboot?"), tr("Prompt"), 3, QString(), false) != 1)
        return;
    IYdDeviceControl* device = asked.Device();
    if (device == nullptr || m_writeWork != nullptr)
        return;
    // Asked on a thread of its own under the write's loading window; the login ends after it.
    auto rebooted = std::make_shared<std::atomic<bool>>(false);
    auto unknown = std::make_shared<std::atomic<bool>>(false);
    m_writeWork = YdCameraWork::Start(
        this, device, tr("Rebooting the camera..."), true,
        [rebooted, unknown](IYdDeviceControl* camera) {
            *rebooted = camera->Reboot();
            *unknown = !*rebooted && CallFailure::Silent(camera);
        },
        [this, rebooted, unknown] {
            m_writeWork = nullptr;
            // No answer is no refusal: the camera may be restarting already.
            if (*unknown)
                TVNCustomMessageBox::warning(
                    this, tr("The camera did not answer the reboot: it may be restarting. Log in again once it is back."),
                    tr("Alarm"), 1);
            else if (!*rebooted)
                TVNCustomMessageBox::warning(this, tr("Reboot failed!"), tr("Alarm"), 1);
            // The logout follows every outcome: success, refusal or no answer.
            OnSigLogout();
        });
}

// Asks for a logout of the window's own camera only while it still has a device, then closes;
// m_goes lets done() close even while work runs.
void CameraSettings::OnSigLogout()
{
    // A camera that restarted after its upgrade may be logged out already. The login that ends is
    // this window's camera's, whatever is current now.
    int camera = YdWindowTickets::CameraOf(this);
    if (camera >= 0 && YdControlManager::Instance()->GetDevice(camera) != nullptr)
        YdListenManager::Instance()->Broadcast(YD_MSG_REQ_LOGOUT_CURRENT_CAMERA, &camera);
    m_goes = true;
    close();
}

// While work runs and the window is not going, a close turns into bringing the work's window
// forward.
void CameraSettings::done(int result)
{
    // The client's end has its own bound for the work and closes every dialog.
    if (!m_goes && !TVNCustom::isEnding() && YdWorkHold::WorkRuns(this)) {
        BringBackWork();
        return;
    }
    TVNCustomMainWindow::done(result);
}

// Picks the running work's window: the firmware upgrade first, then the factory reset, and
// otherwise the shared progress window.
void CameraSettings::BringBackWork()
{
    // The write's loading window holds the dialog on its own.
    if (m_writeWork != nullptr)
        return;
    QWidget* work = m_progress;
    if (m_firmware != nullptr && m_firmware->Worker() != nullptr && m_firmware->Worker()->isRunning())
        work = m_firmware->ProgressDialog();
    else if (m_recover != nullptr && m_recover->Worker() != nullptr && m_recover->Worker()->isRunning())
        work = m_recover->Progress();
    if (work == nullptr)
        return;
    // A hidden work window is made application-modal again so it blocks the rest of the client
    // while its work runs.
    if (!work->isVisible()) {
        // Closed by the window manager while its work ran: it holds the user again.
        work->setWindowModality(Qt::ApplicationModal);
        work->show();
    }
    work->raise();
    work->activateWindow();
}

// Each sub-dialog is made on first use and kept for later clicks, and its sigLogout goes to
// OnSigLogout. The string-based connect works for any Dialog type that declares sigLogout().
template <class Dialog>
void CameraSettings::RunSubDialog(Dialog*& dialog)
{
    if (dialog == nullptr) {
        dialog = new Dialog(this);
        if (!connect(dialog, SIGNAL(sigLogout()), this, SLOT(OnSigLogout())))
            return;
    }
    dialog->exec();
}

void CameraSettings::onBtnFirmwareUpdateClicked()
{
    RunSubDialog(m_firmware);
}

void CameraSettings::onBtnPasswordSettingClicked()
{
    RunSubDialog(m_password);
}

void CameraSettings::onBtnRecoverSettingClicked()
{
    RunSubDialog(m_recover);
}
