// Draws the client's pictures into resources/Client (run by hand when they change):
//   client_images <app/resources/Client>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>
#include <functional>

namespace {

using Draw = std::function<void(QPainter&, const QColor&)>;

QString g_dir;

// Renders one picture and writes it to g_dir under the given name, so g_dir must already point at
// the target folder. Every drawing works in a 32 by 32 unit space, and the scale maps that onto w
// by h pixels. For example, at 24 pixels the factor is 0.75, so the centre (16, 16) lands on pixel
// (12, 12). Non-square sizes stretch the drawing on each axis separately.
void save(const QString& name, int w, int h, const QColor& colour, const Draw& draw)
{
    // Premultiplied ARGB keeps an alpha channel, so parts left unpainted stay see-through in the
    // saved PNG.
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage's pixels are not initialised, so it is filled first; without this, stray data
    // would show around the drawing.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Runs before draw, so coordinates and pen widths are both in drawing units. A 2-unit pen at
    // 20 pixels comes out 1.25 pixels wide.
    p.scale(w / 32.0, h / 32.0);
    draw(p, colour);
    // Ends painting before the save, so every stroke is in the image when it is written.
    p.end();
    // QImage picks the file format from the name's suffix, since no format is passed.
    image.save(g_dir + "/" + name);
}

QPen pen(const QColor& c, qreal width = 2.0)
{
    // Round caps and joins soften line ends and corners, which matters for the short strokes these
    // icons are built from. The width is in drawing units, so it shrinks or grows with the picture
    // size.
    return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// normal / pressed / hover / disabled files from one drawing.
void states(const QString& base, const QStringList& suffixes, int size, const Draw& draw)
{
    // The colour is chosen by position: suffix 0 takes the first colour, 1 and 2 share the second,
    // and 3 takes the last.
    const QColor colours[] = {QColor("#C9CDD4"), QColor("#447FE2"), QColor("#447FE2"), QColor("#4E5969")};
    // Only the first four suffixes are used; a longer list is cut off, and a shorter one simply
    // writes fewer files.
    for (int i = 0; i < suffixes.size() && i < 4; ++i) {
        // An empty suffix skips that state. With {"_normal", "_click", "", "_disable"}, three
        // files are written and no hover file.
        if (!suffixes.at(i).isEmpty())
            save(base + suffixes.at(i) + ".png", size, size, colours[i], draw);
    }
}

void camera(QPainter& p, const QColor& c)
{
    // Outline only: the brush is cleared so the lens circle and body stay hollow even if the
    // caller's brush was set.
    p.setPen(pen(c));
    p.setBrush(Qt::NoBrush);
    // Body of the camera. The three lines below draw the raised part on top, from x 11 to 21, and
    // the circle is the lens.
    p.drawRoundedRect(QRectF(5, 10, 22, 15), 3, 3);
    p.drawLine(QPointF(11, 10), QPointF(13, 7));
    p.drawLine(QPointF(13, 7), QPointF(19, 7));
    p.drawLine(QPointF(19, 7), QPointF(21, 10));
    p.drawEllipse(QPointF(16, 17.5), 4.5, 4.5);
}

// Builds a closed outline that alternates between an outer radius of 11.5 and an inner radius of
// 8.5, giving eight teeth around (16, 16), with a hole drawn at the centre.
void gear(QPainter& p, const QColor& c)
{
    p.setPen(pen(c));
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    const int teeth = 8;
    // 16 segments, each spanning pi/8 radians, together cover the full circle.
    for (int i = 0; i < teeth * 2; ++i) {
        // Segment i spans from (i - 0.5) to (i + 0.5) times pi/8. Segment 0 runs from -pi/16 to
        // +pi/16, so a tooth is centred on the positive x axis.
        const qreal a0 = (i - 0.5) * M_PI / teeth;
        const qreal a1 = (i + 0.5) * M_PI / teeth;
        // Even segments are tooth tops and odd ones are the gaps between them.
        const qreal r = (i % 2 == 0) ? 11.5 : 8.5;
        const QPointF p0(16 + r * qCos(a0), 16 + r * qSin(a0));
        const QPointF p1(16 + r * qCos(a1), 16 + r * qSin(a1));
        // The first point starts the path. Later points join with a line from the previous
        // segment's end, and that radial line forms the tooth's side.
        if (i == 0)
            path.moveTo(p0);
        else
            path.lineTo(p0);
        path.lineTo(p1);
    }
    // Closes the gap between the last segment's end and the first segment's start.
    path.closeSubpath();
    p.drawPath(path);
    p.drawEllipse(QPointF(16, 16), 3.5, 3.5);
}

void person(QPainter& p, const QColor& c)
{
    // Filled silhouette with no outline: a head circle and a body cut off by a curve.
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(16, 11), 6, 6);
    QPainterPath body;
    body.moveTo(5, 29);
    // Both control points sit at y 19, so the curve rises from the base at y 29 into a rounded
    // shoulder line. Closing the path runs back along the base.
    body.cubicTo(5, 19, 27, 19, 27, 29);
    body.closeSubpath();
    p.drawPath(body);
}

void floppy(QPainter& p, const QColor& c)
{
    p.setPen(pen(c));
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    // A square outline from (6, 6) to (26, 26) whose top-right corner is cut off by the line to
    // (26, 10).
    path.moveTo(6, 6);
    path.lineTo(22, 6);
    path.lineTo(26, 10);
    path.lineTo(26, 26);
    path.lineTo(6, 26);
    path.closeSubpath();
    p.drawPath(path);
    // The shutter on the top edge and the label in the lower half are drawn as plain rectangles
    // over the outline.
    p.drawRect(QRectF(11, 6, 9, 6));
    p.drawRect(QRectF(10, 17, 12, 9));
}

void eye(QPainter& p, const QColor& c, bool closed)
{
    p.setPen(pen(c));
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(4, 16);
    // Two quadratic curves between (4, 16) and (28, 16) bend up and down through control points 12
    // units away, forming an almond outline around the pupil circle.
    path.quadTo(16, 4, 28, 16);
    path.quadTo(16, 28, 4, 16);
    p.drawPath(path);
    p.drawEllipse(QPointF(16, 16), 4, 4);
    // The closed variant adds a diagonal slash across the eye.
    if (closed)
        p.drawLine(QPointF(7, 25), QPointF(25, 7));
}

// Takes no colour, because its colours are fixed: a diagonal gradient square with a white ring, a
// centre dot and a short stroke at the upper right.
void logo(QPainter& p)
{
    // The gradient runs from corner (0, 0) to (32, 32) in drawing units, so it scales with the
    // icon like every other part.
    QLinearGradient g(0, 0, 32, 32);
    g.setColorAt(0, QColor("#5B93F0"));
    g.setColorAt(1, QColor("#2A5CC0"));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 7, 7);
    // This pen is slightly wider than the default 2.0 so the white ring holds up at small sizes.
    p.setPen(pen(Qt::white, 2.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(16, 16), 9, 9);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(16, 16), 3.5, 3.5);
    p.setPen(pen(Qt::white, 1.6));
    p.drawLine(QPointF(22.5, 9.5), QPointF(26, 6));
}

