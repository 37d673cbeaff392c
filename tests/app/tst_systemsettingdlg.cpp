/*
 * Checks SystemSettingDlg against the real LocalConfig.ini and the autostart entry, with
 * XDG_CONFIG_HOME pointed at a temporary folder. Before each test, init drops the QLocalCfg
 * singleton and deletes both files, so every test starts from defaults. RunDialog queues an exec
 * answer that edits the controls and clicks OK or Cancel. The tests then compare the singleton,
 * the file read with a separate QSettings, the entry and the messages TVNCustomTest recorded.
 * Several tests put folders, links, named pipes or read-only modes in a file's place and undo them
 * with scope guards.
 */
#include <QtTest/QtTest>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>

#include "AutoStart.h"
#include "OwnFile.h"
#include "QLocalCfg.h"
#include "SystemSettingDlg.h"
#include "TVNCustomCheckBox.h"
#include "TVNCustomComboBox.h"
#include "TVNCustomLineEdit.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomSpinBox.h"
#include "TVNCustomTest.h"

// System settings: what OK stores in LocalConfig.ini and the autostart entry it keeps.
class TestSystemSettingDlg : public QObject
{
    Q_OBJECT

    QTemporaryDir m_xdg;

    // This returns a new QSettings that reads the file on disk, not the singleton. Callers own it
    // and hold it in a QScopedPointer.
    static QSettings* File() { return new QSettings(QLocalCfg::CfgFilePath(), QSettings::IniFormat); }
    static QString EntryPath() { return SysPort::AutoStart::EntryPath(SystemSettingDlg::AutoStartName()); }

