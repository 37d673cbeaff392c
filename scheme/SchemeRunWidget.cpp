#include "SchemeRunWidget.h"

#include "SaveFile.h"

#include <algorithm>

#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QVBoxLayout>
#include <QtDebug>

#include <cstring>
#include <functional>
#include <new>

#include "CfgResultShowDialog.h"
#include "FailureText.h"
#include "IRunPageToolList.h"
#include "IYdDeviceControl.h"
#include "IYdToolBoxInterface.h"
#include "LastFrameStore.h"
#include "PLXDrawnPicture.h"
#include "QLocalCfg.h"
#include "RunInfoWidget.h"
#include "TVNCustomLabel.h"
#include "TVNCustomLineWidget.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomPushButton.h"
#include "ToolListWidget.h"
#include "TVNCustom.h"
#include "YdCameraEnd.h"
#include "YdCameraPutBack.h"
#include "YdControlManager.h"
#include "YdGatedDeviceControl.h"
#include "YdCoreLog.h"
#include "YdListenManager.h"
#include "YdMessageDefine.h"
#include "YdUtilInteface.h"
#include "ZRNInterface.h"

namespace {
const char kFont[] = "Microsoft YaHei";
const char kIcons[] = ":/Client/VextraClient/";

// Every tool of the list, a branch's sub-tools right after the branch.
void ForEachTool(const QList<YdToolBox::BaseToolInfo>& tools, const std::function<void(const YdToolBox::BaseToolInfo&)>& visit)
{
    for (const YdToolBox::BaseToolInfo& tool : tools) {
        visit(tool);
        ForEachTool(tool.lstChildren, visit);
    }
}

QString Icon(const char* name) { return QLatin1String(kIcons) + QLatin1String(name) + QStringLiteral(".png"); }

void SetButtonIcons(TVNCustomPushButton* button, const char* normal, const char* disabled)
{
    button->cSetIcon(Icon(normal), 0);
    button->cSetIcon(Icon(disabled), 3);
}

// The scheme name in the record's zero-terminated 59-byte UTF-8 form, cut on a character edge.
void WriteName(const QString& name, char (&out)[60])
{
    std::memset(out, 0, sizeof(out));
    QByteArray utf8 = name.toUtf8();
    if (utf8.size() > 59) {
        int cut = 59;
        while (cut > 0 && (uchar(utf8.at(cut)) & 0xC0) == 0x80)
            --cut;
        utf8.truncate(cut);
    }
    std::memcpy(out, utf8.constData(), size_t(utf8.size()));
}

// The test image a result was run on: the whole-scheme entry (module 0) holds its position, 0
// when the frame is no test-image run.
int TestImagePosition(const SOLUTION_RESULT& result)
{
    for (const MODULE_RESULT& m : result.vecModuleResults)
        if (m.nModuleID == 0)
            return qMax(0, int(m.nTestRunPos));
    return 0;
}
} // namespace

SchemeRunWidget::SchemeRunWidget(QWidget* parent)
    : TVNCustomWidget(parent),
      m_decode([this](const ResultFrame& frame) { PostFrame(frame); },
               [this](const QByteArray& data, const ResultFrame& frame) { DumpUndecodableFrame(data, frame); },
               FrameDecodeStage::WorkersForCores())
{
    setObjectName(QStringLiteral("SchemeRunWidget"));
    // Frames are decoded only as fast as the screen takes them: on few cores a frame decoded to
    // be replaced unseen takes the time the shown ones need.
    m_decode.SetPaced(true);
    m_fullSizeTimer.setSingleShot(true);
    m_fullSizeTimer.setInterval(kFullSizeAfterMs);
    m_paintWaitTimer.setSingleShot(true);
    m_paintWaitTimer.setInterval(kPaintWaitMs);
    if (!Init()) {
        UnInit();
        throw std::bad_alloc();
    }
    setFixedWidth(FixedWidth);
    setAttribute(Qt::WA_StyledBackground);
    cSetBackgroundColor(QStringLiteral("#181B20"));
    YdListenManager::Instance()->AddListener(this, 1);
    // A camera's end waits for its frames still decoding here (their masks read its tools).
    YdCameraEnd::SetFramesQuiet(this, [this] { m_decode.WaitIdle(); });
}

SchemeRunWidget::~SchemeRunWidget()
{
    YdCameraEnd::ClearFramesQuiet(this);
    UnInit();
    m_decode.Drop();
    YdListenManager::Instance()->RemoveListener(this);
    m_infoTimer.stop();
}

bool SchemeRunWidget::Init()
{
    if (!InitUI() || !InitLayout() || !InitConnections())
        return false;
    RetranslateUi();
    return true;
}

void SchemeRunWidget::UnInit()
{
    if (IYdDeviceControl* camera = Camera())
        camera->RegisterResultCallback(nullptr, nullptr);
}

SchemeRunWidget::Feed* SchemeRunWidget::FeedOf(IYdDeviceControl* camera)
{
    const int index = camera->GetDeviceIndex();
    // A login's feed goes with its object: the manager destroys an object it no longer lists (on
    // this thread) only after the object's callbacks have returned, so nothing reads that feed.
    if (YdControlManager* manager = YdControlManager::Instance()) {
        m_feeds.erase(std::remove_if(m_feeds.begin(), m_feeds.end(),
                                     [&](const std::unique_ptr<Feed>& feed) {
                                         return feed->device != camera && manager->GetDevice(feed->cameraIndex) != feed->device;
                                     }),
                      m_feeds.end());
    }
    for (const std::unique_ptr<Feed>& feed : m_feeds)
        if (feed->device == camera && feed->cameraIndex == index)
            return feed.get();
    auto feed = std::make_unique<Feed>();
    feed->page = this;
    feed->device = camera;
    feed->cameraIndex = index;
    int width = 0, height = 0;
    if (camera->GetImageSize(&width, &height, true) && width > 0 && height > 0)
        feed->cameraSize = QSize(width, height);
    m_feeds.push_back(std::move(feed));
    return m_feeds.back().get();
}

void* SchemeRunWidget::ResultCallbackUser(IYdDeviceControl* camera)
{
    Feed* feed = FeedOf(camera);
    feed->turn = m_frameTurn.load();
    return feed;
}

void SchemeRunWidget::RegisterFrames(IYdDeviceControl* camera)
{
    camera->RegisterResultCallback(&SchemeRunWidget::OnResultCallBack, ResultCallbackUser(camera));
}

IYdDeviceControl* SchemeRunWidget::Camera()
{
    // The manager is gone once the program shuts down, before the last windows are.
    YdControlManager* manager = YdControlManager::Instance();
    return manager != nullptr ? manager->GetDevice(-1) : nullptr;
}

bool SchemeRunWidget::HasEditPermission()
{
    bool parameters = false, baseImage = false, tools = false, output = false;
    YdUtilInteface::GetEditPermissions(&parameters, &baseImage, &tools, &output, -1);
    return parameters || baseImage || tools || output;
}

