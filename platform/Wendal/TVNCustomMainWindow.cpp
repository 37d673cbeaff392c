#include "TVNCustomMainWindow.h"

#include "TVNCustom.h"
#include "TVNCustomControlSupport.h"
#include "TVNCustomDragScroll.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomStanding.h"
#include "TVNCustomStyleRegistry.h"
#include "TVNCustomTest.h"
#include "TVNCustomTitleBar.h"
#include "TVNCustomWidget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QGuiApplication>
#include <QVBoxLayout>
#include <QWindow>

namespace {
constexpr int kResizeBorder = 6;

// The window `w` stands over: the one it was asked to stand over, else its nearest shown owner
// window, else the window the user works in; null: the screen.
QWidget* OwnerOf(QWidget* w, QWidget* over)
{
    QWidget* owner = over != nullptr && over != w && over->isVisible() ? over->window() : nullptr;
    if (owner == nullptr)
        owner = w->parentWidget() != nullptr ? w->parentWidget()->window() : nullptr;
    while (owner != nullptr && !owner->isVisible())
        owner = owner->parentWidget() != nullptr ? owner->parentWidget()->window() : nullptr;
    if (owner == nullptr) {
        QWidget* active = QApplication::activeModalWidget();
        if (active == nullptr || active == w || !active->isVisible())
            active = QApplication::activeWindow();
        if (active != nullptr && active != w && active->isVisible())
            owner = active;
    }
    return owner;
}

// The part of the desktop `w` has to fit into: the available part of its owner's screen. In the
// kit's test mode only a screen the test set counts: the offscreen platform's fixed 800 x 600
// is no desktop a test chose.
QRect FitArea(QWidget* w, QWidget* over)
{
    QRect area;
    if (TVNCustomTest::ScreenOverride(&area))
        return area;
    if (TVNCustomTest::IsEnabled())
        return {};
    QWidget* owner = OwnerOf(w, over);
    const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

// Centres a window over the window it was asked to stand over, else its nearest shown owner
// window, else the window the user works in, else the screen: a reused dialog whose parent is
// hidden (or stood elsewhere) would open where that parent once was. Returns the owner.
QWidget* CenterOnOwner(QWidget* w, QWidget* over)
{
    QWidget* owner = OwnerOf(w, over);
    const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect area = owner != nullptr ? owner->frameGeometry() : (screen != nullptr ? screen->availableGeometry() : QRect());
    if (!area.isValid())
        return owner;
    if (!w->isVisible() && !w->testAttribute(Qt::WA_Resized))
        w->adjustSize(); // what showing it would do
    QRect frame(QPoint(0, 0), w->size());
    frame.moveCenter(area.center());
    // kept on the owner's screen
    if (screen != nullptr) {
        const QRect desk = screen->availableGeometry();
        frame.moveLeft(qMax(desk.left(), qMin(frame.left(), desk.right() + 1 - frame.width())));
        frame.moveTop(qMax(desk.top(), qMin(frame.top(), desk.bottom() + 1 - frame.height())));
    }
    w->move(frame.topLeft());
    return owner;
}
}

TVNCustomMainWindow::TVNCustomMainWindow(QWidget* parent)
    : QDialog(parent, parent ? (Qt::Dialog | Qt::FramelessWindowHint) : (Qt::Window | Qt::FramelessWindowHint)),
      TVNCustomObject(this), TVNCustomQssHelper(this)
{
    TVNCustomControlSupport::initControl(this, 0);
    setAttribute(Qt::WA_StyledBackground, true);
    setSizeGripEnabled(false);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_frame = new TVNCustomWidget(this);
    m_frame->setObjectName(QStringLiteral("cWindowFrame"));
    outer->addWidget(m_frame);
    auto* frameLayout = new QVBoxLayout(m_frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    // A dialog has its frame line: a white one over a white page would run into it.
    if (parent != nullptr)
        ShowFrameLine();
    frameLayout->setSpacing(0);

    m_titleBar = new TVNCustomTitleBar(m_frame);
    frameLayout->addWidget(m_titleBar);

    auto* centralArea = new TVNCustomWidget(m_frame);
    centralArea->setObjectName(QStringLiteral("cCentralArea"));
    m_centralLayout = new QVBoxLayout(centralArea);
    m_centralLayout->setContentsMargins(0, 0, 0, 0);
    m_centralLayout->setSpacing(0);
    frameLayout->addWidget(centralArea, 1);

    m_buttonBar = new TVNCustomWidget(m_frame);
    m_buttonBar->setObjectName(QStringLiteral("cButtonBar"));
    auto* bar = new QHBoxLayout(m_buttonBar);
    bar->setContentsMargins(20, 12, 20, 16);
    bar->setSpacing(12);
    m_customLayout = new QHBoxLayout;
    m_customLayout->setSpacing(12);
    bar->addStretch(1);
    bar->addLayout(m_customLayout);
    frameLayout->addWidget(m_buttonBar);
    m_buttonBar->hide();

    connect(m_titleBar, &TVNCustomTitleBar::SigClose, this, &QWidget::close);
    connect(m_titleBar, &TVNCustomTitleBar::SigMinimize, this, &QWidget::showMinimized);
    connect(m_titleBar, &TVNCustomTitleBar::SigMaximizeToggle, this, [this]() {
        if (isMaximized())
            showNormal();
        else
            showMaximized();
    });
    connect(TVNCustomStyleRegistry::instance(), &TVNCustomStyleRegistry::SigLanguageChanged, this,
            [this]() { cRetranslateKitTexts(); });
}

TVNCustomMainWindow::~TVNCustomMainWindow() = default;

void TVNCustomMainWindow::cSetTitleText(const QString& text)
{
    m_titleBar->cSetTitleText(text);
    setWindowTitle(text);
}

void TVNCustomMainWindow::cSetTitleVisible(bool visible)
{
    m_titleBar->setVisible(visible);
}

void TVNCustomMainWindow::cSetCentralWidget(QWidget* widget)
{
    if (m_central == widget)
        return;
    if (m_centralScroll != nullptr) {
        if (m_central)
            m_centralScroll->takeWidget()->deleteLater();
        m_central = widget;
        if (widget) {
            m_centralScroll->setWidget(widget);
            widget->show();
        }
        return;
    }
    if (m_central) {
        m_centralLayout->removeWidget(m_central);
        m_central->deleteLater();
    }
    m_central = widget;
    if (widget) {
        widget->setParent(m_centralLayout->parentWidget());
        m_centralLayout->addWidget(widget);
        widget->show();
    }
}

void TVNCustomMainWindow::cSetButtons(int flags)
{
    m_buttons = flags;
    auto* bar = static_cast<QHBoxLayout*>(m_buttonBar->layout());
    if ((flags & TVNCustom::ButtonOK) && !m_ok) {
        m_ok = new TVNCustomPushButton(m_buttonBar);
        m_ok->setObjectName(QStringLiteral("cOKButton"));
        m_ok->cSetStyleSelector(QStringLiteral("OT_Btn_Orangle_Main"));
        m_ok->setMinimumSize(88, 32);
        bar->addWidget(m_ok);
        connect(m_ok, &QPushButton::clicked, this, [this]() { cOnOKClicked(); });
    }
    if ((flags & TVNCustom::ButtonCancel) && !m_cancel) {
        m_cancel = new TVNCustomPushButton(m_buttonBar);
        m_cancel->setObjectName(QStringLiteral("cCancelButton"));
        m_cancel->cSetStyleSelector(QStringLiteral("OT_Btn_White_Sub"));
        m_cancel->setMinimumSize(88, 32);
        bar->addWidget(m_cancel);
        connect(m_cancel, &QPushButton::clicked, this, [this]() { cOnCancelCliked(); });
    }
    // OK first, Cancel after it, whatever the order of creation.
    if (m_ok && m_cancel && bar->indexOf(m_cancel) < bar->indexOf(m_ok)) {
        bar->removeWidget(m_ok);
        bar->insertWidget(bar->indexOf(m_cancel), m_ok);
    }
    if (m_ok)
        m_ok->setVisible(flags & TVNCustom::ButtonOK);
    if (m_cancel)
        m_cancel->setVisible(flags & TVNCustom::ButtonCancel);
    cRetranslateKitTexts();
    m_buttonBar->setVisible(flags != 0 || !m_customButtons.isEmpty());
}

void TVNCustomMainWindow::cSetEnableButtonBar(bool enable)
{
    m_buttonBar->setVisible(enable);
}

bool TVNCustomMainWindow::cButtonBarEnabled() const
{
    return !m_buttonBar->isHidden();
}

void TVNCustomMainWindow::cAddCustomButtons(const QStringList& texts)
{
    for (const QString& text : texts) {
        const int index = m_customButtons.size();
        auto* b = new TVNCustomPushButton(text, m_buttonBar);
        b->setObjectName(QStringLiteral("cCustomButton%1").arg(index));
        b->cSetStyleSelector(QStringLiteral("OT_Btn_White_Sub"));
        b->setMinimumSize(88, 32);
        m_customLayout->addWidget(b);
        m_customButtons << b;
        connect(b, &QPushButton::clicked, this, [this, index]() { emit cSigButtonClick(index); });
    }
    m_buttonBar->setVisible(true);
}

void TVNCustomMainWindow::cEnableDefualtShadow()
{
    ShowFrameLine();
    m_frame->TVNCustomQssHelper::cLanguageChange(); // re-polish for the property
}

void TVNCustomMainWindow::ShowFrameLine()
{
    m_frame->setProperty("kitShadow", true);
    if (m_frameLine != nullptr)
        return;
    // Drawn over the title bar, the body and the button row, which would cover a border of the
    // frame's own; it takes no room of theirs (the pages keep their designed sizes) and no click.
    m_frameLine = new TVNCustomWidget(m_frame);
    m_frameLine->setObjectName(QStringLiteral("cFrameLine"));
    m_frameLine->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    m_frameLine->cSetBackgroundColor(QStringLiteral("transparent"));
    m_frameLine->cSetBorderWidth(1, TVNCustom::EdgeAll);
    m_frameLine->cSetBorderColor(QStringLiteral("TVN_DB_COLOR_Color_Window_Border"), TVNCustom::EdgeAll);
    m_frameLine->setGeometry(m_frame->rect());
    m_frameLine->raise();
    m_frame->installEventFilter(this);
}

void TVNCustomMainWindow::cShowMaximized()
{
    showMaximized();
}

void TVNCustomMainWindow::cSetParameter(int param, const QVariant& value)
{
    m_params.insert(param, value);
    if (param == ParamShadowMargin)
        updateShadowMargin();
}

void TVNCustomMainWindow::updateShadowMargin()
{
    const int m = qMax(0, m_params.value(ParamShadowMargin).toInt());
    layout()->setContentsMargins(m, m, m, m);
}

void TVNCustomMainWindow::cSetKeptOverOwner(bool kept)
{
    m_keptOverOwner = kept;
}

void TVNCustomMainWindow::cSetPlacedOver(QWidget* window)
{
    m_placedOver = window;
}

bool TVNCustomMainWindow::placesItself() const
{
    if (m_keptOverOwner)
        return true;
    if (parentWidget() == nullptr && m_placedOver.isNull())
        return false;
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return false;
    // A window its caller placed (move, setGeometry) stays where it was put; one only this
    // centred before (the user may have dragged it since) is centred again.
    return !testAttribute(Qt::WA_Moved) || (m_centred && pos() == m_centredAt);
}

void TVNCustomMainWindow::fitToScreen()
{
    // A window of its own (the main window, the monitor) sizes itself to its desktop; an editor
    // shown inside another window is no window.
    if (m_fitting || !isWindow() || (parentWidget() == nullptr && m_placedOver.isNull())
        || (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    const QSize desk = FitArea(this, m_placedOver.data()).size();
    if (desk.isEmpty())
        return;
    if (!isVisible() && !testAttribute(Qt::WA_Resized))
        adjustSize(); // what showing it would do
    // Designed sizes are the ones last set by the window itself, not by the fitting below.
    const bool oursStill = m_fitted && minimumSize() == m_fittedMin && maximumSize() == m_fittedMax;
    if (!oursStill) {
        m_designedSize = size();
        m_designedMin = minimumSize();
        m_designedMax = maximumSize();
    }
    m_fitting = true;
    if (m_designedSize.width() <= desk.width() && m_designedSize.height() <= desk.height()) {
        if (m_fitted) { // a screen large enough again: the designed size back
            setMinimumSize(m_designedMin);
            setMaximumSize(m_designedMax);
            resize(m_designedSize);
        }
        m_fitted = false;
        m_fitting = false;
        return;
    }
    // Larger than the screen: the window takes what the screen offers and its body scrolls, the
    // title bar and the button bar stay in view.
    if (m_centralScroll == nullptr && m_central != nullptr) {
        QWidget* area = m_centralLayout->parentWidget();
        m_centralLayout->removeWidget(m_central);
        m_centralScroll = new QScrollArea(area);
        m_centralScroll->setObjectName(QStringLiteral("cCentralScroll"));
        m_centralScroll->setFrameShape(QFrame::NoFrame);
        m_centralScroll->setWidgetResizable(true);
        m_centralScroll->viewport()->setAutoFillBackground(false); // the window's colour through it
        m_centralScroll->setWidget(m_central);
        // a drop target the body scrolled out of view is reached by dragging to the edge
        new TVNCustomDragScroll(m_centralScroll);
        m_central->show();
        m_centralLayout->addWidget(m_centralScroll);
    }
    m_fittedMin = m_designedMin.boundedTo(desk);
    m_fittedMax = m_designedMax.boundedTo(desk);
    setMinimumSize(m_fittedMin);
    setMaximumSize(m_fittedMax);
    resize(m_designedSize.boundedTo(desk));
    m_fitted = true;
    m_fitting = false;
}

QWidget* TVNCustomMainWindow::placeOverOwner(QWidget* over)
{
    QWidget* owner = CenterOnOwner(this, over);
    // fitted to a desktop, inside that desktop as a whole
    const QRect desk = m_fitted ? FitArea(this, over) : QRect();
    if (desk.isValid()) {
        QRect frame(pos(), size());
        frame.moveLeft(qMax(desk.left(), qMin(frame.left(), desk.right() + 1 - frame.width())));
        frame.moveTop(qMax(desk.top(), qMin(frame.top(), desk.bottom() + 1 - frame.height())));
        move(frame.topLeft());
    }
    return owner;
}

void TVNCustomMainWindow::followOwner(QWidget* owner)
{
    if (m_followed == owner)
        return;
    if (m_followed)
        m_followed->removeEventFilter(this);
    m_followed = owner != nullptr && owner != this ? owner : nullptr;
    if (m_followed)
        m_followed->installEventFilter(this);
}

void TVNCustomMainWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Made larger than its screen while shown (a page or language that needs more room).
    if (isVisible() && !m_fitting)
        QTimer::singleShot(0, this, [this] {
            if (!isVisible())
                return;
            const QSize before = size();
            fitToScreen();
            if (size() != before && m_centred && placesItself()) {
                m_centred = false;
                placeOverOwner(m_placedOver.data());
                m_centred = true;
                m_centredAt = pos();
            }
        });
}

void TVNCustomMainWindow::showEvent(QShowEvent* event)
{
    // A box, a question or a dialog of work (modal, or a progress kept over its owner) stands over
    // the window it speaks for, by the kit's one rule; told before the native window maps.
    // A box is one also where it is no modal one (a notice nobody may be there to answer).
    const bool box = inherits("TVNCustomMessageBox");
    QWidget* standing = nullptr;
    if (!event->spontaneous() && isWindow() && (parentWidget() != nullptr || !m_placedOver.isNull())
        && (windowModality() != Qt::NonModal || m_keptOverOwner || box))
        standing = TVNCustomStanding::Apply(this, !m_placedOver.isNull() ? m_placedOver.data() : parentWidget());
    // A box whose window goes while it waits (a notice over the monitor as that closes) stands
    // over the next one by the rule, and is centred there where the user has not moved it: in
    // reach, not left where the window it spoke for was.
    if (standing != nullptr && box && !m_followsNewOwner && windowHandle() != nullptr) {
        m_followsNewOwner = true;
        connect(windowHandle(), &QWindow::transientParentChanged, this, [this] {
            QWidget* owner = TVNCustomStanding::Owner(this);
            if (!isVisible() || owner == nullptr || owner == m_followed || !m_centred || m_touched
                || pos() != m_centredAt || !placesItself())
                return;
            m_centred = false;
            followOwner(placeOverOwner(owner));
            m_centred = true;
            m_centredAt = pos();
        });
    }
    if (!event->spontaneous())
        fitToScreen();
    // Before the native window maps: it opens where it is put here, over the window it belongs
    // to at every show.
    if (!event->spontaneous() && placesItself()) {
        m_centred = false;   // the move below is no misplacement
        followOwner(placeOverOwner(standing != nullptr ? standing : m_placedOver.data()));
        m_centred = true;
        m_centredAt = pos();
        m_keptCorrections = 0;
        m_touched = false;
        m_settled = false;
        ++m_shows;
        m_shownAt.start();
        if (QWindow* handle = windowHandle())
            handle->installEventFilter(this);
    }
    QDialog::showEvent(event);
}

bool TVNCustomMainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_frame && m_frameLine != nullptr
        && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded)) {
        m_frameLine->setGeometry(m_frame->rect());
        m_frameLine->raise();
        return QDialog::eventFilter(watched, event);
    }
    // The owner it was centred over moved or changed its size (the window manager maximising
    // the main window after the dialog came up): centred again while the user has not moved it.
    // Once what the owner does about the change in the turn after is done too: a window the
    // window manager maps where its own rule puts it (the screen's corner) puts itself back then.
    if (watched == m_followed && watched != nullptr) {
        const QEvent::Type type = event->type();
        if ((type == QEvent::Move || type == QEvent::Resize || type == QEvent::WindowStateChange) && isVisible()
            && m_centred && !m_touched && pos() == m_centredAt)
            QTimer::singleShot(0, this, [this] {
                QTimer::singleShot(0, this, [this] {
                    if (!isVisible() || !m_centred || m_touched || pos() != m_centredAt || m_followed.isNull())
                        return;
                    m_centred = false;
                    placeOverOwner(m_followed.data());
                    m_centred = true;
                    m_centredAt = pos();
                });
            });
        return QDialog::eventFilter(watched, event);
    }
    // Every press in the window passes its native window first, whichever child takes it.
    if (watched == windowHandle()) {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::NonClientAreaMouseButtonPress
            || type == QEvent::KeyPress)
            m_touched = true;
        // On the screen: the window manager has placed it. What it delivered along with the
        // mapping is still its placement; a move after that is the user's (a drag, a key).
        if (type == QEvent::Expose && !m_settled && windowHandle()->isExposed()) {
            const int show = m_shows;
            QTimer::singleShot(0, this, [this, show] {
                if (show == m_shows)
                    m_settled = true;
            });
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TVNCustomMainWindow::hideEvent(QHideEvent* event)
{
    // Dragged by the user while shown: still this window's own place, centred again next time.
    if (!event->spontaneous() && m_centred)
        m_centredAt = pos();
    if (!event->spontaneous())
        followOwner(nullptr);
    QDialog::hideEvent(event);
}

void TVNCustomMainWindow::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    // A window manager may place a window it maps (again) by its own rule (the screen's top-left
    // corner, say), not where it was asked to be: put it back, a few times at most. Only while
    // it has just been shown and the user has not touched it: later moves are the user's, and so
    // is one the window manager makes once it has placed the window (the user drags it with the
    // window manager's help: Alt and the mouse, its menu, a key).
    if (!isVisible() || !m_centred || pos() == m_centredAt || m_keptCorrections >= 3)
        return;
    if (!m_keptOverOwner
        && (m_touched || QGuiApplication::mouseButtons() != Qt::NoButton || !m_shownAt.isValid()
            || m_shownAt.elapsed() > 5000 || (event->spontaneous() && m_settled)))
        return;
    ++m_keptCorrections;
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && m_centred && pos() != m_centredAt)
            move(m_centredAt);
    });
}

