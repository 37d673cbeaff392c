/*
 * Shows the scheme's tools as a vertical list of cards, on either the run page or the editing
 * page: a branch card for each tool of the branch type and a plain card for the others.
 * UpdateToolList rebuilds all cards from the tool box's list and selects the current module.
 * SelectItem keeps the card highlight, the current row, the current module ID and the copy and
 * delete button signals in step. Scheme results arrive through notify and are matched to cards by
 * module ID. On the editing page cards are reordered by drag and drop: MoveTool checks branch
 * conditions, rebuilds the cards in the new order, writes the move to the camera, and reloads the
 * list if the camera fails.
 */
#include "ToolItemListWidget.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QScrollBar>

#include "FailureText.h"
#include "IYdDeviceControl.h"
#include "IYdToolBoxInterface.h"
#include "ModuleReaders.h"
#include "TVNCustom.h"
#include "TVNCustomMessageBox.h"
#include "ToolBranchItemWidget.h"
#include "ToolCardDrag.h"
#include "ToolItemListDelegate.h"
#include "ToolItemWidget.h"
#include "YdControlManager.h"
#include "YdCoreLog.h"
#include "YdListenManager.h"
#include "YdUtilInteface.h"
#include "YdWindowTickets.h"
#include "YdWriteTicket.h"

namespace {

// Tools of this type get a ToolBranchItemWidget with its own sub-tool tree. All other tools get a
// plain card.
bool IsBranchType(const QString& type) { return type == QLatin1String("ifmodule"); }

// Once a camera of these models was listed, no card is dragged any more in this process.
bool g_dragLocked = false;

} // namespace

const char* const ToolItemListWidget::kDragFormat = "OTZRNDragToolWidgetFormat";

ToolItemListWidget::ToolItemListWidget(bool bRunPage, QWidget* parent)
    : TVNCustomListWidget(parent), m_bRunPage(bRunPage)
{
    setFlow(QListView::TopToBottom);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(false);
    // The run page neither starts nor accepts drags.
    setDragDropMode(bRunPage ? QAbstractItemView::NoDragDrop : QAbstractItemView::DragDrop);
    setDragEnabled(!bRunPage);
    setAcceptDrops(!bRunPage);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalScrollBar()->setProperty("Type", QStringLiteral("ToolList"));
    verticalScrollBar()->setStyleSheet(TVNCustom::readFileContent(QStringLiteral(":/Client/QSS/CustomScrollBar_DarkBlack_OT.qss")));
    setItemDelegate(new ToolItemListDelegate(this));
    connect(this, &QListWidget::itemClicked, this, &ToolItemListWidget::OnItemClicked);
    // Registers for broadcast messages, which arrive through notify. The destructor removes the
    // listener.
    YdListenManager::Instance()->AddListener(this, 1);
}

ToolItemListWidget::~ToolItemListWidget() { YdListenManager::Instance()->RemoveListener(this); }

ToolBasicItem* ToolItemListWidget::Card(QListWidgetItem* item) const
{
    return item != nullptr ? qobject_cast<ToolBasicItem*>(itemWidget(item)) : nullptr;
}

ToolBasicItem* ToolItemListWidget::CardAt(int row) const { return Card(item(row)); }

// One block per row: the top-level tool's ID (−1 for a row without a card) and, for a branch, its
// sub-tools' IDs in tree order. MoveTool checks its candidate orders against these blocks.
QList<SchemeEditRules::ToolBlock> ToolItemListWidget::Blocks() const
{
    QList<SchemeEditRules::ToolBlock> order;
    for (int r = 0; r < count(); ++r) {
        ToolBasicItem* card = CardAt(r);
        SchemeEditRules::ToolBlock block;
        block.id = card != nullptr ? card->GetToolID() : -1;
        if (auto* branch = qobject_cast<ToolBranchItemWidget*>(card))
            for (int c = 0; c < branch->SubToolCount(); ++c)
                if (ToolBasicItem* sub = branch->SubCard(c))
                    block.children.append(sub->GetToolID());
        order.append(block);
    }
    return order;
}

