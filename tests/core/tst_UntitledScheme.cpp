#include <QtTest>

#include <QTranslator>

#include "UntitledScheme.h"

namespace {
// The client's Chinese for the unsaved scheme's name, without the built translation files.
class ChineseUntitled : public QTranslator
{
public:
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* = nullptr, int = -1) const override
    {
        return qstrcmp(context, "UntitledScheme") == 0 && qstrcmp(source, "Untitled") == 0
                   ? QString::fromUtf8("未命名")
                   : QString();
    }
};
} // namespace

// What the client shows for a camera's scheme name and which camera name a shown or typed text
// stands for, in both languages.
class tst_UntitledScheme : public QObject
{
    Q_OBJECT

private slots:
    void cameraNameOfText_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("cameraName");
        QTest::addColumn<QString>("shown");
        const QString zh = QString::fromUtf8("未命名");
        QTest::newRow("en untitled") << false << "Untitled" << "Untitled" << "Untitled" << "Untitled";
        QTest::newRow("en other") << false << "Bottle_Cap" << "Untitled" << "Bottle_Cap" << "Bottle_Cap";
        QTest::newRow("en chinese text is a name") << false << zh << "Untitled" << zh << zh;
        QTest::newRow("zh shown untitled") << true << zh << "Untitled" << "Untitled" << zh;
        QTest::newRow("zh typed Untitled") << true << "Untitled" << "Bottle_Cap" << "Untitled" << zh;
        QTest::newRow("zh shown name typed over a saved one") << true << zh << "Bottle_Cap" << "Untitled" << zh;
        // a scheme saved under that name while the client was English keeps it
        QTest::newRow("zh saved scheme of that name") << true << zh << zh << zh << zh;
        QTest::newRow("zh other") << true << "Label_Check" << "Untitled" << "Label_Check" << "Label_Check";
    }
    void cameraNameOfText()
    {
        QFETCH(bool, chinese);
        QFETCH(QString, text);
        QFETCH(QString, current);
        QFETCH(QString, cameraName);
        QFETCH(QString, shown);
        ChineseUntitled translator;
        if (chinese)
            QVERIFY(QCoreApplication::installTranslator(&translator));
        QCOMPARE(UntitledScheme::CameraNameOf(text, current), cameraName);
        QCOMPARE(UntitledScheme::Shown(cameraName), shown);
        QCOMPARE(UntitledScheme::CameraName(), QString("Untitled"));
        QCoreApplication::removeTranslator(&translator);
    }
};

QTEST_MAIN(tst_UntitledScheme)
#include "tst_UntitledScheme.moc"
