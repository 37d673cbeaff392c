#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "YdBoundCamera.h"

class QAction;
class QWidget;
class TVNCustomMenu;
class YdParamMenuBuilder;
namespace YdParseUIXml {
class ParamNode;
}

// The parameter page of one output module of a camera's loaded scheme, made by the parameter-UI
// plug-in, and the link requests that page raises: the menu of the scheme's published values and
// the write of the chosen one. Shared by the IO dialog's output page and the output editors; bound
// to its camera when made (the current one, unless given).
class ModuleParamLink : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        QString moduleName;
        int linkMode = 0;             // 1: the value is bound (SetSubParam) before it is written
        bool editorPage = false;      // the plug-in's page flag
        QString menuStyle;            // style selector of the menu and its submenus
        const char* emptyContext = nullptr;   // translation of the "nothing to link" warning
        const char* emptyText = nullptr;
        int cameraIndex = -1;         // negative: the camera current when the link is made
    };

    ModuleParamLink(QWidget* host, const Options& options);
    ~ModuleParamLink() override;

    // The menu and its builder; false when the menu cannot be connected.
    bool InitMenu();
    int CameraIndex() const { return m_camera.Index(); }
    // Finds the module in the camera's scheme (adding it when missing) and makes a fresh page,
    // releasing the previous one first. Null when the plug-in, the camera or the module is missing.
    QWidget* BuildPage();
    // Gives the page back to the plug-in (before the host's children go).
    void ReleasePage();

    QWidget* Page() const { return m_page; }
    int ModuleId() const { return m_moduleId; }
    TVNCustomMenu* Menu() const { return m_menu; }
    YdParseUIXml::ParamNode* RequestingParam() const { return m_node; }

    // Change callback registered with the plug-in; only a link request (17) is served.
    static void OnParamChanged(int reason, void* record, void* owner);

public slots:
    void onMenuClicked(QAction* pAction);

private:
    void ShowParamMenu();

    QWidget* m_host = nullptr;
    Options m_options;
    const YdBoundCamera m_camera;
    QPointer<QWidget> m_page;
    int m_moduleId = -1;
    TVNCustomMenu* m_menu = nullptr;
    YdParseUIXml::ParamNode* m_node = nullptr;
    YdParamMenuBuilder* m_menuBuilder = nullptr;
};
