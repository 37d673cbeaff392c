#pragma once

#include <QList>

#include "BaseToolInfo.h"
#include "IYdListen.h"
#include "TVNCustomWidget.h"
#include "YdResultTypes.h"

class IYdDeviceControl;

// Common part of the run page's tool cards: the tool record, the existence counters, the last
// result, selection, edit rights and the two-phase set-up (Init; a failed step undoes itself).
class ToolExhibitBaseWidget : public TVNCustomWidget, public IYdListen
{
    Q_OBJECT
public:
    ToolExhibitBaseWidget(const YdToolBox::BaseToolInfo& tool, QWidget* parent);
    ~ToolExhibitBaseWidget() override;

    bool Init();
    int GetToolID() const { return m_tool.nToolID; }
    QString GetToolType() const { return m_tool.strToolType; }
    QList<YdToolBox::BaseToolInfo> GetSubTools() const { return m_tool.lstChildren; }
    const YdToolBox::BaseToolInfo& ToolInfo() const { return m_tool; }
    bool IsSelected() const { return m_selected; }
    int OkCount() const { return m_okCount; }
    int NgCount() const { return m_ngCount; }
    const MODULE_RESULT& LastResult() const { return m_lastResult; }
    // The custom name, else the display name of the kit's language; then the tool id.
    QString DisplayName() const;
    // The camera the card was built for, whatever is current now (none once it is logged out):
    // what the card reads and writes goes there only.
    int CameraIndex() const;
    IYdDeviceControl* Camera() const;

    virtual bool InitWidgets() = 0;
    virtual bool InitLayout() = 0;
    virtual bool InitConnections() = 0;
    virtual bool InitData() = 0;
    virtual void UnInit() {}
    virtual void UpdateTexts() = 0;
    virtual bool IsEditable() const;
    virtual void SetSelected(bool selected);
    virtual QSize GetSizeHint() const = 0;
    virtual void SetRunResult(const MODULE_RESULT& result, int toolId) = 0;
    virtual void Reset() = 0;

    void notify(int messageId, void* param) override;

signals:
    void SigOpenToolEditWidget();
    void SigOKRange(int nMin, int nMax, bool bPercent);
    void SigUpdate();
    void SigSetTestResult();
    void SigEditTool(int nToolID);
    void SigSizeHinChanged();

protected:
    void changeEvent(QEvent* event) override;

    bool m_selected = false;
    int m_okCount = 0;
    int m_ngCount = 0;
    YdToolBox::BaseToolInfo m_tool;
    MODULE_RESULT m_lastResult;
};
