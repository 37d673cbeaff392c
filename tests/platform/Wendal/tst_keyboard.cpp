// The keyboard stays with the window the user types in while the loading window comes and goes.

#include <QtTest/QtTest>

#include <QLineEdit>
#include <QVBoxLayout>

#include "TVNCustom.h"
#include "TVNCustomLoadingDialog.h"
#include "TVNCustomTest.h"

class TstKeyboard : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TVNCustomTest::Enable(); }
    void init() { TVNCustomTest::Reset(); }

    // Shown over the window and hidden again, once and several times in a row: keys typed then
    // reach the field that had them.
    void loadingWindowLeavesTheKeyboard_data()
    {
        QTest::addColumn<int>("times");
        QTest::newRow("once") << 1;
        QTest::newRow("three times") << 3;
    }
    void loadingWindowLeavesTheKeyboard()
    {
        QFETCH(int, times);
        QWidget window;
        auto* edit = new QLineEdit(&window);
        new QVBoxLayout(&window);
        window.layout()->addWidget(edit);
        window.show();
        window.activateWindow();
        edit->setFocus();
        QTRY_VERIFY2(QGuiApplication::focusWindow() == window.windowHandle(), "the window has the keyboard");
        TVNCustom::setMainDialog(&window);
        for (int i = 0; i < times; ++i) {
            TVNCustomLoadingDialog::showLoading(QStringLiteral("Loading..."));
            QTRY_VERIFY2(TVNCustomLoadingDialog::instance(0) != nullptr, "the loading window shown");
            TVNCustomLoadingDialog::hideLoading();
            QTRY_VERIFY2(TVNCustomLoadingDialog::instance(0) == nullptr, "the loading window gone");
        }
        TVNCustom::setMainDialog(nullptr);
        QVERIFY2(QGuiApplication::focusWindow() == window.windowHandle(), "the keyboard with the window");
        QTest::keyClick(QGuiApplication::focusWindow(), 'a');
        QCOMPARE(edit->text(), QStringLiteral("a"));
    }
};

QTEST_MAIN(TstKeyboard)
#include "tst_keyboard.moc"
