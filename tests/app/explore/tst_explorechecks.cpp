// The explorer's own checks: what makes a life of the walk fail (its ending, a sanitizer report,
// files kept aside as damaged, an ending the client cut short), the windows at work that the
// walker waits for and says stuck, the list of the client's dialogs it says not visited, and the
// virtual display a life takes.
#include <QtTest/QtTest>

#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <csignal>
#include <memory>

#include "ExploreDisplay.h"
#include "ExploreFindings.h"
#include "ExploreWorkWatch.h"
#include "TVNCustomLoadingDialog.h"
#include "TestWait.h"

namespace {

bool Append(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::Append) && f.write(data) == data.size();
}

constexpr qint64 kStuckMs = 30000;

} // namespace

class tst_ExploreChecks : public QObject
{
    Q_OBJECT

private slots:
    void endingFault_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<bool>("ended");
        QTest::addColumn<bool>("crashed");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("fault");
        QTest::newRow("clean exit") << "exit" << true << false << 0 << "";
        QTest::newRow("term cut short") << "term" << true << false << 3 << "cut its ending short";
        QTest::newRow("exit cut short") << "exit" << true << false << 3 << "cut its ending short";
        QTest::newRow("display lost") << "display" << true << false << 1 << "";
        QTest::newRow("power cut") << "kill" << true << true << int(SIGKILL) << "";
        QTest::newRow("killed before its end") << "kill" << false << true << int(SIGKILL) << "signal 9";
        QTest::newRow("crash in a power-cut life") << "kill" << true << true << int(SIGSEGV) << "signal 11";
    }
    void endingFault()
    {
        QFETCH(QString, ending);
        QFETCH(bool, ended);
        QFETCH(bool, crashed);
        QFETCH(int, code);
        QFETCH(QString, fault);
        const QString said = ExploreFindings::EndingFault(ending, ended, crashed, code);
        if (fault.isEmpty())
            QCOMPARE(said, QString());
        else
            QVERIFY2(said.contains(fault), qPrintable(said));
    }

    // The stacks of where the memory was freed come after several thousand characters.
    void sanitizerReportIsWhole()
    {
        QByteArray err = "starting\n==42==ERROR: AddressSanitizer: heap-use-after-free on address 0x6020\n";
        for (int i = 0; i < 120; ++i)
            err += "    #" + QByteArray::number(i) + " 0x7f00 in SomeClass::SomeFunction() /src/some/file.cpp:12\n";
        err += "freed by thread T0 here:\n    #0 0x7f01 in operator delete\n    #1 0x7f02 in SystemSettingDlg::cOnOKClicked()\n";
        err += "SUMMARY: AddressSanitizer: heap-use-after-free /src/some/file.cpp:12\nlater output\n";
        const QString report = ExploreFindings::SanitizerReport(err);
        QVERIFY(report.startsWith(QLatin1String("==42==ERROR")));
        QVERIFY(report.contains(QLatin1String("SystemSettingDlg::cOnOKClicked")));
        QVERIFY(report.contains(QLatin1String("SUMMARY:")));
        QVERIFY(!report.contains(QLatin1String("later output")));
        QCOMPARE(ExploreFindings::SanitizerReport("nothing wrong\n"), QString());
    }

    // Each line and each file is said once, a line only once it is whole.
    void leftoversAreFoundOnce()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        ExploreFindings findings(root.path());
        const QString log = root.filePath(QStringLiteral("data/Log/QX-Kavrin.log"));
        QVERIFY(Append(log, "12:00 start\n12:01 ending: the end was cut short: 1 worker still ran\n12:02 half"));
        QCOMPARE(findings.NewCutShortLines().size(), 1);
        QCOMPARE(findings.NewCutShortLines(), QStringList());
        QVERIFY(Append(log, " a line: the end was cut short\n"));
        QCOMPARE(findings.NewCutShortLines(), QStringList{QStringLiteral("12:02 half a line: the end was cut short")});

        QCOMPARE(findings.NewDamagedFiles(), QStringList());
        QVERIFY(Append(root.filePath(QStringLiteral("data/settings.bin.damaged-20260101-120000-000")), "x"));
        QCOMPARE(findings.NewDamagedFiles(), QStringList{QStringLiteral("data/settings.bin.damaged-20260101-120000-000")});
        QCOMPARE(findings.NewDamagedFiles(), QStringList());
    }

    // A window at work is waited for until it ends or stays without progress for the limit; then
    // it is said stuck once, naming the window and the step that opened it.
    void workWindows_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("work");
        QTest::addColumn<bool>("stuck");
        QTest::newRow("loading") << "loading" << true << true;
        QTest::newRow("progress that stops") << "still" << true << true;
        QTest::newRow("progress that goes on") << "advancing" << true << false;
        QTest::newRow("modal box with nothing to use") << "waitbox" << true << true;
        QTest::newRow("modal box that asks") << "askbox" << false << false;
    }
    void workWindows()
    {
        QFETCH(QString, kind);
        QFETCH(bool, work);
        QFETCH(bool, stuck);
        std::unique_ptr<QDialog> window;
        QProgressBar* bar = nullptr;
        if (kind == QLatin1String("loading")) {
            TVNCustomLoadingDialog::showLoading(QStringLiteral("Saving..."));
        } else {
            window.reset(new QDialog);
            window->setObjectName(QStringLiteral("work"));
            auto* layout = new QVBoxLayout(window.get());
            layout->addWidget(new QLabel(QStringLiteral("Saving..."), window.get()));
            if (kind == QLatin1String("askbox"))
                layout->addWidget(new QPushButton(QStringLiteral("OK"), window.get()));
            if (kind == QLatin1String("still") || kind == QLatin1String("advancing")) {
                bar = new QProgressBar(window.get());
                layout->addWidget(bar);
            }
            window->setWindowModality(Qt::ApplicationModal);
            window->show();
        }
        QVERIFY(QXK_WAIT_FOR(!ExploreWorkWatch::WorkWindows().isEmpty() || !work, "the window on screen", 5000));
        QCOMPARE(!ExploreWorkWatch::WorkWindows().isEmpty(), work);

        ExploreWorkWatch watch(kStuckMs);
        QStringList said = watch.Update(7, 1000);
        QCOMPARE(said, QStringList());
        QCOMPARE(watch.Waiting(), work);
        for (int i = 1; i <= 4; ++i) {
            if (bar != nullptr && kind == QLatin1String("advancing"))
                bar->setValue(i * 10);
            said += watch.Update(7 + i, 1000 + i * kStuckMs / 2);
        }
        QCOMPARE(said.size(), stuck ? 1 : 0);
        if (stuck) {
            QVERIFY2(said.first().contains(QLatin1String("opened by step 7")), qPrintable(said.first()));
            QVERIFY2(said.first().contains(QLatin1String("Saving...")), qPrintable(said.first()));
            // Said once; from then on it is used as any window.
            QVERIFY(!watch.Waiting());
        } else {
            QCOMPARE(watch.Waiting(), work);
        }
        TVNCustomLoadingDialog::hideLoading();
    }

    // The walk's list of dialogs is every window class of the client's sources: each class made
    // from a dialog that no other class is made from (a base as the message box's is not shown).
    void dialogListCoversTheClient()
    {
        QHash<QString, QString> base;
        const QRegularExpression declaration(QStringLiteral("class\\s+(\\w+)\\s*(?:final\\s*)?:\\s*public\\s+(\\w+)"));
        QDirIterator it(QStringLiteral(QXK_SOURCE_DIR), {QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.contains(QLatin1String("/tests/")) || path.contains(QLatin1String("/demo/"))
                || path.contains(QLatin1String("/build")) || path.contains(QLatin1String("/bench/")))
                continue;
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            auto matches = declaration.globalMatch(QString::fromUtf8(f.readAll()));
            while (matches.hasNext()) {
                const auto m = matches.next();
                base.insert(m.captured(1), m.captured(2));
            }
        }
        QSet<QString> bases(base.cbegin(), base.cend());
        QStringList dialogs;
        for (auto c = base.cbegin(); c != base.cend(); ++c) {
            QString up = c.value();
            while (up != QLatin1String("QDialog") && base.contains(up))
                up = base.value(up);
            if (up == QLatin1String("QDialog") && !bases.contains(c.key()))
                dialogs << c.key();
        }
        dialogs.sort();
        QVERIFY2(dialogs.contains(QStringLiteral("RecoverWidget")), qPrintable(dialogs.join(QLatin1Char(' '))));
        QStringList listed = ExploreFindings::DialogClasses();
        listed.sort();
        QCOMPARE(listed, dialogs);
    }

    void notVisited_data()
    {
        QTest::addColumn<QStringList>("windows");
        QTest::addColumn<QStringList>("seen");
        QTest::newRow("by class") << QStringList{"RecoverWidget", "QMenu"} << QStringList{"RecoverWidget"};
        // The firmware window is named by its style key: the class still counts.
        QTest::newRow("with an object name")
            << QStringList{"ZRNFirmwareUpdateWidget#TVN_DB_COLOR_Color_CameraSetting_FirmwareUpd_Bg"}
            << QStringList{"ZRNFirmwareUpdateWidget"};
        QTest::newRow("a name that only begins alike") << QStringList{"YdMultiClientX", "SchemeNameDialog"} << QStringList{};
    }
    void notVisited()
    {
        QFETCH(QStringList, windows);
        QFETCH(QStringList, seen);
        const QStringList missing = ExploreFindings::NotVisited(QSet<QString>(windows.cbegin(), windows.cend()));
        QCOMPARE(missing.size(), ExploreFindings::DialogClasses().size() - seen.size());
        for (const QString& s : seen)
            QVERIFY(!missing.contains(s));
    }

    // A box that asks something over a window at work is answered, not waited for.
    void boxOverWorkIsAnswered()
    {
        QDialog progress;
        auto* layout = new QVBoxLayout(&progress);
        layout->addWidget(new QProgressBar(&progress));
        progress.show();
        ExploreWorkWatch watch(kStuckMs);
        watch.Update(3, 0);
        QVERIFY(watch.Waiting());
        QDialog box(&progress);
        auto* boxLayout = new QVBoxLayout(&box);
        boxLayout->addWidget(new QPushButton(QStringLiteral("Yes"), &box));
        box.setWindowModality(Qt::ApplicationModal);
        box.show();
        QVERIFY(QXK_WAIT_FOR(QApplication::activeModalWidget() == &box, "the box", 5000));
        watch.Update(4, 10);
        QVERIFY(!watch.Waiting());
    }

    // Walks side by side reach for the same display number: the one another server holds is not
    // taken for the life's own (that server's end would take the life's display with it).
    void displayHeldByAnotherServer()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            QSKIP("no Xvfb");
        int number = -1;
        for (int n = 930; n < 990 && number < 0; ++n) {
            if (!QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)) && !QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
                number = n;
        }
        QVERIFY2(number > 0, "no free display number");
        const QString lock = QStringLiteral("/tmp/.X%1-lock").arg(number);
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
        auto end = [](QProcess* server) {
            if (server->state() == QProcess::NotRunning)
                return;
            server->terminate();
            if (!server->waitForFinished(5000))
                server->kill();
            server->waitForFinished(2000);
        };
        QProcess other;
        QProcess mine;
        // Ended however the test goes: a server ended by TERM takes its lock file with it.
        const auto ending = qScopeGuard([&] {
            end(&mine);
            end(&other);
        });
        other.start(QStringLiteral("Xvfb"), {QStringLiteral(":%1").arg(number), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        auto holder = [&lock] {
            QFile f(lock);
            return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
        };
        QVERIFY(QXK_WAIT_FOR(holder() == other.processId() && QFileInfo::exists(socket), "the other server's display", 10000));

        QCOMPARE(ExploreDisplay::StartOn(&mine, number), QString());
        QCOMPARE(mine.state(), QProcess::NotRunning);
        QCOMPARE(holder(), other.processId());

        // Free again, the number is the life's.
        end(&other);
        QVERIFY(QXK_WAIT_FOR(!QFileInfo::exists(lock), "the other server's end", 10000));
        QCOMPARE(ExploreDisplay::StartOn(&mine, number), QStringLiteral(":%1").arg(number));
        QCOMPARE(holder(), mine.processId());
    }
};

QTEST_MAIN(tst_ExploreChecks)
#include "tst_explorechecks.moc"
