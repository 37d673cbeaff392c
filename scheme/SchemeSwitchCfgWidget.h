#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

#include <memory>
#include <mutex>

#include "SchemeInfo.h"
#include "TVNCustomMainWindow.h"
#include "YdReadRecord.h"

class QCloseEvent;
class QHBoxLayout;
class QThread;
class QVBoxLayout;
class SwitchLineCfgRefreshThread;
class TVNCustomComboBox;
class TVNCustomLabel;
class TVNCustomLineEdit;
class TVNCustomPushButton;
class YdReadNotice;

// "Project Auto-Switch Settings" of one scheme: the switch mode and, for communication, the
// trigger and return strings; for IO the scheme's switch line and a way to the IO settings.
// OK writes to the camera off the GUI thread and reports the new settings; a refused write keeps
// the dialog open with the camera's text. Deletes itself when closed. What it could not read (the
// camera's switch modes, its switch lines) is said and never written: OK stays off while the
// modes, or for IO the lines, are unread (Read Again asks for them).
class SchemeSwitchCfgWidget : public TVNCustomMainWindow
{
    Q_OBJECT

public:
    // Values of the camera's "SolutionSwitchMode".
    enum SwitchMode
    {
        SWITCH_MODE_OFF = 0,
        SWITCH_MODE_COMM = 1,
        SWITCH_MODE_IO = 2,
    };
    // Longest trigger and return string the camera keeps, in UTF-8 bytes.
    static constexpr int kMaxSwitchStringBytes = 31;

    // What OK writes, read on the GUI thread before the write starts.
    struct OkInput
    {
        int cameraIndex = -1;
        int mode = 0;
        QString source;
        QString switchString;
        QString returnString;
        QString schemeName;
        SCHEME_SWITCH_PARAMS params;
    };
    // The record after the writes, and the error text (empty on success).
    struct OkOutcome
    {
        SCHEME_SWITCH_PARAMS params;
        QString error;
    };

    SchemeSwitchCfgWidget(int nCameraIndex, const QString& schemeName, const SCHEME_SWITCH_PARAMS& params,
                          QWidget* parent = nullptr);
    ~SchemeSwitchCfgWidget() override;

    SCHEME_SWITCH_PARAMS& GetSchemeSwitchParams() { return m_params; }
    int GetSelectedMode() const { return m_mode; }
    QString GetErrorText() const { return m_error; }
    QMap<QString, QString> GetSwitchLineMap() const { return m_switchLineMap; }

    TVNCustomComboBox* ModeCombo() const { return m_modeCombo; }
    TVNCustomComboBox* SourceCombo() const { return m_sourceCombo; }
    TVNCustomLabel* SwitchLineLabel() const { return m_switchLineLabel; }
    TVNCustomPushButton* SetButton() const { return m_setButton; }
    TVNCustomLineEdit* SwitchStringEdit() const { return m_commEdit; }
    TVNCustomLineEdit* ReturnStringEdit() const { return m_retEdit; }
    SwitchLineCfgRefreshThread* RefreshThread() const { return m_refreshThread; }
    const YdReadRecord& ReadRecord() const { return m_reads; }
    YdReadNotice* ReadNotice() const { return m_notice; }

    // The writes of OK (any thread; touches no widget).
    static OkOutcome OnOKProc(const OkInput& input);
    // Closes now, also while OK's write runs, which then goes on without the dialog under its
    // loading window (the camera was logged out).
    void Leave();
    // OK's write, from OK until its outcome has been handled here (null otherwise).
    QThread* OkWorker() const { return m_okWorker; }

signals:
    void SigUpdateSchemeSwitchParams(QString strSchemeName, QVariant oVar);
    void SigShowIOSettingsWidget(int index);

public slots:
    void OnSwitchModeChanged(int nIndex);
    void OnSwitchSourceChanged(int nIndex);
    void OnSigSwitchLineCfgRefreshThreadEnd(QStringList strSwitchLineCfg);
    void OnIOSettingBtnClicked();

public:
    void cOnOKClicked() override;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    // What OK's thread shares with the dialog; it outlives a dialog that goes first.
    struct OkState
    {
        OkInput input;
        std::mutex mutex;
        OkOutcome outcome; // under mutex
    };
    void OnOkEnded(const std::shared_ptr<OkState>& state);
    // A close is held by the write under way (the user's; the client's for a load ends the dialog
    // at the write's end).
    bool HeldByWrite();
    bool InitUI(const SCHEME_SWITCH_PARAMS& params);
    bool LoadModeList();
    void SelectInitialMode();
    bool LoadSwitchLineMap();
    // Reads the parts still unread (the switch lines on the refresh thread).
    void ReadAgain();
    void OnRefreshFinished();
    // Shows what is unread, and OK only while what it writes was read.
    void ShowReads();
    void UpdateRows(int mode);
    void UpdateSwitchLineLabel();
    void RetranslateUi();

    const int m_cameraIndex;
    TVNCustomLabel* m_modeLabel = nullptr;
    TVNCustomComboBox* m_modeCombo = nullptr;
    TVNCustomLabel* m_ioLabel = nullptr;
    TVNCustomComboBox* m_sourceCombo = nullptr;
    TVNCustomLabel* m_switchLineLabel = nullptr;
    TVNCustomPushButton* m_setButton = nullptr;
    TVNCustomLabel* m_commLabel = nullptr;
    TVNCustomLineEdit* m_commEdit = nullptr;
    TVNCustomLabel* m_retLabel = nullptr;
    TVNCustomLineEdit* m_retEdit = nullptr;
    QVBoxLayout* m_rows = nullptr;
    int m_mode = 0;
    QString m_source;
    QString m_schemeName;
    SCHEME_SWITCH_PARAMS m_params;
    SwitchLineCfgRefreshThread* m_refreshThread = nullptr;
    QMap<QString, QString> m_switchLineMap;
    bool m_okRunning = false;
    bool m_goes = false; // Leave: no close is held any more
    bool m_endAfterWork = false; // ended by the client while the write ran: goes at its end
    QThread* m_okWorker = nullptr;
    YdReadRecord m_reads;
    YdReadNotice* m_notice = nullptr;
    bool m_linesListed = false;   // the refresh thread listed the camera's lines
    bool m_lineMapRead = false;   // the camera's line of each scheme was read
    QString m_error;
};
