#include "CustomItemDelegate.h"

#include <QRegularExpressionValidator>

#include "BtnWidget.h"
#include "CustomTableModel.h"
#include "CustomTableview.h"
#include "FormatEdit.h"
#include "FormatOutputRules.h"

CustomItemDelegate::CustomItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QWidget* CustomItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    auto* view = qobject_cast<CustomTableview*>(this->parent());
    const FormatDataItem item = view != nullptr ? view->OpeningItem() : FormatDataItem();
    const int row = index.row();
    const FormatOutputRules::ValueFormat format = FormatOutputRules::FormatOf(item.path);
    const QString charClass = FormatOutputRules::CharClass();

    switch (index.column()) {
    case CustomTableModel::ColumnData: {
        auto* edit = new TVNCustomLineEdit(parent, 1);
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[%1]{1,63}$").arg(charClass)), edit));
        edit->setText(item.path);
        edit->cSetUserData(row);
        if (view != nullptr)
            connect(edit, &QLineEdit::textChanged, view, &CustomTableview::OnCustomSymChanged);
        return edit;
    }
    case CustomTableModel::ColumnLength: {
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
        if (format == FormatOutputRules::NoFormat)
            return nullptr;
        auto* edit = new TVNCustomLineEdit(parent, 1);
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
