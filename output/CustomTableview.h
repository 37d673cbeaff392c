#pragma once

#include <QTableView>

#include "FormatOutputTypes.h"

class CustomItemDelegate;
class CustomTableModel;
class TVNCustomLineEdit;

// The output-item table of the format output editor: one row per entry with persistent editors
// (custom text, width, separator, row buttons), deletion by button or Delete key, rows moved by
// dragging one onto another.
class CustomTableview : public QTableView
{
    Q_OBJECT
public:
    explicit CustomTableview(QWidget* parent = nullptr);
    ~CustomTableview() override;

    void AddItem(bool isArray, const void* entry);
    void SetOutputData(const FormatOutputData& data);
    void GetOutputData(FormatOutputData& data) const;
    void ClearItems();
    void SetDataItem(int row, const FormatDataItem& item);
    void SetArrayItem(int row, const FormatArrayItem& item);
    void SetAllSeparators(const QString& separator);
    void RetranslateHeaders();

    CustomTableModel* TableModel() const { return m_model; }
    // The row whose editors are being opened (read by the delegate).
    FormatDataItem OpeningItem() const { return m_openingItem; }
    bool OpeningShowEdit() const { return m_openingShowEdit; }

signals:
    void sigUpdatePrompt();
    void clickEdit(int row);
    void currentTextChanged();

public slots:
    void onModelDispose();
    void onDeleteItem(int nIndex);
    void OnCustomSymChanged();
    void OnFormatEditTextChanged();
    void OnFormatEditFocusOut();
    void OnSeperatorEditTextChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    enum { kEditColumnWidth = 50, kDataColumnFloor = 60 };
    void OpenRowEditors(int row);
    void OpenAllEditors();
    void AdjustColumnWidths();
    // Rows as tall as their wrapped data names need, the usual height at least.
    void FitRowHeights();
    // Width a column needs for its header and every cell text, as they are drawn.
    int ContentWidth(int column) const;
    // The line edit that sent a signal, when its row is a single row.
    TVNCustomLineEdit* SenderDataRow(int* row) const;

    CustomTableModel* m_model = nullptr;
    CustomItemDelegate* m_delegate = nullptr;
    bool m_dragging = false;
    int m_pressedRow = -1;
    FormatDataItem m_openingItem;
    bool m_openingShowEdit = false;
};
