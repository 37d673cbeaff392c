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
    // Page Up and Page Down move by the rows the list shows, also where the view's own move finds
    // no row (a grid with no width, as the dialogs' page lists have).
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
};
