/*
 * Serialises a row's address as a 64-bit integer under a view's format, and runs a move drag whose
 * picture is the card rendered at 30 % opacity.
 */
#include "ToolCardDrag.h"

#include <QDataStream>
#include <QDrag>
#include <QMimeData>
#include <QPainter>
#include <QWidget>

QMimeData* ToolCardDrag::MakeData(const char* format, const void* item)
{
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    // Widening to qint64 writes the same 8 bytes on 32-bit and 64-bit builds.
    out << qint64(reinterpret_cast<quintptr>(item));
    auto* data = new QMimeData;
    data->setData(QLatin1String(format), payload);
    return data;
}

void ToolCardDrag::Exec(QObject* source, QMimeData* data, QWidget* card, const QPoint& hotSpot)
{
    auto* drag = new QDrag(source);
    if (card != nullptr) {
        // A transparent fill leaves the card's unpainted areas see-through in the drag picture.
        QPixmap picture(card->size());
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        p.setOpacity(0.3);
        card->render(&p, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        p.end();
        drag->setPixmap(picture);
    }
    drag->setMimeData(data);
    drag->setHotSpot(hotSpot);
    // Blocks until the drop or cancel. The QDrag is parented to source.
    drag->exec(Qt::MoveAction);
}
