// The camera image pages, their workers, the preview and the import picker, driven as a person
// uses them against the simulated cameras.

#include <QtTest/QtTest>
#include <QBuffer>
#include <QResource>
#include <QTranslator>
#include <QTemporaryDir>
#include <QTextDocument>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>

#include "ImgListView.h"
#include "ImgRecordStore.h"
#include "ImgUpdateThread.h"
#include "OwnFile.h"
#include "PLXRenderWidget.h"
#include "QebLog.h"
#include "QebLogTest.h"
#include "SimExportCamera.h"
#include "TVNCustomCheckBox.h"
#include "TVNCustomComboBox.h"
#include "TVNCustomLabel.h"
#include "TVNCustomLineEdit.h"
#include "TVNCustomPagingCtrl.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "TVNCustomTitleBar.h"
#include "YdDeviceImgImportWidget.h"
#include "YdDeviceImgWidget.h"
#include "YdDeviceTestImgWidget.h"
#include "YdFileAccessThread.h"
#include "YdImgOperateThread.h"
#include "YdImgPreviewWidget.h"
#include "YdSimWorld.h"
#include "TestWait.h"

namespace {
const QString kSerial = QStringLiteral("SIM0000001");

// How long a wait for the pages' workers (a query and its thumbnails, an export, a delete) may
// take before it fails: the state comes within a second on an idle machine, but a machine at load
// 50 (twice as many tests as cores beside a busy loop on every core) took several times the 10 s
// these waits had. A wait ends as soon as its state is there.
constexpr int kWorkMs = 60000;

// Waits for the page's list to finish one query: its cells filled, or a total of none (which
// fills nothing).
bool Search(YdDeviceImgPageBase* page, const std::function<void()>& action)
{
    QSignalSpy done(page->ListView(), &ImgListView::SigImgUpdateFinished);
    QSignalSpy total(page->ListView(), &ImgListView::SigImgTotalNumChanged);
    action();
    return QXK_WAIT_FOR(!done.isEmpty() || (!total.isEmpty() && total.last().at(0).toInt() == 0),
                        "the query's cells filled, or a total of none", kWorkMs);
}

// Pages forward with the bar's ">" button, one query per step.
bool GoToPage(YdDeviceImgPageBase* page, int target)
{
    while (page->PagingCtrl()->currentPage() < target)
        if (!Search(page, [&] { QTest::mouseClick(page->PagingCtrl()->NextButton(), Qt::LeftButton); }))
            return false;
    return page->CurrentPage() == target;
}

void ClickRow(ImgListView* view, int row)
{
    const QRect r = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
}

// A double click as the window system delivers it to a widget: press and release, then the
// double-click event in place of the second press.
void DoubleClickRow(ImgListView* view, int row)
{
    const QRect r = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
}

QStringList Sorted(QStringList names)
{
    names.sort();
    return names;
}
} // namespace

class TestImgPages : public QObject
{
    Q_OBJECT

    // The worker's end reports, taken on the GUI thread as the pages take them.
    struct OperateEnd
    {
        int type;
        bool ok;
        QString text;
    };
    void CollectEnds(YdImgOperateThread* t, QList<OperateEnd>* ends)
    {
        connect(t, &YdImgOperateThread::SigImgOperateThreadEnd, this,
                [ends](int type, bool ok, QString text) { ends->append({type, ok, text}); }, Qt::QueuedConnection);
    }

    IYdDeviceControl* m_camera = nullptr;

private slots:
    void initTestCase()
    {
        TVNCustomTest::Enable();
        TVNCustomTest::UseFixedFont();
    }
    void init()
    {
        SimExportCamera::LogoutAll();
        YdSimWorld::Instance().Reset();
        m_camera = SimExportCamera::Login(1);
        if (!m_camera)
            QSKIP("the simulated cameras are not part of this build");
        YdUtilInteface::SetCurrentCameraIndex(1);
        TVNCustomTest::Reset();
    }
    void cleanupTestCase() { SimExportCamera::LogoutAll(); }

