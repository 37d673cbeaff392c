/*
 * Builds a fixed 350×125 framed window and keeps its parts in step. The window holds the bar, then
 * a row with the amount on the left and the percent on the right, then the base window's
 * bound-words label. SetAccessType resets everything to zero for an import or an export,
 * SetTotalSize sets the total, and SetCurrentSize moves the bar and both labels. SetCurrentSize
 * does nothing until a nonzero total is set, so SetTotalSize must come first.
 */
#include "YdFileAccessProgressWidget.h"

#include <QtCore/QEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include "TVNCustomLabel.h"
#include "TVNCustomTitleBar.h"
#include "YdFileAccessProgressBar.h"

YdFileAccessProgressWidget::YdFileAccessProgressWidget(bool importing, QWidget* parent)
    : TVNCustomProgressWindow(parent)
{
    cEnableDefualtShadow();
    cSetKeptOverOwner(true);
    if (cTitleBar())
        cTitleBar()->cSetTitleControls(0);
    setFixedSize(350, 125);

    QWidget* central = new QWidget(this);
    QVBoxLayout* column = new QVBoxLayout(central);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(0);

    m_bar = new YdFileAccessProgressBar(central);
    m_bar->setFixedHeight(25);

    m_lblAmount = new TVNCustomLabel(central);
    m_lblAmount->setObjectName("lblAmount");
    m_lblAmount->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_lblAmount->cSetFontSize(13, 0);
    m_lblAmount->cSetFontColor("TVN_DB_COLOR_Color_FileAccessProgress_Bytes", 0);

    m_lblPercent = new TVNCustomLabel(central);
    m_lblPercent->setObjectName("lblPercent");
    m_lblPercent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_lblPercent->cSetFontSize(13, 0);
    m_lblPercent->cSetFontColor("TVN_DB_COLOR_Color_FileAccessProgress_Percent", 0);

    QHBoxLayout* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_lblAmount, 0, Qt::AlignLeft);
    row->addStretch();
    row->addWidget(m_lblPercent, 0, Qt::AlignRight);

    column->addSpacing(10);
    column->addWidget(m_bar);
    column->addSpacing(5);
    column->addLayout(row);
    column->addSpacing(10);
    // The base window's own label is moved into this layout, under the amount row.
    BoundWordsLabel()->setParent(central);
    column->addWidget(BoundWordsLabel());
    cSetCentralWidget(central);

    // This must follow the creation of the bar and both labels, because SetAccessType returns
    // early while any of them is null.
    SetAccessType(importing);
}

QString YdFileAccessProgressWidget::AmountFormat() const
{
    return m_importing ? tr("%1/%2 imported.") : tr("%1/%2 exported.");
}

void YdFileAccessProgressWidget::RetranslateTitle()
{
    cSetTitleText(m_importing ? tr("Importing Progress") : tr("Exporting Progress"));
}

void YdFileAccessProgressWidget::SetAccessType(bool importing)
{
    if (!m_bar || !m_lblPercent || !m_lblAmount)
        return;
    m_importing = importing;
    m_bar->setMinimum(0);
    m_bar->SetTotal(0);
    m_bar->setFixedHeight(25);
    m_bar->update();
    RetranslateTitle();
    m_lblPercent->setText("0%");
    m_lblAmount->setText(AmountFormat().arg(0).arg(0));
}

void YdFileAccessProgressWidget::SetTotalSize(qint64 total)
{
    // The same total set again is ignored, so a repeated call does not put the shown amount back
    // to zero.
    if (!m_bar || !m_lblPercent || !m_lblAmount || total == m_bar->Total())
        return;
    m_bar->SetTotal(total);
    m_bar->setMaximum(static_cast<int>(total));
    m_lblAmount->setText(AmountFormat().arg(0).arg(total));
}

void YdFileAccessProgressWidget::SetCurrentSize(qint64 done)
{
    if (!m_bar || !m_lblPercent || !m_lblAmount || m_bar->Total() == 0)
        return;
    const qint64 total = m_bar->Total();
    // Progressed runs only when the done amount differs from the last one, so reporting the same
    // amount again does not count.
    if (done != m_bar->Current())
        Progressed();
    m_bar->SetCurrent(done);
    m_bar->setValue(static_cast<int>(done));
    m_bar->update();
    m_lblAmount->setText(AmountFormat().arg(done).arg(total));
    // Worked in double and truncated: 512 of 2048 gives 25, and 2047 of 2048 gives 99, so 100%
    // shows only once done reaches the total.
    const qint64 percent = static_cast<qint64>(static_cast<double>(done) / static_cast<double>(total) * 100.0);
    m_lblPercent->setText(QString::number(percent) + "%");
}

QString YdFileAccessProgressWidget::PercentText() const
{
    return m_lblPercent ? m_lblPercent->text() : QString();
}

QString YdFileAccessProgressWidget::AmountText() const
{
    return m_lblAmount ? m_lblAmount->text() : QString();
}

void YdFileAccessProgressWidget::changeEvent(QEvent* event)
{
    // Only the title is translated again here; the amount and percent labels keep their text until
    // the next size call.
    if (event->type() == QEvent::LanguageChange)
        RetranslateTitle();
    TVNCustomProgressWindow::changeEvent(event);
}
