#pragma once

#include "BaseToolInfo.h"
#include "TVNCustomWidget.h"

class QMenu;
class QSpacerItem;
class TVNCustomLabel;
class TVNCustomMenu;
class TVNCustomPushButton;
class YdParamMenuBuilder;

// Header of a branch card: name and condition, the buttons to edit the condition and to add a
// sub-tool (editing page), the branch's result (run page).
class ToolBranchRootWidget : public TVNCustomWidget
{
    Q_OBJECT
public:
    ToolBranchRootWidget(const YdToolBox::BaseToolInfo& tool, QWidget* parent);
    ~ToolBranchRootWidget() override;

    // False when the module-parameter menu could not be built (no camera, or the camera refused).
    bool IsValid() const { return m_bValid; }
    void SetPageMode(bool editPage);
    void RefreshName();
    void UpdateConditionText();
    void SetResultText(const QColor& colour, const QString& text);
    QString GetConditionText() const;
    QString GetParamDisplayName(const QString& key, bool english) const;
    // Depth-first search of a module-parameter menu for the leaf whose key path is key; its
    // English or Chinese path.
    static QString FindParamDisplayName(const QMenu* menu, const QString& key, bool english, bool* found);
    void SetCustomName(const QString& name) { m_stToolInfo.strCustomName = name; }

    TVNCustomLabel* NameLabel() const { return m_pNameLabel; }
    TVNCustomLabel* ConditionLabel() const { return m_pConditionLabel; }
    TVNCustomLabel* ResultLabel() const { return m_pResultLabel; }
    TVNCustomPushButton* EditButton() const { return m_pEditBtn; }
    TVNCustomPushButton* AddButton() const { return m_pAddBtn; }
    // Where the run page's result panel (the picture behind the result) lies; empty on the
    // editing page. The texts stay left of it.
    QRect ResultPanelRect() const;

signals:
    void SigAddBranchSubItemClicked();
    void SigEditBranchSubItemClicked();

public slots:
    void SlotUpdateBranchCondition();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The condition on at most two lines of its label: drawn smaller where needed, elided
    // (the whole text being the tool tip) where even that is too long.
    void FitCondition();
    // The name as it fits its label, its number kept whole.
    void FitName();
    void InitControls();
    void InitLayout();
    bool BuildParamMenu();
    void RetranslateUi();

    YdToolBox::BaseToolInfo m_stToolInfo;
    TVNCustomLabel* m_pNameLabel = nullptr;
    TVNCustomLabel* m_pConditionLabel = nullptr;
    TVNCustomPushButton* m_pEditBtn = nullptr;
    TVNCustomPushButton* m_pAddBtn = nullptr;
    TVNCustomLabel* m_pResultLabel = nullptr;
    TVNCustomMenu* m_pParamMenu = nullptr;
    YdParamMenuBuilder* m_pMenuBuilder = nullptr;
    QSpacerItem* m_pPanelGap = nullptr;   // keeps the texts off the result panel
    QString m_strCondition;
    QString m_strName;   // the whole name with its number
    bool m_bEditPage = true;
    bool m_bValid = false;
};
