// Operation Management as a person meets it with a simulated camera logged in: paging the
// software logs while the client keeps logging, a damaged log store, and exports that fail (their
// reason, and what was and was not written).

#include <QtTest>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QResource>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

#include "ImgListView.h"
#include "LogTableView.h"
#include "LogUpdateThread.h"
#include "QebLog.h"
#include "QebLogTest.h"
#include "TVNCustomCalendar.h"
#include "TVNCustomComboBox.h"
#include "TVNCustomListWidget.h"
#include "TVNCustomPagingCtrl.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "VextraClient.h"
#include "YdClientLogWidget.h"
#include "YdDeviceImgWidget.h"
#include "YdRunningMgrWindow.h"
#include "ZRNInterface.h"
#include "helpers/MainWindowSim.h"
#include "helpers/SimCameras.h"

namespace {

// Clicks the row of the navigation list that shows `page`, as a person picks a page.
void OpenPage(YdRunningMgrWindow* manager, QWidget* page)
{
    QListWidget* list = manager->List();
    const int row = manager->Stack()->indexOf(page);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

struct Row
{
    QString number, time, content;
};

QList<Row> Rows(const LogFilterBar& bar)
{
    QList<Row> rows;
    QAbstractItemModel* model = bar.table->model();
    for (int row = 0; row < model->rowCount(); ++row)
        rows << Row{model->index(row, 0).data().toString(), model->index(row, 2).data().toString(),
                    model->index(row, 3).data().toString()};
    return rows;
}

// The table after a search or page turn has ended.
bool Settled(const LogFilterBar& bar)
{
    return QTest::qWaitFor([&] { return !bar.table->Worker()->isRunning() && bar.table->model()->rowCount() > 0; },
                           20000);
}

QJsonArray Exported(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QJsonArray();
    return QJsonDocument::fromJson(file.readAll()).object().value("Results").toArray();
}

QStringList MessageTexts()
{
    QStringList texts;
    for (const TVNCustomTest::MessageRecord& m : TVNCustomTest::Messages())
        texts << m.kind + ": " + m.text;
    return texts;
}

} // namespace

class tst_OperationLogs : public QObject
{
    Q_OBJECT

    VextraClient* m_window = nullptr;
    QTemporaryDir m_dir;

    // Runs `inside` with the page of Operation Management it asks for open.
    template <typename Page>
    void WithPage(std::function<void(Page*)> inside)
    {
        bool opened = false;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* dialog) {
            auto* manager = qobject_cast<YdRunningMgrWindow*>(dialog);
            Page* page = manager != nullptr ? manager->findChild<Page*>() : nullptr;
            if (page == nullptr)
                return 0;
            opened = true;
            OpenPage(manager, page);
            inside(page);
            return 0;
        });
        QTest::mouseClick(m_window->ToolButton(VextraClient::BtnOperation), Qt::LeftButton);
        QVERIFY(opened);
    }

    // Entries of the client's own module, a minute apart in the past: the log holds several pages.
    static void AddOldEntries(int count)
    {
        const QDateTime base(QDate(2030, 5, 1), QTime(8, 0));
        for (int i = 0; i < count; ++i)
            QebLogTest::Insert(base.addSecs(60 * i), 3, QStringLiteral("QX-Kavrin"),
                               QStringLiteral("<1>\t<Old::entry>,old entry %1").arg(i));
        QVERIFY2(QEB_LOG_Flush(10000) == 0, "the log store did not take the lines logged");
    }

