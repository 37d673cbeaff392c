#pragma once

#include "TVNCustomObject.h"
#include "TVNCustomQssHelper.h"

#include <QTableWidget>

// Kit QTableWidget with style values; the style number is exposed as dynamic property kitStyle.
class TVNCustomTableWidget : public QTableWidget, public TVNCustomObject, public TVNCustomQssHelper
{
    Q_OBJECT
public:
    using TVNCustomQssHelper::cLanguageChange;
    explicit TVNCustomTableWidget(QWidget* parent = nullptr, int style = 0);

protected:
    void changeEvent(QEvent* event) override;
};
