/*
 * Edits one array for formatted output: a separator typed or picked in an editable combo box, and
 * a list of data elements, each chosen from a parameter menu. The elements live in
 * m_array.elements under integer keys that only grow. Each list row shows the element's display
 * name, a width edit for numeric formats, and a delete button that carries the key. Width edits
 * write back into the element and its shown name. GetElements pushes the current separator into
 * every element, and OK is refused while the list is empty.
 */
#include "AddArrayWidget.h"

#include <QCursor>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QListWidget>
#include <QRegularExpressionValidator>

#include "ActionData.h"
#include "FormatDataEdit.h"
#include "FormatOutputRules.h"
#include "TVNCustom.h"
#include "TVNCustomComboBox.h"
#include "TVNCustomLabel.h"
#include "TVNCustomLineEdit.h"
#include "TVNCustomMenu.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTitleBar.h"
#include "YdParamMenuBuilder.h"
#include "ZRNInterface.h"

namespace {

bool IsEnglish()
{
    return ZRNInterface::language() == QLatin1String("ENG");
}

// The object name of the name field in each row; ShowName finds the field among the row's children
// by this name.
const char kNameField[] = "DataEditName";

} // namespace

AddArrayWidget::AddArrayWidget(QWidget* parent) : TVNCustomMainWindow(parent)
{
    // If either connection fails, the dialog is left without its buttons, fixed size, texts and
    // background.
    if (!InitUi())
        return;
    cSetButtons(3);
    cSetEnableButtonBar(true);
    cTitleBar()->cSetTitleControls(4);
}

AddArrayWidget::~AddArrayWidget()
{
    // The menu builder is made without a parent, so it is deleted here; the widgets go with the
    // dialog.
    delete m_menuBuilder;
}

bool AddArrayWidget::InitUi()
{
    // Both labels share one font and colour; their texts are set in RetranslateUi.
    auto makeLabel = [this]() {
        auto* label = new TVNCustomLabel(this);
        label->setFixedHeight(32);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->cSetFontFamily(TVNCustom::globalFontFamily());
        label->cSetFontSize(14);
        label->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_OutputSetting_AddArray_InfoTitle_Text"));
        return label;
    };
    m_separatorLabel = makeLabel();
    m_dataLabel = makeLabel();

    m_separatorCombo = new TVNCustomComboBox(this, 2, false);
    m_separatorCombo->cSetFontFamily(TVNCustom::globalFontFamily());
    m_separatorCombo->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_OutputSetting_AddArray_SeparatorComboBox_Font"));
    m_separatorCombo->cSetFontSize(14);
    SetUpSeparatorCombo(m_separatorCombo, 1);
    m_separatorCombo->setFixedSize(100, 32);

    m_addButton = new TVNCustomPushButton(this, 0);
    m_addButton->setFixedSize(32, 32);
    // The dark picture alone on the white dialog, without a push button's pale box.
    m_addButton->cSetPictureOnly({QStringLiteral(":/Client/VextraClient/ic_Imageadd_disable.png"), QString(),
                                  QStringLiteral(":/Client/VextraClient/ic_Imageadd_click.png"),
                                  QStringLiteral(":/Client/VextraClient/ic_Imageadd_click.png")});

    m_dataMenu = new TVNCustomMenu(this);
    m_dataMenu->cSetStyleSelector(QStringLiteral("OT_Menu_GrayWhite"));

    m_list = new QListWidget(this);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    // Without this style sheet resource, the list keeps its default look.
    QFile qss(QStringLiteral(":/Client/QSS/CustomScrollBar_GrayWhite_OT.qss"));
    if (qss.open(QIODevice::ReadOnly))
        m_list->setStyleSheet(QString::fromUtf8(qss.readAll()));
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setTextElideMode(Qt::ElideRight);

    m_menuBuilder = new YdParamMenuBuilder(QStringLiteral("OT_Menu_GrayWhite"));

    auto* central = new QWidget(this);
    auto* main = new QVBoxLayout(central);
    main->setContentsMargins(56, 24, 44, 24);
    main->setSpacing(0);
    auto* row1 = new QHBoxLayout;
    row1->setContentsMargins(0, 0, 0, 0);
    row1->setSpacing(0);
    row1->addWidget(m_separatorLabel);
    row1->addSpacing(32);
    row1->addWidget(m_separatorCombo);
    row1->addStretch();
    auto* row2 = new QHBoxLayout;
    row2->setContentsMargins(0, 0, 0, 0);
    row2->setSpacing(0);
    row2->addWidget(m_dataLabel);
    row2->addSpacing(32);
    row2->addWidget(m_addButton);
    row2->addStretch();
    auto* row3 = new QHBoxLayout;
    row3->setContentsMargins(88, 0, 0, 0);
    row3->setSpacing(0);
    row3->addWidget(m_list);
    main->addLayout(row1);
    main->addSpacing(16);
    main->addLayout(row2);
    main->addSpacing(8);
    main->addLayout(row3);
    main->addStretch();
    cSetCentralWidget(central);

    if (!connect(m_addButton, &QPushButton::clicked, this, &AddArrayWidget::onBtnDataListClicked)
        || !connect(m_dataMenu, &QMenu::triggered, this, &AddArrayWidget::onMenuDataBtnClicked))
        return false;
    setFixedSize(580, 463);
    RetranslateUi();
    cSetBackgroundColor(QStringLiteral("TVN_DB_COLOR_Color_OutputSetting_AddArray_Bg"));
    return true;
}

