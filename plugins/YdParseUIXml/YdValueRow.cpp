/*
 * Row for parameters whose value is a structure rather than one field: ROIs, image ROIs, area
 * focus, histograms, galleries and templates. It shows a summary built from the node's value
 * object and, in the editor look only, buttons chosen by node kind. Most buttons just raise their
 * reason to the host. Clear resets the region itself, the gallery imports write the picked names
 * and run the tool's add command, and the current-image actions read back the outcome the host
 * left in the value. Refresh reads the whole value from the camera, not a plain one.
 */
#include "YdValueRow.h"

#include <QtCore/QMap>
#include <QtWidgets/QHBoxLayout>

#include "AreaFocusParamValue.h"
#include "HistDataParamValue.h"
#include "ImageROIParamValue.h"
#include "ParamNode.h"
#include "ParamValueCodec.h"
#include "ROIParamValue.h"
#include "RegImgGallMangParamValue.h"
#include "TVNCustomLabel.h"
#include "TVNCustomPushButton.h"
#include "TemplateTrainParamValue.h"
#include "YdParamCamera.h"
#include "YdParamPage.h"

using namespace YdParseUIXml;

namespace {

// Reasons passed to the page's change callback, beside the page's own codes.
enum Reason { DrawRoi = 10, ShowRoi = 11, ClearRoi = 12, ShowHist = 14, AdjustRoi = 15, CloseHist = 16,
              GalleryAcquired = 18, GalleryTest = 19, ExceptionImage = 20, TrainTemplate = 21, AddClass = 23 };

struct Button
{
    const char* name;
    const char* text;
    int reason;
};

// ImageRoi and AreaFocus reuse the names btnDraw and btnShow under other texts, so clicks are told
// apart by reason. Gallery rows get the exception and add-to-class buttons only when the matching
// feature attribute is set.
QVector<Button> ButtonsOf(const ParamNode& node)
{
    switch (node.nodeType) {
    case ParamNode::Roi:
        return {{"btnDraw", QT_TRANSLATE_NOOP("YdValueRow", "Draw"), DrawRoi},
                {"btnShow", QT_TRANSLATE_NOOP("YdValueRow", "Show"), ShowRoi},
                {"btnAdjust", QT_TRANSLATE_NOOP("YdValueRow", "Adjust"), AdjustRoi},
                {"btnClear", QT_TRANSLATE_NOOP("YdValueRow", "Clear"), ClearRoi}};
    case ParamNode::ImageRoi:
        return {{"btnDraw", QT_TRANSLATE_NOOP("YdValueRow", "Edit"), DrawRoi},
                {"btnShow", QT_TRANSLATE_NOOP("YdValueRow", "Show"), ShowRoi},
                {"btnClear", QT_TRANSLATE_NOOP("YdValueRow", "Reset"), ClearRoi}};
    case ParamNode::AreaFocus:
        return {{"btnDraw", QT_TRANSLATE_NOOP("YdValueRow", "Take"), DrawRoi},
                {"btnShow", QT_TRANSLATE_NOOP("YdValueRow", "Show"), ShowRoi}};
    case ParamNode::Histogram:
        return {{"btnShowHist", QT_TRANSLATE_NOOP("YdValueRow", "Show"), ShowHist},
                {"btnCloseHist", QT_TRANSLATE_NOOP("YdValueRow", "Close"), CloseHist}};
    case ParamNode::Gallery: {
        QVector<Button> b{{"btnFromAcquired", QT_TRANSLATE_NOOP("YdValueRow", "From Acquired"), GalleryAcquired},
                          {"btnFromTest", QT_TRANSLATE_NOOP("YdValueRow", "From Test Images"), GalleryTest}};
        if (!node.attrs.value(QStringLiteral("EnumFeature")).isEmpty())
            b.append({"btnException", QT_TRANSLATE_NOOP("YdValueRow", "Exception Image"), ExceptionImage});
        if (!node.attrs.value(QStringLiteral("ClassFeature")).isEmpty())
            b.append({"btnAddClass", QT_TRANSLATE_NOOP("YdValueRow", "Add to Class"), AddClass});
        return b;
    }
    case ParamNode::Template:
        return {{"btnTrain", QT_TRANSLATE_NOOP("YdValueRow", "Train"), TrainTemplate}};
    default:
        return {};
    }
}

// A kind bit without a name here is shown as its number.
QString ShapeName(int bit)
{
    switch (bit) {
    case ROITypeData::Point: return YdValueRow::tr("Point");
    case ROITypeData::Box: return YdValueRow::tr("Box");
    case ROITypeData::Rect: return YdValueRow::tr("Rectangle");
    case ROITypeData::Circle: return YdValueRow::tr("Circle");
    case ROITypeData::Annular: return YdValueRow::tr("Annulus");
    case ROITypeData::Polygon: return YdValueRow::tr("Polygon");
    case ROITypeData::Vector: return YdValueRow::tr("Line");
    case ROITypeData::LineSearch: return YdValueRow::tr("Line Search");
    case ROITypeData::PointSearch: return YdValueRow::tr("Point Search");
    default: return QString::number(bit);
    }
}

// The anomaly tool's image types in the client's language; a class is the user's own name.
QString TagName(const QString& tag)
{
    if (tag == QLatin1String("Normal"))
        return YdValueRow::tr("Normal");
    if (tag == QLatin1String("Exception"))
        return YdValueRow::tr("Exception");
    return tag;
}

}

