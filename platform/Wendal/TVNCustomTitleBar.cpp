/*
 * Builds a 40-pixel frameless-window title bar laid out left to right as left tool zone, title
 * label, menu buttons, custom area, a stretch, right tool zone, then the minimise, maximise and
 * close controls. Tool zones and the custom area stay hidden until something is added or switched
 * on. The three control buttons only emit the bar's signals, and the owner acts on them. An event
 * filter on the window swaps the maximise and restore glyph when the window state changes, and
 * palette or style changes recolour the glyphs. Pressing, dragging and releasing the bar moves the
 * window, through the window manager when it takes the move and by hand otherwise.
 */
#include "TVNCustomTitleBar.h"

#include "TVNCustom.h"
#include "TVNCustomControlSupport.h"
#include "TVNCustomLineWidget.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QWindow>

namespace {
// Every window control is a 32x28 button with a 16-pixel glyph and no focus, so clicking it never
// takes focus from the window's content. Its first glyph colour is replaced once
// updateControlColor runs.
TVNCustomPushButton* makeControl(QWidget* parent, const QString& name, const QString& icon)
{
    auto* b = new TVNCustomPushButton(parent);
    b->setObjectName(name);
    b->setIcon(TVNCustomControlSupport::kitGlyph(icon, TVNCustomControlSupport::readableOn(QColor())));
    b->setIconSize(QSize(16, 16));
    b->setFixedSize(32, 28);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
} // namespace

TVNCustomTitleBar::TVNCustomTitleBar(QWidget* parent, int style) : TVNCustomWidget(parent, style)
{
    setObjectName(QStringLiteral("cTitleBar"));
    // Fixed at 40; only cSetCustomTextSize can raise it later.
    setFixedHeight(40);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(12, 0, 6, 0);
    m_layout->setSpacing(4);

    // Each tool zone and the custom area is a host widget with its own layout, so a whole zone can
    // be hidden by hiding its host.
    m_leftHost = new QWidget(this);
    m_leftZone = new QHBoxLayout(m_leftHost);
    m_leftZone->setContentsMargins(0, 0, 0, 0);
    m_leftZone->setSpacing(0);
    m_leftHost->hide();

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("cTitleText"));
    m_title->setTextFormat(Qt::PlainText);

    m_customHost = new QWidget(this);
    m_customZone = new QHBoxLayout(m_customHost);
    m_customZone->setContentsMargins(0, 0, 0, 0);
    m_customHost->hide();

    m_rightHost = new QWidget(this);
    m_rightZone = new QHBoxLayout(m_rightHost);
    m_rightZone->setContentsMargins(0, 0, 0, 0);
    m_rightZone->setSpacing(0);
    m_rightHost->hide();

    // The menu host is kept only through m_menuZone; cSetMenuPosition finds it again with
    // parentWidget().
    auto* menuHost = new QWidget(this);
    menuHost->setObjectName(QStringLiteral("cTitleMenus"));
    m_menuZone = new QHBoxLayout(menuHost);
    m_menuZone->setContentsMargins(0, 0, 0, 0);
    m_menuZone->setSpacing(0);

    m_min = makeControl(this, QStringLiteral("cMinButton"), QStringLiteral("title-min"));
    m_max = makeControl(this, QStringLiteral("cMaxButton"), QStringLiteral("title-max"));
    m_close = makeControl(this, QStringLiteral("cCloseButton"), QStringLiteral("title-close"));

    m_layout->addWidget(m_leftHost);
    m_layout->addWidget(m_title);
    m_layout->addWidget(menuHost);
    // The custom area and the stretch after it both have factor 1, so they share the free width,
    // and the right zone and controls stay against the right edge.
    m_layout->addWidget(m_customHost, 1);
    m_layout->addStretch(1);
    m_layout->addWidget(m_rightHost);
    m_layout->addWidget(m_min);
    m_layout->addWidget(m_max);
    m_layout->addWidget(m_close);

    connect(m_min, &QPushButton::clicked, this, &TVNCustomTitleBar::SigMinimize);
    connect(m_max, &QPushButton::clicked, this, &TVNCustomTitleBar::SigMaximizeToggle);
    connect(m_close, &QPushButton::clicked, this, &TVNCustomTitleBar::SigClose);
    // Starts with only the close control, the same as the default of m_controls.
    cSetTitleControls(4);
    cSetTextChildSelector(QStringLiteral("QLabel#cTitleText"));
    // The filter goes on whatever window() is at this moment, so the bar should already sit in its
    // final window; reparenting it later does not move the filter.
    if (QWidget* w = window())
        w->installEventFilter(this);
}

void TVNCustomTitleBar::cSetTitleText(const QString& text)
{
    m_title->setText(text);
}

QString TVNCustomTitleBar::cTitleText() const
{
    return m_title->text();
}

