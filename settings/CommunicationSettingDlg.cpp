/*
 * Builds one camera's communication dialog. A list on the left holds a fixed FTP row first and
 * then one row per protocol module, each row with an enable check box; a stack on the right keeps
 * page i for row i. Add creates a module from a type the camera supports, and Delete removes the
 * current module, its page and its row after warning about whatever reads it. Check boxes write
 * the enable state to the camera and flip back when the write fails. States that could not be read
 * at opening go to a read notice whose Read Again retries them. The dialog listens for its
 * camera's logout and closes.
 */
#include "CommunicationSettingDlg.h"

#include <QTimer>

#include <new>

#include <QtGui/QCursor>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QListWidgetItem>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include "CNullContentWidget.h"
#include "CommunicationParamWidget.h"
#include "IYdDeviceControl.h"
#include "ModuleReaders.h"
#include "QLocalCfg.h"
#include "TVNCustom.h"
#include "TVNCustomCheckBox.h"
#include "TVNCustomLabel.h"
#include "TVNCustomLineWidget.h"
#include "TVNCustomListWidget.h"
#include "TVNCustomMenu.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTitleBar.h"
#include "YdAnswerGuard.h"
#include "YdControlManager.h"
#include "YdCoreLog.h"
#include "YdListenManager.h"
#include "YdReadNotice.h"
#include "YdMessageDefine.h"
#include "YdUtilDefine.h"
#include "YdUtilInteface.h"
#include "ZRNInterface.h"
#include "ZeFtpServerWidget.h"
#include "YdWriteTicket.h"

namespace {

// The enable parameter name of a module type is its type name plus "_enable", in local 8-bit
// encoding for the device calls.
QByteArray EnableFeature(const QString& typeName)
{
    return (typeName + QStringLiteral("_enable")).toLocal8Bit();
}

bool English()
{
    return ZRNInterface::language(false) == QLatin1String("ENG");
}

} // namespace

// m_initialising is set before InitUi so that an FTP start failure while the dialog is built keeps
// the stored choice and is shown later, not in a box at once; AddFtpItem clears it. The listener
// is registered only when all three steps succeed, and m_registered records this for the
// destructor and for retranslation.
CommunicationSettingDlg::CommunicationSettingDlg(QWidget* parent, int cameraIndex)
    : TVNCustomMainWindow(parent), m_camera(cameraIndex)
{
    m_camera.Mark(this);
    cSetEnableButtonBar(false);
    cTitleBar()->cSetTitleControls(4);
    m_initialising = true;
    if (InitUi() && InitLayout() && InitConnections()) {
        Retranslate();
        YdListenManager::Instance()->AddListener(this, 1);
        m_registered = true;
    }
}

CommunicationSettingDlg::~CommunicationSettingDlg()
{
    if (m_registered)
        YdListenManager::Instance()->RemoveListener(this);
}

void CommunicationSettingDlg::notify(int messageId, void* param)
{
    // Any other message, or a logout of another camera, is ignored.
    Q_UNUSED(param);
    // Said before the current camera is cleared: it concerns this dialog when it is its camera.
    if (messageId != YD_MSG_CURRENT_CAMERA_LOGGED_OUT || !m_camera.IsCurrent())
        return;
    // Removed before close so no further message reaches the closing dialog; m_registered false
    // also stops retranslation from then on.
    YdListenManager::Instance()->RemoveListener(this);
    m_registered = false;
    close();
}

int CommunicationSettingDlg::ExtraWidth() const
{
    // Languages other than Chinese get 40 extra pixels for longer texts; InitUi also uses w == 40
    // to choose a smaller title font and narrower margins.
    return ZRNInterface::language(false) == QLatin1String("CH") ? 0 : 40;
}

