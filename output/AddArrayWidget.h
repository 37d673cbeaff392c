#pragma once

#include <QJsonObject>
#include <QMap>
#include <QStringList>

#include "FormatOutputTypes.h"
#include "TVNCustomMainWindow.h"

class QAction;
class QListWidget;
class FormatDataEdit;
class TVNCustomComboBox;
class TVNCustomLabel;
class TVNCustomLineEdit;
class TVNCustomMenu;
class TVNCustomPushButton;
class YdParamMenuBuilder;

// "Add Array": the element list of one array row of the format output, picked from the module
// parameter menu, with a width per numeric element and one separator for all of them.
class AddArrayWidget : public TVNCustomMainWindow
{
    Q_OBJECT
public:
    explicit AddArrayWidget(QWidget* parent = nullptr);
    ~AddArrayWidget() override;

    bool SetParamMenuSource(const QJsonObject& modules, QMap<QString, QStringList>* nameMap);
    void SetArray(const FormatArrayItem& array);
    QMap<int, FormatDataItem> GetElements();
    void AddElement(FormatDataItem element);
    // Editable separator combo of ";", ",", ":", "-" taking 0 to 16 allowed characters.
    static void SetUpSeparatorCombo(TVNCustomComboBox* combo, int editStyle);

    TVNCustomComboBox* SeparatorCombo() const { return m_separatorCombo; }
    TVNCustomMenu* DataMenu() const { return m_dataMenu; }
    TVNCustomPushButton* AddButton() const { return m_addButton; }
    QListWidget* ElementList() const { return m_list; }
    QList<int> ElementKeys() const { return m_array.elements.keys(); }
    FormatDataItem Element(int key) const { return m_array.elements.value(key); }

public slots:
    void onBtnDataListClicked();
    void onMenuDataBtnClicked(QAction* action);
    void onDeleteClicked();
    void OnFormatEditTextChanged();
    void OnFormatEditFocusOut();
    void cOnOKClicked() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    bool InitUi();
    void RetranslateUi();
    FormatDataEdit* CreateWidthEdit(const FormatDataItem& element, QWidget* parent, int key);
    static void ShowName(QWidget* row, const QString& text);
    // The width field that sent a signal, with its element; null when the key is gone.
    TVNCustomLineEdit* SenderElement(int* key, FormatDataItem* element) const;

    TVNCustomLabel* m_separatorLabel = nullptr;
    TVNCustomComboBox* m_separatorCombo = nullptr;
    TVNCustomLabel* m_dataLabel = nullptr;
    TVNCustomPushButton* m_addButton = nullptr;
    TVNCustomMenu* m_dataMenu = nullptr;
    QListWidget* m_list = nullptr;
    YdParamMenuBuilder* m_menuBuilder = nullptr;
    FormatArrayItem m_array;
};
