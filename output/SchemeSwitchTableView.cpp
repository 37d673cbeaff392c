/*
 * Shows the switch patterns in column 0 and one scheme combo per row in column 1, keeping each
 * scheme on at most one row. SetSwitchInfo works out the used and free scheme names, then fills or
 * creates each row's combo. A choice the user makes updates m_rows, runs SetSwitchInfo again so
 * every combo reflects the new free list, and emits SigSendSchemeSwitchValue. A notice button on
 * the header explains how to read the patterns.
 */
#include "SchemeSwitchTableView.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QToolTip>

#include "TVNCustom.h"
#include "TVNCustomComboBox.h"
#include "TVNCustomPushButton.h"
#include "YdCoreLog.h"

namespace {
const QLatin1String kNone("--");
// Each combo stores its cell as row * columnCount() + 1 under this property, and
// OnComboBoxValueChanged decodes the row from it.
const char* const kCellProperty = "userData";
const char* const kHeaderContext = "YdIOSettingWidget";
// QT_TRANSLATE_NOOP only marks these captions for extraction; they are translated where used, with
// the same context.
const char* const kSourceHeader = QT_TRANSLATE_NOOP("YdIOSettingWidget", "Switch Trigger Source");
const char* const kNameHeader = QT_TRANSLATE_NOOP("YdIOSettingWidget", "Project Name");

bool IsAssigned(const QString& name) { return !name.isEmpty() && name != kNone; }
}

SchemeSwitchTableView::SchemeSwitchTableView(QWidget* parent) : TVNCustomTableWidget(parent)
{
    setObjectName(QStringLiteral("tblSchemeSwitch"));
    setStyleSheet(TVNCustom::styleSheet(9) + TVNCustom::readFileContent(QStringLiteral(":/Client/QSS/LogViewALtColorAppend.qss"))
                  + QStringLiteral("QTableView::item{border:0px;padding-left:12px;}"));   // patterns under their caption
    const QString bars = TVNCustom::readFileContent(QStringLiteral(":/Client/QSS/CustomScrollBar_GrayWhite_OT.qss"));
    verticalScrollBar()->setStyleSheet(bars);
    horizontalScrollBar()->setStyleSheet(bars);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setAlternatingRowColors(true);
    setColumnCount(2);
    // Two 300 px columns plus 5 px give a fixed width of 605 px.
    setColumnWidth(0, ColumnWidth);
    setColumnWidth(1, ColumnWidth);
    setFixedWidth(2 * ColumnWidth + 5);

    QHeaderView* header = horizontalHeader();
    header->setObjectName(QStringLiteral("YdIOControlHeaderView"));
    header->setStyleSheet(TVNCustom::readFileContent(QStringLiteral(":/Client/QSS/LogHeaderAppend.qss"))
                          + QStringLiteral("QHeaderView::section{padding-left:15px;}"));
    header->setFixedHeight(32);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setHighlightSections(false);
    header->setStretchLastSection(true);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(RowHeight);

    // The button is a child of the header so it can sit beside the first caption;
    // PlaceNoticeButton positions it.
    m_noticeButton = new TVNCustomPushButton(header, 0);
    m_noticeButton->setObjectName(QStringLiteral("btnSwitchNotice"));
    m_noticeButton->setFixedSize(34, 34);
    m_noticeButton->cSetPictureOnly({QStringLiteral(":/Client/VextraClient/icon_notice_normal.png"),
                                     QStringLiteral(":/Client/VextraClient/icon_notice_click.png"),
                                     QStringLiteral(":/Client/VextraClient/icon_notice_click.png")});
    connect(m_noticeButton, &QPushButton::clicked, this, &SchemeSwitchTableView::OnNoticeBtn);
    RetranslateHeader();
}

void SchemeSwitchTableView::SetRowCount(int n)
{
    setRowCount(n);
    // For example, 4 rows give 4 * 38 + 34 = 186 px.
    setFixedHeight(n * RowHeight + HeaderHeight);
}

TVNCustomComboBox* SchemeSwitchTableView::RowCombo(int row) const
{
    return qobject_cast<TVNCustomComboBox*>(cellWidget(row, 1));
}

void SchemeSwitchTableView::SetSwitchInfo(const QList<SCHEME_SWITCH_CONTROL_INFO>& rows)
{
    // rows may be our own list: copy before anything below changes it
    const QList<SCHEME_SWITCH_CONTROL_INFO> given = rows;
    // Free names are worked out first, since FillCombo reads m_freeNames.
    RebuildSchemeChoices(given);
    // Clearing and refilling combos fires currentTextChanged, and m_filling makes
    // OnComboBoxValueChanged ignore those signals.
    m_filling = true;
    // Only rows that exist in the table are filled; given rows beyond rowCount() are still stored
    // in m_rows.
    for (int r = 0; r < rowCount() && r < given.size(); ++r) {
        for (int c = 0; c < 2; ++c) {
            if (item(r, c) == nullptr)
                setItem(r, c, new QTableWidgetItem);
            if (c == 0) {
                item(r, c)->setText(given.at(r).SwitchLineCfg);
                continue;
            }
            item(r, c)->setText(QString());
            auto* combo = RowCombo(r);
            if (combo == nullptr) {
                combo = new TVNCustomComboBox(nullptr, 2, false);
                combo->setObjectName(QStringLiteral("cmbScheme%1").arg(r));
                combo->cSetBackgroundColor(QStringLiteral("#00ffffff"));
                combo->cSetBorderWidth(0, 4, 0);
                setCellWidget(r, c, combo);
                updateGeometries();
            }
            FillCombo(combo, r, given.at(r));
        }
    }
    m_filling = false;
    m_rows = given;
}

