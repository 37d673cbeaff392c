/*
 * Draws each cell of the image grid from the IMAGE_RECORD held in the index's internal pointer,
 * since the model gives no data roles. paint finds the record with RecordOf and the OK/NG tag with
 * TagText. It then draws the thumbnail, the band, the texts and, when the cell is selected, the
 * frame and the check mark.
 */
#include "ImgListViewItemDelegate.h"

#include <QPainter>
#include <QPolygon>

#include "ImgRecordStore.h"
#include "PictureFit.h"
#include "TVNCustom.h"

ImgListViewItemDelegate::ImgListViewItemDelegate(QObject* parent)
    : QAbstractItemDelegate(parent)
    , m_checked(QPixmap::fromImage(QImage(QStringLiteral(":/Client/VextraClient/checked_medium.png"))))
{
}

QSize ImgListViewItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(174, 112);
}

// Indexes the model makes for a row without a record carry no pointer, so this returns null for
// them as well as for invalid indexes, and paint then draws nothing.
IMAGE_RECORD* ImgListViewItemDelegate::RecordOf(const QModelIndex& index)
{
    if (index.row() < 0 || index.column() < 0 || index.model() == nullptr)
        return nullptr;
    return static_cast<IMAGE_RECORD*>(index.internalPointer());
}

// Any status other than "0" or "1" gives no tag: paint then skips the coloured shape and draws an
// empty text.
QString ImgListViewItemDelegate::TagText(const QString& runStatus)
{
    if (runStatus == QLatin1String("0"))
        return QStringLiteral("OK");
    if (runStatus == QLatin1String("1"))
        return QStringLiteral("NG");
    return QString();
}

void ImgListViewItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    const IMAGE_RECORD* record = RecordOf(index);
    if (record == nullptr)
        return;
    const QString tag = TagText(record->strRunStatus);
    // For a cell at (0,0) sized 174 by 112, inner runs from (1,1) to (172,110) and the band is its
    // bottom 30 rows, 81 to 110. The tag shape is (1,111), (1,81), (51,81), (41,111), slanted on
    // its right. Name and date start at x 59, on rows 81–95 and 96–110. The check box is (153,1)
    // to (172,20).
    const QRect inner = option.rect.adjusted(1, 1, -1, -1);
    const QRect band(QPoint(inner.left(), inner.bottom() - 29), inner.bottomRight());
    const QPolygon tagShape({QPoint(band.left(), band.bottom() + 1), band.topLeft(),
                             QPoint(band.left() + 50, band.top()), QPoint(band.left() + 40, band.top() + 30)});
    const QRect tagBox(band.topLeft(), QPoint(band.left() + 39, band.top() + 29));
    const QRect nameBox(QPoint(band.left() + 58, band.top()), QPoint(band.right(), band.top() + 14));
    const QRect dateBox(QPoint(band.left() + 58, band.top() + 15), QPoint(band.right(), band.top() + 29));
    const QRect checkBox(QPoint(inner.right() - 19, inner.top()), QPoint(inner.right(), inner.top() + 19));

    const QString family = TVNCustom::globalFontFamily();
    QFont tagFont(family);
    tagFont.setPixelSize(18);
    tagFont.setWeight(75);
    QFont textFont(family);
    textFont.setPixelSize(10);
    // Names too long for the name box (114 pixels wide in that cell) end in an ellipsis.
    const QString name = QFontMetrics(textFont).elidedText(record->strName, Qt::ElideRight, nameBox.width());

    painter->save();
    // The picture whole, in its own proportions, in the middle of the cell's black ground.
    painter->fillRect(inner, Qt::black);
    if (!record->thumbnail.isNull())
        painter->drawImage(PictureFit::Rect(record->thumbnail.size(), inner, true), record->thumbnail);
    painter->fillRect(band, QColor(0, 0, 0, 100));
    if (!tag.isEmpty()) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(tag == QLatin1String("OK") ? "#24D12D" : "#B90017"));
        painter->drawPolygon(tagShape);
    }
    painter->setPen(Qt::white);
    painter->setFont(tagFont);
    painter->drawText(tagBox, Qt::AlignCenter, tag);
    painter->setFont(textFont);
    painter->drawText(nameBox, Qt::AlignLeft, name);
    painter->drawText(dateBox, Qt::AlignLeft, record->strDate);
    if (option.state & QStyle::State_Selected) {
        painter->setPen(QPen(QColor("#447FE2"), 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(inner);
        painter->drawPixmap(checkBox, m_checked);
    }
    painter->restore();
}