// Flags are tested bit by bit: 4 shows close and 8 shows both minimise and maximise, so 12 shows
// all three and 0 hides them. The tooltips are fetched again on each call.
void TVNCustomTitleBar::cSetTitleControls(int flags)
{
    m_controls = flags;
    m_close->setVisible(flags & TVNCustom::TitleClose);
    m_min->setVisible(flags & TVNCustom::TitleMinMax);
    m_max->setVisible(flags & TVNCustom::TitleMinMax);
    m_min->setToolTip(TVNCustom::kitText("Minimize"));
    m_max->setToolTip(TVNCustom::kitText("Maximize"));
    m_close->setToolTip(TVNCustom::kitText("Close"));
    updateMaxIcon();
}

// Appends to the end of the zone. Spacing goes only between buttons: with spacing 6, the first
// button gets none and the second is placed 6 pixels after it.
TVNCustomPushButton* TVNCustomTitleBar::cAddToolButton(bool leftZone, int spacing)
{
    QHBoxLayout* zone = leftZone ? m_leftZone : m_rightZone;
    if (spacing > 0 && zone->count() > 0)
        zone->addSpacing(spacing);
    auto* b = new TVNCustomPushButton(leftZone ? m_leftHost : m_rightHost);
    b->setFocusPolicy(Qt::NoFocus);
    zone->addWidget(b);
    (leftZone ? m_leftHost : m_rightHost)->show();
    return b;
}

// Unlike cAddToolButton this inserts at the front, and the spacer goes right after the new widget
// even when the zone was empty. Each call therefore pushes the earlier items to the right.
QWidget* TVNCustomTitleBar::cAddToolWidget(bool leftZone, int spacing)
{
    QHBoxLayout* zone = leftZone ? m_leftZone : m_rightZone;
    auto* w = new TVNCustomWidget(leftZone ? m_leftHost : m_rightHost);
    zone->insertWidget(0, w);
    if (spacing > 0)
        zone->insertSpacing(1, spacing);
    (leftZone ? m_leftHost : m_rightHost)->show();
    return w;
}

// Separators always go to the right zone as a 20-pixel vertical line.
QWidget* TVNCustomTitleBar::cAddToolSeparatorLine()
{
    auto* line = new TVNCustomLineWidget(m_rightHost, TVNCustomLineWidget::Vertical);
    line->setFixedHeight(20);
    m_rightZone->addWidget(line);
    m_rightHost->show();
    return line;
}

// The new widget and its host both stay hidden until cSetCustomTitleWidgetVisible is called with
// toolButtonsVisible false.
QWidget* TVNCustomTitleBar::cAddCustomWidget()
{
    auto* w = new TVNCustomWidget(m_customHost);
    m_customZone->addWidget(w);
    w->hide();
    return w;
}

// Switches between the tool zones and the custom area. A zone is shown only when its layout holds
// something, and spacers count as items here.
void TVNCustomTitleBar::cSetCustomTitleWidgetVisible(QWidget* widget, bool toolButtonsVisible)
{
    const bool hasLeft = m_leftZone->count() > 0;
    const bool hasRight = m_rightZone->count() > 0;
    m_leftHost->setVisible(toolButtonsVisible && hasLeft);
    m_rightHost->setVisible(toolButtonsVisible && hasRight);
    m_customHost->setVisible(!toolButtonsVisible);
    if (widget)
        widget->setVisible(!toolButtonsVisible);
}

// The QPointer lets a click do nothing once the menu is deleted, instead of calling into a dead
// object. The menu pops up under the button's bottom-left corner.
TVNCustomPushButton* TVNCustomTitleBar::cAddMenu(QMenu* menu, const QString& text)
{
    auto* b = new TVNCustomPushButton(text, this);
    b->setObjectName(QStringLiteral("cTitleMenuButton"));
    b->setFocusPolicy(Qt::NoFocus);
    m_menuZone->addWidget(b);
    QPointer<QMenu> m(menu);
    connect(b, &QPushButton::clicked, this, [b, m]() {
        if (m)
            m->popup(b->mapToGlobal(QPoint(0, b->height())));
    });
    return b;
}

// Moves the existing menu host rather than creating a new one. Right alignment puts it just after
// the right tool zone, ahead of the window controls; anything else puts it just after the title.
void TVNCustomTitleBar::cSetMenuPosition(Qt::Alignment align)
{
    m_menuAlign = align;
    QWidget* host = m_menuZone->parentWidget();
    m_layout->removeWidget(host);
    if (align & Qt::AlignRight)
        m_layout->insertWidget(m_layout->indexOf(m_rightHost) + 1, host);
    else
        m_layout->insertWidget(m_layout->indexOf(m_title) + 1, host);
}

