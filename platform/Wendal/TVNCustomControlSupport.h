#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

class QWidget;

// Shared set-up of kit controls.
namespace TVNCustomControlSupport {
// Exposes the style number as dynamic property kitStyle and makes sure the kit's application
// style sheet is in place.
void initControl(QWidget* widget, int style);
// Kit picture from the resource package (":/Wendal/btn/<name>.png"); when missing, a painted
// stand-in of the same meaning so a control never goes blank.
QIcon kitIcon(const QString& name, const QColor& color = QColor(0x5C, 0x63, 0x70));
QPixmap kitPixmap(const QString& name, const QSize& size, const QColor& color = QColor(0x5C, 0x63, 0x70));
// A one-colour kit picture (the title bar's controls) drawn in `color`, whatever colour its file has.
QIcon kitGlyph(const QString& name, const QColor& color);
// Contrast ratio of two colours, 1 (none) to 21 (black on white).
double contrast(const QColor& a, const QColor& b);
// `preferred` where it stands out on `background` as the kit's dark grey does on a light bar;
// otherwise a light or a dark grey, whichever stands out more.
QColor readableOn(const QColor& background, const QColor& preferred = QColor(0x5C, 0x63, 0x70));
} // namespace TVNCustomControlSupport
