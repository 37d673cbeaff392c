#pragma once

#include "BaseToolInfo.h"
#include "IYdListen.h"
#include "TVNCustomWidget.h"

class IYdToolBoxInterface;
class QListWidgetItem;
class TVNCustomPushButton;
class ToolItemListWidget;

// Tools step of the editing wizard: Add, Copy, Delete and Clear All above the scheme's tool
// cards. Each change goes to the camera through the tool box, marks the scheme modified and
// keeps the branch conditions in step with the tools.
class ToolApplicateWidget : public TVNCustomWidget, public IYdListen
{
    Q_OBJECT
public:
    explicit ToolApplicateWidget(QWidget* parent = nullptr);
    ~ToolApplicateWidget() override;

    void Refresh();
    int AddMode() const { return m_nAddMode; }
    void notify(int messageId, void* param) override;

    ToolItemListWidget* List() const { return m_pList; }
    TVNCustomPushButton* AddButton() const { return m_pBtnAdd; }
    TVNCustomPushButton* CopyButton() const { return m_pBtnCopy; }
    TVNCustomPushButton* DeleteButton() const { return m_pBtnDel; }
    TVNCustomPushButton* ClearAllButton() const { return m_pBtnClearAll; }

public slots:
    void OnBtnAddClicked();
    void OnBtnCopyClicked();
    void OnBtnDelClicked();
    void OnBtnClearAllClicked();
    void OnCopyToolBtnEnable(bool enable);
    void OnDelToolBtnEnable(bool enable);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void RetranslateUi();
    // Puts the card of a tool the camera just added into the list: at the end when the camera
    // put it there, else by reloading the list in the camera's order.
    QListWidgetItem* ShowNewTool(IYdToolBoxInterface* box, const YdToolBox::BaseToolInfo& tool, bool openEditor);

    TVNCustomPushButton* m_pBtnAdd = nullptr;
    TVNCustomPushButton* m_pBtnCopy = nullptr;
    TVNCustomPushButton* m_pBtnDel = nullptr;
    TVNCustomPushButton* m_pBtnClearAll = nullptr;
    ToolItemListWidget* m_pList = nullptr;
    int m_nAddMode = 1;
};
