#pragma once

#include "TVNCustomObject.h"
#include "TVNCustomQssHelper.h"

#include <QSpinBox>

// Kit QSpinBox with style values; the style number is exposed as dynamic property kitStyle.
class TVNCustomSpinBox : public QSpinBox, public TVNCustomObject, public TVNCustomQssHelper
{
    Q_OBJECT
public:
    using TVNCustomQssHelper::cLanguageChange;
    explicit TVNCustomSpinBox(QWidget* parent = nullptr, int style = 0);

protected:
    void changeEvent(QEvent* event) override;
};
