#pragma once

#include "TVNCustomWidget.h"
#include "YdBoundCamera.h"
#include "YdControlTypes.h"

class QAction;
class QVBoxLayout;
class TVNCustomMenu;
class YdParamMenuBuilder;
namespace YdParseUIXml {
class ParamNode;
}

// Page of one protocol module: the parameter-UI plug-in's editor of the module, plus the menu in
// which a parameter is given a reference to another module's published result.
class CommunicationParamWidget : public TVNCustomWidget
{
    Q_OBJECT

public:
    // For the camera given (a negative index: the current one when it is made).
    CommunicationParamWidget(QWidget* parent, MODULE_INFO module, int cameraIndex = -1);
    ~CommunicationParamWidget() override;

    const MODULE_INFO& Module() const { return m_module; }
    QWidget* Editor() const { return m_editor; }

    // Change callback given to the plug-in: a reference request (17) opens the reference menu, a
    // written Enable (1) is announced with SigEnableChanged.
    static void OnParamChanged(int reason, void* node, void* owner);
    // The editor shows the camera's values again (the protocol was switched from its list row).
    void RefreshEditor();

signals:
    void SigEnableChanged(int moduleId, bool enabled);

private slots:
    void onMenuClicked(QAction* pAction);

private:
    bool InitUi();
    void ShowParamMenu();
    void AnnounceEnable(const YdParseUIXml::ParamNode* node);

    QVBoxLayout* m_layout = nullptr;
    QWidget* m_editor = nullptr;
    MODULE_INFO m_module;
    const YdBoundCamera m_camera;
    TVNCustomMenu* m_menu = nullptr;
    YdParseUIXml::ParamNode* m_node = nullptr;
    YdParamMenuBuilder* m_menuBuilder = nullptr;
};