void AddArrayWidget::SetUpSeparatorCombo(TVNCustomComboBox* combo, int editStyle)
{
    combo->setEditable(true);
    // NoInsert: a typed separator is used as the combo box's text but is never added as an entry.
    combo->setInsertPolicy(QComboBox::NoInsert);
    auto* edit = new TVNCustomLineEdit(combo, editStyle);
    edit->setStyleSheet(QStringLiteral("border:none; background-color:transparent;color:#BEBEBE;"));
    combo->setLineEdit(edit);
    combo->addItems({QStringLiteral(";"), QStringLiteral(","), QStringLiteral(":"), QStringLiteral("-")});
    // The separator may be any text of up to 16 characters from FormatOutputRules::CharClass, not
    // only the four offered; the validator refuses a 17th character.
    combo->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[%1]{0,16}$").arg(FormatOutputRules::CharClass())), combo));
    combo->setCurrentIndex(0);
}

bool AddArrayWidget::SetParamMenuSource(const QJsonObject& modules, QMap<QString, QStringList>* nameMap)
{
    if (m_dataMenu == nullptr || m_menuBuilder == nullptr)
        return false;
    // Returns true once the builder has run, even if the menu got no entries; onBtnDataListClicked
    // warns about an empty menu.
    m_menuBuilder->BuildModuleParamMenu(modules, m_dataMenu, nameMap, IsEnglish(), true, true);
    return true;
}

void AddArrayWidget::SetArray(const FormatArrayItem& array)
{
    if (m_separatorCombo == nullptr)
        return;
    // The separator comes only from the element at key 0; an array without that key shows an empty
    // separator.
    const QString separator = array.elements.contains(0) ? array.elements.value(0).separator : QString();
    m_separatorCombo->setCurrentText(separator);
    m_array.separator = separator;
    // The elements are added through AddElement, which gives them new keys. Example: input keys 2
    // and 5 become keys 0 and 1 on an empty list, and they are appended after any elements already
    // present.
    for (const FormatDataItem& element : array.elements)
        AddElement(element);
}

QMap<int, FormatDataItem> AddArrayWidget::GetElements()
{
    // The separator is applied here, not while it is typed: every element takes the combo box's
    // text whenever that text differs from the one last applied.
    if (m_separatorCombo != nullptr && m_separatorCombo->currentText() != m_array.separator) {
        m_array.separator = m_separatorCombo->currentText();
        for (auto it = m_array.elements.begin(); it != m_array.elements.end(); ++it)
            it->separator = m_array.separator;
    }
    return m_array.elements;
}

