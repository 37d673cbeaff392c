/*
 * Paints the placeholder for an empty list: a picture centred in the widget, with the translated
 * "Content is null" text in a 20-pixel band directly below it.
 */
#include "CNullContentWidget.h"

#include <QtGui/QPainter>
#include <QtWidgets/QStyle>

#include "TVNCustom.h"

CNullContentWidget::CNullContentWidget(QWidget* parent) : QWidget(parent) {}

void CNullContentWidget::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    const QPixmap pixmap(QStringLiteral(":/Client/VextraClient/bg_Null_Content.png"));
    const int x = (width() - pixmap.width()) / 2;
    // The 20 pixels kept for the text line are taken from the height before centring, so the
    // picture and the text sit in the middle together.
    const int y = (height() - pixmap.height() - 20) / 2;
    painter.drawPixmap(x, y, pixmap);
    QFont font(TVNCustom::globalFontFamily());
    font.setPixelSize(14);
    painter.setFont(font);
    QPalette pal = palette();
    const QBrush text = TVNCustom::getDataBaseColor(QStringLiteral("Color_CommunicationSet_NullContent_Text"));
    // The theme colour replaces the palette's text colour only when the theme defines one, that
    // is, a brush other than NoBrush.
    if (text.style() != Qt::NoBrush)
        pal.setBrush(QPalette::WindowText, text);
    const QRect rect(QPoint(x, y + pixmap.height()), QPoint(x + pixmap.width() - 1, y + pixmap.height() + 19));
    style()->drawItemText(&painter, rect, Qt::AlignHCenter | Qt::AlignVCenter, pal, true,
                          QCoreApplication::translate("CommunicationSettingDlg", "Content is null"), QPalette::WindowText);
}
