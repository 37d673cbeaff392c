#pragma once

#include <QLayout>
#include <QList>
#include <QStyle>

// Places its items left to right at their size hints and wraps to a new row where the next item
// would cross the right edge.
class QFlowLayout : public QLayout
{
public:
    QFlowLayout(int margin = -1, int hSpacing = -1, int vSpacing = -1);
    QFlowLayout(QWidget* parent, int margin = -1, int hSpacing = -1, int vSpacing = -1);
    ~QFlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return m_items.size(); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int hSpacing() const;
    int vSpacing() const;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    QSize minimumSize() const override;
    QSize sizeHint() const override { return minimumSize(); }

private:
    // Lays the items out in rect (only measures with testOnly); answers the height used.
    int placeItems(const QRect& rect, bool testOnly) const;
    int defaultSpacing(QStyle::PixelMetric metric) const;

    QList<QLayoutItem*> m_items;
    int m_hSpace = -1;
    int m_vSpace = -1;
};
