/*
 * Edits a camera's format output: an ordered table of data, symbol, array and custom rows, shown
 * inside the shared output frame. The constructor builds the toolbar, table and Add menu, fills
 * the Data submenu from the device's parameter tree, and reads the table; the outcome of that
 * read, kept in m_reads and m_tableLoaded, gates every write. Choices in the Add menu become new
 * rows, an edit dialog changes a row in place, and each change refreshes a prompt that spells out
 * the order of the output. ApplySettings writes the whole table back, both on OK and before a Test
 * Run.
 */
#include "OutputEditTool.h"

#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ActionData.h"
#include "AddArrayWidget.h"
#include "CustomTableview.h"
#include "FormatOutputRules.h"
#include "IYdDeviceControl.h"
#include "NGSettingDlg.h"
#include "OutputValueEditDlg.h"
#include "TVNCustom.h"
#include "TVNCustomComboBox.h"
#include "TVNCustomLabel.h"
#include "TVNCustomMenu.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomPushButton.h"
#include "YdControlManager.h"
#include "YdParamMenuBuilder.h"
#include "YdReadNotice.h"
#include "YdUtilInteface.h"
#include "ZRNInterface.h"

namespace {

// The part the editor reads and writes.
const char kTablePart[] = QT_TRANSLATE_NOOP("OutputEditTool", "the output data");

// Action data of the Add menu's own entries; parameter actions carry an ACTION_DATA.
enum MenuEntry { EntryParameter = 0, EntrySymbol = 1, EntryArray = 2, EntryCustom = 3 };

// A parameter action from the built menu carries ACTION_DATA and counts as EntryParameter; the
// others carry the int set in CreateWidgets. Data that is neither converts to 0, also
// EntryParameter, which the parameter case checks again.
int EntryOf(const QAction* action)
{
    return action->data().canConvert<ACTION_DATA>() ? EntryParameter : action->data().toInt();
}

} // namespace

// With "format" as the module name the frame shows OK and labels its other button Cancel.
OutputEditTool::OutputEditTool(QWidget* parent) : OutputBaseWidget(parent, QStringLiteral("format"))
{
    cSetTitleVisible(false);
    // If the build fails the constructor stops here, so nothing is loaded, translated or guarded.
    if (!CreateWidgets())
        return;
    // The result is ignored: without a device or a tree the Data submenu stays empty, but the
    // editor still opens.
    LoadParamMenu();
    // the table is read whatever the menu did, so OK never writes an empty table over it: while
    // it is unread the editor says so, and OK, Test Run and the table's edits stay off
    if (YdReadNotice* notice = ReadNotice()) {
        // Each listed control is tied to kTablePart, the same key under which m_reads records the
        // table read.
        notice->Guard(kTablePart, {OkButton(), TestRunButton(), m_table, m_addButton, m_clearButton, m_separatorCombo});
        // Read Again repeats only the table read; the parameter menu is not rebuilt here.
        connect(notice, &YdReadNotice::SigReadAgain, this, [this] {
            // The read's result, passed through Take, becomes m_tableLoaded, so a successful retry
            // also unlocks ApplySettings.
            m_tableLoaded = m_reads.Take("OutputEditTool", kTablePart, LoadOutputTable());
            upDatePrompt();
            ReadNotice()->Show(m_reads);
        });
    }
    // Without a device no read is attempted.
    if (Camera().Device() != nullptr)
        m_tableLoaded = m_reads.Take("OutputEditTool", kTablePart, LoadOutputTable());
    Retranslate();
    cSetBackgroundColor(QStringLiteral("#393b45"), 0);
}

OutputEditTool::~OutputEditTool()
{
    // The builder is held by a raw pointer and owned by this editor; the menus themselves belong
    // to the widget tree.
    delete m_menuBuilder;
}

