/*
 * Builds a success hint: an icon, the message, the saved path as selectable text and a flat Open
 * button. The last two stay hidden until SetMsgText gives a path. cLinkTarget decides whether Open
 * goes to the file itself or to its folder, and OnLinkClicked hands that location to
 * TVNCustomTest::OpenUrl as a local file URL. SetMsgText also sizes the path label, so a long path
 * wraps without being cut.
 */
#include "TVNCustomSaveDoneHintDlg.h"

#include "TVNCustom.h"
#include "TVNCustomControlSupport.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

TVNCustomSaveDoneHintDlg::TVNCustomSaveDoneHintDlg(QWidget* parent, const QString& title, const QString& text)
    : TVNCustomMainWindow(parent)
{
    setObjectName(QStringLiteral("TVNCustomSaveDoneHintDlg"));
    // An empty title or message falls back to the kit's default texts.
    cSetTitleText(title.isEmpty() ? TVNCustom::kitText("Prompt") : title);
    cEnableDefualtShadow();
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(24, 20, 24, 8);
    row->setSpacing(14);
    m_icon = new QLabel(body);
    m_icon->setPixmap(TVNCustomControlSupport::kitPixmap(QStringLiteral("msg-success"), QSize(32, 32),
                                                         QColor(0x2E, 0xB8, 0x72)));
    row->addWidget(m_icon, 0, Qt::AlignTop);
    auto* col = new QVBoxLayout;
    col->setSpacing(6);
    m_msg = new QLabel(text.isEmpty() ? TVNCustom::kitText("Saved successfully.") : text, body);
    m_msg->setObjectName(QStringLiteral("cSaveDoneText"));
    m_msg->setWordWrap(true);
    m_msg->setMinimumWidth(260);
    col->addWidget(m_msg);
    // Where the file went, so the user can find it without pressing Open.
    m_where = new QLabel(body);
    m_where->setObjectName(QStringLiteral("cSaveDoneWhere"));
    m_where->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_where->hide();
    col->addWidget(m_where);
    m_link = new TVNCustomPushButton(TVNCustom::kitText("Open"), body);
    m_link->setObjectName(QStringLiteral("cSaveDoneLink"));
    m_link->setFlat(true);
    m_link->hide();
    col->addWidget(m_link, 0, Qt::AlignLeft);
    row->addLayout(col, 1);
    cSetCentralWidget(body);
    cSetButtons(TVNCustom::ButtonOK);
    connect(m_link, &QPushButton::clicked, this, &TVNCustomSaveDoneHintDlg::OnLinkClicked);
}

void TVNCustomSaveDoneHintDlg::SetMsgText(const QString& msg, const QString& path, bool openFile)
{
    // An empty message keeps the current text, so a caller can pass only a path.
    if (!msg.isEmpty())
        m_msg->setText(msg);
    m_path = path;
    m_openFile = openFile;
    // An empty path hides both the link and the path label.
    m_link->setVisible(!path.isEmpty());
    // The tooltip comes from cLinkTarget, so m_path and m_openFile must already be set here.
    m_link->setToolTip(QDir::toNativeSeparators(cLinkTarget()));
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    m_where->setText(shown);
    m_where->setVisible(!path.isEmpty());
    // The box takes its size before a wrapped label knows its width, which cut the path's
    // second line: a path on one line widens the box, a longer one wraps at a fixed width with
    // the height its lines need.
    constexpr int kMaxPathWidth = 520;
    // Polishing first lets the metrics use any style-sheet font before the path is measured.
    m_where->ensurePolished();
    // A path measuring 300px gives 302 and stays on one line with that minimum width. One
    // measuring 700px exceeds 520, so it wraps at a fixed 520px with the height heightForWidth
    // gives.
    const int oneLine = m_where->fontMetrics().horizontalAdvance(shown) + 2;
    const bool wrap = oneLine > kMaxPathWidth;
    m_where->setWordWrap(wrap);
    if (wrap) {
        m_where->setFixedWidth(kMaxPathWidth);
        m_where->setMinimumHeight(m_where->heightForWidth(kMaxPathWidth));
    } else {
        m_where->setMinimumSize(oneLine, 0);
        // This lifts the maximum width that setFixedWidth left behind from an earlier call with a
        // long path.
        m_where->setMaximumWidth(QWIDGETSIZE_MAX);
    }
}

void TVNCustomSaveDoneHintDlg::SetLinkButtonVisible(bool visible)
{
    // Even when asked, the link shows only if there is a path.
    m_link->setVisible(visible && !m_path.isEmpty());
}

QString TVNCustomSaveDoneHintDlg::cLinkTarget() const
{
    if (m_path.isEmpty())
        return QString();
    const QFileInfo fi(m_path);
    // In open-file mode, or when the path is a folder, the path itself is used. Otherwise the
    // folder holding it is used: "out/a.png" with openFile false opens the absolute "out" folder.
    if (m_openFile || fi.isDir())
        return fi.absoluteFilePath();
    return fi.absolutePath();
}

void TVNCustomSaveDoneHintDlg::OnLinkClicked()
{
    const QString target = cLinkTarget();
    // Without a path nothing is opened.
    if (!target.isEmpty())
        TVNCustomTest::OpenUrl(QUrl::fromLocalFile(target));
}
