#pragma once

#include "TVNCustomObject.h"
#include "TVNCustomQssHelper.h"

#include <QRadioButton>

// Kit QRadioButton with style values; the style number is exposed as dynamic property kitStyle.
class TVNCustomRadioButton : public QRadioButton, public TVNCustomObject, public TVNCustomQssHelper
{
    Q_OBJECT
public:
    using TVNCustomQssHelper::cLanguageChange;
    explicit TVNCustomRadioButton(QWidget* parent = nullptr, int style = 0);

protected:
    void changeEvent(QEvent* event) override;
};
