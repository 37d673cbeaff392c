/*
 * Lists the offered tool types under their shown names, keeping each type's name in the item's
 * UserRole data; OK or a double click accepts, and SelectedType reads the current row.
 */
#include "YdToolPicker.h"

#include <QtWidgets/QVBoxLayout>

#include "TVNCustomListWidget.h"
#include "TVNCustomPushButton.h"

YdToolPicker::YdToolPicker(const QList<COMM_MODULE_TYPE_INFO>& offered, bool chinese, QWidget* parent)
    : TVNCustomMainWindow(parent), m_list(new TVNCustomListWidget)
{
    setObjectName(QStringLiteral("YdToolPicker"));
    cSetTitleText(tr("Add Tool"));
    m_list->setObjectName(QStringLiteral("lstToolTypes"));
    for (const COMM_MODULE_TYPE_INFO& t : offered) {
        // In Chinese strInfo[2] is shown when it is not empty, else strInfo[1]. Outside Chinese a
        // non-empty strInfo[3] follows in parentheses, e.g. "N  (D)".
        const QString name = chinese && !t.strInfo[2].isEmpty() ? t.strInfo[2] : t.strInfo[1];
        auto* item = new QListWidgetItem(chinese || t.strInfo[3].isEmpty() ? name : QStringLiteral("%1  (%2)").arg(name, t.strInfo[3]));
        item->setData(Qt::UserRole, t.strInfo[0]);
        m_list->addItem(item);
    }
    // The first row is preselected, so OK without a click still returns a type.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->addWidget(m_list);
    cSetCentralWidget(body);
    cSetButtons(3);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { cOnOKClicked(); });
    resize(360, 420);
}

QString YdToolPicker::SelectedType() const
{
    const QListWidgetItem* item = m_list->currentItem();
    return item != nullptr ? item->data(Qt::UserRole).toString() : QString();
}