bool CommunicationSettingDlg::InitUi()
{
    const int w = ExtraWidth();

    m_list = new TVNCustomListWidget(this);
    m_list->setObjectName(QStringLiteral("lstProtocols"));
    // The chosen protocol keeps a clear shade wherever the keyboard is.
    m_list->setStyleSheet(m_list->styleSheet()
                          + QStringLiteral("QListWidget::item:selected, QListWidget::item:selected:hover {border:none;border-right:2px solid #447FE2;background:#DCE6F8;}"
                                           "QListWidget::item:hover {background-color:#F6F6F6;}"
                                           "QListWidget::item {background-color:transparent;}"
                                           "TVNCustomListWidget{background:#FFFFFF;border:none;}"));
    // The list and its header are 275 + w wide; the whole dialog is 766 + w by 532.
    m_list->setFixedWidth(275 + w);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->verticalScrollBar()->setStyleSheet(TVNCustom::readFileContent(QStringLiteral(":/Client/QSS/CustomScrollBar_GrayWhite_OT.qss")));

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackPages"));
    m_stack->setFixedSize(490, 492);

    m_header = new QWidget(this);
    m_title = new TVNCustomLabel(m_header);
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setWeight(75);
    font.setPixelSize(w == 40 ? 16 : 18);
    m_title->setFont(font);
    m_title->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_CommunicationSet_Title_Text"));
    m_title->setFixedHeight(18);
    m_btnDelete = new TVNCustomPushButton(m_header);
    m_btnDelete->setObjectName(QStringLiteral("btnDelete"));
    m_btnDelete->setFixedSize(32, 32);
    m_btnDelete->setEnabled(false);
    // Pictures alone on the white list head: dark while they work, light grey while Delete has
    // nothing to delete (a pale box behind a working picture read as switched off).
    m_btnDelete->cSetPictureOnly({QStringLiteral(":/Client/VextraClient/ic_delete_disable.png"),
                                  QStringLiteral(":/Client/VextraClient/ic_delete_click.png"),
                                  QStringLiteral(":/Client/VextraClient/ic_delete_click.png"),
                                  QStringLiteral(":/Client/VextraClient/ic_delete_normal.png")});
    m_btnAdd = new TVNCustomPushButton(m_header);
    m_btnAdd->setObjectName(QStringLiteral("btnAdd"));
    m_btnAdd->setFixedSize(32, 32);
    m_btnAdd->cSetPictureOnly({QStringLiteral(":/Client/VextraClient/ic_Imageadd_disable.png"),
                               QStringLiteral(":/Client/VextraClient/ic_Imageadd_click.png"),
                               QStringLiteral(":/Client/VextraClient/ic_Imageadd_click.png")});
    auto* headerRow = new QHBoxLayout(m_header);
    headerRow->setSpacing(0);
    headerRow->setContentsMargins(w == 40 ? 20 : 24, 20, w == 40 ? 16 : 19, 0);
    headerRow->addWidget(m_title);
    headerRow->addStretch();
    headerRow->addWidget(m_btnDelete);
    headerRow->addSpacing(3);
    headerRow->addWidget(m_btnAdd);
    m_header->setFixedSize(275 + w, 52);
    m_header->setStyleSheet(QStringLiteral("background-color: white;"));

    // The FTP row is added first, so it is list row 0 and stack page 0; Delete and
    // ListOptionsRowChanged rely on that.
    AddFtpItem();

    // Without a device the FTP row remains but no protocol is listed, and InitUi's false makes the
    // constructor skip layout, connections and registration.
    IYdDeviceControl* device = m_camera.Device();
    if (device == nullptr)
        return false;
    m_addMenu = new TVNCustomMenu(this);
    m_addMenu->setObjectName(QStringLiteral("menuAddProtocol"));
    m_addMenu->cSetStyleSelector(QStringLiteral("OT_Menu_GrayWhite"));

    const QList<MODULE_INFO> modules = device->GetCommModuleList();
    QMap<QString, QStringList> names;
    device->GetModuleNameMap(&names);
    for (MODULE_INFO module : modules) {
        // The loop takes each module by value, so the display names are filled on a copy.
        FillDisplayNames(&module, names);
        bool enabled = false;
        const QByteArray feature = EnableFeature(module.strModuleName);
        const bool read = device->GetCommProtocolEnable(module.nModuleID, feature.constData(), &enabled);
        AddProtocolItem(module, enabled);
        // Only a state that was read goes back: writing a failed read would switch the protocol off.
        if (read)
            device->SetCommProtocolEnable(module.nModuleID, feature.constData(), enabled);
        const QString text = (English() ? module.strEnName : module.strChName) + QString::number(module.nModuleID);
        // When Take reports false, the row's check box (found by the name AddProtocolItem just
        // gave it) and its label are kept in m_unreadStates, so InitLayout can guard the box in
        // the notice and ReadStatesAgain can retry.
        if (!m_reads.Take(StatePart(text), read))
            m_unreadStates.append({m_list->findChild<TVNCustomCheckBox*>(QStringLiteral("chkProtocol%1").arg(module.nModuleID)),
                                   text});
    }

    // Row 0 is the FTP row, which cannot be deleted, so Delete goes off again after
    // AddProtocolItem turned it on.
    if (m_list->count() > 0) {
        m_list->setCurrentRow(0);
        m_btnDelete->setEnabled(false);
    }
    m_nullContent = new CNullContentWidget(this);
    m_nullContent->setObjectName(QStringLiteral("nullContent"));
    UpdateNullContent();
    setFixedSize(766 + w, 532);
    return true;
}

