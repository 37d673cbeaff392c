/*
 * Declares the plain kit widget that other kit parts, such as the title bar, build on.
 */
#pragma once

#include "TVNCustomObject.h"
#include "TVNCustomQssHelper.h"

#include <QWidget>

// Plain kit widget; paints its style-sheet background.
class TVNCustomWidget : public QWidget, public TVNCustomObject, public TVNCustomQssHelper
{
    Q_OBJECT
public:
    using TVNCustomQssHelper::cLanguageChange;
    // style goes to the kit's control setup.
    explicit TVNCustomWidget(QWidget* parent = nullptr, int style = 0);

protected:
    void changeEvent(QEvent* event) override;
};