// Looks through top-level cards first, then inside each branch. For example, ID 7 gives "<name>
// 7". An ID that no card has gives just "7".
QString ToolItemListWidget::ToolName(int id) const
{
    for (int r = 0; r < count(); ++r) {
        ToolBasicItem* card = CardAt(r);
        if (card == nullptr)
            continue;
        if (card->GetToolID() == id)
            return card->DisplayName() + QLatin1Char(' ') + QString::number(id);
        if (auto* branch = qobject_cast<ToolBranchItemWidget*>(card))
            for (int c = 0; c < branch->SubToolCount(); ++c)
                if (ToolBasicItem* sub = branch->SubCard(c); sub != nullptr && sub->GetToolID() == id)
                    return sub->DisplayName() + QLatin1Char(' ') + QString::number(id);
    }
    return QString::number(id);
}

// A branch's selected sub-tool takes precedence over the branch itself. With no current card the
// result is −1.
int ToolItemListWidget::SelectedDeletionID() const
{
    ToolBasicItem* card = Card(currentItem());
    if (card == nullptr)
        return -1;
    if (auto* branch = qobject_cast<ToolBranchItemWidget*>(card); branch != nullptr && branch->HasSelectedSubTool())
        return branch->GetSelectedSubToolID();
    return card->GetToolID();
}

QString ToolItemListWidget::DeleteWarning() const
{
    const int id = SelectedDeletionID();
    // With nothing selected there is no warning text.
    if (id < 0)
        return QString();
    return ModuleReaders::Question(YdWindowTickets::DeviceOf(this), id,
                                   TVNCustom::language() == TVNCustom::LanguageEnglish);
}

void ToolItemListWidget::DetachCard(QListWidgetItem* item)
{
    ToolBasicItem* card = Card(item);
    if (card == nullptr)
        return;
    card->LeaveBus();
    // Deleted once the event loop is back at this level: a box's loop meanwhile (the switch's
    // "Scheme Switch Success.") would still show it among the new cards.
    card->hide();
    removeItemWidget(item); // deletes the card later
}

// Linear search. The lambdas below use it to find a card's row again and do nothing once the row
// is gone.
QListWidgetItem* ToolItemListWidget::ItemOf(const ToolBasicItem* card) const
{
    for (int r = 0; r < count(); ++r)
        if (Card(item(r)) == card)
            return item(r);
    return nullptr;
}

ToolBasicItem* ToolItemListWidget::MakeCard(QListWidgetItem* item, const YdToolBox::BaseToolInfo& tool)
{
    const int mode = m_bRunPage ? 1 : 2;
    ToolBasicItem* card = nullptr;
    if (IsBranchType(tool.strToolType)) {
        auto* branch = new ToolBranchItemWidget(tool, this, mode);
        // A click on a branch header selects the branch's row and re-emits itemClicked, so
        // OnItemClicked handles it like a click on the row itself, including toggling it off.
        connect(branch, &ToolBranchItemWidget::SigSelectBranchTitle, this, [this, branch]() {
            if (QListWidgetItem* it = ItemOf(branch)) {
                setCurrentItem(it);
                emit itemClicked(it);
            }
        });
        // Selecting a sub-tool clears any other card's highlight and makes the branch's row
        // current. Copy is always disabled for sub-tools, and delete follows the selection.
        connect(branch, &ToolBranchItemWidget::SigSelectBranchChildItem, this, [this, branch](bool selected) {
            if (selected) {
                ToolBasicItem* current = Card(currentItem());
                if (current != nullptr && current != branch)
                    current->SetSelected(false);
                setCurrentItem(ItemOf(branch));
            }
            emit SigCopyToolBtnEnable(false);
            emit SigDelToolBtnEnable(selected);
        });
        card = branch;
    } else {
        card = new ToolItemWidget(tool, this, mode);
    }
    // The row's height comes from the card. It is updated again whenever the card signals a size
    // change, for example when a branch grows.
    item->setSizeHint(card->GetCardSize());
    connect(card, &ToolBasicItem::SigSizeChanged, this, [this, card]() {
        if (QListWidgetItem* it = ItemOf(card))
            it->setSizeHint(card->GetCardSize());
    });
    connect(card, &ToolBasicItem::SigSelectItem, this, [this, card]() {
        QListWidgetItem* it = ItemOf(card);
        if (it == nullptr)
            return;
        setCurrentItem(it);
        // While the card's editor is open, the row becomes current but the selection logic is
        // skipped. Otherwise the selection notifies, which may request a run.
        if (!card->IsEditorOpen())
            SelectItem(it, true, false);
    });
    // An editor that ends gives the step back to the whole scheme: no tool chosen, so no tool's
    // shapes stay on the picture and the view's badge gives the scheme's verdict.
    connect(card, &ToolBasicItem::SigEditorClosed, this, [this](int toolId) {
        // Only on the editing page, and only when the closed editor belongs to the current module.
        if (m_bRunPage || YdUtilInteface::GetCurrentModuleID() != toolId)
            return;
        for (int r = 0; r < count(); ++r)
            if (ToolBasicItem* c = CardAt(r))
                c->SetSelected(false);
        setCurrentItem(nullptr);
        SelectItem(nullptr, false, false);
        bool runAgain = true;
        YdListenManager::Instance()->Broadcast(YD_MSG_REQ_RUN_BASE_IMAGE, &runAgain);
    });
    setItemWidget(item, card);
    return card;
}

