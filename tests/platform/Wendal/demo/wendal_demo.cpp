// A framed dialog of the widget kit with title bar, content and OK/Cancel bar.
//   wendal_demo            shows it until closed
//   wendal_demo out.png    also writes a picture of it after it is shown, then quits
//   wendal_demo out.png message    the same for a warning message box with details
#include "DemoDisplay.h"
#include "TVNCustom.h"
#include "TVNCustomCheckBox.h"
#include "TVNCustomComboBox.h"
#include "TVNCustomLabel.h"
#include "TVNCustomLineEdit.h"
#include "TVNCustomLineWidget.h"
#include "TVNCustomMainWindow.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomTitleBar.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

// Builds either a framed kit dialog with a form or a warning message box, shows it, and either
// runs until closed or saves a screenshot and quits. DemoDisplay::Ensure gets argc and argv before
// QApplication is constructed, so it acts before any display connection is opened. The message box
// is chosen only when argv[2] is exactly "message"; any other second argument still shows the
// dialog and saves a picture to argv[1]. In screenshot mode a 400 ms single-shot timer lets the
// window paint, then grabs it, saves it and quits the event loop. The dialog is 480x360 and is
// moved by (240, 180) from the screen centre, so its centre lands on the centre of the available
// screen area.
int main(int argc, char** argv)
{
    DemoDisplay::Ensure(argc, argv);
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));

    if (argc > 2 && QByteArray(argv[2]) == "message") {
        TVNCustomMessageBox box(nullptr, TVNCustomMessageBox::IconWarning,
                                QStringLiteral("The scheme has unsaved changes. Save them before switching?"),
                                QStringLiteral("Prompt"), 3, QStringLiteral("Scheme: Inspection line 2"));
        box.show();
        const QString out = QString::fromLocal8Bit(argv[1]);
        QTimer::singleShot(400, &box, [&box, out]() {
            box.grab().save(out);
            QApplication::quit();
        });
        return app.exec();
    }

    TVNCustomMainWindow dlg;
    dlg.cSetTitleText(QStringLiteral("Add Remote Camera"));
    dlg.cTitleBar()->cSetTitleControls(4);
    dlg.cEnableDefualtShadow();
    dlg.cSetButtons(3);

    auto* body = new QWidget;
    auto* v = new QVBoxLayout(body);
    v->setContentsMargins(28, 22, 28, 6);
    v->setSpacing(14);
    auto* hint = new TVNCustomLabel(QStringLiteral("Enter the address of a camera outside this subnet."));
    hint->cSetFontColor(QStringLiteral("#4E5969"));
    hint->cSetFontSize(12);
    v->addWidget(hint);

    auto* form = new QFormLayout;
    form->setHorizontalSpacing(16);
    form->setVerticalSpacing(12);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto field = [](const QString& text) {
        auto* e = new TVNCustomLineEdit;
        e->setText(text);
        e->setMinimumHeight(32);
        return e;
    };
    auto label = [](const QString& text) {
        auto* l = new TVNCustomLabel(text);
        l->cSetFontColor(QStringLiteral("#1D2129"));
        l->cSetFontSize(13);
        l->setMinimumHeight(32);
        return l;
    };
    form->addRow(label(QStringLiteral("IP address")), field(QStringLiteral("127.0.0.21")));
    form->addRow(label(QStringLiteral("Port")), field(QStringLiteral("8000")));
    auto* combo = new TVNCustomComboBox;
    combo->addItems({QStringLiteral("Vision sensor"), QStringLiteral("Code reader")});
    combo->setFixedHeight(32);
    form->addRow(label(QStringLiteral("Device type")), combo);
    v->addLayout(form);

    auto* line = new TVNCustomLineWidget(nullptr, 1);
    v->addWidget(line);
    auto* row = new QHBoxLayout;
    auto* remember = new TVNCustomCheckBox(nullptr, 3);
    remember->setChecked(true);
    row->addWidget(label(QStringLiteral("Log in after adding")));
    row->addStretch(1);
    row->addWidget(remember);
    v->addLayout(row);

    dlg.cSetCentralWidget(body);
    dlg.resize(480, 360);
    if (QScreen* s = QGuiApplication::primaryScreen())
        dlg.move(s->availableGeometry().center() - QPoint(240, 180));
    dlg.show();

    if (argc > 1) {
        const QString out = QString::fromLocal8Bit(argv[1]);
        QTimer::singleShot(400, &dlg, [&dlg, out]() {
            dlg.grab().save(out);
            QApplication::quit();
        });
        return app.exec();
    }
    return dlg.exec();
}
