#pragma once

#include <QVector>

#include "ToolBasicItem.h"

class QTreeWidgetItem;
class QVBoxLayout;
class ToolBranchRootWidget;
class ToolDragTree;
class ToolItemWidget;

// The card of a branch ("ifmodule"): a header and the branch's sub-tools as cards in a tree.
class ToolBranchItemWidget : public ToolBasicItem
{
    Q_OBJECT
public:
    ToolBranchItemWidget(const YdToolBox::BaseToolInfo& tool, QWidget* parent, int mode);
    ~ToolBranchItemWidget() override;

    void SetRunResult(const MODULE_RESULT& result) override;
    bool DeleteSubTools(YdWriteSteps& steps) override;
    void SetSelected(bool selected) override;
    void ResetRunResult() override;
    QSize GetCardSize() const override;
    void notify(int messageId, void* param) override;

    void SetSubToolResults(const QVector<MODULE_RESULT>& results);
    void UpdateConditionText();
    void SelectSubTool(int toolId);
    bool HasSelectedSubTool() const;
    int GetSelectedSubToolID() const;
    // False when the camera did not delete it (the card stays; the user was told).
    bool DeleteSelectedSubTool();
    // Moves the sub-tool at row from to row to, on the camera first: a move the camera refuses,
    // or one that would break a branch's condition, leaves the order as it was and says why.
    bool MoveSubTool(int from, int to);

    int AddMode() const { return m_nAddMode; }
    ToolBranchRootWidget* RootWidget() const { return m_pRootWidget; }
    ToolDragTree* Tree() const { return m_pTree; }
    QTreeWidgetItem* RootItem() const { return m_pRootItem; }
    ToolItemWidget* SubCard(int row) const;
    int SubToolCount() const;

signals:
    void SigSelectBranchTitle();
    void SigSelectBranchChildItem(bool bSelected);

public slots:
    void OnAddBranchSubItem();
    void OnEdit();
    void OnItemExpandChanged(QTreeWidgetItem* item);
    void OnItemClicked(QTreeWidgetItem* item, int column);
    void OnCustomNameChanged(QString strName);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void InitUI();
    void AddSubTool(const YdToolBox::BaseToolInfo& tool, bool bNewTool);
    void ConnectSubCard(QTreeWidgetItem* item, ToolItemWidget* card);
    // Deletes the sub-tool on the camera and, once deleted there, its card.
    bool RemoveSubItem(QTreeWidgetItem* item, bool last, YdWriteSteps& steps);
    void SelectSubItem(QTreeWidgetItem* item, int column, bool bRequestRun);
    void RefreshHeight();
    void LoadSubTools(const YdToolBox::BaseToolInfo& tool);
    // The sub-tools again as the camera holds them.
    void ReloadSubTools();
    bool IsEditPage() const { return (m_nMode & 2) != 0; }

    int m_nAddMode = 1;
    QVBoxLayout* m_pLayout = nullptr;
    ToolDragTree* m_pTree = nullptr;
    ToolBranchRootWidget* m_pRootWidget = nullptr;
    QTreeWidgetItem* m_pRootItem = nullptr;
};