void TVNCustomMainWindow::cSetStrechEdges(int edgeFlags)
{
    m_strechEdges = edgeFlags;
    setMouseTracking(edgeFlags != 0);
    if (edgeFlags != 0 && layout()->contentsMargins().left() < 2)
        layout()->setContentsMargins(2, 2, 2, 2); // a grip the children do not cover
}

bool TVNCustomMainWindow::cTakesReturn() const
{
    return m_ok && (m_buttons & TVNCustom::ButtonOK) && !m_buttonBar->isHidden() && m_ok->isEnabled();
}

void TVNCustomMainWindow::cOnOKClicked()
{
    done(1);
}

void TVNCustomMainWindow::cOnCancelCliked()
{
    done(0);
}

void TVNCustomMainWindow::done(int result)
{
    m_doneCalled = true;
    m_doneResult = result;
    QDialog::done(result);
}

int TVNCustomMainWindow::exec()
{
    QPointer<TVNCustomMainWindow> self(this);
    // While the program ends no window waits for an answer nobody gives: it answers as Cancel
    // at once, as the message boxes do.
    if (TVNCustom::isEnding()) {
        setResult(0);
        if (testAttribute(Qt::WA_DeleteOnClose))
            delete this;   // as QDialog::exec does
        return 0;
    }
    if (!TVNCustomTest::IsEnabled()) {
        m_inExec = true;
        const int r = QDialog::exec();
        if (self)
            m_inExec = false;
        return r;
    }

    // Test mode: never block. Show the window, let the responder act, and return what it decided.
    TVNCustomTest::LogExec(QString::fromLatin1(metaObject()->className()));
    const bool deleteOnClose = testAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_DeleteOnClose, false);
    TVNCustomTest::ExecResponder responder;
    int result = 0;
    if (TVNCustomTest::TakeExecAnswer(&responder) && responder) {
        const bool wasInExec = m_inExec;
        m_inExec = true;
        m_doneCalled = false;
        setResult(0);
        show();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const int answer = responder(this);
        if (!self)
            return answer < 0 ? 0 : answer;
        m_inExec = wasInExec;
        if (m_doneCalled) {
            result = m_doneResult;
        } else {
            result = answer < 0 ? 0 : answer;
            hide();
            setResult(result);
        }
    } else {
        setResult(0);
    }
    if (deleteOnClose && self)
        delete this;
    return result;
}

