/*
 * Drives a paging bar from three numbers: the total item count, the page size taken from the
 * combo's item data, and the current page. Every change ends in updatePageButtons, which relabels
 * seven fixed page buttons (first, five middle, last) and marks the current one. Clicks on "<",
 * ">", the "..." group buttons or a page button all go through MoveTo, which stores the page,
 * emits currentChange(new, old) when it differs and redraws. A combo index change reaches
 * onPageNumberChange, which recounts pages, clamps the current page and emits pageNumberChange.
 * The setters use the widgets Build creates, so Build runs first, from the constructor.
 */
#include "TVNCustomPagingCtrl.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <cmath>

#include "TVNCustomComboBox.h"
#include "TVNCustomPushButton.h"

namespace {
// Style selectors: kWhite for every plain button, kMarked only for the page button of the current
// page; MarkedLabel finds the current page by this selector.
const char kWhite[] = "OT_Btn_White_Sub";
const char kMarked[] = "OT_Btn_Orangle_Sub";
}

TVNCustomPagingCtrl::TVNCustomPagingCtrl(QWidget* parent)
    : QFrame(parent)
{
    Build();
}

bool TVNCustomPagingCtrl::Build()
{
    m_pageSizeCombo = new TVNCustomComboBox(this, 2, false);
    m_prevButton = new TVNCustomPushButton(this, 3);
    m_prevGroupButton = new TVNCustomPushButton(this, 3);
    m_nextGroupButton = new TVNCustomPushButton(this, 3);
    m_nextButton = new TVNCustomPushButton(this, 3);
    m_pageButtonGroup = new QButtonGroup(this);
    // Group ids run 0..m_buttonCount-1 and are the index onPageButtonClick receives; id 0 always
    // means page 1 and the last id always the last page.
    for (int i = 0; i < m_buttonCount; ++i) {
        auto* button = new TVNCustomPushButton(this, 3);
        button->setFixedSize(24, 24);
        m_pageButtonGroup->addButton(button, i);
        m_pageButtons.append(button);
    }

    m_prevButton->setText(tr("<"));
    m_prevButton->setFixedSize(24, 24);
    m_prevButton->cSetStyleSelector(kWhite);
    for (TVNCustomPushButton* group : {m_prevGroupButton, m_nextGroupButton}) {
        group->setText(tr("..."));
        group->setFixedSize(24, 24);
        group->hide();
        group->cSetStyleSelector(kWhite);
    }
    m_nextButton->setText(tr(">"));
    m_nextButton->setFixedSize(24, 24);
    m_nextButton->cSetStyleSelector(kWhite);
    m_pageSizeCombo->setFixedHeight(24);
    // The kit's button padding is meant for wide buttons; four-digit page numbers need the
    // whole 24 pixels.
    for (TVNCustomPushButton* button : m_pageButtons + QVector<TVNCustomPushButton*>{m_prevButton, m_nextButton,
                                                                                      m_prevGroupButton, m_nextGroupButton})
        button->cSetAttributeValue(QStringLiteral("Padding"), QStringLiteral("0px"));

    // Chained with &&, so the first connection that fails skips the rest and Build returns before
    // any layout is made.
    const bool connected =
        connect(m_pageSizeCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &TVNCustomPagingCtrl::onPageNumberChange)
        && connect(m_prevButton, &QPushButton::clicked, this, &TVNCustomPagingCtrl::onPreButtonClick)
        && connect(m_nextButton, &QPushButton::clicked, this, &TVNCustomPagingCtrl::onNextButtonClick)
        && connect(m_prevGroupButton, &QPushButton::clicked, this, &TVNCustomPagingCtrl::onPreGroupButtonClick)
        && connect(m_nextGroupButton, &QPushButton::clicked, this, &TVNCustomPagingCtrl::onNextGroupButtonClick)
        && connect(m_pageButtonGroup, &QButtonGroup::idClicked, this, &TVNCustomPagingCtrl::onPageButtonClick);
    if (!connected)
        return false;

    // After a stretch that pushes the bar to the right: combo, "<", page 1, left "...", five
    // middle buttons, right "...", last page, ">". VisibleLabels walks the same order.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addStretch();
    layout->addWidget(m_pageSizeCombo);
    layout->addWidget(m_prevButton);
    layout->addWidget(m_pageButtons.at(0));
    layout->addWidget(m_prevGroupButton);
    for (int i = 1; i < m_buttonCount - 1; ++i)
        layout->addWidget(m_pageButtons.at(i));
    layout->addWidget(m_nextGroupButton);
    layout->addWidget(m_pageButtons.at(m_buttonCount - 1));
    layout->addWidget(m_nextButton);
    return true;
}

