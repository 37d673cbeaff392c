/*
 * Declares the text parameter row, whose line edit the constructor creates as a child widget.
 */
#pragma once

#include "YdParamRow.h"

class TVNCustomLineEdit;

// Text parameter: written when editing finishes.
class YdStringRow : public YdParamRow
{
    Q_OBJECT
public:
    YdStringRow(YdParamPage* page, YdParseUIXml::ParamNode* node);
    QVariant Shown() const override;
    QWidget* Editor() const override;

protected:
    void Show(const QVariant& v) override;

private:
    TVNCustomLineEdit* m_edit;
};
