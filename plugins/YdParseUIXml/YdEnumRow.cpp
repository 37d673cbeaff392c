/*
 * An enumeration row whose combo lists those of the camera's entries for the node's feature that
 * the current value information marks as supported. Each entry carries its numeric value as item
 * data. Refresh reads the current value, the entry list and the supported values, and only a
 * user's choice writes the chosen value through the page.
 */
#include "YdEnumRow.h"

#include <QtWidgets/QHBoxLayout>
#include <memory>

#include "IYdDeviceControl.h"
#include "ParamNode.h"
#include "TVNCustomComboBox.h"
#include "YdParamCamera.h"
#include "YdParamPage.h"

YdEnumRow::YdEnumRow(YdParamPage* page, YdParseUIXml::ParamNode* node) : YdParamRow(page, node), m_edit(new TVNCustomComboBox(this))
{
    m_edit->setObjectName(QStringLiteral("edit"));
    m_edit->setEnabled(!ReadOnly());
    Layout()->addWidget(m_edit, 3);
    connect(m_edit, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { m_page->WritePlain(m_node, m_edit->itemData(index).toUInt()); });
}

bool YdEnumRow::Refresh()
{
    IYdDeviceControl* device = m_page->Device();
    QVariant current;
    auto entries = std::make_unique<EnumEntryList>();
    EnumValueInfo available;
    const QByteArray f = m_node->featureName.toUtf8();
    // A missing device or any failed read leaves the combo as it was and reports false.
    if (device == nullptr || !YdParamCamera::ReadPlain(device, *m_node, &current) || !device->GetEnumEntries(f.constData(), entries.get())
        || !device->GetEnumValue(f.constData(), &available))
        return false;
    const QSignalBlocker block(m_edit);
    m_edit->clear();
    // The counts are capped at the struct's array sizes, so a larger count from the camera cannot
    // index past them.
    const quint32 count = qMin<quint32>(entries->nCount, EnumEntryList::kMaxEntries);
    for (quint32 i = 0; i < count; ++i) {
        const quint32 value = entries->nValues[i];
        bool offered = false;
        for (quint32 k = 0; k < qMin<quint32>(available.nSupportedNum, 128); ++k)
            offered = offered || available.nSupportValue[k] == value;
        if (!offered)
            continue;
        // qstrnlen bounds names that fill their fixed buffers without a terminator.
        const QString symbolic = QString::fromUtf8(entries->szSymbolic[i], int(qstrnlen(entries->szSymbolic[i], EnumEntryList::kNameSize)));
        const QString display = QString::fromUtf8(entries->szDisplayName[i], int(qstrnlen(entries->szDisplayName[i], EnumEntryList::kDisplaySize)));
        const QString shown = m_page->DisplayName(symbolic);
        // The page's display name wins when it differs from the symbolic name. Otherwise the
        // camera's display name is used if it has one: a symbolic "Off" with no translation and
        // the display name "Switched off" shows "Switched off".
        m_edit->addItem(shown == symbolic && !display.isEmpty() ? display : shown, value);
    }
    // A current value that is not among the offered entries leaves nothing selected.
    m_edit->setCurrentIndex(m_edit->findData(current.toUInt()));
    return true;
}

void YdEnumRow::Retranslate()
{
    // the entries' display names are per language
    Refresh();
}

QVariant YdEnumRow::Shown() const { return m_edit->currentData(); }
QWidget* YdEnumRow::Editor() const { return m_edit; }
