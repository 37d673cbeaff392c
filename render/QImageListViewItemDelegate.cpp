/*
 * Paints each cell of the strip from the item carried in the index's internal pointer. Layers go
 * in a fixed order so later ones sit on earlier ones: drop marker, thumbnail, close icon while
 * hovered, selection frame, then the OK or NG tag for states 0 and 1. sizeHint gives every cell
 * the same fixed size.
 */
#include "QImageListViewItemDelegate.h"

#include <QPainter>
#include <QPainterPath>

#include "PictureFit.h"
#include "QImageListViewItem.h"

QImageListViewItemDelegate::QImageListViewItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
    , m_closeNormal(QStringLiteral(":/Client/VextraClient/btn_close_normal.png"))
    , m_closeHover(QStringLiteral(":/Client/VextraClient/btn_close_hover.png"))
{
}

QSize QImageListViewItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(kCellWidth, kCellHeight);
}

void QImageListViewItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const
{
    auto* item = static_cast<QImageListViewItem*>(index.internalPointer());
    // An invalid index or one with no item pointer paints nothing.
    if (!index.isValid() || item == nullptr)
        return;
    const QRect r = option.rect;
    const int L = r.left(), T = r.top(), R = r.right(), B = r.bottom();

    if (item->dropMarker == 1 || item->dropMarker == 2) {
        painter->save();
        painter->setPen(QPen(Qt::green, 2));
        // Marker 1 draws just inside the left edge, marker 2 on the right edge; the line runs from
        // y 0 to the cell height B - T.
        const int x = item->dropMarker == 1 ? L + 1 : R;
        painter->drawLine(x, 0, x, B - T);
        painter->restore();
    }

    // For a 128 by 94 cell at the origin (L 0, R 127, B 93) the thumbnail box runs from (6, 0) to
    // (122, 92).
    const QRect thumb(QPoint(L + 6, T), QPoint(R - 5, B - 1));
    // in its own proportions, centred: a very thin picture stays a thin band rather than a block
    painter->drawPixmap(PictureFit::Rect(item->Pixmap().size(), thumb, true), item->Pixmap());

    // The close icon is a 24-pixel square in the top-right corner; the item's closeHover flag
    // picks the hover image.
    if (option.state & QStyle::State_MouseOver)
        painter->drawPixmap(QRect(QPoint(R - 29, T + 3), QPoint(R - 6, T + 26)),
                            item->closeHover ? m_closeHover : m_closeNormal);

    if (option.state & QStyle::State_Selected) {
        painter->save();
        painter->setPen(QPen(QColor(QStringLiteral("#447FE2")), 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(thumb);
        painter->restore();
    }

    // Any state other than 0 or 1 gets no tag.
    if (item->state != 0 && item->state != 1)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath tag;
    // A tag 50 px wide at the top, 42 px at the bottom and 30 px high, so its right edge slants.
    tag.moveTo(L + 6, T);
    tag.lineTo(L + 56, T);
    tag.lineTo(L + 48, T + 30);
    tag.lineTo(L + 6, T + 30);
    tag.closeSubpath();
    painter->fillPath(tag, QColor(item->state == 0 ? QStringLiteral("#24D12D") : QStringLiteral("#B90017")));
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPixelSize(18);
    // 75 is the bold weight on Qt 5's font weight scale.
    font.setWeight(75);
    painter->setFont(font);
    painter->setPen(Qt::white);
    // Flags 0 place the text at the top-left of its box.
    painter->drawText(QRect(QPoint(L + 14, T + 3), QPoint(L + 55, T + 32)), 0,
                      item->state == 0 ? QStringLiteral("OK") : QStringLiteral("NG"));
    painter->restore();
}