// A row is a label, a stretch and a check box; the box is handed back through box, which must not
// be null, so the caller can name and connect it.
QWidget* CommunicationSettingDlg::MakeRowWidget(const QString& text, TVNCustomCheckBox** box)
{
    auto* row = new QWidget(m_list);
    auto* label = new TVNCustomLabel(text, row);
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPixelSize(14);
    label->setFont(font);
    label->setFixedHeight(32);
    label->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_CommunicationSet_ListItem_Text"));
    *box = new TVNCustomCheckBox(row, 3);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(24, 8, 24, 8);
    layout->setSpacing(0);
    layout->addWidget(label);
    layout->addStretch();
    layout->addWidget(*box);
    return row;
}

bool CommunicationSettingDlg::AddFtpItem()
{
    auto* item = new QListWidgetItem(m_list);
    item->setSizeHint(QSize(m_list->width(), 48));
    TVNCustomCheckBox* box = nullptr;
    QWidget* row = MakeRowWidget(tr("FTP Service"), &box);
    box->setObjectName(QStringLiteral("chkFtp"));
    // A failed allocation leaves the row with a blank page, and the FTP handler then does nothing
    // because m_ftpPage is null.
    try {
        m_ftpPage = new ZeFtpServerWidget(this);
    } catch (const std::bad_alloc&) {
        m_ftpPage = nullptr;
    }
    m_list->setItemWidget(item, row);
    // A stand-in keeps page i with row i when the FTP page cannot be built.
    m_stack->addWidget(m_ftpPage != nullptr ? static_cast<QWidget*>(m_ftpPage) : new QWidget(this));
    m_ftpCheck = box;

    // The box starts from the stored choice. If the choice is on but no server runs, the handler
    // starts one now, with m_initialising still true, so a failure waits. If a server already
    // runs, its fields are locked.
    QLocalCfg* cfg = QLocalCfg::GetInstance();
    const bool enabled = cfg != nullptr && cfg->GetFtpEnable();
    box->setChecked(enabled);
    if (enabled && !ZeFtpServerWidget::IsFtpServerRunning())
        onFtpCheckBoxStateChanged(Qt::Checked);
    else if (enabled && m_ftpPage != nullptr)
        m_ftpPage->SetFtpFieldsEnabled(false);
    // Cleared before the box is connected: from here on its state changes come from the user.
    m_initialising = false;
    return connect(box, SIGNAL(stateChanged(int)), this, SLOT(onFtpCheckBoxStateChanged(int)));
}

// A name-map entry gives the English name at 0 and the Chinese name at 1. English falls back to
// the module name, Chinese to English: an entry {"TCP"} gives "TCP" for both, and no entry gives
// the module name for both.
void CommunicationSettingDlg::FillDisplayNames(MODULE_INFO* module, const QMap<QString, QStringList>& names)
{
    const QStringList entry = names.value(module->strModuleName);
    if (!entry.isEmpty())
        module->strEnName = entry.at(0);
    if (module->strEnName.isEmpty())
        module->strEnName = module->strModuleName;
    if (entry.size() >= 2)
        module->strChName = entry.at(1);
    if (module->strChName.isEmpty())
        module->strChName = module->strEnName;
}

