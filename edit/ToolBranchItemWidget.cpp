/*
 * Implements the branch card: a ToolDragTree with one root item whose widget is the branch header,
 * and one child item per sub-tool, each holding a ToolItemWidget card. AddSubTool appends to
 * m_stToolInfo.lstChildren as it adds a child item, and MoveSubTool moves both the item and the
 * record. Every change to the children resets the card's fixed height and emits SigSizeChanged so
 * the list around it can resize the row. A move is checked against the branch condition map before
 * the camera is asked to reorder, while additions and deletions go through the tool box. The
 * selection, update and editor-closed signals of the sub-cards are routed through this card.
 */
#include "ToolBranchItemWidget.h"

#include <QBoxLayout>
#include <QPainter>

#include "BranchCtrConditionEditWindow.h"
#include "FailureText.h"
#include "IYdDeviceControl.h"
#include "IYdToolBoxInterface.h"
#include "SchemeEditRules.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustom.h"
#include "ToolBranchRootWidget.h"
#include "ToolDragTree.h"
#include "ToolItemWidget.h"
#include "YdControlManager.h"
#include "YdListenManager.h"
#include "YdUtilInteface.h"
#include "YdWindowTickets.h"

ToolBranchItemWidget::ToolBranchItemWidget(const YdToolBox::BaseToolInfo& tool, QWidget* parent, int mode)
    : ToolBasicItem(tool, parent, mode | 4)
{
    InitUI();
    connect(this, &ToolBasicItem::SigUpdate, this, &ToolBasicItem::OnUpdate);
    // Registered on the bus so that notify receives the add-mode and tool-list messages; the
    // destructor removes it.
    YdListenManager::Instance()->AddListener(this, 1);
    // Mouse tracking lets mouseMoveEvent set tooltips without a button held down.
    setMouseTracking(true);
}

ToolBranchItemWidget::~ToolBranchItemWidget() { YdListenManager::Instance()->RemoveListener(this); }

