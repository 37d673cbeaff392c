/*
 * Builds the FTP service settings page, whose editors are filled from QLocalCfg when the page is
 * built and written back by SaveFtpSettings, which the destructor also calls. The static members
 * own the single FtpServer kept in g_server. CreateFtpServer stops the previous server and builds
 * a new one from the stored settings, not from the editors, so the editors' values apply only once
 * they have been saved. A server that fails to listen is kept, so FailureReason can read its error
 * and StartFtpServer can turn it into text for the user. Servers are deleted only through
 * StopFtpServer.
 */
#include "ZeFtpServerWidget.h"

#include <new>

#include <QtCore/QDir>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "FailureText.h"
#include "FtpServer.h"
#include "QLocalCfg.h"
#include "TVNCustomFolderSelectWidget.h"
#include "TVNCustomLabel.h"
#include "TVNCustomLineEdit.h"
#include "TVNCustomSpinBox.h"
#include "YdCoreLog.h"
#include "ZRNInterface.h"

namespace {

// The server shared by every page and the statics. It is null when none was created, when the last
// creation ran out of memory, or after StopFtpServer; a non-null pointer may be a server that
// failed to listen.
FtpServer* g_server = nullptr;

// An open eye, drawn so the page needs no picture file.
QIcon EyeIcon()
{
    // Draws on a transparent 20 by 20 pixmap. Two quadratic curves from (2,10) to (18,10), bending
    // through (10,2) on the way and (10,18) on the way back, make the outline, and a filled circle
    // of radius 2.5 at the centre is the pupil.
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(QStringLiteral("#4C4C4C")), 1.5));
    QPainterPath outline;
    outline.moveTo(2, 10);
    outline.quadTo(10, 2, 18, 10);
    outline.quadTo(10, 18, 2, 10);
    p.drawPath(outline);
    p.setBrush(QColor(QStringLiteral("#4C4C4C")));
    p.drawEllipse(QPointF(10, 10), 2.5, 2.5);
    return QIcon(pixmap);
}

void FixEditor(QWidget* editor, const char* name)
{
    // Every editor gets the same fixed 160 by 30 size so the rows' editors line up, and the object
    // name makes it findable with findChild.
    editor->setObjectName(QLatin1String(name));
    editor->setFixedSize(160, 30);
    editor->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

} // namespace

ZeFtpServerWidget::ZeFtpServerWidget(QWidget* parent) : QWidget(parent)
{
    // InitUi fails only when QLocalCfg has no instance, and InitLayout only when an editor is
    // missing. The half-built widgets are deleted before the throw. Because the constructor does
    // not complete, this class's destructor never runs, so SaveFtpSettings is not called for a
    // page that never loaded settings.
    if (!InitUi() || !InitLayout()) {
        DestroyUi();
        throw std::bad_alloc();
    }
}

ZeFtpServerWidget::~ZeFtpServerWidget()
{
    // Destroying the page stores the editors' current values and writes the settings file through
    // SaveFtpSettings.
    SaveFtpSettings();
}

QString ZeFtpServerWidget::DefaultUserName()
{
    return QStringLiteral("User");
}

QString ZeFtpServerWidget::DefaultPassword()
{
    // Cameras set up to upload may rely on this value; it is only a default of the setting.
    return QStringLiteral("907381");
}

QString ZeFtpServerWidget::DefaultOutputFolder()
{
    // For example, a user data path of <data> gives <data>/FtpServer; CreateFtpServer makes the
    // stored folder when it starts a server.
    return ZRNInterface::userDataPath() + QStringLiteral("/FtpServer");
}

TVNCustomLabel* ZeFtpServerWidget::MakeLabel(const QString& text)
{
    // Every label shares one fixed size, colour and font size, so the rows look alike whatever
    // their text.
    auto* label = new TVNCustomLabel(text, this);
    label->setFixedSize(130, 32);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    label->cSetFontColor(QStringLiteral("#4C4C4C"));
    label->cSetFontSize(14);
    return label;
}

