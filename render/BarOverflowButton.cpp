#include "BarOverflowButton.h"

#include <QAbstractButton>
#include <QAction>
#include <QIcon>
#include <QMenu>

#include "TVNCustomMenu.h"

BarOverflowButton::BarOverflowButton(QWidget* parent)
    : TVNCustomPushButton(parent)
{
    setObjectName(QStringLiteral("BarOverflow"));
    setFixedSize(24, 34);
    const QString images = QStringLiteral(":/Client/VextraClient/ic_topbar_more_%1.png");
    cSetBackgroundImage(images.arg(QStringLiteral("normal")), 0);
    cSetBackgroundImage(images.arg(QStringLiteral("hover")), 1);
    cSetBackgroundImage(images.arg(QStringLiteral("click")), 2);
    cSetBackgroundImage(images.arg(QStringLiteral("disable")), 3);
    m_menu = new TVNCustomMenu(this);
    hide();
    connect(this, &QPushButton::clicked, this, &BarOverflowButton::OnClicked);
}

void BarOverflowButton::Offer(QAbstractButton* button, QMenu* submenu, std::function<void()> prepare)
{
    QAction* action = m_menu->addAction(button->icon(), button->toolTip());
    action->setVisible(false);
    if (submenu != nullptr)
        action->setMenu(submenu);
    else
        connect(action, &QAction::triggered, button, [button]() {
            if (button->isEnabled())
                button->click();
        });
    m_entries.append({button, action, std::move(prepare), {}});
}

void BarOverflowButton::OfferSwitch(QAbstractButton* button, std::function<bool()> on)
{
    Offer(button);
    Entry& entry = m_entries.last();
    entry.action->setCheckable(true);
    entry.on = std::move(on);
    // a click toggles a checkable entry by itself; what it shows is what the switch says
    connect(entry.action, &QAction::triggered, this, [this]() { SyncEntries(); });
}


void BarOverflowButton::ShowFor(const QList<QWidget*>& dropped)
{
    bool any = false;
    for (const Entry& e : m_entries) {
        const bool left = dropped.contains(e.button);
        e.action->setVisible(left);
        any = any || left;
    }
    SyncEntries();
    setVisible(any);
}

void BarOverflowButton::SyncEntries()
{
    // names, pictures and states follow the buttons (a language switch, a zoom at its limit,
    // saving switched on)
    for (const Entry& e : m_entries) {
        e.action->setText(e.button->toolTip());
        if (!e.button->icon().isNull()) {
            e.action->setIcon(e.button->icon());
        } else if (auto* kit = qobject_cast<TVNCustomPushButton*>(e.button)) {
            const QString image = kit->cGetAttributeValue(QStringLiteral("BackgroundImage"), 0);
            e.action->setIcon(image.isEmpty() ? QIcon() : QIcon(image));
        }
        e.action->setEnabled(e.button->isEnabled());
        if (e.on)
            e.action->setChecked(e.on());
    }
}

void BarOverflowButton::OnClicked()
{
    SyncEntries();
    for (const Entry& e : m_entries)
        if (e.action->isVisible() && e.prepare)
            e.prepare();
    m_menu->exec(mapToGlobal(QPoint(0, height())));
}