// Entries are appended, never replaced. Adding the first entry to an empty combo makes it current,
// and that index change reaches onPageNumberChange, which sets the page size.
void TVNCustomPagingCtrl::setPageSizes(const QList<int>& sizes)
{
    for (int size : sizes)
        m_pageSizeCombo->addItem(tr("%1/Page").arg(size), size);
    updatePageButtons();
}

void TVNCustomPagingCtrl::setPageSizeIndex(int index)
{
    // If the index differs, the combo's signal runs onPageNumberChange first; the next line also
    // takes the size when the index was already current and no signal comes.
    m_pageSizeCombo->setCurrentIndex(index);
    m_pageSize = m_pageSizeCombo->itemData(index, Qt::UserRole).toInt();
}

void TVNCustomPagingCtrl::setCurrentPage(int page)
{
    m_currentPage = page;
    updatePageButtons();
}

// A page size of 0 (no entry chosen yet) counts as no pages rather than dividing by zero.
int TVNCustomPagingCtrl::PagesFor(int count) const
{
    if (m_pageSize <= 0)
        return 0;
    // Rounds up: 45 items at 20 per page give 3 pages; 0 items give 0.
    return int(std::ceil(float(count) / float(m_pageSize)));
}

void TVNCustomPagingCtrl::setTotalCount(int count)
{
    m_totalCount = count;
    m_pageCount = PagesFor(count);
    // Clamps the current page down when the count shrank, without emitting currentChange, unlike
    // onPageNumberChange.
    if (m_currentPage > m_pageCount)
        m_currentPage = m_pageCount;
    updatePageButtons();
}

void TVNCustomPagingCtrl::updatePageButtons()
{
    const int n = m_buttonCount;
    const int pages = m_pageCount;
    const int cur = m_currentPage;
    // Page 1 disables "<" and the last page disables ">".
    m_prevButton->setEnabled(cur != 1);
    m_nextButton->setEnabled(cur != pages);
    // Smaller digits as the page count grows, so long labels fit 24 pixels: up to 99 pages 12, up
    // to 999 pages 10, otherwise 6.
    m_fontSize = pages <= 99 ? 12 : (pages <= 999 ? 10 : 6);

    int marked = -1;
    // Few pages: each button shows its own number, the ones past the last page are hidden, and the
    // marked index is cur - 1, which marks none when cur is 0.
    if (pages <= n) {
        m_prevGroupButton->hide();
        m_nextGroupButton->hide();
        m_windowStart = 0;
        for (int i = 0; i < n; ++i) {
            m_pageButtons[i]->setText(tr("%1").arg(i + 1));
            m_pageButtons[i]->setVisible(i < pages);
        }
        marked = cur - 1;
    } else {
        // Near the start (cur below 5 with seven buttons) the first six buttons read 1..6, then
        // the right "..." and the last page. 20 pages, cur 3: 1 2 3 4 5 6 ... 20, marked index 2.
        if (cur < n - 2) {
            m_prevGroupButton->hide();
            m_nextGroupButton->show();
            m_windowStart = 0;
            for (int i = 0; i < n - 1; ++i)
                m_pageButtons[i]->setText(tr("%1").arg(i + 1));
            marked = cur - 1;
        } else {
            // Middle: the window is centred on cur, buttons 1..5 read cur-2..cur+2 and the marked
            // index is 3. 20 pages, cur 10: windowStart 8, shown 1 ... 8 9 10 11 12 ... 20.
            if (cur <= pages - n + 3) {
                m_nextGroupButton->show();
                m_windowStart = cur - (n - 3) / 2;
            } else {
                m_nextGroupButton->hide();
                // Near the end both branches give pages-5, since cur is at least pages-3 here. 20
                // pages, cur 18: windowStart 15, shown 1 ... 15 16 17 18 19 20, marked index 4;
                // cur 20 marks index 6, the last button.
                m_windowStart = cur + 2 <= pages - 1 ? cur - 2 : pages - (n - 2);
            }
            m_prevGroupButton->show();
            m_pageButtons[0]->setText(tr("%1").arg(1));
            for (int i = 1; i < n - 1; ++i)
                m_pageButtons[i]->setText(tr("%1").arg(m_windowStart + i - 1));
            marked = cur - m_windowStart + 1;
        }
        // The last button always reads the page count, and all page buttons are shown again,
        // including any hidden while there were few pages.
        m_pageButtons[n - 1]->setText(tr("%1").arg(pages));
        for (TVNCustomPushButton* button : m_pageButtons)
            button->show();
    }
    // Every button is restyled on every update so an old mark never stays; an index outside 0..n-1
    // marks none.
    for (int i = 0; i < n; ++i) {
        m_pageButtons[i]->cSetStyleSelector(QLatin1String(i == marked ? kMarked : kWhite));
        m_pageButtons[i]->cSetFontSize(m_fontSize, 0, QStringList());
    }
}