YdValueRow::YdValueRow(YdParamPage* page, ParamNode* node) : YdParamRow(page, node), m_summary(new TVNCustomLabel(this))
{
    m_summary->setObjectName(QStringLiteral("summary"));
    m_summary->setWordWrap(true);
    // summary above its buttons, so a row of four buttons still fits a narrow editor
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_summary);
    auto* buttons = new QHBoxLayout;
    column->addLayout(buttons);
    Layout()->addLayout(column, 3);
    // Outside the editor look the row has no buttons, and Editor falls back to the summary label.
    if (!page->EditorLook())
        return;
    for (const Button& b : ButtonsOf(*node)) {
        auto* button = new TVNCustomPushButton(this);
        // A zero minimum lets a row of four buttons shrink to fit a narrow column.
        button->setMinimumWidth(0);
        button->setObjectName(QLatin1String(b.name));
        SetButtonText(button, "YdValueRow", b.text);
        // A read-only parameter still shows its buttons, but disabled.
        button->setEnabled(!ReadOnly());
        buttons->addWidget(button);
        m_buttons.append(button);
        const int reason = b.reason;
        connect(button, &QPushButton::clicked, this, [this, reason] {
            // Clear works on the value locally, and imports and current-image actions run their
            // own sequences around the raise; the remaining reasons only ask the host.
            if (reason == ClearRoi)
                Clear();
            else if (reason == GalleryAcquired || reason == GalleryTest)
                ImportPicked(reason);
            else if (reason == ExceptionImage || reason == TrainTemplate || reason == AddClass)
                UseCurrentImage(reason);
            else
                m_page->Raise(reason, m_node);
        });
    }
    buttons->addStretch(1);
    SetDrawTip();
}

QString YdValueRow::TypedClass() const
{
    // what "Current Class" shows, typed and perhaps not yet written
    ParamNode* node = m_page->NodeOf(m_node->attrs.value(QStringLiteral("ClassFeature")));
    // Empty when the tool has no class feature or that feature has no row on the page.
    YdParamRow* row = node != nullptr ? m_page->RowOf(node) : nullptr;
    return row != nullptr ? row->Shown().toString().trimmed() : QString();
}

bool YdValueRow::RunCommand(const QString& feature)
{
    ParamNode* command = feature.isEmpty() ? nullptr : m_page->NodeOf(feature);
    // A missing feature name, or one that names a node that is not a command, is reported on the
    // page instead.
    if (command == nullptr || command->nodeType != ParamNode::Command) {
        m_page->ShowError(tr("This tool has no command to add images."));
        return false;
    }
    return m_page->ExecuteCommand(command);
}

