// Program entry. Until the main window exists this shows a plain window.
#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("QX-Kavrin"));
    label.resize(400, 200);
    label.show();
    return app.exec();
}