    void pagesOfTheAcquiredImages_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("shown");
        QTest::newRow("first") << 1 << 20;
        QTest::newRow("middle") << 2 << 20;
        QTest::newRow("last") << 4 << 15;
    }
    void pagesOfTheAcquiredImages()
    {
        QFETCH(int, page);
        QFETCH(int, shown);
        YdSimWorld::Instance().SeedStores(kSerial, 45, 0, 0); // 75 with the camera's own 30
        YdDeviceImgWidget w(nullptr, 2);
        QVERIFY(!w.SelectAllCheck()->isEnabled());
        QCOMPARE(w.ListView()->GetImgCount(), 0); // nothing before Search
        QVERIFY(Search(&w, [&] { QTest::mouseClick(w.SearchButton(), Qt::LeftButton); }));
        QCOMPARE(w.PagingCtrl()->totalCount(), 75);
        QCOMPARE(w.PagingCtrl()->pageCount(), 4);
        if (page != 1)
            QVERIFY(GoToPage(&w, page));
        QCOMPARE(w.ListView()->GetImgCount(), shown);
        const QStringList names = w.ListView()->GetAllImgNames();
        QCOMPARE(names.size(), shown);
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), shown);
        // every cell has its thumbnail, made off the GUI thread
        for (int row = 0; row < shown; ++row)
            QVERIFY(!w.ListView()->Store()->RecordAt(row)->thumbnail.isNull());
        QVERIFY(TVNCustomTest::Messages().isEmpty());
    }

    // Past the end the camera answers a total with an empty page: the page reports no data.
    void pastTheEndAndFilters_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("expected");
        QTest::newRow("all") << 0 << QString() << 1 << 30;
        QTest::newRow("OK only") << 1 << QString() << 1 << 23;
        QTest::newRow("NG only") << 2 << QString() << 1 << 7;
        QTest::newRow("keyword") << 0 << QStringLiteral("0810") << 1 << 1;
        QTest::newRow("past the end") << 0 << QString() << 5 << 0;
    }
    void pastTheEndAndFilters()
    {
        QFETCH(int, result);
        QFETCH(QString, keyword);
        QFETCH(int, page);
        QFETCH(int, expected);
        ImgListView view(nullptr, 0, 2);
        QSignalSpy total(&view, &ImgListView::SigImgTotalNumChanged);
        QSignalSpy done(&view, &ImgListView::SigImgUpdateFinished);
        IMAGE_SEARCH_PARAMS q;
        q.nResultType = result;
        q.strKeyword = keyword;
        q.nPageNo = page;
        q.nPageSize = 50;
        view.SearchImg(&q);
        QVERIFY(total.wait(kWorkMs));
        QTRY_VERIFY_WITH_TIMEOUT(!view.Worker()->isRunning(), kWorkMs);
        QCOMPARE(view.GetImgCount(), expected);
        QCOMPARE(total.last().at(0).toInt(), page == 1 ? expected : 0);
        if (expected > 0)
            QVERIFY(!done.isEmpty() || done.wait(kWorkMs));
        QCoreApplication::processEvents();
        QCOMPARE(done.size(), expected > 0 ? 1 : 0);
        for (const QString& name : view.GetAllImgNames())
            QVERIFY(name.contains(keyword));
    }

    void failedQuerySaysSo()
    {
        YdDeviceImgWidget w(nullptr, 2);
        YdSimWorld::Instance().FailNext(kSerial, QStringLiteral("GetImageListJson"), 7, QStringLiteral("busy"));
        QVERIFY(Search(&w, [&] { QTest::mouseClick(w.SearchButton(), Qt::LeftButton); }));
        QCOMPARE(TVNCustomTest::Messages().size(), 1);
        QCOMPARE(TVNCustomTest::Messages().at(0).kind, QStringLiteral("error"));
        QCOMPARE(TVNCustomTest::Messages().at(0).text, QStringLiteral("Getting image list failed."));
        QCOMPARE(w.ListView()->GetImgCount(), 0);

        // the names-only query of Select All reports its failure too
        QVERIFY(Search(&w, [&] { QTest::mouseClick(w.SearchButton(), Qt::LeftButton); }));
        TVNCustomTest::ClearMessages();
        YdSimWorld::Instance().FailNext(kSerial, QStringLiteral("GetImageListJson"), 7, QStringLiteral("busy"));
        w.SelectAllCheck()->setChecked(true);
        QTRY_COMPARE_WITH_TIMEOUT(TVNCustomTest::Messages().size(), 1, kWorkMs);
        QCOMPARE(w.GetSelectedImages().size(), 0);
        QVERIFY(!w.DeleteButton()->isEnabled());
    }

    void selectAllAcrossPages()
    {
        YdSimWorld::Instance().SeedStores(kSerial, 45, 0, 0);
        YdDeviceImgWidget w(nullptr, 2);
        w.show();
        QVERIFY(Search(&w, [&] { QTest::mouseClick(w.SearchButton(), Qt::LeftButton); }));
        w.SelectAllCheck()->click();
        QTRY_COMPARE_WITH_TIMEOUT(w.GetSelectedImages().size(), 75, kWorkMs);
        QVERIFY(w.SelectedCountLabel()->text().contains(">75<"));
        // The whole sentence, not the number alone.
        QTextDocument shown;
        shown.setHtml(w.SelectedCountLabel()->text());
        QCOMPARE(shown.toPlainText().simplified(), QStringLiteral("75 Selected"));
        QVERIFY(w.CurPageAllCheck()->isChecked());
        QCOMPARE(w.GetSelectedImages(), Sorted(w.GetSelectedImages()));

        // unchecking one image of the page: 74, and the page is no longer all selected
        ClickRow(w.ListView(), 3);
        QCOMPARE(w.GetSelectedImages().size(), 74);
        QVERIFY(!w.CurPageAllCheck()->isChecked());
        QCOMPARE(w.ListView()->selectionModel()->selectedIndexes().size(), 19);
        QVERIFY(w.DeleteButton()->isEnabled());

        // another page keeps the selection of every image
        QVERIFY(GoToPage(&w, 2));
        QCOMPARE(w.ListView()->selectionModel()->selectedIndexes().size(), 20);
        QCOMPARE(w.GetSelectedImages().size(), 74);
    }

    // A selected cell carries a check mark in its top-right box: blue with a white tick, inside
    // the selection frame (which alone only runs along the box's outer edges).
    void selectedCellShowsACheckMark()
    {
        YdSimWorld::Instance().SeedStores(kSerial, 5, 0, 0);
        YdDeviceImgWidget w(nullptr, 2);
        w.resize(1000, 700);
        w.show();
        QVERIFY(Search(&w, [&] { QTest::mouseClick(w.SearchButton(), Qt::LeftButton); }));
        ImgListView* view = w.ListView();
        ClickRow(view, 0);
        QCOMPARE(view->selectionModel()->selectedIndexes().size(), 1);
        const QRect cell = view->visualRect(view->model()->index(0, 0)).adjusted(1, 1, -1, -1);
        const QRect box(QPoint(cell.right() - 19, cell.top()), QSize(20, 20));
        auto count = [&](const QImage& shot) {
            int blue = 0, white = 0;
            for (int y = box.top() + 3; y <= box.bottom() - 3; ++y)
                for (int x = box.left() + 3; x <= box.right() - 3; ++x) {
                    const QColor c = shot.pixelColor(x, y);
                    blue += qAbs(c.red() - 0x44) < 24 && qAbs(c.green() - 0x7F) < 24 && qAbs(c.blue() - 0xE2) < 24;
                    white += c.red() > 230 && c.green() > 230 && c.blue() > 230;
                }
            return qMakePair(blue, white);
        };
        const QPair<int, int> selected = count(view->viewport()->grab().toImage());
        QVERIFY2(selected.first > 40 && selected.second > 10, qPrintable(QString("%1 blue, %2 white").arg(selected.first).arg(selected.second)));
        ClickRow(view, 0);
        QCOMPARE(view->selectionModel()->selectedIndexes().size(), 0);
        QCOMPARE(count(view->viewport()->grab().toImage()).first, 0);
    }

    // Deleting the last page's images goes one page back; nothing says "No data." after it.
    void deleteTheLastPage()
    {
        YdSimWorld::Instance().SeedStores(kSerial, 45, 0, 0);
        YdDeviceImgWidget w(nullptr, 2);
        w.show();
        QVERIFY(Search(&w, [&] { QTest::mouseClick(w.SearchButton(), Qt::LeftButton); }));
        QVERIFY(GoToPage(&w, 4));
        const QStringList doomed = w.ListView()->GetAllImgNames();
        QCOMPARE(doomed.size(), 15);
        w.CurPageAllCheck()->click();
        QCOMPARE(w.GetSelectedImages().size(), 15);
        TVNCustomTest::PushMessageAnswer(1);
        QVERIFY(Search(&w, [&] { QTest::mouseClick(w.DeleteButton(), Qt::LeftButton); }));
        QCOMPARE(w.SearchParams().nPageNo, 3);
        QCOMPARE(w.ListView()->GetImgCount(), 20);
        QTRY_COMPARE_WITH_TIMEOUT(w.PagingCtrl()->totalCount(), 60, kWorkMs);
        for (const QString& name : doomed) {
            QByteArray n = name.toUtf8();
            quint32 len = 0;
            QVERIFY(!m_camera->GetDeviceImg(n.constData(), nullptr, 0, &len));
        }
        QCOMPARE(TVNCustomTest::Messages().size(), 1); // the question only
        QVERIFY(!TVNCustomTest::IsEnabled() || !w.DeleteButton()->isEnabled());
    }

    void exportIntoAFolder()
    {
        QTemporaryDir dir;
        YdDeviceImgWidget w(nullptr, 2);
        w.show();
        QVERIFY(Search(&w, [&] { QTest::mouseClick(w.SearchButton(), Qt::LeftButton); }));
        ClickRow(w.ListView(), 0);
        ClickRow(w.ListView(), 1);
        const QStringList chosen = w.GetSelectedImages();
        QCOMPARE(chosen.size(), 2);
        TVNCustomTest::PushFileAnswer(dir.path());
        QList<OperateEnd> ends;
        CollectEnds(w.OperateThread(), &ends);
        QTest::mouseClick(w.ExportButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(ends.size(), 1, kWorkMs);
        QCOMPARE(ends.at(0).ok, true);
        QCOMPARE(ends.at(0).text, chosen.last());
        for (const QString& name : chosen) {
            QImage img(dir.path() + "/" + name);
            QVERIFY2(!img.isNull(), qPrintable(name));
        }
    }

    // A folder picked for the export where others may write (not sticky) is held to the rule for
    // folders the user chose, as the saved pictures' folder is: another user's link in a
    // picture's place is refused and said; the file it names gets nothing. Whose the link is
    // comes through the rule's seam, so the refusal is checked whoever runs the test.
    void exportIntoAFolderOthersMayWrite()
    {
        QTemporaryDir dir;
        QTemporaryDir theirs;
        QVERIFY(dir.isValid() && theirs.isValid());
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
        YdDeviceImgWidget w(nullptr, 2);
        w.show();
        QVERIFY(Search(&w, [&] { QTest::mouseClick(w.SearchButton(), Qt::LeftButton); }));
        ClickRow(w.ListView(), 0);
        QCOMPARE(w.GetSelectedImages().size(), 1);
        const QString name = w.GetSelectedImages().first();
        const QString link = dir.path() + "/" + name;
        const QString target = theirs.path() + "/" + name;
        QVERIFY(QFile::link(target, link));
        SysPort::OwnFile::SetOwnerSeam([link](const QString& path, unsigned owner) { return path == link ? 4242u : owner; });
        const auto restore = qScopeGuard([] { SysPort::OwnFile::SetOwnerSeam({}); });
        QList<OperateEnd> ends;
        CollectEnds(w.OperateThread(), &ends);
        TVNCustomTest::PushFileAnswer(dir.path());
        QTest::mouseClick(w.ExportButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(ends.size(), 1, kWorkMs);
        QVERIFY(!ends.at(0).ok);
        QCOMPARE(ends.at(0).text, QString("Writing %1 failed: The link %2 is another user's, which is not followed.").arg(name, link));
        QCOMPARE(QDir(theirs.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        QVERIFY(QFileInfo(link).isSymLink());
    }

    // An export cut short over a picture exported before (here by a limit on the file size, as a
    // full disk cuts it) leaves that picture whole, no part file beside it, and says why.
    void exportCutShortKeepsTheEarlierPicture()
    {
        QTemporaryDir dir;
        YdDeviceImgWidget w(nullptr, 2);
        w.show();
        QVERIFY(Search(&w, [&] { QTest::mouseClick(w.SearchButton(), Qt::LeftButton); }));
        ClickRow(w.ListView(), 0);
        QCOMPARE(w.GetSelectedImages().size(), 1);
        const QString path = dir.path() + "/" + w.GetSelectedImages().first();
        QList<OperateEnd> ends;
        CollectEnds(w.OperateThread(), &ends);
        TVNCustomTest::PushFileAnswer(dir.path());
        QTest::mouseClick(w.ExportButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(ends.size(), 1, kWorkMs);
        QVERIFY(ends.at(0).ok);
        QFile first(path);
        QVERIFY(first.open(QIODevice::ReadOnly));
        const QByteArray whole = first.readAll();
        first.close();
        QVERIFY(whole.size() > 4096);

        // Files of this process end at half the picture; a write beyond fails instead of a signal.
        // The log store's writer waits meanwhile: the limit would cut its writes too.
        QVERIFY2(QEB_LOG_Flush(kWorkMs) == 0, "the log store did not take the lines logged");
        QebLogTest::SetWriterPaused(true);
        const auto resume = qScopeGuard([] { QebLogTest::SetWriterPaused(false); });
        struct rlimit before {};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
        struct rlimit cut = before;
        cut.rlim_cur = rlim_t(whole.size() / 2);
        void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &cut), 0);
        TVNCustomTest::PushFileAnswer(dir.path());
        QTest::mouseClick(w.ExportButton(), Qt::LeftButton);
        const bool ended = QTest::qWaitFor([&] { return ends.size() == 2; }, kWorkMs);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &before), 0);
        std::signal(SIGXFSZ, previous);
        QebLogTest::SetWriterPaused(false);
        QVERIFY(ended);

        QVERIFY(!ends.at(1).ok);
        QVERIFY2(ends.at(1).text.contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(ends.at(1).text));
        QFile kept(path);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QVERIFY(kept.readAll() == whole);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(path).fileName()});
        QCOMPARE(TVNCustomTest::Messages().size(), 1);
        QCOMPARE(TVNCustomTest::Messages().first().text, ends.at(1).text);
    }

    // A name from the camera can never write outside the chosen folder.
    void exportNamesAreChecked_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error");
        const QString special = "The file name contains special characters.";
        QTest::newRow("parent") << "../escape.jpg" << special;
        QTest::newRow("dot dot") << ".." << special;
        QTest::newRow("absolute") << "/tmp/x.jpg" << special;
        QTest::newRow("colon") << "a:b.jpg" << special;
        QTest::newRow("129 bytes") << QString(125, 'a') + ".jpg" << "The file name length is too long.";
    }
    void exportNamesAreChecked()
    {
        QFETCH(QString, name);
        QFETCH(QString, error);
        QTemporaryDir dir;
        QDir().mkpath(dir.path() + "/inner");
        YdImgOperateThread t;
        t.SetOperateType(2);
        t.SetExportFolder(dir.path() + "/inner");
        t.SetImageNames({name});
        QList<OperateEnd> ends;
        CollectEnds(&t, &ends);
        int hides = 0;
        connect(&t, &YdImgOperateThread::SigThreadEnd, this, [&] { ++hides; }, Qt::QueuedConnection);
        t.start();
        QTRY_COMPARE_WITH_TIMEOUT(ends.size(), 1, kWorkMs);
        QCOMPARE(ends.at(0).ok, false);
        QCOMPARE(ends.at(0).text, error);
        QCOMPARE(hides, 1);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 0);
        QCOMPARE(QDir(dir.path() + "/inner").entryList(QDir::Files).size(), 0);
        QVERIFY(YdImgOperateThread::CheckExportName(dir.path(), QString(124, 'a') + ".jpg").isEmpty());
    }

    // Names reach the camera zero-terminated up to the full 128 bytes of UTF-8; a longer one in
    // the selection is refused before anything is deleted.
    void deleteTestImagesByNameLength_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        // "é" is two bytes: the limit counts bytes, not characters.
        QTest::newRow("128 bytes") << QString(60, QChar(0xE9)) + QString(4, 'a') + ".jpg" << true;
        QTest::newRow("129 bytes") << QString(60, QChar(0xE9)) + QString(5, 'a') + ".jpg" << false;
    }
    void deleteTestImagesByNameLength()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        QCOMPARE(name.toUtf8().size(), accepted ? 128 : 129);
        QBuffer jpeg;
        jpeg.open(QIODevice::WriteOnly);
        QImage(8, 8, QImage::Format_RGB32).save(&jpeg, "JPG");
        const QStringList names{QStringLiteral("short.jpg"), name};
        for (const QString& n : names)
            QVERIFY(m_camera->UploadTestImage(n.toUtf8().constData(), jpeg.data().constData(), quint32(jpeg.size())));
        YdSimWorld::Instance().ClearCallLog(kSerial);

        YdImgOperateThread t;
        t.SetOperateType(3);
        t.SetImageNames(names);
        QList<OperateEnd> ends;
        CollectEnds(&t, &ends);
        QSignalSpy deleted(&t, &YdImgOperateThread::SigDeleteImageNum);
        t.start();
        QTRY_COMPARE_WITH_TIMEOUT(ends.size(), 1, kWorkMs);
        QCOMPARE(ends.at(0).ok, accepted);
        QCOMPARE(ends.at(0).text, accepted ? QString() : QStringLiteral("The file name length is too long."));
        QCOMPARE(deleted.size(), 1);
        QCOMPARE(deleted.at(0).at(0).toInt(), accepted ? 2 : 0);
        QStringList sent;
        for (const YdSimWorld::CallRecord& call : YdSimWorld::Instance().CallLog(kSerial))
            if (call.operation == QLatin1String("DeleteTestImage"))
                sent.append(call.arguments);
        QCOMPARE(sent, accepted ? names : QStringList());
        for (const QString& n : names) {
            quint32 size = 0;
            QCOMPARE(m_camera->GetDeviceTestImg(n.toUtf8().constData(), nullptr, 0, &size), !accepted);
        }
    }

    // A picture a hundred times longer than wide, imported as a test image, still shows: a white
    // line or band in the middle of its list cell, and in the preview.
    void thinPicturesStayVisible_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("tall") << QSize(100, 30000);
        QTest::newRow("wide") << QSize(30000, 100);
        QTest::newRow("1 pixel across, tall") << QSize(1, 50000);
        QTest::newRow("1 pixel across, wide") << QSize(50000, 1);
    }
    void thinPicturesStayVisible()
    {
        QFETCH(QSize, size);
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QBuffer png;
        png.open(QIODevice::WriteOnly);
        QVERIFY(picture.save(&png, "PNG"));
        int width = 0, height = 0;
        QVERIFY(m_camera->GetImageSize(&width, &height, true));
        QByteArray fitted;
        QString error;
        // sent as the client sends a picture from the computer: fitted onto the camera's canvas
        const auto fit = YdFileAccessThread::FitImageToSize(QStringLiteral("png"), png.data(), width, height, &fitted, &error);
        QVERIFY2(fit == YdFileAccessThread::FitConverted, qPrintable(error));
        QVERIFY(m_camera->UploadTestImage("thin.png", fitted.constData(), quint32(fitted.size())));

        YdDeviceTestImgWidget w(nullptr, 2);
        w.resize(1000, 700);
        w.show();
        QVERIFY(Search(&w, [&] { QTest::mouseClick(w.SearchButton(), Qt::LeftButton); }));
        ImgListView* view = w.ListView();
        int row = -1;
        for (int r = 0; r < view->model()->rowCount() && row < 0; ++r)
            if (view->Store()->RecordAt(r) != nullptr && view->Store()->RecordAt(r)->strName == QLatin1String("thin.png"))
                row = r;
        QVERIFY(row >= 0);
        // the white pixels of an area: how many, and their bounds
        auto white = [](const QImage& shot, const QRect& area, QRect* bounds) {
            int count = 0;
            *bounds = QRect();
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    if (qGray(shot.pixel(x, y)) > 200) {
                        ++count;
                        *bounds |= QRect(x, y, 1, 1);
                    }
            return count;
        };
        // the cell above its band of name and date
        const QRect cell = view->visualRect(view->model()->index(row, 0)).adjusted(1, 1, -1, -31);
        QRect bounds;
        QVERIFY2(white(view->viewport()->grab().toImage(), cell, &bounds) > 0, "white pixels in the cell");
        QVERIFY2(qAbs(bounds.center().x() - cell.center().x()) <= 2 || qAbs(bounds.center().y() - cell.center().y()) <= 2,
                 "the picture in the middle of its cell");

        DoubleClickRow(view, row);
        QVERIFY(w.PreviewWidget()->isVisible());
        PLXRenderWidget* preview = w.PreviewWidget()->RenderWidget();
        QVERIFY2(white(preview->grab().toImage(), preview->rect(), &bounds) > 0, "white pixels in the preview");
        QVERIFY2(qAbs(bounds.center().x() - preview->rect().center().x()) <= 2
                     || qAbs(bounds.center().y() - preview->rect().center().y()) <= 2,
                 "the picture in the middle of the preview");
    }

    void previewOfARecord()
    {
        YdDeviceImgWidget w(nullptr, 2);
        w.resize(818, 640);
        w.show();
        QVERIFY(Search(&w, [&] { QTest::mouseClick(w.SearchButton(), Qt::LeftButton); }));
        const QRect cell = w.ListView()->visualRect(w.ListView()->model()->index(2, 0));
        QTest::mouseClick(w.ListView()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QCOMPARE(w.GetSelectedImages().size(), 1);
        QTest::mouseDClick(w.ListView()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QVERIFY(w.PreviewWidget()->isVisible());
        QCOMPARE(w.PreviewWidget()->RenderWidget()->GetQImage().size(),
                 w.ListView()->Store()->RecordAt(2)->thumbnail.size());
        const QStringList shown = w.ListView()->GetAllImgNames();
        QTest::mouseDClick(w.PreviewWidget(), Qt::LeftButton);
        QVERIFY(!w.PreviewWidget()->isVisible());
        QCOMPARE(w.ListView()->GetAllImgNames(), shown);
    }

    // Looking at an image is not choosing it: the preview leaves the selection (and so what Delete
    // removes) as it was, stays off the selection count, and closes by a double click on the
    // picture or by Escape without closing anything else. Delete says how many it removes.
    void previewLeavesTheSelectionAlone_data()
    {
        QTest::addColumn<bool>("selectAll");
        QTest::newRow("page selection") << false;
        QTest::newRow("select all") << true;
    }
    void previewLeavesTheSelectionAlone()
    {
        QFETCH(bool, selectAll);
        YdDeviceImgWidget w(nullptr, 2);
        w.resize(818, 640);
        w.show();
        QVERIFY(Search(&w, [&] { QTest::mouseClick(w.SearchButton(), Qt::LeftButton); }));
        if (selectAll) {
            w.SelectAllCheck()->click();
            QTRY_VERIFY_WITH_TIMEOUT(!w.GetSelectedImages().isEmpty(), kWorkMs);
            ClickRow(w.ListView(), 0);   // one image out
        } else {
            ClickRow(w.ListView(), 0);   // one image in
        }
        const QStringList before = w.GetSelectedImages();
        ImgListView* list = w.ListView();
        for (int row : {0, 3}) {   // one chosen image and one not
            DoubleClickRow(list, row);
            QVERIFY(w.PreviewWidget()->isVisible());
            QCOMPARE(w.GetSelectedImages(), before);
            QVERIFY(w.SelectedCountLabel()->text().contains(QStringLiteral(">%1<").arg(before.size())));
            const QRect count(w.SelectedCountLabel()->mapTo(&w, QPoint()), w.SelectedCountLabel()->size());
            QVERIFY(!w.PreviewWidget()->geometry().intersects(count));
            QVERIFY(!w.PreviewWidget()->geometry().intersects(
                QRect(w.DeleteButton()->mapTo(&w, QPoint()), w.DeleteButton()->size())));
            // Closed on the picture itself.
            QWidget* picture = w.PreviewWidget()->RenderWidget();
            QTest::mouseDClick(picture, Qt::LeftButton, Qt::NoModifier, picture->rect().center());
            QVERIFY(!w.PreviewWidget()->isVisible());
        }
        // Escape closes the preview only.
        DoubleClickRow(list, 5);
        QVERIFY(w.PreviewWidget()->isVisible());
        QTest::keyClick(w.PreviewWidget(), Qt::Key_Escape);
        QVERIFY(!w.PreviewWidget()->isVisible());
        QCOMPARE(w.GetSelectedImages(), before);

        TVNCustomTest::PushMessageAnswer(0);
        QTest::mouseClick(w.DeleteButton(), Qt::LeftButton);
        QCOMPARE(TVNCustomTest::Messages().size(), 1);
        const QString question = TVNCustomTest::Messages().first().text;
        if (before.size() == 1)
            QCOMPARE(question, QStringLiteral("Delete the selected saved image?"));
        else
            QCOMPARE(question, QStringLiteral("Delete the %1 selected saved images?").arg(before.size()));
    }

    // QXK_SCREENSHOT_DIR (QXK_SCREENSHOT_LANG=CH for Chinese): the page at the size it has in the
    // Operation Management dialog, with two images chosen and a third one previewed.
    void screenshotPreview()
    {
        const QString dir = qEnvironmentVariable("QXK_SCREENSHOT_DIR");
        if (dir.isEmpty())
            QSKIP("QXK_SCREENSHOT_DIR is not set.");
        QResource::registerResource(QCoreApplication::applicationDirPath() + "/rcc/Client.rcc");
        QTranslator zh;
        const bool chinese = qEnvironmentVariable("QXK_SCREENSHOT_LANG") == QLatin1String("CH");
        if (chinese && zh.load(QCoreApplication::applicationDirPath() + "/translation/Client_zh_CN.qm"))
            QCoreApplication::installTranslator(&zh);
        YdDeviceImgWidget w(nullptr, 2);
        w.setStyleSheet(QStringLiteral("YdDeviceImgWidget{background:#FFFFFF;}"));
        w.setAttribute(Qt::WA_StyledBackground);
        w.resize(1040, 640);
        w.show();
        QVERIFY(Search(&w, [&] { QTest::mouseClick(w.SearchButton(), Qt::LeftButton); }));
        ClickRow(w.ListView(), 0);
        ClickRow(w.ListView(), 1);
        DoubleClickRow(w.ListView(), 4);
        QCoreApplication::processEvents();
        w.grab().save(QStringLiteral("%1/image-preview-%2.png").arg(dir, chinese ? "zh" : "en"));
        QCoreApplication::removeTranslator(&zh);
    }

    // The camera's filter symbols are shown as they are, but "All" in the client's language.
    void filterAllInTheClientsLanguage()
    {
        QTranslator zh;
        QVERIFY(zh.load(QCoreApplication::applicationDirPath() + "/translation/Client_zh_CN.qm"));
        QCoreApplication::installTranslator(&zh);
        YdDeviceImgWidget w(nullptr, 2);
        QCoreApplication::removeTranslator(&zh);
        QStringList texts;
        for (TVNCustomComboBox* combo : {w.ImgTypeCombo(), w.ResultTypeCombo()})
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
        QCOMPARE(texts, (QStringList{QStringLiteral("全部"), "JPG", "BMP", "PNG", QStringLiteral("全部"), "OK", "NG"}));
    }

    void pickerReturnsTheSelection()
    {
        YdSimWorld::Instance().SeedStores(kSerial, 0, 25, 0); // 30 test images
        YdDeviceImgImportWidget picker(nullptr, 2, 1);
        QCOMPARE(picker.cTitleBar()->cTitleText(), QStringLiteral("Select Test Image"));
        YdDeviceTestImgWidget* page = picker.ImportedPage();
        QVERIFY(page && !picker.AcquiredPage()->isVisibleTo(&picker) && page->isVisibleTo(&picker));
        QVERIFY(!page->DeleteButton()->isVisibleTo(&picker));
        QVERIFY(page->SelectAllCheck()->isVisibleTo(&picker));

        // OK before any search warns and keeps the dialog open
        picker.cOnOKClicked();
        QCOMPARE(TVNCustomTest::Messages().size(), 1);
        QCOMPARE(TVNCustomTest::Messages().at(0).text, QStringLiteral("No selected image."));
        QCOMPARE(picker.result(), 0);

        picker.show();
        QVERIFY(Search(page, [&] { QTest::mouseClick(page->SearchButton(), Qt::LeftButton); }));
        page->SelectAllCheck()->click();
        QTRY_COMPARE_WITH_TIMEOUT(picker.GetSelectedImages().size(), 30, kWorkMs);
        QVERIFY(GoToPage(page, 2));
        picker.cOnOKClicked();
        QCOMPARE(picker.result(), 1);
        const QStringList chosen = picker.GetSelectedImages();
        QCOMPARE(chosen.size(), 30);
        QCOMPARE(chosen, Sorted(chosen));
    }

    void singlePickOfAnAcquiredImage()
    {
        YdDeviceImgImportWidget picker(nullptr, 1, 0);
        YdDeviceImgWidget* page = picker.AcquiredPage();
        QVERIFY(!page->SelectAllCheck()->isVisibleTo(&picker));
        QVERIFY(!page->SelectedCountLabel()->isVisibleTo(&picker));
        picker.show();
        QVERIFY(Search(page, [&] { QTest::mouseClick(page->SearchButton(), Qt::LeftButton); }));
        ClickRow(page->ListView(), 0);
        ClickRow(page->ListView(), 4);
        QCOMPARE(picker.GetSelectedImages(), QStringList{page->ListView()->GetAllImgNames().at(4)});
    }

    // A newer query stops a running pass, which then reports nothing.
    void newerQueryOvertakesARunningOne()
    {
        ImgListView view(nullptr, 0, 2);
        ImgUpdateThread* worker = view.Worker();
        std::atomic<bool> held{true};
        // the first pass waits until the GUI thread asks it to stop
        connect(worker, &ImgUpdateThread::SigThreadStart, worker, [&] {
            if (held.exchange(false))
                while (!worker->IsStopped())
                    QThread::yieldCurrentThread();
        }, Qt::DirectConnection);
        QSignalSpy total(&view, &ImgListView::SigImgTotalNumChanged);
        QSignalSpy done(&view, &ImgListView::SigImgUpdateFinished);
        IMAGE_SEARCH_PARAMS first;
        first.nPageNo = 1;
        first.nPageSize = 10;
        view.SearchImg(&first);
        QTRY_VERIFY_WITH_TIMEOUT(!held, kWorkMs);
        IMAGE_SEARCH_PARAMS second = first;
        second.nResultType = 2;
        view.SearchImg(&second);
        QVERIFY(done.wait(kWorkMs));
        QTRY_VERIFY_WITH_TIMEOUT(!worker->isRunning(), kWorkMs);
        QCoreApplication::processEvents();
        QCOMPARE(done.size(), 1);
        QCOMPARE(total.size(), 1);
        QCOMPARE(total.at(0).at(0).toInt(), 7);
        QCOMPARE(view.GetImgCount(), 7);
    }
};

QTEST_MAIN(TestImgPages)
#include "tst_ImgPages.moc"
