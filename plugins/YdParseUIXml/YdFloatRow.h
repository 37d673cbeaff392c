#pragma once

#include "YdParamRow.h"

class QDoubleSpinBox;

// Float parameter: a spin box over the camera's range; written when the user commits.
class YdFloatRow : public YdParamRow
{
    Q_OBJECT
public:
    YdFloatRow(YdParamPage* page, YdParseUIXml::ParamNode* node);
    QVariant Shown() const override;
    QWidget* Editor() const override;

protected:
    void Show(const QVariant& v) override;

private:
    QDoubleSpinBox* m_edit;
};