void CommunicationSettingDlg::AddProtocolItem(MODULE_INFO module, bool enabled)
{
    auto* item = new QListWidgetItem(m_list);
    item->setSizeHint(QSize(m_list->width(), 48));
    item->setData(Qt::UserRole, module.nModuleID);
    // Row text is display name plus module ID: "TCP" with ID 2 gives "TCP2". The same text names
    // the state part in the read notice.
    const QString text = (English() ? module.strEnName : module.strChName) + QString::number(module.nModuleID);
    TVNCustomCheckBox* box = nullptr;
    QWidget* row = MakeRowWidget(text, &box);
    box->setObjectName(QStringLiteral("chkProtocol%1").arg(module.nModuleID));
    // "<module name>_<id>" is split at its first underscore by onCheckBoxStateChanged and
    // ReadStatesAgain to get the enable parameter and the module ID back.
    box->cSetUserData(QStringLiteral("%1_%2").arg(module.strModuleName).arg(module.nModuleID));
    box->setChecked(enabled);
    connect(box, SIGNAL(stateChanged(int)), this, SLOT(onCheckBoxStateChanged(int)));
    // The page is appended to the stack as the row is appended to the list, which keeps page i
    // with row i.
    auto* page = new CommunicationParamWidget(this, module, m_camera.Index());
    // The page's "Enable" and the row's switch are one setting of the camera.
    connect(page, &CommunicationParamWidget::SigEnableChanged, box, [box](int, bool on) {
        // The blocker stops the box from calling onCheckBoxStateChanged, which would write back a
        // state the camera already holds.
        const QSignalBlocker blocker(box);
        box->setChecked(on);
    });
    m_list->setItemWidget(item, row);
    m_stack->addWidget(page);
    // Any protocol row makes Delete available.
    m_btnDelete->setEnabled(true);
}

bool CommunicationSettingDlg::InitLayout()
{
    m_leftLayout = new QVBoxLayout;
    m_leftLayout->setSpacing(0);
    m_leftLayout->setContentsMargins(0, 0, 0, 0);
    m_leftLayout->addWidget(m_header);
    m_leftLayout->addWidget(m_list);
    // What could not be read is said under the list.
    m_notice = YdReadNotice::InLayout(this, m_leftLayout);
    m_notice->setContentsMargins(12, 8, 12, 8);
    // Each unread state guards its check box under its part name; Show then states what m_reads
    // records as not read.
    for (const auto& unread : qAsConst(m_unreadStates))
        m_notice->Guard(StatePart(unread.second), {unread.first});
    m_notice->Show(m_reads);
    auto* line = new TVNCustomLineWidget(this, TVNCustomLineWidget::Vertical);
    line->setFixedWidth(1);
    line->cSetBackgroundColor(QStringLiteral("TVN_DB_COLOR_Color_CommunicationSet_SpliteLine_Bg"));
    m_rightLayout = new QVBoxLayout;
    m_rightLayout->setSpacing(0);
    m_rightLayout->setContentsMargins(0, 0, 0, 0);
    m_rightLayout->addWidget(m_stack);
    auto* central = new QWidget(this);
    m_mainLayout = new QHBoxLayout(central);
    m_mainLayout->setSpacing(0);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->addLayout(m_leftLayout);
    m_mainLayout->addWidget(line);
    m_mainLayout->addLayout(m_rightLayout);
    cSetCentralWidget(central);
    return true;
}

bool CommunicationSettingDlg::InitConnections()
{
    // && stops at the first failed connection, leaving the rest unmade, and the constructor then
    // does not register the listener.
    return connect(m_btnDelete, SIGNAL(clicked()), this, SLOT(onbtnDeleteClicked()))
        && connect(m_btnAdd, SIGNAL(clicked()), this, SLOT(onbtnAddClicked()))
        && connect(m_addMenu, SIGNAL(triggered(QAction*)), this, SLOT(onMenuClicked(QAction*)))
        && connect(m_list, SIGNAL(currentRowChanged(int)), this, SLOT(ListOptionsRowChanged(int)))
        && connect(m_notice, &YdReadNotice::SigReadAgain, this, [this] { ReadStatesAgain(); });
}

