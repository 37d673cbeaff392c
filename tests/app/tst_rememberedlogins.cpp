#include <QtTest>

#include "helpers/MainWindowLogin.h"

using namespace MainWindowLogin;

// The main window's remembered passwords and the user's files it writes: passwords lost, replaced
// or forgotten with the role's, a file that cannot be written, and a second client on the same
// data that writes nothing.
class tst_RememberedLogins : public Fixture
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!Start())
            QSKIP("The simulated cameras are not part of this build.");
    }
    void init() { TVNCustomTest::Reset(); }
    void cleanup() { Close(); }

    // Remembered passwords lost at start are said in the login panel, whatever took them: a key
    // whose bytes changed (set aside), a key file that was deleted (a new one is made, nothing
    // is set aside), a damaged file of remembered logins (set aside).
    void rememberedPasswordLostIsSaid_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<int>("keysAside");
        QTest::addColumn<int>("filesAside");
        QTest::addColumn<QString>("why");
        QTest::newRow("key bytes changed") << "key bytes" << 1 << 0 << "The key of the remembered passwords was damaged";
        QTest::newRow("key deleted") << "key deleted" << 0 << 0 << "The key of the remembered passwords was missing";
        QTest::newRow("file damaged") << "file" << 0 << 1 << "The file of remembered logins was damaged; it was kept as ";
    }
    void rememberedPasswordLostIsSaid()
    {
        QFETCH(QString, damage);
        QFETCH(int, keysAside);
        QFETCH(int, filesAside);
        QFETCH(QString, why);
        const QDir data(ZRNInterface::programDataPath());
        const auto aside = [&](const char* pattern) { return data.entryList({QLatin1String(pattern)}, QDir::Files); };
        const auto tidy = qScopeGuard([&] {
            for (const QString& name : aside("LocalLoginInfo.*.damaged-*"))
                QFile::remove(data.filePath(name));
        });
        LocalLoginInfo* logins = LocalLoginInfo::GetInstance();
        QVERIFY(logins->SetLoginPasswordFromString(QStringLiteral("SIM0000001"), QStringLiteral("admin123"), 1));
        QVERIFY(logins->SaveLoginInfo());
        QFile file(damage == "file" ? LocalLoginInfo::FilePath() : LocalLoginInfo::SecretFilePath());
        if (damage == "key deleted") {
            QVERIFY(file.remove());
        } else {
            QVERIFY(file.open(QIODevice::ReadWrite));
            QByteArray bytes = file.readAll();
            for (int i = 20; i < 28; ++i)
                bytes[i] = char(bytes.at(i) ^ 0x5A);
            QVERIFY(file.seek(0));
            QCOMPARE(file.write(bytes), qint64(bytes.size()));
            file.close();
        }
        // The start of the client.
        LocalLoginInfo::DestroyInstance();
        LocalLoginInfo::GetInstance()->LoadLoginInfo();
        QCOMPARE(aside("LocalLoginInfo.key.damaged-*").size(), keysAside);
        QCOMPARE(aside("LocalLoginInfo.bin.damaged-*").size(), filesAside);

        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        QString word;
        QString tip;
        QString typed = QStringLiteral("<none>");
        bool loggedIn = false;
        withLoginPanel(w, [&](YdLoginOptWidget* panel) {
            word = panel->ErrorLabel()->text();
            tip = panel->ErrorLabel()->toolTip();
            typed = panel->PasswordEdit()->text();
            loggedIn = logIn(panel, "admin123");
        });
        QCOMPARE(word, QString("Remembered password lost: enter it again."));
        QVERIFY2(tip.startsWith(why), qPrintable(tip));
        QCOMPARE(typed, QString());
        QVERIFY(loggedIn);
        QCOMPARE(aside("LocalLoginInfo.key.damaged-*").size(), keysAside);
    }

    // Switch Role remembers the new role's password once the camera took it (replacing one it may
    // no longer take); the other roles keep theirs.
    void switchRoleRemembersTheNewRolesPassword_data()
    {
        QTest::addColumn<QString>("before");   // Technician's remembered password before the switch
        QTest::newRow("not remembered") << "";
        QTest::newRow("remembered, outdated") << "tech0000";
    }
    void switchRoleRemembersTheNewRolesPassword()
    {
        QFETCH(QString, before);
        forgetRememberedLogins();
        if (!before.isEmpty()) {
            QVERIFY(LocalLoginInfo::GetInstance()->SetLoginPasswordFromString(QStringLiteral("SIM0000001"), before, 2));
            QVERIFY(LocalLoginInfo::GetInstance()->SetLastLoginRole("SIM0000001", 1));
        }
        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        const QString serial = logInAs(w, 1, QStringLiteral("admin123"), true);
        QCOMPARE(serial, QStringLiteral("SIM0000001"));
        answerSwitchRole(QStringLiteral("Technician"), QStringLiteral("tech1234"));
        w.FindMenuAction(VextraClient::ActSwitchRole)->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(int(YdUtilInteface::GetLoginRole(-1)), int(USER_ROLE_TECHNICIAN), 20000);
        QCOMPARE(rememberedPassword(serial, 2), QStringLiteral("tech1234"));
        QCOMPARE(rememberedPassword(serial, 1), QStringLiteral("admin123"));
        // Kept in the file: the next start finds it.
        LocalLoginInfo::DestroyInstance();
        QVERIFY(LocalLoginInfo::GetInstance()->LoadLoginInfo());
        QCOMPARE(rememberedPassword(serial, 2), QStringLiteral("tech1234"));
        QCOMPARE(LocalLoginInfo::GetInstance()->GetLastLoginRole("SIM0000001"), 2);
    }

    // A changed password is forgotten for the role it was changed for, even when the login did not
    // remember it; the other roles' remembered passwords stay.
    void passwordChangeForgetsOnlyThatRole()
    {
        forgetRememberedLogins();
        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        const QString serial = logInAs(w, 1, QStringLiteral("admin123"), true);
        QCOMPARE(serial, QStringLiteral("SIM0000001"));
        QVERIFY(!rememberedPassword(serial, 1).isEmpty());
        YdListenManager::Instance()->Broadcast(YD_MSG_REQ_LOGOUT_CURRENT_CAMERA, nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(YdControlManager::Instance()->GetDevice(1) == nullptr, 20000);
        QCOMPARE(logInAs(w, 2, QStringLiteral("tech1234"), false), serial);
        QCOMPARE(int(YdUtilInteface::GetLoginRole(-1)), int(USER_ROLE_TECHNICIAN));
        TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* window) {
            auto* dialog = static_cast<ModifyPassword*>(window);
            QTest::keyClicks(dialog->OldEdit(), QStringLiteral("tech1234"));
            QTest::keyClicks(dialog->NewEdit(), QStringLiteral("Tech5678"));
            QTest::keyClicks(dialog->ConfirmEdit(), QStringLiteral("Tech5678"));
            dialog->cOnOKClicked();
            // the check and the change are the dialog's work, under its loading window
            QXK_WAIT_FOR(dialog->Work() == nullptr, "the password change's end", 20000);
            return -1;
        });
        w.FindMenuAction(VextraClient::ActChangePassword)->trigger();
        QVERIFY(!TVNCustomTest::Messages().isEmpty());
        QCOMPARE(TVNCustomTest::Messages().last().text, QStringLiteral("Change password success! Please login again"));
        QCOMPARE(rememberedPassword(serial, 1), QStringLiteral("admin123"));
        QCOMPARE(rememberedPassword(serial, 2), QString());
    }

    // A remembered password that cannot be written is said when it happens, with the system's
    // reason, not found missing at the next start.
    void rememberedPasswordNotWrittenIsSaid()
    {
        forgetRememberedLogins();
        const QString path = LocalLoginInfo::FilePath();
        const auto tidy = qScopeGuard([&] {
            QDir(path).removeRecursively();
            forgetRememberedLogins();
        });
        // Where the file should go there is a folder: the write fails, for root too.
        QFile::remove(path);
        QVERIFY(QDir().mkpath(path));
        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        const QString serial = logInAs(w, 1, QStringLiteral("admin123"), true);
        QCOMPARE(serial, QStringLiteral("SIM0000001"));
        QVERIFY2(QTest::qWaitFor([] { return !messagesContaining("remembered logins").isEmpty(); }, 5000),
                 "the message about the remembered login that was not written");
        const QList<TVNCustomTest::MessageRecord> said = messagesContaining("remembered logins");
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().text.startsWith(QString("The remembered logins could not be saved to %1: ")
                                                  .arg(QDir::toNativeSeparators(path))),
                 qPrintable(said.first().text));
        QVERIFY2(!said.first().text.contains("Unknown error"), qPrintable(said.first().text));
        QVERIFY2(said.first().text.endsWith(".\nA password remembered or forgotten now counts only until the client is "
                                            "closed."),
                 qPrintable(said.first().text));
        // It still counts for this session.
        QCOMPARE(rememberedPassword(serial, 1), QStringLiteral("admin123"));
    }

    // A second client on the same user's folders and the same simulated cameras' data (another
    // window of the user): it says so at start and writes none of it, so that nothing it changes
    // undoes what the first client changed; its own changes count while it runs.
    void secondClientOnTheSameDataWritesNothing()
    {
        QTemporaryDir cameras;
        QVERIFY(QLocalCfg::GetInstance()->SaveCfg());
        QLocalCfg::DestroyInstance();
        ClientDataLock::Release();
        const auto tidy = qScopeGuard([] {
            qunsetenv("YDSIM_DATA");
            YdSimWorld::Instance().Reset();
            QLocalCfg::DestroyInstance();
            ClientDataLock::Release();
            forgetRememberedLogins();
        });
        // The first client holds them.
        SysPort::FolderLock settingsHeld(ZRNInterface::programDataPath());
        SysPort::FolderLock dataHeld(ZRNInterface::userDataPath());
        SysPort::FolderLock camerasHeld(cameras.path());
        QVERIFY(settingsHeld.Acquire() && dataHeld.Acquire() && camerasHeld.Acquire());
        qputenv("YDSIM_DATA", cameras.path().toLocal8Bit());
        YdSimWorld::Instance().Restart();
        const auto contents = [](const QString& path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
        };
        const QByteArray settings = contents(QLocalCfg::CfgFilePath());
        const QByteArray logins = contents(LocalLoginInfo::FilePath());

        QVERIFY(QLocalCfg::GetInstance() != nullptr);
        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        QVERIFY2(QTest::qWaitFor([&] { return !TVNCustomTest::Messages().isEmpty(); }, 5000), "the notice of the data in use");
        const QString said = TVNCustomTest::Messages().first().text;
        QVERIFY2(said.startsWith(QString("Another QX-Kavrin window is using this user's settings and data (%1, %2).\n")
                                     .arg(QDir::toNativeSeparators(ZRNInterface::programDataPath()),
                                          QDir::toNativeSeparators(ZRNInterface::userDataPath()))),
                 qPrintable(said));
        QVERIFY2(said.contains(QString("\n\nThe simulated cameras' data in %1 is in use by another client.\n")
                                   .arg(QDir::toNativeSeparators(cameras.path()))),
                 qPrintable(said));

        TVNCustomTest::Reset();
        const QString serial = logInAs(w, 1, QStringLiteral("admin123"), true);
        QCOMPARE(serial, QStringLiteral("SIM0000001"));
        IYdDeviceControl* camera = YdControlManager::Instance()->GetDevice(YdUtilInteface::GetCurrentCameraIndex());
        QVERIFY(camera != nullptr);
        QVERIFY(camera->SetIntValue("LineBackTime", 42));
        QLocalCfg::GetInstance()->SetAddCameraIP(QStringLiteral("127.1.1.77"));
        QVERIFY(!QLocalCfg::GetInstance()->SaveCfg());
        QCoreApplication::processEvents();
        // Nothing written, and nothing more to say than at start.
        QVERIFY2(TVNCustomTest::Messages().isEmpty(), qPrintable(TVNCustomTest::Messages().value(0).text));
        QCOMPARE(contents(QLocalCfg::CfgFilePath()), settings);
        QCOMPARE(contents(LocalLoginInfo::FilePath()), logins);
        QCOMPARE(QDir(cameras.path()).entryList({"SIM*"}, QDir::Files), QStringList());
        // What this window changed counts while it runs.
        QCOMPARE(rememberedPassword(serial, 1), QStringLiteral("admin123"));
        QCOMPARE(QLocalCfg::GetInstance()->GetAddCameraIP(), QStringLiteral("127.1.1.77"));
    }

    // A setting the user changes reaches the file at once; when the disk refuses it the user is
    // told with the system's reason, and the setting still applies.
    void settingThatCannotBeWrittenIsSaid()
    {
        QLocalCfg* cfg = QLocalCfg::GetInstance();
        QVERIFY(cfg->SaveCfg());
        const auto tidy = qScopeGuard([cfg] {
            LocalFileWriter::FailNextWriteAt(LocalFileWriter::FailNone);
            for (const QString& key : cfg->GetStayTopCameras())
                cfg->SetStayTopCamera(key, false);
            cfg->SaveCfg();
        });
        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        QString serial;
        QString said;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* dialog) {
            auto* login = qobject_cast<YdLoginWindow*>(dialog);
            YdDeviceTree* tree = login != nullptr ? login->DeviceOptWidget()->DeviceTree() : nullptr;
            QTreeWidgetItem* item = tree != nullptr ? tree->findCameraItem(2) : nullptr;
            if (item == nullptr)
                return 0;
            serial = tree->getCameraSerial(item);
            tree->scrollToItem(item);
            const QPoint pos = tree->visualItemRect(item).center();
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, pos);
            // The disk is full when the camera is pinned.
            LocalFileWriter::FailNextWriteAt(LocalFileWriter::FailFlush);
            TVNCustomTest::PushMenuAnswer(int(YdDeviceOptWidget::ActStayTop));
            QContextMenuEvent event(QContextMenuEvent::Mouse, pos, tree->viewport()->mapToGlobal(pos));
            QApplication::sendEvent(tree->viewport(), &event);
            if (QTest::qWaitFor([] { return !TVNCustomTest::Messages().isEmpty(); }, 5000))
                said = TVNCustomTest::Messages().first().text;
            return 0;
        });
        w.ShowLoginWindow();
        QVERIFY(!serial.isEmpty());
        QCOMPARE(said, QString("The changed setting could not be saved to %1: %2.\nIt applies until the client is closed.")
                           .arg(QDir::toNativeSeparators(QLocalCfg::CfgFilePath()),
                                QString::fromLocal8Bit(std::strerror(ENOSPC))));
        QCOMPARE(TVNCustomTest::Messages().size(), 1);
        QVERIFY(cfg->GetStayTopCameras().contains(serial));
        QVERIFY(!QSettings(QLocalCfg::CfgFilePath(), QSettings::IniFormat).value("StayTop/Cameras").toString().contains(serial));
    }
};

QTEST_MAIN(tst_RememberedLogins)
#include "tst_rememberedlogins.moc"
