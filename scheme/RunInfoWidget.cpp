/*
 * Shows the run page's statistics panel. The constructor builds the badge, the scheme-name label,
 * the count labels and the Reset button, lays them out and wires the reset click and the
 * runtime-info signal. Each record emitted through SigUpdateRuntimeInfo goes to TakeRuntimeInfo on
 * the emitting thread. On the GUI thread it reaches OnUpdateRuntimeInfo at once; from other
 * threads only the newest record is kept under m_pendingMutex, and a single queued
 * OnPendingRuntimeInfo shows it, at most once every kMinShownMs. ResetDisplay zeroes the counts
 * and discards a waiting record, and RetranslateUi rebuilds the texts from the remembered values.
 */
#include "RunInfoWidget.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <new>

#include "TVNCustomLabel.h"
#include "TVNCustomPushButton.h"
#include "UntitledScheme.h"
#include "YdListenManager.h"
#include "YdUtilInteface.h"
#include "ZRNInterface.h"

namespace {
const char kOkImage[] = ":/Client/VextraClient/bg_ok.png";
const char kNgImage[] = ":/Client/VextraClient/bg_ng.png";
const char kFont[] = "Microsoft YaHei";

QString NameOf(const DEVICE_RUNTIME_INFO& info)
{
    // Reads the fixed-size name array up to its first NUL or its full size, so a name that fills
    // the array without a terminator is still read within bounds.
    return QString::fromUtf8(info.szSchemeName, int(qstrnlen(info.szSchemeName, sizeof(info.szSchemeName))));
}
} // namespace

RunInfoWidget::RunInfoWidget(QWidget* parent)
    : TVNCustomWidget(parent)
{
    setObjectName(QStringLiteral("RunInfoWidget"));
    // The three steps run in order and stop at the first failure, which is turned into
    // std::bad_alloc so no half-built panel is returned; RetranslateUi runs only once the widgets
    // exist.
    if (!InitUI() || !InitLayout() || !InitConnections())
        throw std::bad_alloc();
    RetranslateUi();
    YdListenManager::Instance()->AddListener(this, 1);
    // Registering the type by name lets a DEVICE_RUNTIME_INFO travel through queued signal
    // connections.
    qRegisterMetaType<DEVICE_RUNTIME_INFO>("DEVICE_RUNTIME_INFO");
}

RunInfoWidget::~RunInfoWidget()
{
    YdListenManager::Instance()->RemoveListener(this);
}

bool RunInfoWidget::InitUI()
{
    setAttribute(Qt::WA_StyledBackground);
    cSetBorderRadius(2, 4);
    cSetBackgroundColor(QStringLiteral("qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #425067, stop:1 #3B465B)"));

    // Each nothrow allocation may come back null, and all five are checked together below; they
    // are children of this panel, so Qt deletes them along with it.
    m_btnReset = new (std::nothrow) TVNCustomPushButton(this);
    m_badge = new (std::nothrow) TVNCustomLabel(this);
    m_schemeName = new (std::nothrow) TVNCustomLabel(this);
    m_total = new (std::nothrow) TVNCustomLabel(this);
    m_ng = new (std::nothrow) TVNCustomLabel(this);
    if (m_btnReset == nullptr || m_badge == nullptr || m_schemeName == nullptr || m_total == nullptr || m_ng == nullptr)
        return false;

    m_btnReset->setObjectName(QStringLiteral("RunInfoReset"));
    m_btnReset->setFixedHeight(20);
    m_btnReset->cSetIcon(QStringLiteral(":/Client/VextraClient/ic_reset_normal.png"), 0);
    m_btnReset->cSetIcon(QStringLiteral(":/Client/VextraClient/ic_reset_disable.png"), 3);
    m_btnReset->cSetIconAlign(Qt::AlignLeft);
    QFont small{QString::fromLatin1(kFont)};
    small.setPixelSize(11);
    small.setWeight(QFont::Normal);
    m_btnReset->setFont(small);
    m_btnReset->cSetFontColor(QStringLiteral("#D8DCE3"));
    m_btnReset->cSetBackgroundColor(QStringLiteral("#56627A"), 0);
    m_btnReset->cSetBackgroundColor(QStringLiteral("#447FE2"), 1);
    m_btnReset->cSetBackgroundColor(QStringLiteral("#447FE2"), 2);
    m_btnReset->cSetBorderRadius(2);

    m_badge->setObjectName(QStringLiteral("RunInfoBadge"));
    m_badge->setFixedWidth(140);
    m_badge->cSetFontColor(QStringLiteral("#ffffff"));
    QFont badgeFont{QString::fromLatin1(kFont)};
    badgeFont.setPixelSize(30);
    badgeFont.setWeight(QFont::Bold);
    m_badge->setFont(badgeFont);
    m_badge->setAlignment(Qt::AlignCenter);

    m_schemeName->setObjectName(QStringLiteral("RunInfoSchemeName"));
    m_schemeName->setFixedSize(294, 38);
    QFont big{QString::fromLatin1(kFont)};
    big.setPixelSize(28);
    big.setWeight(QFont::Bold);
    m_schemeName->setFont(big);
    m_schemeName->cSetFontColor(QStringLiteral("#FFFFFF"));
    m_schemeName->cDisplayElidedText(true);

    QFont count{QString::fromLatin1(kFont)};
    count.setPixelSize(15);
    count.setWeight(QFont::Normal);
    m_total->setFixedSize(110, 20);
    m_total->setFont(count);
    m_total->cSetFontColor(QStringLiteral("#D8DCE3"));
    m_ng->setFixedSize(110, 20);
    m_ng->setFont(count);
    m_ng->cSetFontColor(QStringLiteral("#FF6B6B"));
    return true;
}

