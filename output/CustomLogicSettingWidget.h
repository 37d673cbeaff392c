#pragma once

#include <QStringList>
#include <QVector>

#include "OutputBaseWidget.h"
#include "YdReadRecord.h"

class QAction;
class QHBoxLayout;
class QListWidget;
class QScrollArea;
class QVBoxLayout;
class TVNCustomLabel;
class TVNCustomMenu;
class YdParamMenuBuilder;

// Editor of the scheme's custom result logic: one of four rules over up to 32 integer results
// of the scheme's tools, read from the camera's "logic" module and written back on OK or before
// a test run. Lies over the editing wizard like every output editor.
class CustomLogicSettingWidget : public OutputBaseWidget
{
    Q_OBJECT

public:
    enum { MaxItems = 32, RowHeight = 44, MaxListHeight = 342 };

    explicit CustomLogicSettingWidget(QWidget* parent);
    ~CustomLogicSettingWidget() override;

    bool ApplySettings() override;

    int LogicType() const { return m_logicType; }
    QVector<QStringList> LogicItems() const { return m_logicItems; }
    // False when the camera's logic could not be read: then nothing is written over it.
    bool LogicRead() const { return m_logicRead; }
    QListWidget* RowList() const { return m_rowList; }
    TVNCustomPushButton* TypeButton(int type) const;
    TVNCustomPushButton* AddButton() const { return m_addButton; }
    TVNCustomMenu* MeasureMenu() const { return m_menu; }

public slots:
    void onOKClicked() override;

private slots:
    void onLogicBtnCilcked();
    void onAddClicked();
    void onLBtnClicked(QAction* pAction);
    void onDeleteClicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    bool InitWidgets();
    bool InitLayout();
    bool InitConnections();
    bool LoadMeasureMenu();
    bool LoadLogicConfig();
    void AddLogicRow(const QStringList& item);
    void SetLogicTypeStyle(int type);
    void FitRowList();
    void RetranslateUi();
    void RetranslateRows();
    static QString ItemText(const QStringList& item);

    QScrollArea* m_content = nullptr;
    TVNCustomLabel* m_typeLabel = nullptr;
    TVNCustomPushButton* m_typeButtons[4] = {};
    TVNCustomLabel* m_dataLabel = nullptr;
    TVNCustomPushButton* m_addButton = nullptr;
    TVNCustomMenu* m_menu = nullptr;
    QListWidget* m_rowList = nullptr;
    YdParamMenuBuilder* m_menuBuilder = nullptr;
    QVector<QStringList> m_logicItems;
    int m_logicType = 0;
    bool m_logicRead = false;
    YdReadRecord m_reads;
};