bool OutputEditTool::CreateWidgets()
{
    auto makeButton = [this]() {
        auto* b = new TVNCustomPushButton(this);
        b->setFixedHeight(28);
        b->cSetStyleSelector(QStringLiteral("OT_Btn_Gray_Main"));
        return b;
    };
    m_addButton = makeButton();
    m_settingsButton = makeButton();
    m_clearButton = makeButton();

    m_separatorLabel = new TVNCustomLabel(this);
    m_separatorLabel->setFixedHeight(28);
    m_separatorLabel->cSetFontColor(QStringLiteral("#F5F5F5"));
    // The separator label and combo start hidden, but the combo still supplies the separator given
    // to new and edited arrays.
    m_separatorLabel->hide();
    m_separatorCombo = new TVNCustomComboBox(this, 0, true);
    AddArrayWidget::SetUpSeparatorCombo(m_separatorCombo, 0);
    m_separatorCombo->setFixedSize(46, 30);
    m_separatorCombo->hide();

    m_table = new CustomTableview(this);
    m_table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    m_addMenu = new TVNCustomMenu(this);
    m_addMenu->cSetStyleSelector(QStringLiteral("OT_Menu_DarkBlack"));
    // The Data and Symbol submenus are children of m_addMenu, so their triggered actions also
    // reach m_addMenu's triggered signal, the only one connected.
    m_dataMenu = new TVNCustomMenu(m_addMenu);
    m_dataMenu->cSetStyleSelector(QStringLiteral("OT_Menu_DarkBlack"));
    m_symbolMenu = new TVNCustomMenu(m_addMenu);
    m_symbolMenu->cSetStyleSelector(QStringLiteral("OT_Menu_DarkBlack"));
    // The Symbol submenu offers the two line-break forms, each tagged EntrySymbol; the chosen text
    // becomes the new row's path and display text.
    for (const QString& symbol : {FormatOutputRules::LineBreakCr(), FormatOutputRules::LineBreakCrLf()})
        m_symbolMenu->addAction(symbol)->setData(int(EntrySymbol));
    m_addMenu->addMenu(m_dataMenu);
    m_addMenu->addMenu(m_symbolMenu);
    // Array and Custom get their texts in Retranslate, so they start blank.
    m_arrayAction = m_addMenu->addAction(QString());
    m_arrayAction->setData(int(EntryArray));
    m_customAction = m_addMenu->addAction(QString());
    m_customAction->setData(int(EntryCustom));

    m_promptLabel = new TVNCustomLabel(this);
    m_promptLabel->setWordWrap(true);
    m_promptLabel->cSetFontColor(QStringLiteral("#E0E0E0"));
    m_promptLabel->cSetFontSize(12);
    m_promptLabel->cSetFontFamily(TVNCustom::globalFontFamily());

    m_menuBuilder = new YdParamMenuBuilder(QStringLiteral("OT_Menu_DarkBlack"));

    auto* content = new QWidget(this);
    content->setContentsMargins(25, 0, 25, 0);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* toolbar = new QHBoxLayout;
    toolbar->setContentsMargins(0, 0, 0, 0);
    toolbar->setSpacing(0);
    toolbar->addWidget(m_addButton);
    toolbar->addSpacing(25);
    toolbar->addWidget(m_separatorLabel);
    toolbar->addSpacing(5);
    toolbar->addWidget(m_separatorCombo);
    toolbar->addStretch();
    toolbar->addWidget(m_settingsButton);
    toolbar->addSpacing(10);
    toolbar->addWidget(m_clearButton);
    auto* tableRow = new QHBoxLayout;
    tableRow->setContentsMargins(0, 0, 0, 0);
    tableRow->addWidget(m_table);
    auto* promptRow = new QHBoxLayout;
    promptRow->setContentsMargins(0, 0, 0, 0);
    promptRow->addWidget(m_promptLabel);
    layout->addLayout(toolbar);
    layout->addSpacing(14);
    layout->addLayout(tableRow);
    layout->addSpacing(14);
    layout->addLayout(promptRow);
    // This fails only when the frame's widgets were never built, for example with no parent.
    if (!SetContentWidget(content))
        return false;

    // As in the base frame, the first connect that fails skips the rest and fails the build.
    return connect(m_addButton, SIGNAL(clicked()), this, SLOT(onBtnDataClicked()))
           && connect(m_settingsButton, SIGNAL(clicked()), this, SLOT(onBtnSettingClicked()))
           && connect(m_clearButton, SIGNAL(clicked()), this, SLOT(onBtnClearClicked()))
           && connect(m_addMenu, SIGNAL(triggered(QAction*)), this, SLOT(onMainMenuBtnClicked(QAction*)))
           && connect(m_table, SIGNAL(sigUpdatePrompt()), this, SLOT(upDatePrompt()))
           && connect(m_table, SIGNAL(clickEdit(int)), this, SLOT(onViewEditClicked(int)))
           && connect(m_separatorCombo, SIGNAL(currentTextChanged(QString)), this, SLOT(onSeparatorChanged(QString)))
           && connect(m_table, SIGNAL(currentTextChanged()), this, SLOT(upDatePrompt()));
}

