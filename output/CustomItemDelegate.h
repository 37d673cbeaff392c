#pragma once

#include <QStyledItemDelegate>

// Makes the persistent cell editors of the format table: the custom text, the width, the
// separator and the row buttons. What an editor shows comes from the view's row being opened.
class CustomItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit CustomItemDelegate(QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // An open editor is never refreshed from the model.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;

signals:
    void clickEdit(int row);
    void clickDelete(int row);
};