// The "customTitle" property is there for style sheets to match. Turning it off also undoes the
// fixed size that cSetCustomTextSize set.
void TVNCustomTitleBar::cSetTitleIsCustom(bool custom)
{
    m_title->setProperty("customTitle", custom);
    if (!custom) {
        m_title->setMinimumSize(0, 0);
        m_title->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

// The bar grows to fit a taller title but never shrinks back; a 30-pixel title leaves it at 40.
void TVNCustomTitleBar::cSetCustomTextSize(int width, int height)
{
    m_title->setFixedSize(width, height);
    if (height > this->height())
        setFixedHeight(height);
}

void TVNCustomTitleBar::cSetButtonAttributeValue(const QString& attribute, const QString& value, int itemState)
{
    for (TVNCustomPushButton* b : {m_min, m_max, m_close})
        b->cSetAttributeValue(attribute, value, itemState);
}

// Uses m_glyphColor, so the restore glyph keeps the same colour as the other controls.
void TVNCustomTitleBar::updateMaxIcon()
{
    const bool maximized = window() && window()->isMaximized();
    m_max->setIcon(TVNCustomControlSupport::kitGlyph(maximized ? QStringLiteral("title-restore")
                                                               : QStringLiteral("title-max"),
                                                     m_glyphColor));
}

// Nothing is repainted when the readable colour has not changed and the glyphs already exist. This
// keeps the repeated Polish and PaletteChange events cheap.
void TVNCustomTitleBar::updateControlColor()
{
    // The controls' grey is made for the kit's light bar; on a bar a window paints darker they
    // turn light, so that close stays as plain to see as on any other window.
    const QColor color = TVNCustomControlSupport::readableOn(palette().color(backgroundRole()));
    if (color == m_glyphColor && !m_close->icon().isNull())
        return;
    m_glyphColor = color;
    m_min->setIcon(TVNCustomControlSupport::kitGlyph(QStringLiteral("title-min"), color));
    m_close->setIcon(TVNCustomControlSupport::kitGlyph(QStringLiteral("title-close"), color));
    updateMaxIcon();
}

bool TVNCustomTitleBar::event(QEvent* event)
{
    // The base class handles the event first, so the palette read in updateControlColor already
    // reflects the new style or palette.
    const bool done = TVNCustomWidget::event(event);
    const QEvent::Type type = event->type();
    if (type == QEvent::Polish || type == QEvent::StyleChange || type == QEvent::PaletteChange)
        updateControlColor();
    return done;
}

bool TVNCustomTitleBar::eventFilter(QObject* watched, QEvent* event)
{
    // Only state changes of the watched window matter here; the event is still passed on, so the
    // window sees it too.
    if (watched == window() && event->type() == QEvent::WindowStateChange)
        updateMaxIcon();
    return TVNCustomWidget::eventFilter(watched, event);
}

void TVNCustomTitleBar::mousePressEvent(QMouseEvent* event)
{
    // A press on a maximised window starts no drag; the press is still accepted, so a double click
    // can restore the window.
    if (event->button() != Qt::LeftButton) {
        TVNCustomWidget::mousePressEvent(event);
        return;
    }
    m_dragging = false;
    m_pressed = !window()->isMaximized();
    m_pressPos = event->globalPos();
    // Offset from the frame's top-left to the cursor. With the frame at (100, 50) and a press at
    // (180, 65) it is (80, 15), so a cursor at (300, 200) later places the frame at (220, 185).
    m_dragOffset = event->globalPos() - window()->frameGeometry().topLeft();
    event->accept();
}

void TVNCustomTitleBar::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed || !(event->buttons() & Qt::LeftButton)) {
        TVNCustomWidget::mouseMoveEvent(event);
        return;
    }
    event->accept();
    QWidget* w = window();
    if (!m_dragging) {
        // The move starts on a drag, not on the press: a window manager that takes the move
        // grabs the mouse, and the second click of a double click would never arrive.
        if ((event->globalPos() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
            return;
        // When the window manager takes the move, tracking stops, because the rest of the drag no
        // longer reaches this widget.
        if (TVNCustomTest::StartSystemMove(w->windowHandle())) {
            m_pressed = false;
            return;
        }
        m_dragging = true;
    }
    // A manual move places the frame so that the press point stays under the cursor.
    w->move(event->globalPos() - m_dragOffset);
}

void TVNCustomTitleBar::mouseReleaseEvent(QMouseEvent* event)
{
    // Both flags are cleared so the next move without a fresh press does nothing.
    m_pressed = false;
    m_dragging = false;
    TVNCustomWidget::mouseReleaseEvent(event);
}

void TVNCustomTitleBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Double click toggles maximise only when the min/max controls (8) are enabled; otherwise the
    // base class gets it.
    if (event->button() == Qt::LeftButton && (m_controls & TVNCustom::TitleMinMax)) {
        emit SigMaximizeToggle();
        event->accept();
        return;
    }
    TVNCustomWidget::mouseDoubleClickEvent(event);
}
