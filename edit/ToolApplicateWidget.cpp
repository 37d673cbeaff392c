/*
 * Builds the tools step page: an add, copy, delete and clear-all row above a ToolItemListWidget of
 * tool cards. Adding and copying go through the tool-box interface, and ShowNewTool then matches
 * the list to the camera's order. Deleting and clearing first ask the user, listing what
 * ModuleReaders says will also be emptied. They give up if the camera changed while the box was
 * open, then mark the scheme modified and broadcast YD_MSG_MODULE_DELETED. The add mode comes from
 * YD_MSG_TOOL_ADD_MODE messages, and the copy and delete buttons follow the list's enable signals.
 */
#include "ToolApplicateWidget.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QEvent>

#include "IYdDeviceControl.h"
#include "IYdToolBoxInterface.h"
#include "ModuleReaders.h"
#include "SchemeEditRules.h"
#include "TVNCustom.h"
#include "TVNCustomLoading.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomPushButton.h"
#include "ToolBasicItem.h"
#include "ToolItemListWidget.h"
#include "YdAnswerGuard.h"
#include "YdControlManager.h"
#include "YdListenManager.h"
#include "YdMessageDefine.h"
#include "YdUtilInteface.h"
#include "YdWindowTickets.h"

namespace {

void SetSmallButtonLook(TVNCustomPushButton* button, const QString& normal, const QString& disabled)
{
    button->cSetBackgroundImage(normal, TVNCustom::StateNormal);
    button->cSetBackgroundImage(disabled, TVNCustom::StateDisabled);
    button->setFixedSize(32, 32);
    button->cSetBorderWidth(1, TVNCustom::EdgeAll);
    button->cSetBorderColor(QStringLiteral("#686D7E"), TVNCustom::EdgeAll, TVNCustom::StateNormal);
    for (int state : {int(TVNCustom::StateHover), int(TVNCustom::StatePressed)}) {
        button->cSetBorderColor(QStringLiteral("#447FE2"), TVNCustom::EdgeAll, state);
        button->cSetBackgroundColor(QStringLiteral("#2276A5FF"), state);
    }
    // Starts disabled; the list's SigCopyToolBtnEnable and SigDelToolBtnEnable signals turn it on
    // once a card can be copied or deleted.
    button->setEnabled(false);
    button->cSetControlClickEvent(true);
}

} // namespace

ToolApplicateWidget::ToolApplicateWidget(QWidget* parent)
    : TVNCustomWidget(parent)
{
    m_pBtnAdd = new TVNCustomPushButton(this);
    m_pBtnAdd->setObjectName(QStringLiteral("btnToolAdd"));
    m_pBtnAdd->cSetStyleSelector(QStringLiteral("OT_Btn_Add"));
    m_pBtnAdd->setFixedSize(32, 32);
    m_pBtnAdd->cSetControlClickEvent(true);
    m_pBtnCopy = new TVNCustomPushButton(this);
    m_pBtnCopy->setObjectName(QStringLiteral("btnToolCopy"));
    SetSmallButtonLook(m_pBtnCopy, QStringLiteral(":/Client/VextraClient/icon_tool_copy.png"),
                       QStringLiteral(":/Client/VextraClient/icon_tool_copy_dis.png"));
    m_pBtnDel = new TVNCustomPushButton(this);
    m_pBtnDel->setObjectName(QStringLiteral("btnToolDelete"));
    SetSmallButtonLook(m_pBtnDel, QStringLiteral(":/Client/VextraClient/ic_delete_normal.png"),
                       QStringLiteral(":/Client/VextraClient/ic_delete_disable.png"));
    m_pBtnClearAll = new TVNCustomPushButton(this);
    m_pBtnClearAll->setObjectName(QStringLiteral("btnToolClearAll"));
    m_pBtnClearAll->cSetFontSize(14);
    m_pBtnClearAll->cSetBackgroundColor(QStringLiteral("transparent"));
    m_pBtnClearAll->cSetBorderWidth(0, TVNCustom::EdgeAll);
    m_pBtnClearAll->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_ToolApplication_ClearAll_BtnText_Default"),
                                  TVNCustom::StateNormal);
    m_pBtnClearAll->cSetFontColor(QStringLiteral("#447FE2"), TVNCustom::StateHover);
    m_pBtnClearAll->cSetFontColor(QStringLiteral("#447FE2"), TVNCustom::StatePressed);
    m_pList = new ToolItemListWidget(false, this);
    m_pList->setFixedWidth(385);
    // The cards sit on the page's own background.
    m_pList->setFrameShape(QFrame::NoFrame);
    m_pList->setStyleSheet(QStringLiteral("QListWidget{background:transparent;border:none;}"));

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 20, 0);
    buttons->setSpacing(0);
    buttons->addWidget(m_pBtnAdd);
    buttons->addSpacing(14);
    buttons->addWidget(m_pBtnCopy);
    buttons->addSpacing(14);
    buttons->addWidget(m_pBtnDel);
    buttons->addStretch();
    buttons->addWidget(m_pBtnClearAll);
    buttons->addSpacing(10);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(24, 0, 4, 0);
    root->setSpacing(0);
    root->addSpacing(16);
    root->addLayout(buttons);
    root->addSpacing(16);
    root->addWidget(m_pList);

    connect(m_pBtnAdd, &QPushButton::clicked, this, &ToolApplicateWidget::OnBtnAddClicked);
    connect(m_pBtnCopy, &QPushButton::clicked, this, &ToolApplicateWidget::OnBtnCopyClicked);
    connect(m_pBtnDel, &QPushButton::clicked, this, &ToolApplicateWidget::OnBtnDelClicked);
    connect(m_pBtnClearAll, &QPushButton::clicked, this, &ToolApplicateWidget::OnBtnClearAllClicked);
    connect(m_pList, &ToolItemListWidget::SigCopyToolBtnEnable, this, &ToolApplicateWidget::OnCopyToolBtnEnable);
    connect(m_pList, &ToolItemListWidget::SigDelToolBtnEnable, this, &ToolApplicateWidget::OnDelToolBtnEnable);
    RetranslateUi();
    YdListenManager::Instance()->AddListener(this, 1);
}

