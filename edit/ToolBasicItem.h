#pragma once

#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

#include "BaseToolInfo.h"
#include "IYdListen.h"
#include "TVNCustomWidget.h"
#include "YdResultTypes.h"

// Base of every card that stands for one tool of the current scheme in a tool list: keeps the
// tool's record and last result, turns the result into value and range texts, opens the tool's
// editor and refreshes names and OK range on a changed tool list. Subclasses paint and set the
// rectangles the base tests.
class YdWriteSteps;

class ToolBasicItem : public TVNCustomWidget, public IYdListen
{
    Q_OBJECT
public:
    // mode: 1 run page, 2 editing page; bit 2 (4) marks a branch card or a card inside a branch.
    ToolBasicItem(const YdToolBox::BaseToolInfo& tool, QWidget* parent, int mode);
    ~ToolBasicItem() override;

    int GetToolID() const { return m_stToolInfo.nToolID; }
    int GetParentID() const { return m_stToolInfo.nParentID; }
    QString GetToolType() const { return m_stToolInfo.strToolType; }
    YdToolBox::BaseToolInfo GetToolInfo() const { return m_stToolInfo; }
    MODULE_RESULT GetRunResult() const { return m_stResult; }
    int GetMode() const { return m_nMode; }
    bool IsSelected() const { return m_bSelected; }
    bool IsEditorOpen() const { return m_bEditorOpen; }
    QString GetValueText() const { return m_strValue; }
    QString GetRangeText() const { return m_strRange; }
    int GetResult() const { return m_nResult; }
    int GetEditBtnState() const { return m_nEditBtnState; }
    QRect GetEditBtnRect() const { return m_rectEditBtn; }
    bool IsRunPage() const { return (m_nMode & 1) != 0; }
    // Display name: the custom name, else the name of the kit's language.
    QString DisplayName() const;
    // The name as the card shows it, with the tool's number ("Blob 10").
    QString ShownName() const;

    virtual void SetRunResult(const MODULE_RESULT& result);
    // Deletes the sub-tools on the camera one after the other, each card with its tool; the first
    // the camera does not delete ends it. False then (the steps say which were deleted).
    virtual bool DeleteSubTools(YdWriteSteps& steps)
    {
        Q_UNUSED(steps)
        return true;
    }
    virtual void SetSelected(bool selected);
    virtual void ResetRunResult();
    virtual QSize GetCardSize() const;
    virtual bool IsEditAllowed() const;

    void EditTool(bool bNewTool);
    // Takes this card and the cards inside it off the message bus (a detached card may live on
    // until its deferred deletion).
    void LeaveBus();
    void notify(int messageId, void* param) override;

signals:
    void SigUpdate();
    void SigSizeChanged();
    void SigSelectItem();
    // The editing page's editor of this tool (or of a sub-tool) has ended, however it was closed.
    void SigEditorClosed(int toolId);

public slots:
    void OnBtnEditClicked() { EditTool(false); }
    void OnUpdate() { update(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

    void RefreshLimits();
    QString RangeText() const;

    bool m_bPressed = false;
    bool m_bSelected = false;
    bool m_bEditorOpen = false;
    QString m_strValue;
    QString m_strRange;
    QRect m_rectEditBtn;
    int m_nEditBtnState = 0;
    YdToolBox::BaseToolInfo m_stToolInfo;
    MODULE_RESULT m_stResult;
    int m_nMode = 1;
    int m_nResult = -1;
    int m_nLimitLow = 0;
    int m_nLimitHigh = 0;
    float m_fLimitLow = 0;
    float m_fLimitHigh = 0;
    int m_nStatisticsType = 0;
    QRect m_rectName;
    bool m_bNameElided = false;
    QRect m_rectRange;
    QRect m_rectValue;

private:
    void EditorClosed();
    QPointer<QWidget> m_pEditor;
};
