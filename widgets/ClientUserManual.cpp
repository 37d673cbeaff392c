/*
 * Builds the path of the manual's index page under the doc folder beside the executable, choosing
 * the language folder by the language code. The page is opened through TVNCustomTest::OpenUrl.
 * When the file is missing or no program opens it, the user is shown the path.
 */
#include "ClientUserManual.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>

#include "TVNCustomMessageBox.h"
#include "TVNCustomTest.h"
#include "ZRNInterface.h"

QString ClientUserManual::Path()
{
    const QString folder = ZRNInterface::language() == QLatin1String("CH") ? QStringLiteral("User_Manual_QX-Kavrin_Chinese")
                                                                            : QStringLiteral("User_Manual_QX-Kavrin_English");
    // For example, with code "CH" the path is <application
    // dir>/doc/User_Manual_QX-Kavrin_Chinese/index.html.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("doc/%1/index.html").arg(folder));
}

bool ClientUserManual::Open(QWidget* parent)
{
    const QString path = Path();
    if (!QFileInfo::exists(path)) {
        // Native separators show the path as the platform's file manager writes it, so it can be
        // copied and opened by hand.
        TVNCustomMessageBox::warning(parent, tr("The user manual is missing. It belongs here:\n%1").arg(QDir::toNativeSeparators(path)),
                                     tr("User Manual"));
        return false;
    }
    if (TVNCustomTest::OpenUrl(QUrl::fromLocalFile(path)))
        return true;
    TVNCustomMessageBox::information(
        parent, tr("No program could open the user manual. Open this file with a web browser:\n%1").arg(QDir::toNativeSeparators(path)),
        tr("User Manual"));
    return false;
}
