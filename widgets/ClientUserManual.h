#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QString>

class QWidget;

// The short manual shipped beside the program, one folder of HTML pages per language; both the
// main window and the monitor open it from their "more" menu.
class ClientUserManual
{
    Q_DECLARE_TR_FUNCTIONS(ClientUserManual)

public:
    // index.html of the manual in the language in use ("CH" Chinese, anything else English).
    static QString Path();
    // Opens the manual with the desktop's program for web pages. When none opens it the user is
    // told where the manual lies, so it can be opened by hand. True when it was opened.
    static bool Open(QWidget* parent);
};
