/*
 * A camera list panel built in two looks, ModeMultiCamera and the other mode. It holds a
 * YdDeviceTree of discovered and remote cameras above a ten-row info tree for the selected camera,
 * plus a context menu and an add menu. Selection and tree signals feed ShowCameraInfo and re-emit
 * the camera index. Logins and logouts run through YdMultiLoginDlg and end in SetCameraItemState
 * plus SigLogin or SigLogout. One QTimer drives refresh, either slow or as a countdown of fast
 * ticks, while m_autoLoginEnd closes an automatic-login window. Listed serials are logged in as
 * OnNewCamera finds them, and results leave through SigAutoLoginFailed, SigLogin and
 * SigAutoLoginDone.
 */
#include "YdDeviceOptWidget.h"

#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTreeWidgetItemIterator>
#include <QtWidgets/QVBoxLayout>

#include <limits>

#include "IYdDeviceControl.h"
#include "IYdDeviceDiscovery.h"
#include "LocalLoginInfo.h"
#include "QLocalCfg.h"
#include "TVNCustom.h"
#include "TVNCustomLabel.h"
#include "TVNCustomLineWidget.h"
#include "TVNCustomMenu.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomPushButton.h"
#include "YdControlManager.h"
#include "YdControlPluginInterface.h"
#include "YdCoreLog.h"
#include "YdDeviceInfoTree.h"
#include "YdDeviceOptRules.h"
#include "YdAddRemoteDevWidget.h"
#include "YdAddVirtualDevWidget.h"
#include "YdDeviceTree.h"
#include "YdForceIPWidget.h"
#include "YdSharedConstants.h"
#include "YdLoginOptWidget.h"
#include "YdLoginThread.h"
#include "YdMultiLoginDlg.h"
#include "YdUtilInteface.h"
#include "ZRNInterface.h"

namespace {

// Slow refresh period. OnRefreshDeviceTimeOut falls back to it after a fast countdown when auto
// refresh is on, and showEvent starts it when no timer runs.
constexpr int kSlowRefreshMs = 10000;
// One tick of the fast refresh during automatic login; the window's end waits for its last one.
constexpr int kAutoLoginTickMs = 500;

// The manager's plug-in root also answers discovery; the tree then lists the same world the
// control objects come from.
IYdDeviceDiscovery* ManagerDiscovery()
{
    // The dynamic_cast to QObject comes first so that qobject_cast can test the plug-in for the
    // discovery interface. A null at any step yields null, and the caller then skips
    // SetDiscoverySource.
    YdControlManager* manager = YdControlManager::Instance();
    auto* root = manager != nullptr ? dynamic_cast<QObject*>(manager->GetPlugin()) : nullptr;
    return root != nullptr ? qobject_cast<IYdDeviceDiscovery*>(root) : nullptr;
}

void SetButtonImages(TVNCustomPushButton* button, const QString& base, const QString& hoverSuffix)
{
    // The hover image is base plus hoverSuffix; every caller passes _click.png, so hover and
    // pressed show the same picture.
    YdDeviceOptWidget::SetImageButton(button, {base + QStringLiteral("_normal.png"), base + hoverSuffix,
                                               base + QStringLiteral("_click.png"), base + QStringLiteral("_disable.png")});
}

// The client's own scroll bars: the desktop's light ones would stand out on the login dialog's
// dark side.
void StyleScrollBars(QAbstractScrollArea* area, bool dark)
{
    const QString sheet = TVNCustom::readFileContent(dark ? QStringLiteral(":/Client/QSS/CustomScrollBar_DarkBlack_OT.qss")
                                                          : QStringLiteral(":/Client/QSS/CustomScrollBar_GrayWhite_OT.qss"));
    area->verticalScrollBar()->setStyleSheet(sheet);
    area->horizontalScrollBar()->setStyleSheet(sheet);
}

} // namespace

YdDeviceOptWidget::YdDeviceOptWidget(int mode, QWidget* parent)
    : TVNCustomWidget(parent)
    , m_mode(mode)
{
    setObjectName(QStringLiteral("YdDeviceOptWidget"));
    // The three steps run in order and stop at the first false. Retranslate, the frameless flag
    // and restoring the remembered remote cameras happen only when all three succeed.
    if (InitWidgets() && InitLayout() && InitConnections()) {
        Retranslate();
        setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
        RestoreRemoteCameras();
    } else {
        // m_menu is created without a parent, so it is deleted by hand; widgets parented to this
        // one go with it.
        delete m_menu;
        m_menu = nullptr;
    }
}

YdDeviceOptWidget::~YdDeviceOptWidget()
{
    // Their panels hand logins still running to the application; this list hears no more of them.
    for (const RunningAutoLogin& run : qAsConst(m_runningAutoLogins))
        delete run.dialog;
    m_runningAutoLogins.clear();
    // Both menus are created without a parent in InitWidgets, so the destructor deletes them here.
    delete m_menu;
    delete m_addMenu;
}

void YdDeviceOptWidget::SetImageButton(TVNCustomPushButton* button, const QStringList& images)
{
    // Only the picture shows: no frame or fill of the kit's default button.
    button->cSetPictureOnly(images);
}

