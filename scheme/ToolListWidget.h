#pragma once

#include <QVector>

#include "BaseToolInfo.h"
#include "IYdListen.h"
#include "TVNCustomListWidget.h"
#include "YdResultTypes.h"

class ToolExhibitBaseWidget;

// The run page's tool cards with their statistics: one card per top-level tool of the current
// scheme (a branch card holds its sub-tools), laid out left to right with wrapping. It selects
// the card of the current module, makes a clicked card the current module, and hands each
// frame's module results (bus message YD_MSG_SCHEME_RESULT) to the cards.
class ToolListWidget : public TVNCustomListWidget, public IYdListen
{
    Q_OBJECT
public:
    explicit ToolListWidget(QWidget* parent = nullptr);
    ~ToolListWidget() override;

    void UpdateToolList();
    bool AddToolCard(const YdToolBox::BaseToolInfo& tool);
    void SelectItem(QListWidgetItem* item);
    void SyncSelection();
    void ResetAllResults();
    void SetResultEnabled(bool enabled) { m_resultEnabled = enabled; }
    bool IsResultEnabled() const { return m_resultEnabled; }
    void UpdateRunResult(const QVector<MODULE_RESULT>& results);
    ToolExhibitBaseWidget* CardAt(int row) const;

    void notify(int messageId, void* param) override;

public slots:
    void OnSigEditTool(int nToolID);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void RemoveAllCards();

    bool m_resultEnabled = true;
};