QString CommunicationSettingDlg::StatePart(const QString& protocol)
{
    // Built from the row text, e.g. "the state of TCP2"; Take, Guard and the retry must use the
    // same text for one protocol.
    return tr("the state of %1").arg(protocol);
}

bool CommunicationSettingDlg::ReadStatesAgain()
{
    IYdDeviceControl* device = m_camera.Device();
    bool any = false;
    // Walks backwards so removeAt(i) moves no entry still to be visited. A null device skips the
    // loop, and a box that no longer exists stays listed. Returns whether any state was recovered.
    for (int i = m_unreadStates.size() - 1; i >= 0 && device != nullptr; --i) {
        TVNCustomCheckBox* box = m_unreadStates.at(i).first.data();
        const QString data = box != nullptr ? box->cUserData().toString() : QString();
        const int p = data.indexOf(QLatin1Char('_'));
        bool enabled = false;
        // The text before the underscore gives the enable parameter, and the text after it gives
        // the module ID.
        const QByteArray feature = EnableFeature(data.left(p));
        if (box == nullptr
            || !m_reads.Take(StatePart(m_unreadStates.at(i).second),
                             device->GetCommProtocolEnable(data.mid(p + 1).toInt(), feature.constData(), &enabled)))
            continue;
        // Blocked so that showing the state just read does not write it back to the camera.
        const QSignalBlocker blocker(box);
        box->setChecked(enabled);
        m_unreadStates.removeAt(i);
        any = true;
    }
    m_notice->Show(m_reads);
    return any;
}

void CommunicationSettingDlg::Retranslate()
{
    m_btnDelete->setToolTip(tr("Delete"));
    m_btnAdd->setToolTip(tr("Add"));
    m_title->setText(tr("Communication Mode"));
    cSetTitleText(tr("Communication"));
    setWindowTitle(tr("Communication"));
}

void CommunicationSettingDlg::changeEvent(QEvent* event)
{
    TVNCustomMainWindow::changeEvent(event);
    // Only while registered: after a logout the dialog is closing.
    if (event->type() == QEvent::LanguageChange && m_registered)
        Retranslate();
}

void CommunicationSettingDlg::ListOptionsRowChanged(int nIndex)
{
    // A row with no page (beyond the stack's count) leaves the shown page unchanged; row 0, the
    // FTP row, switches Delete off.
    if (nIndex >= 0 && nIndex < m_stack->count())
        m_stack->setCurrentIndex(nIndex);
    m_btnDelete->setEnabled(nIndex != 0);
}

void CommunicationSettingDlg::UpdateNullContent()
{
    // With rows present the placeholder is taken out of the stack so it cannot shift page indices;
    // with none it is added and shown at index 0.
    if (m_nullContent == nullptr)
        return;
    if (m_list->count() > 0) {
        m_stack->removeWidget(m_nullContent);
        m_nullContent->hide();
    } else {
        m_nullContent->show();
        m_stack->addWidget(m_nullContent);
        m_stack->setCurrentIndex(0);
    }
}

void CommunicationSettingDlg::onbtnAddClicked()
{
    // The menu is rebuilt on each click from the camera's supported types.
    m_addMenu->clear();
    IYdDeviceControl* device = m_camera.ForWrite(this);
    if (device == nullptr)
        return;
    const QList<COMM_MODULE_TYPE_INFO> types = device->GetSupportedCommModules();
    QMap<QString, QStringList> names;
    device->GetModuleNameMap(&names);
    for (const COMM_MODULE_TYPE_INFO& type : types) {
        const QStringList entry = names.value(type.strInfo[0]);
        // A name-map entry with at least four items gives the label (index 0 in English, 1
        // otherwise); anything shorter falls back to strInfo[1]. Each action carries strInfo[0],
        // the type name later passed to CreateModule.
        const QString text = entry.size() >= 4 ? entry.at(English() ? 0 : 1) : type.strInfo[1];
        QAction* action = m_addMenu->addAction(text);
        action->setData(QVariant(type.strInfo[0]));
    }
    m_addMenu->exec(QCursor::pos());
}

