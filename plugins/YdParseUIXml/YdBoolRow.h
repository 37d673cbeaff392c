#pragma once

#include "YdParamRow.h"

class TVNCustomCheckBox;

// Boolean parameter: a check box written at once.
class YdBoolRow : public YdParamRow
{
    Q_OBJECT
public:
    YdBoolRow(YdParamPage* page, YdParseUIXml::ParamNode* node);
    QVariant Shown() const override;
    QWidget* Editor() const override;

protected:
    void Show(const QVariant& v) override;

private:
    TVNCustomCheckBox* m_edit;
};
