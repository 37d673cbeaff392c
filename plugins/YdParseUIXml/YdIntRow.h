#pragma once

#include "YdParamRow.h"

class TVNCustomSpinBox;

// Integer parameter: a spin box over the camera's range; written when the user commits.
class YdIntRow : public YdParamRow
{
    Q_OBJECT
public:
    YdIntRow(YdParamPage* page, YdParseUIXml::ParamNode* node);
    QVariant Shown() const override;
    QWidget* Editor() const override;

protected:
    void Show(const QVariant& v) override;

private:
    TVNCustomSpinBox* m_edit;
};
