// What the start found is said in the first window while it is up: over the login dialog,
// before any login.

#include <QtTest>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

#include "ClientLanguage.h"
#include "QLocalCfg.h"
#include "OwnFile.h"
#include "Registry.h"
#include "SysPortTest.h"
#include "TVNCustomLabel.h"
#include "ZRNInterface.h"
#include "TVNCustomMainWindow.h"
#include "TVNCustomTest.h"
#include "VextraClient.h"
#include "YdLoginWindow.h"
#include "helpers/SimCameras.h"

// Each test builds a VextraClient, calls Init and then ShowAtStart, and judges what the start said
// by reading the messages TVNCustomTest records or by answering the boxes as they come.
// TVNCustomTest::Reset is called before each client is built, so the list holds only what that
// start said.
class tst_StartNotices : public QObject
{
    Q_OBJECT

private slots:
    // The whole test case is skipped, not failed, when SimCameras::StartClientTest returns false.
    void initTestCase()
    {
        if (!SimCameras::StartClientTest())
            QSKIP("The simulated cameras are not part of this build.");
    }

    // A settings file with a key written twice: its notice comes over the login dialog at once,
    // not after a login or after the dialog is closed.
    void damagedSettingsSaidOverTheLoginDialog()
    {
        // The settings are saved first so the file exists and holds a Port line. The singleton is
        // then destroyed so the next GetInstance reads the file as damaged below, not the copy
        // already in memory.
        QVERIFY(QLocalCfg::GetInstance()->SaveCfg());
        QLocalCfg::DestroyInstance();
        QFile file(QLocalCfg::CfgFilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        file.close();
        // The search includes the leading newline, so only a key that begins a line matches, and a
        // key that merely ends in Port does not. The check port > 0 also rejects -1, which means
        // not found.
        const int port = bytes.indexOf("\nPort=");
        QVERIFY2(port > 0, bytes.constData());
        // Inserting after the newline writes the key a second time, just before the existing line.
        // For example, "\nPort=21\n" becomes "\nPort=2121\nPort=21\n". Per the expected notice,
        // the last value is the one used.
        bytes.insert(port + 1, "Port=2121\n");
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
        file.close();

        // The config is read again here, from the file with the key written twice. The notice must
        // still wait until the login dialog is up.
        QVERIFY(QLocalCfg::GetInstance() != nullptr);
        TVNCustomTest::Reset();
        VextraClient w;
        QVERIFY(w.Init());
        w.ShowAtStart();
        QList<TVNCustomTest::MessageRecord> saidWhileUp;
        bool loginUp = false;
        // This callback runs while the login dialog is in its modal loop. It records whether that
        // dialog is the client's own login window and is visible, then waits up to 5 s for a
        // message. A message must come while the dialog is still open.
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* dialog) {
            loginUp = dialog == w.LoginWindow() && dialog->isVisible();
            // On timeout it returns with saidWhileUp left empty, so the QVERIFY2 below fails with
            // its own text.
            if (!QTest::qWaitFor([] { return !TVNCustomTest::Messages().isEmpty(); }, 5000))
                return 0;
            saidWhileUp = TVNCustomTest::Messages();
            return 0;
        });
        // The checks below rely on the exec answer having run by the time ShowLoginWindow returns.
        w.ShowLoginWindow();
        QVERIFY(loginUp);
        QVERIFY2(!saidWhileUp.isEmpty(), "the notice of the damaged settings file while the login dialog is up");
        QVERIFY2(saidWhileUp.first().text.startsWith("The settings file "), qPrintable(saidWhileUp.first().text));
        QVERIFY2(saidWhileUp.first().text.contains("Written more than once in the file; the last value is used: FTP service (Port)."),
                 qPrintable(saidWhileUp.first().text));
        // The notice's parent must be the login window, so the notice sits over it rather than
        // over a hidden main window.
        QCOMPARE(saidWhileUp.first().parent.data(), static_cast<QWidget*>(w.LoginWindow()));
        // Said once.
        QTest::qWait(50);
        // After 50 ms more, the count must not have grown: the notice is not repeated once the
        // login dialog has closed.
        QCOMPARE(TVNCustomTest::Messages().size(), saidWhileUp.size());
        // Any copies named LocalConfig.ini.damaged-* next to the settings file are deleted, so
        // later tests do not find them.
        for (const QString& name : QDir(QFileInfo(QLocalCfg::CfgFilePath()).absolutePath())
                                       .entryList({"LocalConfig.ini.damaged-*"}, QDir::Files))
            QFile::remove(QFileInfo(QLocalCfg::CfgFilePath()).absoluteDir().filePath(name));
    }

    // The refusals of a start in their box on every desktop size, in both languages: each line
    // whole (wrapped within the text's width), the text and its scroll bar within the box, the
    // box on the desktop.
    void startBoxShowsEveryLine_data()
    {
        // There are 3 desktops × 2 languages × 4 refusal counts, which gives 24 rows, named for
        // example "800x600 CH 4 refused".
        QTest::addColumn<QSize>("desktop");
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<int>("refusals");
        for (const QSize& desktop : {QSize(800, 600), QSize(1024, 768), QSize(1366, 768)})
            for (bool chinese : {false, true})
                for (int refusals : {1, 4, 6, 8})
                    QTest::newRow(qPrintable(QStringLiteral("%1x%2 %3 %4 refused")
                                                 .arg(desktop.width())
                                                 .arg(desktop.height())
                                                 .arg(chinese ? "CH" : "ENG")
                                                 .arg(refusals)))
                        << desktop << chinese << refusals;
    }
    // The screen and language are set, a client is started, and refusals are reported. When the
    // start's box opens, the responder measures it, gathers faults and closes the box with 1.
    void startBoxShowsEveryLine()
    {
        QFETCH(QSize, desktop);
        QFETCH(bool, chinese);
        QFETCH(int, refusals);
        const QRect desk(QPoint(0, 0), desktop);
        // The simulated screen gets the same rect for both arguments, with its corner at 0,0. That
        // lets desk.contains test the box's frame directly.
        SysPort::Test::SetScreen(desk, desk);
        QVERIFY(ZRNInterface::setLanguage(chinese ? QStringLiteral("CH") : QStringLiteral("ENG")));
        ClientLanguage::ApplyTranslators();
        // The guard restores the empty screen, English and its translators even when a QVERIFY
        // leaves the test early, so later rows start in English.
        const auto tidy = qScopeGuard([] {
            SysPort::Test::SetScreen(QRect(), QRect());
            ZRNInterface::setLanguage(QStringLiteral("ENG"));
            ClientLanguage::ApplyTranslators();
        });
        TVNCustomTest::Reset();
        VextraClient w;
        QVERIFY(w.Init());
        w.ShowAtStart();
        QStringList faults;
        bool shown = false;
        // QVERIFY cannot be used in a lambda that returns int. So each problem is appended to
        // faults, and all of them are reported together after the box has closed.
        TVNCustomTest::PushMessageResponder([&](TVNCustomMainWindow* box) {
            shown = true;
            if (!QTest::qWaitForWindowExposed(box)) {
                faults << QStringLiteral("the box never shown");
                return 1;
            }
            // Pending events are processed so layouts and geometry have settled before anything is
            // measured.
            QCoreApplication::processEvents();
            // at gives a child's rect in the box's own coordinates, so it can be compared with
            // box->rect().
            const auto at = [box](QWidget* part) { return QRect(part->mapTo(box, QPoint(0, 0)), part->size()); };
            const auto where = [](const QRect& r) {
                return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
            };
            if (!desk.contains(box->frameGeometry()))
                faults << QStringLiteral("the box at %1 off the desktop").arg(where(box->frameGeometry()));
            auto* text = box->findChild<TVNCustomLabel*>(QStringLiteral("cMessageText"));
            if (text == nullptr) {
                faults << QStringLiteral("no text");
                return 1;
            }
            // Word-wrapped text is measured at the label's content width, with a height of 100000
            // so height never constrains the result. A result wider than the content width means
            // some word or path could not be wrapped and would be cut off.
            const QRect lines = text->fontMetrics().boundingRect(QRect(0, 0, text->contentsRect().width(), 100000),
                                                                 Qt::TextWordWrap, text->text());
            if (lines.width() > text->contentsRect().width())
                faults << QStringLiteral("lines %1 px wide in a text %2 px wide").arg(lines.width()).arg(text->contentsRect().width());
            QRect shownPart = at(text);
            // If the text sits in a scroll area, the visible part is the viewport rather than the
            // whole label, which may be taller than the box. Its vertical bar must then be visible
            // and inside the box.
            if (auto* scroll = box->findChild<QScrollArea*>(QStringLiteral("cMessageScroll"))) {
                const QRect view = at(scroll->viewport());
                if (at(text).left() < view.left() || at(text).right() > view.right())
                    faults << QStringLiteral("the text at %1 past the sides of its view at %2").arg(where(at(text)), where(view));
                shownPart = view;
                QScrollBar* bar = scroll->verticalScrollBar();
                if (!bar->isVisibleTo(box) || !box->rect().contains(at(bar)))
                    faults << QStringLiteral("the scroll bar at %1 outside the box of %2").arg(where(at(bar)), where(box->rect()));
                if (!box->rect().contains(at(scroll)))
                    faults << QStringLiteral("the text's view at %1 outside the box of %2").arg(where(at(scroll)), where(box->rect()));
            }
            if (!box->rect().contains(shownPart))
                faults << QStringLiteral("the text at %1 outside the box of %2").arg(where(shownPart), where(box->rect()));
            return 1;
        });
        // The names repeat in turn over the 8 entries. With 4 refusals, the first four are used;
        // with 8, each name is used once. The third argument alternates, true for even i.
        const QString folder = QDir::homePath() + QStringLiteral("/.config/QX-Kavrin");
        const QStringList files{QStringLiteral(".in-use"), QStringLiteral("Registry.ini"), QStringLiteral("LocalLoginInfo.key"),
                                QStringLiteral("LocalLoginInfo.bin"), QStringLiteral("LocalConfig.ini"),
                                QStringLiteral("log4cxx.properties"), QStringLiteral("Dump"), QStringLiteral("Log")};
        for (int i = 0; i < refusals; ++i)
            SysPort::OwnFile::Refused(folder + QLatin1Char('/') + files.at(i % files.size()),
                                      QStringLiteral("Others may write the folder %1").arg(folder), i % 2 == 0);
        // This waits for the default timeout of qWaitFor; the responder sets shown when the
        // start's box appears.
        QVERIFY2(QTest::qWaitFor([&] { return shown; }), "the start's box");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // A registry file cut short in its language ("Language=Chin", no line end) is kept aside, said
    // in the start's box in the language it held, and the language is kept: never replaced
    // without its copy.
    void cutShortRegistrySaidInItsLanguage()
    {
        // The registry is set to Chinese first so its file holds a full "Language=Chinese" line to
        // cut.
        const QString path = SysPort::Registry::FilePath();
        QVERIFY(ZRNInterface::setLanguage(QStringLiteral("CH")));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray whole = file.readAll();
        file.close();
        const int at = whole.indexOf("Language=Chinese");
        QVERIFY2(at > 0, whole.constData());
        // strlen("Language=Chin") is 13, so the file ends 13 bytes after the line's start, with no
        // line end. For example, if at = 40 the file keeps 53 bytes.
        const QByteArray cut = whole.left(at + int(strlen("Language=Chin")));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(cut), qint64(cut.size()));
        file.close();
        const QDir folder = QFileInfo(path).absoluteDir();
        // The guard restores English and deletes the kept copies even if a check fails partway.
        const auto tidy = qScopeGuard([folder] {
            ZRNInterface::setLanguage(QStringLiteral("ENG"));
            ClientLanguage::ApplyTranslators();
            for (const QString& name : folder.entryList({"Registry.ini.damaged-*"}, QDir::Files))
                QFile::remove(folder.filePath(name));
        });

        // As a start reads it.
        QCOMPARE(ZRNInterface::language(true), QStringLiteral("CH"));
        TVNCustomTest::Reset();
        VextraClient w;
        QVERIFY(w.Init());
        w.ShowAtStart();
        // There must be exactly one copy, and its bytes must equal cut. So the damaged file was
        // copied as it was, before anything rewrote it.
        const QStringList kept = folder.entryList({"Registry.ini.damaged-*"}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        QFile copy(folder.filePath(kept.first()));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), cut);
        // The expected notice in Chinese takes the registry path and the copy's path, both in
        // native separators, as its two arguments.
        const QString said = QString::fromUtf8("%1 已损坏：已另存为 %2，其中可读取的内容继续使用。")
                                 .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(folder.filePath(kept.first())));
        QTRY_VERIFY2(!TVNCustomTest::Messages().isEmpty(), "the start's box");
        QStringList texts;
        for (const TVNCustomTest::MessageRecord& m : TVNCustomTest::Messages())
            texts << m.text;
        // The messages are joined with blank lines so the expected text is searched across every
        // recorded message, whichever one holds it.
        QVERIFY2(texts.join("\n\n").contains(said), qPrintable(texts.join("\n\n")));
        // The language stays, written whole.
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file is read again after the start. It must now hold the whole language line with
        // its line end, not the cut one.
        QVERIFY2(file.readAll().contains("Language=Chinese\n"), "the language written back whole");
    }

    // A damaged settings file and a damaged registry file found at one start are said in one box.
    void damagedSettingsAndRegistryInOneBox()
    {
        // This damages the settings file with a second Port line, in the same way as
        // damagedSettingsSaidOverTheLoginDialog.
        QVERIFY(QLocalCfg::GetInstance()->SaveCfg());
        QLocalCfg::DestroyInstance();
        QFile file(QLocalCfg::CfgFilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        file.close();
        const int port = bytes.indexOf("\nPort=");
        QVERIFY2(port > 0, bytes.constData());
        bytes.insert(port + 1, "Port=2121\n");
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
        file.close();
        const QString registry = SysPort::Registry::FilePath();
        QFile reg(registry);
        QVERIFY(reg.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The registry is replaced by bytes that are not INI text, so the same start finds both
        // files damaged.
        reg.write("\x01\x02 no INI text [\n");
        reg.close();
        const auto tidy = qScopeGuard([registry] {
            for (const QString& path : {QLocalCfg::CfgFilePath(), registry}) {
                const QDir folder = QFileInfo(path).absoluteDir();
                for (const QString& name : folder.entryList({QFileInfo(path).fileName() + ".damaged-*"}, QDir::Files))
                    QFile::remove(folder.filePath(name));
            }
            QFile::remove(registry);
        });

        QVERIFY(QLocalCfg::GetInstance() != nullptr);
        ZRNInterface::language(true);
        TVNCustomTest::Reset();
        VextraClient w;
        QVERIFY(w.Init());
        w.ShowAtStart();
        QTRY_VERIFY2(!TVNCustomTest::Messages().isEmpty(), "the start's box");
        // After the first message, 50 ms more are waited so a second box would be recorded.
        // Exactly one message must hold both notices.
        QTest::qWait(50);
        const QList<TVNCustomTest::MessageRecord> said = TVNCustomTest::Messages();
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().text.contains(QDir::toNativeSeparators(registry) + " was damaged: it is kept as "),
                 qPrintable(said.first().text));
        QVERIFY2(said.first().text.contains("Written more than once in the file; the last value is used: FTP service (Port)."),
                 qPrintable(said.first().text));
    }
};

QTEST_MAIN(tst_StartNotices)
#include "tst_startnotices.moc"