bool YdDeviceOptWidget::InitWidgets()
{
    m_title = new TVNCustomLabel(this);
    m_title->setObjectName(QStringLiteral("CameraListTitle"));
    QFont titleFont(QStringLiteral("Microsoft YaHei UI"));
    titleFont.setPixelSize(18);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // multi picks the dark-on-light icons and styles of ModeMultiCamera; the other mode uses light
    // icons and text on a transparent background.
    const bool multi = m_mode == ModeMultiCamera;
    m_refreshBtn = new TVNCustomPushButton(this);
    m_refreshBtn->setObjectName(QStringLiteral("RefreshButton"));
    m_refreshBtn->setFixedSize(32, 32);
    m_addBtn = new TVNCustomPushButton(this);
    m_addBtn->setObjectName(QStringLiteral("AddCameraButton"));
    m_addBtn->setFixedSize(32, 32);
    if (multi) {
        SetButtonImages(m_refreshBtn, QStringLiteral(":Client/VextraClient/icon_shuaxin_black"), QStringLiteral("_click.png"));
        SetButtonImages(m_addBtn, QStringLiteral(":Client/VextraClient/icon_addcamera_black"), QStringLiteral("_click.png"));
    } else {
        SetButtonImages(m_refreshBtn, QStringLiteral(":Client/VextraClient/icon_shuaxin"), QStringLiteral("_click.png"));
        SetButtonImages(m_addBtn, QStringLiteral(":Client/VextraClient/ic_addcamera"), QStringLiteral("_click.png"));
    }

    m_tree = new YdDeviceTree(this);
    m_tree->setObjectName(QStringLiteral("DeviceTree"));
    if (IYdDeviceDiscovery* discovery = ManagerDiscovery())
        m_tree->SetDiscoverySource(discovery);
    m_tree->setDragEnabled(true);
    m_tree->setDragDropMode(QAbstractItemView::DragOnly);
    m_tree->setVisibleItemTypes({YdDeviceTree::TypeRemoteGroup, YdDeviceTree::TypeCamera});
    // The narrow list of the monitor's Camera Management keeps its width for the names.
    m_tree->setIndentation(multi ? 20 : 72);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // The stay-top serials come from the settings; ToggleStayTop writes them and hands the tree
    // the new list.
    if (QLocalCfg* cfg = QLocalCfg::GetInstance())
        m_tree->setStayTopList(cfg->GetStayTopCameras());
    if (multi) {
        m_tree->setProperty("MultiCam", QStringLiteral("True"));
    } else {
        m_tree->setFixedSize(352, 268);
        // Light text on the dark left side of the login dialog.
        m_tree->setStyleSheet(QStringLiteral("QTreeWidget{background:transparent;border:none;color:#FFFFFF;"
                                             "show-decoration-selected:0;}"
                                             "QTreeWidget::item:selected{background:#4D6693;}"
                                             "QTreeWidget::branch:selected{background:transparent;}"));
    }

    m_line = new TVNCustomLineWidget(this, TVNCustomLineWidget::Horizontal);
    m_line->setFixedHeight(multi ? 1 : 2);

    m_infoTree = new YdDeviceInfoTree(this);
    m_infoTree->setObjectName(QStringLiteral("DeviceInfoTree"));
    m_infoTree->setFrameShape(QFrame::NoFrame);
    m_infoTree->setHeaderHidden(true);
    m_infoTree->setSelectionMode(QAbstractItemView::NoSelection);
    m_infoTree->setColumnCount(3);
    m_infoTree->setIndentation(2);
    m_infoTree->header()->setStretchLastSection(true);
    // Captions in column 0 are bold and values in column 1 normal; weight 75 is QFont::Bold on the
    // Qt 5 scale.
    m_normalFont = m_infoTree->font();
    m_boldFont = m_normalFont;
    m_boldFont.setWeight(75);
    // One item per info row in row order, so RowIp and the other Row values index m_infoItems.
    // Retranslate sets the captions and ShowCameraInfo the values.
    for (int row = 0; row < RowCount; ++row) {
        m_infoItems[row] = new QTreeWidgetItem(m_infoTree);
        m_infoItems[row]->setFont(0, m_boldFont);
        m_infoItems[row]->setFont(1, m_normalFont);
    }
    if (multi) {
        m_infoTree->setColumnWidth(0, 105);
        m_infoTree->setColumnWidth(1, 185);
        m_infoTree->setColumnHidden(2, true);
        m_infoTree->setProperty("MultiCam", QStringLiteral("True"));
    } else {
        m_infoTree->setColumnWidth(0, 120);
        m_infoTree->setColumnWidth(1, 185);
        m_infoTree->setColumnWidth(2, 32);
        m_infoTree->setStyleSheet(QStringLiteral("QTreeWidget{background:transparent;border:none;color:#FFFFFF;}"));
    }
    StyleScrollBars(m_tree, !multi);
    StyleScrollBars(m_infoTree, !multi);
    // Pointers to the member pointers let one loop create the three buttons and store them in
    // m_ipBtn, m_maskBtn and m_gatewayBtn. ipRows pairs each button with its info row in column 2.
    TVNCustomPushButton** ipButtons[] = {&m_ipBtn, &m_maskBtn, &m_gatewayBtn};
    const int ipRows[] = {RowIp, RowMask, RowGateway};
    for (int i = 0; i < 3; ++i) {
        auto* button = new TVNCustomPushButton(m_infoTree);
        // Lower than the column is wide, so that all ten rows fit in the login dialog.
        button->setFixedSize(32, 24);
        SetImageButton(button, {QStringLiteral(":/Client/VextraClient/ic_login_ipconfig_normal.png"),
                                QStringLiteral(":/Client/VextraClient/ic_login_ipconfig_click.png"), QString(),
                                QStringLiteral(":/Client/VextraClient/ic_login_ipconfig_disable.png")});
        m_infoTree->setItemWidget(m_infoItems[ipRows[i]], 2, button);
        *ipButtons[i] = button;
    }
    // The rows stay hidden until a camera is selected and ShowCameraInfo fills them.
    SetInfoRowsHidden(true);

    // Each action's data carries the Act value that OnRBtnClicked and OnAddDevMenuClicked switch
    // on; the texts come later from Retranslate.
    m_menu = new TVNCustomMenu();
    m_logAction = m_menu->addAction(QString());
    m_logAction->setData(int(ActLog));
    m_editAction = m_menu->addAction(QString());
    m_editAction->setData(int(ActEditIp));
    m_stayTopAction = m_menu->addAction(QString());
    m_stayTopAction->setData(int(ActStayTop));
    m_addMenu = new TVNCustomMenu();
    m_addRemoteAction = m_addMenu->addAction(QString());
    m_addRemoteAction->setData(int(ActAddRemote));
    m_addVirtualAction = m_addMenu->addAction(QString());
    m_addVirtualAction->setData(int(ActAddVirtual));
    if (multi) {
        m_menu->cSetStyleSelector(QStringLiteral("OT_Menu_GrayWhite"));
        m_addMenu->cSetStyleSelector(QStringLiteral("OT_Menu_GrayWhite"));
        cSetBorderWidth(1);
        cSetBorderColor(QStringLiteral("TVN_DB_COLOR_Color_DeviceOpt_Multi_Boder"));
        m_title->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_DeviceOpt_Multi_Title_Text"));
        m_line->cSetBackgroundColor(QStringLiteral("TVN_DB_COLOR_Color_DeviceOpt_Multi_SpliteLine_Bg"));
    } else {
        m_title->cSetFontColor(QStringLiteral("#FFFFFF"));
        m_line->cSetBackgroundColor(QStringLiteral("TVN_DB_COLOR_Color_DeviceOpt_Single_SpliteLine_Bg"));
    }

    // m_timer drives every refresh. m_autoLoginEnd fires once per automatic-login window and is
    // re-armed by OnAutoLoginWindowEnd while time is left.
    m_timer = new QTimer(this);
    m_autoLoginEnd = new QTimer(this);
    m_autoLoginEnd->setSingleShot(true);
    return true;
}

bool YdDeviceOptWidget::InitLayout()
{
    const bool multi = m_mode == ModeMultiCamera;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addSpacing(multi ? 15 : 35);
    auto* header = new QHBoxLayout();
    header->setContentsMargins(multi ? 16 : 36, 0, multi ? 12 : 36, 0);
    header->setSpacing(0);
    header->addWidget(m_title);
    header->addStretch();
    header->addWidget(m_refreshBtn, 0, Qt::AlignRight);
    header->addSpacing(12);
    header->addWidget(m_addBtn, 0, Qt::AlignRight);
    layout->addLayout(header);
    layout->addSpacing(12);
    auto* treeBox = new QVBoxLayout();
    treeBox->setContentsMargins(multi ? 11 : 32, 10, multi ? 8 : 0, 0);
    treeBox->addWidget(m_tree);
    // In ModeMultiCamera the camera tree takes stretch 1. In the other mode it keeps its fixed 352
    // by 268 size and the info box takes the remaining height.
    layout->addLayout(treeBox, multi ? 1 : 0);
    layout->addWidget(m_line);
    layout->addSpacing(multi ? 8 : 18);
    auto* infoBox = new QVBoxLayout();
    infoBox->setContentsMargins(multi ? 8 : 36, 10, 8, 0);
    infoBox->addWidget(m_infoTree);
    layout->addLayout(infoBox, 1);
    layout->addSpacing(8);
    return true;
}

