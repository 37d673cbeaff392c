/*
 * Declares the editor dialog for the "format" module, built on OutputBaseWidget. Private helpers
 * create the widgets, load the parameter menu and load the output table. Rows enter the table
 * through AddSingleRow, and the add, data, symbol, custom and array actions reach it through the
 * slot set. Read-only accessors expose the table, menus, separator combo, prompt label and
 * buttons. The table-read result and a YdReadRecord are kept alongside for callers to query.
 */
#pragma once

#include <QJsonObject>
#include <QMap>
#include <QStringList>

#include "FormatOutputTypes.h"
#include "OutputBaseWidget.h"
#include "YdReadRecord.h"

class QAction;
class CustomTableview;
class TVNCustomComboBox;
class TVNCustomLabel;
class TVNCustomMenu;
class TVNCustomPushButton;
class YdParamMenuBuilder;

// Editor of the "format" module's output: the rows of the format table, read from the camera when
// it opens and written back whole on OK or before a test run.
class OutputEditTool : public OutputBaseWidget
{
    Q_OBJECT
public:
    explicit OutputEditTool(QWidget* parent);
    ~OutputEditTool() override;

    // Override of the base widget's settings hook; returns whether the format table was written,
    // or true when nothing was pending.
    bool ApplySettings() override;

    CustomTableview* Table() const { return m_table; }
    TVNCustomPushButton* AddButton() const { return m_addButton; }
    TVNCustomMenu* AddMenu() const { return m_addMenu; }
    TVNCustomMenu* DataMenu() const { return m_dataMenu; }
    TVNCustomComboBox* SeparatorCombo() const { return m_separatorCombo; }
    TVNCustomLabel* PromptLabel() const { return m_promptLabel; }
    TVNCustomPushButton* SettingsButton() const { return m_settingsButton; }
    TVNCustomPushButton* ClearButton() const { return m_clearButton; }
    // False when the camera's table could not be read: nothing may then be written over it.
    bool TableLoaded() const { return m_tableLoaded; }
    const YdReadRecord& ReadRecord() const { return m_reads; }

public slots:
    void onOKClicked() override;
    // The three menu slots receive the QAction chosen in the add, symbol and custom menus
    // respectively.
    void onMainMenuBtnClicked(QAction* action);
    void onMenuSymbolBtnClicked(QAction* action);
    void OnMenuCustomBtnClicked(QAction* action);
    void onBtnDataClicked();
    void onBtnDataArrayClicked();
    void onBtnClearClicked();
    void onViewEditClicked(int nIndex);
    void upDatePrompt();
    void onSeparatorChanged(QString text);
    void onBtnSettingClicked();
    void onBtnSymbolClicked();
    void onBtnDeleteClicked();

protected:
    // Watched so texts can be rebuilt through Retranslate on a language change.
    void changeEvent(QEvent* event) override;

private:
    bool CreateWidgets();
    bool LoadParamMenu();
    bool LoadOutputTable();
    void Retranslate();
    void AddSingleRow(const FormatDataItem& item);

    TVNCustomPushButton* m_addButton = nullptr;
    TVNCustomLabel* m_separatorLabel = nullptr;
    TVNCustomComboBox* m_separatorCombo = nullptr;
    TVNCustomPushButton* m_settingsButton = nullptr;
    TVNCustomPushButton* m_clearButton = nullptr;
    CustomTableview* m_table = nullptr;
    TVNCustomMenu* m_addMenu = nullptr;
    TVNCustomMenu* m_dataMenu = nullptr;
    TVNCustomMenu* m_symbolMenu = nullptr;
    QAction* m_arrayAction = nullptr;
    QAction* m_customAction = nullptr;
    TVNCustomLabel* m_promptLabel = nullptr;
    YdParamMenuBuilder* m_menuBuilder = nullptr;
    QJsonObject m_paramTree;
    QMap<QString, QStringList> m_nameMap;
    bool m_tableLoaded = false;
    YdReadRecord m_reads;
};
