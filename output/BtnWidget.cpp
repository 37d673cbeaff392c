/*
 * Builds the small icon button pair shown in one row of the format table and turns its clicks into
 * signals that carry the row number. Both buttons store the row as user data, and the widget keeps
 * its own copy, so clickEdit and clickDelete always report the row given at construction. The Edit
 * button is hidden unless the row asked for it. Tooltips are set at construction and again on
 * every language change.
 */
#include "BtnWidget.h"

#include <QEvent>
#include <QHBoxLayout>

#include "TVNCustomPushButton.h"

namespace {

// Each stem holds one %1, filled with a state name to give one resource path per picture state;
// the second entry of the list is left empty.
TVNCustomPushButton* MakeButton(QWidget* parent, int row, const QString& stem)
{
    auto* b = new TVNCustomPushButton(parent, 0);
    b->setFixedSize(24, 24);
    b->cSetUserData(row);
    // The picture alone on the table's dark row: a push button's pale box behind it read as
    // switched off.
    b->cSetPictureOnly({stem.arg(QStringLiteral("normal")), QString(), stem.arg(QStringLiteral("click")),
                        stem.arg(QStringLiteral("disable"))});
    return b;
}

} // namespace

BtnWidget::BtnWidget(int row, bool showEdit, QWidget* parent) : QWidget(parent), m_row(row), m_showEdit(showEdit)
{
    m_edit = MakeButton(this, row, QStringLiteral(":/Client/VextraClient/icon_popup_edit_black_%1.png"));
    m_delete = MakeButton(this, row, QStringLiteral(":/Client/VextraClient/ic_popup_delete_black_%1.png"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 3, 0, 0);
    layout->setSpacing(0);
    layout->addStretch();
    // Delete sits left of Edit, and the stretches on both sides keep the pair centred; a hidden
    // Edit takes no room, so Delete alone stays centred.
    layout->addWidget(m_delete);
    layout->addWidget(m_edit);
    layout->addStretch();
    connect(m_edit, &QPushButton::clicked, this, &BtnWidget::onEditClick);
    connect(m_delete, &QPushButton::clicked, this, &BtnWidget::onDeleteClick);
    m_edit->setVisible(showEdit);
    RetranslateUi();
}

void BtnWidget::onEditClick()
{
    emit clickEdit(m_row);
}

void BtnWidget::onDeleteClick()
{
    emit clickDelete(m_row);
}

void BtnWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        RetranslateUi();
    QWidget::changeEvent(event);
}

void BtnWidget::RetranslateUi()
{
    m_edit->setToolTip(tr("Edit"));
    m_delete->setToolTip(tr("Delete"));
}
