/*
 * Kit push button that can paint its icon to the right of or above its text, builds its icon from
 * up to four per-state paths, and can let mouse presses and releases pass on to its parent.
 * paintEvent first offers the content to cDrawContent, then falls back to QPushButton's own
 * painting or to its own layout of icon and text. A language change goes through
 * TVNCustomQssHelper, so that style rules keyed on LanguageString apply again.
 */
#include "TVNCustomPushButton.h"

#include <QPointer>

#include "TVNCustomControlSupport.h"

#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

TVNCustomPushButton::TVNCustomPushButton(QWidget* parent, int style)
    : QPushButton(parent), TVNCustomObject(this), TVNCustomQssHelper(this)
{
    init(style);
}

TVNCustomPushButton::TVNCustomPushButton(const QString& text, QWidget* parent, int style)
    : QPushButton(text, parent), TVNCustomObject(this), TVNCustomQssHelper(this)
{
    init(style);
}

void TVNCustomPushButton::init(int style)
{
    TVNCustomControlSupport::initControl(this, style);
    // With autoDefault and default off, pressing Return in a dialog does not press this button
    // just because it has focus.
    setAutoDefault(false);
    setDefault(false);
    setCursor(Qt::PointingHandCursor);
}

void TVNCustomPushButton::cSetControlClickEvent(bool on)
{
    m_controlClick = on;
}

bool TVNCustomPushButton::cDrawContent(QPainter*, QStyleOption*)
{
    return false;
}

void TVNCustomPushButton::cSetPictureOnly(const QStringList& images)
{
    // States 0 to 3 all lose their fill and border. A picture is set only where a non-empty path
    // is given: images {"a.png"} sets state 0's picture and leaves states 1 to 3 without one of
    // their own.
    for (int state = 0; state < 4; ++state) {
        cSetAttributeValue(QStringLiteral("background-color"), QStringLiteral("transparent"), state);
        cSetBorderWidth(0, 4, state);
        if (state < images.size() && !images.at(state).isEmpty())
            cSetBackgroundImage(images.at(state), state);
    }
}

void TVNCustomPushButton::paintEvent(QPaintEvent* event)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    QPainter painter(this);
    // The painter is opened before cDrawContent so a subclass paints with it. It is ended before
    // falling back, because QPushButton::paintEvent and QStylePainter each open their own painter
    // on this widget.
    if (cDrawContent(&painter, &option))
        return;
    painter.end();
    // Qt's own layout is used unless the alignment asks for right or top and there is an icon to
    // place.
    if (!(cIconAlign() & (Qt::AlignRight | Qt::AlignTop)) || icon().isNull()) {
        QPushButton::paintEvent(event);
        return;
    }
    // Icon on the right of, or above, the text.
    QStylePainter p(this);
    // The frame and background are drawn with the text and icon cleared, so the style does not
    // place them a second time.
    QStyleOptionButton bare = option;
    bare.text.clear();
    bare.icon = QIcon();
    p.drawControl(QStyle::CE_PushButton, bare);
    // The Active pixmap, from cOnIconChanged's second path, is used while the mouse is over the
    // button.
    const QIcon::Mode mode = !isEnabled() ? QIcon::Disabled : (underMouse() ? QIcon::Active : QIcon::Normal);
    const QPixmap pm = icon().pixmap(iconSize(), mode);
    const QRect content = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const QFontMetrics fm(font());
    const int textW = fm.horizontalAdvance(text());
    if (cIconAlign() & Qt::AlignTop) {
        // The block is the icon, a 4px gap and one text line, centred vertically. A 24px icon with
        // 16px text gives 44, so the icon's top is 22px above the centre.
        const int total = pm.height() / pm.devicePixelRatio() + 4 + fm.height();
        int y = content.center().y() - total / 2;
        p.drawPixmap(content.center().x() - iconSize().width() / 2, y, pm);
        y += iconSize().height() + 4;
        p.drawItemText(QRect(content.left(), y, content.width(), fm.height()), Qt::AlignCenter, option.palette,
                       isEnabled(), text(), QPalette::ButtonText);
    } else {
        // The block is the text, a 4px gap and then the icon, centred horizontally. With 60px of
        // text and a 16px icon, the block is 80px wide: the text starts 40px left of the centre
        // and the icon starts 64px after that.
        const int total = textW + 4 + iconSize().width();
        int x = content.center().x() - total / 2;
        p.drawItemText(QRect(x, content.top(), textW, content.height()), Qt::AlignVCenter | Qt::AlignLeft,
                       option.palette, isEnabled(), text(), QPalette::ButtonText);
        x += textW + 4;
        p.drawPixmap(x, content.center().y() - iconSize().height() / 2, pm);
    }
}

void TVNCustomPushButton::mousePressEvent(QMouseEvent* event)
{
    // The base handler runs first, so the button still goes down. Only the event's acceptance
    // changes afterwards.
    QPushButton::mousePressEvent(event);
    // QAbstractButton accepts presses it handles; without click handling let them travel on
    // (e.g. to a title bar that starts a drag).
    if (!m_controlClick)
        event->ignore();
}

void TVNCustomPushButton::mouseReleaseEvent(QMouseEvent* event)
{
    // The click may close and free the window the button sits in (a camera lost while its
    // dialog's loop ran): nothing of the button is touched after it then.
    const QPointer<TVNCustomPushButton> self(this);
    // The flag is read before the base handler, because after it the member may no longer exist.
    const bool controlClick = m_controlClick;
    QPushButton::mouseReleaseEvent(event);
    if (!self.isNull() && !controlClick)
        event->ignore();
}

void TVNCustomPushButton::changeEvent(QEvent* event)
{
    // LanguageString is refreshed before the base class handles the same event.
    if (event->type() == QEvent::LanguageChange)
        TVNCustomQssHelper::cLanguageChange();
    QPushButton::changeEvent(event);
}

void TVNCustomPushButton::cOnIconChanged()
{
    // Paths 0 to 3 map to the Normal, Active, Selected and Disabled modes. Empty paths add nothing
    // for their mode.
    QIcon ic;
    const QString normal = cIconPath(0);
    if (!normal.isEmpty())
        ic.addFile(normal, QSize(), QIcon::Normal);
    if (!cIconPath(1).isEmpty())
        ic.addFile(cIconPath(1), QSize(), QIcon::Active);
    if (!cIconPath(2).isEmpty())
        ic.addFile(cIconPath(2), QSize(), QIcon::Selected);
    if (!cIconPath(3).isEmpty())
        ic.addFile(cIconPath(3), QSize(), QIcon::Disabled);
    setIcon(ic);
    // The size is adopted only while it is still 16x16, capped at 48x48. A 64x64 file gives 48x48,
    // and a 24x24 file gives 24x24. An icon that reports no sizes leaves the size alone.
    if (!ic.isNull() && !ic.availableSizes().isEmpty() && iconSize() == QSize(16, 16))
        setIconSize(ic.availableSizes().first().boundedTo(QSize(48, 48)));
}
