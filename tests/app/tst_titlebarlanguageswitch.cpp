#include <QtTest>

#include "helpers/TitleBarFit.h"

using namespace TitleBarFit;

// The main window's title bar laid out again for the language switched while the edit page
// hid its tool buttons.
class tst_TitleBarLanguageSwitch : public Fixture
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!Start())
            QSKIP("The simulated cameras are not part of this build.");
    }
    void cleanup() { Close(); }

    // The language switched while the edit page hides the tool buttons: back on the run page
    // (Exit Edit) the bar is laid out for the buttons it shows again.
    void fitsAfterLanguageSwitchOnTheEditPage_data()
    {
        QTest::addColumn<QSize>("desktop");
        QTest::addColumn<QStringList>("switches");
        for (const QSize& size : {QSize(1280, 720), QSize(1366, 768), QSize(1920, 1080)}) {
            const QByteArray name = QByteArray::number(size.width()) + "x" + QByteArray::number(size.height());
            QTest::newRow(name + " to CH and back") << size << QStringList{"CH", "ENG"};
            QTest::newRow(name + " to CH") << size << QStringList{"CH"};
        }
    }
    void fitsAfterLanguageSwitchOnTheEditPage()
    {
        QFETCH(QSize, desktop);
        QFETCH(QStringList, switches);
        SysPort::Test::SetScreen(QRect(QPoint(0, 0), desktop), QRect(QPoint(0, 0), desktop));
        ZRNInterface::setLanguage(QStringLiteral("ENG"));
        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        QVERIFY(SimCameras::Login(1, "Admin"));
        w.OnSigLogin(1);
        QCoreApplication::processEvents();
        QTest::mouseClick(w.CentralWindow()->RunPage()->EditButton(), Qt::LeftButton);
        QVERIFY(w.CentralWindow()->IsEditPageShown());
        for (const QString& language : switches)
            QVERIFY(MainWindowSim::SwitchLanguage(&w, language == QLatin1String("CH")));
        QCoreApplication::processEvents();
        auto* exitEdit = w.findChild<TVNCustomPushButton*>(QStringLiteral("ExitEdit"));
        QVERIFY(exitEdit != nullptr && exitEdit->isVisible());
        QTest::mouseClick(exitEdit, Qt::LeftButton);
        QVERIFY(!w.CentralWindow()->IsEditPageShown());
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        checkFits(&w, desktop, switches.last(), w.isMaximized());
    }
};

QTEST_MAIN(tst_TitleBarLanguageSwitch)
#include "tst_titlebarlanguageswitch.moc"
