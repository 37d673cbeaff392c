/*
 * Runs the camera management dialog: the camera list on the left and, on the right, the division
 * buttons, a preview grid of cells and the default-settings switches. ExecWithCellCameras reloads
 * texts and saved settings, selects the saved division, fills the preview with the caller's cells
 * plus configured bindings not yet shown, and then runs the dialog modally. Logins and logouts
 * from the list move cameras into or out of the preview cells the preview keeps for them, and are
 * sent on as this window's own signals. OK writes the division and the switches back to the
 * configuration; most other methods pass straight through to the camera list or the preview.
 */
#include "YdMultiCameraManger.h"

#include <QHBoxLayout>
#include <QSet>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <new>

#include "IYdDeviceControl.h"
#include "QLocalCfg.h"
#include "TVNCustomCheckBox.h"
#include "TVNCustomLabel.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomSliderSpinBox.h"
#include "TVNCustomTitleBar.h"
#include "TVNCustomWidget.h"
#include "YdControlManager.h"
#include "YdDeviceOptWidget.h"
#include "YdDeviceTree.h"
#include "YdMultiFrameLayout.h"
#include "YdUtilInteface.h"

namespace {
// One division button is built for each of these counts, and its cell count is also its id in the
// button group.
const int kDivisions[] = {1, 2, 4, 6, 9};
}

YdMultiCameraManger::YdMultiCameraManger(QWidget* parent)
    : TVNCustomMainWindow(parent)
{
    setObjectName(QStringLiteral("YdMultiCameraManger"));
    // A constructor cannot return false, so any failed widget allocation during setup is reported
    // by throwing std::bad_alloc.
    if (!InitUI())
        throw std::bad_alloc();
}

bool YdMultiCameraManger::InitUI()
{
    // Widgets come first because the connections and the layout use them; the short-circuit stops
    // at the first step that fails.
    if (!InitWidgets() || !InitConnections() || !InitLayout())
        return false;
    cTitleBar()->cSetTitleControls(4);
    cSetEnableButtonBar(true);
    cSetButtons(3);
    setFixedSize(1080, 700);
    // Texts and saved settings are filled last, once every widget they touch exists.
    RefreshUI();
    return true;
}

bool YdMultiCameraManger::InitWidgets()
{
    // nothrow allocation turns an out-of-memory failure into null, which the check below reports
    // as false instead of throwing here.
    m_cameraList = new (std::nothrow) YdDeviceOptWidget(YdDeviceOptWidget::ModeMultiCamera, this);
    m_frameLayout = new (std::nothrow) YdMultiFrameLayout(this);
    m_titleLabel = new (std::nothrow) TVNCustomLabel(this);
    m_runMonitorLabel = new (std::nothrow) TVNCustomLabel(this);
    m_maxWindowLabel = new (std::nothrow) TVNCustomLabel(this);
    m_reconnectLabel = new (std::nothrow) TVNCustomLabel(this);
    m_durationLabel = new (std::nothrow) TVNCustomLabel(this);
    m_runMonitor = new (std::nothrow) TVNCustomCheckBox(this, TVNCustomCheckBox::StyleSwitch);
    m_maxWindow = new (std::nothrow) TVNCustomCheckBox(this, TVNCustomCheckBox::StyleSwitch);
    m_reconnect = new (std::nothrow) TVNCustomCheckBox(this, TVNCustomCheckBox::StyleSwitch);
    m_duration = new (std::nothrow) TVNCustomSliderSpinBox(this);
    if (m_cameraList == nullptr || m_frameLayout == nullptr || m_titleLabel == nullptr || m_runMonitorLabel == nullptr
        || m_maxWindowLabel == nullptr || m_reconnectLabel == nullptr || m_durationLabel == nullptr
        || m_runMonitor == nullptr || m_maxWindow == nullptr || m_reconnect == nullptr || m_duration == nullptr)
        return false;
    m_runMonitor->setObjectName(QStringLiteral("RunMonitorSwitch"));
    m_maxWindow->setObjectName(QStringLiteral("MaxWindowSwitch"));
    m_reconnect->setObjectName(QStringLiteral("ReconnectSwitch"));
    m_duration->setObjectName(QStringLiteral("ConnectDurationSlider"));
    // The group does not keep one button checked; it only maps each click to its id, and
    // OnFrameLayoutClicked shows the selection by swapping background images.
    m_buttonGroup.setExclusive(false);
    for (int cells : kDivisions)
        AddDivisionButton(cells);
    for (TVNCustomCheckBox* box : {m_runMonitor, m_maxWindow, m_reconnect})
        box->setFixedSize(52, 32);
    m_duration->setFixedSize(370, 32);
    QFont bold = m_titleLabel->font();
    // Weight 75 is the bold weight on Qt's 0 to 99 font weight scale.
    bold.setWeight(75);
    m_titleLabel->setFont(bold);
    m_titleLabel->cSetFontSize(18, 0);
    m_titleLabel->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_MultiCameraClient_Mgr_SettingTitle_Text"), 0);
    for (TVNCustomLabel* label : {m_runMonitorLabel, m_maxWindowLabel, m_reconnectLabel, m_durationLabel})
        SetSettingLabelStyle(label);
    m_frameLayout->setFixedHeight(350);
    m_cameraList->setFixedWidth(315);
    m_cameraList->cSetBackgroundColor(QStringLiteral("TVN_DB_COLOR_Color_MultiCameraClient_Mgr_DeviceOpt_Bg"), 0);
    return true;
}

