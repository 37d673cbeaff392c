#include "BarOverflowButton.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

#include "TVNCustomControlSupport.h"
#include "TVNCustomMenu.h"

namespace {

const QColor kOn(0x44, 0x7F, 0xE2); // the bar's own colour for a switch that is on

// The shape of `picture` in one colour.
QPixmap Tinted(const QPixmap& picture, const QColor& colour)
{
    QPixmap out(picture.size());
    out.setDevicePixelRatio(picture.devicePixelRatio());
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.drawPixmap(0, 0, picture);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(out.rect(), colour);
    return out;
}

// A tick in a disc at the lower right corner: the entry's switch is on.
void DrawTick(QPixmap* picture)
{
    const QSizeF size = QSizeF(picture->size()) / picture->devicePixelRatio();
    const qreal d = size.width() * 0.5;
    const QRectF disc(size.width() - d, size.height() - d, d, d);
    QPainter p(picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kOn);
    p.drawEllipse(disc);
    QPainterPath tick;
    tick.moveTo(disc.left() + d * 0.25, disc.top() + d * 0.52);
    tick.lineTo(disc.left() + d * 0.43, disc.top() + d * 0.70);
    tick.lineTo(disc.left() + d * 0.76, disc.top() + d * 0.32);
    p.setPen(QPen(Qt::white, qMax(1.5, d / 7.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
}

} // namespace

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
    // the entry's name follows the button's tool tip (a language switch, a zoom figure in it)
    button->installEventFilter(this);
}

bool BarOverflowButton::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ToolTipChange)
        for (const Entry& e : m_entries)
            if (e.button == watched)
                e.action->setText(e.button->toolTip());
    return TVNCustomPushButton::eventFilter(watched, event);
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

void BarOverflowButton::SetMenuPicture(QAbstractButton* button, const QPixmap& picture)
{
    for (Entry& e : m_entries)
        if (e.button == button)
            e.picture = picture;
}

QPixmap BarOverflowButton::BarPicture(const Entry& entry) const
{
    if (!entry.picture.isNull())
        return entry.picture;
    const QSize size(32, 32);
    if (!entry.button->icon().isNull())
        return entry.button->icon().pixmap(size);
    if (auto* kit = qobject_cast<TVNCustomPushButton*>(entry.button)) {
        const QString image = kit->cGetAttributeValue(QStringLiteral("BackgroundImage"), 0);
        QPixmap picture;
        if (!image.isEmpty() && picture.load(image))
            return picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return QPixmap();
}

QIcon BarOverflowButton::MenuIcon(const Entry& entry, bool on) const
{
    // The bar's pictures are drawn pale for its dark ground; on the menu they take the colour its
    // text stands out in, and a switch that is on shows the bar's blue and a tick.
    const QPixmap picture = BarPicture(entry);
    if (picture.isNull())
        return QIcon();
    m_menu->ensurePolished();
    const QColor ground = m_menu->palette().color(m_menu->backgroundRole());
    QPixmap shown = Tinted(picture, on ? kOn : TVNCustomControlSupport::readableOn(ground, QColor(0x4E, 0x59, 0x69)));
    if (on)
        DrawTick(&shown);
    return QIcon(shown);
}

void BarOverflowButton::SyncEntries()
{
    // names, pictures and states follow the buttons (a language switch, a zoom at its limit,
    // saving switched on)
    for (const Entry& e : m_entries) {
        e.action->setText(e.button->toolTip());
        const bool on = e.on && e.on();
        e.action->setIcon(MenuIcon(e, on));
        e.action->setEnabled(e.button->isEnabled());
        if (e.on)
            e.action->setChecked(on);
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
