#pragma once

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include "IYdResultDisplayCarry.h"
#include "IYdToolBoxInterface.h"

class IYdParseUIXmlInterface;
class YdToolEditor;
namespace YdParseUIXml {
class ParamNode;
}

// Root of the tool-box plug-in: the tools of the camera's loaded scheme, creating, copying and
// deleting them, and one tool editor at a time whose page events reach the image view as actions.
class YdToolBoxPlugin : public QObject, public IYdToolBoxInterface, public IYdResultDisplayCarry
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID IYdToolBoxInterface_iid FILE "YdToolBox.json")
    Q_INTERFACES(IYdToolBoxInterface IYdResultDisplayCarry)
public:
    ~YdToolBoxPlugin() override;

    void SetDevice(IYdDeviceControl* device) override;
    QList<YdToolBox::BaseToolInfo> GetToolList(int mode) override;
    bool SetResultDisplay(const QMap<int, bool>& changes) override;
    void CarryResultDisplay(const QString& from, const QString& to, bool keepSource) override;
    YdToolBox::BaseToolInfo CreateTool(int addMode, QObject* owner, int parentToolId) override;
    void Reset() override;
    YdToolBox::BaseToolInfo CopyTool(quint16 toolId) override;
    bool DeleteTool(int toolId, bool last) override;
    QWidget* OpenToolEditor(quint16 toolId, bool runPage, bool newTool, QWidget* parent) override;
    int GetCurrentTool() override;
    void Close() override;
    void RegisterActionCallback(YdToolBoxActionCallback callback, QWidget* view) override;
    QWidget* GetCurrentParamHandle() override;

    // --- for the editor ---
    IYdDeviceControl* Device() const { return m_device; }
    void SendAction(unsigned action, YdParseUIXml::ParamNode* node);
    void ForwardPageEvent(int reason, YdParseUIXml::ParamNode* node);
    void EditorGone(YdToolEditor* editor);

private:
    // Moves a tool editor beside the registered image view (nothing without a visible view).
    void PlaceBesideView(QWidget* editor) const;
    IYdParseUIXmlInterface* Pages();
    QString ShownKey(int toolId);
    QString ShownPrefix(const QString& scheme) const;
    QHash<int, bool> ShownFlags();
    YdToolBox::BaseToolInfo InfoOf(int toolId);

    IYdDeviceControl* m_device = nullptr;
    IYdParseUIXmlInterface* m_pages = nullptr;
    YdToolEditor* m_editor = nullptr;
    YdToolBoxActionCallback m_callback = nullptr;
    QPointer<QWidget> m_view;
    QHash<QString, bool> m_shown;   // "<device key>|<scheme>|<tool id>" -> results drawn
};
