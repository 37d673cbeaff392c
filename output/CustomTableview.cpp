#include "CustomTableview.h"

#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QResizeEvent>

#include "CustomItemDelegate.h"
#include "CustomTableModel.h"
#include "FormatOutputRules.h"
#include "TVNCustomLineEdit.h"
#include "ZRNInterface.h"

namespace {

QString ReadResource(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

CustomTableview::CustomTableview(QWidget* parent) : QTableView(parent)
{
    m_model = new CustomTableModel(this);
    m_delegate = new CustomItemDelegate(this);
    setModel(m_model);
    setItemDelegate(m_delegate);

    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_StyledBackground, true);

    horizontalHeader()->setStretchLastSection(true);
    setWordWrap(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setFixedHeight(30);
    horizontalHeader()->setStyleSheet(ReadResource(QStringLiteral(":/Client/QSS/HorHeaderView_OT.qss")));
    verticalHeader()->hide();
    setShowGrid(true);

    setStyleSheet(ReadResource(QStringLiteral(":/Client/QSS/CustomScrollBar_DarkBlack_OT.qss"))
                  + QStringLiteral("QTableView{gridline-color:#666D7A;font-family:'Microsoft yahei';background:#393D47;"
                                   "font-size:14px;border:none;color:white;}"
                                   "QTableView::item{border:none;outline:none;}"
                                   "QTableView::item:selected{color:white;background:#66447FE2;}"));

    connect(m_model, &CustomTableModel::dispose, this, &CustomTableview::onModelDispose);
    connect(m_delegate, &CustomItemDelegate::clickEdit, this, &CustomTableview::clickEdit);
    connect(m_delegate, &CustomItemDelegate::clickDelete, this, &CustomTableview::onDeleteItem);
    // Rows come, go and change their texts; the headers change with the language.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &CustomTableview::AdjustColumnWidths);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &CustomTableview::AdjustColumnWidths);
    connect(m_model, &QAbstractItemModel::modelReset, this, &CustomTableview::AdjustColumnWidths);
    connect(m_model, &QAbstractItemModel::headerDataChanged, this, &CustomTableview::AdjustColumnWidths);
    AdjustColumnWidths();
}

CustomTableview::~CustomTableview()
{
    // the model is a child and goes after this part of the view: its last signal must not reach it
    if (m_model != nullptr)
        disconnect(m_model, nullptr, this, nullptr);
}

void CustomTableview::AddItem(bool isArray, const void* entry)
{
    if (m_model == nullptr)
        return;
    m_model->AddItem(isArray, entry);
    const int row = m_model->rowCount() - 1;
    OpenRowEditors(row);
    updateEditorGeometries();
    // A new custom row is there to be typed into: what the user types next goes into it.
    if (!isArray && m_model->IsDataRow(row) && m_model->DataItem(row).kind != 0) {
        const QModelIndex index = m_model->index(row, CustomTableModel::ColumnData);
        scrollTo(index);
        if (QWidget* edit = indexWidget(index))
            edit->setFocus(Qt::OtherFocusReason);
    }
}

void CustomTableview::SetOutputData(const FormatOutputData& data)
{
    if (m_model == nullptr)
        return;
    m_model->SetOutputData(data);
    OpenAllEditors();
}

void CustomTableview::GetOutputData(FormatOutputData& data) const
{
    if (m_model != nullptr)
        data = m_model->OutputData();
}

void CustomTableview::ClearItems()
{
    if (m_model != nullptr)
        m_model->Clear();
}

void CustomTableview::SetDataItem(int row, const FormatDataItem& item)
{
    if (m_model != nullptr)
        m_model->SetDataItem(row, item);
    AdjustColumnWidths();
}

void CustomTableview::SetArrayItem(int row, const FormatArrayItem& item)
{
    if (m_model != nullptr)
        m_model->SetArrayItem(row, item);
    AdjustColumnWidths();
}

void CustomTableview::SetAllSeparators(const QString& separator)
{
    if (m_model != nullptr)
        m_model->SetAllSeparators(separator);
    AdjustColumnWidths();
}

void CustomTableview::RetranslateHeaders()
{
    if (m_model != nullptr)
        m_model->InitHeaders();
}

void CustomTableview::OpenRowEditors(int row)
{
    if (m_model == nullptr || row < 0)
        return;
    const bool single = m_model->IsDataRow(row);
    const FormatDataItem item = single ? m_model->DataItem(row) : FormatDataItem();
    m_openingItem = item;
    m_openingShowEdit = !single || FormatOutputRules::IsStatusItem(item);
    QList<int> columns;
    if (single && item.kind != 0)
        columns << CustomTableModel::ColumnData;
    else if (single)
        columns << CustomTableModel::ColumnLength << CustomTableModel::ColumnSeparator;
    for (int column : columns) {
        const QModelIndex index = m_model->index(row, column);
        openPersistentEditor(index);
        if (auto* edit = qobject_cast<QLineEdit*>(indexWidget(index)))
            edit->deselect();
    }
    openPersistentEditor(m_model->index(row, CustomTableModel::ColumnEdit));
    m_openingItem = FormatDataItem();
    m_openingShowEdit = false;
    // the texts the editors cover no longer count
    AdjustColumnWidths();
}

void CustomTableview::OpenAllEditors()
{
    if (m_model == nullptr)
        return;
    for (int row = 0; row < m_model->rowCount(); ++row)
        OpenRowEditors(row);
}

TVNCustomLineEdit* CustomTableview::SenderDataRow(int* row) const
{
    auto* edit = dynamic_cast<TVNCustomLineEdit*>(sender());
    if (edit == nullptr || m_model == nullptr || !m_model->IsDataRow(edit->cUserData().toInt()))
        return nullptr;
    *row = edit->cUserData().toInt();
    return edit;
}

void CustomTableview::OnCustomSymChanged()
{
    auto* edit = dynamic_cast<TVNCustomLineEdit*>(sender());
    if (edit == nullptr || m_model == nullptr)
        return;
    FormatDataItem item;
    item.kind = 1;
    item.path = item.displayText = item.displayTextEng = edit->text();
    m_model->SetDataItem(edit->cUserData().toInt(), item);
}

void CustomTableview::OnFormatEditTextChanged()
{
    int row = -1;
    TVNCustomLineEdit* edit = SenderDataRow(&row);
    if (edit == nullptr)
        return;
    FormatDataItem item = m_model->DataItem(row);
    if (FormatOutputRules::RewriteWidth(&item, edit->text())) {
        m_model->SetDataItem(row, item);
        viewport()->update();
    }
}

void CustomTableview::OnFormatEditFocusOut()
{
    int row = -1;
    TVNCustomLineEdit* edit = SenderDataRow(&row);
    if (edit == nullptr)
        return;
    FormatDataItem item = m_model->DataItem(row);
    if (!FormatOutputRules::IsNumeric(FormatOutputRules::FormatOf(item.path)))
        return;
    FormatOutputRules::RewriteWidth(&item, edit->text());
    edit->setText(FormatOutputRules::WidthOf(item));
    viewport()->update();
}

void CustomTableview::OnSeperatorEditTextChanged()
{
    int row = -1;
    TVNCustomLineEdit* edit = SenderDataRow(&row);
    if (edit == nullptr)
        return;
    FormatDataItem item = m_model->DataItem(row);
    item.separator = edit->text();
    m_model->SetDataItem(row, item);
    viewport()->update();
    emit currentTextChanged();
}

void CustomTableview::onDeleteItem(int nIndex)
{
    if (m_model == nullptr)
        return;
    m_model->RemoveItem(nIndex);
    OpenAllEditors();
    emit sigUpdatePrompt();
    updateEditorGeometries();
}

void CustomTableview::onModelDispose()
{
    m_model = nullptr;
}

void CustomTableview::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressedRow = rowAt(event->pos().y());
        m_dragging = m_pressedRow >= 0;
    }
    QTableView::mousePressEvent(event);
}

