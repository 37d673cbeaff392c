/*
 * A frameless tool window with a title row (the 1-based window number and a close button) above
 * one histogram graphic, floating over the image area. Its place is kept in m_offset, relative to
 * the image area's top-left corner on screen. UpdateGeometry sizes the window from the area and
 * picks its starting corner, and UpdatePosition clamps the offset into the area and moves there.
 * Event filters on the image area and the main window rerun these on resizes and moves, and a
 * mouse drag adds to the offset. Closing clears the parameter's edit mode and shown flag, and
 * applies the node through the parse-UI interface when lines were written.
 */
#include "YdInterTitleHisrogramWidget.h"

#include "HistDataParamValue.h"
#include "IYdParseUIXmlInterface.h"
#include "ParamNode.h"
#include "TVNCustomLabel.h"
#include "TVNCustomPushButton.h"
#include "YdUtilInteface.h"
#include "YgInterCustomHistogramGraphic.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

YdInterTitleHisrogramWidget::YdInterTitleHisrogramWidget(int index, QWidget* imageArea)
    : TVNCustomWidget(imageArea)
    , m_index(index)
    , m_imageArea(imageArea)
{
    setObjectName(QStringLiteral("YdInterTitleHisrogramWidget%1").arg(index));
    cSetBackgroundColor(QStringLiteral("#000000"));
    // Qt::Tool makes this a top-level window, so move() takes screen coordinates, which is why
    // UpdatePosition maps the image area's corner to global.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setMouseTracking(true);

    m_number = new TVNCustomLabel(this);
    m_number->setText(QString::number(index + 1));
    m_number->cSetFontColor(QStringLiteral("#FFFFFF"));
    m_number->cSetFontSize(13);
    m_number->setFixedHeight(26);
    m_close = new TVNCustomPushButton(this);
    m_close->setObjectName(QStringLiteral("btnCloseHistogram"));
    m_close->setFixedSize(24, 24);
    m_close->cSetPictureOnly({QStringLiteral(":/Wendal/btn/shut-down.png")});
    m_graphic = new YgInterCustomHistogramGraphic(this);

    auto* title = new QHBoxLayout;
    title->setContentsMargins(10, 0, 0, 0);
    title->addWidget(m_number);
    title->addStretch(1);
    title->addWidget(m_close);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(title);
    column->addWidget(m_graphic);
    // Only an initial size: UpdateGeometry sets the real size on every show and on every resize of
    // the area.
    setFixedSize(200, 230);

    // Both filters are removed in the destructor; the area's resizes and the main window's moves
    // reach eventFilter through them.
    if (m_imageArea)
        m_imageArea->installEventFilter(this);
    if (QWidget* main = YdUtilInteface::GetMainWindow())
        main->installEventFilter(this);
    connect(m_close, &QPushButton::clicked, this, &YdInterTitleHisrogramWidget::CloseWindow);
    // The histogram is a parameter of the editor's page: it closes with it, nothing to hand back.
    connect(m_graphic, &YgInterCustomHistogramGraphic::SigParamPageGone, this, &QWidget::close);
    hide();
}

YdInterTitleHisrogramWidget::~YdInterTitleHisrogramWidget()
{
    if (m_imageArea)
        m_imageArea->removeEventFilter(this);
    if (QWidget* main = YdUtilInteface::GetMainWindow())
        main->removeEventFilter(this);
}

void YdInterTitleHisrogramWidget::ShowWindow()
{
    UpdateGeometry();
    show();
    raise();
}