void CommunicationSettingDlg::onMenuClicked(QAction* pAction)
{
    if (pAction == nullptr)
        return;
    IYdDeviceControl* device = m_camera.ForWrite(this);
    if (device == nullptr)
        return;
    MODULE_INFO module = device->CreateModule(pAction->data().toString(), 0);
    // Taken before the existence check, which clears the camera's last error.
    const QString failure = device->GetLastErrorText();
    if (!device->ModuleExists(module)) {
        // Creation's own error is preferred; only when it was empty is the message read again
        // after the existence check.
        TVNCustomMessageBox::error(this, failure.isEmpty() ? device->GetLastErrorText() : failure, QString(), 1, QString());
        return;
    }
    QMap<QString, QStringList> names;
    device->GetModuleNameMap(&names);
    FillDisplayNames(&module, names);
    AddProtocolItem(module, false);
    UpdateNullContent();
    // The new row becomes current, which shows its page through ListOptionsRowChanged.
    m_list->setCurrentRow(m_list->count() - 1);
    // the run mode is the current camera's, whose continuous run the main window stops
    if (m_camera.IsCurrent() && YdUtilInteface::GetRunMode() == RUN_MODE_CONTINUOUS)
        YdListenManager::Instance()->Broadcast(YD_MSG_REQ_STOP_CONTINUOUS_RUN, nullptr);
}

void CommunicationSettingDlg::onbtnDeleteClicked()
{
    const int row = m_list->currentRow();
    QListWidgetItem* item = m_list->item(row);
    // Row 0 is the FTP row, not a module, so it is never deleted; no current row returns too.
    if (item == nullptr || row <= 0)
        return;
    IYdDeviceControl* device = m_camera.ForWrite(this);
    if (device == nullptr)
        return;
    const int id = item->data(Qt::UserRole).toInt();
    // What reads the protocol (a branch's condition reading its received string) is emptied with
    // it: the user says so first.
    const QString question = ModuleReaders::Question(device, id, English());
    if (!question.isEmpty()) {
        // The camera may go (and its object with it), log in again or load another scheme
        // (whose protocol of this number is another one) while the box is up.
        YdAnswerGuard asked(this, m_camera.Index());
        // Any answer other than 1 leaves the module. The device is fetched again through the
        // guard, and a camera gone meanwhile ends the deletion.
        if (TVNCustomMessageBox::ask(this, question, QString(), 3, QString(), true) != 1)
            return;
        device = asked.Device();
        if (device == nullptr)
            return;
    }
    // Readers are collected while the module still exists; their conditions are cleared only after
    // the camera has deleted it.
    const QList<int> gone = ModuleReaders::Gone(device, id);
    if (!device->DeleteModule(id)) {
        TVNCustomMessageBox::error(this, device->GetLastErrorText(), QString(), 1, QString());
        return;
    }
    ModuleReaders::ForgetInConditions(gone);
    // The scheme is marked changed and the deletion is broadcast so other views drop the module.
    device->SetSchemeModified(true);
    YdListenManager::Instance()->Broadcast(YD_MSG_MODULE_DELETED);
    if (m_camera.IsCurrent() && YdUtilInteface::GetRunMode() == RUN_MODE_CONTINUOUS)
        YdListenManager::Instance()->Broadcast(YD_MSG_REQ_STOP_CONTINUOUS_RUN, nullptr);
    // The page at the row's index goes first, then the row, so pages and rows stay paired.
    if (QWidget* page = m_stack->widget(row)) {
        m_stack->removeWidget(page);
        delete page;
    }
    m_list->removeItemWidget(item);
    delete m_list->takeItem(row);
    // After takeItem the list has a new current row; the page and the Delete state are brought in
    // line with it.
    const int current = m_list->currentRow();
    if (current >= 0 && current < m_list->count() && current < m_stack->count())
        ListOptionsRowChanged(current);
    UpdateNullContent();
    if (m_list->count() == 0)
        m_btnDelete->setEnabled(false);
}

