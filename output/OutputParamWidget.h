#pragma once

#include "OutputBaseWidget.h"

class ModuleParamLink;

// Output editor of a module whose parameters the parameter-UI plug-in lays out ("saveimage",
// "iomodule"). Every change is written at once; link mode 1 binds a chosen value before writing it.
class OutputParamWidget : public OutputBaseWidget
{
    Q_OBJECT

public:
    OutputParamWidget(QWidget* parent, const QString& moduleName, int linkMode);
    ~OutputParamWidget() override;

    QWidget* ParamPage() const;
    ModuleParamLink* Link() const { return m_link; }

protected:
    void changeEvent(QEvent* event) override;

private:
    bool InitUi();
    void RetranslateUi();

    ModuleParamLink* m_link = nullptr;
};