private slots:
    void initTestCase()
    {
        if (!SimCameras::StartClientTest())
            QSKIP("The simulated cameras are not part of this build.");
        QResource::registerResource(QCoreApplication::applicationDirPath() + QStringLiteral("/rcc/Client.rcc"));
        TVNCustomTest::UseFixedFont();
        QVERIFY(m_dir.isValid());
        AddOldEntries(90);
    }
    void init()
    {
        m_window = MainWindowSim::OpenLoggedIn(1, QStringLiteral("Admin"), QRect(0, 0, 1366, 768));
        QVERIFY(m_window != nullptr);
    }
    void cleanup()
    {
        delete m_window;
        m_window = nullptr;
        SimCameras::LogoutAll();
    }

    // Software Logs > Search, then page after page: every page turn logs lines of its own, yet the
    // pages show the rows as they stood at the search, each once, under an unchanged total, and the
    // export holds the same rows. The next search takes the new lines in.
    void softwareLogPagesKeepTheirSearch()
    {
        const QString exported = m_dir.filePath("paged.json");
        int total = 0, totalAfter = 0, nextTotal = 0;
        QList<QList<Row>> pages;
        QList<int> totals;
        WithPage<YdClientLogWidget>([&](YdClientLogWidget* page) {
            const LogFilterBar& bar = page->Bar();
            QTest::mouseClick(bar.searchButton, Qt::LeftButton);
            QVERIFY(Settled(bar));
            total = bar.pagingCtrl->totalCount();
            pages << Rows(bar);
            for (int turn = 0; turn < 3; ++turn) {
                const QString before = pages.last().first().time + pages.last().first().content;
                QTest::mouseClick(bar.pagingCtrl->NextButton(), Qt::LeftButton);
                QVERIFY(QTest::qWaitFor([&] {
                    return !bar.table->Worker()->isRunning() && !Rows(bar).isEmpty()
                           && Rows(bar).first().time + Rows(bar).first().content != before;
                }, 20000));
                pages << Rows(bar);
                totals << bar.pagingCtrl->totalCount();
            }
            TVNCustomTest::PushFileAnswer(exported);
            QTest::mouseClick(bar.exportButton, Qt::LeftButton);
            QVERIFY(QTest::qWaitFor([] { return TVNCustomTest::ExecLog().contains("TVNCustomSaveDoneHintDlg"); }, 20000));
            totalAfter = bar.pagingCtrl->totalCount();
            QTest::mouseClick(bar.searchButton, Qt::LeftButton);
            QVERIFY(Settled(bar));
            nextTotal = bar.pagingCtrl->totalCount();
        });
        QVERIFY2(total >= 90, qPrintable(QString::number(total)));
        QCOMPARE(totals, (QList<int>{total, total, total}));
        QCOMPARE(totalAfter, total);
        QSet<QString> seen;
        int expected = total;
        for (const QList<Row>& rows : qAsConst(pages)) {
            QCOMPARE(rows.size(), 20);
            for (const Row& row : rows) {
                QCOMPARE(row.number, QString::number(expected--));
                const QString key = row.time + QLatin1Char('|') + row.content;
                QVERIFY2(!seen.contains(key), qPrintable(key));
                seen.insert(key);
            }
        }
        const QJsonArray entries = Exported(exported);
        QCOMPARE(entries.size(), total);
        for (int i = 0; i < 80; ++i) {
            const Row& row = pages.at(i / 20).at(i % 20);
            const QJsonObject entry = entries.at(i).toObject();
            QCOMPARE(entry.value("TIME").toString(), row.time);
            QVERIFY2(entry.value("MSG").toString().endsWith(row.content), qPrintable(row.content));
        }
        QVERIFY2(nextTotal > total, qPrintable(QString("%1 after %2").arg(nextTotal).arg(total)));
    }

    // The log store's file is damaged on disk (a page of rows broken, behind a sound header): it is
    // set aside, the rows of its intact pages are in the new store and on the Software Logs page,
    // and the page says how many could not be read.
    void softwareLogDamagedStoreKeepsWhatCanBeRead()
    {
        const QString written = m_dir.filePath("damaged.db");
        QCOMPARE(QEB_LOG_SetDatabaseFile(written.toUtf8().constData()), 0);
        const QDateTime base(QDate(2029, 2, 1), QTime(7, 0));
        const QString filler(200, QLatin1Char('.'));
        for (int i = 0; i < 255; ++i)
            QebLogTest::Insert(base.addSecs(i), 3, QStringLiteral("QX-Kavrin"),
                               QStringLiteral("<1>\t<Old::entry>,kept row %1 %2").arg(i).arg(filler));
        QCOMPARE(QEB_LOG_Flush(10000), 0);
        // Back to the usual store: the file is closed and holds all its rows itself.
        const auto usual = qScopeGuard([] { QEB_LOG_SetDatabaseFile(nullptr); });
        QCOMPARE(QEB_LOG_SetDatabaseFile(nullptr), 0);
        QEB_LOG_Format(3, "QX-Kavrin", "<%d>\t<%s>,elsewhere", __LINE__, "Test::store");
        QCOMPARE(QEB_LOG_Flush(10000), 0);
        QVERIFY(!QFile::exists(written + "-wal") || QFileInfo(written + "-wal").size() == 0);
        {
            // The header of a leaf page of rows in the middle of the file is overwritten.
            QFile file(written);
            QVERIFY(file.open(QIODevice::ReadWrite));
            const QByteArray bytes = file.readAll();
            const int pageSize = (uchar(bytes.at(16)) << 8) | uchar(bytes.at(17));
            QList<int> rowPages;
            for (int page = 1; page * pageSize < bytes.size(); ++page) {
                if (bytes.at(page * pageSize) == '\x0D')
                    rowPages << page;
            }
            QVERIFY2(rowPages.size() >= 5, qPrintable(QString::number(rowPages.size())));
            QVERIFY(file.seek(qint64(rowPages.at(rowPages.size() / 2)) * pageSize));
            QCOMPARE(file.write(QByteArray(64, '\xEE')), qint64(64));
        }
        // As the next start of the client finds it.
        const QString damaged = m_dir.filePath("ClientLog.db");
        QVERIFY(QFile::rename(written, damaged));
        QEB_LOG_TakeStoreRepairs(nullptr, 0);
        QCOMPARE(QEB_LOG_SetDatabaseFile(damaged.toUtf8().constData()), 0);

        QString said;
        int listed = -1;
        WithPage<YdClientLogWidget>([&](YdClientLogWidget* page) {
            const LogFilterBar& bar = page->Bar();
            QTest::mouseClick(bar.searchButton, Qt::LeftButton);
            QVERIFY(QTest::qWaitFor([] { return !TVNCustomTest::Messages().isEmpty(); }, 20000));
            said = MessageTexts().join('\n');
            QVERIFY(Settled(bar));
            // The period of the damaged file's rows.
            QTest::mouseClick(bar.extendButton, Qt::LeftButton);
            bar.calendar->cSetStartDateTime(base);
            bar.calendar->cSetEndDateTime(base.addSecs(300));
            QTest::mouseClick(bar.searchButton, Qt::LeftButton);
            QVERIFY(Settled(bar));
            listed = bar.pagingCtrl->totalCount();
        });
        const QRegularExpression form("^warning: The software log store was damaged\\. A new store was started with the "
                                      "(\\d+) entries that could still be read\\. (\\d+) entries could not be read\\. "
                                      "The damaged file is kept as (.+)\\.$");
        const QRegularExpressionMatch match = form.match(said);
        QVERIFY2(match.hasMatch(), qPrintable(said));
        const int carried = match.captured(1).toInt();
        const int lost = match.captured(2).toInt();
        // Lines the client logged meanwhile went into the file too.
        QVERIFY2(carried > 0 && lost > 0 && carried + lost >= 255, qPrintable(said));
        QVERIFY(QFile::exists(match.captured(3)));
        QVERIFY2(listed > 0 && listed < 255 && listed <= carried && listed + lost >= 255,
                 qPrintable(QString("%1 listed; %2").arg(listed).arg(said)));
    }

    // Software Logs > Export into a folder that cannot take the file: the failure gives the
    // system's reason, as a sentence.
    void softwareLogExportSaysWhy()
    {
        const QString path = m_dir.filePath("missing/client_log.json");
        WithPage<YdClientLogWidget>([&](YdClientLogWidget* page) {
            TVNCustomTest::PushFileAnswer(path);
            QTest::mouseClick(page->Bar().exportButton, Qt::LeftButton);
            QVERIFY(QTest::qWaitFor([] { return !TVNCustomTest::Messages().isEmpty(); }, 20000));
        });
        const QString reason = QString::fromLocal8Bit(std::strerror(ENOENT));
        QCOMPARE(MessageTexts(), QStringList{"error: Exporting software logs failed: " + reason + "."});
        QVERIFY(!QFile::exists(path));
    }

    // Saved images > Export: the first folder picker opens in a folder of the user's, not among the
    // client's data; an export cut short says which images were written and which were not.
    void imageExportStartsInAUsersFolderAndSaysWhatWasWritten()
    {
        const QString folder = m_dir.filePath("images");
        QVERIFY(QDir().mkpath(folder));
        QStringList selected;
        WithPage<YdDeviceImgWidget>([&](YdDeviceImgWidget* page) {
            QSignalSpy listed(page->ListView(), &ImgListView::SigImgUpdateFinished);
            QTest::mouseClick(page->SearchButton(), Qt::LeftButton);
            QVERIFY(listed.wait(10000));
            ImgListView* view = page->ListView();
            QVERIFY(view->model()->rowCount() >= 3);
            for (int row = 0; row < 3; ++row)
                QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  view->visualRect(view->model()->index(row, 0)).center());
            selected = page->GetSelectedImages();
            QCOMPARE(selected.size(), 3);
            // Cancelled: where the picker opened is all there is to see.
            QTest::mouseClick(page->ExportButton(), Qt::LeftButton);
            // The second image cannot be written: a folder of its name is in the way.
            QVERIFY(QDir(folder).mkdir(selected.at(1)));
            TVNCustomTest::PushFileAnswer(folder);
            QTest::mouseClick(page->ExportButton(), Qt::LeftButton);
            QVERIFY(QTest::qWaitFor([] { return !TVNCustomTest::Messages().isEmpty(); }, 20000));
        });
        const QStringList starts = TVNCustomTest::FileDialogFolders();
        QCOMPARE(starts.size(), 2);
        const QString data = QDir::cleanPath(ZRNInterface::userDataPath());
        const QString first = QDir::cleanPath(starts.first());
        QVERIFY2(first != data && !first.startsWith(data + QLatin1Char('/')), qPrintable(first));
        QVERIFY2(first == QDir::homePath() || first.startsWith(QDir::homePath() + QLatin1Char('/')), qPrintable(first));
        QCOMPARE(QDir::cleanPath(starts.at(1)), first);

        QVERIFY(QFileInfo(folder + "/" + selected.at(0)).isFile());
        QVERIFY(!QFileInfo::exists(folder + "/" + selected.at(2)));
        const QString text = MessageTexts().join('\n');
        QVERIFY2(text.startsWith("error: Writing " + selected.at(1) + " failed: "), qPrintable(text));
        QVERIFY2(text.endsWith(QString(".\n1 image(s) were written: %1.\n2 image(s) were not written: %2, %3.")
                                   .arg(selected.at(0), selected.at(1), selected.at(2))),
                 qPrintable(text));
    }
};

QTEST_MAIN(tst_OperationLogs)
#include "tst_operationlogs.moc"