void CommunicationSettingDlg::onCheckBoxStateChanged(int nState)
{
    auto* box = qobject_cast<TVNCustomCheckBox*>(sender());
    if (box == nullptr)
        return;
    IYdDeviceControl* device = m_camera.ForWrite(this);
    // With no device to write, the box flips back under a blocker: Checked becomes Unchecked and
    // the other way round.
    if (device == nullptr) {
        // nothing written: the box shows what the camera had
        const QSignalBlocker blocker(box);
        box->setCheckState(nState == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        return;
    }
    const QString data = box->cUserData().toString();
    const int p = data.indexOf(QLatin1Char('_'));
    const int moduleId = data.mid(p + 1).toInt();
    const QByteArray feature = EnableFeature(data.left(p));
    // After a written state the module's page reads its values again, so its Enable parameter
    // shows the new state.
    if (device->SetCommProtocolEnable(moduleId, feature.constData(), nState == Qt::Checked)) {
        if (auto* page = PageOf(moduleId))
            page->RefreshEditor();
        return;
    }
    // The camera kept its state: the box shows it again.
    {
        const QSignalBlocker blocker(box);
        box->setCheckState(nState == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
    TVNCustomMessageBox::error(this, tr("Change communication state failed!"), QString(), 1, QString());
}

CommunicationParamWidget* CommunicationSettingDlg::PageOf(int moduleId) const
{
    // Linear search by module ID; the FTP page and the placeholder fail the qobject_cast and are
    // skipped.
    for (int i = 0; i < m_stack->count(); ++i) {
        auto* page = qobject_cast<CommunicationParamWidget*>(m_stack->widget(i));
        if (page != nullptr && page->Module().nModuleID == moduleId)
            return page;
    }
    return nullptr;
}

void CommunicationSettingDlg::onFtpCheckBoxStateChanged(int nState)
{
    QLocalCfg* cfg = QLocalCfg::GetInstance();
    if (m_ftpCheck == nullptr || m_ftpPage == nullptr || cfg == nullptr)
        return;
    // The choice is stored before the start attempt. The server fields can be edited only while
    // the box is off.
    cfg->SetFtpEnable(nState == Qt::Checked);
    m_ftpPage->SaveFtpSettings();
    m_ftpPage->SetFtpFieldsEnabled(nState == Qt::Unchecked);
    if (nState != Qt::Checked) {
        ZeFtpServerWidget::StopFtpServer();
        return;
    }
    QString message;
    QString reason;
    // A started server leaves the stored choice on; the rest handles a failed start.
    if (ZeFtpServerWidget::StartFtpServer(&message, &reason))
        return;
    ZeFtpServerWidget::StopFtpServer();
    YD_CORE_LOG(5, "CommunicationSettingDlg::onFtpCheckBoxStateChanged", "%s %s", message.toUtf8().constData(),
                reason.toUtf8().constData());
    // The stored choice is the user's: a port taken at start-up is no reason to forget it, the
    // next start tries again. A click that failed is undone.
    if (!m_initialising) {
        cfg->SetFtpEnable(false);
        m_ftpPage->SaveFtpSettings();
    }
    m_ftpPage->SetFtpFieldsEnabled(true);
    // While the dialog is built the box is not connected yet. Inside a click the box's state is
    // published only through setCheckState: after setChecked(false) here the box would still
    // count as checked, and the next click would show it on without a signal.
    const bool wasConnected = disconnect(m_ftpCheck, SIGNAL(stateChanged(int)), this, SLOT(onFtpCheckBoxStateChanged(int)));
    m_ftpCheck->setCheckState(Qt::Unchecked);
    if (wasConnected)
        connect(m_ftpCheck, SIGNAL(stateChanged(int)), this, SLOT(onFtpCheckBoxStateChanged(int)));
    if (!m_initialising) {
        TVNCustomMessageBox::simple(this, message, reason, QString(), TVNCustomMessageBox::IconError);
        return;
    }
    // While the dialog is built the failure is kept, and a zero-delay timer shows it once the
    // event loop runs, only if the dialog is then visible.
    m_ftpFailure = message;
    m_ftpFailureReason = reason;
    // Opened by the user: said once the dialog is on screen. (After a login the main window
    // builds the dialog hidden and says it itself; this timer goes with the dialog.)
    QTimer::singleShot(0, this, YdWriteTicket::Carried([this, message, reason] {
        if (isVisible())
            TVNCustomMessageBox::simple(this, message, reason, QString(), TVNCustomMessageBox::IconError);
    }));
}