void YdMultiCameraManger::SetSettingLabelStyle(TVNCustomLabel* label)
{
    label->cSetFontSize(14, 0);
    label->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_MultiCameraClient_Mgr_CheckBoxTitle_Text"), 0);
    label->setMaximumWidth(240);
    // Short names on one line; only the longest one takes a second.
    label->setWordWrap(true);
    // Minimum and maximum of 240 fix the width, so a longer text wraps instead of widening the
    // settings column.
    label->setMinimumWidth(240);
}

// Returns the translated tool tip and the image base name; for 4 cells that is "4-Window" and
// "ic_4_pictures". A count outside the switch gets an empty tip but still an image name.
QPair<QString, QString> YdMultiCameraManger::GetDivisionButtonInfo(int nCells)
{
    QString tip;
    switch (nCells) {
    case 1:
        tip = tr("1-Window");
        break;
    case 2:
        tip = tr("2-Window");
        break;
    case 4:
        tip = tr("4-Window");
        break;
    case 6:
        tip = tr("6-Window");
        break;
    case 9:
        tip = tr("9-Window");
        break;
    default:
        break;
    }
    return {tip, QStringLiteral("ic_%1_pictures").arg(nCells)};
}

void YdMultiCameraManger::AddDivisionButton(int nCells)
{
    // Parented to the window, which owns it; this plain new throws on failure rather than giving
    // null.
    auto* button = new TVNCustomPushButton(this);
    button->setObjectName(QStringLiteral("Division%1").arg(nCells));
    m_divisionButtons.insert(nCells, button);
    // Using the cell count as the id lets idClicked hand the division straight to
    // OnFrameLayoutClicked.
    m_buttonGroup.addButton(button, nCells);
    const QPair<QString, QString> info = GetDivisionButtonInfo(nCells);
    button->cSetBackgroundImage(QStringLiteral(":/Client/MultiCamera/%1_normal.png").arg(info.second), 0);
    button->cSetBackgroundImage(QStringLiteral(":/Client/MultiCamera/%1_select.png").arg(info.second), 2);
    button->cSetBackgroundImage(QStringLiteral(":/Client/MultiCamera/%1_select.png").arg(info.second), 1);
    button->cSetBackgroundColor(QStringLiteral("TVN_DB_COLOR_Color_MultiCameraClient_Mgr_LayoutBtn_Bg"), 1);
    button->setFixedSize(40, 40);
    button->cSetIconAlign(Qt::Alignment(132));
    button->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_MultiCameraClient_Mgr_LayoutBtn_Text"), 0);
    button->setToolTip(info.first);
    button->setVisible(true);
}

QAbstractButton* YdMultiCameraManger::DivisionButton(int nCells) const
{
    // Null for a cell count that has no button.
    return m_divisionButtons.value(nCells);
}

bool YdMultiCameraManger::InitConnections()
{
    // Every connection must succeed; the && chain stops at the first failure and InitUI then
    // reports false. The two auto-login signals are forwarded unchanged as this window's own.
    return connect(m_cameraList, &YdDeviceOptWidget::SigLogin, this, &YdMultiCameraManger::OnDevOptLogin)
        && connect(m_cameraList, &YdDeviceOptWidget::SigLogout, this, &YdMultiCameraManger::OnDevOptLogout)
        && connect(m_cameraList, &YdDeviceOptWidget::SigAutoLoginFailed, this, &YdMultiCameraManger::SigAutoLoginFailed)
        && connect(m_cameraList, &YdDeviceOptWidget::SigAutoLoginDone, this, &YdMultiCameraManger::SigAutoLoginDone)
        && connect(&m_buttonGroup, &QButtonGroup::idClicked, this,
                   &YdMultiCameraManger::OnFrameLayoutClicked);
}

