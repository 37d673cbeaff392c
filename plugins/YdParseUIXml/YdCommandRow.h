#pragma once

#include "YdParamRow.h"

class TVNCustomPushButton;

// Command parameter: a button that executes it (event 2).
class YdCommandRow : public YdParamRow
{
    Q_OBJECT
public:
    YdCommandRow(YdParamPage* page, YdParseUIXml::ParamNode* node);
    bool Refresh() override;
    QVariant Shown() const override;
    QWidget* Editor() const override;

private:
    TVNCustomPushButton* m_edit;
};
