/*
 * Builds a frameless progress window of fixed 96 px height: a bold title and a percent on one row,
 * an 8 px bar, then the base window's words label below. SetType resets the bar to 0–100, puts in
 * the title for the type and sizes the window to that title. SetValue moves the bar and the
 * percent, and calls Progressed when the value changes.
 */
#include "YdProgressWidget.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include "TVNCustomLabel.h"
#include "YdAsyncOperateProgressBar.h"

YdProgressWidget::YdProgressWidget(QWidget* parent)
    : TVNCustomProgressWindow(parent)
{
    cSetTitleVisible(false);
    cSetKeptOverOwner(true);
    cSetBorderWidth(1, 4, 0);
    cSetBorderColor("#80000000", 4, 0);

    QWidget* central = new QWidget(this);
    QFont font("Microsoft YaHei");
    font.setPixelSize(16);
    font.setWeight(75);

    m_lblTitle = new TVNCustomLabel(central);
    m_lblTitle->setFont(font);
    m_lblTitle->setFixedHeight(21);
    m_lblTitle->cSetFontColor("TVN_DB_COLOR_Color_ProgressDlg_Title_Text", 0);

    m_lblPercent = new TVNCustomLabel(central);
    m_lblPercent->setFont(font);
    m_lblPercent->setFixedWidth(60);
    m_lblPercent->cSetFontColor("TVN_DB_COLOR_Color_ProgressDlg_Progress_Text", 0);

    m_bar = new YdAsyncOperateProgressBar(central);
    m_bar->setFixedHeight(8);

    QHBoxLayout* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(m_lblTitle);
    top->addStretch();
    top->addWidget(m_lblPercent);

    QVBoxLayout* column = new QVBoxLayout(central);
    column->setContentsMargins(24, 15, 24, 15);
    column->setSpacing(0);
    column->addLayout(top);
    column->addSpacing(13);
    column->addWidget(m_bar);
    column->addSpacing(24);
    // The base window's label is moved into the central widget so that the column lays it out
    // under the bar.
    BoundWordsLabel()->setParent(central);
    column->addWidget(BoundWordsLabel());
    cSetCentralWidget(central);
    setFixedHeight(96);
}

QString YdProgressWidget::TitleOfType(int type)
{
    // Entry 0 is empty so that the index equals the YdProgressType value. The strings are only
    // marked here and are translated on each lookup.
    static const char* const kTitles[] = {
        nullptr,
        QT_TRANSLATE_NOOP("YdProgressWidget", "Progress for Switching Project"),
        QT_TRANSLATE_NOOP("YdProgressWidget", "Progress for Saving Project"),
        QT_TRANSLATE_NOOP("YdProgressWidget", "Progress for Saving As"),
        QT_TRANSLATE_NOOP("YdProgressWidget", "Progress for Creating Project"),
        QT_TRANSLATE_NOOP("YdProgressWidget", "Progress for Importing Project"),
        QT_TRANSLATE_NOOP("YdProgressWidget", "Set Time Progress"),
        QT_TRANSLATE_NOOP("YdProgressWidget", "Copy Project Progress"),
        QT_TRANSLATE_NOOP("YdProgressWidget", "Rename Project Progress"),
        QT_TRANSLATE_NOOP("YdProgressWidget", "Recover Device Progress"),
        QT_TRANSLATE_NOOP("YdProgressWidget", "Export Camera Log"),
        QT_TRANSLATE_NOOP("YdProgressWidget", "Progress for Exporting Quick Setting"),
        QT_TRANSLATE_NOOP("YdProgressWidget", "Progress for Importing Quick Setting"),
        QT_TRANSLATE_NOOP("YdProgressWidget", "Progress for Saving Project"),
    };
    if (type < 1 || type > 13 || !kTitles[type])
        return QString();
    return QCoreApplication::translate("YdProgressWidget", kTitles[type]);
}

void YdProgressWidget::SetType(int type)
{
    // The maximum is set both through SetMaximum, which SetValue reads back through Maximum(), and
    // through setMaximum.
    m_bar->setMinimum(0);
    m_bar->SetMaximum(100);
    m_bar->setMaximum(100);
    m_bar->setFixedHeight(8);
    m_bar->update();

    m_lblTitle->setText(TitleOfType(type));
    m_lblTitle->setFixedWidth(QWIDGETSIZE_MAX);
    // Example: a title whose hint is 260 px gets 260, and the window gets 410. A title whose hint
    // is 120 px is raised to 200, and the window gets 350.
    const int titleWidth = qMax(200, m_lblTitle->sizeHint().width());
    m_lblTitle->setFixedWidth(titleWidth);
    m_lblPercent->setText(QString("%1%").arg(m_bar->Value()));
    setFixedWidth(titleWidth + 150);
}

void YdProgressWidget::SetValue(qint64 value)
{
    // If the maximum is still 0 because SetType was not called, the value is ignored.
    if (m_bar->Maximum() == 0)
        return;
    if (value != m_bar->Value())
        Progressed();
    m_bar->SetValue(value);
    m_bar->setValue(static_cast<int>(value));
    // The text is the value itself, not scaled by the maximum: a value of 42 shows "42%".
    m_lblPercent->setText(QString("%1%").arg(value));
    m_bar->update();
}