bool YdMultiCameraManger::InitLayout()
{
    auto* divisionRow = new QHBoxLayout();
    divisionRow->setContentsMargins(0, 0, 0, 0);
    divisionRow->setSpacing(0);
    for (TVNCustomPushButton* button : qAsConst(m_divisionButtons)) {
        divisionRow->addWidget(button);
        // Each button is followed by a 14 px gap, and the trailing stretch keeps the row at the
        // left.
        divisionRow->addSpacing(14);
    }
    divisionRow->addStretch();

    auto* previewColumn = new QVBoxLayout();
    previewColumn->setContentsMargins(0, 0, 0, 0);
    previewColumn->setSpacing(0);
    previewColumn->addLayout(divisionRow);
    previewColumn->addSpacing(8);
    previewColumn->addWidget(m_frameLayout);

    auto* settings1 = new QVBoxLayout();
    settings1->setContentsMargins(0, 0, 0, 0);
    settings1->setSpacing(8);
    settings1->addWidget(m_runMonitorLabel);
    settings1->addWidget(m_runMonitor);
    settings1->addSpacing(8);
    settings1->addWidget(m_maxWindowLabel);
    settings1->addWidget(m_maxWindow);

    auto* settings2 = new QVBoxLayout();
    settings2->setContentsMargins(0, 0, 0, 0);
    settings2->setSpacing(8);
    settings2->addWidget(m_reconnectLabel);
    settings2->addWidget(m_reconnect);
    settings2->addSpacing(8);
    settings2->addWidget(m_durationLabel);
    settings2->addWidget(m_duration);

    auto* settingsRow = new QHBoxLayout();
    settingsRow->setContentsMargins(0, 0, 0, 0);
    settingsRow->addLayout(settings1);
    settingsRow->addStretch();
    settingsRow->addLayout(settings2);
    // Leaves a 100 px gap right of the second settings column.
    settingsRow->addSpacing(100);

    auto* right = new QVBoxLayout();
    right->setContentsMargins(20, 10, 20, 20);
    right->setSpacing(0);
    right->addLayout(previewColumn);
    right->addSpacing(10);
    right->addWidget(m_titleLabel);
    right->addSpacing(10);
    right->addLayout(settingsRow);
    right->addStretch();

    // The central widget owns the whole layout and is the only widget here that is allocated
    // nothrow and checked.
    auto* central = new (std::nothrow) TVNCustomWidget(this);
    if (central == nullptr)
        return false;
    auto* whole = new QHBoxLayout(central);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->setSpacing(0);
    whole->addWidget(m_cameraList);
    whole->addLayout(right);
    cSetCentralWidget(central);
    return true;
}

void YdMultiCameraManger::RefreshUI()
{
    // Both retranslates and reloads the switches from the configuration, so switch changes not
    // confirmed with OK are discarded the next time the dialog opens.
    m_titleLabel->setText(tr("Default Settings"));
    m_runMonitorLabel->setText(tr("Default Startup Run Monitoring"));
    m_maxWindowLabel->setText(tr("Default Maximize"));
    m_reconnectLabel->setText(tr("Reconnect"));
    m_durationLabel->setText(tr("Max. Duration of Auto-Connecting to Camera (s)"));
    if (QLocalCfg* cfg = QLocalCfg::GetInstance()) {
        m_runMonitor->setChecked(cfg->GetRunMonitor());
        m_maxWindow->setChecked(cfg->GetMaxWindow());
        m_reconnect->setChecked(cfg->GetReconnect());
        // The range is set before the value, so the saved delay is set under the 0 to 600 range
        // and not under an earlier one.
        m_duration->setRange(0, 600);
        m_duration->setValue(cfg->GetConnectDelayTime());
    } else {
        // Without a configuration only the range is set and the switches keep their current state.
        m_duration->setRange(0, 600);
    }
    cSetTitleText(tr("Camera Management"));
    m_cameraList->Retranslate();
    // Tool tips are renewed here as well so they follow a language change.
    for (auto it = m_divisionButtons.cbegin(); it != m_divisionButtons.cend(); ++it)
        it.value()->setToolTip(GetDivisionButtonInfo(it.key()).first);
}

