/*
 * Builds the About window's contents once, in the constructor: a centred logo, the product-name
 * picture beside the program version on a shared baseline, and a line joining the client version,
 * the compile date and the camera SDK version. The static helpers BuildDate, SdkVersionText and
 * VersionLine make that line and can also be called on their own. Retranslate sets the title and
 * the notice text at construction and again on each language change.
 */
#include "QAboutDlg.h"

#include <QtCore/QEvent>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <new>

#include "ZRNInterface.h"
#include "QebInterface.h"
#include "TVNCustomLabel.h"
#include "TVNCustomTitleBar.h"

namespace {
// Row of the text's baseline in the heading picture (19 pixels high).
constexpr int kHeadingBaseline = 17;

QHBoxLayout* CentredRow()
{
    // Each row has no margins or spacing; stretches placed on both sides of its widgets centre
    // them.
    QHBoxLayout* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    return row;
}
}

QAboutDlg::QAboutDlg(QWidget* parent)
    : TVNCustomMainWindow(parent)
{
    cEnableDefualtShadow();
    // The constructor throws instead of handing out a window whose contents were not made.
    if (!InitContent())
        throw std::bad_alloc();
    setFixedHeight(380);
    setSizeGripEnabled(false);
    Retranslate();
    if (cTitleBar())
        cTitleBar()->cSetTitleControls(4);
}

bool QAboutDlg::InitContent()
{
    // The nothrow form yields null instead of throwing, and that null is the one failure
    // InitContent reports.
    QWidget* central = new (std::nothrow) QWidget(this);
    if (!central)
        return false;
    m_layout = new QVBoxLayout(central);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    m_lblLogo = new TVNCustomLabel(central);
    m_lblLogo->setFixedSize(338, 128);
    m_lblLogo->cSetBackgroundImage(":/Client/AppIcon/logo80.png", 0);

    m_lblHeading = new TVNCustomLabel(central);
    m_lblHeading->setObjectName("lblHeading");
    m_lblHeading->setFixedSize(120, 19);
    m_lblHeading->cSetBorderImage(":/Client/VextraClient/guanyu.png", 0);

    m_lblProgramVersion = new TVNCustomLabel(central);
    m_lblProgramVersion->setObjectName("lblProgramVersion");
    QFont versionFont("Arial");
    versionFont.setPixelSize(23);
    versionFont.setWeight(75);
    m_lblProgramVersion->setFont(versionFont);
    m_lblProgramVersion->cSetFontColor("#4C4C4C", 0);
    m_lblProgramVersion->setText(ZRNInterface::curExeVersion());
    // Sized to its text after the bold 23-pixel font is set, so the label fits the digits exactly.
    m_lblProgramVersion->setFixedSize(m_lblProgramVersion->sizeHint());

    m_lblVersionLine = new TVNCustomLabel(central);
    m_lblVersionLine->setObjectName("lblVersionLine");
    m_lblVersionLine->cSetFontSize(16, 0);
    m_lblVersionLine->cSetFontColor("TVN_DB_COLOR_Color_AboutDlg_Version_Text", 0);
    // __DATE__ is the date this file was compiled, so the line shows that build date.
    m_lblVersionLine->setText(VersionLine(BuildDate(QStringLiteral(__DATE__)), SdkVersionText()));
    m_lblVersionLine->setFixedSize(m_lblVersionLine->sizeHint());

    // The notice line is kept for its text but has no place in the layout.
    m_lblNotice = new TVNCustomLabel(central);
    m_lblNotice->setObjectName("lblNotice");
    m_lblNotice->hide();

    m_layout->addSpacing(52);
    QHBoxLayout* logoRow = CentredRow();
    logoRow->addStretch();
    logoRow->addWidget(m_lblLogo);
    logoRow->addStretch();
    m_layout->addLayout(logoRow);

    // The product name (a picture) and the version stand on one baseline.
    const QFontMetrics metrics(m_lblProgramVersion->font());
    // The formula takes the text as centred vertically in the label: baseline = half the spare
    // height plus the ascent. For example, a 31-pixel label with a 27-pixel font of ascent 21
    // gives 2 + 21 = 23, and the picture is pushed down 23 - 17 = 6. qMax keeps that margin from
    // going negative.
    const int labelBaseline = (m_lblProgramVersion->height() - metrics.height()) / 2 + metrics.ascent();
    const int headingTop = qMax(0, labelBaseline - kHeadingBaseline);
    QHBoxLayout* headingRow = CentredRow();
    headingRow->addStretch();
    auto* headingColumn = new QVBoxLayout;
    headingColumn->setContentsMargins(0, headingTop, 0, 0);
    headingColumn->setSpacing(0);
    headingColumn->addWidget(m_lblHeading);
    // The stretch below the picture holds it at the top of its column instead of centring it in
    // the row.
    headingColumn->addStretch();
    headingRow->addLayout(headingColumn);
    headingRow->addSpacing(6);
    // Top-aligned so that the label's top, from which labelBaseline was measured, meets the row's
    // top, as the picture's margin assumes.
    headingRow->addWidget(m_lblProgramVersion, 0, Qt::AlignTop);
    headingRow->addStretch();
    m_layout->addLayout(headingRow);

    m_layout->addSpacing(2);
    QHBoxLayout* versionRow = CentredRow();
    versionRow->addStretch();
    versionRow->addWidget(m_lblVersionLine);
    versionRow->addStretch();
    m_layout->addLayout(versionRow);

    m_layout->addStretch();
    m_layout->addSpacing(10);
    m_layout->setAlignment(Qt::AlignVCenter);
    m_layout->addSpacing(5);

    cSetCentralWidget(central);
    return true;
}