bool YdDeviceOptWidget::InitConnections()
{
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, &YdDeviceOptWidget::OnTreeItemDoubleClicked);
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &YdDeviceOptWidget::OnTreeSelectesChanged);
    // dataChanged on the tree's model lets the info rows follow a record update of the selected
    // camera without any selection change.
    connect(m_tree->model(), &QAbstractItemModel::dataChanged, this, &YdDeviceOptWidget::OnTreeDataChanged);
    connect(m_tree, &YdDeviceTree::sigNewDeviceItem, this, &YdDeviceOptWidget::OnNewCamera);
    connect(m_tree, &YdDeviceTree::sigUpdateDeviceItem, this, &YdDeviceOptWidget::OnUpdateCamera);
    connect(m_tree, &YdDeviceTree::sigDeleteDeviceItem, this, &YdDeviceOptWidget::OnDeleteCamera);
    connect(m_tree, &YdDeviceTree::sigCurSelectedDeviceDelete, this, &YdDeviceOptWidget::OnSigCurSelectedDeviceDelete);
    connect(m_tree, &QWidget::customContextMenuRequested, this, &YdDeviceOptWidget::OnDevListCunstomContextMenuRequested);
    connect(m_menu, &QMenu::triggered, this, &YdDeviceOptWidget::OnRBtnClicked);
    connect(m_addMenu, &QMenu::triggered, this, &YdDeviceOptWidget::OnAddDevMenuClicked);
    connect(m_refreshBtn, &QPushButton::clicked, this, &YdDeviceOptWidget::OnRefreshBtnClicked);
    connect(m_addBtn, &QPushButton::clicked, this, &YdDeviceOptWidget::OnAddDevBtnClicked);
    connect(m_timer, &QTimer::timeout, this, &YdDeviceOptWidget::OnRefreshDeviceTimeOut);
    connect(m_autoLoginEnd, &QTimer::timeout, this, &YdDeviceOptWidget::OnAutoLoginWindowEnd);
    connect(m_ipBtn, &QPushButton::clicked, this, &YdDeviceOptWidget::OnIPAddrBtnClicked);
    connect(m_maskBtn, &QPushButton::clicked, this, &YdDeviceOptWidget::OnSubMaskBtnClicked);
    connect(m_gatewayBtn, &QPushButton::clicked, this, &YdDeviceOptWidget::OnGateWayBtnClicked);
    return true;
}

TVNCustomPushButton* YdDeviceOptWidget::IpButton(int row) const
{
    switch (row) {
    case RowIp: return m_ipBtn;
    case RowMask: return m_maskBtn;
    case RowGateway: return m_gatewayBtn;
    default: return nullptr;
    }
}

// Returns true for any camera item found. A stored value that cannot be converted yields a default
// QEB_STRUCT_DEVICE_INFO rather than false.
bool YdDeviceOptWidget::GetDeviceInfo(int nCameraID, QEB_STRUCT_DEVICE_INFO* out) const
{
    QTreeWidgetItem* item = m_tree != nullptr ? m_tree->findCameraItem(nCameraID) : nullptr;
    if (item == nullptr || out == nullptr)
        return false;
    const QVariant value = item->data(0, YdDeviceTree::RoleRecord);
    *out = value.canConvert<QEB_STRUCT_DEVICE_INFO>() ? value.value<QEB_STRUCT_DEVICE_INFO>()
                                                      : QEB_STRUCT_DEVICE_INFO();
    return true;
}

QString YdDeviceOptWidget::GetCameraName(int nCameraID) const
{
    QTreeWidgetItem* item = m_tree != nullptr ? m_tree->findCameraItem(nCameraID) : nullptr;
    return item != nullptr ? item->text(0) : QString();
}

bool YdDeviceOptWidget::GetNetworkInfo(uint nicIndex, QEB_NETWORK* out) const
{
    // Network items are found by adapter index and item type, and their record is read the same
    // way as a camera's.
    QTreeWidgetItem* item = m_tree != nullptr ? m_tree->findItem(nicIndex, YdDeviceTree::TypeNetwork) : nullptr;
    if (item == nullptr || out == nullptr)
        return false;
    *out = item->data(0, YdDeviceTree::RoleRecord).value<QEB_NETWORK>();
    return true;
}

void YdDeviceOptWidget::SelectCamera(int nCameraID)
{
    QTreeWidgetItem* item = m_tree != nullptr ? m_tree->findCameraItem(nCameraID) : nullptr;
    if (item == nullptr)
        return;
    {
        const QSignalBlocker block(m_tree);
        m_tree->setCurrentItem(item);
    }
    OnTreeSelectesChanged();
}

void YdDeviceOptWidget::RefreshDeviceList()
{
    YdControlManager* manager = YdControlManager::Instance();
    if (manager == nullptr || m_tree == nullptr)
        return;
    // Every camera item's stored state is corrected against whether the manager holds a session
    // for its index. The tree is then asked to re-enumerate type 128 devices.
    for (QTreeWidgetItemIterator it(m_tree); *it != nullptr; ++it) {
        QTreeWidgetItem* item = *it;
        if (!m_tree->isCameraItem(item))
            continue;
        const int index = item->data(0, YdDeviceTree::RoleIndex).toInt();
        QEB_STRUCT_DEVICE_INFO record = item->data(0, YdDeviceTree::RoleRecord).value<QEB_STRUCT_DEVICE_INFO>();
        // Example: a record in the connected state with no session held becomes available; any
        // record whose session is held becomes logged in.
        const int state = YdDeviceOptRules::CorrectedState(record.state(), manager->HoldsSession(index));
        m_tree->setCameraItemIcon(item, state);
        record.setState(state);
        item->setData(0, YdDeviceTree::RoleRecord, QVariant::fromValue(record));
    }
    m_tree->updateDeviceTypes(128, false);
}

void YdDeviceOptWidget::SetCameraItemState(int nCameraID, int state)
{
    if (m_tree == nullptr)
        return;
    // A camera going back to available is first passed to removeNotExistDevice; when that returns
    // true, the item is not updated.
    if (state == QEB_DEV_STATE_AVAILABLE && m_tree->removeNotExistDevice(nCameraID))
        return;
    QTreeWidgetItem* item = m_tree->findCameraItem(nCameraID);
    if (item == nullptr)
        return;
    m_tree->setCameraItemIcon(item, state);
    QEB_STRUCT_DEVICE_INFO record = item->data(0, YdDeviceTree::RoleRecord).value<QEB_STRUCT_DEVICE_INFO>();
    record.setState(state);
    item->setData(0, YdDeviceTree::RoleRecord, QVariant::fromValue(record));
}

void YdDeviceOptWidget::OnTreeItemDoubleClicked(QTreeWidgetItem*, int) {}

