/*
 * A translucent bar with two buttons, tagged with the action numbers 0 and 1, which the bar
 * reports through sigAction. It is pinned 10,2 pixels inside its parent's top-left corner on
 * screen. It is pinned again when shown, when the parent resizes and when the main window moves.
 * The image size is only stored for callers, with 1×1 until set.
 */
#include "YdRoiOperateWidget.h"

#include "TVNCustomPushButton.h"
#include "YdUtilInteface.h"

#include <QEvent>
#include <QHBoxLayout>

YdRoiOperateWidget::YdRoiOperateWidget(QWidget* parent)
    : TVNCustomWidget(parent)
    , m_parent(parent)
{
    setObjectName(QStringLiteral("YdRoiOperateWidget"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(true);
    cSetBackgroundColor(QStringLiteral("rgba(0, 0, 0, 205)"));
    setFixedSize(160, 40);
    // Each button carries its action number as user data, so one slot serves both buttons.
    auto make = [this](int action) {
        auto* b = new TVNCustomPushButton(this);
        b->setFixedSize(60, 28);
        b->cSetFontSize(14);
        b->cSetFontColor(QStringLiteral("#E0E0E0"));
        b->cSetBackgroundColor(QStringLiteral("#3D3F42"));
        b->cSetUserData(action);
        connect(b, &QPushButton::clicked, this, &YdRoiOperateWidget::onBtnClicked);
        return b;
    };
    m_finish = make(0);
    m_finish->setObjectName(QStringLiteral("btnFinish"));
    m_cancel = make(1);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(1);
    row->addWidget(m_finish);
    row->addSpacing(20);
    row->addWidget(m_cancel);
    row->addStretch(1);
    // Sets the captions before the first show; changeEvent sets them again on a language change.
    Retranslate();
    if (m_parent)
        m_parent->installEventFilter(this);
    if (QWidget* main = YdUtilInteface::GetMainWindow())
        main->installEventFilter(this);
    hide();
}

YdRoiOperateWidget::~YdRoiOperateWidget()
{
    if (m_parent)
        m_parent->removeEventFilter(this);
    if (QWidget* main = YdUtilInteface::GetMainWindow())
        main->removeEventFilter(this);
}

void YdRoiOperateWidget::SetImageSize(int width, int height)
{
    m_imageWidth = width;
    m_imageHeight = height;
}

void YdRoiOperateWidget::onBtnClicked()
{
    // When the sender is not one of the buttons, for instance on a direct call, nothing is closed
    // or emitted.
    auto* b = dynamic_cast<TVNCustomPushButton*>(sender());
    if (b == nullptr)
        return;
    const int action = b->cUserData().toInt();
    // Only actions 0 and 1 close the bar; any action is still emitted afterwards.
    if (action == 0 || action == 1)
        close();
    emit sigAction(action);
}

bool YdRoiOperateWidget::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // Since the bar is a top-level tool window, it does not follow its parent by itself; Pin
    // recomputes its screen position.
    if ((pWatched == m_parent && pEvent->type() == QEvent::Resize)
        || (pWatched != m_parent && pEvent->type() == QEvent::Move))
        Pin();
    return TVNCustomWidget::eventFilter(pWatched, pEvent);
}

void YdRoiOperateWidget::Pin()
{
    if (m_parent)
        move(m_parent->mapToGlobal(QPoint(10, 2)));
}

void YdRoiOperateWidget::showEvent(QShowEvent* event)
{
    Pin();
    TVNCustomWidget::showEvent(event);
}

void YdRoiOperateWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    TVNCustomWidget::changeEvent(event);
}

void YdRoiOperateWidget::Retranslate()
{
    m_finish->setText(tr("Finish"));
    m_cancel->setText(tr("Cancel"));
}