void ToolBranchItemWidget::InitUI()
{
    m_pTree = new ToolDragTree(this);
    m_pLayout = new QVBoxLayout(this);
    m_pRootItem = new QTreeWidgetItem(m_pTree);
    m_pRootWidget = new ToolBranchRootWidget(m_stToolInfo, this);
    // With no header, m_pRootItem and m_pRootWidget stay null; later methods check them, and
    // GetCardSize falls back to a height of 63.
    if (!m_pRootWidget->IsValid()) {
        // Without the module-parameter menu there is no header and no sub-tool is shown.
        delete m_pRootWidget;
        m_pRootWidget = nullptr;
        delete m_pRootItem;
        m_pRootItem = nullptr;
        m_pTree->hide();
        return;
    }
    m_pRootWidget->SetPageMode(IsEditPage());
    m_pRootWidget->setFixedHeight(63);
    m_pRootWidget->installEventFilter(this);

    m_pTree->setExpandsOnDoubleClick(false);
    bool drag = IsEditPage();
    // Drag and drop is on only on the editing page, and is turned off for camera model types 6 and
    // 7.
    if (IYdDeviceControl* camera = YdWindowTickets::DeviceOf(this)) {
        const int model = camera->GetDeviceModelType();
        if (model == 6 || model == 7)
            drag = false;
    }
    m_pTree->setDragEnabled(drag);
    m_pTree->setAcceptDrops(drag);
    m_pTree->setDragDropMode(drag ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
    m_pTree->setItemsExpandable(IsEditPage());
    setAttribute(Qt::WA_TranslucentBackground);
    // ToolType is a style property. On the run page RefreshHeight later switches it to
    // RunButNoItem when the branch has no sub-tools.
    m_pTree->setProperty("ToolType", IsEditPage() ? QStringLiteral("Edit") : QStringLiteral("Run"));
    m_pTree->setIndentation(IsEditPage() ? 18 : 12);
    // the sub-tools' cards take the branch's width but for a narrow margin
    m_pLayout->setContentsMargins(IsEditPage() ? 10 : 12, 5, IsEditPage() ? 8 : 10, 0);
    m_pTree->setStyleSheet(TVNCustom::readFileContent(QStringLiteral(":/Client/QSS/CustomTreeWidget_OT.qss")));
    m_pTree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pTree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pTree->setHeaderHidden(true);
    m_pLayout->setSpacing(0);
    m_pLayout->addWidget(m_pTree);

    LoadSubTools(m_stToolInfo);
    RefreshHeight();

    connect(m_pRootWidget, &ToolBranchRootWidget::SigAddBranchSubItemClicked, this, &ToolBranchItemWidget::OnAddBranchSubItem);
    connect(m_pRootWidget, &ToolBranchRootWidget::SigEditBranchSubItemClicked, this, &ToolBranchItemWidget::OnEdit);
    connect(m_pTree, &QTreeWidget::itemExpanded, this, &ToolBranchItemWidget::OnItemExpandChanged);
    connect(m_pTree, &QTreeWidget::itemCollapsed, this, &ToolBranchItemWidget::OnItemExpandChanged);
    connect(m_pTree, &QTreeWidget::itemClicked, this, &ToolBranchItemWidget::OnItemClicked);
    connect(m_pTree, &ToolDragTree::SigCardReplaced, this, &ToolBranchItemWidget::ConnectSubCard);
    connect(m_pTree, &ToolDragTree::SigMoveRequested, this, &ToolBranchItemWidget::MoveSubTool);
}

void ToolBranchItemWidget::LoadSubTools(const YdToolBox::BaseToolInfo& tool)
{
    if (m_pTree == nullptr || m_pRootWidget == nullptr || m_pRootItem == nullptr)
        return;
    m_pTree->setColumnCount(1);
    m_pTree->addTopLevelItem(m_pRootItem);
    m_pTree->setItemWidget(m_pRootItem, 0, m_pRootWidget);
    m_pRootItem->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    // Copied before lstChildren is cleared because InitUI passes m_stToolInfo itself; AddSubTool
    // then appends each child back in the same order.
    const QList<YdToolBox::BaseToolInfo> children = tool.lstChildren;
    m_stToolInfo.lstChildren.clear();
    for (const YdToolBox::BaseToolInfo& child : children)
        AddSubTool(child, false);
    m_pRootItem->setExpanded(true);
}

void ToolBranchItemWidget::ConnectSubCard(QTreeWidgetItem* item, ToolItemWidget* card)
{
    // whether the branch is lit depends on its tools' choice too
    connect(card, &ToolBasicItem::SigUpdate, this, &ToolBasicItem::OnUpdate, Qt::UniqueConnection);
    connect(card, &ToolBasicItem::SigEditorClosed, this, &ToolBasicItem::SigEditorClosed, Qt::UniqueConnection);
    // A sub-card's select request is ignored while its editor is open. Otherwise the card is
    // selected and its item becomes current, with a rerun request.
    connect(card, &ToolBasicItem::SigSelectItem, this, [this, item, card]() {
        if (card->IsEditorOpen())
            return;
        emit SigSelectBranchChildItem(true);
        card->SetSelected(true);
        SelectSubItem(item, 0, true);
    });
}

void ToolBranchItemWidget::AddSubTool(const YdToolBox::BaseToolInfo& tool, bool bNewTool)
{
    m_stToolInfo.lstChildren.append(tool);
    // Created without a parent. setItemWidget then places it in the tree, and m_nMode carries the
    // branch bit on to the sub-card.
    auto* card = new ToolItemWidget(tool, nullptr, m_nMode);
    auto* item = new QTreeWidgetItem();
    item->setSizeHint(0, card->GetCardSize());
    ConnectSubCard(item, card);
    m_pRootItem->addChild(item);
    m_pTree->setItemWidget(item, 0, card);
    RefreshHeight();
    // A new tool opens its editor at once, and its item is selected without a separate rerun
    // request.
    if (bNewTool) {
        card->EditTool(true);
        SelectSubItem(item, 0, false);
    }
    emit SigSizeChanged();
}

bool ToolBranchItemWidget::MoveSubTool(int from, int to)
{
    ToolItemWidget* card = SubCard(from);
    IYdDeviceControl* camera = YdWindowTickets::DeviceOf(this);
    // Returns false with nothing changed when there is no card at from or no camera, when from
    // equals to, or when to is out of range.
    if (card == nullptr || camera == nullptr || from == to || to < 0 || to >= SubToolCount())
        return false;
    const int id = card->GetToolID();
    const QString name = card->DisplayName() + QLatin1Char(' ') + QString::number(id);
    // The branch's tools run in their order: a condition may only read one that runs before it.
    QList<SchemeEditRules::ToolBlock> order;
    for (int r = 0; r < SubToolCount(); ++r)
        if (ToolItemWidget* c = SubCard(r))
            order.append({c->GetToolID(), {}});
    // The order after the move is checked before the camera is touched. A branch ID of 0 or more
    // names the condition the move would break.
    const SchemeEditRules::ConditionRead broken = SchemeEditRules::BrokenCondition(
        SchemeEditRules::Moved(order, from, to), *YdUtilInteface::GetBranchConditionMap());
    if (broken.branch >= 0) {
        auto nameOf = [this](int tool) {
            for (int r = 0; r < SubToolCount(); ++r)
                if (ToolItemWidget* c = SubCard(r); c != nullptr && c->GetToolID() == tool)
                    return c->DisplayName() + QLatin1Char(' ') + QString::number(tool);
            return QString::number(tool);
        };
        // said after the drop: Qt's drag code returns into this card's tree, which the list may
        // rebuild while a box is up
        TVNCustomMessageBox::warningLater(
            this, tr("%1 could not be moved: the condition of %2 reads %3, which must run before the branch.")
                      .arg(name, nameOf(broken.branch), nameOf(broken.source)));
        return false;
    }
    // The camera moves the current module by a relative step, so moving row 3 to row 1 sends -2.
    // The chain stops at the first call that fails.
    const bool moved = camera->SetCurrentModule(id) && camera->SetIntValue("OtAdjustModuleSeq", to - from)
                       && camera->ExecuteCommand("CommandAdjustModule");
    if (!moved) {
        // The branch must not show an order the camera does not have: reload it, then say why.
        const QString reason = camera->GetLastErrorText();
        ReloadSubTools();
        TVNCustomMessageBox::warningLater(this, tr("%1 could not be moved: %2.").arg(name, FailureText::Reason(reason)));
        return false;
    }
    YdUtilInteface::SetCurrentSchemeModified(true);
    // The tree changes only after the camera succeeds: the item at from becomes current and moves
    // to to, the record moves the same way, and the moved card is selected without a rerun.
    m_pTree->setCurrentItem(m_pRootItem->child(from));
    m_pTree->MoveCurrentTo(to);
    m_stToolInfo.lstChildren.move(from, to);
    SelectSubItem(m_pRootItem->child(to), 0, false);
    return true;
}

void ToolBranchItemWidget::ReloadSubTools()
{
    IYdToolBoxInterface* box = YdUtilInteface::GetToolBoxInterface();
    if (box == nullptr || m_pRootItem == nullptr)
        return;
    // Rows are removed from last to first so each remaining child index stays valid.
    for (int r = SubToolCount() - 1; r >= 0; --r) {
        QTreeWidgetItem* item = m_pRootItem->child(r);
        if (auto* card = qobject_cast<ToolBasicItem*>(m_pTree->itemWidget(item, 0))) {
            card->LeaveBus();
            card->hide(); // deleted later: not shown meanwhile
        }
        m_pTree->removeItemWidget(item, 0);
        delete item;
    }
    m_stToolInfo.lstChildren.clear();
    // The camera's list is searched for this branch by ID, and its children are added in the
    // camera's order. If the branch is no longer in the list it stays empty.
    for (const YdToolBox::BaseToolInfo& tool : box->GetToolList(1))
        if (tool.nToolID == m_stToolInfo.nToolID)
            for (const YdToolBox::BaseToolInfo& child : tool.lstChildren)
                AddSubTool(child, false);
    RefreshHeight();
    emit SigSizeChanged();
}

int ToolBranchItemWidget::SubToolCount() const { return m_pRootItem != nullptr ? m_pRootItem->childCount() : 0; }

// Null for a row out of range or for a branch without a header.
ToolItemWidget* ToolBranchItemWidget::SubCard(int row) const
{
    if (m_pRootItem == nullptr || row < 0 || row >= m_pRootItem->childCount())
        return nullptr;
    return qobject_cast<ToolItemWidget*>(m_pTree->itemWidget(m_pRootItem->child(row), 0));
}

void ToolBranchItemWidget::OnAddBranchSubItem()
{
    IYdToolBoxInterface* box = YdUtilInteface::GetToolBoxInterface();
    if (box == nullptr || m_pRootItem == nullptr)
        return;
    // Uses the add mode most recently received on the bus; a negative ID means no tool was
    // created.
    const YdToolBox::BaseToolInfo tool = box->CreateTool(m_nAddMode, this, m_stToolInfo.nToolID);
    if (tool.nToolID < 0)
        return;
    YdUtilInteface::SetCurrentSchemeModified(true);
    AddSubTool(tool, true);
    emit SigSelectBranchChildItem(true);
}

void ToolBranchItemWidget::OnEdit()
{
    auto* dialog = new BranchCtrConditionEditWindow(m_stToolInfo, this);
    QPointer<BranchCtrConditionEditWindow> guard(dialog);
    YdUtilInteface::SetCurrentModuleID(m_stToolInfo.nToolID);
    const bool named = connect(dialog, &BranchCtrConditionEditWindow::SigNameChanged, this,
                               &ToolBranchItemWidget::OnCustomNameChanged);
    // Both connections must succeed, which also needs a header widget. Otherwise the dialog is
    // never shown but is still deleted.
    const bool updated = m_pRootWidget != nullptr
                         && connect(dialog, &BranchCtrConditionEditWindow::SigUpdateBranchCondition, m_pRootWidget,
                                    &ToolBranchRootWidget::SlotUpdateBranchCondition);
    if (named && updated) {
        // The dialog hides itself for the position-correction dialog and asks to come back.
        dialog->exec();
        // The guard ends the loop if the dialog was destroyed while it ran.
        while (!guard.isNull() && guard->ShowAgainRequested()) {
            guard->ClearShowAgain();
            guard->exec();
        }
    }
    // delete on a null pointer does nothing, so a dialog already gone is not deleted twice.
    delete guard.data();
    if (IsEditPage())
        emit SigEditorClosed(m_stToolInfo.nToolID);
}

void ToolBranchItemWidget::OnCustomNameChanged(QString strName)
{
    if (m_pRootWidget == nullptr)
        return;
    // The name is stored both in the record and in the header, and the header then redraws it.
    m_stToolInfo.strCustomName = strName;
    m_pRootWidget->SetCustomName(strName);
    m_pRootWidget->RefreshName();
}

void ToolBranchItemWidget::UpdateConditionText()
{
    if (m_pRootWidget != nullptr)
        m_pRootWidget->UpdateConditionText();
}

void ToolBranchItemWidget::OnItemClicked(QTreeWidgetItem* item, int column)
{
    // Clicking a sub-card toggles it. The first click selects it and makes its item current; a
    // second click clears the card and passes a null item, which resets the current module.
    if (auto* card = qobject_cast<ToolBasicItem*>(m_pTree->itemWidget(item, 0))) {
        if (card->IsEditorOpen())
            return;
        const bool select = !card->IsSelected();
        emit SigSelectBranchChildItem(select);
        card->SetSelected(select);
        SelectSubItem(select ? item : nullptr, column, select);
        return;
    }
    // Any other row is the header row, and clicking it selects the branch itself.
    emit SigSelectBranchTitle();
    SelectSubItem(item, column, true);
}

void ToolBranchItemWidget::SelectSubItem(QTreeWidgetItem* item, int, bool bRequestRun)
{
    if (m_pTree == nullptr || m_pRootItem == nullptr)
        return;
    if (item == nullptr) {
        // The current module becomes -1 on the editing page or -2 on the run page, and the tree's
        // current item is left as it was.
        YdUtilInteface::SetCurrentModuleID(IsEditPage() ? -1 : -2);
        return;
    }
    // Every sub-card is cleared first, so at most one stays selected. An item whose widget is not
    // a ToolBasicItem keeps the current module.
    for (int r = 0; r < SubToolCount(); ++r)
        if (ToolItemWidget* c = SubCard(r))
            c->SetSelected(false);
    int module = YdUtilInteface::GetCurrentModuleID();
    if (auto* card = qobject_cast<ToolBasicItem*>(m_pTree->itemWidget(item, 0))) {
        card->SetSelected(true);
        module = card->GetToolID();
    }
    m_pTree->setCurrentItem(item);
    // Only a real change of module is set, and a base-image rerun is broadcast only on the editing
    // page when bRequestRun is true.
    if (module != YdUtilInteface::GetCurrentModuleID()) {
        YdUtilInteface::SetCurrentModuleID(module);
        if (IsEditPage() && bRequestRun) {
            bool runAgain = true;
            YdListenManager::Instance()->Broadcast(YD_MSG_REQ_RUN_BASE_IMAGE, &runAgain);
        }
    }
}

void ToolBranchItemWidget::OnItemExpandChanged(QTreeWidgetItem*)
{
    RefreshHeight();
    emit SigSizeChanged();
}

void ToolBranchItemWidget::RefreshHeight()
{
    setFixedHeight(GetCardSize().height());
    if (!IsEditPage() && m_pTree != nullptr)
        m_pTree->setProperty("ToolType", SubToolCount() > 0 ? QStringLiteral("Run") : QStringLiteral("RunButNoItem"));
}

QSize ToolBranchItemWidget::GetCardSize() const
{
    // An expanded editing-page branch with 3 sub-tools is 366 wide and 81 + 3 × 88 = 345 high.
    // Collapsed it is 81 high, and without a header 63.
    const int width = IsEditPage() ? 366 : 446;
    if (m_pRootItem == nullptr)
        return QSize(width, 63);
    if (!m_pRootItem->isExpanded())
        return QSize(width, 81);
    return QSize(width, 81 + SubToolCount() * (IsEditPage() ? 88 : 84));
}

void ToolBranchItemWidget::SetSelected(bool selected)
{
    // Clearing the branch clears every sub-card, while selecting the branch leaves them as they
    // are.
    if (!selected)
        for (int r = 0; r < SubToolCount(); ++r)
            if (ToolItemWidget* c = SubCard(r))
                c->SetSelected(false);
    ToolBasicItem::SetSelected(selected);
}

void ToolBranchItemWidget::SetRunResult(const MODULE_RESULT& result)
{
    // The base call fills m_nResult first. Status 2 goes through the virtual ResetRunResult, which
    // also resets every sub-card, and then leaves m_nResult at -1, so the header below shows a red
    // "--".
    ToolBasicItem::SetRunResult(result);
    if (IsEditPage() || m_pRootWidget == nullptr || result.nModuleID != m_stToolInfo.nToolID)
        return;
    QColor colour(Qt::lightGray);
    QString text = QStringLiteral("--");
    // Status 0 gives a grey "--". Otherwise result 1 gives a green OK, 0 a red NG, and any other
    // value a red "--". m_strValue takes the header's text so the tooltip matches it.
    if (result.nSingleStatus != 0) {
        if (m_nResult == 1) {
            colour = Qt::green;
            text = QStringLiteral("OK");
        } else {
            colour = Qt::red;
            text = m_nResult == 0 ? QStringLiteral("NG") : QStringLiteral("--");
        }
    }
    m_strValue = text;
    m_pRootWidget->SetResultText(colour, text);
}

void ToolBranchItemWidget::ResetRunResult()
{
    ToolBasicItem::ResetRunResult();
    // On the run page the header goes back to a grey "--"; the sub-cards are then reset as well.
    if (!IsEditPage() && m_pRootWidget != nullptr) {
        m_strValue = QStringLiteral("--");
        m_pRootWidget->SetResultText(QColor(Qt::lightGray), m_strValue);
    }
    for (int r = SubToolCount() - 1; r >= 0; --r)
        if (ToolItemWidget* c = SubCard(r))
            c->ResetRunResult();
}

void ToolBranchItemWidget::SetSubToolResults(const QVector<MODULE_RESULT>& results)
{
    // Each sub-card takes the first result carrying its tool ID. A sub-card with no result is
    // reset on the run page and keeps its last result on the editing page.
    for (int r = 0; r < SubToolCount(); ++r) {
        ToolItemWidget* c = SubCard(r);
        if (c == nullptr)
            continue;
        const MODULE_RESULT* found = nullptr;
        for (const MODULE_RESULT& m : results)
            if (m.nModuleID == c->GetToolID()) {
                found = &m;
                break;
            }
        if (found != nullptr)
            c->SetRunResult(*found);
        else if (!IsEditPage())
            c->ResetRunResult();
    }
}

void ToolBranchItemWidget::SelectSubTool(int toolId)
{
    // Marks matching cards without clearing the others or changing the current item or module.
    for (int r = 0; r < SubToolCount(); ++r)
        if (ToolItemWidget* c = SubCard(r))
            if (c->GetToolID() == toolId) {
                c->SetSelected(true);
                c->update();
            }
}

bool ToolBranchItemWidget::HasSelectedSubTool() const
{
    for (int r = 0; r < SubToolCount(); ++r)
        if (ToolItemWidget* c = SubCard(r))
            if (c->IsSelected())
                return true;
    return false;
}

int ToolBranchItemWidget::GetSelectedSubToolID() const
{
    if (m_pTree == nullptr)
        return -1;
    // -1 when the current item's widget is not a ToolItemWidget.
    auto* c = qobject_cast<ToolItemWidget*>(m_pTree->itemWidget(m_pTree->currentItem(), 0));
    return c != nullptr ? c->GetToolID() : -1;
}

bool ToolBranchItemWidget::RemoveSubItem(QTreeWidgetItem* item, bool last)
{
    IYdToolBoxInterface* box = YdUtilInteface::GetToolBoxInterface();
    auto* card = item != nullptr ? qobject_cast<ToolBasicItem*>(m_pTree->itemWidget(item, 0)) : nullptr;
    if (box == nullptr || card == nullptr)
        return false;
    // The tool box gets the ID and the last flag. The card then leaves the bus and is hidden
    // before its item is deleted, and lstChildren is not changed here.
    box->DeleteTool(card->GetToolID(), last);
    card->LeaveBus();
    card->hide(); // deleted later: not shown meanwhile
    m_pTree->removeItemWidget(item, 0);
    delete item;
    RefreshHeight();
    emit SigSizeChanged();
    return true;
}

void ToolBranchItemWidget::DeleteSelectedSubTool()
{
    if (m_pRootItem == nullptr)
        return;
    // The index is taken before removal. The selection then moves to the row above, or to row 0,
    // so deleting row 2 of 4 selects row 1.
    const int index = m_pRootItem->indexOfChild(m_pTree->currentItem());
    if (RemoveSubItem(m_pTree->currentItem(), true) && SubToolCount() > 0)
        SelectSubItem(m_pRootItem->child(qMax(index - 1, 0)), 0, true);
    emit SigSizeChanged();
}

void ToolBranchItemWidget::DeleteSubTools()
{
    // Rows go from last to first so child indexes stay valid, and only the call for row 0 passes
    // last as true.
    for (int r = SubToolCount() - 1; r >= 0; --r)
        RemoveSubItem(m_pRootItem->child(r), r == 0);
}

void ToolBranchItemWidget::notify(int messageId, void* param)
{
    if (messageId == YD_MSG_TOOL_ADD_MODE) {
        if (param == nullptr)
            return;
        // The add mode arrives as a pointer to an int; a null pointer is ignored. Every message
        // then goes on to the base handler.
        m_nAddMode = *static_cast<int*>(param);
    }
    ToolBasicItem::notify(messageId, param);
}

void ToolBranchItemWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(Qt::NoPen);
    // The branch itself chosen (not one of its tools) is lit as a chosen card is: a second click
    // that unchooses it, and so disables Delete, is seen.
    const bool chosen = IsSelected() && !HasSelectedSubTool();
    QBrush brush = TVNCustom::getDataBaseColor(chosen ? QStringLiteral("Color_ToolBranchItem_SelectedBg")
                                                      : QStringLiteral("Color_ToolBranchItem_Bg"));
    // Colours are looked up by name. A name with no entry gives NoBrush, and fixed fallback
    // colours are used instead.
    if (brush.style() == Qt::NoBrush)
        brush = chosen ? QColor(0x3d, 0x43, 0x4b) : QColor(0x2b, 0x2e, 0x33);
    p.setBrush(brush);
    // The band leaves a 5-pixel strip above and a 10-pixel strip below; on the editing page it
    // spans the full 366-pixel width.
    if (IsEditPage())
        p.drawRect(QRect(QPoint(0, 5), QPoint(365, height() - 11)));
    else
        p.drawRect(QRect(QPoint(3, 5), QPoint(448, height() - 11)));
}