ToolApplicateWidget::~ToolApplicateWidget() { YdListenManager::Instance()->RemoveListener(this); }

// The list is rebuilt from the camera, which drops whatever the user had opened on the cards.
void ToolApplicateWidget::Refresh() { m_pList->UpdateToolList(false); }

void ToolApplicateWidget::notify(int messageId, void* param)
{
    // Only a non-null parameter changes the mode; otherwise the last mode received is kept.
    if (messageId == YD_MSG_TOOL_ADD_MODE && param != nullptr)
        m_nAddMode = *static_cast<int*>(param);
}

void ToolApplicateWidget::OnBtnAddClicked()
{
    IYdToolBoxInterface* box = YdUtilInteface::GetToolBoxInterface();
    if (box == nullptr)
        return;
    const YdToolBox::BaseToolInfo tool = box->CreateTool(m_nAddMode, this, 0);
    // A negative id means no tool was made, and the scheme is then left unmodified.
    if (tool.nToolID < 0)
        return;
    YdUtilInteface::SetCurrentSchemeModified(true);
    TVNCustomLoading loading(tr("Loading..."));
    QCoreApplication::processEvents();
    // An "ifmodule" tool gets an empty branch condition entry before its card is shown.
    if (tool.strToolType == QLatin1String("ifmodule"))
        YdUtilInteface::GetBranchConditionMap()->insert(tool.nToolID, BRANCH_CONDITION_INFO());
    QListWidgetItem* item = ShowNewTool(box, tool, true);
    // The item may be null when ShowNewTool could not find the tool.
    m_pList->SelectItem(item, true, false);
    loading.Hide();
}

QListWidgetItem* ToolApplicateWidget::ShowNewTool(IYdToolBoxInterface* box, const YdToolBox::BaseToolInfo& tool,
                                                  bool openEditor)
{
    // The expected order is the list's current ids with the new id appended. With cards 3 and 5
    // and new tool 7, a camera list of 3, 5, 7 only appends one card. A camera list of 3, 7, 5
    // rebuilds the whole list instead.
    QList<int> expected;
    for (int r = 0; r < m_pList->count(); ++r)
        if (ToolBasicItem* card = m_pList->CardAt(r))
            expected.append(card->GetToolID());
    expected.append(tool.nToolID);
    QList<int> onCamera;
    for (const YdToolBox::BaseToolInfo& t : box->GetToolList(1))
        onCamera.append(t.nToolID);
    if (onCamera == expected)
        return m_pList->AddItem(tool, openEditor);
    // The camera put the tool elsewhere (a copy goes after its original): show its order.
    m_pList->UpdateToolList(false);
    for (int r = 0; r < m_pList->count(); ++r) {
        ToolBasicItem* card = m_pList->CardAt(r);
        if (card != nullptr && card->GetToolID() == tool.nToolID) {
            // In this path an "ifmodule" tool is never opened for editing.
            if (openEditor && tool.strToolType != QLatin1String("ifmodule"))
                card->EditTool(true);
            return m_pList->item(r);
        }
    }
    // Reached only if the camera's list no longer holds the new tool.
    return nullptr;
}

