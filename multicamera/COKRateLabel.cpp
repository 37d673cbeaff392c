/*
 * Paints an OK-rate gauge for a camera cell. SetRate turns a total and an NG count into display
 * text and a rate in hundredths of a percent, both computed by OkHundredths in integer arithmetic.
 * paintEvent draws a grey track arc, then an OK arc proportional to the stored hundredths, then
 * the rate, a "%" and the translated title, in boxes placed per division. The constructor fixes
 * the widget size: the loaded gauge picture's size for divisions 1, 2 and 4, or 156 x 24 for
 * division 6. Divisions other than 1, 2, 4 and 6 paint only the base widget.
 */
#include "COKRateLabel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QStyle>

#include "TVNCustom.h"

namespace {

QColor KitColor(const char* key, const char* fallback)
{
    const QBrush brush = TVNCustom::getDataBaseColor(QLatin1String(key));
    // A missing database colour comes back as NoBrush, and the fixed hex colour is used instead.
    return brush.style() == Qt::NoBrush ? QColor(QLatin1String(fallback)) : brush.color();
}

QFont PixelFont(int px, int weight)
{
    QFont font(TVNCustom::globalFontFamily());
    // Pixel sizes keep the text the same size on screens of any DPI.
    font.setPixelSize(px);
    font.setWeight(weight);
    return font;
}


} // namespace

COKRateLabel::COKRateLabel(int nWindowDivision, QWidget* parent)
    : TVNCustomWidget(parent)
    , m_division(nWindowDivision)
{
    const char* picture = nullptr;
    switch (m_division) {
    case 1:
        picture = ":/Client/MultiCamera/picture_chenggonglv_one.png";
        break;
    case 2:
        picture = ":/Client/MultiCamera/picture_chenggonglv_two.png";
        break;
    case 4:
        picture = ":/Client/MultiCamera/picture_chenggonglv_four.png";
        break;
    case 6:
        setFixedSize(156, 24);
        break;
    default:
        break;
    }
    // The gauge takes the picture's size. If the picture fails to load, the widget's size is left
    // free.
    if (picture != nullptr && m_picture.load(QLatin1String(picture)))
        setFixedSize(m_picture.size());
}

namespace {
// The rate in hundredths of a percent, cut. Integer arithmetic: a double quotient lands just below
// exact rates (69/100 -> 68.99).
int OkHundredths(quint64 total, quint64 ng)
{
    // This also covers a total of 0. NG counts above the total give 0 rather than a negative rate.
    if (total <= ng)
        return 0;
    if (ng == 0)
        return 10000;
    // The 128-bit product cannot overflow, even for totals near the top of quint64. For example,
    // total 3 and ng 1 give 2 * 10000 / 3 = 6666, shown as "66.66"; total 100 and ng 31 give 6900.
    return int(static_cast<unsigned __int128>(total - ng) * 10000u / total);
}
} // namespace

QString COKRateLabel::RateText(quint64 total, quint64 ng)
{
    const int hundredths = OkHundredths(total, ng);
    // Only a total not above ng gives a bare "0". A tiny positive rate cuts to 0 but prints
    // "0.00": total 20000 and ng 19999 give 1 * 10000 / 20000 = 0.
    if (hundredths == 0 && total <= ng)
        return QStringLiteral("0");
    if (hundredths == 10000)
        return QStringLiteral("100");
    // The two decimals come from the remainder, zero-padded. For example, 6905 prints as "69.05".
    return QString::asprintf("%d.%02d", hundredths / 100, hundredths % 100);
}

void COKRateLabel::SetRate(quint64 total, quint64 ng)
{
    // The text and the arc fraction are both derived here, so the painter never recomputes them.
    m_rate = RateText(total, ng);
    m_okHundredths = OkHundredths(total, ng);
    update();
}

COKRateLabel::Arc COKRateLabel::ArcOf(int nWindowDivision)
{
    // Fitted to the gauge pictures, whose size the gauge takes.
    Arc arc;
    switch (nWindowDivision) {
    case 1:
        // Divisions 1, 2 and 4 get an arc fitted to their picture. Any other division keeps radius
        // 0, which IsValid reports as no arc.
        arc.centre = QPointF(130, 135);
        arc.radius = 110;
        arc.width = 11;
        break;
    case 2:
        arc.centre = QPointF(85, 85);
        arc.radius = 70;
        arc.width = 9;
        break;
    case 4:
        arc.centre = QPointF(75, 66);
        arc.radius = 56;
        arc.width = 7;
        break;
    default:
        break;
    }
    return arc;
}

QColor COKRateLabel::OkArcColour()
{
    return KitColor("Color_MultiCameraClient_OneRender_Rate_Text", "#1FC47A");
}

QColor COKRateLabel::TrackArcColour()
{
    return QColor(QStringLiteral("#2E333D"));
}

void COKRateLabel::changeEvent(QEvent* event)
{
    // The title is translated while painting, so a repaint is enough to follow a language change.
    if (event->type() == QEvent::LanguageChange)
        update();
    TVNCustomWidget::changeEvent(event);
}

