#include "TVNCustomMessageBox.h"

#include "TVNCustom.h"
#include "TVNCustomAttention.h"
#include "TVNCustomControlSupport.h"
#include "TVNCustomLoadingDialog.h"
#include "TVNCustomLabel.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"

#include <QApplication>
#include <atomic>
#include <QGuiApplication>
#include <QGridLayout>
#include <QShowEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QFontMetrics>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QString iconName(int icon)
{
    switch (icon) {
    case TVNCustomMessageBox::IconSuccess: return QStringLiteral("msg-success");
    case TVNCustomMessageBox::IconError: return QStringLiteral("msg-error");
    case TVNCustomMessageBox::IconWarning: return QStringLiteral("msg-warning");
    case TVNCustomMessageBox::IconQuestion: return QStringLiteral("msg-question");
    default: return QStringLiteral("msg-information");
    }
}

QColor iconColor(int icon)
{
    switch (icon) {
    case TVNCustomMessageBox::IconSuccess: return QColor(0x2E, 0xB8, 0x72);
    case TVNCustomMessageBox::IconError: return QColor(0xE5, 0x48, 0x4D);
    case TVNCustomMessageBox::IconWarning: return QColor(0xF5, 0xA6, 0x23);
    default: return QColor(0x44, 0x7F, 0xE2);
    }
}
} // namespace