QListWidgetItem* ToolItemListWidget::AddItem(const YdToolBox::BaseToolInfo& tool, bool select)
{
    auto* item = new QListWidgetItem(this);
    ToolBasicItem* card = MakeCard(item, tool);
    // A new branch is added without being opened in an editor or selected. Any other new tool
    // opens its editor and is selected without a run request.
    if (select && !IsBranchType(tool.strToolType)) {
        card->EditTool(true);
        SelectItem(item, false, false);
    }
    return item;
}

void ToolItemListWidget::UpdateToolList(bool forceRunPageReset)
{
    // The cards are the scheme's loaded now, of the camera shown now: a drop or a card's action
    // once the camera switched, or another camera became current, is for no other.
    YdWindowTickets::MarkSchemePart(this);
    if (!m_bRunPage) {
        IYdDeviceControl* camera = YdWindowTickets::DeviceOf(this);
        if (camera != nullptr) {
            const int model = camera->GetDeviceModelType();
            if (model == 6 || model == 7)
                g_dragLocked = true;
        }
        // The drag settings are reapplied on every rebuild, so once the lock is set, every later
        // list stays without drag.
        const bool drag = !g_dragLocked;
        setDragEnabled(drag);
        setAcceptDrops(drag);
        setDragDropMode(drag ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
    }
    IYdToolBoxInterface* box = YdUtilInteface::GetToolBoxInterface();
    // Without a tool box the existing cards are left as they are.
    if (box == nullptr)
        return;
    const QList<YdToolBox::BaseToolInfo> tools = box->GetToolList(1);
    const int current = YdUtilInteface::GetCurrentModuleID();
    // Each card is hidden and taken off the bus before clear() deletes the rows.
    for (int r = 0; r < count(); ++r)
        DetachCard(item(r));
    clear();
    QListWidgetItem* select = nullptr;
    for (const YdToolBox::BaseToolInfo& tool : tools) {
        QListWidgetItem* added = AddItem(tool, false);
        // The row of the current module is remembered. If no tool matches, SelectItem(nullptr)
        // resets the current module.
        if (tool.nToolID == current)
            select = added;
    }
    SelectItem(select, false, forceRunPageReset);
}

void ToolItemListWidget::ResetCurrentModule(bool forceRunPageReset)
{
    // On the editing page the current module is always reset. On the run page it is reset only
    // when forced or when the view state is 0; otherwise it stays unchanged.
    if (!m_bRunPage)
        YdUtilInteface::SetCurrentModuleID(-1);
    else if (forceRunPageReset || YdUtilInteface::GetViewState() == 0)
        YdUtilInteface::SetCurrentModuleID(-2);
}

void ToolItemListWidget::SelectItem(QListWidgetItem* item, bool notify, bool forceRunPageReset)
{
    if (item == nullptr) {
        ResetCurrentModule(forceRunPageReset);
        emit SigCopyToolBtnEnable(false);
        emit SigDelToolBtnEnable(false);
        return;
    }
    // Every highlight is cleared before one is set, so at most one top-level card stays selected.
    for (int r = 0; r < count(); ++r)
        if (ToolBasicItem* c = CardAt(r))
            c->SetSelected(false);
    ToolBasicItem* card = Card(item);
    if (card != nullptr)
        card->SetSelected(true);
    setCurrentItem(item);
    if (card == nullptr)
        return;
    // The current module changes only when it differs. A run is requested only on the editing page
    // and only when asked to notify.
    if (card->GetToolID() != YdUtilInteface::GetCurrentModuleID()) {
        YdUtilInteface::SetCurrentModuleID(card->GetToolID());
        if (!m_bRunPage && notify) {
            bool runAgain = true;
            YdListenManager::Instance()->Broadcast(YD_MSG_REQ_RUN_BASE_IMAGE, &runAgain);
        }
    }
    // Copy is enabled only for a top-level (parent ID ≤ 0) tool that is not a branch.
    emit SigCopyToolBtnEnable(card->GetParentID() <= 0 && !IsBranchType(card->GetToolType()));
    emit SigDelToolBtnEnable(true);
}

void ToolItemListWidget::OnItemClicked(QListWidgetItem* item)
{
    if (ToolBasicItem* card = Card(item)) {
        // Clicks are ignored while an editor is open. A click on an already selected card
        // deselects it and resets the current module.
        if (card->IsEditorOpen())
            return;
        if (card->IsSelected()) {
            card->SetSelected(false);
            ResetCurrentModule(false);
            emit SigCopyToolBtnEnable(false);
            emit SigDelToolBtnEnable(false);
            return;
        }
    }
    SelectItem(item, true, false);
}

int ToolItemListWidget::GetSelectedToolID() const
{
    ToolBasicItem* card = Card(currentItem());
    return card != nullptr ? card->GetToolID() : -1;
}

int ToolItemListWidget::DeleteSelectedTool()
{
    IYdToolBoxInterface* box = YdUtilInteface::GetToolBoxInterface();
    QListWidgetItem* current = currentItem();
    ToolBasicItem* card = Card(current);
    if (box == nullptr || card == nullptr)
        return -1;
    // If a sub-tool is selected, only that sub-tool is deleted, the branch row stays, and the
    // sub-tool's ID is returned. Otherwise a branch's sub-tools are deleted before the branch
    // itself.
    if (auto* branch = qobject_cast<ToolBranchItemWidget*>(card)) {
        if (branch->HasSelectedSubTool()) {
            const int id = branch->GetSelectedSubToolID();
            branch->DeleteSelectedSubTool();
            return id;
        }
        branch->DeleteSubTools();
    }
    const int id = card->GetToolID();
    box->DeleteTool(id, true);
    const int oldRow = row(current);
    DetachCard(current);
    delete takeItem(oldRow);
    // The row above takes the selection, or the new row 0 when row 0 was deleted. For example,
    // deleting row 3 selects row 2. If the list is now empty, item(0) is null and the current
    // module is reset.
    SelectItem(item(oldRow == 0 ? 0 : oldRow - 1), true, false);
    return id;
}

void ToolItemListWidget::ClearAll()
{
    IYdToolBoxInterface* box = YdUtilInteface::GetToolBoxInterface();
    if (box == nullptr)
        return;
    // Each tool, with its sub-tools, is deleted from the tool box first; only then are the cards
    // detached and the rows cleared.
    for (int r = 0; r < count(); ++r) {
        ToolBasicItem* card = CardAt(r);
        if (card == nullptr)
            return;
        card->DeleteSubTools();
        box->DeleteTool(card->GetToolID(), r == count() - 1);
    }
    for (int r = 0; r < count(); ++r)
        DetachCard(item(r));
    clear();
    ResetCurrentModule(false);
    emit SigCopyToolBtnEnable(false);
    emit SigDelToolBtnEnable(false);
}

void ToolItemListWidget::ResetAllResults()
{
    for (int r = count() - 1; r >= 0; --r)
        if (ToolBasicItem* card = CardAt(r))
            card->ResetRunResult();
}

void ToolItemListWidget::UpdateRunResult(const QVector<MODULE_RESULT>& results)
{
    // Also on the editing page with no tool chosen: the cards show the run whose verdict the
    // view's badge shows, never an older one.
    if (!m_bResultEnabled)
        return;
    for (int r = 0; r < count(); ++r) {
        ToolBasicItem* card = CardAt(r);
        if (card == nullptr)
            continue;
        // A branch gets the whole result list, so its sub-tool cards can find their own entries.
        if (auto* branch = qobject_cast<ToolBranchItemWidget*>(card))
            branch->SetSubToolResults(results);
        const MODULE_RESULT* found = nullptr;
        for (const MODULE_RESULT& m : results)
            if (m.nModuleID == card->GetToolID()) {
                found = &m;
                break;
            }
        // A card with no result in this run is reset on the run page and keeps its last result on
        // the editing page.
        if (found != nullptr)
            card->SetRunResult(*found);
        else if (m_bRunPage)
            card->ResetRunResult();
    }
}

void ToolItemListWidget::RefreshBranchConditions()
{
    for (int r = 0; r < count(); ++r)
        if (auto* branch = qobject_cast<ToolBranchItemWidget*>(CardAt(r)))
            branch->UpdateConditionText();
}

void ToolItemListWidget::notify(int messageId, void* param)
{
    // A scheme result carries every module's result. After a module is deleted, a branch whose
    // condition read it may need to show the fallback hint.
    if (messageId == YD_MSG_SCHEME_RESULT && param != nullptr)
        UpdateRunResult(static_cast<const SOLUTION_RESULT*>(param)->vecModuleResults);
    else if (messageId == YD_MSG_MODULE_DELETED)
        RefreshBranchConditions();
}

QMimeData* ToolItemListWidget::mimeData(const QList<QListWidgetItem*> items) const
{
    return items.size() == 1 ? ToolCardDrag::MakeData(kDragFormat, items.first()) : nullptr;
}

void ToolItemListWidget::startDrag(Qt::DropActions)
{
    QListWidgetItem* current = currentItem();
    if (current == nullptr)
        return;
    QMimeData* data = mimeData({current});
    ToolBasicItem* card = Card(current);
    // The data is deleted here because no drag took ownership of it. A card with an open editor is
    // not dragged.
    if (data == nullptr || card == nullptr || card->IsEditorOpen()) {
        delete data;
        return;
    }
    // The dragged card is selected first, so it is the current module while it moves.
    SelectItem(current, true, false);
    ToolCardDrag::Exec(this, data, card, viewport()->mapFromGlobal(QCursor::pos()) - visualItemRect(current).topLeft());
}

void ToolItemListWidget::dragEnterEvent(QDragEnterEvent* event)
{
    // Any source carrying this list's format is accepted. Sub-tool cards carry the tree's own
    // format and are refused here.
    if (event->mimeData()->hasFormat(QLatin1String(kDragFormat))) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void ToolItemListWidget::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasFormat(QLatin1String(kDragFormat))) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void ToolItemListWidget::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasFormat(QLatin1String(kDragFormat))) {
        event->ignore();
        return;
    }
    QListWidgetItem* target = itemAt(event->pos());
    // A drop below the last row targets the last row. In an empty list the target is −1 and
    // MoveTool does nothing.
    if (target == nullptr)
        target = item(count() - 1);
    MoveTool(currentItem(), target != nullptr ? row(target) : -1);
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void ToolItemListWidget::MoveTool(QListWidgetItem* moved, int newRow)
{
    if (moved == nullptr || newRow < 0)
        return;
    const int oldRow = row(moved);
    ToolBasicItem* card = Card(moved);
    if (oldRow < 0 || oldRow == newRow || card == nullptr)
        return;
    const YdToolBox::BaseToolInfo tool = card->GetToolInfo();
    // A branch's condition may only read a tool that runs before the branch: a move that breaks
    // one is refused with its reason, so that no condition is ever emptied without a word.
    const SchemeEditRules::ConditionRead broken = SchemeEditRules::BrokenCondition(
        SchemeEditRules::Moved(Blocks(), oldRow, newRow), *YdUtilInteface::GetBranchConditionMap());
    if (broken.branch >= 0) {
        // said after the drop: Qt's drag code returns into the list and its cards
        TVNCustomMessageBox::warningLater(
            this, tr("%1 could not be moved: the condition of %2 reads %3, which must run before the branch.")
                      .arg(ToolName(tool.nToolID), ToolName(broken.branch), ToolName(broken.source)));
        return;
    }
    // The cards are moved first. If the camera then refuses, the whole list is reloaded from it.
    MoveItem(oldRow, newRow, tool, card->GetRunResult());
    IYdDeviceControl* camera = YdWindowTickets::DeviceOf(this);
    if (camera == nullptr)
        return;
    SelectItem(item(newRow), false, false);
    const char* failed = nullptr;
    if (YdWriteTicket::HoldsBackSchemeChange(camera->GetDeviceKey())) {
        // the list's scheme is no longer loaded: told why; the list shows what the camera has
        UpdateToolList(false);
        return;
    }
    // The three steps run in order: select the moved tool, set the offset newRow − oldRow (for
    // example row 4 to row 1 gives −3), then run the adjust command. The first step that fails
    // stops the chain and names itself in the log.
    if (!camera->SetCurrentModule(tool.nToolID))
        failed = "Set ModuleID Failed";
    else if (!camera->SetIntValue("OtAdjustModuleSeq", newRow - oldRow))
        failed = "Set OtAdjustModuleSeq Failed";
    else if (!camera->ExecuteCommand("CommandAdjustModule"))
        failed = "Set CommandAdjustModule Failed";
    if (failed == nullptr)
        return;
    YD_CORE_LOG(5, "ToolItemListWidget::MoveTool", "%s", failed);
    // The list must not show an order the camera does not have: reload it, then say why.
    const QString reason = camera->GetLastErrorText();
    const QString name = card->DisplayName() + QLatin1Char(' ') + QString::number(tool.nToolID);
    UpdateToolList(false);
    TVNCustomMessageBox::warningLater(this, tr("%1 could not be moved: %2.").arg(name, FailureText::Reason(reason)));
}

