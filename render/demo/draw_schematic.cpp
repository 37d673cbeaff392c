// Draws the axis schematic that the image view shows for the line and edge tools, in English and
// Chinese, into the folder given: render/resources/VextraClient/axis_schematic_{en,cn}.png.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QFont>
#include <QtMath>

#include "DemoDisplay.h"

// Draws the shaft, then a filled triangular head at b whose two back corners lie 11 pixels from
// the tip, 0.45 radians either side of the shaft's direction from atan2.
static void Arrow(QPainter& p, QPointF a, QPointF b, const QColor& c, double w = 2.5)
{
    p.setPen(QPen(c, w, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(a, b);
    const double ang = std::atan2(b.y() - a.y(), b.x() - a.x());
    const double L = 11, s = 0.45;
    QPolygonF head;
    head << b << b - QPointF(L * std::cos(ang - s), L * std::sin(ang - s)) << b - QPointF(L * std::cos(ang + s), L * std::sin(ang + s));
    p.setBrush(c);
    p.setPen(Qt::NoPen);
    p.drawPolygon(head);
    // Leaves no brush set, so the search box drawn after an arrow stays an outline.
    p.setBrush(Qt::NoBrush);
}

static void Draw(bool cn, const QString& path)
{
    const int W = 520, H = 300;
    // The transparent premultiplied image leaves everything outside the panel see-through.
    QImage img(W, H, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // panel with a small pointer at the top left (under the button)
    QPainterPath panel;
    // The panel starts 9 pixels down to leave room for the pointer, whose tip sits at (52,1);
    // uniting the two paths gives them a single outline.
    panel.addRoundedRect(QRectF(1, 9, W - 2, H - 10), 8, 8);
    QPainterPath tip;
    tip.moveTo(52 - 9, 10); tip.lineTo(52, 1); tip.lineTo(52 + 9, 10); tip.closeSubpath();
    panel = panel.united(tip);
    p.setPen(QPen(QColor("#5A5E66"), 1));
    p.setBrush(QColor("#26282C"));
    p.drawPath(panel);

    QFont title(cn ? "WenQuanYi Micro Hei" : "DejaVu Sans");
    title.setPixelSize(15);
    title.setBold(true);
    QFont text(title);
    text.setBold(false);
    text.setPixelSize(13);
    const QColor white("#F2F2F2"), grey("#B8BCC4"), blue("#447FE2"), green("#33CC66"), orange("#F76900");

    p.setFont(title);
    p.setPen(white);
    p.drawText(QRectF(16, 18, W - 32, 22), Qt::AlignLeft | Qt::AlignVCenter,
               cn ? QString::fromUtf8("图像坐标与搜索方向") : QStringLiteral("Image axes and search direction"));
    p.setPen(QPen(QColor("#43464D"), 1));
    p.drawLine(QPointF(16, 46), QPointF(W - 16, 46));

    // Left: the image axes, origin at the top left, angles clockwise.
    const QPointF o(46, 80);
    p.setPen(QPen(QColor("#3A3D43"), 1, Qt::DashLine));
    p.drawRect(QRectF(o, QSizeF(190, 170)));
    Arrow(p, o, o + QPointF(200, 0), white);
    Arrow(p, o, o + QPointF(0, 180), white);
    p.setFont(text);
    p.setPen(white);
    p.drawText(QRectF(o.x() - 34, o.y() - 26, 60, 20), Qt::AlignLeft, QStringLiteral("(0,0)"));
    p.drawText(QRectF(o.x() + 186, o.y() - 24, 30, 20), Qt::AlignLeft, QStringLiteral("X"));
    p.drawText(QRectF(o.x() - 22, o.y() + 166, 20, 20), Qt::AlignLeft, QStringLiteral("Y"));
    // an angle of 35 degrees, measured clockwise from X
    const double a = qDegreesToRadians(35.0);
    const QPointF c = o + QPointF(40, 40);
    p.setPen(QPen(grey, 1.5));
    p.drawLine(c, c + QPointF(110, 0));
    Arrow(p, c, c + QPointF(110 * std::cos(a), 110 * std::sin(a)), orange);
    p.setPen(QPen(orange, 1.5));
    // Qt arc angles are in sixteenths of a degree and positive means counterclockwise, so -35*16
    // sweeps clockwise from the X direction to the orange arrow.
    p.drawArc(QRectF(c.x() - 50, c.y() - 50, 100, 100), 0, -35 * 16);
    p.setPen(orange);
    p.drawText(QRectF(c.x() + 54, c.y() + 6, 120, 20), Qt::AlignLeft,
               cn ? QString::fromUtf8("角度 +θ (顺时针)") : QStringLiteral("+\u03b8 (clockwise)"));

    // Right: a search box with its direction, and the edge found in it.
    const QRectF box(300, 78, 190, 110);
    p.setPen(QPen(blue, 2));
    p.drawRect(box);
    // the edge: dark on the left, bright on the right
    p.fillRect(QRectF(box.left() + 1, box.top() + 1, 94, box.height() - 2), QColor("#3C3F45"));
    p.fillRect(QRectF(box.left() + 95, box.top() + 1, box.width() - 96, box.height() - 2), QColor("#8D9199"));
    p.setPen(QPen(green, 3));
    p.drawLine(QPointF(box.left() + 95, box.top() + 6), QPointF(box.left() + 95, box.bottom() - 6));
    // The direction arrow is inset 12 pixels from each side along the box's vertical centre.
    Arrow(p, QPointF(box.left() + 12, box.center().y()), QPointF(box.right() - 12, box.center().y()), orange, 3);
    p.setFont(text);
    p.setPen(white);
    p.drawText(QRectF(box.left(), box.bottom() + 8, box.width(), 20), Qt::AlignCenter,
               cn ? QString::fromUtf8("搜索方向: 起点 → 终点") : QStringLiteral("Search: start \u2192 end"));
    p.setPen(green);
    p.drawText(QRectF(box.left(), box.bottom() + 28, box.width(), 20), Qt::AlignCenter,
               cn ? QString::fromUtf8("找到的边缘 (暗 → 亮)") : QStringLiteral("Edge found (dark \u2192 bright)"));
    p.setPen(grey);
    // The box title sits in the 18-pixel strip just above the box top at 78.
    p.drawText(QRectF(300, 56, 190, 18), Qt::AlignCenter, cn ? QString::fromUtf8("搜索框") : QStringLiteral("Search box"));
    // The painter is ended before saving, so the image is no longer being painted on.
    p.end();
    img.save(path);
}

int main(int argc, char** argv)
{
    DemoDisplay::Ensure(argc, argv);
    // A GUI application object must exist before fonts are used and text is drawn; QGuiApplication
    // suffices since nothing is shown.
    QGuiApplication app(argc, argv);
    // Without a folder argument nothing is drawn and the exit code is 1.
    if (argc < 2) {
        qWarning("usage: draw_schematic <folder>");
        return 1;
    }
    // The folder is decoded from the local 8-bit encoding, and each language gets its own file in
    // it.
    Draw(false, QString::fromLocal8Bit(argv[1]) + "/axis_schematic_en.png");
    Draw(true, QString::fromLocal8Bit(argv[1]) + "/axis_schematic_cn.png");
    return 0;
}
