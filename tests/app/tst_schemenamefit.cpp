#include <QtTest>

#include "helpers/SchemeNameFit.h"

using namespace SchemeNameFit;

// The title bar's scheme name after Save As and after a rename, at every window size, in English.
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

    // A name with room for it reads whole in the title bar after Save As and after a rename, at
    // every window size; only a name wider than the label's room elides.
    void newNameReadsWhole_data() { Rows(false); }
    void newNameReadsWhole() { CheckNewName(); }
};

QTEST_MAIN(tst_SchemeNameFit)
#include "tst_schemenamefit.moc"