void YdInterTitleHisrogramWidget::CloseWindow()
{
    // Closing a hidden window does nothing, so the edit-mode reset and the apply below run at most
    // once per showing.
    if (!isVisible())
        return;
    close();
    YdParseUIXml::ParamNode* node = m_graphic->Node();
    auto* v = node ? dynamic_cast<YdParseUIXml::HistDataParamValue*>(node->value) : nullptr;
    IYdParseUIXmlInterface* parseUi = YdUtilInteface::GetParseUIXmlInterface();
    if (v == nullptr)
        return;
    // Edit mode is cleared even when nothing is applied afterwards, for instance when no handle or
    // parse-UI interface is available.
    v->editMode = 0;
    // The camera holds the lines' edit mode only when a line was written meanwhile: a look at the
    // histogram that changed nothing writes nothing, and leaves the project unmodified.
    if (m_graphic->Handle() != nullptr && parseUi != nullptr && m_graphic->WroteLines())
        parseUi->ApplyParamValue(m_graphic->Handle(), node);
}

void YdInterTitleHisrogramWidget::hideEvent(QHideEvent* event)
{
    YdParseUIXml::ParamNode* node = m_graphic->Node();
    // Any hide, a close() or the close button included, marks the parameter as no longer shown.
    if (auto* v = node ? dynamic_cast<YdParseUIXml::HistDataParamValue*>(node->value) : nullptr)
        v->shown = false;
    TVNCustomWidget::hideEvent(event);
}

void YdInterTitleHisrogramWidget::UpdateGeometry()
{
    if (m_imageArea == nullptr)
        return;
    const int pw = m_imageArea->width(), ph = m_imageArea->height();
    // The width is at most 200 and the height at most half the area, capped at 230, so the two
    // windows fit one above the other. For example, a 150×400 area gives a 150×200 window and a
    // 150×170 graphic below the 30-pixel title row.
    const int w = qMin(200, pw), h = qMin(230, ph / 2);
    setFixedSize(w, h);
    m_graphic->setFixedSize(w, qMax(0, h - 30));
    // The x value puts the right edge one pixel inside the area. For window 1, y = ph lies past
    // the bottom on purpose: UpdatePosition clamps it to ph - h, the bottom corner (400 - 200 =
    // 200 in the example above).
    m_offset = QPoint(pw - 1 - w, m_index == 0 ? 0 : ph);
    UpdatePosition();
}

void YdInterTitleHisrogramWidget::UpdatePosition()
{
    if (m_imageArea == nullptr)
        return;
    // qMax(0, …) keeps the range from inverting when the window is larger than the area, which
    // pins it at 0. The clamped value is stored back, so a drag past the edge does not build up.
    m_offset.setX(qBound(0, m_offset.x(), qMax(0, m_imageArea->width() - width())));
    m_offset.setY(qBound(0, m_offset.y(), qMax(0, m_imageArea->height() - height())));
    move(m_imageArea->mapToGlobal(QPoint(0, 0)) + m_offset);
}

bool YdInterTitleHisrogramWidget::eventFilter(QObject* watched, QEvent* event)
{
    // A resize of the area recomputes the size and resets the offset to the window's corner,
    // dropping any drag. A move of any other watched object, the main window here, only moves the
    // window again with the same offset.
    if (watched == m_imageArea && event->type() == QEvent::Resize)
        UpdateGeometry();
    else if (watched != m_imageArea && event->type() == QEvent::Move)
        UpdatePosition();
    return TVNCustomWidget::eventFilter(watched, event);
}

void YdInterTitleHisrogramWidget::mousePressEvent(QMouseEvent* event)
{
    // A press anywhere in the window that reaches this handler starts a drag.
    m_dragging = true;
    m_lastGlobal = event->globalPos();
    TVNCustomWidget::mousePressEvent(event);
}

void YdInterTitleHisrogramWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging) {
        // Only the movement since the last event is added; it is then clamped by UpdatePosition.
        m_offset += event->globalPos() - m_lastGlobal;
        m_lastGlobal = event->globalPos();
        UpdatePosition();
    }
    TVNCustomWidget::mouseMoveEvent(event);
}

void YdInterTitleHisrogramWidget::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    TVNCustomWidget::mouseReleaseEvent(event);
}
