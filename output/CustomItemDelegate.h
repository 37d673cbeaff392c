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
    // The data names wrap within their cell, between words or, in a word longer than the cell,
    // anywhere: a row as tall as its name needs shows it whole.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Editors keep the height of a one-line row, in the middle of a row a wrapped name made taller.
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Height of `text` in `font` wrapped as a data name is in `width`.
    static int WrappedHeight(const QString& text, const QFont& font, int width);

signals:
    void clickEdit(int row);
    void clickDelete(int row);
};
