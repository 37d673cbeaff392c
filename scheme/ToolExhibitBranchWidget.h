/*
 * Declares the branch card. Sub-cards live in a flow layout two per row, and the remembered
 * selected sub-tool id and a click flag let a sub-card click survive the list's deselect and
 * reselect sequence. The accessors expose parts and state, and SetSelectedSub, HighlightSub and
 * UpdateToolInfo let the owning list drive the selection and rebuild the sub-cards. The
 * constructor throws bad_alloc when its set-up fails.
 */
#pragma once

#include "ToolExhibitBaseWidget.h"

class QFlowLayout;
class QHBoxLayout;
class QVBoxLayout;
class TVNCustomLabel;
class TVNCustomMenu;
class ToolExhibitWidget;
class YdParamMenuBuilder;

// Run-page card of a branch tool: its name, its run condition in words, its own result, and a
// card for each sub-tool, two per row.
class ToolExhibitBranchWidget : public ToolExhibitBaseWidget
{
    Q_OBJECT
public:
    ToolExhibitBranchWidget(const YdToolBox::BaseToolInfo& tool, QWidget* parent);
    ~ToolExhibitBranchWidget() override;

    void SetRunResult(const MODULE_RESULT& result, int toolId) override;
    void Reset() override;
    void SetSelected(bool selected) override;
    // Returns whether a sub-card with that id was found and selected; a deselection always returns
    // false.
    bool SetSelectedSub(bool selected, int subToolId);
    // Marks one sub-card as selected without touching the others or the remembered id.
    void HighlightSub(int subToolId);
    // -1 means no sub-tool is selected.
    bool HasSelectedSub() const { return m_selectedSubId != -1; }
    int GetSelectedSubID() const { return m_selectedSubId; }
    QSize GetSizeHint() const override;
    // Rebuilds the sub-cards only when the children's ids or types differ from the current ones.
    void UpdateToolInfo(const YdToolBox::BaseToolInfo& tool);
    void UpdateTexts() override;
    void UpdateName();
    void UpdateCondition();
    QString BuildConditionText() const;
    // Looks the key up in the parameter menu built by InitData.
    QString FindParamText(const QString& key, bool english) const;

    // Parts and state, for the list and the tests.
    QList<ToolExhibitWidget*> SubCards() const;
    QString ResultText() const { return m_resultText; }
    int Result() const { return m_result; }
    TVNCustomLabel* NameLabel() const { return m_nameLabel; }
    TVNCustomLabel* ConditionLabel() const { return m_conditionLabel; }
    TVNCustomLabel* ResultLabel() const { return m_resultLabel; }
    QFlowLayout* FlowLayout() const { return m_flow; }

public slots:
    void OnUpdate();
    void OnSubClicked(int nSubToolID);

protected:
    bool InitWidgets() override;
    bool InitLayout() override;
    bool InitConnections() override;
    bool InitData() override;
    void UnInit() override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool CreateSubCards();
    void SetSubRunResult(const MODULE_RESULT& result, int toolId);

    QString m_resultText;
    // -1 until a result arrives; OnUpdate picks a colour only for 1 and 0.
    int m_result = -1;
    int m_selectedSubId = -1;
    // Set by a sub-card click and cleared by the next selection.
    bool m_subClicked = false;
    TVNCustomMenu* m_paramMenu = nullptr;
    // Not a child of the widget: UnInit and the destructor delete it.
    YdParamMenuBuilder* m_menuBuilder = nullptr;
    TVNCustomLabel* m_nameLabel = nullptr;
    TVNCustomLabel* m_conditionLabel = nullptr;
    TVNCustomLabel* m_resultLabel = nullptr;
    QVBoxLayout* m_textLayout = nullptr;
    QHBoxLayout* m_headerRow = nullptr;
    QVBoxLayout* m_mainLayout = nullptr;
    QFlowLayout* m_flow = nullptr;
};
