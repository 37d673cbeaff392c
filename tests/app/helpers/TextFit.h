#pragma once

// Texts a person must read, measured in the fonts and margins they are drawn with: the first
// one that would be cut or elided, described, or an empty string when all read whole.

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTextLayout>

namespace TextFit {

// Every entry of a combo box, in the field its current entry is drawn in.
inline QString ComboCut(QComboBox* combo)
{
    combo->ensurePolished();
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    option.subControls = QStyle::SC_All;
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    const QFontMetrics metrics(combo->font());
    for (int i = 0; i < combo->count(); ++i) {
        const QString text = combo->itemText(i);
        // the label is drawn one pixel in from each side of the field
        if (metrics.horizontalAdvance(text) > field.width() - 2)
            return QStringLiteral("combo entry \"%1\": %2 px in %3")
                .arg(text, QString::number(metrics.horizontalAdvance(text)), QString::number(field.width() - 2));
    }
    return QString();
}

// The header and, with `cells`, every cell with a text of its own (not covered by an editor).
inline QString TableCut(QTableView* table, bool cells = true)
{
    table->ensurePolished();
    QAbstractItemModel* model = table->model();
    QHeaderView* header = table->horizontalHeader();
    const QFontMetrics headerMetrics(header->font());
    const int headerMargin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int cellMargin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
    const QFontMetrics cellMetrics(table->font());
    for (int column = 0; column < model->columnCount(); ++column) {
        if (header->isSectionHidden(column))
            continue;
        const QString title = model->headerData(column, Qt::Horizontal).toString();
        const int width = header->sectionSize(column);
        if (headerMetrics.horizontalAdvance(title) + 2 * headerMargin > width)
            return QStringLiteral("header \"%1\": %2 px in %3")
                .arg(title, QString::number(headerMetrics.horizontalAdvance(title)), QString::number(width));
        for (int row = 0; cells && row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, column);
            const QString text = index.data(Qt::DisplayRole).toString();
            if (text.isEmpty() || table->indexWidget(index) != nullptr)
                continue;
            QStyleOptionViewItem option;
            option.initFrom(table);
            option.rect = table->visualRect(index);
            option.text = text;
            option.features = QStyleOptionViewItem::HasDisplay;
            option.font = table->font();
            const QRect room = table->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, table);
            const int advance = cellMetrics.horizontalAdvance(text);
            // a table that wraps its texts (between words, or anywhere in a word longer than the
            // cell) shows a long one whole on more lines where it made the row taller for them
            bool wrapsWhole = false;
            if (table->wordWrap() && option.rect.height() > table->verticalHeader()->defaultSectionSize()) {
                QTextLayout layout(text, table->font());
                QTextOption wrap;
                wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
                layout.setTextOption(wrap);
                qreal height = 0;
                layout.beginLayout();
                for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                    line.setLineWidth(room.width() - 2 * cellMargin);
                    height += line.height();
                }
                layout.endLayout();
                wrapsWhole = height <= option.rect.height();
            }
            if (advance > room.width() - 2 * cellMargin && !wrapsWhole)
                return QStringLiteral("row %1 \"%2\": %3 px in %4")
                    .arg(QString::number(row + 1), text, QString::number(advance),
                         QString::number(room.width() - 2 * cellMargin));
        }
    }
    return QString();
}

} // namespace TextFit