void YdDeviceOptWidget::OnTreeSelectesChanged()
{
    // m_currentCamera is -1 whenever the selection is not a camera. Other non-network items hide
    // the info rows, while a network item leaves them as they were.
    QTreeWidgetItem* item = m_tree->currentItem();
    if (item == nullptr) {
        m_currentCamera = -1;
    } else if (m_tree->isCameraItem(item)) {
        const int index = item->data(0, YdDeviceTree::RoleIndex).toInt();
        ShowCameraInfo(index);
        m_currentCamera = index;
    } else {
        m_currentCamera = -1;
        if (item->data(0, YdDeviceTree::RoleItemType).toInt() != YdDeviceTree::TypeNetwork)
            SetInfoRowsHidden(true);
    }
    emit SigChangedItem(m_currentCamera);
}

void YdDeviceOptWidget::OnTreeDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    const QModelIndex current = m_tree->currentIndex();
    // The info rows refresh only when the changed row range covers the current item under the same
    // parent.
    if (!current.isValid() || current.parent() != topLeft.parent() || current.row() < topLeft.row()
        || current.row() > bottomRight.row())
        return;
    QTreeWidgetItem* item = m_tree->currentItem();
    if (item != nullptr && m_tree->isCameraItem(item))
        ShowCameraInfo(item->data(0, YdDeviceTree::RoleIndex).toInt());
}

void YdDeviceOptWidget::ShowCameraInfo(int nCameraID)
{
    QEB_STRUCT_DEVICE_INFO r;
    // Only type 128 records fill the rows; for an unknown index or any other type, the rows keep
    // their previous content.
    if (!GetDeviceInfo(nCameraID, &r) || r.deviceType() != 128)
        return;
    const QString userName = r.userName();
    // The order must match the Row enum and the captions in Retranslate: NIC, name, MAC, IP, mask,
    // gateway, manufacturer, model, serial, version.
    const QString values[RowCount] = {
        r.nicName(),
        userName.isEmpty() ? QStringLiteral("--") : userName,
        ZRNInterface::int2StringMacAddress(r.macHigh(), r.macLow()),
        ZRNInterface::numIP2StrIP(r.ip()),
        ZRNInterface::numIP2StrIP(r.mask()),
        ZRNInterface::numIP2StrIP(r.gateway()),
        r.manufacturer(),
        r.modelName(),
        r.serial(),
        r.version(),
    };
    for (int row = 0; row < RowCount; ++row) {
        m_infoItems[row]->setText(1, values[row]);
        m_infoItems[row]->setToolTip(1, values[row]);
    }
    SetInfoRowsHidden(false);
    // The buttons are set last, so their enabled state always matches the record just shown.
    UpdateIpButtons(r.state());
}

void YdDeviceOptWidget::SetInfoRowsHidden(bool hidden)
{
    for (QTreeWidgetItem* item : m_infoItems) {
        if (item != nullptr)
            item->setHidden(hidden);
    }
}

void YdDeviceOptWidget::UpdateIpButtons(int state)
{
    const bool on = YdDeviceOptRules::IpButtonsEnabled(state);
    for (TVNCustomPushButton* button : {m_ipBtn, m_maskBtn, m_gatewayBtn}) {
        if (button != nullptr)
            button->setEnabled(on);
    }
}

void YdDeviceOptWidget::OnNewCamera(QTreeWidgetItem* pDevItem)
{
    YdControlManager* manager = YdControlManager::Instance();
    if (pDevItem == nullptr || manager == nullptr)
        return;
    // The manager's session check decides first, so a camera found again while held is never
    // logged in a second time.
    const QEB_STRUCT_DEVICE_INFO record = pDevItem->data(0, YdDeviceTree::RoleRecord).value<QEB_STRUCT_DEVICE_INFO>();
    // A camera this client already holds (found again after a refresh) shows as logged in; an
    // object made for one operation (an IP edit, a login under way) is no login.
    if (manager->HoldsSession(record.index())) {
        SetCameraItemState(record.index(), QEB_DEV_STATE_LOGGED_IN);
        return;
    }
    const QString serial = record.serial();
    bool fromList = false;
    // A serial is taken from the reconnect list first, then from the automatic-login list, and
    // fromList is set only for the latter. removeOne takes a single occurrence, so each listing
    // triggers one attempt; a serial in neither list ends here.
    if (!m_reconnectList.removeOne(serial)) {
        if (!m_autoLoginList.removeOne(serial))
            return;
        fromList = true;
    }
    AUTO_LOGIN_FAILURE failure;
    failure.strSerialNumber = serial;
    failure.strCameraName = pDevItem->text(0);
    LocalLoginInfo* store = LocalLoginInfo::GetInstance();
    const QByteArray key = serial.toUtf8();
    // Role 0 when the store is missing. The role also selects which saved password is read.
    const int role = store != nullptr ? store->GetLastLoginRole(key.constData()) : 0;
    failure.nLoginRole = role;
    // One byte past the 16 of a password for the store's terminating zero.
    char password[17] = {};
    const bool remembered =
        store != nullptr && store->GetLoginPassword(key.constData(), password, role) && password[0] != '\0';
    // AutoLoginTimeLeftMs is the largest qint64 when there is no window, so this branch only
    // occurs for a listed camera found after a timed window has passed.
    if (fromList && AutoLoginTimeLeftMs() < 0) {
        // Found too late; a camera with nothing to log in with is said so, as it would have been.
        failure.nReason = remembered ? AUTO_LOGIN_FAILURE::NotFound : AUTO_LOGIN_FAILURE::NoPassword;
        emit SigAutoLoginFailed(failure);
    } else if (!remembered) {
        // Nothing to log in with: the user is told rather than left with an empty cell.
        failure.nReason = AUTO_LOGIN_FAILURE::NoPassword;
        emit SigAutoLoginFailed(failure);
    } else {
        CAMERA_LOGIN_PARAMS params;
        params.bRemember = true;
        params.nLoginRole = role;
        params.stDeviceInfo = record;
        // qstrnlen bounds the read to the 17-byte buffer, so the password text is never longer
        // than the buffer.
        params.strPassword = QString::fromUtf8(password, int(qstrnlen(password, sizeof password)));
        // Preset to Refused, so a failed run is later reported with that reason and the worker's
        // error text.
        failure.nReason = AUTO_LOGIN_FAILURE::Refused;
        StartAutoLogin(params, failure, fromList);
        // The password text in params, and then the buffer, are overwritten with zeros after
        // StartAutoLogin has issued its request.
        params.strPassword.fill(QChar(0));
    }
    std::fill(std::begin(password), std::end(password), '\0');
    // Called on every path, so a round whose last listed serial ended here without a login still
    // emits SigAutoLoginDone.
    EndAutoLoginRoundIfDone();
}

void YdDeviceOptWidget::StartAutoLogin(const CAMERA_LOGIN_PARAMS& params, const AUTO_LOGIN_FAILURE& failure,
                                       bool fromList)
{
    const int index = params.stDeviceInfo.index();
    // At most one automatic login per camera index; a second request while one runs is dropped.
    if (m_runningAutoLogins.contains(index))
        return;
    // A worker of its own: a camera slow to answer holds its own login only. In the background,
    // with no loading window: nobody need be at the screen, and the monitor stays usable.
    auto* dialog = new YdMultiLoginDlg(this);
    YdLoginThread* worker = dialog->LoginPanel()->LoginThread();
    // The record is read only after the worker has handed it over.
    connect(worker, &YdLoginThread::SigOneCameraLogin, this,
            [this, worker](const CAMERA_LOGIN_INFO& info, const QString& error, uint) {
                worker->ReceiveLoginReport();
                OnAutoLoginResult(info, error);
            });
    // The entry starts with late false. OnAutoLoginWindowEnd may set it, and OnAutoLoginResult
    // removes the entry.
    m_runningAutoLogins.insert(index, RunningAutoLogin{failure, fromList, false, dialog});
    QMap<int, CAMERA_LOGIN_PARAMS> requests;
    requests.insert(index, params);
    dialog->LoginPanel()->StartLogin(requests, QString());
    // Overwrites the password characters in the local map once StartLogin has been given the
    // request.
    requests[index].strPassword.fill(QChar(0));
}

