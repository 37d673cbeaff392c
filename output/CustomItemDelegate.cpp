/*
 * Creates the editors the format table keeps open in its cells, and draws the data-name column so
 * that long names wrap. createEditor takes the item from the view's OpeningItem, so the view must
 * set that before it opens an editor; each editor is tagged with its row, and its text signals go
 * to the view's slots. paint and sizeHint lay the name out with the same wrapping helper inside
 * the same text margins, so a row measured tall enough shows its name whole. updateEditorGeometry
 * then centres the one-line editors in such taller rows.
 */
#include "CustomItemDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QTextLayout>
#include <QtMath>

#include "BtnWidget.h"
#include "CustomTableModel.h"
#include "CustomTableview.h"
#include "FormatEdit.h"
#include "FormatOutputRules.h"

CustomItemDelegate::CustomItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QWidget* CustomItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    // The delegate's QObject parent must be the CustomTableview; under any other parent the
    // editors open on an empty item, with no signals connected and no Edit button.
    auto* view = qobject_cast<CustomTableview*>(this->parent());
    const FormatDataItem item = view != nullptr ? view->OpeningItem() : FormatDataItem();
    const int row = index.row();
    const FormatOutputRules::ValueFormat format = FormatOutputRules::FormatOf(item.path);
    const QString charClass = FormatOutputRules::CharClass();

    switch (index.column()) {
    case CustomTableModel::ColumnData: {
        auto* edit = new TVNCustomLineEdit(parent, 1);
        // Custom text: 1 to 63 characters, each taken from FormatOutputRules::CharClass().
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[%1]{1,63}$").arg(charClass)), edit));
        edit->setText(item.path);
        edit->cSetUserData(row);
        if (view != nullptr)
            connect(edit, &QLineEdit::textChanged, view, &CustomTableview::OnCustomSymChanged);
        return edit;
    }
    case CustomTableModel::ColumnLength: {
        // A width applies only to numeric formats; returning null leaves the cell without an
        // editor.
        if (!FormatOutputRules::IsNumeric(format))
            return nullptr;
        auto* edit = new FormatEdit(parent, 1);
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(FormatOutputRules::WidthPattern(format)), edit));
        edit->setText(FormatOutputRules::WidthOf(item));
        edit->cSetUserData(row);
        if (view != nullptr) {
            connect(edit, &QLineEdit::textChanged, view, &CustomTableview::OnFormatEditTextChanged);
            connect(edit, &FormatEdit::sigFocusOut, view, &CustomTableview::OnFormatEditFocusOut);
        }
        return edit;
    }
    case CustomTableModel::ColumnSeparator: {
        // A data item without a format takes no separator.
        if (format == FormatOutputRules::NoFormat)
            return nullptr;
        auto* edit = new TVNCustomLineEdit(parent, 1);
        // 0 to 16 characters, so an empty separator is accepted.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[%1]{0,16}$").arg(charClass)), edit));
        edit->setText(item.separator);
        edit->cSetUserData(row);
        if (view != nullptr)
            connect(edit, &QLineEdit::textChanged, view, &CustomTableview::OnSeperatorEditTextChanged);
        return edit;
    }
    case CustomTableModel::ColumnEdit: {
        auto* buttons = new BtnWidget(row, view != nullptr && view->OpeningShowEdit(), parent);
        buttons->setFixedHeight(24);
        // If either connection fails, the buttons are deleted and the cell gets no editor, instead
        // of buttons whose clicks reach nothing.
        if (!connect(buttons, &BtnWidget::clickEdit, this, &CustomItemDelegate::clickEdit)
            || !connect(buttons, &BtnWidget::clickDelete, this, &CustomItemDelegate::clickDelete)) {
            delete buttons;
            return nullptr;
        }
        return buttons;
    }
    default:
        return nullptr;
    }
}

void CustomItemDelegate::setEditorData(QWidget*, const QModelIndex&) const {}

namespace {

constexpr int kWrappedPadding = 6;   // above and below a wrapped name

QStyle* StyleOf(const QStyleOptionViewItem& option)
{
    // Falls back to the application style when the option names no widget.
    return option.widget != nullptr ? option.widget->style() : QApplication::style();
}

// Where a cell's text goes, inside the margins the view draws texts with.
QRect TextRoom(const QStyleOptionViewItem& option)
{
    QStyle* style = StyleOf(option);
    // The margin is the focus-frame margin plus one, taken off both sides: a metric of 2 trims 3
    // pixels on each side, so a 100-pixel text rect leaves 94.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
    return style->subElementRect(QStyle::SE_ItemViewItemText, &option, option.widget).adjusted(margin, 0, -margin, 0);
}

// Places the lines one below another from y 0, calls `each` for every line and returns their
// summed height. A word wider than the line is broken inside the word.
template <typename EachLine>
qreal LayOut(QTextLayout* layout, int width, EachLine each)
{
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(wrap);
    qreal height = 0;
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        // A zero or negative width is raised to 1, so every line still gets a usable width.
        line.setLineWidth(qMax(1, width));
        line.setPosition(QPointF(0, height));
        height += line.height();
        each(line);
    }
    layout->endLayout();
    return height;
}

} // namespace

void CustomItemDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                              const QModelIndex&) const
{
    constexpr int kEditorHeight = 30;
    QRect at = option.rect;
    // Example: a 60-pixel row and a line edit with no height limit give min(60, 30) = 30, starting
    // at top + 15; a BtnWidget fixed at 24 gets 24, starting at top + 18. A row lower than 30
    // clamps the editor to the row's height.
    const int height = qMin(at.height(), qMin(kEditorHeight, editor->maximumHeight()));
    at.setTop(option.rect.top() + (option.rect.height() - height) / 2);
    at.setHeight(height);
    editor->setGeometry(at);
}

int CustomItemDelegate::WrappedHeight(const QString& text, const QFont& font, int width)
{
    QTextLayout layout(text, font);
    // Rounded up, so a fractional total never cuts off the last line.
    return qCeil(LayOut(&layout, width, [](const QTextLine&) {}));
}

void CustomItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // An editor keeps the middle of its cell only: the text it stands for stays hidden around it.
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    // Any widget over the cell, editor or index widget, counts as edited.
    const bool edited = view != nullptr && view->indexWidget(index) != nullptr;
    // Other columns without a widget are drawn by the base delegate unchanged.
    if (index.column() != CustomTableModel::ColumnData && !edited) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QString text = edited ? QString() : cell.text;
    const QRect room = TextRoom(cell);
    // The style draws background, selection and focus without the text; the wrapped layout is then
    // drawn over them.
    cell.text.clear();
    StyleOf(cell)->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
    if (text.isEmpty())
        return;
    QTextLayout layout(text, cell.font);
    const qreal height = LayOut(&layout, room.width(), [](const QTextLine&) {});
    painter->save();
    painter->setClipRect(option.rect);
    painter->setPen(cell.palette.color(cell.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    // Centred vertically in the text room: two 16-pixel lines (32) in a 44-pixel room start 6
    // pixels below its top.
    layout.draw(painter, QPointF(room.left(), room.top() + (room.height() - height) / 2.0));
    painter->restore();
}

QSize CustomItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Only the data column grows, and only once the view has given the cell a width; until then
    // the base hint stands.
    if (index.column() != CustomTableModel::ColumnData || option.rect.width() <= 0)
        return size;
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    // Example: a name that wraps to two 16-pixel lines gets 32 + 2 × 6 = 44 pixels.
    size.setHeight(WrappedHeight(cell.text, cell.font, TextRoom(cell).width()) + 2 * kWrappedPadding);
    return size;
}