void YdValueRow::ImportPicked(int reason)
{
    // the host asks which images and puts their names into the value; the page may be gone
    // when its dialog returns (the camera lost while it was open)
    if (!m_page->Raise(reason, m_node))
        return;
    auto* gallery = dynamic_cast<RegImgGallMangParamValue*>(m_node->value);
    // With no gallery value or no names picked there is nothing to add, so the row just reads the
    // camera again.
    if (gallery == nullptr || gallery->imageNames.isEmpty()) {
        Refresh();
        return;
    }
    // the camera takes the picked names in with the tool's add command, into the class typed
    const QString classFeature = m_node->attrs.value(QStringLiteral("ClassFeature"));
    if (!classFeature.isEmpty()) {
        // The typed class is written first so that the add command files the images under it; a
        // refused class write stops before the images are sent.
        gallery->className = TypedClass();
        ParamNode* classNode = m_page->NodeOf(classFeature);
        if (classNode != nullptr && !m_page->WritePlain(classNode, gallery->className)) {
            Refresh();
            return;
        }
    }
    // The picked names reach the camera inside the gallery value, before the command that adds
    // them.
    if (!YdParamCamera::WriteValue(m_page->Device(), *m_node)) {
        m_page->ShowError(YdParamCamera::ErrorText(m_page->Device()));
        Refresh();
        return;
    }
    RunCommand(gallery->commandFeature);
    Refresh();
}

void YdValueRow::UseCurrentImage(int reason)
{
    // Only gallery and template values carry a result and a message; other kinds do nothing here.
    auto* gallery = dynamic_cast<RegImgGallMangParamValue*>(m_node->value);
    auto* train = dynamic_cast<TemplateTrainParamValue*>(m_node->value);
    if (gallery == nullptr && train == nullptr)
        return;
    // the host asks, tells the camera and leaves its outcome in the value
    quint8& result = gallery != nullptr ? gallery->result : train->result;
    QVariant& message = gallery != nullptr ? gallery->message : train->message;
    // Reset before the raise, so an outcome left by an earlier call is not taken for this one's.
    result = 0;
    message = QVariant();
    if (gallery != nullptr && reason == AddClass)
        gallery->className = TypedClass();
    // the host's question may outlast the page (the camera lost while it is up): then the value
    // and the page are gone
    if (!m_page->Raise(reason, m_node))
        return;
    // The host reports success with a non-zero result; its message is shown either way.
    const bool ok = result != 0;
    const QString error = message.toString();
    // an image type chosen: the camera adds the picture under it
    if (ok && reason == ExceptionImage && gallery != nullptr) {
        if (!error.isEmpty())
            m_page->ShowError(error);
        else
            m_page->ClearError();
        RunCommand(gallery->commandFeature);
        return;
    }
    // Every other action ends by reading all rows again, since the host may have changed the
    // camera.
    m_page->UpdateAll();
    // said after the rows were read again, which clears the line
    if (!error.isEmpty())
        m_page->ShowError(error);
    else if (ok)
        m_page->ClearError();
}

void YdValueRow::SetDrawTip()
{
    // Only a polygon ROI's draw button gets the tip; other shapes get none.
    auto* roi = dynamic_cast<const ROIParamValue*>(m_node->value);
    for (TVNCustomPushButton* b : m_buttons)
        if (roi != nullptr && roi->drawType == ROITypeData::Polygon && b->objectName() == QLatin1String("btnDraw"))
            b->setToolTip(tr("Click the corners on the image; double-click the last one to close the polygon."));
}

bool YdValueRow::Refresh()
{
    // The value object is read whole; when that fails, the summary says so and shows no old
    // numbers.
    const bool ok = YdParamCamera::ReadValue(m_page->Device(), m_node);
    m_summary->setText(ok ? Summary(*m_node) : tr("Unreadable value"));
    // the gallery's images by name
    if (auto* gallery = dynamic_cast<const RegImgGallMangParamValue*>(m_node->value))
        m_summary->setToolTip(gallery->galleryNames.join(QLatin1Char('\n')));
    return ok;
}

void YdValueRow::Retranslate()
{
    SetDrawTip();
    // Without a value object the previous summary text stays.
    if (m_node->value != nullptr)
        m_summary->setText(Summary(*m_node));
}

