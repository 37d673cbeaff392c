/*
 * Builds and runs one module's parameter page. The constructor lays out a header for each
 * description group and a row for each node, choosing the row class by node kind, and each row
 * reads its first value from the camera at once. Rows send edits back through WritePlain,
 * ExecuteCommand and ApplyValue. These write through YdParamCamera, refresh the rows concerned,
 * put any refusal in the status line and then report to the host through Raise. Raise counts
 * itself in m_busy and watches the page with a QPointer, so a callback that deletes the page is
 * noticed and the callers stop touching it.
 */
#include "YdParamPage.h"

#include <QPointer>

#include <QtCore/QEvent>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include "ParamNode.h"
#include "TVNCustom.h"
#include "TVNCustomLabel.h"
#include "TVNCustomPushButton.h"
#include "YdBoolRow.h"
#include "YdCommandRow.h"
#include "YdEnumRow.h"
#include "YdFloatRow.h"
#include "YdIntRow.h"
#include "YdLinkRow.h"
#include "YdParamCamera.h"
#include "YdStringRow.h"
#include "YdValueRow.h"

using YdParseUIXml::ParamNode;

namespace {

// Reason codes passed to the change callback: a value written, a command carried out, and a
// request to draw an ROI again after its value was applied.
const int kValueWritten = 1;
const int kCommandExecuted = 2;
const int kRedraw = 13;

// Kinds without a row class of their own, such as ROIs, galleries and templates, fall to
// YdValueRow; Link and SubParam share one row class.
YdParamRow* MakeRow(YdParamPage* page, ParamNode* node)
{
    switch (node->nodeType) {
    case ParamNode::Int: return new YdIntRow(page, node);
    case ParamNode::Float: return new YdFloatRow(page, node);
    case ParamNode::Bool: return new YdBoolRow(page, node);
    case ParamNode::Enum: return new YdEnumRow(page, node);
    case ParamNode::String: return new YdStringRow(page, node);
    case ParamNode::Command: return new YdCommandRow(page, node);
    case ParamNode::Link:
    case ParamNode::SubParam: return new YdLinkRow(page, node);
    default: return new YdValueRow(page, node);
    }
}

// The base-image module's page offers the image actions the host carries out (events 3 to 6).
// Two rows of two equal buttons: in one row the editing panel of a small screen cut the last
// one's name.
void AddBaseImageActions(YdParamPage* page, QVBoxLayout* layout)
{
    // Each button's reason is the event raised with the module node; row and column place it in
    // the two-by-two grid.
    static const struct { const char* name; const char* text; int reason; int row, column; } actions[] = {
        {"btnSetCurrent", QT_TRANSLATE_NOOP("YdParamPage", "Set Current Image"), 3, 0, 0},
        {"btnRunBase", QT_TRANSLATE_NOOP("YdParamPage", "Run"), 6, 0, 1},
        {"btnFromCamera", QT_TRANSLATE_NOOP("YdParamPage", "Import from Camera"), 4, 1, 0},
        {"btnFromPC", QT_TRANSLATE_NOOP("YdParamPage", "Import from PC"), 5, 1, 1}};
    auto* grid = new QGridLayout;
    for (const auto& a : actions) {
        auto* b = new TVNCustomPushButton;
        b->setObjectName(QLatin1String(a.name));
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        YdParamRow::SetButtonText(b, "YdParamPage", a.text);
        // Copied out so that the lambda captures a plain number, not a reference into the loop.
        const int reason = a.reason;
        // the receiver acts on the module the page shows, and does nothing without a node
        QObject::connect(b, &QPushButton::clicked, page, [page, reason] { page->Raise(reason, page->ModuleNode()); });
        grid->addWidget(b, a.row, a.column);
    }
    // Equal stretch keeps both columns the same width whatever the translated texts are.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
}

}

