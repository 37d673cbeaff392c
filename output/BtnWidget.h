/*
 * Declares the Delete/Edit button pair of one format table row; the row is fixed at construction
 * and is the value both signals send.
 */
#pragma once

#include <QWidget>

class TVNCustomPushButton;

// Delete and Edit buttons of one row of the format table.
class BtnWidget : public QWidget
{
    Q_OBJECT
public:
    BtnWidget(int row, bool showEdit, QWidget* parent = nullptr);

    TVNCustomPushButton* EditButton() const { return m_edit; }
    TVNCustomPushButton* DeleteButton() const { return m_delete; }

signals:
    void clickEdit(int row);
    void clickDelete(int row);

public slots:
    void onEditClick();
    void onDeleteClick();

protected:
    void changeEvent(QEvent* event) override;

private:
    void RetranslateUi();

    TVNCustomPushButton* m_edit = nullptr;
    TVNCustomPushButton* m_delete = nullptr;
    // Never changed after construction, so the row a signal reports is the one the widget was
    // created for.
    int m_row = -1;
    bool m_showEdit = false;
};