// Draws the fixed product text instead of a shape and does not go through save, so its pixel size
// is in real pixels and no 32-unit scaling applies.
void wordMark(const QString& name, int w, int h, int pixelSize, const QColor& colour, Qt::Alignment align)
{
    QImage mark(w, h, QImage::Format_ARGB32_Premultiplied);
    mark.fill(Qt::transparent);
    QPainter p(&mark);
    // Only text antialiasing is needed, since nothing but text is drawn.
    p.setRenderHint(QPainter::TextAntialiasing);
    // If this font family is not installed, Qt substitutes another, so the output depends on the
    // fonts of the machine it runs on.
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(pixelSize);
    title.setBold(true);
    p.setFont(title);
    p.setPen(colour);
    // The caller picks horizontal alignment; vertical centring is always added.
    p.drawText(QRectF(0, 0, w, h), align | Qt::AlignVCenter, QStringLiteral("QX-Kavrin"));
    p.end();
    mark.save(g_dir + "/" + name);
}

// Normal, hover and disabled eye pictures of a password field, open and closed.
void eyes(const QString& open, const QString& closed, const QStringList& suffixes)
{
    // Three states, indexed together with suffixes: normal, hover, disabled. The suffixes must
    // include the file extension and there must be at least three of them.
    const QColor colours[] = {QColor("#86909C"), QColor("#447FE2"), QColor("#C9CDD4")};
    for (int i = 0; i < 3; ++i) {
        // The lambdas capture nothing, so they can be wrapped as Draw, and they only fix the
        // closed flag of eye.
        save(open + suffixes.at(i), 20, 20, colours[i], [](QPainter& p, const QColor& c) { eye(p, c, false); });
        save(closed + suffixes.at(i), 20, 20, colours[i], [](QPainter& p, const QColor& c) { eye(p, c, true); });
    }
}

} // namespace

