#pragma once

#include "TVNCustomObject.h"
#include "TVNCustomQssHelper.h"

#include <QMenu>

// Kit menu. exec() hides QMenu::exec: in test mode it answers from the menu queue instead of
// blocking, so callers hold the menu as TVNCustomMenu*.
class TVNCustomMenu : public QMenu, public TVNCustomObject, public TVNCustomQssHelper
{
    Q_OBJECT
public:
    using TVNCustomQssHelper::cLanguageChange;
    explicit TVNCustomMenu(QWidget* parent = nullptr, int style = 0);
    TVNCustomMenu(const QString& title, QWidget* parent = nullptr, int style = 0);

    using QMenu::exec; // keeps the static overloads
    QAction* exec(const QPoint& pos, QAction* at = nullptr);
    QAction* exec();

    // Action whose data or text equals key, searched through sub-menus; null when none.
    QAction* findAction(const QVariant& key) const;

protected:
    void changeEvent(QEvent* event) override;

private:
    QAction* testAnswer();
};
