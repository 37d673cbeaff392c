/*
 * Checks that the style the client ships defines every colour key the sources ask for, and that
 * progress bars paint a neutral track. initTestCase must run first: it registers Client.rcc from
 * the application folder and adds the style XML that the registry answers from. The key test reads
 * the source tree named by QXK_SOURCE_DIR, gathers key names with two patterns and lists every key
 * the registry lacks. The bar test grabs each bar at 42 % and samples one pixel in the fill and
 * one past it.
 */
#include "TVNCustom.h"
#include "TVNCustomStyleRegistry.h"
#include "TVNCustomTest.h"
#include "YdAsyncOperateProgressBar.h"
#include "YdFileAccessProgressBar.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QResource>
#include <QSet>
#include <QTest>

// The colour keys the client and the shared widgets ask for must all be defined by the style it
// ships: an unknown key paints nothing (a transparent tip box, an empty badge).
class TstStyleKeys : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        TVNCustomTest::Enable();
        QVERIFY(QResource::registerResource(QCoreApplication::applicationDirPath() + QStringLiteral("/rcc/Client.rcc")));
        TVNCustom::addXmlPath(QStringLiteral(":/Client/QSS/CustomStyleSheet_OT.xml"));
    }

    void everyKeyAskedForIsDefined()
    {
        // The first pattern matches names used through the TVN_DB_COLOR_ prefix, and the second
        // matches names written as quoted strings. Both capture only the Color_... part; for
        // example, TVN_DB_COLOR_Color_Foo gives Color_Foo.
        static const QRegularExpression prefixed(QStringLiteral("TVN_DB_COLOR_(Color_\\w+)"));
        static const QRegularExpression quoted(QStringLiteral("\"(Color_\\w+)\""));
        QSet<QString> keys;
        // Without this variable the scan has no root, so the test fails here rather than passing
        // after an empty scan.
        const QString checkout = qEnvironmentVariable("QXK_SOURCE_DIR");
        QVERIFY2(!checkout.isEmpty(), "QXK_SOURCE_DIR names the checkout (ctest sets it)");
        const QDir root(checkout);
        for (const char* folder : {"app", "core", "widgets", "login", "scheme", "render", "edit", "output",
                                   "settings", "operation", "multicamera", "platform", "plugins", "interfaces"}) {
            QDirIterator it(root.filePath(QString::fromLatin1(folder)), {"*.cpp", "*.h", "*.xml"}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile f(it.next());
                QVERIFY(f.open(QIODevice::ReadOnly));
                const QString text = QString::fromUtf8(f.readAll());
                for (const QRegularExpression* re : {&prefixed, &quoted}) {
                    auto m = re->globalMatch(text);
                    while (m.hasNext())
                        keys << m.next().captured(1);
                }
            }
        }
        // Fewer than 31 keys means the folders were not found. An empty set would otherwise pass
        // with nothing missing.
        QVERIFY2(keys.size() > 30, "the scan found the sources");
        QStringList missing;
        for (const QString& key : qAsConst(keys))
            if (!TVNCustomStyleRegistry::instance()->hasColor(key))
                missing << key;
        // The missing keys are sorted so the failure message is the same on every run.
        missing.sort();
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
    }

    // At 42 % the part of the bar past the fill is a plain track, not a second strong colour that
    // makes the bar look full.
    void progressTrackIsNeutral()
    {
        YdFileAccessProgressBar file;
        file.SetTotal(100);
        file.SetCurrent(42);
        YdAsyncOperateProgressBar async;
        async.SetMaximum(100);
        async.SetValue(42);
        for (QWidget* bar : {static_cast<QWidget*>(&file), static_cast<QWidget*>(&async)}) {
            bar->resize(400, 12);
            const QImage image = bar->grab().toImage();
            // The bar is 400 px wide, so the fill reaches about 168 px. x = 50 lies inside the
            // fill and x = 300 lies past it, both on the middle row of the 12 px height.
            // Saturation is on the 0 to 255 scale.
            const QColor fill = image.pixelColor(50, 6);
            const QColor track = image.pixelColor(300, 6);
            QCOMPARE(fill, QColor(QStringLiteral("#447FE2")));
            QVERIFY2(track.hsvSaturation() < 60, qPrintable(track.name()));
        }
    }
};

QTEST_MAIN(TstStyleKeys)
#include "tst_stylekeys.moc"