void CustomTableview::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragging && m_model != nullptr) {
        const int target = rowAt(event->pos().y());
        if (target >= 0 && target != m_pressedRow) {
            SetOutputData(FormatOutputRules::MoveRow(m_model->OutputData(), m_pressedRow, target));
            emit sigUpdatePrompt();
        }
    }
    m_dragging = false;
    QTableView::mouseReleaseEvent(event);
}

void CustomTableview::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete && selectionModel() != nullptr)
        onDeleteItem(currentIndex().row());
    QTableView::keyPressEvent(event);
}

void CustomTableview::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        AdjustColumnWidths();
    QTableView::changeEvent(event);
}

void CustomTableview::AdjustColumnWidths()
{
    // The language's usual widths, widened where a header or a cell needs more. The data column
    // takes what the table leaves it: a data name longer than that wraps in its row, which grows
    // for it (the names must read whole to be told apart), so that the separator and the row
    // buttons stay in view beside it. The row buttons' column takes what is left.
    const bool chinese = ZRNInterface::language() == QLatin1String("CH");
    const QList<int> widths = chinese ? QList<int>{50, 170, 80, 60} : QList<int>{40, 100, 140, 80};
    int others = kEditColumnWidth;
    for (int c = 0; c < widths.size(); ++c) {
        if (c == CustomTableModel::ColumnData)
            continue;
        const int width = qMax(widths.at(c), ContentWidth(c));
        setColumnWidth(c, width);
        others += width;
    }
    // Before the table is laid out it has no room of its own yet: the usual width until then.
    const int room = viewport()->width() - others;
    setColumnWidth(CustomTableModel::ColumnData,
                   isVisible() ? qMax(int(kDataColumnFloor), room) : widths.at(CustomTableModel::ColumnData));
    setColumnWidth(CustomTableModel::ColumnEdit, kEditColumnWidth);
    FitRowHeights();
}