// Encoded by ParamValueCodec, the form that GetValue hands to the host.
QVariant YdValueRow::Shown() const { return ParamValueCodec::Encode(m_node->value); }

QWidget* YdValueRow::Editor() const { return m_buttons.isEmpty() ? static_cast<QWidget*>(m_summary) : m_buttons.first(); }

void YdValueRow::Clear()
{
    // An ROI value loses every shape and point.
    if (auto* roi = dynamic_cast<ROIParamValue*>(m_node->value)) {
        roi->clearEntries();
        roi->points.clear();
    } else if (auto* image = dynamic_cast<ImageROIParamValue*>(m_node->value)) {
        // back to the whole image it was recorded at
        const double whole[4] = {0, 0, double(image->recordedWidth), double(image->recordedHeight)};
        // Example: an image recorded at 1280 by 1024 gets both edit and committed set to 0, 0,
        // 1280, 1024.
        std::copy(whole, whole + 4, image->edit);
        std::copy(whole, whole + 4, image->committed);
    }
    // A refused write reads the value back from the camera, so the summary shows what the camera
    // kept; the clear event is raised either way.
    if (!YdParamCamera::WriteValue(m_page->Device(), *m_node))
        Refresh();
    m_summary->setText(Summary(*m_node));
    m_page->Raise(ClearRoi, m_node);
}

QString YdValueRow::Summary(const ParamNode& node)
{
    if (auto* v = dynamic_cast<const ROIParamValue*>(node.value)) {
        QStringList parts;
        // One part for each shape kind that has entries, in the container's order; two circles and
        // one polygon give the parts "Circle ×2" and "Polygon ×1".
        for (auto it = v->entries.constBegin(); it != v->entries.constEnd(); ++it)
            if (!it.value().isEmpty())
                parts.append(QStringLiteral("%1 \u00d7%2").arg(ShapeName(it.key())).arg(it.value().size()));
        return parts.isEmpty() ? tr("No region") : parts.join(QStringLiteral(", "));
    }
    if (auto* v = dynamic_cast<const ImageROIParamValue*>(node.value))
        return tr("X %1, Y %2, %3 \u00d7 %4").arg(v->committed[0]).arg(v->committed[1]).arg(v->committed[2]).arg(v->committed[3]);
    if (auto* v = dynamic_cast<const AreaFocusParamValue*>(node.value))
        return v->focusTaken != 0 ? tr("Size %1 at (%2, %3)").arg(v->focusSize).arg(v->focusPoint.x()).arg(v->focusPoint.y())
                                  : tr("Not taken (%1 to %2 pixels)").arg(v->focusMin).arg(v->focusMax);
    // A negative threshold means none is shown.
    if (auto* v = dynamic_cast<const HistDataParamValue*>(node.value))
        return v->threshold < 0 ? tr("%1 bins").arg(v->bins.size()) : tr("%1 bins, threshold %2").arg(v->bins.size()).arg(v->threshold);
    if (auto* v = dynamic_cast<const RegImgGallMangParamValue*>(node.value)) {
        // how many of each class or image type, in the order they came
        QStringList tags;
        QMap<QString, int> counts;
        // Untagged names, and names beyond the end of galleryTags, count only in the total.
        // Example: tags Normal, Exception, Normal and one empty give "Images: 4 (Normal 2,
        // Exception 1)".
        for (int i = 0; i < v->galleryNames.size(); ++i) {
            const QString tag = v->galleryTags.value(i);
            if (tag.isEmpty())
                continue;
            if (!counts.contains(tag))
                tags.append(tag);
            ++counts[tag];
        }
        QStringList parts;
        for (const QString& tag : tags)
            parts.append(QStringLiteral("%1 %2").arg(TagName(tag)).arg(counts.value(tag)));
        return parts.isEmpty() ? tr("Images: %1").arg(v->galleryNames.size())
                               : tr("Images: %1 (%2)").arg(v->galleryNames.size()).arg(parts.join(tr(", ")));
    }
    if (auto* v = dynamic_cast<const TemplateTrainParamValue*>(node.value))
        return v->result != 0 ? tr("Trained") : tr("Not trained");
    // Value kinds not handled above get an empty summary.
    return QString();
}