bool ZeFtpServerWidget::InitUi()
{
    // The title is created before the settings check, so when that check fails DestroyUi still has
    // the title to delete.
    m_title = new TVNCustomLabel(tr("FTP Service"), this);
    QFont font = m_title->font();
    font.setFamily(QStringLiteral("Microsoft YaHei"));
    font.setWeight(75);
    font.setPixelSize(18);
    m_title->setFont(font);
    m_title->setFixedSize(130, 32);
    m_title->cSetFontColor(QStringLiteral("#4C4C4C"));

    // Without the settings there is nothing to show; returning false makes the constructor tear
    // down and throw.
    QLocalCfg* cfg = QLocalCfg::GetInstance();
    if (cfg == nullptr)
        return false;

    m_portLabel = MakeLabel(tr("Server Port"));
    m_port = new TVNCustomSpinBox(this, 1);
    FixEditor(m_port, "spinFtpPort");
    // Every TCP port number except 0.
    m_port->setRange(1, 65535);
    m_port->setValue(cfg->GetFtpPort());

    m_userLabel = MakeLabel(tr("User Name"));
    m_user = new TVNCustomLineEdit(this, 2);
    FixEditor(m_user, "editFtpUser");
    m_user->setText(cfg->GetFtpUserName());

    // Hidden by default; the eye shows it while the user checks what was typed.
    m_passwordLabel = MakeLabel(tr("Password"));
    m_password = new TVNCustomLineEdit(this, 2);
    FixEditor(m_password, "editFtpPassword");
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setText(cfg->GetFtpPassword());
    m_showPassword = new QToolButton(this);
    m_showPassword->setObjectName(QStringLiteral("btnShowFtpPassword"));
    m_showPassword->setCheckable(true);
    m_showPassword->setAutoRaise(true);
    m_showPassword->setIcon(EyeIcon());
    m_showPassword->setFixedSize(30, 30);
    m_showPassword->setToolTip(tr("Show password"));
    // The button is checkable, so each click flips the echo mode. The lambda's context is
    // m_password, so the connection ends together with the editor.
    connect(m_showPassword, &QToolButton::toggled, m_password,
            [this](bool shown) { m_password->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password); });

    m_folderLabel = MakeLabel(tr("Saving Path"));
    m_folder = new TVNCustomFolderSelectWidget(QString(), this);
    m_folder->setObjectName(QStringLiteral("editFtpFolder"));
    // The path cannot be typed into the line edit itself.
    m_folder->lineEdit()->setReadOnly(true);
    m_folder->cSetAutoSelectFolder(true);
    m_folder->setText(cfg->GetFtpOutputFolder());
    // A long path shows its beginning; the whole of it is in the tool tip.
    m_folder->setCursorPosition(0);
    m_folder->setToolTip(m_folder->text());
    // Keeps the tool tip equal to the path on every later change as well, not only at start.
    connect(m_folder, &QLineEdit::textChanged, m_folder, &QWidget::setToolTip);
    m_folder->setFixedSize(250, 30);
    return true;
}

QHBoxLayout* ZeFtpServerWidget::MakeRow(QWidget* label, QWidget* editor, QWidget* extra)
{
    // Label on the left, then a stretch, then the editor and the optional extra on the right, so
    // editors of equal width line up in one column.
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(label);
    row->addStretch();
    row->addWidget(editor);
    if (extra != nullptr)
        row->addWidget(extra);
    return row;
}

bool ZeFtpServerWidget::InitLayout()
{
    // InitUi sets all of these before it returns true, so a null here means the UI was not built.
    if (m_title == nullptr || m_port == nullptr || m_user == nullptr || m_password == nullptr || m_folder == nullptr)
        return false;
    // Passing this installs the layout on the page, and the page then owns the rows added below.
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(33, 33, 33, 33);
    m_layout->addWidget(m_title);
    m_layout->addSpacing(16);
    m_layout->addLayout(MakeRow(m_portLabel, m_port));
    m_layout->addSpacing(6);
    m_layout->addLayout(MakeRow(m_userLabel, m_user));
    m_layout->addSpacing(6);
    // The eye sits in the free space left of the editor so the editor lines up with the others.
    auto* passwordRow = new QHBoxLayout;
    passwordRow->setSpacing(0);
    passwordRow->addWidget(m_passwordLabel);
    passwordRow->addStretch();
    passwordRow->addWidget(m_showPassword);
    passwordRow->addWidget(m_password);
    m_layout->addLayout(passwordRow);
    m_layout->addSpacing(6);
    m_layout->addLayout(MakeRow(m_folderLabel, m_folder));
    m_layout->addStretch();
    return true;
}

void ZeFtpServerWidget::DestroyUi()
{
    // Each widget is deleted directly, and delete does nothing for members still null. The members
    // are cleared afterwards so nothing later reaches a deleted widget, and the layout is deleted
    // after the widgets it arranged.
    for (QWidget* w : std::initializer_list<QWidget*>{m_portLabel, m_port, m_userLabel, m_user, m_passwordLabel, m_password,
                                                      m_showPassword, m_folderLabel, m_folder, m_title})
        delete w;
    m_portLabel = m_userLabel = m_passwordLabel = m_folderLabel = m_title = nullptr;
    m_port = nullptr;
    m_user = m_password = nullptr;
    m_showPassword = nullptr;
    m_folder = nullptr;
    delete m_layout;
    m_layout = nullptr;
}

