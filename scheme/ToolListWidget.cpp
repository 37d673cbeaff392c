/*
 * Shows the tool box's tools as cards in a wrapping list and keeps them in step with the current
 * module ID and the run results. UpdateToolList rebuilds every card, then SyncSelection marks the
 * one matching the current ID. A click goes through SelectItem, which writes the chosen ID back to
 * the global current module ID. A card's edit signal lands in OnSigEditTool. Listener messages
 * reach notify, which hands each card its own result and those of its sub-tools. Branch cards also
 * select and highlight sub-tools.
 */
#include "ToolListWidget.h"

#include <QScrollBar>

#include <new>

#include "IYdToolBoxInterface.h"
#include "TVNCustom.h"
#include "ToolExhibitBranchWidget.h"
#include "ToolExhibitWidget.h"
#include "YdListenManager.h"
#include "YdMessageDefine.h"
#include "YdUtilInteface.h"

namespace {

// Takes the first result whose module ID matches; a tool absent from this frame gets a
// default-constructed result.
MODULE_RESULT ResultOf(const QVector<MODULE_RESULT>& results, int toolId)
{
    for (const MODULE_RESULT& r : results)
        if (r.nModuleID == toolId)
            return r;
    return MODULE_RESULT();
}

} // namespace

ToolListWidget::ToolListWidget(QWidget* parent)
    : TVNCustomListWidget(parent)
{
    setObjectName(QStringLiteral("ToolListWidget"));
    setWrapping(true);
    setFlow(QListView::LeftToRight);
    // laid out again when the width changes (a scroll bar coming or going), so two cards share a row
    setResizeMode(QListView::Adjust);
    // A failed connect aborts construction with std::bad_alloc instead of leaving a list that
    // ignores clicks.
    if (!connect(this, &QListWidget::itemClicked, this, &ToolListWidget::SelectItem))
        throw std::bad_alloc();
    // The shared list look pads its rows for text; cards sit flush, two to a row, on the page.
    setStyleSheet(TVNCustom::readFileContent(QStringLiteral(":/Client/QSS/CustomListView_OT.qss"))
                  + QStringLiteral("QListWidget::item:selected,QListWidget::item:hover{  background-color: transparent;}")
                  + QStringLiteral("QListWidget{ background: transparent; border: none; padding: 0px; }"
                                   "QListWidget::item{ padding: 0px; margin: 0px; }")
                  // in the list's own sheet, so the slim bar wins over the application's and two
                  // cards still fit beside it
                  + TVNCustom::readFileContent(QStringLiteral(":/Client/QSS/CustomScrollBar_DarkBlack_OT.qss")));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Registers for the messages handled in notify; the destructor unregisters so the manager
    // keeps no pointer to a destroyed list.
    YdListenManager::Instance()->AddListener(this, 1);
}

ToolListWidget::~ToolListWidget() { YdListenManager::Instance()->RemoveListener(this); }

ToolExhibitBaseWidget* ToolListWidget::CardAt(int row) const
{
    return qobject_cast<ToolExhibitBaseWidget*>(itemWidget(item(row)));
}

void ToolListWidget::RemoveAllCards()
{
    // Walks from the last row down so that taking a row never shifts the rows still to be visited.
    for (int row = count() - 1; row >= 0; --row) {
        QListWidgetItem* it = item(row);
        QWidget* card = itemWidget(it);
        removeItemWidget(it);
        delete card;
        delete takeItem(row);
    }
    clear();
}

void ToolListWidget::UpdateToolList()
{
    IYdToolBoxInterface* box = YdUtilInteface::GetToolBoxInterface();
    if (box == nullptr)
        return;
    const QList<YdToolBox::BaseToolInfo> tools = box->GetToolList(0);
    // Old cards are all dropped before the new ones are built, so no card outlives its tool.
    RemoveAllCards();
    for (const YdToolBox::BaseToolInfo& tool : tools)
        AddToolCard(tool); // a tool whose card cannot be made is left out
    // Cards are rebuilt without selection, so the current module ID is applied to them afresh.
    SyncSelection();
}

