#pragma once

#include <QtWidgets/QWidget>

class QHBoxLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;
class FtpServer;
class TVNCustomFolderSelectWidget;
class TVNCustomLabel;
class TVNCustomLineEdit;
class TVNCustomSpinBox;

// The FTP service page (port, user, password, saving folder) and, through its statics, the owner
// of the client's one FTP server. Constructing the page throws std::bad_alloc when it cannot be
// built (no settings).
class ZeFtpServerWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ZeFtpServerWidget(QWidget* parent = nullptr);
    ~ZeFtpServerWidget() override;

    // Editors to the stored settings.
    void SaveFtpSettings();
    // The four editors can be changed only while the service is off.
    void SetFtpFieldsEnabled(bool enabled);

    // (Re)creates the server from the stored settings; true when it listens.
    static bool CreateFtpServer();
    // CreateFtpServer; on failure *message gets the text for the user and *reason (when given)
    // why the server does not run, in the user's language.
    static bool StartFtpServer(QString* message, QString* reason = nullptr);
    static void StopFtpServer();
    static bool IsFtpServerRunning();
    // The running server, null when none (tests, the port it listens on).
    static FtpServer* CurrentServer();
    // Why the current server does not listen, for the user; empty when it listens or none exists.
    static QString FailureReason();

    static QString DefaultUserName();
    static QString DefaultPassword();
    static QString DefaultOutputFolder();

private:
    bool InitUi();
    bool InitLayout();
    void DestroyUi();
    TVNCustomLabel* MakeLabel(const QString& text);
    QHBoxLayout* MakeRow(QWidget* label, QWidget* editor, QWidget* extra = nullptr);

    TVNCustomLabel* m_portLabel = nullptr;
    TVNCustomSpinBox* m_port = nullptr;
    TVNCustomLabel* m_userLabel = nullptr;
    TVNCustomLineEdit* m_user = nullptr;
    TVNCustomLabel* m_passwordLabel = nullptr;
    TVNCustomLineEdit* m_password = nullptr;
    QToolButton* m_showPassword = nullptr;
    TVNCustomLabel* m_folderLabel = nullptr;
    TVNCustomFolderSelectWidget* m_folder = nullptr;
    TVNCustomLabel* m_title = nullptr;
    QVBoxLayout* m_layout = nullptr;
};
