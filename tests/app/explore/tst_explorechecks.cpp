// The explorer's own checks: what makes a life of the walk fail (its ending, a sanitizer report,
// files kept aside as damaged, an ending the client cut short, a false refusal), the windows at work that the
// walker waits for and says stuck, the list of the client's dialogs it says not visited, and the
// virtual display a life takes.
#include <QtTest/QtTest>

#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <csignal>
#include <memory>

#include "ExploreClosingDialogs.h"
#include "ExploreDisplay.h"
#include "ExploreFindings.h"
#include "ExploreWorkWatch.h"
#include "TVNCustomLoading.h"
#include "TVNCustomLoadingDialog.h"
#include "TVNCustomMainWindow.h"
#include "TestWait.h"

namespace {

// The loading window of the test's own work.
TVNCustomLoading& TestLoading()
{
    static TVNCustomLoading loading;
    return loading;
}

bool Append(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::Append) && f.write(data) == data.size();
}

constexpr qint64 kStuckMs = 30000;

// Hands the windows shown to the dialogs' watch, as the walker's event filter does.
class ShowFilter : public QObject
{
public:
    explicit ShowFilter(ExploreClosingDialogs* closing) : m_closing(closing) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            m_closing->Shown(static_cast<QWidget*>(watched));
        return QObject::eventFilter(watched, event);
    }

