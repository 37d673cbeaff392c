/*
 * Edits the camera's custom logic: one of four rule types plus a list of data items picked from
 * the module parameter menu, written to the device on OK. The type is kept in m_logicType and the
 * items in m_logicItems, whose order matches the rows of m_rowList; adding and deleting change
 * both together, and a delete finds its index by matching row widgets. The stored logic is read at
 * construction only when the camera has a device, and m_logicRead decides whether ApplySettings
 * may write. A language change rebuilds the menu and the texts of the rows.
 */
#include "CustomLogicSettingWidget.h"

#include <QAction>
#include <QCursor>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QListWidget>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ActionData.h"
#include "IYdDeviceControl.h"
#include "TVNCustomLabel.h"
#include "TVNCustomLineEdit.h"
#include "TVNCustomMenu.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTitleBar.h"
#include "YdControlManager.h"
#include "YdParamMenuBuilder.h"
#include "YdReadNotice.h"
#include "YdUtilInteface.h"
#include "ZRNInterface.h"

namespace {
// When the client language is ENG, both the menu and the item texts use the English path.
bool English()
{
    return ZRNInterface::language() == QLatin1String("ENG");
}

// Indexed by rule type minus one: type 1 is All OK and type 4 is Any One NG, matching the userData
// set on the buttons.
const char* const kTypeTexts[4] = {QT_TRANSLATE_NOOP("CustomLogicSettingWidget", "All OK"),
                                   QT_TRANSLATE_NOOP("CustomLogicSettingWidget", "Any One OK"),
                                   QT_TRANSLATE_NOOP("CustomLogicSettingWidget", "All NG"),
                                   QT_TRANSLATE_NOOP("CustomLogicSettingWidget", "Any One NG")};

TVNCustomLabel* MakeSectionLabel(QWidget* parent)
{
    auto* label = new TVNCustomLabel(parent);
    label->cSetFontSize(18);
    label->cSetFontColor(QStringLiteral("#F5F5F5"));
    label->setFixedHeight(32);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return label;
}

// The part the editor reads and writes.
const char kLogicPart[] = QT_TRANSLATE_NOOP("CustomLogicSettingWidget", "the custom logic");

// Adds an empty horizontal row with the given margins to `main` and returns it for filling.
QHBoxLayout* MakeRow(QVBoxLayout* main, int left, int top, int right, int bottom)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(left, top, right, bottom);
    main->addLayout(row);
    return row;
}
}

CustomLogicSettingWidget::CustomLogicSettingWidget(QWidget* parent) : OutputBaseWidget(parent, QStringLiteral("logic"))
{
    cSetTitleVisible(false);
    // If any step fails, construction stops here: nothing is read and the labels stay
    // untranslated.
    if (!InitWidgets() || !InitLayout() || !InitConnections())
        return;
    LoadMeasureMenu();
    // Read on its own: a menu that cannot be built must not leave the editor thinking the camera
    // has no logic, or OK would wipe it. While unread the editor says so, and OK and the edits
    // stay off.
    if (YdReadNotice* notice = ReadNotice()) {
        QList<QWidget*> controls{OkButton(), TestRunButton(), m_addButton};
        for (TVNCustomPushButton* type : m_typeButtons)
            controls << type;
        notice->Guard(kLogicPart, controls);
        connect(notice, &YdReadNotice::SigReadAgain, this, [this] {
            // A read started again replaces m_logicRead with its new outcome, and the notice is
            // redrawn from m_reads.
            m_logicRead = m_reads.Take("CustomLogicSettingWidget", kLogicPart, LoadLogicConfig());
            ReadNotice()->Show(m_reads);
        });
    }
    if (Camera().Device() != nullptr)
        m_logicRead = m_reads.Take("CustomLogicSettingWidget", kLogicPart, LoadLogicConfig());
    RetranslateUi();
}

CustomLogicSettingWidget::~CustomLogicSettingWidget()
{
    delete m_menuBuilder;
}

TVNCustomPushButton* CustomLogicSettingWidget::TypeButton(int type) const
{
    // Types run from 1 to 4; any other value, including 0, gives null.
    return type >= 1 && type <= 4 ? m_typeButtons[type - 1] : nullptr;
}

