#pragma once

#include <atomic>
#include <memory>

#include "IYdListen.h"
#include "TVNCustomMainWindow.h"
#include "YdReadRecord.h"

class QFormLayout;
class QListWidgetItem;
class QScrollArea;
class QThread;
class QTimer;
class IYdDeviceControl;
class TVNCustomCalendar;
class TVNCustomCheckBox;
class TVNCustomLabel;
class TVNCustomLineEdit;
class TVNCustomListWidget;
class TVNCustomPushButton;
class TVNCustomRadioButton;
class TVNCustomSpinBox;
class TVNCustomWidget;
class ModifyPassword;
class RecoverWidget;
class YdAsyncOperateThread;
class YdFileAccessThread;
class YdProgressWidget;
class ZRNFirmwareUpdateWidget;
class YdReadNotice;

enum CameraSettingsPage
{
    CAMERA_SETTINGS_PAGE_INFO = 0,
    CAMERA_SETTINGS_PAGE_TIME = 1,
    CAMERA_SETTINGS_PAGE_MORE = 2,
};

// What was read from the camera last; Save compares against it.
struct CameraSettingsLastRead
{
    QString userId;
    int correctionType = 0;   // 1 manual, 2 NTP, 0 unread
    QString settingTime;
    QString ntpServer;
    int ntpPort = 0;
    int ntpInterval = 0;
};

// Settings of the current camera: its information and user ID, its clock (by hand or NTP) and
// its maintenance (settings packages, firmware, password, factory reset, reboot). A page whose
// values could not be read is said so beside Save, and Save writes nothing of it (Read Again asks
// for it); a write whose answer never came is said as not known and the page read again.
class CameraSettings : public TVNCustomMainWindow, public IYdListen
{
    Q_OBJECT

public:
    // The first argument is the IO-setting page of the main window; it is not shown here.
    explicit CameraSettings(QWidget* ioPage, QWidget* parent = nullptr);
    ~CameraSettings() override;

    void notify(int messageId, void* param) override;

    int CurrentPage() const { return m_page; }
    const CameraSettingsLastRead& LastRead() const { return m_last; }
    ZRNFirmwareUpdateWidget* FirmwareDialog() const { return m_firmware; }
    ModifyPassword* PasswordDialog() const { return m_password; }
    RecoverWidget* RecoverDialog() const { return m_recover; }
    YdAsyncOperateThread* AsyncWorker() const { return m_async; }
    YdFileAccessThread* FileWorker() const { return m_fileWorker; }
    YdProgressWidget* Progress() const { return m_progress; }
    // The dialog's write while it runs (the manual time, the user ID, the reboot).
    QThread* WriteWork() const { return m_writeWork; }
    // The reads that fill the pages (at the opening, after an import) run.
    bool Reading() const { return m_reading; }
    const YdReadRecord& ReadRecord() const { return m_reads; }
    YdReadNotice* ReadNotice() const { return m_notice; }

    // A close under running work is dropped and the work's window comes back; a close of the
    // client's own (the camera logged out) goes through and hands the work to the application.
    void done(int result) override;

    bool RenameUserId();
    void SetCorrectionModeRows(bool manual);
    // Reads the time page's values again (on a worker, as at the opening).
    void LoadTimeSettings();
    bool SaveTimeSettings();

signals:
    // A settings package was imported into the camera: its IO lines may have changed.
    void SigSettingsImported();

public slots:
    void cOnOKClicked() override;
    void onBtnFirmwareUpdateClicked();
    void onBtnPasswordSettingClicked();
    void onBtnRecoverSettingClicked();
    void OnTimeCalibrationClicked();
    void OnTimeout();
    void onBtnRebootClicked();
    void OnSigAsyncProgress(qlonglong nProgress);
    void OnSigEndAsyncOperate(int nThreadType, QString strInfo, bool bResult);
    void OnSigLogout();
    void OnSyncToComputer(int nState);
    void OnOutputQuickSetting();
    void OnInputQuickSetting();
    void OnFileAccessThreadEnd(int nThreadType, bool bResult, QString strError);
    void OnNavigationRowChanged();

protected:
    void changeEvent(QEvent* event) override;

private:
    bool InitUi();
    bool InitNavigationList();
    bool InitInfoPage();
    bool InitTimePage();
    bool InitMorePage();
    bool InitLayout();
    bool InitConnections();
    struct Reads;
    // Reads the pages' values (withInfo: the information page's too) on a worker under a loading
    // window and shows them once read.
    void ReadCamera(bool withInfo);
    // A write whose answer never came (it may have been made): said, and the page read again.
    void TellUnknownWrite(const QString& what);
    void ShowDeviceInfo(const Reads& reads);
    void ShowIpType();
    void ShowTimeSettings(const Reads& reads);
    void Retranslate();
    void UpdatePageVisibility();
    void CloseAll();
    void BringBackWork();
    void OnExportProgress();
    void OnExportProgressRead(qint64 total, qint64 current);
    // Writes the calendar's time to the camera on a worker; false when none started.
    bool SetTimeByHand(IYdDeviceControl* device, const QString& calendarText);
    // Runs a sub-dialog created on first use; false when its logout could not be connected.
    template <class Dialog>
    void RunSubDialog(Dialog*& dialog);

