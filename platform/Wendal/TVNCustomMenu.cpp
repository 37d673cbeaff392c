/*
 * A QMenu whose exec overloads give no choice while the program is ending. In test mode they open
 * nothing and take a queued answer key instead. findAction matches that key against each action's
 * data or text, searching through sub-menus, and the matching action is triggered only if it is
 * enabled. A language change is also passed to the style helper.
 */
#include "TVNCustomMenu.h"

#include "TVNCustom.h"
#include "TVNCustomControlSupport.h"
#include "TVNCustomTest.h"

#include <QEvent>

TVNCustomMenu::TVNCustomMenu(QWidget* parent, int style)
    : QMenu(parent), TVNCustomObject(this), TVNCustomQssHelper(this)
{
    TVNCustomControlSupport::initControl(this, style);
}

TVNCustomMenu::TVNCustomMenu(const QString& title, QWidget* parent, int style)
    : QMenu(title, parent), TVNCustomObject(this), TVNCustomQssHelper(this)
{
    TVNCustomControlSupport::initControl(this, style);
}

QAction* TVNCustomMenu::findAction(const QVariant& key) const
{
    for (QAction* a : actions()) {
        if (a->isSeparator())
            continue;
        // Sub-menus of this class are searched recursively; a plain QMenu is searched one level
        // deep.
        if (a->menu()) {
            if (auto* sub = qobject_cast<TVNCustomMenu*>(a->menu())) {
                if (QAction* found = sub->findAction(key))
                    return found;
            } else {
                for (QAction* s : a->menu()->actions())
                    if ((s->data().isValid() && s->data() == key) || s->text() == key.toString())
                        return s;
            }
            continue;
        }
        // Data is compared only when it is set, and text always; for example, key "Open" matches
        // an action with no data and text "Open".
        if ((a->data().isValid() && a->data() == key) || a->text() == key.toString())
            return a;
    }
    return nullptr;
}

QAction* TVNCustomMenu::testAnswer()
{
    QVariant key;
    if (!TVNCustomTest::TakeMenuAnswer(&key))
        return nullptr;
    QAction* a = findAction(key);
    if (a && a->isEnabled()) {
        // Triggering fires the action's signals as a click would, and exec returns the action as
        // the choice.
        a->trigger();
        return a;
    }
    return nullptr;
}

QAction* TVNCustomMenu::exec(const QPoint& pos, QAction* at)
{
    // A menu asks for a choice: none while the program ends.
    if (TVNCustom::isEnding())
        return nullptr;
    if (TVNCustomTest::IsEnabled())
        return testAnswer();
    return QMenu::exec(pos, at);
}

QAction* TVNCustomMenu::exec()
{
    if (TVNCustom::isEnding())
        return nullptr;
    if (TVNCustomTest::IsEnabled())
        return testAnswer();
    return QMenu::exec();
}

void TVNCustomMenu::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        TVNCustomQssHelper::cLanguageChange();
    QMenu::changeEvent(event);
}