void YdDeviceOptWidget::OnAutoLoginResult(const CAMERA_LOGIN_INFO& info, const QString& error)
{
    // Results for indexes not in the map, whether never started here or already handled, are
    // ignored.
    const auto it = m_runningAutoLogins.find(info.nCameraID);
    if (it == m_runningAutoLogins.end())
        return;
    RunningAutoLogin run = it.value();
    m_runningAutoLogins.erase(it);
    // Its worker goes once its run has ended (handed to the application meanwhile).
    run.dialog->deleteLater();
    if (error.isEmpty()) {
        // Also one that came back after the list's time: the camera took the login.
        SetCameraItemState(info.nCameraID, QEB_DEV_STATE_LOGGED_IN);
        emit SigLogin(info.nCameraID);
    } else if (!run.late) {
        run.failure.strError = error;
        emit SigAutoLoginFailed(run.failure);
    }
    EndAutoLoginRoundIfDone();
}

int YdDeviceOptWidget::RunningListLogins() const
{
    // Counts only runs that came from the list and are not late; as long as any remain,
    // EndAutoLoginRoundIfDone keeps the round open.
    int n = 0;
    for (const RunningAutoLogin& run : m_runningAutoLogins)
        n += run.fromList && !run.late ? 1 : 0;
    return n;
}

qint64 YdDeviceOptWidget::AutoLoginTimeLeftMs() const
{
    // A negative window means no time limit; the largest qint64 keeps every test of time left on
    // the positive side.
    if (m_autoLoginWindowMs < 0)
        return std::numeric_limits<qint64>::max();
    // Example: a 30000 ms window with 12000 ms elapsed leaves 18000; the value goes negative once
    // the window has passed.
    return m_autoLoginWindowMs - m_autoLoginClock.elapsed();
}

QStringList YdDeviceOptWidget::PendingAutoLogins() const
{
    // The serials still awaited: those not found yet plus list logins still running within the
    // window.
    QStringList pending = m_autoLoginList;
    for (const RunningAutoLogin& run : m_runningAutoLogins) {
        if (run.fromList && !run.late)
            pending << run.failure.strSerialNumber;
    }
    return pending;
}

void YdDeviceOptWidget::EndAutoLoginRoundIfDone()
{
    // The round ends once: no listed serial is still waiting and no in-time list login runs. The
    // end timer then stops and SigAutoLoginDone is emitted.
    if (!m_autoLoginRound || !m_autoLoginList.isEmpty() || RunningListLogins() > 0)
        return;
    m_autoLoginRound = false;
    m_autoLoginEnd->stop();
    emit SigAutoLoginDone();
}

// Runs a modal login for one camera. On failure, error, when given, receives the dialog's last
// error and nothing in the tree changes.
bool YdDeviceOptWidget::LoginOne(const QEB_STRUCT_DEVICE_INFO& record, const CAMERA_LOGIN_PARAMS& params,
                                 const QString& loadingText, QString* error)
{
    QMap<int, CAMERA_LOGIN_PARAMS> requests;
    requests.insert(record.index(), params);
    YdMultiLoginDlg dialog(this);
    if (!dialog.ExecLogin(requests, loadingText)) {
        if (error != nullptr)
            *error = dialog.LastLoginError();
        return false;
    }
    SetCameraItemState(record.index(), QEB_DEV_STATE_LOGGED_IN);
    emit SigLogin(record.index());
    return true;
}

void YdDeviceOptWidget::AddReconnectSerial(const QString& serial)
{
    m_reconnectList.append(serial);
}

void YdDeviceOptWidget::ClearReconnectList()
{
    m_reconnectList.clear();
}

void YdDeviceOptWidget::LoginCameras(QMap<int, CAMERA_LOGIN_PARAMS>& requests, const QString& loadingText)
{
    YdMultiLoginDlg dialog(this);
    if (!dialog.ExecLogin(requests, loadingText))
        return;
    // QMap keys come in ascending order.
    for (auto it = requests.cbegin(); it != requests.cend(); ++it) {
        SetCameraItemState(it.key(), QEB_DEV_STATE_LOGGED_IN);
        emit SigLogin(it.key());
    }
}

void YdDeviceOptWidget::LogoutCameras(QList<int> cameraIds, const QString& loadingText)
{
    YdMultiLoginDlg dialog(this);
    if (!dialog.ExecLogout(cameraIds, loadingText))
        return;
    // SigLogout goes out before the item is reset to available, so listeners hear of the logout
    // while the item still shows its old state.
    for (int index : cameraIds) {
        emit SigLogout(index);
        SetCameraItemState(index, QEB_DEV_STATE_AVAILABLE);
    }
}

void YdDeviceOptWidget::LogoutOfflineDevice(int nCameraID)
{
    // The camera's item may already be gone: the text then names the index.
    QTreeWidgetItem* item = m_tree != nullptr ? m_tree->findCameraItem(nCameraID) : nullptr;
    const QString name = item != nullptr ? item->text(0) : QString::number(nCameraID);
    YdMultiLoginDlg dialog(this);
    // On success the item is removed. It is looked up again because the tree may have changed
    // while the modal dialog ran.
    if (!dialog.ExecLogout({nCameraID}, tr("%1 : the device is offline").arg(name)))
        return;
    emit SigLogout(nCameraID);
    item = m_tree != nullptr ? m_tree->findCameraItem(nCameraID) : nullptr;
    if (item != nullptr)
        m_tree->deleteCameraItem(item);
}

void YdDeviceOptWidget::OnLoginBtnClicked(QTreeWidgetItem* pItem)
{
    // A true result from SaidPluginMissing ends the action before any dialog opens.
    if (YdLoginOptWidget::SaidPluginMissing(this))
        return;
    QEB_STRUCT_DEVICE_INFO record;
    if (pItem == nullptr || !GetDeviceInfo(pItem->data(0, YdDeviceTree::RoleIndex).toInt(), &record))
        return;
    const int index = record.index();
    // A logged-in or connected camera is logged out; any other state opens the login dialog for
    // it.
    if (record.state() == QEB_DEV_STATE_LOGGED_IN || record.state() == QEB_DEV_STATE_CONNECTED) {
        LogoutCameras({index}, tr("Logging out..."));
        return;
    }
    YdMultiLoginDlg dialog(this);
    dialog.SetDeviceInfo(record);
    dialog.exec();
    if (!dialog.GetResult())
        return;
    SetCameraItemState(index, QEB_DEV_STATE_LOGGED_IN);
    emit SigLogin(index);
}