void CustomTableview::FitRowHeights()
{
    if (m_model == nullptr)
        return;
    const int usual = verticalHeader()->defaultSectionSize();
    const int grid = showGrid() ? 1 : 0;
    QStyleOptionViewItem option = viewOptions();
    option.features |= QStyleOptionViewItem::WrapText;
    // a cell is drawn inside the grid line at its right: one pixel narrower than its column
    option.rect = QRect(0, 0, columnWidth(CustomTableModel::ColumnData) - grid, usual);
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row, CustomTableModel::ColumnData);
        // a custom row's text is in its editor, on one line
        const int needed = indexWidget(index) != nullptr ? 0 : itemDelegate(index)->sizeHint(option, index).height() + grid;
        const int height = qMax(usual, needed);
        if (rowHeight(row) != height)
            setRowHeight(row, height);
    }
}

void CustomTableview::showEvent(QShowEvent* event)
{
    QTableView::showEvent(event);
    AdjustColumnWidths();
}

bool CustomTableview::viewportEvent(QEvent* event)
{
    // The viewport narrows when the vertical scroll bar comes: the data column gives way.
    if (event->type() == QEvent::Resize && m_model != nullptr) {
        auto* resize = static_cast<QResizeEvent*>(event);
        if (resize->size().width() != resize->oldSize().width())
            AdjustColumnWidths();
    }
    return QTableView::viewportEvent(event);
}

int CustomTableview::ContentWidth(int column) const
{
    if (m_model == nullptr || column < 0 || column >= m_model->columnCount())
        return 0;
    // In the fonts the style sheets give (a table not yet shown has not taken them).
    const_cast<CustomTableview*>(this)->ensurePolished();
    horizontalHeader()->ensurePolished();
    int width = horizontalHeader()->sectionSizeHint(column);
    const QStyleOptionViewItem option = viewOptions();
    const int grid = showGrid() ? 1 : 0;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row, column);
        // a cell's editor (a width, a separator) covers its text and takes the cell's width:
        // only texts shown count
        if (indexWidget(index) != nullptr)
            continue;
        width = qMax(width, itemDelegate(index)->sizeHint(option, index).width() + grid);
    }
    return width;
}
