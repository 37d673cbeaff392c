/*
 * Shared set-up for the kit controls. Each control has the registry's application style applied
 * and then records its style number. Pictures come from the resource package, or else a simple
 * line drawing picked by words in the name is painted. A colour-contrast check chooses text
 * colours that stand out.
 */
#include "TVNCustomControlSupport.h"

#include "TVNCustomStyleRegistry.h"

#include <QWidget>

namespace TVNCustomControlSupport {

void initControl(QWidget* widget, int style)
{
    TVNCustomStyleRegistry::instance()->applyToApplication();
    // A null widget still gets the application style applied.
    if (widget)
        widget->setProperty("kitStyle", style);
}

} // namespace TVNCustomControlSupport

#include <QFile>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <QPixmap>

namespace TVNCustomControlSupport {

QPixmap kitPixmap(const QString& name, const QSize& size, const QColor& color)
{
    // Calls the registry's instance() only for what the call itself does; the result is discarded.
    TVNCustomStyleRegistry::instance();
    const QString path = QStringLiteral(":/Wendal/btn/%1.png").arg(name);
    QPixmap pm;
    // A file that exists but fails to load falls through to the painted drawing. A loaded file is
    // scaled to fit `size` with its aspect ratio kept, so it may come out smaller on one side.
    if (QFile::exists(path) && pm.load(path))
        return pm.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    pm = QPixmap(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The stroke is a twelfth of the width, but at least 1.5 px: for 32x32 that is 32/12 ≈ 2.67
    // px.
    QPen pen(color, qMax(1.5, size.width() / 12.0));
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    // The drawing box is the middle 40%: for 32x32, r runs from (9.6, 9.6) to (22.4, 22.4).
    const QRectF r = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(size.width() * 0.3, size.height() * 0.3,
                                                                  -size.width() * 0.3, -size.height() * 0.3);
    // Words are tested by substring in this order and the first match wins. A name that matches
    // none gets a filled circle.
    if (name.contains(QLatin1String("close"))) {
        p.drawLine(r.topLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomLeft());
    } else if (name.contains(QLatin1String("min"))) {
        p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
    } else if (name.contains(QLatin1String("restore"))) {
        p.drawRect(r.adjusted(0, r.height() * 0.25, -r.width() * 0.25, 0));
        p.drawPolyline(QPolygonF({QPointF(r.left() + r.width() * 0.25, r.top() + r.height() * 0.25),
                                  QPointF(r.left() + r.width() * 0.25, r.top()), r.topRight(),
                                  QPointF(r.right(), r.bottom() - r.height() * 0.25),
                                  QPointF(r.right() - r.width() * 0.25, r.bottom() - r.height() * 0.25)}));
    } else if (name.contains(QLatin1String("max"))) {
        p.drawRect(r);
    } else if (name.contains(QLatin1String("search")) || name.contains(QLatin1String("folder"))) {
        // The lens fills the top-left 70% of the box, and the handle runs from 60% across to the
        // bottom-right corner. Names containing "folder" get this same picture.
        p.drawEllipse(QRectF(r.topLeft(), r.size() * 0.7));
        p.drawLine(r.topLeft() + QPointF(r.width() * 0.6, r.height() * 0.6), r.bottomRight());
    } else if (name.contains(QLatin1String("arrow"))) {
        // A downward chevron: its ends sit 30% down from the top, and its tip sits 30% up from the
        // bottom.
        p.drawPolyline(QPolygonF({QPointF(r.left(), r.top() + r.height() * 0.3), QPointF(r.center().x(), r.bottom() - r.height() * 0.3),
                                  QPointF(r.right(), r.top() + r.height() * 0.3)}));
    } else {
        p.setBrush(color);
        p.drawEllipse(r);
    }
    return pm;
}

QIcon kitIcon(const QString& name, const QColor& color)
{
    QIcon icon;
    icon.addPixmap(kitPixmap(name, QSize(32, 32), color));
    return icon;
}

QIcon kitGlyph(const QString& name, const QColor& color)
{
    QPixmap pm = kitPixmap(name, QSize(32, 32), color);
    QPainter p(&pm);
    // SourceIn keeps each pixel's alpha but replaces its colour, so a multicoloured resource
    // becomes a one-colour silhouette in `color`.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(pm.rect(), color);
    p.end();
    QIcon icon;
    icon.addPixmap(pm);
    return icon;
}

double contrast(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& c) {
        // Linearises an sRGB channel in 0..1 before weighting, as in the WCAG relative-luminance
        // formula.
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour always goes on top. Black on white gives (1 + 0.05) / (0 + 0.05) = 21,
    // and equal colours give 1.
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

QColor readableOn(const QColor& background, const QColor& preferred)
{
    // An invalid background keeps the preferred colour. 4.5 is the WCAG minimum ratio for normal
    // text.
    if (!background.isValid() || contrast(preferred, background) >= 4.5)
        return preferred;
    const QColor light(0xE5, 0xE6, 0xEB);
    const QColor dark(0x1D, 0x21, 0x29);
    // On a tie the light grey wins.
    return contrast(light, background) >= contrast(dark, background) ? light : dark;
}

} // namespace TVNCustomControlSupport
