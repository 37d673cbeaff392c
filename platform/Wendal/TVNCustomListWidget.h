#pragma once

#include "TVNCustomObject.h"
#include "TVNCustomQssHelper.h"

#include <QListWidget>

// Kit QListWidget with style values; the style number is exposed as dynamic property kitStyle.
class TVNCustomListWidget : public QListWidget, public TVNCustomObject, public TVNCustomQssHelper
{
    Q_OBJECT
public:
    using TVNCustomQssHelper::cLanguageChange;
    explicit TVNCustomListWidget(QWidget* parent = nullptr, int style = 0);

protected:
    void changeEvent(QEvent* event) override;
};