bool ToolListWidget::AddToolCard(const YdToolBox::BaseToolInfo& tool)
{
    ToolExhibitBaseWidget* card = nullptr;
    try {
        // "ifmodule" tools get a branch card; every other type gets a plain card.
        if (tool.strToolType == QLatin1String("ifmodule"))
            card = new ToolExhibitBranchWidget(tool, this);
        else
            card = new ToolExhibitWidget(tool, this, false);
    } catch (const std::bad_alloc&) {
        // No row is added for a card that could not be allocated.
        return false;
    }
    auto* row = new QListWidgetItem(this, QListWidgetItem::Type);
    row->setSizeHint(card->GetSizeHint());
    setItemWidget(row, card);
    // The size-hint connection keeps the row's height in step when the card changes size. False
    // means a connect failed, though the card stays in the list.
    return connect(card, &ToolExhibitBaseWidget::SigEditTool, this, &ToolListWidget::OnSigEditTool)
           && connect(card, &ToolExhibitBaseWidget::SigSizeHinChanged, card,
                      [row, card] { row->setSizeHint(card->GetSizeHint()); });
}

void ToolListWidget::SelectItem(QListWidgetItem* clicked)
{
    // A click on no item clears the current module ID to -2.
    if (clicked == nullptr) {
        YdUtilInteface::SetCurrentModuleID(-2);
        return;
    }
    // Falls back to the current ID when the clicked row holds no card.
    int id = YdUtilInteface::GetCurrentModuleID();
    for (int row = 0; row < count(); ++row)
        if (ToolExhibitBaseWidget* card = CardAt(row))
            card->SetSelected(false);
    if (auto* card = qobject_cast<ToolExhibitBaseWidget*>(itemWidget(clicked))) {
        id = card->GetToolID();
        card->SetSelected(true);
        // A branch card reports its selected sub-tool's ID if it has one, else its own.
        if (auto* branch = qobject_cast<ToolExhibitBranchWidget*>(card))
            id = branch->HasSelectedSub() ? branch->GetSelectedSubID() : branch->GetToolID();
    }
    setCurrentItem(clicked);
    YdUtilInteface::SetCurrentModuleID(id);
}

void ToolListWidget::OnSigEditTool(int nToolID)
{
    // A branch card gets the first chance to claim the ID as one of its sub-tools; a plain card
    // with that ID is selected as if clicked.
    for (int row = count() - 1; row >= 0; --row) {
        ToolExhibitBaseWidget* card = CardAt(row);
        if (auto* branch = qobject_cast<ToolExhibitBranchWidget*>(card)) {
            if (branch->SetSelectedSub(true, nToolID))
                return;
        } else if (card != nullptr && card->GetToolID() == nToolID) {
            SelectItem(item(row));
            return;
        }
    }
}

void ToolListWidget::SyncSelection()
{
    const int id = YdUtilInteface::GetCurrentModuleID();
    for (int row = 0; row < count(); ++row) {
        ToolExhibitBaseWidget* card = CardAt(row);
        if (card == nullptr)
            continue;
        // Only the card whose ID equals the current one stays selected; a branch card also
        // highlights a sub-tool with that ID.
        card->SetSelected(card->GetToolID() == id);
        if (auto* branch = qobject_cast<ToolExhibitBranchWidget*>(card))
            branch->HighlightSub(id);
    }
}

void ToolListWidget::ResetAllResults()
{
    for (int row = count() - 1; row >= 0; --row)
        if (ToolExhibitBaseWidget* card = CardAt(row))
            card->Reset();
}

void ToolListWidget::UpdateRunResult(const QVector<MODULE_RESULT>& results)
{
    // Results are dropped while m_resultEnabled is false.
    if (!m_resultEnabled)
        return;
    for (int row = count() - 1; row >= 0; --row) {
        ToolExhibitBaseWidget* card = CardAt(row);
        if (card == nullptr)
            continue;
        // Each card gets its own result, then each sub-tool's, matched by ID.
        card->SetRunResult(ResultOf(results, card->GetToolID()), card->GetToolID());
        for (const YdToolBox::BaseToolInfo& sub : card->GetSubTools())
            card->SetRunResult(ResultOf(results, sub.nToolID), sub.nToolID);
    }
}

void ToolListWidget::notify(int messageId, void* param)
{
    // A scheme result with a null parameter is ignored.
    if (messageId == YD_MSG_SCHEME_RESULT && param != nullptr) {
        UpdateRunResult(static_cast<const SOLUTION_RESULT*>(param)->vecModuleResults);
    } else if (messageId == YD_MSG_MODULE_DELETED) {
        // a condition may have read the deleted module
        for (int row = 0; row < count(); ++row)
            if (auto* branch = qobject_cast<ToolExhibitBranchWidget*>(CardAt(row)))
                branch->UpdateCondition();
    }
}

void ToolListWidget::showEvent(QShowEvent* event)
{
    TVNCustomListWidget::showEvent(event);
    // Marks the card of the current module ID each time the list is shown.
    SyncSelection();
}