bool YdDeviceOptWidget::OfferLoginAfterRefusal(QWidget* over, int cameraIndex, int role, const QString& reason)
{
    QEB_STRUCT_DEVICE_INFO record;
    // Nothing is offered for an unknown index or a camera already logged in or connected; false
    // then, as for a cancelled dialog.
    if (!GetDeviceInfo(cameraIndex, &record) || record.state() == QEB_DEV_STATE_LOGGED_IN
        || record.state() == QEB_DEV_STATE_CONNECTED)
        return false;
    // over places the dialog above a caller's window and falls back to this widget.
    YdMultiLoginDlg dialog(over != nullptr ? over : this);
    dialog.SetDeviceInfo(record);
    dialog.LoginPanel()->ShowRefusedLogin(role, reason);
    dialog.exec();
    if (!dialog.GetResult())
        return false;
    SetCameraItemState(cameraIndex, QEB_DEV_STATE_LOGGED_IN);
    emit SigLogin(cameraIndex);
    return true;
}

void YdDeviceOptWidget::OnUpdateCamera(QTreeWidgetItem* item)
{
    const int index = item->data(0, YdDeviceTree::RoleIndex).toInt();
    // The info rows refresh only for the selected camera, but every update is re-emitted.
    if (index == m_currentCamera)
        ShowCameraInfo(index);
    emit SigUpdateCamera(index);
}

void YdDeviceOptWidget::OnDeleteCamera(QTreeWidgetItem* item)
{
    // Only the deletion of the selected camera is announced, as index -1.
    if (item->data(0, YdDeviceTree::RoleIndex).toInt() == m_currentCamera)
        emit SigChangedItem(-1);
}

void YdDeviceOptWidget::OnSigCurSelectedDeviceDelete()
{
    SetInfoRowsHidden(true);
}

void YdDeviceOptWidget::OnDevListCunstomContextMenuRequested(const QPoint& pos)
{
    if (m_tree == nullptr || m_menu == nullptr || m_logAction == nullptr || m_editAction == nullptr
        || m_stayTopAction == nullptr)
        return;
    m_editAction->setText(tr("Edit IP Address"));
    QTreeWidgetItem* item = m_tree->itemAt(pos);
    if (item == nullptr)
        return;
    const int type = item->data(0, YdDeviceTree::RoleItemType).toInt();
    const int index = item->data(0, YdDeviceTree::RoleIndex).toInt();
    QEB_STRUCT_DEVICE_INFO record;
    if (!GetDeviceInfo(index, &record)) {
        YD_CORE_LOG(5, "YdDeviceOptWidget::OnDevListCunstomContextMenuRequested", "GetDeviceInfo Failed DevID %d",
                    index);
        return;
    }
    // All actions are hidden first. An item that is not a camera, or no settings instance, returns
    // before exec, so no menu appears then.
    m_logAction->setVisible(false);
    m_editAction->setVisible(false);
    m_stayTopAction->setVisible(false);
    QLocalCfg* cfg = QLocalCfg::GetInstance();
    if (cfg == nullptr)
        return;
    const bool onTop = cfg->GetStayTopCameras().contains(m_tree->getCameraSerial(item), Qt::CaseSensitive);
    m_stayTopAction->setText(onTop ? tr("Cancel Sticking on Top") : tr("Stick on Top"));
    if (type != YdDeviceTree::TypeCamera)
        return;
    m_editAction->setVisible(true);
    m_editAction->setEnabled(YdDeviceOptRules::EditIpEnabled(record.state()));
    m_stayTopAction->setVisible(true);
    const YdDeviceOptRules::LogAction log = YdDeviceOptRules::LogActionFor(m_mode, record.state());
    m_logAction->setVisible(log.visible);
    m_logAction->setEnabled(log.enabled);
    // Example: in mode 1, an unreachable camera outside the adapter's subnet shows a disabled "Log
    // In (outside the network interface's range)".
    const QString reason = log.logOut ? QString()
        : YdDeviceOptRules::UnavailableReason(record.state(), record.ip(), record.nicIp(), record.nicMask());
    if (log.logOut)
        m_logAction->setText(tr("Log Out"));
    else if (reason.isEmpty())
        m_logAction->setText(tr("Log In"));
    else
        m_logAction->setText(tr("Log In (%1)").arg(reason));
    m_menu->exec(QCursor::pos());
}

void YdDeviceOptWidget::OnRBtnClicked(QAction* action)
{
    QTreeWidgetItem* item = m_tree != nullptr ? m_tree->currentItem() : nullptr;
    if (action == nullptr || item == nullptr)
        return;
    switch (action->data().toInt()) {
    case ActLog: OnLoginBtnClicked(item); break;
    case ActEditIp: EditCameraIp(); break;
    case ActStayTop: ToggleStayTop(item); break;
    default: break;
    }
}

void YdDeviceOptWidget::ToggleStayTop(QTreeWidgetItem* item)
{
    QLocalCfg* cfg = QLocalCfg::GetInstance();
    if (cfg == nullptr || m_tree == nullptr || item == nullptr)
        return;
    const QString serial = m_tree->getCameraSerial(item);
    // Flips membership: a listed serial is removed and any other serial is added. The settings are
    // saved and the tree is given the new list.
    cfg->SetStayTopCamera(serial, !cfg->GetStayTopCameras().contains(serial, Qt::CaseSensitive));
    cfg->SaveCfg();
    m_tree->setStayTopList(cfg->GetStayTopCameras());
}

void YdDeviceOptWidget::OnAddDevBtnClicked()
{
    if (YdLoginOptWidget::SaidPluginMissing(this))
        return;
    // Without the virtual-camera plug-in, the remote dialog opens directly instead of the add
    // menu.
    if (YdUtilInteface::GetWKTPluginInterface() == nullptr)
        AddRemoteCamera();
    else
        m_addMenu->exec(QCursor::pos());
}

void YdDeviceOptWidget::OnAddDevMenuClicked(QAction* action)
{
    if (action == nullptr || YdLoginOptWidget::SaidPluginMissing(this))
        return;
    if (action->data().toInt() == ActAddRemote)
        AddRemoteCamera();
    else if (action->data().toInt() == ActAddVirtual)
        AddVirtualCamera();
}

void YdDeviceOptWidget::OnRefreshBtnClicked()
{
    RefreshDeviceList();
}

void YdDeviceOptWidget::AddRemoteCamera()
{
    YdAddRemoteDevWidget dialog(this);
    if (!dialog.Init()) {
        dialog.DestroyWidgets();
        return;
    }
    // Only an accepted dialog (exec result 1) with a non-empty address adds a camera.
    if (dialog.exec() != 1 || dialog.GetIPAddress().isEmpty())
        return;
    QEB_STRUCT_DEVICE_INFO record;
    record.setDeviceType(128);
    record.setIp(ZRNInterface::strIP2IntIP(dialog.GetIPAddress()));
    record.setState(QEB_DEV_STATE_AVAILABLE);
    // A negative index means the tree did not add the camera; the address is then not remembered.
    const int index = m_tree->addRemoteDevice(record);
    if (index < 0) {
        TVNCustomMessageBox::error(
            this, tr("Adding camera failed. Make sure the camera is connected to the network properly."),
            tr("Prompt"), 1, QString());
        return;
    }
    if (QLocalCfg* cfg = QLocalCfg::GetInstance()) {
        cfg->AddRemoteCamera(dialog.GetIPAddress());
        cfg->SaveAddCamera();
    }
    if (QTreeWidgetItem* item = m_tree->findCameraItem(index))
        m_tree->setCurrentItem(item);
}

