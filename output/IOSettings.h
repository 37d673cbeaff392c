#pragma once

#include <QList>
#include <QMap>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

#include "IYdListen.h"
#include "SchemeSwitchControlInfo.h"
#include "TVNCustomMainWindow.h"
#include "YdReadRecord.h"
#include "YdBoundCamera.h"

class YdReadNotice;
class IYdDeviceControl;
class QJsonObject;
class QListWidgetItem;
class QThread;
struct IntValueInfo;
class QScrollArea;
class QVBoxLayout;
class SchemeOutParamWidget;
class SchemeSwitchTableView;
class TVNCustomLabel;
class TVNCustomListWidget;
class TVNCustomPushButton;
class TVNCustomSliderSpinBox;
class TVNCustomWidget;

// Modal "IO Settings" of one camera (the current one when it opens, unless given): the IO-setting
// plug-in's page (lent, never owned), the IO sync time with the scheme switch table, and the IO
// output module's parameters. It reads and writes that camera only, whatever becomes current
// while it is up. Deletes itself when closed.
class IOSettings : public TVNCustomMainWindow, public IYdListen
{
    Q_OBJECT

public:
    enum Page { PageIOAllocation = 0, PageProjectSwitch = 1, PageProjectOutput = 2 };

    IOSettings(QWidget* ioPluginWidget, QWidget* parent = nullptr, int cameraIndex = -1);
    ~IOSettings() override;

    // 0..2; unlike a click in the list it reloads nothing.
    void SetCurrentPage(int page);
    int CurrentPage() const { return m_currentPage; }
    // The camera the dialog shows and writes to.
    int CameraIndex() const { return m_camera.Index(); }

    void notify(int messageId, void* param) override;

    TVNCustomListWidget* PageList() const { return m_pageList; }
    QListWidgetItem* PageItem(int page) const;
    TVNCustomSliderSpinBox* SyncTimeControl() const { return m_syncTime; }
    SchemeSwitchTableView* SwitchTable() const { return m_switchTable; }
    TVNCustomPushButton* EnableButton() const { return m_enableButton; }
    const YdReadRecord& ReadRecord() const { return m_reads; }
    YdReadNotice* ReadNotice() const { return m_notice; }
    TVNCustomLabel* EnableResultLabel() const { return m_enableResult; }
    TVNCustomLabel* InactiveNotice() const { return m_inactiveNotice; }
    SchemeOutParamWidget* OutputPage() const { return m_outputPage; }
    QScrollArea* ScrollArea() const { return m_scrollArea; }
    QWidget* SwitchSection() const;
    QWidget* OutputSection() const;
    QList<SCHEME_SWITCH_CONTROL_INFO> LoadedRows() const { return m_loadedRows; }
    QList<SCHEME_SWITCH_CONTROL_INFO> EditedRows() const { return m_editedRows; }
    // The dialog's call to the camera (a read, a write) while it runs; null otherwise.
    QThread* CameraWork() const { return m_cameraWork; }
    // The calls asked for while another ran, made in their turn.
    int WaitingCameraWork() const { return m_waiting.size(); }

public slots:
    void cOnOKClicked() override;
    void OnListWidgetClicked(QListWidgetItem* item);
    void OnPageRowChanged(int row);
    void OnIOSyncTimeChange();
    void OnSigLogout();
    virtual void OnEnableClicked();
    void OnSchemeSwitchValue(QList<SCHEME_SWITCH_CONTROL_INFO> rows);

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    struct EnableState;
    // A call asked for while another runs: made in its turn, with the ticket of what asked for it.
    struct CameraJob
    {
        IYdDeviceControl* device = nullptr;
        QString text;
        bool write = false;
        std::function<void()> run;   // the work, carrying its ticket, given the device when started
        std::function<void()> end;
    };

    bool InitWidgets();
    bool InitPageList();
    bool InitLayout();
    bool InitConnections();
    // Runs `work` with the dialog's camera on a thread of its own, under a loading window of its
    // own saying `text` (which goes with the thread, whatever became of the dialog), and `end` on
    // the dialog once it has ended (not when the dialog went before). A write is the user's work:
    // the dialog stays until it ends. Asked for while another call runs, it is made in its turn.
    void StartCameraWork(IYdDeviceControl* device, const QString& text, bool write,
                         std::function<void(IYdDeviceControl*)> work, std::function<void()> end);
    void RunCameraJob(CameraJob job);
    // A write of the user's runs or waits for its turn.
    bool WriteAhead() const;
    // A close is held by the writes under way or waiting (the user's; the client's for a load ends
    // the dialog once they have run).
    bool HeldByWrite();
    // The switch table read again; at the opening also the sync time, and the IO module switched on.
    // Reads the switch table (and at the opening, or while unread, the sync time).
    void ReadCamera(bool opening);
    void ShowSyncTime(const IntValueInfo& info);
    // False when the reply holds no table.
    bool ShowSwitchConfig(const QJsonObject& reply);
    static void RunEnable(IYdDeviceControl* device, EnableState& state);
    void OnEnableEnded(const std::shared_ptr<EnableState>& state);
    void Retranslate();
    void ShowCurrentPage();
    void VisitPage(int page);
    void SetPageMargins(int page);
    void ReturnPluginWidget();
    void ShowFailure(const QString& what);
    void ShowFailure(const QString& what, const QString& reason, int code = 0);
    void UpdateSwitchNotes();

    const YdBoundCamera m_camera;
    TVNCustomListWidget* m_pageList = nullptr;
    QListWidgetItem* m_pageItems[3] = {};
    QPointer<QWidget> m_pluginWidget;
    TVNCustomWidget* m_switchSection = nullptr;
    TVNCustomLabel* m_switchTitle = nullptr;
    TVNCustomLabel* m_syncTimeLabel = nullptr;
    TVNCustomPushButton* m_enableButton = nullptr;
    YdReadRecord m_reads;
    YdReadNotice* m_notice = nullptr;
    TVNCustomLabel* m_enableResult = nullptr;
    TVNCustomLabel* m_inactiveNotice = nullptr;
    TVNCustomSliderSpinBox* m_syncTime = nullptr;
    SchemeSwitchTableView* m_switchTable = nullptr;
    QList<SCHEME_SWITCH_CONTROL_INFO> m_loadedRows;
    QList<SCHEME_SWITCH_CONTROL_INFO> m_editedRows;
    // what the camera held after the last successful Enable; empty without one
    QMap<QString, QString> m_enabledAssignments;
    bool m_enabled = false;
    QStringList m_inactive;   // assignments kept by the camera but not applicable now
    TVNCustomWidget* m_outputSection = nullptr;
    TVNCustomLabel* m_outputTitle = nullptr;
    SchemeOutParamWidget* m_outputPage = nullptr;
    QVBoxLayout* m_pageLayout = nullptr;
    QScrollArea* m_scrollArea = nullptr;
    int m_currentPage = PageIOAllocation;
    bool m_pageChangedByPress = false; // a mouse press moved the current row: its click reads nothing more
    QThread* m_cameraWork = nullptr;     // the dialog's call to the camera, while it runs
    QList<CameraJob> m_waiting;          // calls asked for meanwhile, first in first out
    bool m_goes = false;                 // closed by its camera's logout: goes even under the write
    bool m_endAfterWork = false;         // ended by the client under a write: goes after the writes
};