    TVNCustomWidget* NewPage(const char* name);
    TVNCustomLabel* NewCaption(int width);
    TVNCustomLabel* NewTitle();
    TVNCustomPushButton* NewPageButton(const char* name);

    TVNCustomListWidget* m_nav = nullptr;
    QListWidgetItem* m_itemInfo = nullptr;
    QListWidgetItem* m_itemTime = nullptr;
    QListWidgetItem* m_itemMore = nullptr;
    TVNCustomPushButton* m_btnSave = nullptr;

    // page 0
    TVNCustomWidget* m_pageInfo = nullptr;
    TVNCustomLabel* m_infoTitle = nullptr;
    enum InfoRow { RowModel, RowSerial, RowUserId, RowFirmware, RowManufacturer, RowIpType, RowIp, RowMac, RowMask,
                   RowGateway, InfoRowCount };
    TVNCustomLabel* m_infoCaptions[InfoRowCount] = {};
    TVNCustomLabel* m_infoValues[InfoRowCount] = {};
    TVNCustomLineEdit* m_edtUserId = nullptr;
    int m_ipConfigBits = 0;

    // page 1
    TVNCustomWidget* m_pageTime = nullptr;
    TVNCustomLabel* m_timeTitle = nullptr;
    TVNCustomLabel* m_lblMode = nullptr;
    TVNCustomRadioButton* m_rdoManual = nullptr;
    TVNCustomRadioButton* m_rdoNtp = nullptr;
    TVNCustomLabel* m_lblDeviceTime = nullptr;
    TVNCustomLabel* m_valDeviceTime = nullptr;
    TVNCustomLabel* m_lblCorrected = nullptr;
    TVNCustomCalendar* m_calendar = nullptr;
    TVNCustomCheckBox* m_chkSyncPc = nullptr;
    TVNCustomLabel* m_lblServer = nullptr;
    TVNCustomLineEdit* m_edtServer = nullptr;
    TVNCustomLabel* m_lblPort = nullptr;
    TVNCustomSpinBox* m_spnPort = nullptr;
    TVNCustomLabel* m_lblInterval = nullptr;
    TVNCustomSpinBox* m_spnInterval = nullptr;

    // page 2
    TVNCustomWidget* m_pageMore = nullptr;
    TVNCustomLabel* m_quickTitle = nullptr;
    TVNCustomLabel* m_quickTip = nullptr;
    TVNCustomPushButton* m_btnExport = nullptr;
    TVNCustomPushButton* m_btnImport = nullptr;
    TVNCustomLabel* m_otherTitle = nullptr;
    TVNCustomPushButton* m_btnFirmware = nullptr;
    TVNCustomPushButton* m_btnPassword = nullptr;
    TVNCustomPushButton* m_btnRecover = nullptr;
    TVNCustomPushButton* m_btnReboot = nullptr;

    QTimer* m_timer = nullptr;
    QTimer* m_exportTimer = nullptr;   // follows the settings export's transfer
    TVNCustomWidget* m_manualWidget = nullptr;
    TVNCustomWidget* m_ntpWidget = nullptr;
    QScrollArea* m_scroll = nullptr;
    CameraSettingsLastRead m_last;
    YdProgressWidget* m_progress = nullptr;
    YdAsyncOperateThread* m_async = nullptr;
    ZRNFirmwareUpdateWidget* m_firmware = nullptr;
    ModifyPassword* m_password = nullptr;
    RecoverWidget* m_recover = nullptr;
    YdFileAccessThread* m_fileWorker = nullptr;
    QString m_exportPath;
    QThread* m_writeWork = nullptr;   // the dialog's write, while it runs
    bool m_reading = false;          // the pages' reads run
    // An ask of the camera's clock is unanswered.
    std::shared_ptr<std::atomic<bool>> m_clockAsked = std::make_shared<std::atomic<bool>>(false);
    int m_page = CAMERA_SETTINGS_PAGE_INFO;
    bool m_listening = false;
    bool m_goes = false;   // the client closes it: its work, if any, goes on without it
    YdReadRecord m_reads;
    YdReadNotice* m_notice = nullptr;
};