bool OutputEditTool::LoadParamMenu()
{
    IYdDeviceControl* device = Camera().Device();
    if (device == nullptr)
        return false;
    QJsonObject tree;
    // A failed or empty answer returns before m_paramTree and m_nameMap change, so the array
    // dialog keeps the last good source.
    if (!device->GetOutputParamJson(QStringLiteral("FILTER_NULL"), 1, QStringLiteral("format"), &tree) || tree.isEmpty())
        return false;
    QMap<QString, QStringList> names;
    device->GetModuleNameMap(&names);
    m_paramTree = tree;
    m_nameMap = names;
    if (m_menuBuilder == nullptr || m_dataMenu == nullptr)
        return false;
    // Old entries are cleared so a rebuild after a language change does not duplicate them; the
    // language "ENG" selects the English display paths.
    m_dataMenu->clear();
    return m_menuBuilder->BuildModuleParamMenu(m_paramTree, m_dataMenu, &m_nameMap,
                                               ZRNInterface::language() == QLatin1String("ENG"), true, false);
}

bool OutputEditTool::LoadOutputTable()
{
    IYdDeviceControl* device = Camera().Device();
    if (device == nullptr || m_table == nullptr)
        return false;
    FormatOutputData data;
    // A failed read returns before the table is cleared, so the rows already shown stay.
    if (!device->GetOutputEditConfig(&data))
        return false;
    m_table->ClearItems();
    m_table->SetOutputData(data);
    return true;
}

void OutputEditTool::Retranslate()
{
    m_addButton->setText(tr("+ Add "));
    m_separatorLabel->setText(tr("Separator"));
    m_clearButton->setText(tr("Clear"));
    m_settingsButton->setText(tr("Settings"));
    m_dataMenu->setTitle(tr("Data"));
    m_symbolMenu->setTitle(tr("Symbol"));
    m_arrayAction->setText(tr("Array"));
    m_customAction->setText(tr("Custom"));
    m_table->RetranslateHeaders();
    SetTitle(tr("Tool Results"));
    upDatePrompt();
    if (ReadNotice() != nullptr)
        ReadNotice()->Show(m_reads);
}

void OutputEditTool::changeEvent(QEvent* event)
{
    OutputBaseWidget::changeEvent(event);
    // The base class has redone the frame's texts; here the editor's own texts follow, and the
    // Data menu is rebuilt because its display paths depend on the language.
    if (event->type() == QEvent::LanguageChange && m_table != nullptr) {
        Retranslate();
        LoadParamMenu();
    }
}

void OutputEditTool::AddSingleRow(const FormatDataItem& item)
{
    // false adds a data row; arrays are added with true in onBtnDataArrayClicked.
    m_table->AddItem(false, &item);
    upDatePrompt();
}

void OutputEditTool::onBtnDataClicked()
{
    // The Add menu opens modally at the cursor; each choice arrives through onMainMenuBtnClicked.
    m_addMenu->exec(QCursor::pos());
}

void OutputEditTool::onBtnSymbolClicked()
{
    m_symbolMenu->exec(QCursor::pos());
}

void OutputEditTool::onBtnDeleteClicked() {}

void OutputEditTool::onMainMenuBtnClicked(QAction* action)
{
    if (action == nullptr || m_table == nullptr)
        return;
    switch (EntryOf(action)) {
    case EntrySymbol:
        onMenuSymbolBtnClicked(action);
        break;
    case EntryArray:
        onBtnDataArrayClicked();
        break;
    case EntryCustom:
        OnMenuCustomBtnClicked(action);
        break;
    // A parameter row gets separator ";" and "OK" / "NG" as its pass and fail texts, which
    // onViewEditClicked can change later; the key path is written, and the two display paths are
    // only shown.
    case EntryParameter: {
        if (!action->data().canConvert<ACTION_DATA>())
            break;
        const ACTION_DATA data = qvariant_cast<ACTION_DATA>(action->data());
        FormatDataItem item;
        item.path = data.strKeyPath;
        item.displayText = data.strChPath;
        item.displayTextEng = data.strEnPath;
        item.separator = QStringLiteral(";");
        item.okText = QStringLiteral("OK");
        item.ngText = QStringLiteral("NG");
        AddSingleRow(item);
        break;
    }
    default:
        break;
    }
}

void OutputEditTool::onMenuSymbolBtnClicked(QAction* action)
{
    if (action == nullptr || m_table == nullptr)
        return;
    FormatDataItem item;
    // Path and both display texts equal the symbol text; the separator and the OK/NG texts keep
    // FormatDataItem's defaults.
    item.path = item.displayText = item.displayTextEng = action->text();
    AddSingleRow(item);
}

void OutputEditTool::OnMenuCustomBtnClicked(QAction* action)
{
    if (action == nullptr || m_table == nullptr)
        return;
    FormatDataItem item;
    // A custom row is kind 1 with every other field left at its default.
    item.kind = 1;
    AddSingleRow(item);
}