bool CustomLogicSettingWidget::InitWidgets()
{
    m_content = new QScrollArea(this);
    m_content->setObjectName(QStringLiteral("CustomLogicContent"));
    // scoped: a bare rule would reach every button inside and hide its style selector
    m_content->setStyleSheet(QStringLiteral("QScrollArea#CustomLogicContent{background-color:rgb(57,61,71);border:none}"));
    cSetBackgroundColor(QStringLiteral("#393d47"));
    cSetBorderWidth(0, 4, 0);
    m_typeLabel = MakeSectionLabel(m_content);
    m_dataLabel = MakeSectionLabel(m_content);
    for (int i = 0; i < 4; ++i) {
        m_typeButtons[i] = new TVNCustomPushButton(m_content, 2);
        m_typeButtons[i]->setObjectName(QStringLiteral("btnLogicType%1").arg(i + 1));
        // The button's rule type as text, 1 to 4; onLogicBtnCilcked reads it back with toInt().
        m_typeButtons[i]->setProperty("userData", QString::number(i + 1));
        m_typeButtons[i]->setFixedHeight(36);
    }
    m_addButton = new TVNCustomPushButton(m_content, 3);
    m_addButton->setObjectName(QStringLiteral("btnAddLogicData"));
    m_addButton->setFixedSize(32, 32);
    m_addButton->cSetStyleSelector(QStringLiteral("OT_Btn_Add"));
    m_addButton->setText(QStringLiteral("+"));
    m_menu = new TVNCustomMenu(this);
    m_menu->cSetStyleSelector(QStringLiteral("OT_Menu_DarkBlack"));
    m_menuBuilder = new YdParamMenuBuilder(QStringLiteral("OT_Menu_DarkBlack"));
    m_rowList = new QListWidget(m_content);
    m_rowList->setObjectName(QStringLiteral("lstLogicData"));
    m_rowList->setFrameShape(QFrame::NoFrame);
    // Starts with no height; FitRowList sets the height as rows arrive.
    m_rowList->setFixedHeight(0);
    return true;
}

bool CustomLogicSettingWidget::InitLayout()
{
    auto* main = new QVBoxLayout(m_content);
    main->setSpacing(0);
    main->setContentsMargins(0, 0, 0, 0);
    QHBoxLayout* row = MakeRow(main, 24, 0, 24, 0);
    row->addWidget(m_typeLabel);
    row->addStretch(1);
    // two by two: the four rules side by side are wider than the wizard the editor covers
    auto* types = new QGridLayout;
    types->setContentsMargins(24, 13, 24, 24);
    types->setSpacing(12);
    for (int i = 0; i < 4; ++i)
        types->addWidget(m_typeButtons[i], i / 2, i % 2, Qt::AlignLeft);
    // The empty third column takes the spare width, so the two button columns stay at their own
    // widths on the left.
    types->setColumnStretch(2, 1);
    main->addLayout(types);
    row = MakeRow(main, 24, 24, 24, 12);
    row->addWidget(m_dataLabel);
    row->addStretch(1);
    row = MakeRow(main, 24, 8, 24, 0);
    row->addWidget(m_rowList);
    row = MakeRow(main, 24, 8, 24, 0);
    row->addWidget(m_addButton);
    row->addStretch(1);
    main->addStretch(1);
    return SetContentWidget(m_content);
}

bool CustomLogicSettingWidget::InitConnections()
{
    bool ok = true;
    for (TVNCustomPushButton* button : m_typeButtons)
        ok = ok && connect(button, SIGNAL(clicked()), this, SLOT(onLogicBtnCilcked()));
    return ok && connect(m_addButton, SIGNAL(clicked()), this, SLOT(onAddClicked()))
           && connect(m_menu, SIGNAL(triggered(QAction*)), this, SLOT(onLBtnClicked(QAction*)));
}

bool CustomLogicSettingWidget::LoadMeasureMenu()
{
    IYdDeviceControl* device = Camera().Device();
    QJsonObject modules;
    // With no device, or when the query fails, the menu is left as it was and false is returned.
    if (device == nullptr || !device->GetOutputParamJson(QStringLiteral("int"), 1, QStringLiteral("logic"), &modules))
        return false;
    QMap<QString, QStringList> names;
    device->GetModuleNameMap(&names);
    if (m_menuBuilder == nullptr || m_menu == nullptr)
        return false;
    // Cleared before each build, so a language change does not add a second copy of the entries.
    m_menu->clear();
    m_menuBuilder->BuildModuleParamMenu(modules, m_menu, &names, English(), false, false);
    return true;
}