void SchemeSwitchTableView::FillCombo(TVNCustomComboBox* combo, int row, const SCHEME_SWITCH_CONTROL_INFO& info)
{
    combo->clear();
    // For row 2 with two columns the property is 5.
    combo->setProperty(kCellProperty, row * columnCount() + 1);
    // The item data is the scheme name; the placeholder carries none, so its translated text is
    // never taken for a scheme.
    if (IsAssigned(info.Name))
        combo->addItem(QIcon(), info.Name, info.Name);
    // "--" follows the row's own scheme, if it has one, so index 0 is always the current
    // assignment.
    combo->addItem(QIcon(), tr("--"), QString());
    for (const QString& name : m_freeNames)
        combo->addItem(QIcon(), name, name);
    combo->setCurrentIndex(0);
    // Disconnecting first keeps a refilled combo from being connected twice.
    disconnect(combo, &QComboBox::currentTextChanged, this, &SchemeSwitchTableView::OnComboBoxValueChanged);
    connect(combo, &QComboBox::currentTextChanged, this, &SchemeSwitchTableView::OnComboBoxValueChanged);
}

void SchemeSwitchTableView::RebuildSchemeChoices(const QList<SCHEME_SWITCH_CONTROL_INFO>& rows)
{
    m_usedNames.clear();
    m_freeNames.clear();
    for (const SCHEME_SWITCH_CONTROL_INFO& row : rows)
        if (IsAssigned(row.Name))
            m_usedNames.append(row.Name);
    // Free names keep the first row's SolutionList key order, minus assigned ones. For example,
    // with schemes A, B and C, row 0 on A and row 1 on "--", the used names are [A] and the free
    // ones [B, C]. Row 0 then offers A, --, B, C and row 1 offers --, B, C.
    if (!rows.isEmpty())
        for (const QString& name : rows.first().SolutionList)
            if (!m_usedNames.contains(name))
                m_freeNames.append(name);
    emit SigSendSchemeSwitchValue(rows);
}

void SchemeSwitchTableView::OnComboBoxValueChanged(QString strValue)
{
    Q_UNUSED(strValue);
    if (m_filling)
        return;
    YD_CORE_LOG(1, "SchemeSwitchTableView::OnComboBoxValueChanged", "OnComboBoxValueChanged");
    auto* combo = qobject_cast<TVNCustomComboBox*>(sender());
    if (combo == nullptr)
        return;
    const int cell = combo->property(kCellProperty).toInt();
    const int row = cell / columnCount();
    if (cell % columnCount() != 1 || row < 0 || row >= m_rows.size())
        return;
    // The data is the scheme name, or empty for "--".
    m_rows[row].Name = combo->currentData().toString();
    // Refilling every row takes the chosen scheme out of the other combos and returns any released
    // scheme to them.
    SetSwitchInfo(m_rows);
    emit SigSendSchemeSwitchValue(m_rows);
}

void SchemeSwitchTableView::OnNoticeBtn()
{
    // The tooltip shows at the button's centre as soon as it is clicked, without waiting for
    // hover.
    QToolTip::showText(m_noticeButton->mapToGlobal(m_noticeButton->rect().center()), m_noticeButton->toolTip(),
                       m_noticeButton);
}

void SchemeSwitchTableView::onUpdateData()
{
    QList<SCHEME_SWITCH_CONTROL_INFO> dropped;
    QMutexLocker lock(&m_rowMutex);
    // The rows are swapped into dropped, which is declared before the locker, so they are
    // destroyed after the mutex is released; the table's cells are left unchanged.
    if (!m_rows.isEmpty())
        dropped.swap(m_rows);
}

void SchemeSwitchTableView::doItemsLayout()
{
    // a view scrolled to its end stays at the end when rows come or go
    QScrollBar* bar = verticalScrollBar();
    // A value of 0 does not count as the end, so a view at the top, or one that cannot scroll, is
    // left alone.
    const bool atEnd = bar->value() > 0 && bar->value() == bar->maximum();
    TVNCustomTableWidget::doItemsLayout();
    if (atEnd)
        bar->setValue(bar->maximum());
}

void SchemeSwitchTableView::changeEvent(QEvent* event)
{
    TVNCustomTableWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        RetranslateHeader();
}

void SchemeSwitchTableView::resizeEvent(QResizeEvent* event)
{
    TVNCustomTableWidget::resizeEvent(event);
    PlaceNoticeButton();
}

void SchemeSwitchTableView::RetranslateHeader()
{
    setHorizontalHeaderLabels({QCoreApplication::translate(kHeaderContext, kSourceHeader),
                               QCoreApplication::translate(kHeaderContext, kNameHeader)});
    m_noticeButton->setToolTip(
        tr("1. \"0\" represents low level, \"1\" represents high level, and \"*\" represents \nthat this LINE has not "
           "been configured as a scheme switching source.\n2.  The \"0\", \"1\" and \"*\" symbols in the table are "
           "arranged in order from right to left\naccording to the line allocation in I / O.The order is...LINE2, "
           "LINE1, LINE0."));
    // The caption's width changes with the language, so the button is moved again.
    PlaceNoticeButton();
}

void SchemeSwitchTableView::PlaceNoticeButton()
{
    // just behind the first column's caption (its 15 px padding included)
    QHeaderView* header = horizontalHeader();
    const QString caption = QCoreApplication::translate(kHeaderContext, kSourceHeader);
    const int textWidth = QFontMetrics(header->font()).horizontalAdvance(caption);
    // With a caption 150 px wide at section position 0, x = 0 + 15 + 150 + 4 = 169; a 32 px header
    // and a 34 px button give y = -1.
    m_noticeButton->move(header->sectionPosition(0) + 15 + textWidth + 4, (header->height() - m_noticeButton->height()) / 2);
}