void OutputEditTool::onBtnDataArrayClicked()
{
    // The array dialog gets the same parameter tree and name map as the Data menu.
    AddArrayWidget dialog(this);
    dialog.SetParamMenuSource(m_paramTree, &m_nameMap);
    if (dialog.exec() != QDialog::Accepted || m_table == nullptr)
        return;
    FormatArrayItem array;
    array.elements = dialog.GetElements();
    // Cancel, or an empty element list, adds nothing.
    if (array.elements.isEmpty())
        return;
    array.separator = m_separatorCombo->currentText();
    m_table->AddItem(true, &array);
    upDatePrompt();
}

void OutputEditTool::onViewEditClicked(int nIndex)
{
    if (m_table == nullptr)
        return;
    FormatOutputData data;
    // dataItems and arrayItems share one position index, so a position missing from dataItems is
    // taken as an array.
    m_table->GetOutputData(data);
    if (data.dataItems.contains(nIndex)) {
        FormatDataItem item = data.dataItems.value(nIndex);
        // A data row only changes its OK / NG texts; its other fields are kept.
        OutputValueEditDlg dialog(item.okText, item.ngText, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        dialog.GetValues(&item.okText, &item.ngText);
        m_table->SetDataItem(nIndex, item);
        return;
    }
    AddArrayWidget dialog(this);
    dialog.SetParamMenuSource(m_paramTree, &m_nameMap);
    // value() gives a default array when the position is in neither map, so the dialog then opens
    // empty.
    dialog.SetArray(data.arrayItems.value(nIndex));
    if (dialog.exec() != QDialog::Accepted)
        return;
    FormatArrayItem array;
    array.elements = dialog.GetElements();
    // The edited array takes the combo's current separator, replacing its own; unlike adding, an
    // empty element list is still set.
    array.separator = m_separatorCombo->currentText();
    m_table->SetArrayItem(nIndex, array);
}

void OutputEditTool::upDatePrompt()
{
    if (m_table == nullptr || m_promptLabel == nullptr)
        return;
    FormatOutputData data;
    m_table->GetOutputData(data);
    QString prompt = tr("Result prompt:");
    // Positions 0 to total-1 cover both maps: a data row at 0 with ";", an array at 1 with ",",
    // and a line-break row at 2 give "Result prompt:Data1;Array2," followed by the line break's
    // display text, with numbers by position plus one rather than per kind.
    const int total = data.dataItems.size() + data.arrayItems.size();
    for (int p = 0; p < total; ++p) {
        if (data.dataItems.contains(p)) {
            const FormatDataItem& item = data.dataItems[p];
            if (FormatOutputRules::IsLineBreakItem(item))
                prompt += item.displayText;
            else
                prompt += tr("Data%1").arg(p + 1) + item.separator;
        } else if (data.arrayItems.contains(p)) {
            prompt += tr("Array%1").arg(p + 1) + data.arrayItems[p].separator;
        }
    }
    m_promptLabel->setText(prompt);
}

void OutputEditTool::onSeparatorChanged(QString text)
{
    if (m_table == nullptr)
        return;
    // The new separator reaches every row, not only rows added later.
    m_table->SetAllSeparators(text);
    upDatePrompt();
    update();
}

void OutputEditTool::onBtnClearClicked()
{
    if (m_table == nullptr)
        return;
    // Only an answer of 1 clears; the cleared table reaches the camera only through ApplySettings.
    if (TVNCustomMessageBox::ask(this, tr("Clear all data?"), tr("Prompt")) != 1)
        return;
    m_table->ClearItems();
    upDatePrompt();
}

void OutputEditTool::onBtnSettingClicked()
{
    // The dialog runs modally; its result is not used here and the table is untouched.
    NGSettingDlg dialog(this);
    dialog.exec();
}

bool OutputEditTool::ApplySettings()
{
    // Refuses while the table was never read, so an unread, empty table never overwrites the
    // camera's; Test Run calls this too and stays idle on false.
    if (m_table == nullptr || !m_tableLoaded)
        return false;
    // Without a device for writing nothing is sent and the editor stays open.
    IYdDeviceControl* device = Camera().ForWrite(this);
    if (device == nullptr)
        return false;
    FormatOutputData data;
    m_table->GetOutputData(data);
    // The whole table is sent at once; a failure warns and keeps the editor open with its edits.
    if (!device->SetOutputEditConfig(&data)) {
        TVNCustomMessageBox::warning(this, tr("Set output data failed!"), tr("Prompt"), 1);
        return false;
    }
    // Only a successful write marks the scheme modified.
    device->SetSchemeModified(true);
    return true;
}

void OutputEditTool::onOKClicked()
{
    // Replaces the base OK, which closes even when nothing is written: this editor closes,
    // accepted, only after ApplySettings succeeds.
    if (ApplySettings())
        FinishAccepted();
}
