#include <QtTest>

#include "helpers/TitleBarFit.h"

using namespace TitleBarFit;

// The main window's title bar at the desktop sizes the client is used on, logged in as an
// Administrator (the widest role button) or not, in English, in the fonts the client itself uses:
// nothing squeezed, cut or overlapping, every name whole or an icon with the name as tool tip.
class tst_TitleBarFit : public Fixture
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!Start())
            QSKIP("The simulated cameras are not part of this build.");
    }
    void cleanup() { Close(); }

    void fits_data() { Rows("ENG"); }
    void fits() { Fits(); }
};

QTEST_MAIN(tst_TitleBarFit)
#include "tst_titlebarfit.moc"
