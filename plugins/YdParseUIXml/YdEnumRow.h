#pragma once

#include "YdParamRow.h"

class TVNCustomComboBox;

// Enumeration parameter: the camera's available entries in a combo box.
class YdEnumRow : public YdParamRow
{
    Q_OBJECT
public:
    YdEnumRow(YdParamPage* page, YdParseUIXml::ParamNode* node);
    bool Refresh() override;
    QVariant Shown() const override;
    QWidget* Editor() const override;

protected:
    void Retranslate() override;

private:
    TVNCustomComboBox* m_edit;
};