// Returns 0 without a control manager, otherwise the dialog's exec result. Cells whose camera id
// no longer has a device are left out of the preview.
int YdMultiCameraManger::ExecWithCellCameras(const QMap<CeilIndex, int>& cells)
{
    YdControlManager* manager = YdControlManager::Instance();
    if (manager == nullptr)
        return 0;
    RefreshUI();
    m_cameraList->RefreshDeviceList();
    // Must run before AddBoundCameras, which reads the preview's division to drop bindings that
    // fall outside its grid.
    OnFrameLayoutClicked(YdUtilInteface::GetWindowDivision());
    QMap<CeilIndex, CELL_CAMERA_INFO> shown;
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
        IYdDeviceControl* device = manager->GetDevice(it.value());
        if (device == nullptr)
            continue;
        CELL_CAMERA_INFO info;
        info.nCameraID = it.value();
        info.strCameraName = device->GetDisplayName();
        info.strCameraKey = device->GetDeviceKey();
        shown.insert(it.key(), info);
    }
    // The caller's cells are placed first, so a binding never overrides a cell that already shows
    // a camera.
    AddBoundCameras(&shown);
    m_frameLayout->SetCellCameras(shown);
    return exec();
}

// Adds a cell for each configured binding that has a key, lies inside the current grid and is not
// already taken by cell or by key. With a grid of 2 rows and 2 columns, a binding at row 1, column
// 2 is skipped because its column is not below 2. The first device with the key that is not shown
// yet gives the id and name.
void YdMultiCameraManger::AddBoundCameras(QMap<CeilIndex, CELL_CAMERA_INFO>* shown) const
{
    QLocalCfg* cfg = QLocalCfg::GetInstance();
    YdControlManager* manager = YdControlManager::Instance();
    if (cfg == nullptr || manager == nullptr)
        return;
    QSet<QString> shownKeys;
    QSet<int> shownIds;
    for (const CELL_CAMERA_INFO& info : qAsConst(*shown)) {
        shownKeys.insert(info.strCameraKey);
        shownIds.insert(info.nCameraID);
    }
    const QPair<int, int> grid = YdMultiFrameLayout::RowsAndColumns(m_frameLayout->GetWindowDivision());
    // Taken as a copy, so the loop works on a fixed set of bindings; the key's pair gives the
    // cell's row and column.
    const QLocalCfg::CellBindMap bindings = *cfg->GetCameraBindRender();
    for (auto it = bindings.cbegin(); it != bindings.cend(); ++it) {
        const CeilIndex cell(it.key().first, it.key().second, -1, -1);
        const QString& key = it.value();
        if (key.isEmpty() || cell.row >= grid.first || cell.col >= grid.second || shown->contains(cell)
            || shownKeys.contains(key))
            continue;
        CELL_CAMERA_INFO info;
        info.strCameraKey = key;
        for (int index : manager->GetDeviceIndexList()) {
            IYdDeviceControl* device = manager->GetDevice(index);
            if (device != nullptr && !shownIds.contains(index) && device->GetDeviceKey() == key) {
                info.nCameraID = index;
                info.strCameraName = device->GetDisplayName();
                break;
            }
        }
        // An id still at -1 means no device matched; the cell then shows the camera list's name
        // for the key, or the key itself.
        if (info.nCameraID == -1)
            info.strCameraName = ListedName(key);
        shown->insert(cell, info);
        // Recording the key and id stops a second binding of the same camera, or the same device,
        // from filling another cell.
        shownKeys.insert(key);
        shownIds.insert(info.nCameraID);
    }
}

// Returns the text of the first camera item in the list whose serial equals the key and whose text
// is not empty, otherwise the key itself.
QString YdMultiCameraManger::ListedName(const QString& key) const
{
    YdDeviceTree* tree = m_cameraList->DeviceTree();
    if (tree != nullptr) {
        for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
            if (tree->isCameraItem(*it) && tree->getCameraSerial(*it) == key && !(*it)->text(0).isEmpty())
                return (*it)->text(0);
        }
    }
    return key;
}

void YdMultiCameraManger::GetCellCameras(QMap<CeilIndex, int>* out) const
{
    m_frameLayout->GetCellCameras(out);
}

void YdMultiCameraManger::GetAbsentCameras(QMap<CeilIndex, QString>* out) const
{
    m_frameLayout->GetAbsentCameras(out);
}

void YdMultiCameraManger::SetAutoRefresh(bool on)
{
    if (on)
        m_cameraList->StartAutoRefresh();
    else
        m_cameraList->StopAutoRefresh();
}

void YdMultiCameraManger::AddReconnectSerial(const QString& key)
{
    m_cameraList->AddReconnectSerial(key);
}

