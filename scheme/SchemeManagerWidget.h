#pragma once

#include <QPointer>

#include <functional>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "IYdListen.h"
#include "SchemeInfo.h"
#include "TVNCustomMainWindow.h"

class IYdDeviceControl;

class QTimer;
class SchemeCopyWidget;
class SchemeListRefreshThread;
class SchemeListWidget;
class SchemeSwitchCfgWidget;
class TVNCustomPushButton;
class YdAsyncOperateThread;
class YdFileAccessProgressWidget;
class YdFileAccessThread;
class YdProgressWidget;

// "Project Management": the schemes stored on one camera, and creating, importing, exporting,
// copying, deleting, editing and switching them, each long step under a progress dialog.
// Mode 0 belongs to the main window (current camera), mode 1 to a multi-camera cell (switch only).
class SchemeManagerWidget : public TVNCustomMainWindow, public IYdListen
{
    Q_OBJECT

public:
    // Throws std::bad_alloc when the window cannot be built.
    SchemeManagerWidget(int nCameraIndex, int nMode, QWidget* parent = nullptr);
    ~SchemeManagerWidget() override;

    // Opening the window (it is hidden), binds it to the camera it is opened for.
    bool RefreshSchemeList();
    // The camera whose projects the window shows and writes to.
    int CameraIndex() const { return m_cameraIndex; }
    QStringList GetSchemeNameList() const;
    QString GetCurrentSchemeName() const;
    // True when the user chose to go on (after saving or without); modes of ConfirmSaveSchemeDlg.
    bool ConfirmSaveScheme(int mode);
    void StartSwitchScheme(const QString& name);

    void notify(int messageId, void* param) override;
    // The client closes the window (its camera gone): a close under a running delete goes through,
    // the delete ends on its own.
    void Leave();
    // A close under a running delete is dropped (its loading window holds the user).
    void done(int result) override;

    SchemeListWidget* SchemeList() const { return m_list; }
    TVNCustomPushButton* CreateButton() const { return m_btnCreate; }
    TVNCustomPushButton* ImportButton() const { return m_btnImport; }
    TVNCustomPushButton* RefreshButton() const { return m_btnRefresh; }
    YdProgressWidget* ProgressDialog() const { return m_progress; }
    YdFileAccessProgressWidget* FileAccessDialog() const { return m_fileProgress; }
    YdAsyncOperateThread* AsyncThread() const { return m_asyncThread; }
    SchemeListRefreshThread* RefreshThread() const { return m_refreshThread; }
    QString GetExportPath() const { return m_exportPath; }

signals:
    void SigCreateScheme();
    void SigSwitchScheme(bool bIsNeedEdit);
    void SigEditScheme();
    void SigUpdateRunInfo();
    void SigWidgetVisible(bool bVisible);
    void SigUpdateScheme();
    void SigSaveScheme(bool bUpdateShemeList);
    void SigShowIOSettingsWidget(int index);

public slots:
    void OnCreateScheme();
    void OnImportScheme();
    void OnSigEditScheme(QString strSchemeName, bool bIsNeedSwitch);
    void OnCopyScheme(QString strSchemeName);
    void OnSetSchemeSwitchParams(QString strSchemeName, SCHEME_SWITCH_PARAMS stSwitchParams);
    void OnFileAccessThreadEnd(int nThreadType, bool bResult, QString strError);
    void OnUpdateFileAccessProgress();
    void OnFileAccessProgress(qint64 total, qint64 current);
    void OnExportScheme(QString strSchemeName);
    void OnSigCreateScheme(QVariant varSchemeInfo);
    void OnSigUpdateScheme(QVariant varSchemeInfo);
    void OnSigDelScheme(QString strSchemeName);
    void OnSigClearSchemeList();
    void OnSigSwitchScheme(QString strSchemeName);
    void OnSigSchemeListRefreshThreadEnd(QString strCurSchemeName);
    void OnSigAsyncProgress(qint64 nProgress);
    void OnSigEndAsyncOperate(int nThreadType, QString strInfo, bool bResult);
    void OnSigClearAllScheme();
    void OnSigUpdateSchemeSwitchParams(QString strSchemeName, QVariant oVar);
    void OnSigCopyScheme(QString strSchemeName, QString strDstSchemeName);
    void OnSigShowIOSettingsWidget(int nIndex);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CarryResultDisplay();
    bool InitUI();
    bool InitConnections();
    void RetranslateUi();
    // Runs the operation's start call (if any) and its progress on the worker, under the
    // progress window: the GUI thread never waits in a camera call of the operation.
    void RunAsync(int type, std::function<bool(IYdDeviceControl*)> start = {});
    void StartFileTransfer(bool importing);
    // detail: the camera's reason, shown under the text when there is one.
    void ShowError(const QString& text, const QString& detail = QString());
    // Before a project is created or copied (message 32): the run page stops, its counts at 0.
    void StopRunPage();
    // The window, its list and its workers show and write to this camera.
    void BindCamera(int index);

    const int m_mode;
    // Made for the current camera (-1): bound, each time it opens, to the camera current then.
    const bool m_forCurrent;
    int m_cameraIndex;
    TVNCustomPushButton* m_btnCreate = nullptr;
    TVNCustomPushButton* m_btnImport = nullptr;
    TVNCustomPushButton* m_btnRefresh = nullptr;
    SchemeListWidget* m_list = nullptr;
    YdFileAccessThread* m_fileThread = nullptr;
    YdFileAccessProgressWidget* m_fileProgress = nullptr;
    QTimer* m_progressTimer = nullptr;
    SchemeListRefreshThread* m_refreshThread = nullptr;
    YdProgressWidget* m_progress = nullptr;
    YdAsyncOperateThread* m_asyncThread = nullptr;
    QPointer<SchemeSwitchCfgWidget> m_switchCfg;
    QPointer<SchemeCopyWidget> m_copyDialog;
    QString m_switchTarget;
    QString m_copySource, m_copyTarget;   // the copy under way
    bool m_editAfterSwitch = false;
    QString m_exportPath;
    bool m_goes = false;   // the client closes it (until it shows again)
};
