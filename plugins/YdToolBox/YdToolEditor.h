#pragma once

#include <QtCore/QPointer>

#include "BaseToolInfo.h"
#include "TVNCustomMainWindow.h"

class IYdParseUIXmlInterface;
class TVNCustomMenu;
class YdToolBoxPlugin;
namespace YdParseUIXml {
class ParamNode;
}

// Non-modal editor of one tool: the generated parameter page and a Close button. Page events go
// to the tool box, which turns them into image-view actions.
class YdToolEditor : public TVNCustomMainWindow
{
    Q_OBJECT
public:
    YdToolEditor(YdToolBoxPlugin* box, IYdParseUIXmlInterface* pages, QWidget* page, int toolId, QWidget* parent);
    ~YdToolEditor() override;

    int ToolId() const { return m_toolId; }
    QWidget* Page() const { return m_page; }
    // Closes without sending actions (a reset of the tool box): the host sees the window close and
    // leaves the run to whoever closed it.
    void CloseSilently();
    // Title from the tool's names, in the client's language now and after every switch.
    void SetTitleSource(const YdToolBox::BaseToolInfo& tool, bool runPage);
    // First ROI node of the page (shown when the editor opens); null when it has none.
    YdParseUIXml::ParamNode* FirstRoiNode() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    static void OnPageEvent(int reason, void* node, void* owner);
    void Ended();
    void Retitle();
    // A link row's "Select...": the menu of the published values the tool may read (what runs
    // before it), or why there are none; the chosen one is bound and written.
    void ShowLinkMenu(YdParseUIXml::ParamNode* node);
    void WriteLink(YdParseUIXml::ParamNode* node, const QString& key);
    QString ToolName() const;

    // either plug-in root may go first when the application ends
    QPointer<YdToolBoxPlugin> m_box;
    IYdParseUIXmlInterface* m_pages;
    QPointer<QObject> m_pagesRoot;
    QPointer<QWidget> m_page;
    int m_toolId;
    bool m_silent = false;
    bool m_closed = false;
    YdParseUIXml::ParamNode* m_lastRoi = nullptr;
    YdToolBox::BaseToolInfo m_tool;
    bool m_runPage = false;
    TVNCustomMenu* m_linkMenu = nullptr;
};