void YdDeviceOptWidget::RestoreRemoteCameras()
{
    QLocalCfg* cfg = QLocalCfg::GetInstance();
    if (cfg == nullptr || m_tree == nullptr)
        return;
    // A camera out of reach now stays remembered and is tried again at the next start.
    for (const QString& ip : cfg->GetRemoteCameras()) {
        QEB_STRUCT_DEVICE_INFO record;
        record.setDeviceType(128);
        record.setIp(ZRNInterface::strIP2IntIP(ip));
        record.setState(QEB_DEV_STATE_AVAILABLE);
        // The result is ignored, so a camera that cannot be added at start-up gives no message.
        m_tree->addRemoteDevice(record);
    }
}

void YdDeviceOptWidget::AddVirtualCamera()
{
    QTreeWidgetItem* item = nullptr;
    QString model;
    {
        YdAddVirtualDevWidget dialog(this);
        dialog.exec();
        if (!dialog.IsStarted())
            return;
        model = dialog.GetModel();
    }
    // The started camera shows up with the next enumeration.
    m_tree->updateDeviceTypes(128, false);
    // The virtual camera is looked up by its fixed index; if the enumeration has not listed it
    // yet, no login is attempted.
    item = m_tree->findCameraItem(Yd::kVirtualDeviceIndex);
    if (item == nullptr)
        return;
    m_tree->SetVirtualModel(item, model);
    CAMERA_LOGIN_PARAMS params;
    params.bRemember = false;
    // Logged in with role 1 and the fixed password, which is not remembered.
    params.nLoginRole = 1;
    params.stDeviceInfo = item->data(0, YdDeviceTree::RoleRecord).value<QEB_STRUCT_DEVICE_INFO>();
    params.strPassword = QString::fromLatin1(Yd::kVirtualAdminPassword);
    LoginOne(params.stDeviceInfo, params, tr("Login virtual camera..."));
}

void YdDeviceOptWidget::EditCameraIp()
{
    QTreeWidgetItem* item = m_tree != nullptr ? m_tree->currentItem() : nullptr;
    if (item != nullptr && m_tree->isCameraItem(item))
        ForceDeviceIP(item->data(0, YdDeviceTree::RoleIndex).toInt());
}

void YdDeviceOptWidget::OnIPAddrBtnClicked() { EditCameraIp(); }
void YdDeviceOptWidget::OnSubMaskBtnClicked() { EditCameraIp(); }
void YdDeviceOptWidget::OnGateWayBtnClicked() { EditCameraIp(); }

void YdDeviceOptWidget::RestartTimer(int intervalMs)
{
    m_timer->stop();
    m_timer->start(intervalMs);
}

void YdDeviceOptWidget::StartAutoRefresh()
{
    // While the flag is set, hideEvent keeps the timer running and the end of a fast countdown
    // returns to the slow period.
    m_autoRefresh = true;
    RefreshDeviceList();
    if (!m_timer->isActive())
        m_timer->start(kSlowRefreshMs);
}

void YdDeviceOptWidget::StopAutoRefresh()
{
    m_autoRefresh = false;
    m_timer->stop();
}

void YdDeviceOptWidget::SetAutoLoginList(const QStringList& serials, int timeWindowMs)
{
    m_autoLoginList = serials;
    m_autoLoginWindowMs = timeWindowMs;
    // A round exists only for a non-empty list. With a negative window, nothing below starts and
    // the list waits with no time limit.
    m_autoLoginRound = !serials.isEmpty();
    m_autoLoginEnd->stop();
    if (timeWindowMs < 0)
        return;
    m_autoLoginClock.start();
    // The end timer fires one fast tick after the window, so the last refresh inside it can still
    // find a camera. Example: 30000 ms gives a 30500 ms timer and 61 ticks of 500 ms.
    m_autoLoginEnd->start(timeWindowMs + kAutoLoginTickMs);
    m_countdown = YdDeviceOptRules::AutoLoginTicks(timeWindowMs);
    // Fast 500 ms ticks replace the slow refresh until the countdown runs out.
    RestartTimer(500);
}

void YdDeviceOptWidget::OnAutoLoginWindowEnd()
{
    const qint64 leftMs = AutoLoginTimeLeftMs();
    // While the clock still shows time left, the timer is re-armed for the rest plus one tick
    // instead of ending the window.
    if (leftMs > 0) {
        m_autoLoginEnd->start(int(leftMs) + kAutoLoginTickMs);
        return;
    }
    // Logins the cameras have not answered within the time: said now, taken if they come back.
    QList<AUTO_LOGIN_FAILURE> unanswered;
    // Runs are marked late, not removed. Their dialogs keep working, a later success still logs
    // the camera in, and a later failure is not reported twice.
    for (RunningAutoLogin& run : m_runningAutoLogins) {
        if (!run.fromList || run.late)
            continue;
        run.late = true;
        unanswered << run.failure;
        unanswered.last().nReason = AUTO_LOGIN_FAILURE::NotAnswered;
    }
    for (const AUTO_LOGIN_FAILURE& failure : qAsConst(unanswered))
        emit SigAutoLoginFailed(failure);
    // Each serial never found is reported once. The list is cleared first so that
    // EndAutoLoginRoundIfDone can end the round.
    const QStringList missing = m_autoLoginList;
    m_autoLoginList.clear();
    LocalLoginInfo* store = LocalLoginInfo::GetInstance();
    for (const QString& serial : missing) {
        AUTO_LOGIN_FAILURE failure;
        failure.strSerialNumber = serial;
        failure.nReason = AUTO_LOGIN_FAILURE::NotFound;
        // Without the cameras' plug-in no camera could be found: that is the reason.
        const QString noPlugin = YdControlManager::LoadFailureText();
        if (!noPlugin.isEmpty()) {
            failure.nReason = AUTO_LOGIN_FAILURE::Refused;
            failure.strError = noPlugin;
        }
        // A camera that is listed was found; one with nothing to log in with is said so.
        const QByteArray key = serial.toUtf8();
        // Role 1 when there is no store; it selects which automatic-login setting is checked.
        failure.nLoginRole = store != nullptr ? store->GetLastLoginRole(key.constData()) : 1;
        for (QTreeWidgetItemIterator it(m_tree); *it != nullptr; ++it) {
            if (m_tree->isCameraItem(*it) && m_tree->getCameraSerial(*it) == serial) {
                failure.strCameraName = (*it)->text(0);
                // A camera that is in the tree but has no automatic login for that role is
                // reported as NoPassword. This overrides the plug-in message set above.
                if (store == nullptr || !store->IsEnableAutoLogin(key.constData(), failure.nLoginRole))
                    failure.nReason = AUTO_LOGIN_FAILURE::NoPassword;
                break;
            }
        }
        emit SigAutoLoginFailed(failure);
    }
    EndAutoLoginRoundIfDone();
}

