#pragma once

#include <QVector>

#include "BaseToolInfo.h"
#include "IRunPageToolList.h"
#include "IYdListen.h"
#include "SchemeEditRules.h"
#include "TVNCustomListWidget.h"
#include "YdResultTypes.h"

class ToolBasicItem;
class YdWriteSteps;

// The tools of the current camera's scheme in run order, one card per tool (a branch card for
// each "ifmodule"). Keeps one card selected as the client's current module, hands run results to
// the cards and, on the editing page, writes a dragged new order to the camera.
class ToolItemListWidget : public TVNCustomListWidget, public IYdListen, public IRunPageToolList
{
    Q_OBJECT
public:
    static const char* const kDragFormat;

    explicit ToolItemListWidget(bool bRunPage, QWidget* parent = nullptr);
    ~ToolItemListWidget() override;

    QWidget* ListWidget() override { return this; }
    void UpdateToolList(bool forceRunPageReset) override;
    QListWidgetItem* AddItem(const YdToolBox::BaseToolInfo& tool, bool select);
    void SelectItem(QListWidgetItem* item, bool notify, bool forceRunPageReset);
    int GetSelectedToolID() const;
    // Deletes the chosen tool (a branch with its tools) on the camera and its card; -1 when the
    // camera did not delete it whole (the list then shows what the camera holds, and says which
    // were deleted).
    int DeleteSelectedTool();
    // Every tool, one after the other; false when one was not deleted (as above).
    bool ClearAll();
    // A deletion got no answer from the camera: the list is to be read again once it answers.
    bool NeedsReading() const { return m_needsReading; }
    void ResetAllResults() override;
    void SetResultEnabled(bool enabled) override { m_bResultEnabled = enabled; }
    void UpdateRunResult(const QVector<MODULE_RESULT>& results) override;
    void RefreshBranchConditions();
    // Moves the dragged row to newRow and writes the move to the camera; a refused move reloads
    // the camera's order and tells the user.
    void MoveTool(QListWidgetItem* item, int newRow);

    ToolBasicItem* CardAt(int row) const;
    // The list's tools in run order, a branch with its tools.
    QList<SchemeEditRules::ToolBlock> Blocks() const;
    // A tool as its card names it ("Blob 10"); the number alone when no card shows it.
    QString ToolName(int id) const;
    // The tool Delete would remove: the selected sub-tool of a branch, else the selected tool.
    int SelectedDeletionID() const;
    // The question naming what deleting that tool empties; empty when it empties nothing.
    QString DeleteWarning() const;
    void notify(int messageId, void* param) override;

signals:
    void SigCopyToolBtnEnable(bool enable);
    void SigDelToolBtnEnable(bool enable);

public slots:
    void OnItemClicked(QListWidgetItem* item);

protected:
    QMimeData* mimeData(const QList<QListWidgetItem*> items) const override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // A deletion the camera did not make whole: the list shows what the camera holds (once it
    // answers), and says it.
    void ShowDeletionFailure(const YdWriteSteps& steps);
    ToolBasicItem* Card(QListWidgetItem* item) const;
    QListWidgetItem* ItemOf(const ToolBasicItem* card) const;
    ToolBasicItem* MakeCard(QListWidgetItem* item, const YdToolBox::BaseToolInfo& tool);
    void ResetCurrentModule(bool forceRunPageReset);
    // Takes the card off its row; it leaves the bus now and is deleted later.
    void DetachCard(QListWidgetItem* item);
    void MoveItem(int oldRow, int newRow, const YdToolBox::BaseToolInfo& tool, const MODULE_RESULT& result);

    bool m_bRunPage = false;
    bool m_needsReading = false;
    bool m_bResultEnabled = true;
};
