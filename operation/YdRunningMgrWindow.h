#pragma once

#include "IYdListen.h"
#include "TVNCustomMainWindow.h"

class QHBoxLayout;
class QListWidgetItem;
class QStackedWidget;
class QVBoxLayout;
class TVNCustomLineWidget;
class TVNCustomListWidget;
class YdClientLogWidget;
class YdDataExportWidget;
class YdDeviceImgWidget;
class YdDeviceLogWidget;
class YdDeviceTestImgWidget;

// The modal "Operation Management" dialog: page names on the left, the page on the right.
// Closes itself when the current camera is logged out; a close of the user's waits for the work
// under way (an export, a deletion) to end.
class YdRunningMgrWindow : public TVNCustomMainWindow, public IYdListen
{
    Q_OBJECT

public:
    explicit YdRunningMgrWindow(QWidget* parent = nullptr);
    ~YdRunningMgrWindow() override;

    void notify(int messageId, void* param) override;
    void done(int result) override;

    TVNCustomListWidget* List() const { return m_list; }
    QStackedWidget* Stack() const { return m_stack; }
    YdDataExportWidget* DataExportPage() const { return m_dataExportPage; }

public slots:
    void ListOptionsRowChanged(int nIndex);
    void cOnOKClicked() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    bool BuildPages();
    void FillList(int modelType);
    QListWidgetItem* AddEntry(QWidget* page);
    void DeleteChildren();
    void Retranslate();

    TVNCustomListWidget* m_list = nullptr;
    QListWidgetItem* m_deviceLogItem = nullptr;
    QListWidgetItem* m_clientLogItem = nullptr;
    QListWidgetItem* m_deviceImgItem = nullptr;
    QListWidgetItem* m_testImgItem = nullptr;
    QListWidgetItem* m_dataExportItem = nullptr;
    YdDeviceLogWidget* m_deviceLogPage = nullptr;
    YdClientLogWidget* m_clientLogPage = nullptr;
    YdDeviceImgWidget* m_deviceImgPage = nullptr;
    YdDeviceTestImgWidget* m_testImgPage = nullptr;
    YdDataExportWidget* m_dataExportPage = nullptr;
    TVNCustomLineWidget* m_line = nullptr;
    QStackedWidget* m_stack = nullptr;
    bool m_goes = false;   // the client closes it: its work, if any, goes on without it
    QVBoxLayout* m_mainLayout = nullptr;
    QHBoxLayout* m_rowLayout = nullptr;
};
