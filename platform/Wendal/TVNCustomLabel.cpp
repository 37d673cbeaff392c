/*
 * Label that can elide its plain text to its width. The elide flag changes the reported minimum
 * width, the displayed text and the painting. Rich text and pixmaps keep QLabel's own painting,
 * and the style-sheet helper runs on a language change.
 */
#include "TVNCustomLabel.h"

#include "TVNCustomControlSupport.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

TVNCustomLabel::TVNCustomLabel(QWidget* parent, int style)
    : QLabel(parent), TVNCustomObject(this), TVNCustomQssHelper(this)
{
    TVNCustomControlSupport::initControl(this, style);
}

TVNCustomLabel::TVNCustomLabel(const QString& text, QWidget* parent, int style)
    : QLabel(text, parent), TVNCustomObject(this), TVNCustomQssHelper(this)
{
    TVNCustomControlSupport::initControl(this, style);
}

void TVNCustomLabel::cDisplayElidedText(bool on)
{
    m_elide = on;
    // The minimum size hint depends on m_elide, so layouts are told to query it again.
    updateGeometry();
    update();
}

QString TVNCustomLabel::cDisplayedText() const
{
    if (!m_elide)
        return text();
    // This is the same rectangle paintEvent draws into, so the text measured here is the text
    // drawn.
    const QRect cr = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    // Whole wherever its advance fits, as the label's own size and its callers measure it: the
    // shortening measures a fraction of a pixel more and would cut a text given just its room.
    const QFontMetrics metrics(font());
    if (metrics.horizontalAdvance(text()) <= cr.width())
        return text();
    // For example, a 200-px text in a 120-px box becomes a prefix plus "…" no wider than 120 px.
    return metrics.elidedText(text(), Qt::ElideRight, cr.width());
}

QSize TVNCustomLabel::minimumSizeHint() const
{
    if (!m_elide)
        return QLabel::minimumSizeHint();
    // Elided text may shrink down to "…".
    const QSize s = QLabel::minimumSizeHint();
    // The width never grows past QLabel's own hint; it only shrinks, down to the ellipsis plus
    // both margins.
    return QSize(qMin(s.width(), QFontMetrics(font()).horizontalAdvance(QStringLiteral("…")) + 2 * margin()),
                 s.height());
}

void TVNCustomLabel::paintEvent(QPaintEvent* event)
{
    // Elision is done only for plain text with no pixmap.
    if (!m_elide || textFormat() == Qt::RichText || !pixmap(Qt::ReturnByValue).isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter p(this);
    QStyleOption opt;
    opt.initFrom(this);
    // PE_Widget draws the style-sheet background, which this hand-made painting would otherwise
    // leave out.
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &p, this);
    drawFrame(&p);
    const QRect cr = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    // Drawn as a single line whatever the word-wrap setting, with the palette chosen by the
    // enabled state.
    style()->drawItemText(&p, cr, int(alignment()) | Qt::TextSingleLine, opt.palette, isEnabled(), cDisplayedText(),
                          foregroundRole());
}

void TVNCustomLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        TVNCustomQssHelper::cLanguageChange();
    QLabel::changeEvent(event);
}