private:
    ExploreClosingDialogs* m_closing;
};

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
        QTest::addColumn<bool>("askedEnd");
        QTest::addColumn<QString>("fault");
        QTest::newRow("clean exit") << "exit" << true << false << 0 << false << "";
        QTest::newRow("term cut short") << "term" << true << false << 3 << false << "cut its ending short";
        QTest::newRow("exit cut short") << "exit" << true << false << 3 << false << "cut its ending short";
        QTest::newRow("display lost") << "display" << true << false << 1 << false << "";
        QTest::newRow("power cut") << "kill" << true << true << int(SIGKILL) << false << "";
        QTest::newRow("killed before its end") << "kill" << false << true << int(SIGKILL) << false << "signal 9";
        QTest::newRow("crash in a power-cut life") << "kill" << true << true << int(SIGSEGV) << false << "signal 11";
        // The walk's last step began the end (Yes to "Exit now?"): waited for, nothing sent.
        QTest::newRow("the last step's own end") << "self" << true << false << 0 << false << "";
        QTest::newRow("the last step's own end cut short") << "self" << true << false << 3 << false << "cut its ending short";
        // Before the life's last step: only a step that asked for the end makes it sound.
        QTest::newRow("a step closed the main window") << "term" << false << false << 0 << true << "";
        QTest::newRow("ended by itself") << "term" << false << false << 0 << false << "ended by itself (status 0)";
        QTest::newRow("ended by itself, an exit life") << "exit" << false << false << 0 << false << "ended by itself";
    }
    void endingFault()
    {
        QFETCH(QString, ending);
        QFETCH(bool, ended);
        QFETCH(bool, crashed);
        QFETCH(int, code);
        QFETCH(bool, askedEnd);
        QFETCH(QString, fault);
        const QString said = ExploreFindings::EndingFault(ending, ended, crashed, code, askedEnd);
        if (fault.isEmpty())
            QCOMPARE(said, QString());
        else
            QVERIFY2(said.contains(fault), qPrintable(said));
    }

    // The stacks of where the memory was freed come after several thousand characters.
    // A write held back is a false refusal when the camera's last load or login was one the
    // window knew of: the client had counted it when the window took its counts. Each row is what
    // happened, in order: the camera changed ("switch": a load, a login or logout, going offline),
    // the client heard of it and counted it ("heard"), both at once ("login", the client's own),
    // the window took the client's counts ("open"); then the window's write was refused.
    void falseRefusal_data()
    {
        QTest::addColumn<QString>("events");
        QTest::addColumn<bool>("fault");
        QTest::newRow("a window opened just after a switch") << "switch heard open" << true;
        QTest::newRow("a window opened before a switch") << "open switch heard" << false;
        QTest::newRow("opened after the camera switched, before the client heard of it") << "switch open heard" << false;
        QTest::newRow("two quick switches heard as one, opened between them") << "switch open switch heard" << false;
        QTest::newRow("two quick switches heard as one, opened after them") << "switch switch heard open" << true;
        QTest::newRow("opened after a login") << "login open" << true;
        QTest::newRow("logged in again while open") << "open login" << false;
        QTest::newRow("offline and back while open, not counted") << "open switch" << false;
        QTest::newRow("the camera never changed") << "open" << true;
        QTest::newRow("a ticket of no camera") << "switch heard" << false;
    }
    void falseRefusal()
    {
        QFETCH(QString, events);
        QFETCH(bool, fault);
        qint64 counted = 0, atChange = -1, taken = -1;
        for (const QString& e : events.split(QLatin1Char(' '))) {
            if (e == QLatin1String("switch") || e == QLatin1String("login"))
                atChange = counted;
            if (e == QLatin1String("heard") || e == QLatin1String("login"))
                ++counted;
            if (e == QLatin1String("open"))
                taken = counted;
        }
        const QString said = ExploreFindings::FalseRefusal(taken, atChange, 1200);
        QVERIFY2(said.isEmpty() != fault, qPrintable(said));
    }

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

    // A replay walks with the switches the walk was started with (a camera that never answers,
    // asynchronous operations held): without them the same seed walks other steps.
    void replayCarriesTheSwitches_data()
    {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<bool>("asan");
        QTest::addColumn<QString>("command");
        const QStringList own{"PATH=/usr/bin", "HOME=/tmp/h", "QXK_TEST=1", "QXK_TEST_ROOT=/tmp/qxk-1",
                              "QXK_DATA_DIR=/tmp/qxk-1/data", "YDSIM_DATA=/tmp/sim", "YDSIM_TIME_SCALE=0.1",
                              "QXK_JOBS=3", "QXK_EXPLORE_NO_BUILD=1", "QXK_EXPLORE_DISPLAYS=130-139"};
        QTest::newRow("none") << own << false << "scripts/explore.sh 9150 138";
        QTest::newRow("a camera that never answers the logout")
            << own + QStringList{"YDSIM_HANG=Logout"} << false << "YDSIM_HANG=Logout scripts/explore.sh 9150 138";
        QTest::newRow("several, under the sanitizers")
            << own + QStringList{"YDSIM_STALL_ASYNC=1", "YDSIM_HANG=GetSchemeList", "QXK_EXPLORE_SLOWDOWN=3"} << true
            << "YDSIM_HANG=GetSchemeList YDSIM_STALL_ASYNC=1 scripts/explore.sh --asan 9150 138";
        QTest::newRow("a slowdown of the caller's own")
            << QStringList{"QXK_EXPLORE_SLOWDOWN=2"} << false << "QXK_EXPLORE_SLOWDOWN=2 scripts/explore.sh 9150 138";
        QTest::newRow("values a shell would split")
            << QStringList{"YDSIM_REPLAY=a b", "QXK_X=it's", "QXK_EMPTY="} << false
            << "QXK_EMPTY='' QXK_X='it'\\''s' YDSIM_REPLAY='a b' scripts/explore.sh 9150 138";
    }
    void replayCarriesTheSwitches()
    {
        QFETCH(QStringList, environment);
        QFETCH(bool, asan);
        QFETCH(QString, command);
        QProcessEnvironment env;
        for (const QString& entry : environment)
            env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
        QCOMPARE(ExploreFindings::ReplayCommand(9150, 138, asan, env), command);
    }

    // The leak check runs only after an end through exit(): every other end says why it did not.
    void leakCheckMissed_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<bool>("ended");
        QTest::addColumn<bool>("crashed");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("exitPath");
        QTest::addColumn<QString>("said");
        QTest::newRow("through exit()") << "term" << true << false << 0 << true << "";
        QTest::newRow("cut short") << "term" << true << false << 3 << false << "ended by _exit (status 3)";
        QTest::newRow("the display lost") << "display" << true << false << 1 << false << "ended by _exit (status 1)";
        QTest::newRow("the power cut") << "kill" << true << true << int(SIGKILL) << false << "the power was cut";
        QTest::newRow("a crash") << "exit" << true << true << int(SIGSEGV) << false << "died by signal 11";
    }
    void leakCheckMissed()
    {
        QFETCH(QString, ending);
        QFETCH(bool, ended);
        QFETCH(bool, crashed);
        QFETCH(int, code);
        QFETCH(bool, exitPath);
        QFETCH(QString, said);
        const QString missed = ExploreFindings::LeakCheckMissed(ending, ended, crashed, code, exitPath);
        if (said.isEmpty())
            QCOMPARE(missed, QString());
        else
            QVERIFY2(missed.contains(said), qPrintable(missed));
    }

    // A dialog answered while the code that answered it still works in a loop of its own is
    // closing until its exec() returns: a step then would meet the windows half changed. A box
    // that code shows over it asks something and is used; a dialog shown without a loop of its
    // own is over once hidden, also one shown before the first loop ran. The client's dialogs and
    // others, each from within a loop as the client runs them.
    void closingDialogs_data()
    {
        QTest::addColumn<bool>("kit");
        QTest::newRow("a plain dialog") << false;
        QTest::newRow("a dialog of the client's kit") << true;
    }
    void closingDialogs()
    {
        QFETCH(bool, kit);
        ExploreClosingDialogs closing;
        ShowFilter filter(&closing);
        qApp->installEventFilter(&filter);
        const auto removeFilter = qScopeGuard([&filter] { qApp->removeEventFilter(&filter); });
        QDialog beforeAnyLoop;
        beforeAnyLoop.setModal(true);
        beforeAnyLoop.show();
        beforeAnyLoop.hide();
        std::unique_ptr<QDialog> dialog(kit ? new TVNCustomMainWindow : new QDialog);
        QDialog box(dialog.get());
        box.setModal(true);
        QDialog shownOnly;
        shownOnly.setModal(true);
        QStringList seen;
        const QString name = QString::fromLatin1(dialog->metaObject()->className());
        QEventLoop running;
        QTimer::singleShot(0, &running, [&] {
            seen << QStringLiteral("hidden before any loop: ") + closing.Closing();
            QTimer::singleShot(0, dialog.get(), [&] {
                seen << QStringLiteral("open: ") + closing.Closing();
                dialog->accept();
                QEventLoop work;
                QTimer::singleShot(0, &work, [&] {
                    seen << QStringLiteral("answered, still at work: ") + closing.Closing();
                    box.show();
                    seen << QStringLiteral("a box over it: ") + closing.Closing();
                    box.hide();
                    seen << QStringLiteral("the box gone: ") + closing.Closing();
                    work.quit();
                });
                work.exec();
            });
            dialog->exec();
            seen << QStringLiteral("returned: ") + closing.Closing();
            shownOnly.show();
            shownOnly.hide();
            seen << QStringLiteral("shown without a loop, hidden: ") + closing.Closing();
            running.quit();
        });
        running.exec();
        QCOMPARE(seen, (QStringList{"hidden before any loop: ", "open: ", "answered, still at work: " + name,
                                    "a box over it: ", "the box gone: " + name, "returned: ",
                                    "shown without a loop, hidden: "}));
    }

    // The scripts that build take their jobs from QXK_JOBS, as the README says; JOBS, their older
    // setting, still counts when it is not set. cmake here only notes how it was called.
    void scriptsTakeQxkJobs_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QString>("jobs");
        QTest::newRow("explore, QXK_JOBS over JOBS") << "explore.sh 1 1" << QStringList{"QXK_JOBS=3", "JOBS=7"} << "-j3";
        QTest::newRow("explore, JOBS alone") << "explore.sh 1 1" << QStringList{"JOBS=5"} << "-j5";
        QTest::newRow("explore, neither") << "explore.sh 1 1" << QStringList{} << "-j4";
        QTest::newRow("sanitize, QXK_JOBS") << "sanitize.sh asan" << QStringList{"QXK_JOBS=2", "JOBS=6"} << "-j2";
    }
    void scriptsTakeQxkJobs()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, settings);
        QFETCH(QString, jobs);
        QTemporaryDir tools;
        QVERIFY(tools.isValid());
        const QString calls = tools.filePath(QStringLiteral("calls"));
        const QString cmake = tools.filePath(QStringLiteral("cmake"));
        QFile stub(cmake);
        QVERIFY(stub.open(QIODevice::WriteOnly));
        stub.write("#!/bin/sh\necho \"$*\" >>\"" + calls.toLocal8Bit() + "\"\n[ \"$1\" != --build ]\n");
        stub.close();
        QVERIFY(stub.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"QXK_JOBS", "JOBS", "QXK_EXPLORE_NO_BUILD"})
            env.remove(QLatin1String(name));
        for (const QString& setting : settings)
            env.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
        env.insert(QStringLiteral("PATH"), tools.path() + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
        QProcess run;
        run.setProcessEnvironment(env);
        QStringList arguments = script.split(QLatin1Char(' '));
        arguments.first().prepend(QStringLiteral(QXK_SOURCE_DIR "/scripts/"));
        run.start(QStringLiteral("bash"), arguments);
        QVERIFY(run.waitForFinished(60000));
        QVERIFY2(run.exitCode() != 0, "the build that failed ends the script");
        QFile noted(calls);
        QVERIFY(noted.open(QIODevice::ReadOnly));
        const QString all = QString::fromLocal8Bit(noted.readAll());
        const QStringList builds = all.split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("^--build ")));
        QCOMPARE(builds.size(), 1);
        QVERIFY2(builds.first().split(QLatin1Char(' ')).contains(jobs), qPrintable(all));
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
            TestLoading().Show(QStringLiteral("Saving..."));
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
        TestLoading().Hide();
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
        auto holderOf = [](int n) {
            QFile f(QStringLiteral("/tmp/.X%1-lock").arg(n));
            return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
        };
        // The other server on a free number; a number another program (this test run side by
        // side) takes first ends that server, and the next number is tried.
        int number = -1;
        for (int n = 930; n < 990 && number < 0; ++n) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)) || QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
                continue;
            other.start(QStringLiteral("Xvfb"), {QStringLiteral(":%1").arg(n), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
            QVERIFY(QXK_WAIT_FOR((holderOf(n) == other.processId() && QFileInfo::exists(socket))
                                     || other.state() == QProcess::NotRunning,
                                 "the other server's display, or its end", 30000));
            if (other.state() != QProcess::NotRunning)
                number = n;
        }
        QVERIFY2(number > 0, "no free display number");
        const QString lock = QStringLiteral("/tmp/.X%1-lock").arg(number);
        auto holder = [&holderOf, number] { return holderOf(number); };

        QCOMPARE(ExploreDisplay::StartOn(&mine, number), QString());
        QCOMPARE(mine.state(), QProcess::NotRunning);
        QCOMPARE(holder(), other.processId());

        // Free again, the number is the life's.
        end(&other);
        QVERIFY(QXK_WAIT_FOR(!QFileInfo::exists(lock), "the other server's end", 30000));
        QCOMPARE(ExploreDisplay::StartOn(&mine, number), QStringLiteral(":%1").arg(number));
        QCOMPARE(holder(), mine.processId());
    }
};

QTEST_MAIN(tst_ExploreChecks)
#include "tst_explorechecks.moc"
