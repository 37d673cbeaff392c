#pragma once

#include "TVNCustomWidget.h"

class ModuleParamLink;
class QVBoxLayout;

// "Project Output" page of the IO settings: the parameter page of the scheme's IO output module
// ("iomodule"), whose link requests write the chosen published value as the parameter's text.
class SchemeOutParamWidget : public TVNCustomWidget
{
    Q_OBJECT

public:
    // For the camera given (a negative index: the current one when it is made).
    explicit SchemeOutParamWidget(QWidget* parent = nullptr, int cameraIndex = -1);
    ~SchemeOutParamWidget() override;

    // Builds the page again for its camera and the scheme loaded there.
    void RefreshParamUI();

    QWidget* ParamPage() const;
    ModuleParamLink* Link() const { return m_link; }

private:
    void PlacePage(QWidget* page);

    QVBoxLayout* m_layout = nullptr;
    ModuleParamLink* m_link = nullptr;
};
