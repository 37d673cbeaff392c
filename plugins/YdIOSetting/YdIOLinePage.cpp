/*
 * Shows the IO lines handed in by the client as a table, with a polarity choice, a line count and
 * a sync time above it, and reports each user edit through one plain callback as a kind, a feature
 * name and an integer value. Every setter stores its data and calls ShowData. ShowData grows or
 * hides rows, refills each row's cell widgets with their signals blocked, and rebuilds the labels.
 * Only user actions reach the callback, and the client answers by setting the data again.
 */
#include "YdIOLinePage.h"

#include <QtCore/QEvent>
#include <QtCore/QSignalBlocker>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

namespace {
// Kind codes passed first to the callback: enumeration choices (mode, trigger, polarity) report
// kEnum, and the debounce spin box reports kInt.
constexpr int kEnum = 0;
constexpr int kInt = 1;
// Mode values compared with the key of a line's current mode text; only these two modes change
// which cells FillRow enables.
constexpr int kModeInput = 0;
constexpr int kModeOutput = 2;

// Rebuilds a combo with each option's text shown and its integer key as item data, in the map's
// key order. A current text that is not among the options leaves no item selected (index -1).
// Signals are blocked so the refill never reports a change.
void FillCombo(QComboBox* box, const QMap<int, QString>& options, const QString& current)
{
    const QSignalBlocker block(box);
    box->clear();
    for (auto it = options.constBegin(); it != options.constEnd(); ++it)
        box->addItem(it.value(), it.key());
    box->setCurrentIndex(box->findText(current));
}
} // namespace

YdIOLinePage::YdIOLinePage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("YdIOLinePage"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_countLabel = new QLabel(this);
    m_countLabel->setObjectName(QStringLiteral("lblLineCount"));
    m_polarityLabel = new QLabel(this);
    m_polarityBox = new QComboBox(this);
    m_polarityBox->setObjectName(QStringLiteral("cmbPolarity"));
    m_syncLabel = new QLabel(this);
    m_syncLabel->setObjectName(QStringLiteral("lblSyncTime"));
    form->addRow(m_countLabel);
    form->addRow(m_polarityLabel, m_polarityBox);
    form->addRow(m_syncLabel);
    layout->addLayout(form);
    m_table = new QTableWidget(0, ColumnCount, this);
    m_table->setObjectName(QStringLiteral("tblIOLines"));
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // the long captions take their width, the other columns share the rest
    m_table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(3, QHeaderView::ResizeToContents);
    // the mode's choices are read whole, not cut to a share of the row
    m_table->horizontalHeader()->setSectionResizeMode(ColMode, QHeaderView::ResizeToContents);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_table, 1);
    connect(m_polarityBox, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        // The lines carry the values behind the texts; without them the texts are in value order.
        int value = index;
        // The first line with a polarity map decides the value: with options {0:"Low", 1:"High"},
        // picking "High" reports 1. With no such line, or a text missing from the map, the combo
        // index itself is reported.
        for (const IO_LINE_INFO& line : m_lines)
            if (!line.mapPolarityOptions.isEmpty()) {
                value = line.mapPolarityOptions.key(m_polarityBox->itemText(index), index);
                break;
            }
        Report(kEnum, QStringLiteral("IOPolarity"), value);
    });
    Retranslate();
}

void YdIOLinePage::SetCallback(YdIOValueCallback callback, void* user)
{
    m_callback = callback;
    m_user = user;
}

// Without a registered callback, edits are dropped silently.
void YdIOLinePage::Report(int kind, const QString& feature, int value)
{
    if (m_callback != nullptr)
        m_callback(kind, feature, value, m_user);
}

void YdIOLinePage::SetLines(const QList<IO_LINE_INFO>& lines)
{
    m_lines = lines;
    ShowData();
}

void YdIOLinePage::SetPolarity(const QStringList& options, const QString& current)
{
    m_polarityOptions = options;
    m_polarity = current;
    ShowData();
}

void YdIOLinePage::SetSyncTime(const QStringList& range, const QString& current)
{
    m_syncRange = range;
    m_sync = current;
    ShowData();
}

void YdIOLinePage::SetLineCount(qint64 count)
{
    m_count = count;
    ShowData();
}