void ZeFtpServerWidget::SaveFtpSettings()
{
    QLocalCfg* cfg = QLocalCfg::GetInstance();
    // A page whose editors were destroyed, or a missing configuration, leaves nothing to store.
    if (cfg == nullptr || m_port == nullptr)
        return;
    cfg->SetFtpPort(m_port->value());
    // A null text falls back to the default; a text the user cleared is stored empty.
    if (m_user != nullptr) {
        const QString user = m_user->text();
        cfg->SetFtpUserName(user.isNull() ? DefaultUserName() : user);
    }
    // The page always shows the stored password: an empty one stays empty (after a damaged file
    // the default must not come back on its own).
    if (m_user != nullptr && m_password != nullptr)
        cfg->SetFtpPassword(m_password->text());
    // Each later field also needs the earlier editors, so a page missing one editor stores only
    // the fields before it.
    if (m_user != nullptr && m_password != nullptr && m_folder != nullptr) {
        const QString folder = m_folder->text();
        cfg->SetFtpOutputFolder(folder.isNull() ? DefaultOutputFolder() : folder);
    }
    // Applied settings reach the file at once: a crash must not lose them.
    cfg->SaveCfg();
}

void ZeFtpServerWidget::SetFtpFieldsEnabled(bool enabled)
{
    // The eye button is not in the list, so the password can still be shown while the service
    // runs.
    for (QWidget* w : std::initializer_list<QWidget*>{m_port, m_user, m_password, m_folder})
        if (w != nullptr)
            w->setEnabled(enabled);
}

bool ZeFtpServerWidget::CreateFtpServer()
{
    QLocalCfg* cfg = QLocalCfg::GetInstance();
    if (cfg == nullptr)
        return false;
    // The old server is deleted before the new one is built, so the two never hold the port at the
    // same time.
    StopFtpServer();
    const QString folder = cfg->GetFtpOutputFolder();
    // Makes the saving folder and any missing parents before the server starts; the result is not
    // checked here.
    QDir().mkpath(folder);
    // The server is built from the stored settings. The nothrow new turns an allocation failure
    // into a null g_server instead of an exception.
    g_server = new (std::nothrow) FtpServer(nullptr, folder, cfg->GetFtpPort(), cfg->GetFtpUserName(),
                                            cfg->GetFtpPassword(), false, false);
    // Only a listening server counts as success; a server that does not listen stays in g_server
    // so FailureReason can explain it.
    if (g_server != nullptr && g_server->isListening())
        return true;
    if (g_server != nullptr)
        YD_CORE_LOG(5, "ZeFtpServerWidget::CreateFtpServer", "ftp server is not in listening: %s",
                    g_server->errorString().toUtf8().constData());
    else
        YD_CORE_LOG(5, "ZeFtpServerWidget::CreateFtpServer", "Create ftp server failed.");
    return false;
}

bool ZeFtpServerWidget::StartFtpServer(QString* message, QString* reason)
{
    if (CreateFtpServer())
        return true;
    // *message always gets the same general text. *reason is empty when FailureReason has no
    // failed server to read.
    if (message != nullptr)
        *message = tr("Creating FTP service failed.");
    if (reason != nullptr)
        *reason = FailureReason();
    return false;
}

QString ZeFtpServerWidget::FailureReason()
{
    QLocalCfg* cfg = QLocalCfg::GetInstance();
    // Empty when there is nothing to explain: no server, a server that listens, or no settings to
    // read the port from.
    if (g_server == nullptr || g_server->isListening() || cfg == nullptr)
        return QString();
    // The port comes from the stored settings, which CreateFtpServer also used. For example, a
    // stored 21 that another program holds gives "Port 21 is already in use by another program."
    const int port = cfg->GetFtpPort();
    switch (g_server->error()) {
    case FtpServer::CredentialsMissing:
        return tr("Enter a user name and a password.");
    case FtpServer::RootMissing:
        return tr("The saving path \"%1\" is not a folder and cannot be created.").arg(cfg->GetFtpOutputFolder());
    case FtpServer::PortInvalid:
        return tr("Port %1 is not valid.").arg(port);
    case FtpServer::PortInUse:
        return tr("Port %1 is already in use by another program.").arg(port);
    case FtpServer::PortAccessDenied:
        return tr("Port %1 needs administrator rights; choose a port of 1024 or above.").arg(port);
    case FtpServer::StartTimedOut:
        return tr("The FTP service did not start in time.");
    // ListenFailed and NoError fall to the general text below, which adds the server's own error
    // string as FailureText::Reason renders it.
    case FtpServer::ListenFailed:
    case FtpServer::NoError:
        break;
    }
    return tr("The system refused port %1: %2.").arg(port).arg(FailureText::Reason(g_server->errorString()));
}

void ZeFtpServerWidget::StopFtpServer()
{
    // The global is cleared before the delete, so code reached while the server is being destroyed
    // already sees no server. With no server this deletes null, which does nothing.
    FtpServer* server = g_server;
    g_server = nullptr;
    delete server;
}

bool ZeFtpServerWidget::IsFtpServerRunning()
{
    // True for any server object, including one kept after it failed to listen.
    return g_server != nullptr;
}

FtpServer* ZeFtpServerWidget::CurrentServer()
{
    return g_server;
}