void COKRateLabel::paintEvent(QPaintEvent* event)
{
    // The base paints its background first. Unknown divisions, such as 9, then return and draw
    // nothing more.
    TVNCustomWidget::paintEvent(event);
    int rateFont = 0;
    int titleFont = 12;
    switch (m_division) {
    case 1:
        rateFont = 40;
        titleFont = 16;
        break;
    case 2:
        rateFont = 25;
        break;
    case 4:
    case 6:
        rateFont = 18;
        break;
    default:
        return;
    }
    QPainter painter(this);
    // The pictures hold a fixed arc; the gauge draws its own so that the arc follows the rate.
    const Arc arc = ArcOf(m_division);
    if (arc.IsValid()) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        // The box is the square around the centre. Qt takes angles in sixteenths of a degree, and
        // a negative span runs clockwise. For division 1, the box is (20, 25, 220, 220), the start
        // is 3200 and the track span is -3520.
        const QRectF box(arc.centre.x() - arc.radius, arc.centre.y() - arc.radius, 2 * arc.radius, 2 * arc.radius);
        QPen pen(TrackArcColour(), arc.width, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(pen);
        painter.drawArc(box, qRound(arc.startDegrees * 16), -qRound(arc.spanDegrees * 16));
        // A fraction of the full span. 6900 hundredths gives 220 * 16 * 0.69 = 2428.8, which
        // rounds to 2429. A zero rate draws no OK arc at all.
        const int okSpan = qRound(arc.spanDegrees * 16 * m_okHundredths / 10000.0);
        if (okSpan > 0) {
            pen.setColor(OkArcColour());
            painter.setPen(pen);
            painter.drawArc(box, qRound(arc.startDegrees * 16), -okSpan);
        }
        painter.restore();
    }
    const QFont rate = PixelFont(rateFont, QFont::Bold);
    const QFont percent = PixelFont(18, QFont::Bold);
    const QFont title = PixelFont(titleFont, QFont::Normal);
    const int w = width() - 1;
    const int h = height() - 1;
    const int t = QFontMetrics(rate).horizontalAdvance(m_rate);
    QRect rateBox;
    QRect titleBox;
    int titleAlign = Qt::AlignCenter;
    switch (m_division) {
    case 1: {
        // Centres the rate and its 19 px "%" box together, then shifts right by 3. For example, w
        // 259 and t 60 give left = 90 + 3 = 93.
        const int left = (w - t - 19) / 2 + 3;
        rateBox = QRect(QPoint(left, 107), QPoint(left + t - 1, 141));
        titleBox = QRect(QPoint(0, 160), QPoint(w, 180));
        break;
    }
    case 2: {
        const int left = (w - t - 19) / 2 + 3;
        rateBox = QRect(QPoint(left, 61), QPoint(left + t - 1, 83));
        titleBox = QRect(QPoint(0, 101), QPoint(w, 117));
        break;
    }
    case 4: {
        const int left = (w - t - 19) / 2 + 3;
        rateBox = QRect(QPoint(left, 51), QPoint(left + t - 1, 68));
        titleBox = QRect(QPoint(0, 73), QPoint(w, 88));
        break;
    }
    default:
        // Division 6 is a single line: the title takes the left 100 px, and the rate is
        // right-aligned, ending 20 px before the right edge so the "%" fits after it.
        rateBox = QRect(QPoint(w - t - 39, 0), QPoint(w - 20, 17));
        titleBox = QRect(QPoint(0, 0), QPoint(99, h));
        titleAlign = Qt::AlignLeft | Qt::AlignVCenter;
        break;
    }
    const QColor rateColor = KitColor("Color_MultiCameraClient_OneRender_Rate_Text", "#1FC47A");
    const QColor titleColor = KitColor("Color_MultiCameraClient_OneRender_RateTitle_Text", "#8A919C");
    QPalette pal = palette();
    auto drawText = [&](const QRect& box, const QFont& font, const QColor& colour, int align, const QString& text) {
        // Skips a box that came out inverted, which happens when the text is wider than the room
        // left for it.
        if (box.right() < box.left() || box.bottom() < box.top())
            return;
        painter.setFont(font);
        pal.setColor(QPalette::WindowText, colour);
        style()->drawItemText(&painter, box, align, pal, true, text, QPalette::WindowText);
    };
    drawText(rateBox, rate, rateColor, Qt::AlignRight | Qt::AlignVCenter, m_rate);
    // The "%" sits right after the rate, 20 px wide and 15 px high, with its bottom just above the
    // rate's.
    const QRect percentBox(QPoint(rateBox.right(), rateBox.bottom() - 15), QPoint(rateBox.right() + 19, rateBox.bottom() - 1));
    drawText(percentBox, percent, rateColor, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("%"));
    drawText(titleBox, title, titleColor, titleAlign, QCoreApplication::translate("YdMultiOneRender", "OK Rate"));
}