bool RunInfoWidget::InitLayout()
{
    // Passing this installs the main layout on the widget; the two inner layouts become owned by
    // the layout they are added to below.
    m_mainLayout = new (std::nothrow) QHBoxLayout(this);
    m_countLayout = new (std::nothrow) QHBoxLayout;
    m_rightLayout = new (std::nothrow) QVBoxLayout;
    if (m_mainLayout == nullptr || m_countLayout == nullptr || m_rightLayout == nullptr)
        return false;
    m_mainLayout->setContentsMargins(0, 0, 8, 0);
    m_mainLayout->setSpacing(0);
    m_countLayout->setContentsMargins(0, 0, 0, 0);
    m_countLayout->setSpacing(0);
    m_countLayout->addWidget(m_total);
    m_countLayout->addSpacing(20);
    m_countLayout->addWidget(m_ng);
    m_countLayout->addSpacing(8);
    m_countLayout->addWidget(m_btnReset);
    m_rightLayout->setContentsMargins(0, 0, 0, 0);
    m_rightLayout->setSpacing(0);
    m_rightLayout->addSpacing(20);
    m_rightLayout->addWidget(m_schemeName);
    m_rightLayout->addSpacing(5);
    m_rightLayout->addLayout(m_countLayout);
    m_rightLayout->addStretch();
    m_mainLayout->addWidget(m_badge);
    m_mainLayout->addLayout(m_rightLayout);
    return true;
}

bool RunInfoWidget::InitConnections()
{
    // Both connections must succeed. DirectConnection runs the lambda on whichever thread emits,
    // which is what lets TakeRuntimeInfo compare that thread with the widget's own.
    return connect(m_btnReset, &QPushButton::clicked, this, &RunInfoWidget::OnBtnResetClicked)
           && connect(this, &RunInfoWidget::SigUpdateRuntimeInfo, this,
                      [this](DEVICE_RUNTIME_INFO info) { TakeRuntimeInfo(info); }, Qt::DirectConnection);
}

void RunInfoWidget::TakeRuntimeInfo(const DEVICE_RUNTIME_INFO& info)
{
    // On the widget's own thread the record is shown synchronously, with no coalescing or rate
    // limit.
    if (QThread::currentThread() == thread()) {
        OnUpdateRuntimeInfo(info);
        return;
    }
    // While the owner shows frame records itself, records from other threads are dropped here,
    // before the lock is taken.
    if (!m_otherThreadRecordsShown.load())
        return;
    {
        // A newer record overwrites m_pending and clears the reset mark. If a call is already
        // queued, it will read this newest record, so only the first record of a burst posts:
        // three frames arriving before the GUI thread runs lead to one call, which shows the
        // third.
        std::lock_guard<std::mutex> lock(m_pendingMutex);
        m_pending = info;
        m_pendingDropped = false;
        if (m_pendingPosted)
            return;
        m_pendingPosted = true;
    }
    // Invoked by name with a queued connection, so OnPendingRuntimeInfo runs on the widget's
    // thread; this is why it is declared as a slot.
    QMetaObject::invokeMethod(this, "OnPendingRuntimeInfo", Qt::QueuedConnection);
}

void RunInfoWidget::OnPendingRuntimeInfo()
{
    // No faster than a screen shows them: a new badge restyles the panel.
    if (m_lastShown.isValid() && m_lastShown.elapsed() < kMinShownMs) {
        // Too soon after the last shown record, the call retries after the remaining time. For
        // example, 10 ms after a show it waits 15 ms. m_pendingPosted stays true meanwhile, so new
        // records only replace m_pending and post nothing.
        QTimer::singleShot(int(kMinShownMs - m_lastShown.elapsed()), this, &RunInfoWidget::OnPendingRuntimeInfo);
        return;
    }
    DEVICE_RUNTIME_INFO info;
    {
        std::lock_guard<std::mutex> lock(m_pendingMutex);
        info = m_pending;
        // Cleared under the lock so the next record from another thread posts again. If a reset
        // came in between, the record is discarded.
        m_pendingPosted = false;
        if (m_pendingDropped)
            return;
    }
    // Timing restarts only for a record that is actually shown.
    m_lastShown.start();
    OnUpdateRuntimeInfo(info);
}

