#pragma once

#include "IYdListen.h"
#include "TVNCustomMainWindow.h"
#include "YdBoundCamera.h"
#include "YdControlTypes.h"

class QAction;
class QHBoxLayout;
class QStackedWidget;
class QVBoxLayout;
class CNullContentWidget;
class CommunicationParamWidget;
class TVNCustomCheckBox;
class TVNCustomLabel;
class TVNCustomListWidget;
class TVNCustomMenu;
class TVNCustomPushButton;
class ZeFtpServerWidget;

// The communication dialog of one camera (the current one when it opens, unless given; it keeps to
// it whatever becomes current while it is up): row 0 the client's FTP service, then one row
// per protocol module of the camera's scheme with its enable box, and the page of the selected
// row. Constructing it writes each listed protocol's enable state back and starts the FTP
// service when the stored setting asks for it (the main window relies on both after a login).
class CommunicationSettingDlg : public TVNCustomMainWindow, public IYdListen
{
    Q_OBJECT

public:
    explicit CommunicationSettingDlg(QWidget* parent = nullptr, int cameraIndex = -1);
    ~CommunicationSettingDlg() override;

    void notify(int messageId, void* param) override;
    // The camera the dialog shows and writes to.
    int CameraIndex() const { return m_camera.Index(); }

    // Why the stored setting's FTP service could not be started by the construction (what
    // failed, and the reason); empty when it was not asked for or runs. The setting stays on,
    // so the next start tries again.
    QString FtpStartFailure() const { return m_ftpFailure; }
    QString FtpStartFailureReason() const { return m_ftpFailureReason; }

private slots:
    void onbtnAddClicked();
    void onbtnDeleteClicked();
    void onMenuClicked(QAction* pAction);
    void ListOptionsRowChanged(int nIndex);
    void onCheckBoxStateChanged(int nState);
    void onFtpCheckBoxStateChanged(int nState);

protected:
    void changeEvent(QEvent* event) override;

private:
    bool InitUi();
    bool InitLayout();
    bool InitConnections();
    void Retranslate();
    bool AddFtpItem();
    void AddProtocolItem(MODULE_INFO module, bool enabled);
    CommunicationParamWidget* PageOf(int moduleId) const;
    void UpdateNullContent();
    QWidget* MakeRowWidget(const QString& text, TVNCustomCheckBox** box);
    static void FillDisplayNames(MODULE_INFO* module, const QMap<QString, QStringList>& names);
    int ExtraWidth() const;

    const YdBoundCamera m_camera;
    TVNCustomListWidget* m_list = nullptr;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_header = nullptr;
    TVNCustomLabel* m_title = nullptr;
    TVNCustomPushButton* m_btnDelete = nullptr;
    TVNCustomPushButton* m_btnAdd = nullptr;
    TVNCustomMenu* m_addMenu = nullptr;
    CNullContentWidget* m_nullContent = nullptr;
    QVBoxLayout* m_leftLayout = nullptr;
    QVBoxLayout* m_rightLayout = nullptr;
    QHBoxLayout* m_mainLayout = nullptr;
    ZeFtpServerWidget* m_ftpPage = nullptr;
    TVNCustomCheckBox* m_ftpCheck = nullptr;
    bool m_initialising = true;
    QString m_ftpFailure;
    QString m_ftpFailureReason;
    bool m_registered = false;
};