TVNCustomMessageBox::TVNCustomMessageBox(QWidget* parent, int icon, const QString& text, const QString& title,
                                         int buttons, const QString& detail, const QString& text2)
    : TVNCustomMainWindow(parent), m_icon(icon)
{
    setObjectName(QStringLiteral("TVNCustomMessageBox"));
    cSetTitleText(title.isEmpty() ? TVNCustom::kitText("Prompt") : title);
    cEnableDefualtShadow();

    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("cMessageBody"));
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(24, 20, 24, 8);
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(6);

    auto* iconLabel = new QLabel(body);
    iconLabel->setObjectName(QStringLiteral("cMessageIcon"));
    iconLabel->setPixmap(TVNCustomControlSupport::kitPixmap(iconName(icon), QSize(32, 32), iconColor(icon)));
    iconLabel->setFixedSize(32, 32);
    grid->addWidget(iconLabel, 0, 0, 2, 1, Qt::AlignTop);

    m_text = new TVNCustomLabel(text, body);
    m_text->setObjectName(QStringLiteral("cMessageText"));
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A text taller than most of the screen (many files refused at a start) scrolls in its place,
    // so the buttons stay on the screen and the whole of it can be read. Its height is measured
    // in the font and at the width it is shown with: the widest paragraph, 280 to 480 pixels (a
    // wrapped label would otherwise take a narrower width of its own, and more lines than measured).
    m_text->ensurePolished();
    const QFontMetrics metrics(m_text->font());
    int widest = 0;
    for (const QString& paragraph : text.split(QLatin1Char('\n')))
        widest = qMax(widest, metrics.horizontalAdvance(paragraph));
    const QMargins margins = m_text->contentsMargins();
    // The desktop the box is fitted to (a test's, else its screen's).
    QRect desk;
    if (!TVNCustomTest::ScreenOverride(&desk)) {
        const QScreen* screen = parent != nullptr && parent->screen() != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
        desk = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 800, 720);
    }
    // Narrower on a desktop with less room than the box's margins, icon and scroll bar leave.
    const int widthLimit = qBound(280, desk.width() - 200, 480);
    const int width = qBound(280, widest + 2 * m_text->margin() + margins.left() + margins.right() + 1, widthLimit);
    m_text->setFixedWidth(width);
    const int room = desk.height() / 2;
    if (m_text->heightForWidth(width) > room) {
        auto* scroll = new QScrollArea(body);
        scroll->setObjectName(QStringLiteral("cMessageScroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        scroll->viewport()->setAutoFillBackground(false);
        m_text->setAutoFillBackground(false);
        // The text wraps at what the view shows: a scroll bar wider in the box's look than
        // measured here narrows its lines rather than cutting them.
        m_text->setMinimumWidth(0);
        m_text->setMaximumWidth(QWIDGETSIZE_MAX);
        scroll->setWidget(m_text);
        scroll->setFixedHeight(room);
        scroll->setMinimumWidth(width + scroll->verticalScrollBar()->sizeHint().width());
        grid->addWidget(scroll, 0, 1);
    } else {
        grid->addWidget(m_text, 0, 1);
    }

    m_text2 = new QLabel(text2, body);
    m_text2->setObjectName(QStringLiteral("cMessageText2"));
    m_text2->setWordWrap(true);
    m_text2->setVisible(!text2.isEmpty());
    grid->addWidget(m_text2, 1, 1);

    if (!detail.isEmpty()) {
        m_detailToggle = new QToolButton(body);
        m_detailToggle->setObjectName(QStringLiteral("cMessageDetailToggle"));
        m_detailToggle->setText(TVNCustom::kitText("Details"));
        m_detailToggle->setCheckable(true);
        m_detailToggle->setAutoRaise(true);
        m_detailToggle->setCursor(Qt::PointingHandCursor);
        grid->addWidget(m_detailToggle, 2, 1, Qt::AlignLeft);
        m_detail = new QLabel(detail, body);
        m_detail->setObjectName(QStringLiteral("cMessageDetail"));
        m_detail->setWordWrap(true);
        m_detail->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_detail->hide();
        grid->addWidget(m_detail, 3, 1);
        connect(m_detailToggle, &QToolButton::toggled, this, [this](bool on) {
            m_detail->setVisible(on);
            adjustSize();
        });
    }
    grid->setColumnStretch(1, 1);
    cSetCentralWidget(body);
    cSetButtons(buttons & 3 ? buttons & 3 : 1);
    // At least 380 wide, and never narrower than what its parts need: a width set on the window
    // alone would take the place of its layout's, and a box wider than two thirds of the screen
    // would be cut to that when shown (the text's lines cut, its scroll bar past the right edge).
    setMinimumWidth(qMax(380, layout() != nullptr ? layout()->totalMinimumSize().width() : 0));
}

QString TVNCustomMessageBox::cText() const
{
    return m_text->text();
}

void TVNCustomMessageBox::cSetCancelIsDefault(bool on)
{
    m_cancelDefault = on;
    // The button drawn in the accent colour is the one Return picks.
    TVNCustomPushButton* ok = cOKButton();
    TVNCustomPushButton* cancel = cCancelButton();
    if (ok == nullptr || cancel == nullptr)
        return;
    const QString main = QStringLiteral("OT_Btn_Orangle_Main");
    const QString sub = QStringLiteral("OT_Btn_White_Sub");
    ok->cSetStyleSelector(on ? sub : main);
    cancel->cSetStyleSelector(on ? main : sub);
    ok->setDefault(!on);
    cancel->setDefault(on);
}

void TVNCustomMessageBox::cSetAutoClose(int ms)
{
    QPointer<TVNCustomMessageBox> self(this);
    QTimer::singleShot(ms, this, [self]() {
        if (self && self->isVisible())
            self->done(1);
    });
}

void TVNCustomMessageBox::showEvent(QShowEvent* event)
{
    TVNCustomMainWindow::showEvent(event);
    if (event->spontaneous())
        return;
    // Return, Space and Escape answer the box from the moment it shows: it takes the keyboard
    // itself rather than wait for the window manager (which may leave it with the window below).
    // Not from another program the user types into: the box then asks for attention.
    QPointer<TVNCustomMessageBox> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self || !self->isVisible())
            return;
        QPushButton* button = self->m_cancelDefault && self->cCancelButton() ? self->cCancelButton() : self->cOKButton();
        if (button != nullptr && button->isVisible()) {
            button->setDefault(true);
            button->setFocus(Qt::ActiveWindowFocusReason);
        }
        if (!self->isActiveWindow())
            TVNCustomAttention::TakeKeyboard(self);
    });
}

void TVNCustomMessageBox::hideEvent(QHideEvent* event)
{
    TVNCustomMainWindow::hideEvent(event);
    // Loading windows held back while the box awaited its answer show now, where still loading.
    if (!event->spontaneous())
        QTimer::singleShot(0, qApp, [] { TVNCustomLoadingDialog::ShowHeld(); });
}

void TVNCustomMessageBox::keyPressEvent(QKeyEvent* event)
{
    // With Cancel as the default, Return answers Cancel.
    if (m_cancelDefault && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        cOnCancelCliked();
        return;
    }
    TVNCustomMainWindow::keyPressEvent(event);
}

namespace {
std::atomic<TVNCustomMessageBox::FailureHush> g_failureHush{nullptr};
} // namespace

void TVNCustomMessageBox::setFailureHush(FailureHush hush) { g_failureHush.store(hush); }