QString QAboutDlg::BuildDate(const QString& compilerDate)
{
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The compiler pads a one-digit day with a space, so "May  7 2024" splits into four parts with
    // an empty one, and "Dec 25 2023" into three.
    const QStringList parts = compilerDate.split(' ', Qt::KeepEmptyParts);
    if (parts.size() != 3 && parts.size() != 4)
        return QString();
    QString month = parts.first();
    for (int i = 0; i < 12; ++i) {
        if (month == QLatin1String(kMonths[i])) {
            // A known name becomes two digits: "May" gives "05". A name outside the table stays as
            // written.
            month = QString("%1").arg(i + 1, 2, 10, QChar('0'));
            break;
        }
    }
    // The day is the second-last part in both shapes and gets padded to two digits: "May  7 2024"
    // gives "20240507".
    QString day = parts.at(parts.size() - 2);
    if (day.size() == 1)
        day.prepend('0');
    return parts.last() + month + day;
}

QString QAboutDlg::SdkVersionText()
{
    IQebObject* object = nullptr;
    // The object is released on every path that got one, once the version text has been copied
    // out, including an object that is no CCamInterface.
    QebCreateInstance(2, &object);
    CCamInterface* cam = dynamic_cast<CCamInterface*>(object);
    if (!cam) {
        if (object)
            QebReleaseInstance(object);
        return QString();
    }
    const QString version = QString::fromLocal8Bit(cam->GetVersion(0));
    QebReleaseInstance(object);
    return QString("SDK:V%1").arg(version);
}

QString QAboutDlg::VersionLine(const QString& buildDate, const QString& sdkText)
{
    // A build date of 20240507 and an SDK text of "SDK:V1.0" give "V7.2.4
    // build20240507(SDK:V1.0)". An empty part leaves its place empty.
    return QString("V%1 build%2(%3)").arg(QLatin1String(kVersion), buildDate, sdkText);
}

QString QAboutDlg::VersionLineText() const
{
    // The label pointers are null until the contents exist, and the getters return empty text
    // then.
    return m_lblVersionLine ? m_lblVersionLine->text() : QString();
}

QString QAboutDlg::ProgramVersionText() const
{
    return m_lblProgramVersion ? m_lblProgramVersion->text() : QString();
}

void QAboutDlg::Retranslate()
{
    cSetTitleText(tr("About"));
    if (m_lblNotice)
        m_lblNotice->setText(tr("Copyright reserved. Use of this software is subject to its license."));
}

void QAboutDlg::changeEvent(QEvent* event)
{
    // Rerun on each language change so the title and notice follow the current translation.
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    TVNCustomMainWindow::changeEvent(event);
}
