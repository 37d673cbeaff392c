#pragma once

// The title bar's scheme name after Save As and after a rename, at every window size: the rows
// of one language and the check each row makes.

#include <QtTest>

#include <QFontMetrics>

#include "TVNCustomLabel.h"

#include "ProgressAnswer.h"
#include "SchemeEditing.h"

namespace SchemeNameFit {

class Fixture : public SchemeEditing::Fixture
{
protected:
    // Every window size, saved as and renamed, in one language; English also has a name too wide
    // for the label.
    static void Rows(bool chinese)
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<bool>("rename");
        QTest::addColumn<QString>("name");
        for (const QSize& size : {QSize(1280, 720), QSize(1366, 768), QSize(1920, 1080)})
            for (bool rename : {false, true})
                QTest::addRow("%dx%d %s %s", size.width(), size.height(), chinese ? "zh" : "en",
                              rename ? "rename" : "save as")
                    << size << chinese << rename << QStringLiteral("Bottle_Cap_B");
        if (!chinese)
            QTest::newRow("too wide for the label") << QSize(1366, 768) << false << false
                                                    << QStringLiteral("Bottle_Cap_With_A_Name_Far_Too_Long_To_Show");
    }

    // A name with room for it reads whole in the title bar, beside the Rename button; only a name
    // wider than the label's room elides.
    void CheckNewName()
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
            SchemeEditing::AnswerNameDialog(name);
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

} // namespace SchemeNameFit