YdParamPage::YdParamPage(IYdDeviceControl* device, int moduleId, const QString& moduleType, bool editorLook,
                         const QList<YdParamDescriptionParser::Group>& groups, const QMap<QString, QStringList>* names)
    : m_device(device), m_moduleId(moduleId), m_editorLook(editorLook), m_names(names)
{
    setObjectName(QStringLiteral("YdParamPage"));
    m_moduleNode.moduleId = moduleId;
    m_moduleNode.kind = moduleType;
    // the client's look styles the pages of its dark editing steps by this property
    setProperty("editorLook", editorLook);
    // Resizable makes the body follow the scroll area's width, which the wrapping labels depend
    // on.
    setWidgetResizable(true);
    // rows shrink to the page's width (labels wrap): a narrow host shows no sideways scrolling
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("pageBody"));
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(8, 8, 8, 8);
    // Only the editing look of a base-image module gets the action buttons, and they sit above
    // every group.
    if (editorLook && moduleType == QLatin1String("baseimage"))
        AddBaseImageActions(this, layout);
    for (const YdParamDescriptionParser::Group& g : groups) {
        auto* header = new TVNCustomLabel;
        header->setObjectName(QStringLiteral("group_") + g.name);
        // The Chinese group name comes from the first node's GroupCN attribute; an empty group or
        // a missing attribute falls back to the English name, so nameCN is never empty.
        const QString cn = g.nodes.isEmpty() ? QString() : g.nodes.first()->attrs.value(QStringLiteral("GroupCN"));
        header->setProperty("nameEN", g.name);
        header->setProperty("nameCN", cn.isEmpty() ? g.name : cn);
        m_headers.append(header);
        QFont bold = header->font();
        bold.setBold(true);
        header->setFont(bold);
        layout->addWidget(header);
        for (ParamNode* node : g.nodes) {
            m_nodes.append(node);
            // Rows are built without a parent; adding them to the body's layout makes them
            // children of the body, which the destructor relies on.
            YdParamRow* row = MakeRow(this, node);
            m_rows.insert(node, row);
            layout->addWidget(row);
            // The first read happens here; a failed read leaves the editor at its default and
            // reports nothing.
            row->Refresh();
        }
    }
    // The results and status labels follow all groups and stay hidden until SetResultItems or
    // ShowError shows them.
    m_results = new TVNCustomLabel;
    m_results->setObjectName(QStringLiteral("lblResults"));
    m_results->hide();
    layout->addWidget(m_results);
    m_status = new TVNCustomLabel;
    m_status->setObjectName(QStringLiteral("lblStatus"));
    m_status->setWordWrap(true);
    m_status->setStyleSheet(QStringLiteral("color:#e05050"));
    m_status->hide();
    layout->addWidget(m_status);
    // The stretch keeps the rows at the top when the page is taller than its content.
    layout->addStretch(1);
    setWidget(body);
    // Sets the header texts for the language active now; later switches arrive through
    // changeEvent.
    RetranslateHeaders();
}

void YdParamPage::RetranslateHeaders()
{
    // Each header carries both names as properties, so a switch needs no access to the
    // description.
    for (QLabel* header : m_headers)
        header->setText(header->property(Chinese() ? "nameCN" : "nameEN").toString());
}

void YdParamPage::changeEvent(QEvent* event)
{
    QScrollArea::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    // the rows' labels and values follow with the same event; the buttons are done here
    RetranslateHeaders();
    // Every button made with SetButtonText under the body, the base-image actions included, gets
    // its text again.
    if (QWidget* body = widget())
        YdParamRow::RetranslateButtons(body);
}

YdParamPage::~YdParamPage()
{
    // rows go with the body (child widgets) before the nodes they point at
    delete takeWidget();
    // m_moduleNode is a member and not in m_nodes, so it is not deleted here.
    qDeleteAll(m_nodes);
}

// the client's language (the widget kit's), switched live; not the system's
bool YdParamPage::Chinese() const { return TVNCustom::language() == TVNCustom::LanguageChinese; }

QString YdParamPage::DisplayName(const QString& key) const
{
    // Without a map every key shows as itself; a key whose list holds only an English name has an
    // empty entry [1], so in Chinese the key is shown, not the English name.
    const QStringList names = m_names != nullptr ? m_names->value(key) : QStringList();
    const QString shown = names.value(Chinese() ? 1 : 0);
    return shown.isEmpty() ? key : shown;
}

ParamNode* YdParamPage::NodeOf(const QString& feature) const
{
    // The first node in page order wins when two nodes share a name.
    for (ParamNode* n : m_nodes)
        if (n->featureName == feature || n->attrs.value(QStringLiteral("Name")) == feature)
            return n;
    return nullptr;
}

QVariantList YdParamPage::RoiNodes() const
{
    QVariantList out;
    // Each ROI node's address as an integer; it stays valid only while the page lives, because the
    // page deletes its nodes.
    for (ParamNode* n : m_nodes)
        if (n->nodeType == ParamNode::Roi)
            out.append(QVariant::fromValue(reinterpret_cast<quintptr>(n)));
    return out;
}

YdParamRow* YdParamPage::RowOf(const ParamNode* node) const { return m_rows.value(node); }

void YdParamPage::SetChangeCallback(YdParamChangeCallback callback, QObject* owner)
{
    // An owner given here is tracked: once it is destroyed, m_owner reads null and Raise skips the
    // callback. With no owner the callback always runs.
    m_callback = callback;
    m_owner = owner;
    m_hasOwner = owner != nullptr;
}

bool YdParamPage::Raise(int reason, ParamNode* node)
{
    // a destroyed owner drops its registration
    if (m_callback == nullptr || (m_hasOwner && m_owner.isNull()))
        return true;
    // If the callback deletes this page, the QPointer turns null and m_busy is left alone because
    // the object is gone; false tells the caller to return at once. While m_busy is raised,
    // ReleaseParamUI defers deletion.
    const QPointer<YdParamPage> self(this);
    ++m_busy;
    m_callback(reason, node, m_owner.data());
    if (self.isNull())
        return false;
    --m_busy;
    return true;
}