void YdMultiCameraManger::SetAutoLoginList(const QStringList& keys, int nTimeWindowMs)
{
    m_cameraList->SetAutoLoginList(keys, nTimeWindowMs);
    m_cameraList->RefreshDeviceList();
    // Discovery answers at once, so the showing's own refresh has already listed the bound
    // cameras: the list only logs in cameras it finds as new, and would never log these in.
    YdDeviceTree* tree = m_cameraList->DeviceTree();
    YdControlManager* manager = YdControlManager::Instance();
    if (tree == nullptr || manager == nullptr)
        return;
    // Indices are gathered before any login starts, so the tree walk never runs while OnNewCamera
    // acts, and each item is looked up again by index when its turn comes.
    QList<int> listed;
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
        if (tree->isCameraItem(*it) && keys.contains(tree->getCameraSerial(*it)))
            listed << (*it)->data(0, YdDeviceTree::RoleIndex).toInt();
    }
    for (int index : qAsConst(listed)) {
        QTreeWidgetItem* item = tree->findCameraItem(index);
        // Only cameras that have no device yet, that is not already logged in, are passed on as
        // new.
        if (item != nullptr && manager->GetDevice(index) == nullptr)
            m_cameraList->OnNewCamera(item);
    }
}

QStringList YdMultiCameraManger::PendingAutoLogins() const
{
    return m_cameraList->PendingAutoLogins();
}

void YdMultiCameraManger::LogoutOfflineDevice(int nCameraID)
{
    m_cameraList->LogoutOfflineDevice(nCameraID);
}

void YdMultiCameraManger::LoginCameras(QMap<int, CAMERA_LOGIN_PARAMS>& logins, const QString& text)
{
    m_cameraList->LoginCameras(logins, text);
}

void YdMultiCameraManger::LogoutCameras(QList<int> ids, const QString& text)
{
    m_cameraList->LogoutCameras(ids, text);
}

QString YdMultiCameraManger::GetCameraName(int nCameraID) const
{
    return m_cameraList->GetCameraName(nCameraID);
}

void YdMultiCameraManger::OnDevOptLogin(int nCameraID)
{
    // A bound camera takes the cell the preview kept for it.
    YdControlManager* manager = YdControlManager::Instance();
    // Without a manager or a device for the id, the preview is left as it is and only the signal
    // is sent.
    if (IYdDeviceControl* device = manager != nullptr ? manager->GetDevice(nCameraID) : nullptr)
        m_frameLayout->TakeKeptCell(nCameraID, device->GetDeviceKey(), device->GetDisplayName());
    emit SigLogin(nCameraID);
}

void YdMultiCameraManger::OnDevOptLogout(int nCameraID)
{
    // The camera leaves its cell, the binding stays: the cell keeps it by its key.
    YdControlManager* manager = YdControlManager::Instance();
    IYdDeviceControl* device = manager != nullptr ? manager->GetDevice(nCameraID) : nullptr;
    // Without a device the key passed is empty, and the preview gets only the id.
    m_frameLayout->KeepCameraAsAbsent(nCameraID, device != nullptr ? device->GetDeviceKey() : QString());
    emit SigLogout(nCameraID);
}

void YdMultiCameraManger::OnFrameLayoutClicked(int nIndex)
{
    // A division of 0 is treated as a single cell. A division without a button selects none of
    // them but is still passed to the preview.
    const int division = nIndex == 0 ? 1 : nIndex;
    for (auto it = m_divisionButtons.begin(); it != m_divisionButtons.end(); ++it) {
        const QPair<QString, QString> info = GetDivisionButtonInfo(it.key());
        it.value()->setToolTip(info.first);
        // Only the button of the chosen division shows its select image, every other one its
        // normal image, and tool tips are renewed on the way.
        const char* state = it.key() == division ? "select" : "normal";
        it.value()->cSetBackgroundImage(
            QStringLiteral(":/Client/MultiCamera/%1_%2.png").arg(info.second, QLatin1String(state)), 0);
        it.value()->update();
    }
    m_frameLayout->SetWindowDivision(division);
}

void YdMultiCameraManger::cOnOKClicked()
{
    // The division is saved even without a configuration; the switches and the delay are written
    // and saved only when a configuration exists.
    YdUtilInteface::SetWindowDivision(m_frameLayout->GetWindowDivision());
    if (QLocalCfg* cfg = QLocalCfg::GetInstance()) {
        cfg->SetRunMonitor(m_runMonitor->isChecked());
        cfg->SetMaxWindow(m_maxWindow->isChecked());
        cfg->SetReconnect(m_reconnect->isChecked());
        cfg->SetConnectDelayTime(static_cast<int>(m_duration->value()));
        cfg->SaveCfg();
    }
    // Turning reconnect off also empties the camera list's reconnect list before the base class
    // handles OK.
    if (!m_reconnect->isChecked())
        m_cameraList->ClearReconnectList();
    TVNCustomMainWindow::cOnOKClicked();
}