bool CustomLogicSettingWidget::LoadLogicConfig()
{
    IYdDeviceControl* device = Camera().Device();
    if (device == nullptr)
        return false;
    const int moduleId = device->GetModuleIdByName(QStringLiteral("logic")).nModuleID;
    int type = 0;
    QVector<QStringList> items;
    if (!device->GetCustomLogicConfig(moduleId, &type, &items))
        return false;
    // A failed read changes nothing. A successful one appends its items to whatever the lists
    // already hold.
    m_logicType = type;
    for (const QStringList& item : items) {
        m_logicItems.append(item);
        AddLogicRow(item);
    }
    SetLogicTypeStyle(m_logicType);
    return true;
}

QString CustomLogicSettingWidget::ItemText(const QStringList& item)
{
    // Items are laid out as {Chinese path, English path, key path}; value() gives an empty string
    // when the list is shorter.
    return English() ? item.value(1) : item.value(0);
}

void CustomLogicSettingWidget::AddLogicRow(const QStringList& item)
{
    auto* listItem = new QListWidgetItem(m_rowList);
    // Every row has the same height, which FitRowList multiplies by the row count.
    listItem->setSizeHint(QSize(302, RowHeight));
    auto* rowWidget = new QWidget(m_rowList);
    auto* layout = new QHBoxLayout(rowWidget);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(8);
    auto* edit = new TVNCustomLineEdit(rowWidget, 1);
    edit->setFixedHeight(36);
    // Read-only: a row only shows its item, and is changed by deleting it and adding another.
    edit->setEnabled(false);
    edit->setText(ItemText(item));
    auto* remove = new TVNCustomPushButton(rowWidget, 3);
    remove->setObjectName(QStringLiteral("btnDeleteLogicData"));
    remove->setFixedSize(32, 32);
    remove->setToolTip(tr("Delete"));
    // The light picture alone on the editor's dark ground (the dark one on a pale box read as
    // switched off).
    remove->cSetPictureOnly({QStringLiteral(":/Client/VextraClient/ic_delete_normal.png"),
                             QStringLiteral(":/Client/VextraClient/ic_delete_click.png"),
                             QStringLiteral(":/Client/VextraClient/ic_delete_click.png")});
    layout->addWidget(edit);
    layout->addWidget(remove);
    m_rowList->setItemWidget(listItem, rowWidget);
    FitRowList();
    // onDeleteClicked finds the row through the button's parent widget, so the button must stay a
    // direct child of rowWidget.
    connect(remove, SIGNAL(clicked()), this, SLOT(onDeleteClicked()));
}

void CustomLogicSettingWidget::FitRowList()
{
    // grows with the rows up to seven, then scrolls
    const int height = m_rowList->count() * RowHeight;
    // Once the height reaches MaxListHeight, the list keeps its last height and scrolls; after
    // deletes bring it below that, it follows the row count again, down to 0 when empty.
    if (height < MaxListHeight)
        m_rowList->setFixedHeight(height);
}

void CustomLogicSettingWidget::SetLogicTypeStyle(int type)
{
    for (int i = 0; i < 4; ++i) {
        // The selected type is highlighted and the rest use the secondary style; a type outside 1
        // to 4 leaves all four secondary.
        m_typeButtons[i]->cSetStyleSelector(i + 1 == type ? QStringLiteral("OT_Btn_Orangle_Main")
                                                          : QStringLiteral("OT_Btn_Black_Sub"));
        // Repainted so that the new style selector shows.
        m_typeButtons[i]->update();
    }
}

void CustomLogicSettingWidget::onLogicBtnCilcked()
{
    auto* button = qobject_cast<TVNCustomPushButton*>(sender());
    if (button == nullptr)
        return;
    m_logicType = button->property("userData").toInt();
    SetLogicTypeStyle(m_logicType);
}

void CustomLogicSettingWidget::onAddClicked()
{
    if (m_menu == nullptr)
        return;
    if (m_menu->actions().isEmpty()) {
        TVNCustomMessageBox::warning(this, tr("No measure item."), tr("Prompt"), 1);
        return;
    }
    m_menu->exec(QCursor::pos());
}

