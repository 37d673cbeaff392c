#pragma once

#include <QtCore/QPointer>

#include "IYdListen.h"
#include "TVNCustomMainWindow.h"
#include "YdBoundCamera.h"
#include "YdControlTypes.h"
#include "YdReadRecord.h"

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
class YdReadNotice;

// The communication dialog of one camera (the current one when it opens, unless given; it keeps to
// it whatever becomes current while it is up): row 0 the client's FTP service, then one row
// per protocol module of the camera's scheme with its enable box, and the page of the selected
// row. Constructing it writes each listed protocol's enable state back and starts the FTP
// service when the stored setting asks for it (the main window relies on both after a login).
// A protocol whose state could not be read is said so under the list, its box is off and nothing
// of it is written back (Read Again asks for it).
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
    const YdReadRecord& ReadRecord() const { return m_reads; }
    YdReadNotice* ReadNotice() const { return m_notice; }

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
    // Reads the states of the protocols not read yet; true when one was read now.
    bool ReadStatesAgain();
    // The name the notice gives a protocol's state.
    static QString StatePart(const QString& protocol);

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
    YdReadRecord m_reads;
    YdReadNotice* m_notice = nullptr;
    // The protocols whose state was not read: their box, and the row's text.
    QList<QPair<QPointer<TVNCustomCheckBox>, QString>> m_unreadStates;
    bool m_registered = false;
};