bool SchemeRunWidget::InitUI()
{
    try {
        m_toolList = new ToolListWidget(this);
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_toolItemList = new (std::nothrow) QWidget(this);
    m_runInfo = new (std::nothrow) RunInfoWidget(this);
    m_buttonBar = new (std::nothrow) QWidget(this);
    m_lblTools = new (std::nothrow) TVNCustomLabel(this);
    m_btnShowCfgResult = new (std::nothrow) TVNCustomPushButton(this, 0);
    m_btnShowPlot = new (std::nothrow) TVNCustomPushButton(this, 0);
    m_btnRunOnce = new (std::nothrow) TVNCustomPushButton(m_buttonBar, 1);
    m_btnRun = new (std::nothrow) TVNCustomPushButton(m_buttonBar, 1);
    m_btnRunAll = new (std::nothrow) TVNCustomPushButton(m_buttonBar, 1);
    m_btnEdit = new (std::nothrow) TVNCustomPushButton(m_buttonBar, 1);
    m_separator = new (std::nothrow) TVNCustomLineWidget(this, 1);
    m_lblRunReason = new (std::nothrow) TVNCustomLabel(this);
    if (m_toolList == nullptr || m_toolItemList == nullptr || m_runInfo == nullptr || m_buttonBar == nullptr
        || m_lblTools == nullptr || m_btnShowCfgResult == nullptr || m_btnShowPlot == nullptr || m_btnRunOnce == nullptr
        || m_btnRun == nullptr || m_btnRunAll == nullptr || m_btnEdit == nullptr || m_separator == nullptr
        || m_lblRunReason == nullptr)
        return false;
    // The panel shows a frame's counts and verdict with its picture, not ahead of it.
    m_runInfo->SetOtherThreadRecordsShown(false);

    m_toolList->setObjectName(QStringLiteral("RunToolList"));
    m_toolList->setFixedWidth(466);
    m_toolList->hide();
    m_toolItemList->setObjectName(QStringLiteral("RunToolItemList"));
    m_toolItemList->setFixedWidth(466);
    m_runInfo->setFixedSize(446, 104);

    QFont labelFont{QString::fromLatin1(kFont)};
    labelFont.setPixelSize(13);
    m_lblTools->setFont(labelFont);
    m_lblTools->cSetFontColor(QStringLiteral("rgba(240,242,245,245)"));
    m_lblTools->setFixedHeight(17);
    m_lblTools->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_lblTools->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // In the gap under the buttons, so the page keeps its height with or without a reason.
    m_lblRunReason->setObjectName(QStringLiteral("RunReason"));
    labelFont.setPixelSize(12);
    m_lblRunReason->setFont(labelFont);
    m_lblRunReason->cSetFontColor(QStringLiteral("#B4BAC4"));
    m_lblRunReason->setFixedSize(446, 24);
    m_lblRunReason->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_lblRunReason->cDisplayElidedText(true);

    m_btnShowCfgResult->setObjectName(QStringLiteral("ShowResultConfig"));
    m_btnShowCfgResult->setFixedSize(24, 24);
    m_btnShowCfgResult->cSetBackgroundImage(Icon("ic_eye_normal"), 0);
    m_btnShowCfgResult->cSetBackgroundImage(Icon("ic_eye_click"), 1);
    m_btnShowCfgResult->cSetBackgroundImage(Icon("ic_eye_click"), 2);
    m_btnShowCfgResult->cSetControlClickEvent(true);
    m_btnShowPlot->setObjectName(QStringLiteral("ShowStatistics"));
    m_btnShowPlot->setFixedSize(24, 24);
    m_btnShowPlot->setCheckable(true);
    m_btnShowPlot->cSetBackgroundImage(Icon("ic_displaymode_normal"), 0);
    m_btnShowPlot->cSetControlClickEvent(true);

    m_btnRunOnce->setObjectName(QStringLiteral("RunOnce"));
    SetButtonIcons(m_btnRunOnce, "ic_singlerun_normal", "ic_singlerun_disable");
    m_btnRun->setObjectName(QStringLiteral("Run"));
    SetButtonIcons(m_btnRun, "ic_continuousoperation_normal", "ic_continuousoperation_disable");
    m_btnRunAll->setObjectName(QStringLiteral("RunAll"));
    SetButtonIcons(m_btnRunAll, "ic_singlerunall_normal", "ic_singlerunall_disable");
    m_btnRunAll->hide();
    m_btnEdit->setObjectName(QStringLiteral("EditScheme"));
    SetButtonIcons(m_btnEdit, "ic_editscheme_normal", "ic_editscheme_disable");
    m_btnEdit->setEnabled(HasEditPermission());
    for (TVNCustomPushButton* b : {m_btnRun, m_btnRunOnce, m_btnRunAll, m_btnEdit})
        ApplyIdleButtonStyle(b);

    m_separator->cSetBackgroundColor(QStringLiteral("#979797"));
    m_separator->setFixedHeight(1);
    return true;
}

bool SchemeRunWidget::InitLayout()
{
    m_mainLayout = new (std::nothrow) QVBoxLayout(this);
    m_buttonLayout = new (std::nothrow) QHBoxLayout(m_buttonBar);
    m_toolsLayout = new (std::nothrow) QHBoxLayout;
    if (m_mainLayout == nullptr || m_buttonLayout == nullptr || m_toolsLayout == nullptr)
        return false;
    m_buttonLayout->setContentsMargins(0, 0, 0, 0);
    m_buttonLayout->setSpacing(16);
    for (TVNCustomPushButton* b : {m_btnRunOnce, m_btnRun, m_btnRunAll, m_btnEdit})
        m_buttonLayout->addWidget(b);
    m_toolsLayout->setContentsMargins(0, 0, 24, 0);
    m_toolsLayout->addWidget(m_lblTools);
    m_toolsLayout->addStretch();
    m_toolsLayout->addWidget(m_btnShowCfgResult);
    m_toolsLayout->addSpacing(7);
    m_toolsLayout->addWidget(m_btnShowPlot);

    m_mainLayout->setContentsMargins(24, 16, 4, 10);
    m_mainLayout->setSpacing(0);
    m_mainLayout->addWidget(m_runInfo, 0, Qt::AlignLeft);
    m_mainLayout->addSpacing(14);
    m_mainLayout->addWidget(m_buttonBar, 0, Qt::AlignLeft);
    m_mainLayout->addWidget(m_lblRunReason, 0, Qt::AlignLeft);
    m_mainLayout->addWidget(m_separator);
    m_mainLayout->addSpacing(20);
    m_mainLayout->addLayout(m_toolsLayout);
    m_mainLayout->addWidget(m_toolItemList, 1);
    m_mainLayout->addWidget(m_toolList, 1);
    return true;
}

bool SchemeRunWidget::InitConnections()
{
    return connect(m_btnShowCfgResult, &QPushButton::clicked, this, &SchemeRunWidget::OnBtnShowCfgResultClicked)
           && connect(m_btnShowPlot, &QPushButton::clicked, this, &SchemeRunWidget::OnBtnShowPlotClicked)
           && connect(m_btnRun, &QPushButton::clicked, this, &SchemeRunWidget::OnBtnRunClicked)
           && connect(m_btnRunOnce, &QPushButton::clicked, this, &SchemeRunWidget::OnBtnRunOnceClicked)
           && connect(m_btnRunAll, &QPushButton::clicked, this, &SchemeRunWidget::OnBtnRunAllClicked)
           && connect(m_btnEdit, &QPushButton::clicked, this, &SchemeRunWidget::OnBtnEditSchemeClicked)
           && connect(m_runInfo, &RunInfoWidget::SigReset, this, qOverload<>(&SchemeRunWidget::OnSigReset))
           && connect(this, &SchemeRunWidget::SigNotifySchemeResult, this, &SchemeRunWidget::OnSigNotifySchemeResult)
           && connect(&m_infoTimer, &QTimer::timeout, this, &SchemeRunWidget::OnUpdateRunInfoTimeout)
           && connect(&m_fullSizeTimer, &QTimer::timeout, this, [this] { m_decode.RefineLast(); })
           // the view did not paint (hidden, minimized): the next picture goes anyway
           && connect(&m_paintWaitTimer, &QTimer::timeout, this, &SchemeRunWidget::HandNextPicture);
}

void SchemeRunWidget::ApplyButtonStyle(TVNCustomPushButton* button, const QString& normalBackground)
{
    button->setFixedSize(138, 44);
    button->setIconSize(QSize(32, 32));
    QFont font{QString::fromLatin1(kFont)};
    font.setPixelSize(14);
    button->setFont(font);
    button->cSetFontColor(QStringLiteral("#FFFFFF"), 0);
    button->cSetFontColor(QStringLiteral("#9599A6"), 3);
    const QString pressed = QStringLiteral("qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #445886, stop:1 #3F5E95)");
    button->cSetBackgroundColor(normalBackground, 0);
    button->cSetBackgroundColor(pressed, 1);
    button->cSetBackgroundColor(pressed, 2);
    button->cSetBackgroundColor(QStringLiteral("#565A66"), 3);
    button->cSetBorderRadius(2);
    button->cSetIconAlign(Qt::AlignLeft);
    button->cSetControlClickEvent(true);
}

void SchemeRunWidget::ApplyIdleButtonStyle(TVNCustomPushButton* button)
{
    ApplyButtonStyle(button, QStringLiteral("qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #818894, stop:1 #666D7A)"));
}

void SchemeRunWidget::ApplyActiveButtonStyle(TVNCustomPushButton* button)
{
    ApplyButtonStyle(button, QStringLiteral("#447FE2"));
}

void SchemeRunWidget::SetRunButtonRunning(bool running)
{
    m_runActive = running;
    const QString text = running ? tr("Stop") : tr("Run");
    m_btnRun->setText(text);
    m_btnRun->setToolTip(text);
    if (running)
        SetButtonIcons(m_btnRun, "ic_stop_normal", "ic_stop_disable");
    else
        SetButtonIcons(m_btnRun, "ic_continuousoperation_normal", "ic_continuousoperation_disable");
}

void SchemeRunWidget::ShowStoppedButtons()
{
    m_btnRunOnce->setEnabled(true);
    m_btnRunAll->setEnabled(true);
    SetRunButtonRunning(false);
    ApplyIdleButtonStyle(m_btnRun);
    ApplyActiveButtonStyle(m_btnEdit);
}

void SchemeRunWidget::ShowRunningButtons()
{
    if (m_imageMode)
        m_btnEdit->setEnabled(false);
    m_btnRunOnce->setEnabled(false);
    m_btnRunAll->setEnabled(false);
    SetRunButtonRunning(true);
    ApplyIdleButtonStyle(m_btnEdit);
    ApplyActiveButtonStyle(m_btnRun);
}

void SchemeRunWidget::SetResultsEnabled(bool enabled)
{
    m_runInfo->SetUpdateEnabled(enabled);
    m_toolList->SetResultEnabled(enabled);
    if (IRunPageToolList* items = ToolItems())
        items->SetResultEnabled(enabled);
}

void SchemeRunWidget::SetToolItemList(IRunPageToolList* list)
{
    QWidget* widget = list != nullptr ? list->ListWidget() : nullptr;
    if (widget == nullptr || m_mainLayout == nullptr || widget == m_toolItemList)
        return;
    widget->setParent(this);
    widget->setObjectName(QStringLiteral("RunToolItemList"));
    widget->setFixedWidth(466);
    QWidget* old = m_toolItemList;
    if (old != nullptr) {
        // the layout hands back the placeholder's item: it is ours to free
        delete m_mainLayout->replaceWidget(old, widget);
        delete old;
    } else {
        m_mainLayout->insertWidget(m_mainLayout->indexOf(m_toolList), widget, 1);
    }
    m_toolItemList = widget;
    m_toolItems = list;
    widget->setVisible(!m_statisticsShown);
}

void SchemeRunWidget::AttachResultCallback(IYdDeviceControl* camera)
{
    RegisterFrames(camera);
    YdListenManager::Instance()->Broadcast(YD_MSG_RUN_STARTED);
}

void SchemeRunWidget::BroadcastCameraKey(int messageId, IYdDeviceControl* camera)
{
    QByteArray key = camera->GetDeviceKey().toLocal8Bit();
    YdListenManager::Instance()->Broadcast(messageId, key.data());
}

void SchemeRunWidget::StartInfoTimer()
{
    m_remainingTicks = 6;
    m_lateFrameTicks = kLateFrameTicks;
    m_infoTimer.start(500);
}

void SchemeRunWidget::ShowStartFailed()
{
    TVNCustomMessageBox::error(this, WithReason(tr("Start Continue Grabbing Failed.")), QString(), 1, QString());
}

QString SchemeRunWidget::WithReason(const QString& text)
{
    IYdDeviceControl* camera = Camera();
    const QString reason = camera != nullptr ? camera->GetLastErrorText().trimmed() : QString();
    return FailureText::Joined(text, reason);
}

void SchemeRunWidget::SetRunReason(int reason)
{
    m_runReason = reason;
    ShowRunReason();
}

void SchemeRunWidget::ShowRunReason()
{
    if (m_lblRunReason == nullptr)
        return;
    QString text;
    if (YdUtilInteface::GetRunMode() == RUN_MODE_CONTINUOUS) {
        switch (m_runReason) {
        case RUN_REASON_SCHEME_SWITCH: text = tr("Started by the project switch; press Stop to end the run."); break;
        case RUN_REASON_START_MODE: text = tr("Started by the camera start mode of System Settings."); break;
        case RUN_REASON_CAMERA: text = tr("The camera was already running."); break;
        default: break;
        }
    }
    m_lblRunReason->setText(text);
    m_lblRunReason->setToolTip(text);
}

void SchemeRunWidget::OnRunMode(int mode, bool stateOnly, bool restartInfoTimer)
{
    m_lastRunMode = mode;
    ChangeRunMode(mode, stateOnly, restartInfoTimer);
}

void SchemeRunWidget::ChangeRunMode(int mode, bool stateOnly, bool restartInfoTimer)
{
    IYdDeviceControl* camera = Camera();
    if (camera == nullptr)
        return;
    SetResultsEnabled(true);
    const int previous = YdUtilInteface::GetRunMode();
    if (mode == previous && previous != RUN_MODE_STOP) {
        RegisterFrames(camera);
        return;
    }
    YdUtilInteface::SetRunMode(mode);
    m_announceOnceOnFrame = false;
    // a run started here is the user's (or a window's on the user's behalf); a rule says so after
    SetRunReason(RUN_REASON_USER);
    m_btnEdit->setEnabled(HasEditPermission());
    static const char kFunction[] = "SchemeRunWidget::OnRunMode";
    switch (mode) {
    case RUN_MODE_STOP:
        if (!stateOnly) {
            camera->StopRunMode();
            ReleaseWindowRun();
        }
        ShowStoppedButtons();
        YdListenManager::Instance()->Broadcast(YD_MSG_RUN_STOPPED);
        BroadcastCameraKey(YD_MSG_CAMERA_RUN_STOPPED, camera);
        break;
    case RUN_MODE_ONCE:
        RegisterFrames(camera);
        if (stateOnly) {
            BroadcastCameraKey(YD_MSG_CAMERA_RUN_ONCE, camera);
        } else {
            m_onceKey = camera->GetDeviceKey().toLocal8Bit();
            m_announceOnceOnFrame = true;
            if (!camera->RunOnce()) {
                m_announceOnceOnFrame = false;
                YD_CORE_LOG(5, kFunction, "RunOnce Failed %0x", unsigned(camera->GetLastErrorCode()));
            }
        }
        YdListenManager::Instance()->Broadcast(YD_MSG_RUN_ONCE_DONE);
        YdUtilInteface::SetRunMode(RUN_MODE_STOP);
        m_btnRunOnce->setEnabled(true);
        m_btnRunAll->setEnabled(true);
        SetRunButtonRunning(false);
        break;
    case RUN_MODE_CONTINUOUS:
        AttachResultCallback(camera);
        if (!m_runForWindow)
            ReleaseWindowRun();
        if (stateOnly || camera->StartRun(true)) {
            ShowRunningButtons();
            BroadcastCameraKey(YD_MSG_CAMERA_RUN_CONTINUOUS, camera);
        } else {
            ShowStartFailed();
            ChangeRunMode(RUN_MODE_STOP, false, true);
        }
        break;
    case RUN_MODE_CURRENT_MODULE:
        AttachResultCallback(camera);
        if (!stateOnly)
            HoldWindowRun("one module's run");
        if (!stateOnly && !camera->RunSingleModule())
            YD_CORE_LOG(5, kFunction, "RunSingleModule Failed %0x", unsigned(camera->GetLastErrorCode()));
        break;
    case RUN_MODE_BASE_IMAGE:
        // A run on the camera's pictures ends first: a frame of it counted after the reset would
        // stand as the first result of the base image.
        if (!stateOnly && (previous == RUN_MODE_CONTINUOUS || previous == RUN_MODE_CURRENT_MODULE))
            camera->StopRunMode();
        // The counts start again with the base image's inspections (a tool editor's too): the
        // camera counts them as frames. A run still on its way when the camera refuses the new one
        // is the picture left to show (not a camera picture counted before the reset).
        ResetCounters(true, previous == RUN_MODE_CONTINUOUS || previous == RUN_MODE_CURRENT_MODULE);
        AttachResultCallback(camera);
        if (!stateOnly)
            HoldWindowRun("the base image's run");
        if (!stateOnly && !camera->RunBaseImageMode())
            YD_CORE_LOG(5, kFunction, "RunBaseImageMode Failed %0x", unsigned(camera->GetLastErrorCode()));
        break;
    case RUN_MODE_PAUSE:
        camera->StopGrabbing();
        break;
    default:
        break;
    }
    if (restartInfoTimer && previous == RUN_MODE_CONTINUOUS && YdUtilInteface::GetRunMode() == RUN_MODE_STOP)
        StartInfoTimer();
}

void SchemeRunWidget::HoldWindowRun(const char* run)
{
    if (Camera() == nullptr)
        return;
    const int view = YdUtilInteface::GetViewState();
    const char* window = view == VIEW_STATE_TOOL_EDITOR ? "a tool editor of the run page"
                         : view == VIEW_STATE_EDIT      ? "the editing wizard"
                                                        : "a window";
    // Held before the call: a camera that answers late may take it all the same.
    YdCameraPutBack::Hold(YdCameraPutBack::WindowRun(), YdUtilInteface::GetCurrentCameraIndex(),
                          QStringLiteral("%1 for %2").arg(QLatin1String(run), QLatin1String(window)),
                          [](IYdDeviceControl* device) {
                              device->StopRunMode();
                              device->ResetRunCounters();
                          });
}

void SchemeRunWidget::ReleaseWindowRun()
{
    YdCameraPutBack::Release(YdCameraPutBack::WindowRun(), YdUtilInteface::GetCurrentCameraIndex());
}

void SchemeRunWidget::OnBtnRunClicked()
{
    if (Camera() == nullptr)
        return;
    ChangeRunMode(YdUtilInteface::GetRunMode() != RUN_MODE_STOP ? RUN_MODE_STOP : RUN_MODE_CONTINUOUS, false, true);
}

void SchemeRunWidget::OnBtnRunOnceClicked() { ChangeRunMode(RUN_MODE_ONCE, false, true); }

void SchemeRunWidget::OnBtnRunAllClicked()
{
    IYdDeviceControl* camera = Camera();
    if (camera == nullptr)
        return;
    SetResultsEnabled(true);
    RegisterFrames(camera);
    ReleaseWindowRun();
    if (camera->StartRunAll()) {
        YdUtilInteface::SetRunMode(RUN_MODE_CONTINUOUS);
        SetRunReason(RUN_REASON_USER);
        SetRunButtonRunning(true);
        m_btnRunAll->setEnabled(false);
        m_btnEdit->setEnabled(false);
        YdListenManager::Instance()->Broadcast(YD_MSG_RUN_STARTED);
    } else {
        TVNCustomMessageBox::error(this, WithReason(tr("Run All Test Images Failed")), tr("Prompt"), 1);
    }
}

void SchemeRunWidget::OnBtnEditSchemeClicked() { emit SigEditScheme(); }

bool SchemeRunWidget::CollectResultDisplayItems(QList<RESULT_DISPLAY_ITEM>* items)
{
    IYdToolBoxInterface* box = YdUtilInteface::GetToolBoxInterface();
    if (box == nullptr)
        return false;
    const bool chinese = TVNCustom::language() == TVNCustom::LanguageChinese;
    ForEachTool(box->GetToolList(1), [&](const YdToolBox::BaseToolInfo& tool) {
        RESULT_DISPLAY_ITEM item;
        item.bChecked = tool.nResultShown != 0;
        item.nToolID = tool.nToolID;
        item.nParentID = tool.nParentID;
        item.strIconPath = QStringLiteral(":Client/ToolBox/popup_ic_black_%1.png").arg(tool.strToolType);
        QString name = tool.strCustomName;
        if (name.isEmpty())
            name = chinese ? tool.strNameCN : tool.strNameEN;
        item.strText = name + QLatin1Char(' ') + QString::number(tool.nToolID);
        items->append(item);
    });
    return true;
}

void SchemeRunWidget::OnBtnShowCfgResultClicked()
{
    QList<RESULT_DISPLAY_ITEM> items;
    if (!CollectResultDisplayItems(&items)) {
        qCritical() << "Get show result err!";
        return;
    }
    auto* dialog = new CfgResultShowDialog(this);
    dialog->SetItems(items);
    dialog->exec();
    delete dialog;
}

void SchemeRunWidget::OnBtnShowPlotClicked()
{
    m_statisticsShown = !m_statisticsShown;
    m_btnShowPlot->setToolTip(m_statisticsShown ? tr("Hide Statistics") : tr("Show Statistics"));
    m_btnShowPlot->setChecked(m_statisticsShown);
    m_btnShowPlot->cSetBackgroundImage(Icon(m_statisticsShown ? "ic_displaymode_select" : "ic_displaymode_normal"), 0);
    if (m_toolItemList != nullptr)
        m_toolItemList->setVisible(!m_statisticsShown);
    m_toolList->setVisible(m_statisticsShown);
}

void SchemeRunWidget::OnSigReset()
{
    // The panel's Reset: the counts, the verdict, the cards and the picture's results all go.
    if (ResetCounters(true, true))
        emit SigResultsReset();
}

void SchemeRunWidget::OnSigReset(bool bNeedStopCamera) { ResetCounters(bNeedStopCamera, true); }

bool SchemeRunWidget::ResetCounters(bool bNeedStopCamera, bool dropFramesOnTheirWay)
{
    IYdDeviceControl* camera = Camera();
    if (camera == nullptr)
        return false;
    if (bNeedStopCamera && !camera->ResetRunCounters())
        return false;
    if (YdUtilInteface::GetRunMode() == RUN_MODE_STOP)
        SetResultsEnabled(false);
    m_runInfo->ResetDisplay();
    // A frame still decoding or waiting for the view was counted before the reset: shown after
    // it, it would put the old totals back on the panel.
    if (dropFramesOnTheirWay) {
        m_decode.Drop();
        ResultFrame waiting;
        if (m_latest.Take(&waiting) && !waiting.result.isValid())
            PostFrame(waiting);   // the request to clear the view stays
    }
    m_pictureSentTotal = -1;
    m_receivedTotal = -1;
    m_panelTotal = -1;
    m_cardResult = SOLUTION_RESULT();
    m_toolList->ResetAllResults();
    if (IRunPageToolList* items = ToolItems())
        items->ResetAllResults();
    return true;
}

void SchemeRunWidget::OnRenderModeChanged(bool switchCamera)
{
    ChangeRunMode(RUN_MODE_STOP, !switchCamera, true);
    m_imageMode = YdUtilInteface::GetRenderMode() == RENDER_MODE_IMAGE;
    UpdateRuntimeInfo();
    m_btnRunOnce->setVisible(!m_imageMode);
    m_btnRunAll->setVisible(m_imageMode);
}

// The camera's run-time record, logged as read; false when the camera gave none.
static bool ReadRuntimeInfo(IYdDeviceControl* camera, DEVICE_RUNTIME_INFO* info, const char* function)
{
    std::memset(info, 0, sizeof(*info));
    if (!camera->GetRuntimeInfo(info))
        return false;
    YD_CORE_LOG(1, function, "RuntimeInfo From Features:Total[%lld],NG[%lld],Result[%d],Status[%d]",
                static_cast<long long>(info->nTotalNum), static_cast<long long>(info->nNGNum), info->nCurResult,
                info->nStatus);
    return true;
}

void SchemeRunWidget::NextTurn()
{
    const std::lock_guard<std::mutex> turnHeld(m_turnMutex);
    ++m_frameTurn;
    // What the previous camera's frames left: its counts, a run once it still announced, the
    // record its last frame handed to the panel.
    ForgetFrameCounts();
    m_announceOnceOnFrame = false;
    m_runInfo->ResetDisplay();
}

void SchemeRunWidget::ForgetFrameCounts()
{
    // The totals of the frames of the camera that was current: the next camera's record is not
    // held back for them.
    m_pictureSentTotal = -1;
    m_receivedTotal = -1;
    m_panelTotal = -1;
}

bool SchemeRunWidget::FrameOnItsWay(const DEVICE_RUNTIME_INFO& info) const
{
    // A run once whose frame has not come, a picture still decoding or waiting for the view, or
    // counters ahead of the frames that reached the page.
    return m_announceOnceOnFrame.load() || m_pictureSentTotal.load() > m_panelTotal
           || (m_receivedTotal.load() >= 0 && qint64(info.nTotalNum) > m_receivedTotal.load());
}

void SchemeRunWidget::OnUpdateRunInfoTimeout()
{
    const bool last = --m_remainingTicks <= 0;
    if (last)
        m_infoTimer.stop();
    IYdDeviceControl* camera = Camera();
    if (camera == nullptr)
        return;
    static const char kFunction[] = "SchemeRunWidget::OnUpdateRunInfoTimeout";
    DEVICE_RUNTIME_INFO info;
    if (!ReadRuntimeInfo(camera, &info, kFunction)) {
        // A tick the camera could not take yet (busy with an earlier call) does not count: the
        // last poll still comes, after it has answered.
        if (YdGatedDeviceControl::Unanswered(camera)) {
            ++m_remainingTicks;
            if (!m_infoTimer.isActive())
                m_infoTimer.start(500);
            return;
        }
        YD_CORE_LOG(5, kFunction, "GetRuntimeInfo Failed");
        return;
    }
    // The frame on its way brings the counters itself, with its picture; only the last poll shows
    // what the camera counted without sending it. A busy machine may deliver the frame after the
    // usual ticks (a run once's frame, a picture still decoding): the polls go on a while longer
    // for it before the counts run ahead of the picture.
    if (FrameOnItsWay(info)) {
        if (!last)
            return;
        const bool pictureComing = m_announceOnceOnFrame.load() || m_pictureSentTotal.load() > m_panelTotal;
        if (pictureComing && m_lateFrameTicks-- > 0) {
            m_remainingTicks = 1;
            m_infoTimer.start(500);
            return;
        }
    }
    emit m_runInfo->SigUpdateRuntimeInfo(info);
}

void SchemeRunWidget::StartGrabbing()
{
    IYdDeviceControl* camera = Camera();
    if (camera == nullptr)
        return;
    SetResultsEnabled(true);
    const int previous = YdUtilInteface::GetRunMode();
    YdUtilInteface::SetRunMode(RUN_MODE_CONTINUOUS);
    m_btnEdit->setEnabled(HasEditPermission());
    AttachResultCallback(camera);
    ReleaseWindowRun();
    if (camera->StartRun(false)) {
        ShowRunningButtons();
        SetRunReason(RUN_REASON_SCHEME_SWITCH);
    } else {
        ShowStartFailed();
        ChangeRunMode(RUN_MODE_STOP, false, true);
    }
    if (previous == RUN_MODE_CONTINUOUS && YdUtilInteface::GetRunMode() == RUN_MODE_STOP)
        StartInfoTimer();
}

void SchemeRunWidget::StopRunning()
{
    IYdDeviceControl* camera = Camera();
    if (camera == nullptr)
        return;
    camera->StopRun();
    ReleaseWindowRun();
    m_btnRunOnce->setEnabled(true);
    m_btnRunAll->setEnabled(true);
    SetRunButtonRunning(false);
    YdListenManager::Instance()->Broadcast(YD_MSG_RUN_STOPPED);
    YdUtilInteface::SetRunMode(RUN_MODE_STOP);
    SetRunReason(RUN_REASON_USER);
    m_btnEdit->setEnabled(HasEditPermission());
    ApplyIdleButtonStyle(m_btnRun);
    ApplyActiveButtonStyle(m_btnEdit);
    StartInfoTimer();
}

void SchemeRunWidget::SyncRunStatus(bool resetCounters)
{
    IYdDeviceControl* camera = Camera();
    if (camera == nullptr)
        return;
    DEVICE_RUNTIME_INFO info;
    std::memset(&info, 0, sizeof(info));
    camera->GetRuntimeInfo(&info);
    qDebug("CurrentStatus %d", info.nStatus);
    if (YdUtilInteface::GetRenderMode() == RENDER_MODE_CAMERA && (info.nStatus == 1 || info.nStatus == 3)) {
        const bool known = YdUtilInteface::GetRunMode() == RUN_MODE_CONTINUOUS;
        m_runInfo->ResetDisplay();
        ChangeRunMode(RUN_MODE_CONTINUOUS, true, true);
        // the page did not start this run: the camera was running on its own
        if (!known)
            SetRunReason(RUN_REASON_CAMERA);
        emit m_runInfo->SigUpdateRuntimeInfo(info);
        emit SigNotifySchemeResult(QVariant::fromValue(camera->GetLastFrameResult()));
    } else {
        ChangeRunMode(RUN_MODE_STOP, true, true);
        if (resetCounters) {
            m_runInfo->ResetDisplay();
            camera->RunAllTestImages();
            emit m_runInfo->SigUpdateRuntimeInfo(info);
        } else {
            // The camera keeps its record over a login, a switch of role or a choice in the
            // camera box: the panel shows it (after a frame still on its way, if one is).
            UpdateRuntimeInfo();
        }
    }
}

void SchemeRunWidget::ApplyStartMode()
{
    switch (QLocalCfg::GetInstance()->GetCameraStartMode()) {
    case 0:
        if (YdUtilInteface::GetRunMode() != RUN_MODE_STOP)
            ChangeRunMode(RUN_MODE_STOP, false, true);
        break;
    case 1:
        if (YdUtilInteface::GetRunMode() != RUN_MODE_CONTINUOUS) {
            if (m_imageMode)
                OnBtnRunAllClicked();
            else
                ChangeRunMode(RUN_MODE_CONTINUOUS, false, true);
            SetRunReason(RUN_REASON_START_MODE);
        }
        break;
    case 2:
        if (YdUtilInteface::GetRunMode() != RUN_MODE_ONCE)
            ChangeRunMode(RUN_MODE_ONCE, false, true);
        break;
    default:
        break;
    }
}

void SchemeRunWidget::ResumeRun(const DEVICE_RUNTIME_INFO* info)
{
    IYdDeviceControl* camera = Camera();
    if (camera == nullptr)
        return;
    DEVICE_RUNTIME_INFO record;
    if (info != nullptr)
        record = *info;
    else
        std::memset(&record, 0, sizeof(record));
    FeedOf(camera)->handedBack.store(true);
    RegisterFrames(camera);
    WriteName(camera->GetCurrentSchemeName(), record.szSchemeName);
    m_runInfo->ResetDisplay();
    YdListenManager::Instance()->Broadcast(YD_MSG_RUN_ONCE_DONE);
    camera->RunAllTestImages();
    emit m_runInfo->SigUpdateRuntimeInfo(record);
}

void SchemeRunWidget::ShowCameraLastFrame()
{
    IYdDeviceControl* camera = Camera();
    DEVICE_RUNTIME_INFO info;
    if (camera == nullptr || !ReadRuntimeInfo(camera, &info, "SchemeRunWidget::ShowCameraLastFrame")
        || info.nStatus != 0)
        return;
    Feed* feed = FeedOf(camera);
    feed->handedBack.store(true);
    const std::shared_ptr<const LastFrameStore::Frame> last =
        LastFrameStore::Instance().Latest(feed->cameraIndex, camera, info, feed->cameraSize);
    // As if it came now: the panel, the cards and the view take it together, at the camera's
    // size (the monitor may have had it reduced).
    if (last != nullptr) {
        GetDisplayFrameInfo(&last->info, &last->result, last->Masks(), feed->cameraSize);
        return;
    }
    // None of this login's and scheme's: no picture shown before; the panel shows the camera's
    // record, its counts and its verdict, as just read (the window that handed the camera back
    // may not have read it yet).
    GetDisplayFrameInfo(nullptr, nullptr, nullptr);
    emit m_runInfo->SigUpdateRuntimeInfo(info);
}

void SchemeRunWidget::UpdateToolList(bool selectAgain, bool keepResults)
{
    IRunPageToolList* items = ToolItems();
    if (items != nullptr)
        items->UpdateToolList(selectAgain);
    m_toolList->UpdateToolList();
    if (!keepResults || m_cardResult.vecModuleResults.isEmpty())
        return;
    // Only a result of the scheme now loaded, and only for a tool of the same type under that id.
    IYdDeviceControl* camera = Camera();
    IYdToolBoxInterface* box = YdUtilInteface::GetToolBoxInterface();
    if (camera == nullptr || box == nullptr || camera->GetCurrentSchemeName() != m_cardResult.strSchemeName)
        return;
    QHash<int, QString> types;
    ForEachTool(box->GetToolList(0), [&types](const YdToolBox::BaseToolInfo& tool) { types.insert(tool.nToolID, tool.strToolType); });
    QVector<MODULE_RESULT> results;
    for (const MODULE_RESULT& m : m_cardResult.vecModuleResults)
        if (types.value(m.nModuleID) == m.strModuleName)
            results.append(m);
    m_toolList->UpdateRunResult(results);
    if (items != nullptr)
        items->UpdateRunResult(results);
}


void SchemeRunWidget::UpdateRuntimeInfo()
{
    IYdDeviceControl* camera = Camera();
    if (camera == nullptr)
        return;
    static const char kFunction[] = "SchemeRunWidget::UpdateRuntimeInfo";
    DEVICE_RUNTIME_INFO info;
    if (!ReadRuntimeInfo(camera, &info, kFunction)) {
        YD_CORE_LOG(5, kFunction, "GetRuntimeInfo Failed");
        return;
    }
    // Not ahead of the picture on its way (the panel and the image's badge would disagree until
    // it is shown): the frame brings the counters, or the polls catch up after it.
    if (FrameOnItsWay(info)) {
        if (YdUtilInteface::GetRunMode() != RUN_MODE_CONTINUOUS && !m_infoTimer.isActive())
            StartInfoTimer();
        return;
    }
    emit m_runInfo->SigUpdateRuntimeInfo(info);
}

void SchemeRunWidget::UpdateSchemeName()
{
    IYdDeviceControl* camera = Camera();
    DEVICE_RUNTIME_INFO info;
    if (camera == nullptr || !ReadRuntimeInfo(camera, &info, "SchemeRunWidget::UpdateSchemeName"))
        return;
    m_runInfo->SetSchemeName(
        QString::fromUtf8(info.szSchemeName, int(qstrnlen(info.szSchemeName, sizeof(info.szSchemeName)))));
}

void SchemeRunWidget::OnResultCallBack(const FrameInfo* frame, const SOLUTION_RESULT* result, const void* maskData,
                                       void* user)
{
    if (user == nullptr)
        return;
    Feed* feed = static_cast<Feed*>(user);
    // For the window that takes the camera next (the monitor), under the camera that sent it.
    LastFrameStore::Instance().Keep(feed->cameraIndex, feed->device, frame, result, maskData);
    // A frame of a camera no longer current (its slot not taken back yet) is not this page's;
    // the turn stays while the frame takes effect.
    const std::lock_guard<std::mutex> turnHeld(feed->page->m_turnMutex);
    const quint64 turn = feed->turn.load();
    if (turn != feed->page->m_frameTurn.load() || feed->device != Camera())
        return;
    // At the camera's size: the frames a monitor of several cameras had reduced may still be on
    // their way when this page takes the camera back. Reduced frames the camera sends otherwise
    // are shown as they come.
    QSize shownAt;
    if (feed->handedBack.load()) {
        shownAt = feed->cameraSize;
        if (frame != nullptr && shownAt.isValid() && frame->nWidth >= shownAt.width())
            feed->handedBack.store(false);
    }
    feed->page->ShowFrame(frame, result, maskData, shownAt, turn);
}

void SchemeRunWidget::PostFrame(const ResultFrame& frame)
{
    if (m_latest.Put(frame))
        QMetaObject::invokeMethod(this, "OnLatestFrameReady", Qt::QueuedConnection);
}

void SchemeRunWidget::GetDisplayFrameInfo(const FrameInfo* frame, const SOLUTION_RESULT* result, const void* maskData,
                                          const QSize& cameraSize)
{
    ShowFrame(frame, result, maskData, cameraSize, m_frameTurn.load());
}

void SchemeRunWidget::ShowFrame(const FrameInfo* frame, const SOLUTION_RESULT* result, const void* maskData,
                                const QSize& cameraSize, quint64 turn)
{
    static const char kFunction[] = "SchemeRunWidget::GetDisplayFrameInfo";
    if (m_runInfo == nullptr)
        return;
    if (frame == nullptr) {
        // Clears the cards and the view: replaces whatever frame still waits or decodes.
        m_decode.Drop();
        m_pictureSentTotal = -1;
        PostFrame(ResultFrame());
        return;
    }
    // Before the run-once flag goes: from here the picture is what the panel waits for.
    if (frame->nPixelType == PIXEL_TYPE_JPEG && frame->pData != nullptr && frame->nDataLen > 0)
        m_pictureSentTotal = result != nullptr ? result->nTotalNum : 0;
    // Per result, not per picture: the mark of a test image never waits for its picture.
    if (result != nullptr) {
        // Both with the frame's turn, checked where they take effect: a change of the current
        // camera meanwhile leaves them out.
        const int position = TestImagePosition(*result);
        if (position > 0) {
            emit SigTestImageResult(position, result->nResult);
            QMetaObject::invokeMethod(this, "OnTestImageResultCame", Qt::QueuedConnection, Q_ARG(quint64, turn),
                                      Q_ARG(int, position), Q_ARG(int, result->nResult));
        }
        // By name: the queued call is made and freed inside Qt, whose hand-over the thread
        // checker cannot see (a functor would be made here and freed on the GUI thread).
        if (!result->strSchemeName.isEmpty() && m_announceOnceOnFrame.exchange(false))
            QMetaObject::invokeMethod(this, "OnRunOnceFrameCame", Qt::QueuedConnection, Q_ARG(quint64, turn));
    }
    if (frame->nPixelType != PIXEL_TYPE_JPEG) {
        YD_CORE_LOG(4, kFunction, "Unsupport PixelType %0x", unsigned(frame->nPixelType));
        return;
    }
    const SOLUTION_RESULT copy = result != nullptr ? *result : SOLUTION_RESULT();
    m_receivedTotal = copy.nTotalNum;
    // Every frame's record goes out; the panel and the cards show a frame's result with its
    // picture (in OnLatestFrameReady), so that they never run ahead of the picture on screen.
    BuildRuntimeInfo(&copy);
    // A frame without its picture (the camera skipped it while this callback was busy; the newest
    // keeps its own): the view, the panel and the cards wait for the next picture instead of
    // showing this result beside an older picture.
    if (frame->pData == nullptr || frame->nDataLen <= 0) {
        ++m_framesWithoutPicture;
        return;
    }
    // Counters above for every frame; the picture decodes beside the next frames.
    m_decode.Submit(YdUtilInteface::GetCurrentCameraIndex(), frame, &copy, maskData, cameraSize, turn);
}

void SchemeRunWidget::OnRunOnceFrameCame(quint64 turn)
{
    if (turn == m_frameTurn.load())
        YdListenManager::Instance()->Broadcast(YD_MSG_CAMERA_RUN_ONCE, m_onceKey.data());
}

void SchemeRunWidget::OnTestImageResultCame(quint64 turn, int position, int schemeResult)
{
    if (turn == m_frameTurn.load())
        emit SigTestImageMark(position, schemeResult);
}

void SchemeRunWidget::DumpUndecodableFrame(const QByteArray& data, const ResultFrame& frame)
{
    const int total = frame.result.value<SOLUTION_RESULT>().nTotalNum;
    YD_CORE_LOG(5, "SchemeRunWidget::GetDisplayFrameInfo", "QImage loadFromData Failed [TotalNum %d]", total);
    DumpFrameData(total, data.constData(), data.size());
}

void SchemeRunWidget::OnLatestFrameReady()
{
    if (m_paintPaced && m_handedUnpainted) {
        // OnPictureShown or the timer takes it
        if (!m_paintWaitTimer.isActive())
            m_paintWaitTimer.start();
        return;
    }
    ResultFrame frame;
    if (!m_latest.Take(&frame))
        return;
    // Of the camera that was current before: neither its picture nor its counts are this
    // camera's.
    if (frame.result.isValid() && frame.source != m_frameTurn.load()) {
        m_decode.Taken();
        return;
    }
    const bool handsPicture = frame.result.isValid() && !frame.image.isNull();
    if (m_paintPaced && handsPicture) {
        m_handedUnpainted = true;
        m_paintWaitTimer.start();
    } else {
        m_decode.Taken();
    }
    // A picture made for the zoom that stays on screen (stopped, paused, a slow camera) is
    // decoded again at full size, so a closer look finds every pixel.
    if (!frame.image.isNull() && PLXDrawnPicture::FullSize(frame.image) != frame.image.size())
        m_fullSizeTimer.start();
    if (!frame.result.isValid()) {
        // The missing frame: an empty result clears the cards, empty images the view.
        emit SigNotifySchemeResult(QVariant::fromValue(SOLUTION_RESULT()));
        emit SigImageUpdated(QImage(), QImage(), QVariant());
        return;
    }
    // The cards' results, the panel's verdict and counts are those of the frame the view shows
    // now (one that did not decode included), never of a newer one whose picture is still on its
    // way: the cards, the panel, the image's badge and the saved picture of a frame agree. Counts
    // are the camera's totals, so a frame passed over loses nothing. A picture shown again (other
    // masks, full size) brings nothing new.
    if (!frame.again) {
        emit SigNotifySchemeResult(frame.result);
        const SOLUTION_RESULT shown = frame.result.value<SOLUTION_RESULT>();
        m_panelTotal = shown.nTotalNum;
        // The extra polls are granted per frame: the next one waits as long as this one could.
        m_lateFrameTicks = kLateFrameTicks;
        m_runInfo->OnUpdateRuntimeInfo(RuntimeInfoOf(shown));
    }
    // The view draws the frame's own result over its picture, after the cards and the panel.
    if (!frame.image.isNull())
        emit SigImageUpdated(frame.image, frame.mask, frame.result);
}

void SchemeRunWidget::OnDrawnScaleChanged(double zoom)
{
    m_decode.SetDrawnScale(zoom);
}

void SchemeRunWidget::OnPictureShown()
{
    m_paintPaced = true;
    if (m_handedUnpainted)   // else not a picture of this page's (a test image)
        HandNextPicture();
}

void SchemeRunWidget::HandNextPicture()
{
    m_handedUnpainted = false;
    m_paintWaitTimer.stop();
    if (m_latest.Full()) {
        OnLatestFrameReady();   // the next picture is decoded already: hand it over now
        m_decode.Taken(1);
    } else {
        m_decode.Taken();
    }
}

DEVICE_RUNTIME_INFO SchemeRunWidget::RuntimeInfoOf(const SOLUTION_RESULT& result)
{
    DEVICE_RUNTIME_INFO info;
    std::memset(&info, 0, sizeof(info));
    info.nTotalNum = result.nTotalNum;
    info.nNGNum = result.nNGNum;
    info.nCurResult = result.nResult;
    WriteName(result.strSchemeName, info.szSchemeName);
    return info;
}

void SchemeRunWidget::BuildRuntimeInfo(const SOLUTION_RESULT* result)
{
    if (m_runInfo != nullptr)
        emit m_runInfo->SigUpdateRuntimeInfo(RuntimeInfoOf(*result));
}

void SchemeRunWidget::DumpFrameData(int totalCount, const char* data, int length)
{
    static const char kFunction[] = "SchemeRunWidget::DumpFrameData";
    const QString path = ZRNInterface::userDataPath() + QStringLiteral("/TotalNum_%1_FrameData.jpg").arg(totalCount);
    // Made in the folder as it was checked (SysPort::SaveFile): another user's link, a pipe or a
    // device in the file's place is left as it is.
    SysPort::SaveFile file(path);
    if (!file.open()) {
        YD_CORE_LOG(5, kFunction, "File point is null.");
        return;
    }
    if (file.write(data, length) != length || !file.Commit()) {
        YD_CORE_LOG(5, kFunction, "ferror error.");
        file.Cancel();
    }
}

void SchemeRunWidget::OnSigNotifySchemeResult(QVariant vecResult)
{
    SOLUTION_RESULT result = vecResult.value<SOLUTION_RESULT>();
    // kept for cards built again later (a refreshed list)
    m_cardResult = result;
    YdListenManager::Instance()->Broadcast(YD_MSG_SCHEME_RESULT, &result);
}

void SchemeRunWidget::notify(int messageId, void* param)
{
    switch (messageId) {
    case YD_MSG_REQ_RUN_BASE_IMAGE: {
        const bool again = param != nullptr && *static_cast<bool*>(param);
        if (YdUtilInteface::GetRunMode() != RUN_MODE_BASE_IMAGE)
            ChangeRunMode(RUN_MODE_BASE_IMAGE, false, true);
        else if (again)
            if (IYdDeviceControl* camera = Camera())
                camera->RunBaseImageMode();
        break;
    }
    case YD_MSG_REQ_RUN_CAMERA_IMAGE:
        // Also where the camera runs already (the user's run the wizard took over).
        HoldWindowRun("the live image's run");
        m_runForWindow = true;
        ChangeRunMode(RUN_MODE_CONTINUOUS, false, true);
        m_runForWindow = false;
        break;
    case YD_MSG_REQ_RUN_ONCE:
        ChangeRunMode(RUN_MODE_ONCE, false, true);
        break;
    case YD_MSG_REQ_STOP_RUN:
        ChangeRunMode(RUN_MODE_STOP, false, true);
        GetDisplayFrameInfo(nullptr, nullptr, nullptr);
        // a stop asked by another window (a tool editor's end among them) leaves the counts at 0:
        // what the camera inspected meanwhile (the base image) is no frame of the run
        OnSigReset(true);
        break;
    case YD_MSG_REQ_RUN_CURRENT_MODULE:
        ChangeRunMode(RUN_MODE_CURRENT_MODULE, false, true);
        break;
    case YD_MSG_CURRENT_CAMERA_LOGGED_OUT:
        NextTurn();
        YdUtilInteface::SetRunMode(RUN_MODE_STOP);
        SetRunReason(RUN_REASON_USER);
        m_cardResult = SOLUTION_RESULT();
        break;
    case YD_MSG_REQ_RESUME_CAMERA_IMAGE:
        ChangeRunMode(RUN_MODE_STOP, false, false);
        HoldWindowRun("the live image's run");
        m_runForWindow = true;
        ChangeRunMode(RUN_MODE_CONTINUOUS, false, true);
        m_runForWindow = false;
        break;
    case YD_MSG_SCHEME_SWITCH_STARTED: {
        if (param == nullptr)
            break;
        const int index = *static_cast<int*>(param);
        if (index != -1 && index != YdUtilInteface::GetCurrentCameraIndex())
            break;
        ChangeRunMode(RUN_MODE_STOP, false, false);
        break;
    }
    case YD_MSG_REQ_START_GRABBING:
        StartGrabbing();
        break;
    case YD_MSG_CURRENT_MODULE_CHANGED:
        // The picture on screen carries the masks of the tool chosen before: drawn again with
        // those (and the shapes) of the tool chosen now, not only when the next frame comes.
        m_decode.Reselect();
        break;
    case YD_MSG_RENDER_MODE_CHANGED:
        OnRenderModeChanged(param == nullptr || *static_cast<bool*>(param));
        break;
    case YD_MSG_REQ_STOP_CONTINUOUS_RUN:
        ChangeRunMode(RUN_MODE_STOP, false, true);
        break;
    case YD_MSG_CURRENT_CAMERA_CHANGING:
        NextTurn();
        m_cardResult = SOLUTION_RESULT();
        ChangeRunMode(RUN_MODE_PAUSE, false, true);
        ForgetFrameCounts();
        break;
    default:
        break;
    }
}

void SchemeRunWidget::RetranslateUi()
{
    if (m_btnRun == nullptr || m_btnRunOnce == nullptr || m_btnRunAll == nullptr || m_btnEdit == nullptr
        || m_lblTools == nullptr)
        return;
    SetRunButtonRunning(YdUtilInteface::GetRunMode() == RUN_MODE_CONTINUOUS);
    m_btnRunOnce->setText(tr("Run Once"));
    m_btnRunOnce->setToolTip(tr("Run Once"));
    m_btnRunAll->setText(tr("Run All"));
    m_btnRunAll->setToolTip(tr("Run All"));
    m_btnEdit->setText(tr("Edit"));
    m_btnEdit->setToolTip(tr("Edit"));
    m_lblTools->setText(tr("Tools"));
    ShowRunReason();
}

void SchemeRunWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        RetranslateUi();
    TVNCustomWidget::changeEvent(event);
}