void CustomLogicSettingWidget::onLBtnClicked(QAction* pAction)
{
    // The count of m_logicItems is checked; at MaxItems the warning is shown and nothing is added.
    if (m_logicItems.size() >= MaxItems) {
        TVNCustomMessageBox::warning(this, tr("The maximum number of data is %1!").arg(MaxItems), tr("Alarm"), 1);
        return;
    }
    if (pAction == nullptr)
        return;
    const ACTION_DATA data = pAction->data().value<ACTION_DATA>();
    // Stored in the order ItemText reads: Chinese path, English path, then key path.
    const QStringList item{data.strChPath, data.strEnPath, data.strKeyPath};
    m_logicItems.append(item);
    AddLogicRow(item);
}

void CustomLogicSettingWidget::onDeleteClicked()
{
    auto* button = qobject_cast<TVNCustomPushButton*>(sender());
    if (button == nullptr || button->parentWidget() == nullptr)
        return;
    int row = 0;
    // Linear search for the row whose widget is the button's parent; that row is also the item's
    // index in m_logicItems.
    while (row < m_rowList->count() && m_rowList->itemWidget(m_rowList->item(row)) != button->parentWidget())
        ++row;
    // A button not found in the list, or a row with no matching item, deletes nothing.
    if (row >= m_rowList->count() || row >= m_logicItems.size())
        return;
    m_logicItems.removeAt(row);
    // the view lets go of the row widget (and the button now emitting) later
    delete m_rowList->takeItem(row);
    FitRowList();
}

bool CustomLogicSettingWidget::ApplySettings()
{
    IYdDeviceControl* device = Camera().ForWrite(this);
    if (device == nullptr)
        return false;
    // With the stored logic unread, writing the lists would replace the camera's logic with what
    // the editor holds, so nothing is written.
    if (!m_logicRead) {
        TVNCustomMessageBox::warning(this,
                                     tr("The camera's custom logic could not be read, so it is left unchanged."),
                                     tr("Alarm"), 1);
        return false;
    }
    const int moduleId = device->GetModuleIdByName(QStringLiteral("logic")).nModuleID;
    // A copy is passed, because the setter takes the type through a pointer.
    int type = m_logicType;
    if (!device->SetCustomLogicConfig(moduleId, &type, &m_logicItems)) {
        TVNCustomMessageBox::warning(this, tr("Set logic data failed!"), tr("Alarm"), 1, device->GetLastErrorText());
        return false;
    }
    // The scheme is marked modified only after the write succeeds.
    device->SetSchemeModified(true);
    return true;
}

void CustomLogicSettingWidget::onOKClicked()
{
    // The editor closes only after a successful write; on failure it stays open, with the warning
    // already shown.
    if (ApplySettings())
        FinishAccepted();
}

void CustomLogicSettingWidget::changeEvent(QEvent* event)
{
    OutputBaseWidget::changeEvent(event);
    // Nothing is redone before the menu exists.
    if (event->type() != QEvent::LanguageChange || m_menu == nullptr)
        return;
    RetranslateUi();
    LoadMeasureMenu();
    RetranslateRows();
}

void CustomLogicSettingWidget::RetranslateUi()
{
    m_typeLabel->setText(tr("Logic Type"));
    m_dataLabel->setText(tr("Logic Data"));
    m_addButton->setToolTip(tr("Add"));
    for (int i = 0; i < 4; ++i) {
        m_typeButtons[i]->setText(tr(kTypeTexts[i]));
        // The width follows the translated text plus 16 pixels, so it is worked out again after
        // every text change.
        m_typeButtons[i]->setFixedWidth(m_typeButtons[i]->sizeHint().width() + 16);
    }
    SetTitle(tr("Custom Logic"));
    if (ReadNotice() != nullptr)
        ReadNotice()->Show(m_reads);
}

void CustomLogicSettingWidget::RetranslateRows()
{
    // Rows and items pair by index; the loop stops at the shorter of the two.
    for (int i = 0; i < m_rowList->count() && i < m_logicItems.size(); ++i) {
        QWidget* rowWidget = m_rowList->itemWidget(m_rowList->item(i));
        if (auto* edit = rowWidget != nullptr ? rowWidget->findChild<TVNCustomLineEdit*>() : nullptr)
            edit->setText(ItemText(m_logicItems.at(i)));
    }
}
