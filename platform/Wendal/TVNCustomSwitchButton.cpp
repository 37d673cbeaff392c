/*
 * A segmented switch: a row of checkable kit push buttons in a horizontal layout, whose chosen
 * index is m_current (-1 for none). Rebuilding, a click and cSetCurrentIndex all go through
 * select, which checks only the chosen button; only a click passes notify.
 */
#include "TVNCustomSwitchButton.h"

#include "TVNCustomPushButton.h"

#include <QHBoxLayout>

TVNCustomSwitchButton::TVNCustomSwitchButton(QWidget* parent, int style) : TVNCustomWidget(parent, style)
{
    setObjectName(QStringLiteral("cSwitchButton"));
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(2, 2, 2, 2);
    m_layout->setSpacing(0);
}

void TVNCustomSwitchButton::cSetButtonNames(const QStringList& names)
{
    // Same count (a new language): the buttons keep their place and state, only the texts change.
    if (names.size() == m_buttons.size()) {
        for (int i = 0; i < names.size(); ++i)
            m_buttons.at(i)->setText(names.at(i));
        updateGeometry();
        return;
    }
    // Deleting the old buttons also takes them out of the layout.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (int i = 0; i < names.size(); ++i) {
        auto* b = new TVNCustomPushButton(names.at(i), this);
        b->setCheckable(true);
        b->setFocusPolicy(Qt::NoFocus);
        // Style sheets can select on this property; with three names the buttons get first, middle
        // and last, and a single button gets first.
        b->setProperty("switchPosition", i == 0 ? "first" : (i == names.size() - 1 ? "last" : "middle"));
        m_layout->addWidget(b);
        m_buttons << b;
        // i is captured by value, so each button always selects its own index.
        connect(b, &QPushButton::clicked, this, [this, i]() { select(i, true); });
        // Children added after the switch was shown stay hidden unless shown.
        if (isVisible())
            b->show();
    }
    const int keep = m_current;
    m_current = -1;
    // The old index is kept when it is still in range, otherwise 0, or -1 for an empty list.
    // Example: a current index of 2 with a new list of two names becomes 0.
    select(keep >= 0 && keep < names.size() ? keep : (names.isEmpty() ? -1 : 0), false);
}

QStringList TVNCustomSwitchButton::cButtonNames() const
{
    QStringList out;
    for (auto* b : m_buttons)
        out << b->text();
    return out;
}

void TVNCustomSwitchButton::cSetCurrentIndex(int index)
{
    select(index, false);
}

TVNCustomPushButton* TVNCustomSwitchButton::cButton(int index) const
{
    // QList::value gives null for an index out of range.
    return m_buttons.value(index);
}

void TVNCustomSwitchButton::select(int index, bool notify)
{
    // -1 is accepted and unchecks every button; any other out-of-range index leaves the state as
    // it was.
    if (index < -1 || index >= m_buttons.size())
        return;
    const bool changed = index != m_current;
    m_current = index;
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons.at(i)->setChecked(i == index);
    if (notify && changed)
        emit sigCurrentIndexChanged(index);
}