// Each row's lambdas capture the row index and look the widget up again through m_rows; this works
// because rows are only appended, so an index always names the same widgets.
void YdIOLinePage::EnsureRows(int count)
{
    // Rows are only added or hidden, never removed: see the class comment.
    while (m_rows.size() < count) {
        const int row = m_rows.size();
        m_table->insertRow(row);
        m_table->setItem(row, ColName, new QTableWidgetItem);
        m_table->setItem(row, ColPolarity, new QTableWidgetItem);
        Row r;
        r.mode = new QComboBox;
        r.mode->setObjectName(QStringLiteral("cmbMode%1").arg(row));
        r.trigger = new QComboBox;
        r.trigger->setObjectName(QStringLiteral("cmbTrigger%1").arg(row));
        r.debounce = new QSpinBox;
        r.debounce->setObjectName(QStringLiteral("spnDebounce%1").arg(row));
        // With keyboard tracking off, typed digits report once, on Enter or focus loss, instead of
        // on every keystroke.
        r.debounce->setKeyboardTracking(false);
        m_table->setCellWidget(row, ColMode, r.mode);
        m_table->setCellWidget(row, ColTrigger, r.trigger);
        m_table->setCellWidget(row, ColDebounce, r.debounce);
        connect(r.mode, QOverload<int>::of(&QComboBox::activated), this, [this, row](int index) {
            Report(kEnum, QStringLiteral("Line%1Mode").arg(row), m_rows.at(row).mode->itemData(index).toInt());
        });
        connect(r.trigger, QOverload<int>::of(&QComboBox::activated), this, [this, row](int index) {
            Report(kEnum, QStringLiteral("Line%1TriggerActivation").arg(row),
                   m_rows.at(row).trigger->itemData(index).toInt());
        });
        connect(r.debounce, QOverload<int>::of(&QSpinBox::valueChanged), this, [this, row](int value) {
            Report(kInt, QStringLiteral("Line%1DebouncerTime").arg(row), value);
        });
        m_rows.append(r);
    }
    // Rows past count are hidden, not deleted, so a later longer list reuses them without new
    // widgets.
    for (int row = 0; row < m_rows.size(); ++row)
        m_table->setRowHidden(row, row >= count);
}

void YdIOLinePage::FillRow(int row, const IO_LINE_INFO& line)
{
    const Row& r = m_rows.at(row);
    m_table->item(row, ColName)->setText(line.strLineName);
    FillCombo(r.mode, line.mapModeOptions, line.strModeText);
    // -1 when the shown text is not among the mode options, which makes the line neither input nor
    // output.
    const int mode = line.mapModeOptions.key(line.strModeText, -1);
    const bool input = mode == kModeInput;
    const bool output = mode == kModeOutput;
    // Only input lines get trigger choices; other modes show an empty, disabled combo.
    FillCombo(r.trigger, input ? line.mapTriggerOptions : QMap<int, QString>(), line.strTriggerText);
    r.trigger->setEnabled(input);
    {
        const QSignalBlocker block(r.debounce);
        // The range is applied only when it has exactly three entries, read as minimum, maximum
        // and step. A step below 1 is raised to 1, and setValue clamps the value into whatever
        // range the box holds.
        if (line.lstDebounceRange.size() == 3) {
            r.debounce->setRange(line.lstDebounceRange.at(0).toInt(), line.lstDebounceRange.at(1).toInt());
            r.debounce->setSingleStep(qMax(1, line.lstDebounceRange.at(2).toInt()));
        }
        r.debounce->setValue(line.strDebounceText.toInt());
    }
    // Output lines keep their debounce value visible but not editable, and they are the only rows
    // whose polarity cell shows text.
    r.debounce->setEnabled(!output);
    m_table->item(row, ColPolarity)->setText(output ? line.strPolarityText : QString());
}

void YdIOLinePage::ShowData()
{
    // Rows must exist before FillRow indexes m_rows and the table items.
    EnsureRows(m_lines.size());
    for (int row = 0; row < m_lines.size(); ++row)
        FillRow(row, m_lines.at(row));
    {
        const QSignalBlocker block(m_polarityBox);
        m_polarityBox->clear();
        m_polarityBox->addItems(m_polarityOptions);
        m_polarityBox->setCurrentIndex(m_polarityBox->findText(m_polarity));
    }
    // Without polarity options, both the box and its caption are hidden.
    m_polarityBox->setVisible(!m_polarityOptions.isEmpty());
    m_polarityLabel->setVisible(!m_polarityOptions.isEmpty());
    // Rerun so the count and sync labels show the values just stored.
    Retranslate();
}

void YdIOLinePage::Retranslate()
{
    m_table->setHorizontalHeaderLabels(
        {tr("Line"), tr("Mode"), tr("Triggering Event"), tr("Debounce Time (us)"), tr("Polarity")});
    m_countLabel->setText(tr("Lines: %1").arg(m_count));
    m_polarityLabel->setText(tr("Output Polarity"));
    // A three-entry range shows its first two entries as bounds, e.g. "Sync Time: 5 (0 - 100)";
    // any other size shows the value alone.
    m_syncLabel->setText(m_syncRange.size() == 3
                             ? tr("Sync Time: %1 (%2 - %3)").arg(m_sync, m_syncRange.at(0), m_syncRange.at(1))
                             : tr("Sync Time: %1").arg(m_sync));
}

void YdIOLinePage::changeEvent(QEvent* event)
{
    // Headers and labels are rebuilt in the new language; row contents keep the texts the client
    // supplied.
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QWidget::changeEvent(event);
}