void TVNCustomPagingCtrl::onCurrentChange(int, int) {}

void TVNCustomPagingCtrl::onSingleCurrentChange(int, int) {}

// A clamp here is reported through currentChange(new, old) before the redraw, and pageNumberChange
// always follows with the new size.
void TVNCustomPagingCtrl::onPageNumberChange(int index)
{
    m_pageSize = m_pageSizeCombo->itemData(index, Qt::UserRole).toInt();
    m_pageCount = PagesFor(m_totalCount);
    if (m_currentPage > m_pageCount) {
        const int old = m_currentPage;
        m_currentPage = m_pageCount;
        emit currentChange(m_pageCount, old);
    }
    updatePageButtons();
    emit pageNumberChange(m_pageSize);
}

// Common end of every click: currentChange only on a real change, the redraw always.
void TVNCustomPagingCtrl::MoveTo(int page)
{
    const int old = m_currentPage;
    m_currentPage = page;
    if (page != old)
        emit currentChange(page, old);
    updatePageButtons();
}

void TVNCustomPagingCtrl::onPreButtonClick() { MoveTo(qMax(m_currentPage - 1, 1)); }

void TVNCustomPagingCtrl::onNextButtonClick() { MoveTo(qMin(m_currentPage + 1, m_pageCount)); }

// Group buttons jump by the five middle slots, clamped to 1 or the last page: from page 10 back to
// 5, from page 3 back to 1.
void TVNCustomPagingCtrl::onPreGroupButtonClick() { MoveTo(qMax(m_currentPage - (m_buttonCount - 2), 1)); }

void TVNCustomPagingCtrl::onNextGroupButtonClick()
{
    MoveTo(qMin(m_currentPage + (m_buttonCount - 2), m_pageCount));
}

// Maps an id back to the page its label shows. windowStart 0 means labels 1..6, so id+1; otherwise
// the label is windowStart+id-1. With windowStart 8, id 4 goes to page 11.
void TVNCustomPagingCtrl::onPageButtonClick(int index)
{
    int page;
    if (index == 0)
        page = 1;
    else if (index == m_buttonCount - 1)
        page = m_pageCount;
    else
        page = m_windowStart == 0 ? index + 1 : m_windowStart + index - 1;
    MoveTo(page);
}

// Uses isHidden, the widget's own hide flag, so the labels are right even while the bar itself is
// not on screen.
QStringList TVNCustomPagingCtrl::VisibleLabels() const
{
    QStringList labels;
    auto add = [&labels](const TVNCustomPushButton* b) {
        if (!b->isHidden())
            labels << b->text();
    };
    add(m_pageButtons.at(0));
    add(m_prevGroupButton);
    for (int i = 1; i < m_buttonCount - 1; ++i)
        add(m_pageButtons.at(i));
    add(m_nextGroupButton);
    add(m_pageButtons.at(m_buttonCount - 1));
    return labels;
}

// The current page is found by the kMarked style selector, looking only at buttons not hidden.
QString TVNCustomPagingCtrl::MarkedLabel() const
{
    for (const TVNCustomPushButton* b : m_pageButtons)
        if (!b->isHidden() && b->cStyleSelector() == QLatin1String(kMarked))
            return b->text();
    return QString();
}
