#pragma once

#include <QFrame>
#include <QList>
#include <QVector>

class QButtonGroup;
class TVNCustomComboBox;
class TVNCustomPushButton;

// Paging bar of the operation-management list pages: page-size combo, "<", seven numbered page
// buttons with two "..." group buttons among them, ">". Knows only counts, never data.
class TVNCustomPagingCtrl : public QFrame
{
    Q_OBJECT

public:
    explicit TVNCustomPagingCtrl(QWidget* parent = nullptr);

    void setPageSizes(const QList<int>& sizes);
    // Selects the entry and takes its size; no recount and no signal of its own.
    void setPageSizeIndex(int index);
    void setCurrentPage(int page);
    void setTotalCount(int count);
    int pageCount() const { return m_pageCount; }
    int currentPage() const { return m_currentPage; }
    int pageSize() const { return m_pageSize; }
    int totalCount() const { return m_totalCount; }
    void updatePageButtons();

    // For tests and the pages: the widgets as a person sees them.
    TVNCustomComboBox* PageSizeCombo() const { return m_pageSizeCombo; }
    TVNCustomPushButton* PrevButton() const { return m_prevButton; }
    TVNCustomPushButton* NextButton() const { return m_nextButton; }
    TVNCustomPushButton* PrevGroupButton() const { return m_prevGroupButton; }
    TVNCustomPushButton* NextGroupButton() const { return m_nextGroupButton; }
    TVNCustomPushButton* PageButton(int id) const { return m_pageButtons.value(id); }
    // The visible buttons between "<" and ">" from left to right ("..." for a group button).
    QStringList VisibleLabels() const;
    // Label of the button marked as the current page; empty when none.
    QString MarkedLabel() const;
    int PageButtonFontSize() const { return m_fontSize; }

signals:
    void currentChange(int cur, int pre);
    // The argument is the new page size (items per page).
    void pageNumberChange(int pageNumber);

public slots:
    void onCurrentChange(int cur, int pre);
    void onSingleCurrentChange(int cur, int pre);
    void onPageNumberChange(int index);
    void onPreButtonClick();
    void onNextButtonClick();
    void onPreGroupButtonClick();
    void onNextGroupButtonClick();
    void onPageButtonClick(int index);

private:
    int PagesFor(int count) const;
    void MoveTo(int page);
    bool Build();

    int m_totalCount = 0;
    int m_pageCount = 0;
    int m_pageSize = 0;
    int m_buttonCount = 7;
    int m_currentPage = 0;
    int m_windowStart = 0;
    int m_fontSize = 12;
    TVNCustomComboBox* m_pageSizeCombo = nullptr;
    TVNCustomPushButton* m_prevButton = nullptr;
    TVNCustomPushButton* m_prevGroupButton = nullptr;
    TVNCustomPushButton* m_nextGroupButton = nullptr;
    TVNCustomPushButton* m_nextButton = nullptr;
    QVector<TVNCustomPushButton*> m_pageButtons;
    QButtonGroup* m_pageButtonGroup = nullptr;
};