void ToolItemListWidget::MoveItem(int oldRow, int newRow, const YdToolBox::BaseToolInfo& tool,
                                  const MODULE_RESULT& result)
{
    QList<QPair<YdToolBox::BaseToolInfo, MODULE_RESULT>> order;
    auto rowPair = [this](int r) {
        ToolBasicItem* c = CardAt(r);
        return c != nullptr ? qMakePair(c->GetToolInfo(), c->GetRunResult())
                            : qMakePair(YdToolBox::BaseToolInfo(), MODULE_RESULT());
    };
    // The same rotation as in the branch tree, with the moved tool taken from the saved info.
    // Example: row 0 to row 2 writes [1, 2, 0] into rows 0–2, and each rebuilt card gets back its
    // run result.
    if (newRow < oldRow) {
        order.append(qMakePair(tool, result));
        for (int r = newRow; r < oldRow; ++r)
            order.append(rowPair(r));
    } else {
        for (int r = oldRow + 1; r <= newRow; ++r)
            order.append(rowPair(r));
        order.append(qMakePair(tool, result));
    }
    const int first = qMin(oldRow, newRow);
    for (int i = 0; i < order.size(); ++i) {
        QListWidgetItem* it = item(first + i);
        if (it == nullptr)
            continue;
        DetachCard(it);
        MakeCard(it, order[i].first)->SetRunResult(order[i].second);
    }
}

void ToolItemListWidget::showEvent(QShowEvent* event)
{
    TVNCustomListWidget::showEvent(event);
    // On every show, the highlights are brought back in line with the current module. On the
    // editing page, results are cleared for every card except the current one, and branches select
    // the current sub-tool if they hold it.
    const int current = YdUtilInteface::GetCurrentModuleID();
    for (int r = 0; r < count(); ++r) {
        ToolBasicItem* card = CardAt(r);
        if (card == nullptr)
            continue;
        card->SetSelected(card->GetToolID() == current);
        if (!m_bRunPage && card->GetToolID() != current)
            card->ResetRunResult();
        if (auto* branch = qobject_cast<ToolBranchItemWidget*>(card))
            branch->SelectSubTool(current);
    }
}