QString RunInfoWidget::NoResultImage()
{
    // Only the language code "CH" selects the first image; every other language gets the _en
    // image.
    return ZRNInterface::language() == QLatin1String("CH") ? QStringLiteral(":/Client/VextraClient/bg_no_type.png")
                                                           : QStringLiteral(":/Client/VextraClient/bg_no_type_en.png");
}

void RunInfoWidget::SetBadge(const QString& image, const QString& text)
{
    // Every frame brings its result: the style is applied again only when the badge changes.
    if (image == m_badgeImage && text == m_badgeText && !m_badgeImage.isEmpty())
        return;
    m_badgeImage = image;
    m_badgeText = text;
    m_badge->cSetBackgroundImage(image);
    // The images carry the word; the text stands in where the image set is not installed.
    m_badge->setText(text);
}

void RunInfoWidget::ShowCounts(quint64 total, quint64 ng)
{
    // The numbers are kept so that RetranslateUi can rebuild the translated count texts.
    m_shownTotal = total;
    m_shownNg = ng;
    m_total->setText(tr("Total: %1").arg(total));
    m_ng->setText(tr("NG: %1").arg(ng));
}

void RunInfoWidget::OnUpdateRuntimeInfo(DEVICE_RUNTIME_INFO info)
{
    // While updates are disabled, the whole record is ignored, including its scheme name.
    if (!m_updateEnabled)
        return;
    const QString name = NameOf(info);
    if (name != m_schemeCameraName)
        SetSchemeName(name);
    // A total of 0 means nothing has been counted yet, so the no-result image is shown with empty
    // text. A result other than 0 or 1 leaves the previous badge in place.
    if (info.nTotalNum != 0) {
        if (info.nCurResult == 0)
            SetBadge(QLatin1String(kOkImage), QStringLiteral("OK"));
        else if (info.nCurResult == 1)
            SetBadge(QLatin1String(kNgImage), QStringLiteral("NG"));
    } else {
        SetBadge(NoResultImage(), QString());
    }
    // A late poll after a reset must not move the counts backwards, except while running.
    if (info.nTotalNum == 0 || info.nTotalNum >= m_lastTotal || YdUtilInteface::GetRunMode() == RUN_MODE_CONTINUOUS) {
        // For example, with 50 shown, a record of 40 is skipped unless the run mode is continuous,
        // while a record of 0 always passes.
        m_lastTotal = int(info.nTotalNum);
        m_lastNg = int(info.nNGNum);
        ShowCounts(quint64(info.nTotalNum), quint64(info.nNGNum));
    }
}

void RunInfoWidget::ResetDisplay()
{
    {
        // A record handed over before the reset is not shown after it.
        std::lock_guard<std::mutex> lock(m_pendingMutex);
        // A queued OnPendingRuntimeInfo then returns without showing its record; the next record
        // handed over clears the mark again.
        m_pendingDropped = true;
    }
    if (m_total != nullptr && m_ng != nullptr)
        ShowCounts(0, 0);
    SetBadge(NoResultImage(), QString());
    // Zeroing the last total lets the first record after the reset be accepted whatever its size.
    m_lastTotal = 0;
    m_lastNg = 0;
}

void RunInfoWidget::SetUpdateEnabled(bool enabled) { m_updateEnabled = enabled; }

void RunInfoWidget::SetSchemeName(const QString& name)
{
    m_schemeCameraName = name;
    // The raw name stays in m_schemeCameraName for comparison with incoming records; only the
    // display form from UntitledScheme::Shown goes into the label and its tool tip.
    const QString shown = UntitledScheme::Shown(name);
    m_schemeName->setToolTip(shown);
    m_schemeName->setText(shown);
}

// Every message is ignored; the listener registration has no effect on the display.
void RunInfoWidget::notify(int, void*) {}

// The display is not cleared here; the click only emits SigReset.
void RunInfoWidget::OnBtnResetClicked() { emit SigReset(); }

QString RunInfoWidget::SchemeNameText() const { return m_schemeName->text(); }
QString RunInfoWidget::TotalText() const { return m_total->text(); }
QString RunInfoWidget::NgText() const { return m_ng->text(); }

void RunInfoWidget::RetranslateUi()
{
    // Returns early if any of the widgets it uses is missing.
    if (m_btnReset == nullptr || m_badge == nullptr || m_total == nullptr || m_ng == nullptr)
        return;
    m_btnReset->setText(tr("Reset"));
    m_btnReset->setToolTip(tr("Reset"));
    // The width follows the translated text's size hint plus 8 px, so a longer translation still
    // fits.
    m_btnReset->setFixedWidth(m_btnReset->sizeHint().width() + 8);
    ShowCounts(m_shownTotal, m_shownNg);
    SetSchemeName(m_schemeCameraName);
    // the picture of "no verdict" carries the language's word
    if (m_lastTotal == 0 || m_badgeText.isEmpty())
        SetBadge(NoResultImage(), QString());
}

void RunInfoWidget::changeEvent(QEvent* event)
{
    // The texts are retranslated before the event is passed on to the base class.
    if (event->type() == QEvent::LanguageChange)
        RetranslateUi();
    TVNCustomWidget::changeEvent(event);
}