void TVNCustomMainWindow::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::NoModifier) {
        // Only a dialog that shows an OK button answers Return; in a plain window (the main
        // window above all) OK means done(1), which would close it behind the user's back.
        if (cTakesReturn()) {
            event->accept();
            cOnOKClicked();
            return;
        }
        event->ignore();
        return;
    }
    if (key == Qt::Key_Escape && mods == Qt::NoModifier) {
        event->accept();
        // A plain window (the main window) is not closed by Esc.
        if (m_inExec || (m_cancel && (m_buttons & TVNCustom::ButtonCancel)))
            cOnCancelCliked();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TVNCustomMainWindow::closeEvent(QCloseEvent* event)
{
    if (m_inExec) {
        QPointer<TVNCustomMainWindow> self(this);
        cOnCancelCliked();
        if (self && isVisible() && !m_doneCalled)
            event->ignore();
        else
            event->accept();
        return;
    }
    event->accept();
}

void TVNCustomMainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        TVNCustomQssHelper::cLanguageChange();
    QDialog::changeEvent(event);
}

void TVNCustomMainWindow::cRetranslateKitTexts()
{
    if (m_ok)
        m_ok->setText(TVNCustom::kitText("OK"));
    if (m_cancel)
        m_cancel->setText(TVNCustom::kitText("Cancel"));
    m_titleBar->cSetTitleControls(m_titleBar->cTitleControls()); // tooltips
    setProperty("LanguageString", cLanguageString());
}