    // Runs the dialog; edit changes its controls, then OK (true) or Cancel is clicked.
    static int RunDialog(std::function<void(SystemSettingDlg*)> edit, bool ok)
    {
        // The callback runs in place of the dialog's modal loop. The tests expect exec to give 1
        // after OK and 0 after Cancel, so the clicked button decides the result, not the -1
        // returned here.
        TVNCustomTest::PushExecAnswer([edit, ok](TVNCustomMainWindow* w) {
            SystemSettingDlg* dialog = qobject_cast<SystemSettingDlg*>(w);
            // edit may be empty (nullptr), and then only the button is clicked.
            if (edit)
                edit(dialog);
            QTest::mouseClick(ok ? w->cOKButton() : w->cCancelButton(), Qt::LeftButton);
            return -1;
        });
        SystemSettingDlg dialog;
        return dialog.exec();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_xdg.isValid());
        // XDG_CONFIG_HOME is set before any entry path is asked for. The autostart tests later
        // change the permissions of this temporary folder and restore them to 0700.
        qputenv("XDG_CONFIG_HOME", m_xdg.path().toUtf8());
        TVNCustomTest::Enable();
        TVNCustomTest::UseFixedFont();
    }

    // The singleton is destroyed before the file is deleted, so GetInstance reads a missing file
    // and starts from defaults. It is called again at once so every test has one.
    void init()
    {
        TVNCustomTest::Reset();
        QLocalCfg::DestroyInstance();
        QFile::remove(QLocalCfg::CfgFilePath());
        QFile::remove(EntryPath());
        QVERIFY(QLocalCfg::GetInstance());
    }

    void opensWithStoredValues()
    {
        QLocalCfg* cfg = QLocalCfg::GetInstance();
        // The entry is written as well as the stored flag. The switch shows whether the client's
        // entry is really there, not what was stored.
        QVERIFY(SysPort::AutoStart::SetEntry(SystemSettingDlg::AutoStartName(), SystemSettingDlg::AutoStartProgram()));
        cfg->SetAutoStart(true);
        cfg->SetCameraStartMode(1);
        cfg->SetResultOKColor("#112233");
        cfg->SetResultFontSize(33);
        cfg->SetResultTransparency(70);
        SystemSettingDlg dialog;
        QVERIFY(dialog.AutoStartBox()->isChecked());
        QCOMPARE(dialog.StartModeBox()->currentIndex(), 1);
        QCOMPARE(dialog.StartModeBox()->currentText(), QString("Run Continuously"));
        QCOMPARE(dialog.OKColorEdit()->text(), QString("#112233"));
        QCOMPARE(dialog.NGColorEdit()->text(), QString("#FF0000"));
        // Opened with these values, the OK colour field is read-only while the NG field can be
        // edited.
        QVERIFY(dialog.OKColorEdit()->isReadOnly());
        QVERIFY(!dialog.NGColorEdit()->isReadOnly());
        QCOMPARE(dialog.FontSizeBox()->value(), 33);
        QCOMPARE(dialog.FontSizeBox()->minimum(), 6);
        QCOMPARE(dialog.FontSizeBox()->maximum(), 100);
        QCOMPARE(dialog.TransparencyBox()->minimum(), 20);
        QCOMPARE(dialog.TransparencyBox()->maximum(), 80);
        QCOMPARE(dialog.size(), QSize(450, 520));
    }

    void okStoresAndCreatesAutostart()
    {
        const int result = RunDialog([](SystemSettingDlg* d) {
            // Clicking the centre of the box toggles it. After init there is no entry, so the box
            // goes from unticked to ticked.
            QTest::mouseClick(d->AutoStartBox(), Qt::LeftButton, Qt::NoModifier, d->AutoStartBox()->rect().center());
            d->StartModeBox()->setCurrentIndex(2);
            // Selecting all first makes the typed text replace the old colour rather than be added
            // to it.
            d->NGColorEdit()->selectAll();
            QTest::keyClicks(d->NGColorEdit(), "#AA00BB");
            d->FontSizeBox()->setValue(20);
            d->TransparencyBox()->setValue(30);
        }, true);
        QCOMPARE(result, 1);

        QLocalCfg* cfg = QLocalCfg::GetInstance();
        QVERIFY(cfg->GetAutoStart());
        QCOMPARE(cfg->GetCameraStartMode(), 2);
        QScopedPointer<QSettings> file(File());
        QCOMPARE(file->value("SystemSettings/AutoStart").toBool(), true);
        // The OK colour was not edited, so the file holds the default #0DE10D.
        QCOMPARE(file->value("SystemSettings/ResultOKColor").toString(), QString("#0DE10D"));
        QCOMPARE(file->value("SystemSettings/ResultNGColor").toString(), QString("#AA00BB"));
        QCOMPARE(file->value("SystemSettings/ResultFontSize").toInt(), 20);
        QCOMPARE(file->value("SystemSettings/ResultTransparency").toInt(), 30);
        // Everything the dialog applies is in the file at once, the start mode too.
        QCOMPARE(file->value("SystemSettings/CameraStartMode").toInt(), 2);

        QVERIFY(QFile::exists(EntryPath()));
        QCOMPARE(SysPort::AutoStart::Entry(SystemSettingDlg::AutoStartName()), SystemSettingDlg::AutoStartProgram());
        // The entry starts the launcher of the application folder, as ./run.sh does.
        QCOMPARE(SystemSettingDlg::AutoStartProgram(), QCoreApplication::applicationDirPath() + "/QX-Kavrin.sh");
        QVERIFY(QFileInfo(SystemSettingDlg::AutoStartProgram()).isExecutable());
    }

    // A save that fails is said with the reason: a file where the settings folder should be, a
    // settings file that could not be read at start (a folder, a link to a device or a named pipe
    // in its place).
    void failedSaveIsReported_data()
    {
        // In the unreadable column, "" means the settings folder itself is replaced by a file
        // after the start. The other values say what sits in the file's place before the start
        // reads it.
        QTest::addColumn<QString>("unreadable");   // what stands in the file's place ("" the folder is a file)
        QTest::addColumn<QString>("reason");
        // The reasons come from strerror so the expected text matches the platform's own wording
        // for ENOTDIR and EISDIR.
        QTest::newRow("folder is a file") << "" << QString::fromLocal8Bit(std::strerror(ENOTDIR));
        QTest::newRow("a folder in the file's place") << "folder" << QString::fromLocal8Bit(std::strerror(EISDIR));
        QTest::newRow("a link to /dev/null") << "null" << "Not a regular file but a link to /dev/null";
        QTest::newRow("a named pipe") << "fifo" << "Not a regular file but a named pipe";
    }
    void failedSaveIsReported()
    {
        QFETCH(QString, unreadable);
        QFETCH(QString, reason);
        const QString file = QLocalCfg::CfgFilePath();
        const QString folder = QFileInfo(file).absolutePath();
        // The guard undoes whichever shape was made. A file at the folder's place is removed. A
        // real folder at the file's place is removed with its content, but a link is removed as a
        // file. Then the folder is created again.
        const auto tidy = qScopeGuard([&] {
            QLocalCfg::DestroyInstance();
            if (QFileInfo(folder).isFile())
                QFile::remove(folder);
            if (QFileInfo(file).isDir() && !QFileInfo(file).isSymLink())
                QDir(file).removeRecursively();
            else
                QFile::remove(file);
            QDir().mkpath(folder);
        });
        // For the unreadable kinds, the singleton is rebuilt so it meets the folder, link or pipe
        // when it reads at start. In the "" row, the file read at init stays loaded, and only the
        // save meets the blocked folder.
        if (!unreadable.isEmpty()) {
            QLocalCfg::DestroyInstance();
            QFile::remove(file);
            if (unreadable == "folder")
                QVERIFY(QDir().mkpath(file));
            else if (unreadable == "null")
                QVERIFY(QFile::link("/dev/null", file));
            else
                QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
            QVERIFY(QLocalCfg::GetInstance());
        } else {
            QVERIFY(QDir(folder).removeRecursively());
            QFile blocker(folder);
            // Opening for writing creates an empty file at the folder's path, so writing the
            // settings file fails with ENOTDIR.
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        RunDialog([](SystemSettingDlg* d) { d->FontSizeBox()->setValue(21); }, true);

        const QList<TVNCustomTest::MessageRecord> messages = TVNCustomTest::Messages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().kind, QString("error"));
        const QString expected =
            !unreadable.isEmpty()
                ? QString("The settings could not be saved: the settings file %1 could not be read at start (%2) and is "
                          "left as it is.")
                      .arg(QDir::toNativeSeparators(file), reason)
                : QString("The settings could not be saved to %1: %2.").arg(QDir::toNativeSeparators(file), reason);
        // Each failure text ends with the same second line, and the new value stays in memory (21
        // here).
        QCOMPARE(messages.first().text, expected + "\nThey apply until the client is closed.");
        QCOMPARE(QLocalCfg::GetInstance()->GetResultFontSize(), 21);
    }

    // A settings file the user made read-only was read at start: OK says it is read-only and was
    // not written, not that it could not be read.
    void readOnlySettingsFileSaidAsReadOnly()
    {
        const QString file = QLocalCfg::CfgFilePath();
        QLocalCfg* cfg = QLocalCfg::GetInstance();
        cfg->SetResultFontSize(30);
        QVERIFY(cfg->SaveCfg());
        QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0444), 0);
        const auto tidy = qScopeGuard([file] {
            QLocalCfg::DestroyInstance();
            ::chmod(QFile::encodeName(file).constData(), 0600);
            QFile::remove(file);
        });
        QLocalCfg::DestroyInstance();
        QVERIFY(QLocalCfg::GetInstance());
        QCOMPARE(QLocalCfg::GetInstance()->GetResultFontSize(), 30);
        // The bytes are taken before OK; the lambda gives an empty array if the file cannot be
        // opened.
        const QByteArray before = [&file] {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        // Messages recorded so far are cleared so only OK's message is counted.
        TVNCustomTest::ClearMessages();
        RunDialog([](SystemSettingDlg* d) { d->FontSizeBox()->setValue(21); }, true);
        const QList<TVNCustomTest::MessageRecord> messages = TVNCustomTest::Messages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().text,
                 QString("The settings could not be saved: the settings file %1 is read-only, and was read at start but not "
                         "written.\nThey apply until the client is closed.")
                     .arg(QDir::toNativeSeparators(file)));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &info), 0);
        // The low twelve mode bits must still be 0444, so the save did not restore write
        // permission.
        QCOMPARE(int(info.st_mode & 07777), 0444);
    }

    void autostartAlreadyRightIsNotRewritten()
    {
        QVERIFY(SysPort::AutoStart::SetEntry(SystemSettingDlg::AutoStartName(), SystemSettingDlg::AutoStartProgram()));
        QFile entry(EntryPath());
        QVERIFY(entry.open(QIODevice::Append));
        // The marker is appended to an entry that already starts the right program. It surviving
        // OK shows the entry was not written again.
        entry.write("X-Marker=kept\n");
        entry.close();
        QLocalCfg::GetInstance()->SetAutoStart(true);

        QCOMPARE(RunDialog(nullptr, true), 1);
        QVERIFY(entry.open(QIODevice::ReadOnly));
        QVERIFY(entry.readAll().contains("X-Marker=kept"));
    }

    // Auto Launch shows what is true at every opening: the entry there and the client's, not
    // what was stored. An entry that cannot be written is said, and nothing claims it is on.
    void autoLaunchShowsWhatIsTrue_data()
    {
        // An empty reason means the row expects Auto Launch to end up on; a reason is the expected
        // failure text.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");   // empty: switched on
        QTest::newRow("written") << "" << "";
        QTest::newRow("another user's link for the autostart folder in a shared folder")
            << "their link" << "A link of another user in a folder others may write, which is not followed";
        QTest::newRow("a named pipe in the entry's place") << "pipe" << "Not a regular file but a named pipe";
        QTest::newRow("the autostart folder read-only") << "read-only" << "Permission denied";
        QTest::newRow("stored on, no entry") << "stored" << "";
        QTest::newRow("stored on, another program's entry") << "other program" << "";
        // The client's entry, switched off by hand or by the desktop: it starts nothing, so it shows
        // off, and ticking it writes it on once the user said the changed entry may be replaced.
        QTest::newRow("the client's entry hidden by the desktop") << "Hidden=true" << "";
        QTest::newRow("the client's entry disabled by the desktop") << "X-GNOME-Autostart-enabled=false" << "";
    }
    void autoLaunchShowsWhatIsTrue()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        // The read-only row is skipped for root, since root can write in a read-only folder.
        if (kind == "read-only" && ::geteuid() == 0)
            QSKIP("root writes in a read-only folder");
        const QString folder = QFileInfo(EntryPath()).absolutePath();
        QTemporaryDir elsewhere;
        QVERIFY(elsewhere.isValid());
        // The guard clears the owner seam, returns the config home to 0700 (it may have been made
        // 01777) and gives the folder back its owner permissions. It then removes the folder if it
        // is a link, and removes the entry.
        const auto tidy = qScopeGuard([this, folder] {
            SysPort::OwnFile::SetOwnerSeam({});
            ::chmod(QFile::encodeName(m_xdg.path()).constData(), 0700);
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            if (QFileInfo(folder).isSymLink())
                QFile::remove(folder);
            QFile::remove(EntryPath());
        });
        QDir().mkpath(folder);
        // The autostart folder becomes a link in a sticky, world-writable config home. The seam
        // reports owner 4242 for that path only, so the link looks like another user's, while
        // every other path keeps its real owner.
        if (kind == "their link") {
            QVERIFY(QDir(folder).removeRecursively());
            QCOMPARE(::chmod(QFile::encodeName(m_xdg.path()).constData(), 01777), 0);
            QVERIFY(QFile::link(elsewhere.path(), folder));
            SysPort::OwnFile::SetOwnerSeam([folder](const QString& path, unsigned owner) { return path == folder ? 4242u : owner; });
        } else if (kind == "pipe") {
            QCOMPARE(::mkfifo(QFile::encodeName(EntryPath()).constData(), 0600), 0);
        } else if (kind == "read-only") {
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        } else if (kind.contains('=')) {
            QVERIFY(SysPort::AutoStart::SetEntry(SystemSettingDlg::AutoStartName(), SystemSettingDlg::AutoStartProgram()));
            QFile entry(EntryPath());
            QVERIFY(entry.open(QIODevice::Append));
            entry.write(kind.toUtf8() + "\n");
            entry.close();
            QLocalCfg::GetInstance()->SetAutoStart(true);
        } else if (kind == "stored" || kind == "other program") {
            if (kind == "other program")
                QVERIFY(SysPort::AutoStart::SetEntry(SystemSettingDlg::AutoStartName(), "/opt/other/program"));
            QLocalCfg::GetInstance()->SetAutoStart(true);
            SystemSettingDlg dialog;
            QVERIFY(!dialog.AutoStartBox()->isChecked());
            return;
        }
        // Every remaining row opens unticked, is ticked and is confirmed with OK.
        QCOMPARE(RunDialog([](SystemSettingDlg* d) {
                     QVERIFY(!d->AutoStartBox()->isChecked());
                     QTest::mouseClick(d->AutoStartBox(), Qt::LeftButton, Qt::NoModifier, d->AutoStartBox()->rect().center());
                 }, true),
                 1);
        const QList<TVNCustomTest::MessageRecord> messages = TVNCustomTest::Messages();
        QScopedPointer<QSettings> file(File());
        if (reason.isEmpty()) {
            // The replace question (answered yes) for an entry changed since the client wrote it.
            QCOMPARE(messages.size(), kind.contains('=') ? 1 : 0);
            if (kind.contains('='))
                QCOMPARE(messages.first().kind, QString("ask"));
            QVERIFY(QLocalCfg::GetInstance()->GetAutoStart());
            QCOMPARE(file->value("SystemSettings/AutoStart").toBool(), true);
        } else {
            QCOMPARE(messages.size(), 1);
            QCOMPARE(messages.first().kind, QString("error"));
            QCOMPARE(messages.first().text,
                     QString("Auto Launch could not be switched on: the entry %1 could not be written: %2.\n"
                             "The client will not start with the session.")
                         .arg(QDir::toNativeSeparators(EntryPath()), reason));
            // After the failure, both the singleton and the file say off, so nothing claims Auto
            // Launch is on.
            QVERIFY(!QLocalCfg::GetInstance()->GetAutoStart());
            QCOMPARE(file->value("SystemSettings/AutoStart").toBool(), false);
            // The folder the link points at stays empty, so nothing was written through the link.
            QCOMPARE(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        }
        // Opened again, the switch shows what is true.
        SystemSettingDlg again;
        // A fresh dialog must show on exactly in the rows without a reason.
        QCOMPARE(again.AutoStartBox()->isChecked(), reason.isEmpty());
    }

    // An OK acts on the autostart entry only when Auto Launch was changed: with only the font
    // size changed, whatever stands at the entry's place stays as it is (an entry written by hand,
    // one that starts the user's own script, one switched off, a named pipe), and no box comes.
    void autoLaunchUntouchedLeavesTheEntry_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("an entry starting the user's own script") << "script";
        QTest::newRow("the client's entry switched off by hand") << "Hidden=true";
        QTest::newRow("the client's entry") << "own";
        QTest::newRow("a named pipe") << "pipe";
    }
    void autoLaunchUntouchedLeavesTheEntry()
    {
        QFETCH(QString, kind);
        const QString path = EntryPath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        const auto tidy = qScopeGuard([path] { QFile::remove(path); });
        // A named pipe is made directly. For the other kinds an entry is written, starting either
        // a script in the home folder or the client's launcher, and the '=' kind is then switched
        // off by an appended line.
        if (kind == "pipe") {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
            QVERIFY(SysPort::AutoStart::SetEntry(SystemSettingDlg::AutoStartName(),
                                                 kind == "script" ? QDir::homePath() + "/bin/start-kavrin.sh"
                                                                  : SystemSettingDlg::AutoStartProgram()));
            if (kind.contains('=')) {
                QFile entry(path);
                QVERIFY(entry.open(QIODevice::Append));
                entry.write(kind.toUtf8() + "\n");
            }
        }
        const auto bytes = [path] {
            QFile f(path);
            // For anything that is not a regular file, the string "not a file" is used instead of
            // reading it. Opening a named pipe for reading would block with no writer.
            return QFileInfo(path).isFile() && f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("not a file");
        };
        const QByteArray before = bytes();
        QCOMPARE(RunDialog([](SystemSettingDlg* d) { d->FontSizeBox()->setValue(31); }, true), 1);
        QCOMPARE(TVNCustomTest::Messages().size(), 0);
        QCOMPARE(QLocalCfg::GetInstance()->GetResultFontSize(), 31);
        struct stat info {};
        // lstat does not follow a link. The pipe row must still be a pipe, and every other row
        // must not have become one.
        QCOMPARE(::lstat(QFile::encodeName(path).constData(), &info), 0);
        QCOMPARE(S_ISFIFO(info.st_mode), kind == "pipe");
        QCOMPARE(bytes(), before);
        // Only the client's own, unchanged entry counts as Auto Launch on. The stored flag follows
        // what the dialog found when it opened.
        QCOMPARE(QLocalCfg::GetInstance()->GetAutoStart(), kind == "own");
    }

    // Auto Launch changed where the entry is not the one the client wrote (another program's, or
    // the client's changed by hand): the entry is replaced or removed only once the user says so,
    // and the setting keeps what is true. The client's own entry is removed without a question.
    void autoLaunchChangedOverAnEntryNotTheClients_data()
    {
        QTest::addColumn<QString>("kind");
        // An answer of -1 queues nothing, and the row expects no question to be asked.
        QTest::addColumn<int>("answer");       // 1 yes, 0 no; -1 no question
        QTest::addColumn<bool>("on");          // Auto Launch after the OK
        QTest::newRow("ticked over another program's entry, replaced") << "other" << 1 << true;
        QTest::newRow("ticked over another program's entry, kept") << "other" << 0 << false;
        QTest::newRow("unticked, the client's entry changed by hand, removed") << "changed" << 1 << false;
        QTest::newRow("unticked, the client's entry changed by hand, kept") << "changed" << 0 << true;
        QTest::newRow("unticked, the client's own entry") << "own" << -1 << false;
    }
    void autoLaunchChangedOverAnEntryNotTheClients()
    {
        QFETCH(QString, kind);
        QFETCH(int, answer);
        QFETCH(bool, on);
        const QString path = EntryPath();
        const QString other = QDir::homePath() + "/bin/start-kavrin.sh";
        QVERIFY(SysPort::AutoStart::SetEntry(SystemSettingDlg::AutoStartName(),
                                             kind == "other" ? other : SystemSettingDlg::AutoStartProgram()));
        if (kind == "changed") {
            QFile entry(path);
            QVERIFY(entry.open(QIODevice::Append));
            entry.write("X-Marker=kept\n");
        }
        QFile read(path);
        QVERIFY(read.open(QIODevice::ReadOnly));
        const QByteArray before = read.readAll();
        read.close();
        // An answer is queued only when a question is expected, so an unexpected question does not
        // find a yes or no waiting.
        if (answer >= 0)
            TVNCustomTest::PushMessageAnswer(answer);
        QCOMPARE(RunDialog([kind](SystemSettingDlg* d) {
                     // At opening, the box is ticked for the client's entry, changed or not, and
                     // unticked for another program's entry.
                     QCOMPARE(d->AutoStartBox()->isChecked(), kind != "other");
                     QTest::mouseClick(d->AutoStartBox(), Qt::LeftButton, Qt::NoModifier, d->AutoStartBox()->rect().center());
                 }, true),
                 1);
        const QList<TVNCustomTest::MessageRecord> messages = TVNCustomTest::Messages();
        QCOMPARE(messages.size(), answer >= 0 ? 1 : 0);
        if (answer >= 0) {
            QCOMPARE(messages.first().kind, QString("ask"));
            QVERIFY2(messages.first().text.startsWith(QString("The autostart entry %1 was not written by QX-Kavrin")
                                                          .arg(QDir::toNativeSeparators(path))),
                     qPrintable(messages.first().text));
        }
        QCOMPARE(SystemSettingDlg::AutoStartIsSet(), on);
        QCOMPARE(QLocalCfg::GetInstance()->GetAutoStart(), on);
        // The entry stays only when the user said no, or when Auto Launch ends up on. For example,
        // the row answering yes over a changed entry ends off with no file.
        const bool kept = answer == 0;
        QCOMPARE(QFile::exists(path), kept || on);
        if (kept) {
            QVERIFY(read.open(QIODevice::ReadOnly));
            QCOMPARE(read.readAll(), before);
        } else if (on) {
            // When replaced and on, the entry must now be the client's own.
            QVERIFY(SystemSettingDlg::AutoStartIsOwn());
        }
    }

    void resetThenCancelChangesNothing()
    {
        QLocalCfg* cfg = QLocalCfg::GetInstance();
        cfg->SetResultOKColor("#010203");
        cfg->SetResultFontSize(40);
        // Reset changes only the dialog's fields. Cancel then leaves the singleton's values, and
        // neither the settings file nor the entry is created.
        QCOMPARE(RunDialog([](SystemSettingDlg* d) { QTest::mouseClick(d->ResetButton(), Qt::LeftButton); }, false), 0);
        QCOMPARE(cfg->GetResultOKColor(), QString("#010203"));
        QCOMPARE(cfg->GetResultFontSize(), 40);
        QVERIFY(!QFile::exists(QLocalCfg::CfgFilePath()));
        QVERIFY(!QFile::exists(EntryPath()));
    }

    void resetTouchesOnlyResultDisplay()
    {
        QLocalCfg* cfg = QLocalCfg::GetInstance();
        QVERIFY(SysPort::AutoStart::SetEntry(SystemSettingDlg::AutoStartName(), SystemSettingDlg::AutoStartProgram()));
        cfg->SetAutoStart(true);
        cfg->SetCameraStartMode(2);
        cfg->SetResultOKColor("#010203");
        cfg->SetResultNGColor("#040506");
        cfg->SetResultFontSize(40);
        cfg->SetResultTransparency(21);
        SystemSettingDlg dialog;
        dialog.show();
        // Reset restores the default colours, font size 14 and transparency 50. It leaves Auto
        // Launch and the start mode as they were loaded.
        QTest::mouseClick(dialog.ResetButton(), Qt::LeftButton);
        QCOMPARE(dialog.OKColorEdit()->text(), QString("#0DE10D"));
        QCOMPARE(dialog.NGColorEdit()->text(), QString("#FF0000"));
        QCOMPARE(dialog.FontSizeBox()->value(), 14);
        QCOMPARE(dialog.TransparencyBox()->value(), 50);
        QVERIFY(dialog.AutoStartBox()->isChecked());
        QCOMPARE(dialog.StartModeBox()->currentIndex(), 2);
    }

    void colourPicking_data()
    {
        QTest::addColumn<bool>("okField");
        QTest::addColumn<QColor>("answer");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("warned");
        QTest::newRow("OK gets a new colour") << true << QColor("#12abef") << "#12ABEF" << false;
        QTest::newRow("NG gets a new colour") << false << QColor("#00ff00") << "#00FF00" << false;
        QTest::newRow("OK same as NG") << true << QColor("#ff0000") << "#0DE10D" << true;
        QTest::newRow("NG same as OK") << false << QColor("#0de10d") << "#FF0000" << true;
        // An invalid QColor queues no colour answer, so the picker yields nothing and the field
        // keeps #0DE10D.
        QTest::newRow("cancelled") << true << QColor() << "#0DE10D" << false;
    }
    void colourPicking()
    {
        QFETCH(bool, okField);
        QFETCH(QColor, answer);
        QFETCH(QString, text);
        QFETCH(bool, warned);
        SystemSettingDlg dialog;
        dialog.show();
        // The colour answer is queued before the click that opens the picker.
        if (answer.isValid())
            TVNCustomTest::PushColorAnswer(answer);
        TVNCustomLineEdit* field = okField ? dialog.OKColorEdit() : dialog.NGColorEdit();
        QTest::mouseClick(field, Qt::LeftButton);
        QCOMPARE(field->text(), text);
        const QList<TVNCustomTest::MessageRecord> messages = TVNCustomTest::Messages();
        QCOMPARE(messages.size(), warned ? 1 : 0);
        if (warned) {
            QCOMPARE(messages[0].kind, QString("warning"));
            QCOMPARE(messages[0].text, QString("The color of OK is the same as the color of NG."));
            QCOMPARE(messages[0].title, QString("Alarm"));
            // A buttons value of 1 means the warning offers OK alone.
            QCOMPARE(messages[0].buttons, 1); // a notice: OK alone
        }
    }

    void typedNonColourIsNotStored()
    {
        // The known value is set so OK with a typed non-colour can be seen to leave both the
        // singleton and the file at #FF0000.
        QLocalCfg::GetInstance()->SetResultNGColor("#FF0000");
        QCOMPARE(RunDialog([](SystemSettingDlg* d) {
            d->NGColorEdit()->selectAll();
            QTest::keyClicks(d->NGColorEdit(), "reddish");
        }, true), 1);
        QCOMPARE(QLocalCfg::GetInstance()->GetResultNGColor(), QString("#FF0000"));
        QScopedPointer<QSettings> file(File());
        QCOMPARE(file->value("SystemSettings/ResultNGColor").toString(), QString("#FF0000"));
    }
};

QTEST_MAIN(TestSystemSettingDlg)
#include "tst_systemsettingdlg.moc"