void YdDeviceOptWidget::ForceDeviceIP(int nCameraID)
{
    QEB_STRUCT_DEVICE_INFO record;
    YdControlManager* manager = YdControlManager::Instance();
    if (!GetDeviceInfo(nCameraID, &record) || manager == nullptr)
        return;
    // An object that already exists belongs to a session other windows use: editing would close
    // it under them, so the edit is refused until the camera is logged out.
    if (manager->GetDevice(nCameraID) != nullptr) {
        YdLoginOptWidget::ShowMessage(this, tr("Log the camera out before editing its IP address."), QString(), tr("Prompt"), 3);
        return;
    }
    // Made for the edit only: refreshes while its dialogs are up must not take it for a login.
    IYdDeviceControl* device = manager->CreateDevice(&record, false);
    if (device == nullptr)
        return;
    bool refresh = false;
    std::function<void()> outcome;
    YdForceIPWidget dialog(this);
    if (!dialog.Init()) {
        dialog.DestroyWidgets();
    } else {
        FORCE_IP_PARAMS params;
        // The dialog starts from the record's current configuration plus the adapter's address and
        // mask.
        params.nIpConfig = record.ipConfigBits();
        params.nIp = record.ip();
        params.nMask = record.mask();
        params.nGateway = record.gateway();
        params.nNicIp = record.nicIp();
        params.nNicMask = record.nicMask();
        dialog.SetIpParams(params);
        if (dialog.exec() == 1) {
            dialog.GetIpParams(&params);
            // WriteIpParams reports success and leaves any message in outcome; nothing is shown
            // while the edit object still exists.
            refresh = WriteIpParams(device, record.state(), params, &outcome);
        }
    }
    // Gone before anything is said: refreshes under the message see the camera as it is.
    manager->RemoveDevice(nCameraID);
    if (refresh) {
        // After a successful write, 20 fast ticks of 100 ms (about 2 s) re-enumerate so the
        // camera's new address is picked up.
        m_countdown = 20;
        RestartTimer(100);
    }
    // outcome stays empty when the dialog was cancelled or nothing changed, so no message appears.
    if (outcome)
        outcome();
}

bool YdDeviceOptWidget::WriteIpParams(IYdDeviceControl* device, int state, const FORCE_IP_PARAMS& params,
                                      std::function<void()>* outcome)
{
    // What to tell is said by the caller once the object is gone (see ForceDeviceIP).
    auto writeType = [&]() {
        // Each step succeeds at once when its part is unchanged. A failure logs the error code and
        // sets outcome to a message carrying the device's error text.
        if (!params.bTypeChanged || device->SetIpConfigType(params.nIpConfig))
            return true;
        YD_CORE_LOG(5, "YdDeviceOptWidget::ForceDeviceIP", "ForceIPType Failed [IPType %d] [ErrorCode %0x]",
                    params.nIpConfig, device->GetLastErrorCode());
        const QString reason = device->GetLastErrorText();
        *outcome = [this, reason] {
            YdLoginOptWidget::ShowMessage(this, reason, tr("Editing IP configuration type failed."), tr("Prompt"), 3);
        };
        return false;
    };
    auto writeAddress = [&]() {
        if (!params.bIpChanged || device->SetStaticIp(params.nIp, params.nMask, params.nGateway))
            return true;
        YD_CORE_LOG(5, "YdDeviceOptWidget::ForceDeviceIP",
                    "ForceIP Failed [IP %d] [SubMask %d] [Gateway %d] [ErrorCode %0x]", params.nIp, params.nMask,
                    params.nGateway, device->GetLastErrorCode());
        const QString reason = device->GetLastErrorText();
        *outcome = [this, reason] {
            YdLoginOptWidget::ShowMessage(this, reason, tr("Editing IP address failed. The camera may be in use."),
                                          tr("Prompt"), 3);
        };
        return false;
    };
    // An available camera gets its configuration type first, any other state its address first. &&
    // stops at the first failure, so the later step is then skipped.
    const bool ok = state == QEB_DEV_STATE_AVAILABLE ? writeType() && writeAddress() : writeAddress() && writeType();
    if (!ok)
        return false;
    // When both parts were written, the reboot advice for the type change wins over the address
    // message.
    if (params.bTypeChanged) {
        YD_CORE_LOG(1, "YdDeviceOptWidget::ForceDeviceIP", "IPTypeChanged");
        *outcome = [this] {
            TVNCustomMessageBox::information(
                this, tr("It is recommended that you reboot the camera to make sure the IP configuration type takes effect."),
                tr("Prompt"), 1);
        };
    } else if (params.bIpChanged) {
        *outcome = [this] {
            TVNCustomMessageBox::information(this, tr("The IP address of the camera was changed."), tr("Prompt"), 1);
        };
    }
    return true;
}

void YdDeviceOptWidget::OnRefreshDeviceTimeOut()
{
    // Every tick re-enumerates. A countdown of zero or less is a plain periodic refresh that never
    // stops itself.
    m_tree->updateDeviceTypes(128, false);
    if (m_countdown <= 0)
        return;
    // Example: a countdown of 3 gives three ticks; on the third the timer stops and, with auto
    // refresh on, restarts at 10 s.
    if (--m_countdown == 0) {
        m_timer->stop();
        if (m_autoRefresh)
            m_timer->start(kSlowRefreshMs);
    }
}

void YdDeviceOptWidget::showEvent(QShowEvent* event)
{
    TVNCustomWidget::showEvent(event);
    // Showing starts the slow refresh only when no timer runs, so a fast countdown already under
    // way keeps its interval.
    if (!m_timer->isActive())
        m_timer->start(kSlowRefreshMs);
}

void YdDeviceOptWidget::hideEvent(QHideEvent* event)
{
    TVNCustomWidget::hideEvent(event);
    // Hiding drops any fast countdown; without auto refresh, the timer also stops until the widget
    // is shown again.
    m_countdown = 0;
    if (!m_autoRefresh)
        m_timer->stop();
}

void YdDeviceOptWidget::changeEvent(QEvent* event)
{
    TVNCustomWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
}

void YdDeviceOptWidget::Retranslate()
{
    // The checks cover menus left null by a failed setup; the context menu later replaces these
    // texts for each camera.
    if (m_logAction != nullptr) {
        m_logAction->setText(tr("Log In"));
        m_editAction->setText(tr("Edit IP Address"));
        m_stayTopAction->setText(tr("Stick on Top"));
    }
    if (m_addRemoteAction != nullptr) {
        m_addRemoteAction->setText(tr("Add Remote Camera"));
        m_addVirtualAction->setText(tr("Add Virtual Camera"));
    }
    m_title->setText(tr("Camera List"));
    // QT_TR_NOOP only marks the captions for extraction; tr translates them at run time, so a
    // language change rewrites them. The order matches the Row enum.
    const char* const captions[RowCount] = {
        QT_TR_NOOP("NIC"), QT_TR_NOOP("Device Name"), QT_TR_NOOP("Mac Address"), QT_TR_NOOP("IP Address"),
        QT_TR_NOOP("Subnet Mask"), QT_TR_NOOP("Gateway"), QT_TR_NOOP("Manufacturer"), QT_TR_NOOP("Model"),
        QT_TR_NOOP("Serial No."), QT_TR_NOOP("Device Version")};
    for (int row = 0; row < RowCount; ++row)
        m_infoItems[row]->setText(0, tr(captions[row]));
}