void AddArrayWidget::ShowName(QWidget* row, const QString& text)
{
    auto* name = row != nullptr ? row->findChild<TVNCustomLineEdit*>(QLatin1String(kNameField)) : nullptr;
    if (name == nullptr)
        return;
    name->setToolTip(text);
    // The tooltip keeps the full text; the field shows it from its start, cut with an ellipsis to
    // the field's width.
    name->setText(name->fontMetrics().elidedText(text, Qt::ElideRight, name->width()));
    name->setCursorPosition(0);
}

void AddArrayWidget::AddElement(FormatDataItem element)
{
    if (m_list == nullptr)
        return;
    // keys of deleted elements are not reused
    const int key = m_array.elements.isEmpty() ? 0 : m_array.elements.lastKey() + 1;
    // Example: keys 0, 1 and 2 with 1 deleted leave 0 and 2, so the next element gets 3; a list
    // emptied completely starts again at 0.
    auto* item = new QListWidgetItem(m_list);
    item->setSizeHint(QSize(362, 44));
    auto* row = new QWidget(m_list);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(0);

    auto* name = new TVNCustomLineEdit(row, 2);
    name->cSetStyleSelector(QStringLiteral("WhiteArray"));
    name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    name->setFixedSize(270, 36);
    // Disabled, so the name field only displays the element's name and takes no input.
    name->setEnabled(false);
    name->setObjectName(QLatin1String(kNameField));
    layout->addWidget(name);
    layout->addSpacing(8);
    // Non-numeric formats get no width edit; the stretch keeps the delete button at the right end
    // either way.
    if (FormatDataEdit* width = CreateWidthEdit(element, row, key))
        layout->addWidget(width);
    layout->addStretch();
    layout->addSpacing(8);

    auto* del = new TVNCustomPushButton(row, 3);
    del->setFixedSize(32, 32);
    del->cSetPictureOnly({QStringLiteral(":/Client/VextraClient/ic_delete_disable.png"),
                          QStringLiteral(":/Client/VextraClient/ic_delete_click.png"),
                          QStringLiteral(":/Client/VextraClient/ic_delete_click.png")});
    del->setToolTip(tr("Delete"));
    // The key, stored as text, is how onDeleteClicked finds both the element and its row.
    del->cSetUserData(QString::number(key));
    connect(del, &QPushButton::clicked, this, &AddArrayWidget::onDeleteClicked);
    layout->addWidget(del);

    m_list->setItemWidget(item, row);
    m_array.elements.insert(key, element);
    ShowName(row, FormatOutputRules::DisplayText(element, IsEnglish()));
}

FormatDataEdit* AddArrayWidget::CreateWidthEdit(const FormatDataItem& element, QWidget* parent, int key)
{
    const FormatOutputRules::ValueFormat format = FormatOutputRules::FormatOf(element.path);
    if (!FormatOutputRules::IsNumeric(format))
        return nullptr;
    auto* edit = new FormatDataEdit(parent, 2);
    edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    edit->setFixedSize(62, 36);
    // The key again, stored as an int, is read back by SenderElement.
    edit->cSetUserData(key);
    edit->setText(FormatOutputRules::WidthOf(element));
    edit->setCursorPosition(0);
    edit->setToolTip(tr("Valid Input : %1").arg(FormatOutputRules::WidthHint(format)));
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(FormatOutputRules::WidthPattern(format)), edit));
    // Each keystroke the validator lets through rewrites the element's width; leaving the field
    // shows the width again as it was stored.
    connect(edit, &QLineEdit::textChanged, this, &AddArrayWidget::OnFormatEditTextChanged);
    connect(edit, &FormatDataEdit::sigFocusOut, this, &AddArrayWidget::OnFormatEditFocusOut);
    return edit;
}

void AddArrayWidget::onBtnDataListClicked()
{
    if (m_dataMenu == nullptr)
        return;
    // An empty menu would open as nothing, so a warning is shown instead.
    if (m_dataMenu->actions().isEmpty()) {
        TVNCustomMessageBox::warning(this, tr("No output item."), tr("Prompt"));
        return;
    }
    m_dataMenu->exec(QCursor::pos());
}