int main(int argc, char* argv[])
{
    // Text rendering with QFont needs a QGuiApplication, so it is created before anything is
    // drawn.
    QGuiApplication app(argc, argv);
    // Without a target folder there is nowhere to write, and the tool ends with status 2.
    if (argc < 2)
        return 2;
    // The folder comes from the command line in the local 8-bit encoding.
    const QString root = QString::fromLocal8Bit(argv[1]);
    // mkpath also creates any missing parent folders and succeeds if the folder already exists, so
    // running the tool again is harmless.
    QDir().mkpath(root + "/VextraClient");
    QDir().mkpath(root + "/AppIcon");
    // Every save and wordMark call below writes here until g_dir is reassigned for the
    // ParameterWidget and AppIcon pictures.
    g_dir = root + "/VextraClient";

    // The empty third entry leaves out the hover file for every icon drawn with this list.
    const QStringList ncd = {"_normal", "_click", "", "_disable"};
    // Title-bar tool buttons.
    states("ic_toolsettings_small", {"_normal", "_click", "", ""}, 32, [](QPainter& p, const QColor& c) {
        // Strokes only; QPainter's default brush is empty, so the rounded box stays hollow.
        p.setPen(pen(c));
        p.drawRoundedRect(QRectF(6, 7, 20, 18), 3, 3);
        p.drawLine(QPointF(10, 13), QPointF(22, 13));
        p.drawLine(QPointF(10, 19), QPointF(18, 19));
    });
    // Only normal, selected and disabled files; the suffixes are used verbatim in the file names.
    states("ic_programme", {"_noamal", "_sel", "", "_disable"}, 32, [](QPainter& p, const QColor& c) {
        p.setPen(pen(c));
        QPainterPath doc;
        doc.moveTo(8, 5);
        doc.lineTo(19, 5);
        doc.lineTo(25, 11);
        doc.lineTo(25, 27);
        doc.lineTo(8, 27);
        doc.closeSubpath();
        p.drawPath(doc);
        // These two lines draw the folded corner inside the cut made by the outline from (19, 5)
        // to (25, 11).
        p.drawLine(QPointF(19, 5), QPointF(19, 11));
        p.drawLine(QPointF(19, 11), QPointF(25, 11));
        p.drawLine(QPointF(12, 16), QPointF(21, 16));
        p.drawLine(QPointF(12, 21), QPointF(21, 21));
    });
    // Two horizontal arrows pointing in opposite directions, one above the other, each with a
    // single barb.
    auto arrows = [](QPainter& p, const QColor& c) {
        p.setPen(pen(c));
        p.drawLine(QPointF(6, 12), QPointF(25, 12));
        p.drawLine(QPointF(20, 7), QPointF(25, 12));
        p.drawLine(QPointF(26, 20), QPointF(7, 20));
        p.drawLine(QPointF(12, 25), QPointF(7, 20));
    };
    // These icons use all four suffixes, so the selected state gets its own file in the shared
    // second colour.
    states("ic_communication", {"_normal", "_click", "_sel", "_disable"}, 32, arrows);
    states("ic_camera", {"_normal", "_click", "_sel", "_disable"}, 32, camera);
    // Two prongs, a body and a lead, drawn as strokes.
    states("ic_iosetting", {"_nomal", "_click", "", "_disable"}, 32, [](QPainter& p, const QColor& c) {
        p.setPen(pen(c));
        p.drawLine(QPointF(12, 5), QPointF(12, 11));
        p.drawLine(QPointF(20, 5), QPointF(20, 11));
        p.drawRoundedRect(QRectF(8, 11, 16, 9), 2, 2);
        p.drawLine(QPointF(16, 20), QPointF(16, 27));
    });
    states("ic_operation", {"_normal", "_click", "_sel", "_disable"}, 32, gear);
    // Four equal rounded panes in a 2 by 2 grid with a 2-unit gap between them.
    states("ic_monitor", {"_normal", "_click", "", "_disable"}, 32, [](QPainter& p, const QColor& c) {
        p.setPen(pen(c));
        p.drawRoundedRect(QRectF(5, 6, 10, 9), 1.5, 1.5);
        p.drawRoundedRect(QRectF(17, 6, 10, 9), 1.5, 1.5);
        p.drawRoundedRect(QRectF(5, 17, 10, 9), 1.5, 1.5);
        p.drawRoundedRect(QRectF(17, 17, 10, 9), 1.5, 1.5);
    });
    // Menu buttons (24 px).
    const QStringList nchd = {"_normal", "_click", "_hover", "_disable"};
    // Three filled bars of different heights with no outline, so the colour comes from the brush
    // alone.
    states("ic_topbar_data", nchd, 24, [](QPainter& p, const QColor& c) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(QRectF(6, 16, 4, 10), 1, 1);
        p.drawRoundedRect(QRectF(14, 8, 4, 18), 1, 1);
        p.drawRoundedRect(QRectF(22, 12, 4, 14), 1, 1);
    });
    states("ic_topbar_more", nchd, 24, [](QPainter& p, const QColor& c) {
        // A wider pen gives the three lines more weight, since they are shrunk to 24 pixels.
        p.setPen(pen(c, 2.4));
        p.drawLine(QPointF(7, 9), QPointF(25, 9));
        p.drawLine(QPointF(7, 16), QPointF(25, 16));
        p.drawLine(QPointF(7, 23), QPointF(25, 23));
    });
    // Edit-page title buttons.
    states("icon_sign", ncd, 24, [](QPainter& p, const QColor& c) {
        // An open bracket on the left with an arrow leaving it to the right. The bracket ends stop
        // at y 7 and y 25, which leaves the gap the arrow passes through.
        p.setPen(pen(c));
        p.drawLine(QPointF(18, 7), QPointF(18, 5));
        p.drawLine(QPointF(18, 5), QPointF(6, 5));
        p.drawLine(QPointF(6, 5), QPointF(6, 27));
        p.drawLine(QPointF(6, 27), QPointF(18, 27));
        p.drawLine(QPointF(18, 27), QPointF(18, 25));
        p.drawLine(QPointF(13, 16), QPointF(27, 16));
        p.drawLine(QPointF(22, 11), QPointF(27, 16));
        p.drawLine(QPointF(22, 21), QPointF(27, 16));
    });
    states("icon_save", ncd, 24, floppy);
    // Reuses the floppy drawing at 85 percent of its size with a plus sign in the lower right.
    states("icon_save_as", ncd, 24, [](QPainter& p, const QColor& c) {
        // save and restore keep the 0.85 scale from also shrinking the plus drawn afterwards.
        p.save();
        // The scale is about the origin, so the floppy shrinks toward the top-left corner and
        // frees room at the lower right.
        p.scale(0.85, 0.85);
        floppy(p, c);
        p.restore();
        p.setPen(pen(c));
        // The plus is centred at (25, 25) and reaches the 30-unit edge.
        p.drawLine(QPointF(25, 20), QPointF(25, 30));
        p.drawLine(QPointF(20, 25), QPointF(30, 25));
    });
    // Drawn at 32 pixels, in normal and click states only.
    states("icon_edit", {"_normal", "_click", "", ""}, 32, [](QPainter& p, const QColor& c) {
        p.setPen(pen(c));
        QPainterPath pencil;
        pencil.moveTo(8, 24);
        pencil.lineTo(9, 19);
        pencil.lineTo(21, 7);
        pencil.lineTo(25, 11);
        pencil.lineTo(13, 23);
        pencil.closeSubpath();
        p.drawPath(pencil);
        p.drawLine(QPointF(18, 10), QPointF(22, 14));
    });
    // Scheme card icons; the card is light, so the normal state is the dark one.
    const auto cardIcon = [](const QString& base, const Draw& draw) {
        // The normal and disabled colours are swapped compared with states: the normal state uses
        // the dark value and the disabled state the light one.
        save(base + "_normal.png", 24, 24, QColor("#4E5969"), draw);
        save(base + "_click.png", 24, 24, QColor("#447FE2"), draw);
        save(base + "_disable.png", 24, 24, QColor("#C9CDD4"), draw);
    };
    // Kept as a named Draw because the same pencil is used again for the row icons further down.
    const Draw popupPencil = [](QPainter& p, const QColor& c) {
        p.setPen(pen(c, 2.4));
        QPainterPath pencil;
        pencil.moveTo(7, 25);
        pencil.lineTo(8, 19);
        pencil.lineTo(20, 7);
        pencil.lineTo(25, 12);
        pencil.lineTo(13, 24);
        pencil.closeSubpath();
        p.drawPath(pencil);
        p.drawLine(QPointF(17, 10), QPointF(22, 15));
    };
    cardIcon("icon_popup_edit", popupPencil);
    cardIcon("icon_popup_copy", [](QPainter& p, const QColor& c) {
        p.setPen(pen(c, 2.4));
        p.drawRoundedRect(QRectF(11, 11, 15, 15), 2, 2);
        // A partial outline of the sheet behind the front square; it stops short where the front
        // square would cover it.
        p.drawPolyline(QPolygonF({QPointF(7, 20), QPointF(6, 20), QPointF(6, 6), QPointF(20, 6), QPointF(20, 7)}));
    });
    cardIcon("icon_popup_export", [](QPainter& p, const QColor& c) {
        p.setPen(pen(c, 2.4));
        // A tray open at the top, with an upward arrow rising out of it.
        p.drawPolyline(QPolygonF({QPointF(6, 16), QPointF(6, 26), QPointF(26, 26), QPointF(26, 16)}));
        p.drawLine(QPointF(16, 5), QPointF(16, 20));
        p.drawPolyline(QPolygonF({QPointF(11, 10), QPointF(16, 5), QPointF(21, 10)}));
    });
    // A waste bin: the lid line, a handle, a tapered body and two inner slats.
    const Draw bin = [](QPainter& p, const QColor& c) {
        p.setPen(pen(c, 2.4));
        p.drawLine(QPointF(6, 9), QPointF(26, 9));
        p.drawPolyline(QPolygonF({QPointF(12, 9), QPointF(13, 5), QPointF(19, 5), QPointF(20, 9)}));
        p.drawPolyline(QPolygonF({QPointF(9, 9), QPointF(10, 27), QPointF(22, 27), QPointF(23, 9)}));
        p.drawLine(QPointF(14, 13), QPointF(14, 23));
        p.drawLine(QPointF(18, 13), QPointF(18, 23));
    };
    cardIcon("ic_popup_delete", bin);
    {
        // Card picture of a scheme without base image.
        QImage none(152, 106, QImage::Format_ARGB32_Premultiplied);
        // Filled with an opaque background instead of staying transparent, because this is a whole
        // card picture rather than an icon.
        none.fill(QColor("#262A2E"));
        QPainter p(&none);
        p.setRenderHint(QPainter::Antialiasing);
        // Scaling by 1.5 makes the 32-unit camera 48 pixels wide. The translation centres it: (152
        // - 48) / 2 = 52 and (106 - 48) / 2 = 29.
        p.translate(52, 29);
        p.scale(1.5, 1.5);
        camera(p, QColor("#5C6370"));
        p.setPen(pen(QColor("#5C6370")));
        // The slash crosses the camera from lower left to upper right in the same colour.
        p.drawLine(QPointF(4, 28), QPointF(28, 4));
        p.end();
        none.save(g_dir + "/no-video-Big.png");
    }
    // Role badges.
    save("icon_guanliyuan.png", 24, 24, QColor("#F5B73B"), person);
    // The same person drawing is saved four times, and only the colour tells the badges apart.
    save("icon_jishuyuan.png", 24, 24, QColor("#447FE2"), person);
    save("icon_weixiuyuan.png", 24, 24, QColor("#34C08B"), person);
    save("icon_caozuoyuan.png", 24, 24, QColor("#A9AEB8"), person);
    // Shared widgets' pictures.
    const QColor grey("#86909C"), blue("#447FE2"), dim("#C9CDD4");
    // The grey-named files keep their historical spellings.
    for (int i = 0; i < 3; ++i) {
        // The names are used exactly as listed here; index i picks the file name and colour
        // together.
        const char* open[] = {"ic_see_grey_normal.png", "ic_see_grey_hover.png", "ic_see_grey_disable.png"};
        const char* closed[] = {"ic_see_close_gery_normal.png", "ic_see_close_grey_hover.png",
                                "ic_see_close_gery_disable.png"};
        const QColor colours[] = {grey, blue, dim};
        // Same drawings as in eyes, but with one name per state instead of a base name plus a
        // suffix.
        save(open[i], 20, 20, colours[i], [](QPainter& p, const QColor& c) { eye(p, c, false); });
        save(closed[i], 20, 20, colours[i], [](QPainter& p, const QColor& c) { eye(p, c, true); });
    }
    // The disc is filled with the given colour, while its outline and the arrow are always white,
    // because the pen is set to white before anything is drawn.
    auto loginArrow = [](QPainter& p, const QColor& c) {
        p.setPen(pen(Qt::white, 2.4));
        p.setBrush(c);
        p.drawEllipse(QPointF(16, 16), 13, 13);
        p.drawLine(QPointF(10, 16), QPointF(22, 16));
        p.drawLine(QPointF(17, 11), QPointF(22, 16));
        p.drawLine(QPointF(17, 21), QPointF(22, 16));
    };
    // Only normal and disabled files exist for this button.
    save("ic_loginarrow_normal.png", 32, 32, blue, loginArrow);
    save("ic_loginarrow_disable.png", 32, 32, dim, loginArrow);
    // Login panel and password reset.
    eyes("ic_see", "ic_see_close", {"_normal.png", "_hover.png", "_disable.png"});
    // The camera drawing serves as this field's icon at 20 pixels.
    save("ic_user_normal.png", 20, 20, grey, [](QPainter& p, const QColor& c) {
        p.save();
        camera(p, c);
        p.restore();
    });
    // A padlock: a body, a shackle and a keyhole stroke.
    save("ic_mode_normal.png", 20, 20, grey, [](QPainter& p, const QColor& c) {
        p.setPen(pen(c));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(7, 14, 18, 13), 2, 2);
        // Qt gives arc angles in sixteenths of a degree, counted anticlockwise from three o'clock.
        // 0 to 180 * 16 is the upper half, the shackle's curve.
        p.drawArc(QRectF(10, 5, 12, 14), 0, 180 * 16);
        // These two short lines join the ends of the shackle to the top of the body.
        p.drawLine(QPointF(10, 12), QPointF(10, 14));
        p.drawLine(QPointF(22, 12), QPointF(22, 14));
        p.drawLine(QPointF(16, 19), QPointF(16, 22));
    });
    save("login_user_role.png", 20, 20, grey, person);
    // A chevron pointing down, saved in two colours for the closed and selected states.
    auto arrowDown = [](QPainter& p, const QColor& c) {
        p.setPen(pen(c, 2.4));
        p.drawLine(QPointF(9, 13), QPointF(16, 20));
        p.drawLine(QPointF(16, 20), QPointF(23, 13));
    };
    save("arrow_down_normal.png", 20, 20, grey, arrowDown);
    save("arrow_down_select.png", 20, 20, blue, arrowDown);
    // Two diagonals forming an X, shared by both close buttons.
    auto cross = [](QPainter& p, const QColor& c) {
        p.setPen(pen(c));
        p.drawLine(QPointF(10, 10), QPointF(22, 22));
        p.drawLine(QPointF(22, 10), QPointF(10, 22));
    };
    save("icon_popup_close_black_normal.png", 32, 32, QColor("#4E5969"), cross);
    save("icon_popup_close_black_click.png", 32, 32, blue, cross);
    // An invalid QColor is passed because logo ignores the colour argument.
    save("logo_login.png", 58, 58, QColor(), [](QPainter& p, const QColor&) { logo(p); });
    // Word mark of the login panel.
    wordMark("login_sm.png", 193, 30, 26, QColor("#FFFFFF"), Qt::AlignLeft);
    // A circle with a gap and a bent stroke at its open end, forming an arrowhead.
    auto reset = [](QPainter& p, const QColor& c) {
        p.setPen(pen(c));
        // Starting at 60 degrees and spanning 280 leaves an 80-degree gap on the upper right,
        // where the arrowhead is drawn.
        p.drawArc(QRectF(7, 7, 18, 18), 60 * 16, 280 * 16);
        p.drawLine(QPointF(20.5, 5.5), QPointF(20.5, 10.5));
        p.drawLine(QPointF(20.5, 10.5), QPointF(15.5, 10.5));
    };
    // Three states whose file suffixes differ from the ones states() uses, so they are saved one
    // by one.
    save("reset.png", 20, 20, grey, reset);
    save("reset_sel.png", 20, 20, blue, reset);
    save("reset_dis.png", 20, 20, dim, reset);
    // Word mark shown left of the version number in the About window.
    wordMark("guanyu.png", 120, 19, 16, QColor("#2A5CC0"), Qt::AlignRight);
    // Camera list of the login dialog: refresh, add camera, edit IP, close; the left background.
    const Draw refresh = [](QPainter& p, const QColor& c) {
        // Outline pen for the arc. The brush is set only after it, so it fills just the arrowhead
        // triangle.
        p.setPen(pen(c));
        // Same 280-degree open arc as the reset icon, drawn on a smaller circle.
        p.drawArc(QRectF(8, 8, 16, 16), 60 * 16, 280 * 16);
        p.setBrush(c);
        p.drawPolygon(QPolygonF({QPointF(20, 5), QPointF(25, 10), QPointF(19, 12)}));
    };
    const Draw addCamera = [](QPainter& p, const QColor& c) {
        // The plus is centred at (16, 17.5), the centre of the camera's lens, so it sits inside
        // the lens.
        camera(p, c);
        p.drawLine(QPointF(16, 15), QPointF(16, 20));
        p.drawLine(QPointF(13.5, 17.5), QPointF(18.5, 17.5));
    };
    // Each drawing is saved under two base names in the same colours, so the second name's files
    // match the first pixel for pixel.
    states("icon_shuaxin", ncd, 32, refresh);
    states("icon_shuaxin_black", ncd, 32, refresh);
    states("ic_addcamera", ncd, 32, addCamera);
    states("icon_addcamera_black", ncd, 32, addCamera);
    // 24 pixels: ten information rows fit under the camera list.
    states("ic_login_ipconfig", ncd, 24, [](QPainter& p, const QColor& c) {
        // A thinner pen than the default keeps the small pencil outline from filling in at 24
        // pixels.
        p.setPen(pen(c, 1.6));
        p.drawLine(QPointF(10, 22), QPointF(21, 11));
        p.drawLine(QPointF(21, 11), QPointF(23, 13));
        p.drawLine(QPointF(23, 13), QPointF(12, 24));
        p.drawLine(QPointF(12, 24), QPointF(9, 25));
        p.drawLine(QPointF(9, 25), QPointF(10, 22));
    });
    // Only normal and click files; this close button has no hover or disabled picture.
    states("icon_popup_close", {"_normal", "_click", "", ""}, 32, cross);
    // Hints beside the fields of Edit IP Address: warning (amber triangle), error (red disc).
    const Draw exclamation = [](QPainter& p, const QColor&) {
        // Always white whatever colour is passed, so the mark shows on both the amber triangle and
        // the red disc.
        p.setPen(pen(Qt::white, 3));
        p.drawLine(QPointF(16, 11), QPointF(16, 18));
        // A zero-length point drawn with a round-capped pen of width 3 comes out as a dot under
        // the bar.
        p.drawPoint(QPointF(16, 23.5));
    };
    // Captured by reference so the drawing can call exclamation.
    save("ResultMedium.png", 26, 26, QColor("#F5A623"), [&](QPainter& p, const QColor& c) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        // The triangle spans from the apex at y 3 to the base at y 28, nearly the whole 32-unit
        // square.
        p.drawPolygon(QPolygonF({QPointF(16, 3), QPointF(30, 28), QPointF(2, 28)}));
        exclamation(p, c);
    });
    save("ResultSerious.png", 26, 26, QColor("#F53F3F"), [&](QPainter& p, const QColor& c) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(QRectF(3, 3, 26, 26));
        // Lifts the mark to the disc's centre. The bar and dot cover y 11 to 23.5, a middle of
        // about 17.25, and after the shift it is about 15.75, close to the disc's centre at 16.
        p.translate(0, -1.5);
        exclamation(p, c);
    });
    {
        // RGB32 has no alpha, and the gradient fills every pixel, so no transparent fill is
        // needed. This picture is not scaled and its coordinates are pixels.
        QImage left(392, 604, QImage::Format_RGB32);
        QPainter p(&left);
        // A vertical gradient from the top edge to the bottom edge, at y 604.
        QLinearGradient g(0, 0, 0, 604);
        g.setColorAt(0, QColor("#2B3A55"));
        g.setColorAt(1, QColor("#1E2533"));
        p.fillRect(left.rect(), g);
        p.end();
        left.save(g_dir + "/bg_login_left.png");
    }
    // Editing wizard: the step bar's icons and number badges, the tools step's buttons.
    states("ic_cameraparameters", {"_normal", "_sel", "", "_disable"}, 34, camera);
    // At 34 pixels the scale is 34/32 = 1.0625. The picture shows a frame, a line of peaks and a
    // small circle.
    states("ic_kavrinmap", {"_normal", "_sel", "", "_disable"}, 34, [](QPainter& p, const QColor& c) {
        p.setPen(pen(c));
        p.drawRect(QRectF(5, 7, 22, 18));
        p.drawLine(QPointF(5, 21), QPointF(12, 14));
        p.drawLine(QPointF(12, 14), QPointF(17, 19));
        p.drawLine(QPointF(17, 19), QPointF(21, 15));
        p.drawLine(QPointF(21, 15), QPointF(27, 21));
        p.drawEllipse(QPointF(21, 11.5), 1.5, 1.5);
    });
    states("ic_toolapplication", {"_normal", "_sel", "", "_disable"}, 34, [](QPainter& p, const QColor& c) {
        p.setPen(pen(c));
        p.drawRoundedRect(QRectF(5, 5, 9, 9), 2, 2);
        p.drawRoundedRect(QRectF(18, 5, 9, 9), 2, 2);
        p.drawRoundedRect(QRectF(5, 18, 9, 9), 2, 2);
        p.drawLine(QPointF(22.5, 18), QPointF(22.5, 27));
        p.drawLine(QPointF(18, 22.5), QPointF(27, 22.5));
    });
    states("ic_outputconfiguration", {"_normal", "_sel", "", "_disable"}, 34, [](QPainter& p, const QColor& c) {
        p.setPen(pen(c));
        p.drawRoundedRect(QRectF(5, 8, 14, 16), 2, 2);
        p.drawLine(QPointF(14, 16), QPointF(27, 16));
        p.drawLine(QPointF(22, 11), QPointF(27, 16));
        p.drawLine(QPointF(22, 21), QPointF(27, 16));
    });
    // Normal file names come from this list as written, while click names are built from the
    // number, so both lists of names must keep the same order.
    const QStringList badgeNormal = {"1_normal", "2_normal", "3_normal", "4_nomal"};
    // Eight badges in all: numbers 1 to 4, each normal and selected.
    for (int i = 0; i < 4; ++i) {
        for (bool selected : {false, true}) {
            const QString name = (selected ? QString::number(i + 1) + "_click" : badgeNormal.at(i)) + ".png";
            // i is captured by value so each lambda draws its own number; by reference it would
            // read the loop variable after it had moved on.
            save(name, 20, 20, QColor(selected ? "#447FE2" : "#4E5969"), [i](QPainter& p, const QColor& c) {
                p.setPen(Qt::NoPen);
                p.setBrush(c);
                p.drawEllipse(QRectF(2, 2, 28, 28));
                QFont f("DejaVu Sans");
                // The font size is in drawing units, so at 20 pixels it becomes 20 * 20 / 32 =
                // 12.5 pixels.
                f.setPixelSize(20);
                f.setBold(true);
                p.setFont(f);
                p.setPen(Qt::white);
                // Centring in the full 32-unit square puts the number at the disc's centre, since
                // the disc spans 2 to 30.
                p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, QString::number(i + 1));
            });
        }
    }
    // A front sheet and an L-shaped edge of the sheet behind it, with a thin pen for the small
    // size.
    const Draw copy = [](QPainter& p, const QColor& c) {
        p.setPen(pen(c, 1.6));
        p.drawRoundedRect(QRectF(9, 12, 11, 12), 1.5, 1.5);
        p.drawLine(QPointF(13, 8), QPointF(23, 8));
        p.drawLine(QPointF(23, 8), QPointF(23, 20));
    };
    // A waste bin drawn with a thin pen: the lid, a handle, a rounded body and two slats.
    const Draw bin = [](QPainter& p, const QColor& c) {
        p.setPen(pen(c, 1.6));
        p.drawLine(QPointF(8, 10), QPointF(24, 10));
        p.drawLine(QPointF(13, 10), QPointF(14, 7));
        p.drawLine(QPointF(14, 7), QPointF(18, 7));
        p.drawLine(QPointF(18, 7), QPointF(19, 10));
        p.drawRoundedRect(QRectF(10, 10, 12, 15), 1.5, 1.5);
        p.drawLine(QPointF(14, 14), QPointF(14, 21));
        p.drawLine(QPointF(18, 14), QPointF(18, 21));
    };
    // Only one white file is written for the add button, with no other states.
    save("icon_tool_add.png", 32, 32, QColor("#FFFFFF"), [](QPainter& p, const QColor& c) {
        p.setPen(pen(c, 2.2));
        p.drawLine(QPointF(16, 9), QPointF(16, 23));
        p.drawLine(QPointF(9, 16), QPointF(23, 16));
    });
    // Here the light value is the normal state and the dark value the disabled one.
    save("icon_tool_copy.png", 32, 32, QColor("#C9CDD4"), copy);
    save("icon_tool_copy_dis.png", 32, 32, QColor("#4E5969"), copy);
    save("ic_delete_normal.png", 32, 32, QColor("#C9CDD4"), bin);
    save("ic_delete_disable.png", 32, 32, QColor("#4E5969"), bin);
    // Output step: module status chips, table row buttons, array dialog, test-run buttons.
    save("ic_ok_normal.png", 20, 20, QColor("#3BA300"), [](QPainter& p, const QColor& c) {
        // A filled disc with a white check mark.
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(QRectF(3, 3, 26, 26));
        p.setPen(pen(Qt::white, 3));
        p.drawPolyline(QPolygonF({QPointF(10, 16.5), QPointF(14.5, 21), QPointF(22.5, 12)}));
    });
    // A clock: a hollow ring with two hands meeting at the centre.
    save("ic_unfinish_normal.png", 20, 20, QColor("#447FE2"), [](QPainter& p, const QColor& c) {
        p.setPen(pen(c, 3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(4, 4, 24, 24));
        p.drawLine(QPointF(16, 9), QPointF(16, 16));
        p.drawLine(QPointF(16, 16), QPointF(21, 19));
    });
    // Same triangle and mark as ResultMedium, in a different colour and at 20 pixels.
    save("ic_warning_normal.png", 20, 20, QColor("#E60000"), [&](QPainter& p, const QColor& c) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawPolygon(QPolygonF({QPointF(16, 3), QPointF(30, 28), QPointF(2, 28)}));
        exclamation(p, c);
    });
    // Colours are reversed compared with cardIcon: light for normal, dark for disabled.
    const auto blackRowIcon = [](const QString& base, const Draw& draw) {
        save(base + "_normal.png", 24, 24, QColor("#C9CDD4"), draw);
        save(base + "_click.png", 24, 24, QColor("#447FE2"), draw);
        save(base + "_disable.png", 24, 24, QColor("#4E5969"), draw);
    };
    // Reuses the pencil from the card icons with this helper's colour order.
    blackRowIcon("icon_popup_edit_black", popupPencil);
    blackRowIcon("ic_popup_delete_black", bin);
    // Still written into VextraClient, because g_dir is only changed further down.
    save("ic_delete_click.png", 32, 32, blue, bin);
    // A rounded square with a plus inside, saved in disabled and click colours only.
    const Draw plus = [](QPainter& p, const QColor& c) {
        p.setPen(pen(c, 2.4));
        p.drawRoundedRect(QRectF(5, 5, 22, 22), 4, 4);
        p.drawLine(QPointF(16, 10), QPointF(16, 22));
        p.drawLine(QPointF(10, 16), QPointF(22, 16));
    };
    save("ic_Imageadd_disable.png", 32, 32, QColor("#86909C"), plus);
    save("ic_Imageadd_click.png", 32, 32, blue, plus);
    // Test and Stop of the position-correction dialog and the output editors.
    QDir().mkpath(root + "/ParameterWidget");
    // Switches the output folder; every save from here up to the next change writes into
    // ParameterWidget.
    g_dir = root + "/ParameterWidget";
    const Draw play = [](QPainter& p, const QColor& c) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        // A triangle pointing right with no outline.
        p.drawPolygon(QPolygonF({QPointF(10, 7), QPointF(25, 16), QPointF(10, 25)}));
    };
    const Draw stop = [](QPainter& p, const QColor& c) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        // A filled rounded square with no outline.
        p.drawRoundedRect(QRectF(9, 9, 14, 14), 2, 2);
    };
    // Each button has a plain file and a _sel file in the selected colour.
    save("btn_test_run.png", 24, 24, QColor("#C9CDD4"), play);
    save("btn_test_run_sel.png", 24, 24, QColor("#447FE2"), play);
    save("btn_stop_run.png", 24, 24, QColor("#C9CDD4"), stop);
    save("btn_stop_run_sel.png", 24, 24, QColor("#447FE2"), stop);

    // Application icon and logo.
    g_dir = root + "/AppIcon";
    // The loop runs over a single size, writing logo80.png at a scale of 80 / 32 = 2.5.
    for (int size : {80})
        save(QStringLiteral("logo%1.png").arg(size), size, size, QColor(), [](QPainter& p, const QColor&) { logo(p); });
    // The same logo at 64 pixels. The .ico suffix decides the format QImage writes.
    save("ZRN.ico", 64, 64, QColor(), [](QPainter& p, const QColor&) { logo(p); });
    // At 256 pixels the scale is 8, so the 2.2-unit ring pen is about 17.6 pixels wide.
    save("ZRN.png", 256, 256, QColor(), [](QPainter& p, const QColor&) { logo(p); });
    // Returns 0 without checking whether each file was written.
    return 0;
}