Qt::Edges TVNCustomMainWindow::edgesAt(const QPoint& pos) const
{
    Qt::Edges edges;
    if (!m_strechEdges || isMaximized())
        return edges;
    if (pos.x() <= kResizeBorder)
        edges |= Qt::LeftEdge;
    if (pos.x() >= width() - kResizeBorder)
        edges |= Qt::RightEdge;
    if (pos.y() <= kResizeBorder)
        edges |= Qt::TopEdge;
    if (pos.y() >= height() - kResizeBorder)
        edges |= Qt::BottomEdge;
    return edges;
}

void TVNCustomMainWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (m_strechEdges && !(event->buttons() & Qt::LeftButton)) {
        const Qt::Edges e = edgesAt(event->pos());
        if ((e & Qt::LeftEdge && e & Qt::TopEdge) || (e & Qt::RightEdge && e & Qt::BottomEdge))
            setCursor(Qt::SizeFDiagCursor);
        else if ((e & Qt::RightEdge && e & Qt::TopEdge) || (e & Qt::LeftEdge && e & Qt::BottomEdge))
            setCursor(Qt::SizeBDiagCursor);
        else if (e & (Qt::LeftEdge | Qt::RightEdge))
            setCursor(Qt::SizeHorCursor);
        else if (e & (Qt::TopEdge | Qt::BottomEdge))
            setCursor(Qt::SizeVerCursor);
        else
            unsetCursor();
    }
    QDialog::mouseMoveEvent(event);
}

void TVNCustomMainWindow::mousePressEvent(QMouseEvent* event)
{
    const Qt::Edges e = edgesAt(event->pos());
    if (event->button() == Qt::LeftButton && e && windowHandle() && windowHandle()->startSystemResize(e)) {
        event->accept();
        return;
    }
    QDialog::mousePressEvent(event);
}
