/*
 * Places each row's widget, the tool card, over the row's whole rectangle.
 */
#include "ToolItemListDelegate.h"

void ToolItemListDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}