void AddArrayWidget::onMenuDataBtnClicked(QAction* action)
{
    // Actions carrying no ACTION_DATA are ignored.
    if (action == nullptr || !action->data().canConvert<ACTION_DATA>() || m_separatorCombo == nullptr)
        return;
    const ACTION_DATA data = qvariant_cast<ACTION_DATA>(action->data());
    FormatDataItem element;
    element.kind = 0;
    element.path = data.strKeyPath;
    element.displayText = data.strChPath;
    element.displayTextEng = data.strEnPath;
    // The new element takes the separator shown now; GetElements overwrites it if the combo box
    // changes later.
    element.separator = m_separatorCombo->currentText();
    AddElement(element);
}

void AddArrayWidget::onDeleteClicked()
{
    auto* button = dynamic_cast<TVNCustomPushButton*>(sender());
    if (button == nullptr || m_list == nullptr)
        return;
    const int key = button->cUserData().toString().toInt();
    // Keys and list rows share ascending key order, so a key's index among the keys is its row.
    // Example: with keys 0, 2 and 3, a click on key 3 takes row 2.
    const int position = m_array.elements.keys().indexOf(key);
    m_array.elements.remove(key);
    if (position < 0)
        return;
    QListWidgetItem* item = m_list->takeItem(position);
    if (item != nullptr) {
        // The row is deleted later because the clicked button inside it is still sending its
        // signal.
        if (QWidget* row = m_list->itemWidget(item))
            row->deleteLater();
        delete item;
    }
}

TVNCustomLineEdit* AddArrayWidget::SenderElement(int* key, FormatDataItem* element) const
{
    auto* edit = dynamic_cast<TVNCustomLineEdit*>(sender());
    // An edit whose key is no longer in the array is ignored.
    if (edit == nullptr || !m_array.elements.contains(edit->cUserData().toInt()))
        return nullptr;
    *key = edit->cUserData().toInt();
    *element = m_array.elements.value(*key);
    return edit;
}

void AddArrayWidget::OnFormatEditTextChanged()
{
    int key = -1;
    FormatDataItem element;
    TVNCustomLineEdit* edit = SenderElement(&key, &element);
    // If RewriteWidth refuses the text, the element and its shown name stay as they were.
    if (edit == nullptr || !FormatOutputRules::RewriteWidth(&element, edit->text()))
        return;
    // element is a copy, so it is written back under its key.
    m_array.elements.insert(key, element);
    ShowName(edit->parentWidget(), FormatOutputRules::DisplayText(element, IsEnglish()));
}

void AddArrayWidget::OnFormatEditFocusOut()
{
    int key = -1;
    FormatDataItem element;
    TVNCustomLineEdit* edit = SenderElement(&key, &element);
    if (edit == nullptr || !FormatOutputRules::IsNumeric(FormatOutputRules::FormatOf(element.path)))
        return;
    // Only the copy is rewritten here; setText then emits textChanged, which stores the shown
    // width into the array. If the text is refused, the last stored width is shown.
    FormatOutputRules::RewriteWidth(&element, edit->text());
    edit->setText(FormatOutputRules::WidthOf(element));
    update();
}

void AddArrayWidget::cOnOKClicked()
{
    // The dialog stays open until at least one element is listed.
    if (m_array.elements.isEmpty()) {
        TVNCustomMessageBox::warning(this, tr("Data list can not be empty."), tr("Prompt"));
        return;
    }
    TVNCustomMainWindow::cOnOKClicked();
}

void AddArrayWidget::changeEvent(QEvent* event)
{
    TVNCustomMainWindow::changeEvent(event);
    // Skipped until InitUi has made the labels.
    if (event->type() == QEvent::LanguageChange && m_separatorLabel != nullptr)
        RetranslateUi();
}

void AddArrayWidget::RetranslateUi()
{
    m_separatorLabel->setText(tr("Separator"));
    m_dataLabel->setText(tr("Data List"));
    m_addButton->setToolTip(tr("Add"));
    cSetTitleText(tr("Add Array"));
}