void ToolApplicateWidget::OnBtnCopyClicked()
{
    IYdDeviceControl* camera = YdWindowTickets::DeviceOf(this);
    IYdToolBoxInterface* box = YdUtilInteface::GetToolBoxInterface();
    // Stops unless the page has a device and the tool box still serves this page.
    if (camera == nullptr || box == nullptr || !YdWindowTickets::ToolBoxServes(this))
        return;
    const int id = m_pList->GetSelectedToolID();
    if (id < 0)
        return;
    const YdToolBox::BaseToolInfo copy = box->CopyTool(quint16(id));
    // A negative id is a failed copy, reported with the camera's last error text.
    if (copy.nToolID < 0) {
        TVNCustomMessageBox::error(this, camera->GetLastErrorText(), QString(), 1);
        return;
    }
    YdUtilInteface::SetCurrentSchemeModified(true);
    TVNCustomLoading loading(tr("Loading..."));
    QListWidgetItem* item = ShowNewTool(box, copy, false);
    m_pList->SelectItem(item, true, false);
    loading.Hide();
}

void ToolApplicateWidget::OnBtnDelClicked()
{
    // What reads the tool is emptied with it: the user says so first.
    const int selected = m_pList->SelectedDeletionID();
    // Computed before the deletion, while the tool still exists to look up.
    const QList<int> gone = ModuleReaders::Gone(YdWindowTickets::DeviceOf(this), selected);
    const QString question = m_pList->DeleteWarning();
    // The camera may load another scheme while the box is up: its tool of that number is not
    // the one asked about.
    YdAnswerGuard asked(this, YdWindowTickets::CameraOf(this));
    // An empty warning deletes without asking. Otherwise anything but answer 1, or a camera that
    // changed while the box was open, cancels.
    if (!question.isEmpty()
        && (TVNCustomMessageBox::ask(this, question, QString(), 3, QString(), true) != 1 || asked.Device() == nullptr))
        return;
    if (!YdWindowTickets::ToolBoxServes(this))
        return;
    // Conditions are cleared only when the list reports a deletion. They are refreshed, and the
    // modified flag and broadcast are sent, in every case that gets past the checks above.
    if (m_pList->DeleteSelectedTool() != -1)
        ModuleReaders::ForgetInConditions(gone);
    m_pList->RefreshBranchConditions();
    YdUtilInteface::SetCurrentSchemeModified(true);
    YdListenManager::Instance()->Broadcast(YD_MSG_MODULE_DELETED);
}

void ToolApplicateWidget::OnBtnClearAllClicked()
{
    // Protocols, result output rows and the custom logic that read a tool are emptied as well.
    IYdDeviceControl* camera = YdWindowTickets::DeviceOf(this);
    QList<int> tools;
    for (int r = 0; r < m_pList->count(); ++r)
        if (ToolBasicItem* card = m_pList->CardAt(r))
            tools.append(card->GetToolID());
    // Lists, in English or in the other language, what reads any tool now on the list, so the
    // question can say what else empties.
    const QStringList lines
        = ModuleReaders::Lines(camera, tools, TVNCustom::language() == TVNCustom::LanguageEnglish);
    const QString question = lines.isEmpty() ? tr("Clear all tools?")
                                             : tr("Clear all tools?") + QLatin1Char('\n') + tr("This also empties:")
                                                   + QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
    YdAnswerGuard asked(this, YdWindowTickets::CameraOf(this));
    // Unlike delete, clearing always asks.
    if (TVNCustomMessageBox::ask(this, question, QString(), 3, QString(), false) != 1 || asked.Device() == nullptr
        || !YdWindowTickets::ToolBoxServes(this))
        return;
    // The conditions go with their branches; those the camera kept stay.
    if (m_pList->ClearAll())
        YdUtilInteface::SetBranchConditionMap(BranchConditionMap());
    else
        m_pList->RefreshBranchConditions();
    YdUtilInteface::SetCurrentSchemeModified(true);
    YdListenManager::Instance()->Broadcast(YD_MSG_MODULE_DELETED);
}

void ToolApplicateWidget::OnCopyToolBtnEnable(bool enable) { m_pBtnCopy->setEnabled(enable); }

void ToolApplicateWidget::OnDelToolBtnEnable(bool enable) { m_pBtnDel->setEnabled(enable); }

void ToolApplicateWidget::showEvent(QShowEvent* event)
{
    TVNCustomWidget::showEvent(event);
    // Each showing starts with copy and delete disabled, until the list signals a card that allows
    // them.
    m_pBtnCopy->setEnabled(false);
    m_pBtnDel->setEnabled(false);
}

void ToolApplicateWidget::RetranslateUi()
{
    m_pBtnAdd->setToolTip(tr("Add"));
    m_pBtnCopy->setToolTip(tr("Copy"));
    m_pBtnDel->setToolTip(tr("Delete"));
    m_pBtnClearAll->setText(tr("Clear All"));
}

void ToolApplicateWidget::changeEvent(QEvent* event)
{
    // Retranslates before the base class handles the event, the reverse of SchemeEditWidget's
    // order.
    if (event->type() == QEvent::LanguageChange)
        RetranslateUi();
    TVNCustomWidget::changeEvent(event);
}