bool TVNCustomMessageBox::hushed(int icon, int buttons)
{
    const FailureHush hush = g_failureHush.load();
    return (icon == IconError || icon == IconWarning) && buttons == 1 && hush != nullptr && hush();
}

int TVNCustomMessageBox::run(const char* kind, int icon, QWidget* parent, const QString& text, const QString& text2,
                             const QString& title, int buttons, const QString& detail, bool cancelIsDefault,
                             bool autoClose)
{
    if (TVNCustom::isEnding())
        return 0;
    if (hushed(icon, buttons))
        return 1;
    // Without a window of its own the box stands over the one the user works in.
    QWidget* over = nullptr;
    if (!parent) {
        parent = TVNCustom::mainDialog();
        over = QApplication::activeModalWidget();
        if (over == nullptr || !over->isVisible())
            over = QApplication::activeWindow();
    }
    if (TVNCustomTest::IsEnabled()) {
        TVNCustomTest::MessageRecord rec;
        rec.kind = QString::fromLatin1(kind);
        rec.text = text;
        rec.text2 = text2;
        rec.title = title;
        rec.detail = detail;
        rec.buttons = buttons;
        rec.icon = icon;
        rec.parent = parent;
        TVNCustomTest::RecordMessage(rec);
        TVNCustomTest::ExecResponder responder;
        if (!TVNCustomTest::TakeMessageResponder(&responder))
            return TVNCustomTest::TakeMessageAnswer();
        TVNCustomTest::PushExecAnswerFirst(std::move(responder));
    }
    QPointer<TVNCustomMessageBox> box = new TVNCustomMessageBox(parent, icon, text, title, buttons, detail, text2);
    box->setAttribute(Qt::WA_DeleteOnClose, false);
    box->cSetPlacedOver(over);
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    box->cSetCancelIsDefault(cancelIsDefault);
    if (cancelIsDefault && box->cCancelButton())
        box->cCancelButton()->setFocus();
    else if (box->cOKButton())
        box->cOKButton()->setFocus();
    if (autoClose)
        box->cSetAutoClose(kAutoCloseMs);
    const int r = box->exec();
    delete box.data();
    return r == 1 ? 1 : 0;
}

int TVNCustomMessageBox::error(QWidget* parent, const QString& text, const QString& title, int buttons,
                               const QString& detail)
{
    return run("error", IconError, parent, text, QString(), title, buttons, detail, false, false);
}

int TVNCustomMessageBox::warning(QWidget* parent, const QString& text, const QString& title, int buttons,
                                 const QString& detail)
{
    return run("warning", IconWarning, parent, text, QString(), title, buttons, detail, false, false);
}

void TVNCustomMessageBox::later(const char* kind, int icon, QWidget* parent, const QString& text, const QString& title)
{
    // Asked now: the box is shown after the handling that asked for it is over.
    if (hushed(icon, 1))
        return;
    const QPointer<QWidget> over(parent);
    const QPointer<QWidget> window(parent != nullptr ? parent->window() : nullptr);
    QMetaObject::invokeMethod(
        qApp,
        [=] {
            QWidget* shownOver = over != nullptr ? over.data() : window.data();
            run(kind, icon, shownOver, text, QString(), title, 1, QString(), false, false);
        },
        Qt::QueuedConnection);
}

void TVNCustomMessageBox::warningLater(QWidget* parent, const QString& text, const QString& title)
{
    later("warning", IconWarning, parent, text, title);
}

void TVNCustomMessageBox::errorLater(QWidget* parent, const QString& text, const QString& title)
{
    later("error", IconError, parent, text, title);
}

int TVNCustomMessageBox::information(QWidget* parent, const QString& text, const QString& title, int buttons,
                                     const QString& detail)
{
    return run("information", IconInformation, parent, text, QString(), title, buttons, detail, false, false);
}

int TVNCustomMessageBox::ask(QWidget* parent, const QString& text, const QString& title, int buttons,
                             const QString& detail, bool cancelIsDefault)
{
    return run("ask", IconQuestion, parent, text, QString(), title, buttons, detail, cancelIsDefault, false);
}

int TVNCustomMessageBox::simple(QWidget* parent, const QString& text, const QString& text2, const QString& title,
                                int iconStyle, bool autoClose)
{
    return run("simple", qBound(0, iconStyle, 3), parent, text, text2, title, 1, QString(), false, autoClose);
}
