#include <QtTest>

#include <QFontMetrics>

#include "TVNCustomLabel.h"

#include "helpers/ProgressAnswer.h"
#include "helpers/SchemeEditing.h"

using namespace SchemeEditing;

// The title bar's scheme name after Save As and after a rename, at every window size and in
// both languages.
class tst_SchemeNameFit : public Fixture
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!Start())
            QSKIP("The simulated cameras are not part of this build.");
    }
    void init() { Open(); }
    void cleanup() { Close(); }

    // A name with room for it reads whole in the title bar after Save As and after a rename, in
    // both languages and at every window size; only a name wider than the label's room elides.
    void newNameReadsWhole_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<bool>("rename");
        QTest::addColumn<QString>("name");
        for (const QSize& size : {QSize(1280, 720), QSize(1366, 768), QSize(1920, 1080)})
            for (bool chinese : {false, true})
                for (bool rename : {false, true})
                    QTest::addRow("%dx%d %s %s", size.width(), size.height(), chinese ? "zh" : "en",
                                  rename ? "rename" : "save as")
                        << size << chinese << rename << QStringLiteral("Bottle_Cap_B");
        QTest::newRow("too wide for the label") << QSize(1366, 768) << false << false
                                                << QStringLiteral("Bottle_Cap_With_A_Name_Far_Too_Long_To_Show");
    }
    void newNameReadsWhole()
    {
        QFETCH(QSize, size);
        QFETCH(bool, chinese);
        QFETCH(bool, rename);
        QFETCH(QString, name);
        m_window->setGeometry(QRect(QPoint(0, 0), size));
        QVERIFY(MainWindowSim::SwitchLanguage(m_window, chinese));
        if (rename) {
            ProgressAnswer::Push();
            TypeNewName(name);
        } else {
            AnswerNameDialog(name);
            ProgressAnswer::Push();
            QTest::mouseClick(Button("SaveSchemeAs"), Qt::LeftButton);
        }
        QCOMPARE(m_camera->GetCurrentSchemeName(), name);
        YdLabelEdit* title = m_window->SchemeNameEdit();
        QCOMPARE(title->GetText(), name);
        QVERIFY(title->isVisible());
        const QFontMetrics metrics = title->Label()->fontMetrics();
        if (metrics.horizontalAdvance(name) > YdLabelEdit::kMaxTextWidth) {
            QVERIFY(title->Label()->text() != name);
            QCOMPARE(title->width(), YdLabelEdit::kMaxTextWidth);
            return;
        }
        QCOMPARE(title->Label()->text(), name);
        QVERIFY(metrics.horizontalAdvance(name) <= title->Label()->width());
        // and all of it on the title bar, beside the Rename button
        const auto inWindow = [this](QWidget* w) { return QRect(w->mapTo(m_window, QPoint(0, 0)), w->size()); };
        QTRY_VERIFY(!inWindow(title).intersects(inWindow(Button("RenameScheme"))));
        QVERIFY(m_window->rect().contains(inWindow(title)));
    }
};

QTEST_MAIN(tst_SchemeNameFit)
#include "tst_schemenamefit.moc"
