#pragma once

#include <QList>
#include <QPixmap>
#include <functional>

#include "TVNCustomPushButton.h"

class QAbstractButton;
class QAction;
class QMenu;
class TVNCustomMenu;

// The "more" button at the end of a bar too narrow for all its buttons: its menu offers, under
// their tool tips, the buttons the bar had to leave out, so none is out of reach.
class BarOverflowButton : public TVNCustomPushButton
{
    Q_OBJECT

public:
    explicit BarOverflowButton(QWidget* parent = nullptr);

    // Offers `button` in the menu while it is left out of the bar; a button that opens a menu of
    // its own gives that menu (`prepare` runs before it shows, to bring its entries up to date).
    void Offer(QAbstractButton* button, QMenu* submenu = nullptr, std::function<void()> prepare = {});
    // The entry of `button` is ticked while what it switches is on (`on`, asked each time the
    // menu opens), as the button's own picture shows it in the bar.
    void OfferSwitch(QAbstractButton* button, std::function<bool()> on);
    // The menu shows `picture` for `button` where the button's own picture says little out of
    // the bar (an arrow beside another button).
    void SetMenuPicture(QAbstractButton* button, const QPixmap& picture);
    // The bar shows every button but `dropped`: their entries are shown, and this button with them.
    void ShowFor(const QList<QWidget*>& dropped);
    TVNCustomMenu* Menu() const { return m_menu; }

public slots:
    void OnClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry
    {
        QAbstractButton* button;
        QAction* action;
        std::function<void()> prepare;
        std::function<bool()> on;
        QPixmap picture;
    };
    void SyncEntries();
    QPixmap BarPicture(const Entry& entry) const;
    QIcon MenuIcon(const Entry& entry, bool on) const;

    TVNCustomMenu* m_menu = nullptr;
    QList<Entry> m_entries;
};
