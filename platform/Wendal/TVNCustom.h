#pragma once

#include <QBrush>
#include <QColor>
#include <QFileDialog>
#include <QGradient>
#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

// Free helpers of the widget kit: colour database, style descriptions, fonts, language and
// the kit's file/colour dialogs (answerable by tests, see TVNCustomTest.h).
namespace TVNCustom {

// Item states of the style setters.
enum ItemState { StateNormal = 0, StateHover = 1, StatePressed = 2, StateDisabled = 3, StateChecked = 4 };
// Button flags of framed dialogs and message boxes.
enum ButtonFlag { ButtonOK = 1, ButtonCancel = 2, ButtonOKCancel = 3 };
// Title-bar controls.
enum TitleControl { TitleNone = 0, TitleClose = 4, TitleMinMax = 8 };
// Border edges (cSetBorderColor / cSetBorderWidth) and radius corners (cSetBorderRadius).
enum Edge { EdgeTop = 0, EdgeRight = 1, EdgeBottom = 2, EdgeLeft = 3, EdgeAll = 4 };
enum Corner { CornerTopLeft = 0, CornerTopRight = 1, CornerBottomRight = 2, CornerBottomLeft = 3, CornerAll = 4 };
// Languages of the kit's own texts.
enum Language { LanguageChinese = 0, LanguageEnglish = 1 };

// Colour database. Keys are accepted with or without the "TVN_DB_COLOR_" prefix. A missing key
// gives QBrush() (Qt::NoBrush) so the caller falls back to its own default. Gradients are mapped
// onto rect; with an empty rect they keep bounding-box coordinates.
QBrush getDataBaseColor(const QString& key, const QRect& rect = QRect());
bool hasDataBaseColor(const QString& key);
// Raw database value ("#RRGGBB", "#AARRGGBB" or a gradient text); empty when missing.
QString dataBaseColorValue(const QString& key);

// UTF-8 text of a resource or file; empty on failure.
QString readFileContent(const QString& path);

QString globalFontFamily();

// Style-sheet text of a gradient, accepted by cSetBackgroundColor.
QString gradient2String(const QGradient& gradient);
// The reverse: a brush from a colour or gradient text; Qt::NoBrush when not understood.
QBrush brushFromString(const QString& value, const QRect& rect = QRect());

QString getSaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& fileName,
                        const QString& filter, const QString& suffix,
                        const QStringList& furtherFilters = QStringList(), QString* selectedFilter = nullptr,
                        QFileDialog::Options options = QFileDialog::Options());
QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& dir,
                             QFileDialog::Options options = QFileDialog::ShowDirsOnly);
QStringList getOpenFileNames(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);
// Invalid colour = cancelled.
QColor getColor(const QColor& initial, QWidget* parent, const QString& title);

// Default parent and centre of message boxes and loading dialogs; null clears.
void setMainDialog(QWidget* widget);
QWidget* mainDialog();

// Loads a style description and merges its colours, selectors and global rules. False (and no
// change) when the file cannot be read or is malformed.
bool addXmlPath(const QString& path);
// Text of a registered style selector; empty when unknown.
QString selectorStyleSheet(const QString& selector);
// Predefined style sheets by number (9 = table).
QString styleSheet(int type);

// The program is ending: message boxes asked for from now on are not shown (they answer as
// Cancel would), so that nothing waits for a user who has asked the program to end.
void setEnding(bool ending);
bool isEnding();

void setLanguage(int language);
int language();
// Kit text in the current language ("OK", "Cancel", "Prompt", ...).
QString kitText(const char* english);

} // namespace TVNCustom