QString YdParamPage::RangeRefusal(const ParamNode* node, const QVariant& value) const
{
    // "...LimitLow" and "...LimitHigh" of the page are the two ends of one OK range.
    const QString name = node->featureName;
    const bool low = name.endsWith(QLatin1String("LimitLow"));
    if (!low && !name.endsWith(QLatin1String("LimitHigh")))
        return QString();
    // Example: "ExposureLimitLow" loses "Low" and gains "High", giving "ExposureLimitHigh", and
    // the reverse for a High name. Names without either ending are never checked.
    const QString other = name.left(name.size() - (low ? 3 : 4)) + (low ? QLatin1String("High") : QLatin1String("Low"));
    const ParamNode* partner = NodeOf(other);
    const YdParamRow* row = partner != nullptr ? RowOf(partner) : nullptr;
    // Without the partner on this page the value is accepted unchecked.
    if (row == nullptr)
        return QString();
    // The partner's side is what its row shows. Example: a low of 50 against a high row showing 40
    // is refused; equal ends pass.
    const double lower = low ? value.toDouble() : row->Shown().toDouble();
    const double upper = low ? row->Shown().toDouble() : value.toDouble();
    if (lower <= upper)
        return QString();
    return tr("The lower limit (%1) may not lie above the upper limit (%2).")
        .arg(QString::number(lower), QString::number(upper));
}

bool YdParamPage::WritePlain(ParamNode* node, const QVariant& value)
{
    const QString refusal = RangeRefusal(node, value);
    if (!refusal.isEmpty()) {
        ShowError(refusal);
        // After a refusal the row reads the camera again, so the editor drops the value that was
        // not written.
        if (YdParamRow* row = RowOf(node))
            row->Refresh();
        return false;
    }
    if (!YdParamCamera::WritePlain(m_device, *node, value)) {
        ShowError(YdParamCamera::ErrorText(m_device));
        if (YdParamRow* row = RowOf(node))
            row->Refresh();
        return false;
    }
    // Success hides an earlier error before the event is raised.
    m_status->hide();
    // Raise's result is not needed, since nothing follows it here.
    Raise(kValueWritten, node);
    return true;
}

bool YdParamPage::ExecuteCommand(ParamNode* node)
{
    if (!YdParamCamera::Execute(m_device, *node)) {
        const QString error = YdParamCamera::ErrorText(m_device);
        // Read again first: the refusal stays said after the rows show the camera's values.
        UpdateAll();
        ShowError(error);
        return false;
    }
    m_status->hide();
    // Every row is read before the event, so the host sees the camera's state after the command.
    UpdateAll();
    Raise(kCommandExecuted, node);
    return true;
}

bool YdParamPage::ApplyValue(ParamNode* node)
{
    // Rows without a value object have nothing to write.
    if (node->value == nullptr)
        return false;
    const bool ok = YdParamCamera::WriteValue(m_device, *node);
    if (!ok)
        ShowError(YdParamCamera::ErrorText(m_device));
    // The row refreshes whether or not the write succeeded, so it shows what the camera now holds.
    Update(node);
    if (!ok)
        return false;
    // A page deleted by the first callback is not touched again; the write itself did succeed,
    // hence true.
    if (!Raise(kValueWritten, node))
        return true;
    // Only ROI values whose drawFlag is set ask for the second, redraw event.
    if (node->nodeType == ParamNode::Roi && node->value->drawFlag != 0)
        Raise(kRedraw, node);
    return true;
}

bool YdParamPage::Update(ParamNode* node)
{
    YdParamRow* row = RowOf(node);
    return row != nullptr && row->Refresh();
}

bool YdParamPage::UpdateAll()
{
    bool all = true;
    // Update comes before the && so that every row is read, even after one has failed.
    for (ParamNode* n : m_nodes)
        all = Update(n) && all;
    // Every row shows what the camera holds now: an earlier failure's line no longer speaks for
    // them (a late answer may have made the write it reported).
    if (all)
        ClearError();
    return all;
}

void YdParamPage::SetResultItems(const QVector<RESULT_ITEM>& items)
{
    // Only the count of items is shown.
    m_results->setText(tr("%1 result items").arg(items.size()));
    m_results->show();
}

void YdParamPage::FocusFirstRow()
{
    for (ParamNode* n : m_nodes)
        if (QWidget* editor = RowOf(n)->Editor()) {
            editor->setFocus();
            return;
        }
}

QString YdParamPage::StatusText() const { return m_status->isHidden() ? QString() : m_status->text(); }

void YdParamPage::ShowError(const QString& text)
{
    m_status->setText(text.isEmpty() ? tr("The camera refused the value.") : text);
    m_status->show();
    // under a long page the text would be out of sight
    ensureWidgetVisible(m_status);
}

void YdParamPage::ClearError() { m_status->hide(); }
