#pragma once

#include "YdParamRow.h"

class TVNCustomLineEdit;

// Link or bound-parameter row: shows the reference; choosing one is the host's (event 17).
class YdLinkRow : public YdParamRow
{
    Q_OBJECT
public:
    YdLinkRow(YdParamPage* page, YdParseUIXml::ParamNode* node);
    QVariant Shown() const override;
    QWidget* Editor() const override;

protected:
    void Show(const QVariant& v) override;
    void Retranslate() override;

private:
    TVNCustomLineEdit* m_edit;
};
