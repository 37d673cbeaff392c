#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPair>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include "YdInterfacesExport.h"
#include "YdPluginCallbacks.h"

class IYdDeviceControl;
class IYdParseUIXmlInterface;
class QPushButton;
class QVBoxLayout;

namespace YdParseUIXml {
class ParamNode;
}

// A page of one fixed camera module as the editing-step plug-ins show it: the generated parameter
// page plus the plug-in's own buttons, rebuilt for every camera, and a list of (callback, user)
// pairs that each receive every action the page raises.
class YDIF_EXPORT YdParamPageHost : public QObject
{
    Q_OBJECT

public:
    // Maps a page event of a node (null for the page's own buttons) to an action; -1 = none.
    typedef int (*ActionMap)(int reason, const YdParseUIXml::ParamNode* node);

    YdParamPageHost(int moduleId, ActionMap map, QObject* parent = nullptr);
    ~YdParamPageHost() override;

    // Buttons under the parameter page: object name, text (source text of the plug-in's
    // translation context, translated again on every language change) and the action sent when
    // clicked.
    struct Button
    {
        QString name;
        const char* context;
        const char* source;
        int action;
    };
    void SetButtons(const QList<Button>& buttons);

    void SetDevice(IYdDeviceControl* device);
    IYdDeviceControl* Device() const { return m_device; }
    // Drops the page's state: the generated page is released, the container stays.
    void Reset();
    // Re-reads every row from the camera.
    void Refresh();
    void SetParent(QWidget* parent);
    QWidget* GetWidget();
    QWidget* GetParamHandle() const { return m_handle; }

    void RegisterCallback(YdPageActionCallback callback, void* user);
    void Send(int action, void* data);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RetranslateButtons();
    static void OnPageEvent(int reason, void* data, void* owner);
    IYdParseUIXmlInterface* Pages();
    void Build();
    void ReleasePage();

    const int m_moduleId;
    const ActionMap m_map;
    IYdDeviceControl* m_device = nullptr;
    IYdParseUIXmlInterface* m_pages = nullptr;
    QPointer<QObject> m_pagesRoot;   // the parameter plug-in may be unloaded first at exit
    QPointer<QWidget> m_widget;
    QPointer<QWidget> m_handle;
    QVBoxLayout* m_layout = nullptr;
    QWidget* m_parent = nullptr;
    QList<Button> m_buttons;
    QList<QPointer<QPushButton>> m_buttonWidgets;
    QList<QPair<YdPageActionCallback, void*>> m_callbacks;
};
