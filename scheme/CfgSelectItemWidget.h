#pragma once

#include "ResultDisplayItem.h"
#include "TVNCustomWidget.h"

class TVNCustomCheckBox;
class TVNCustomLabel;

// A check row of the result display settings: check box, the tool's icon and its name (elided
// before its number where the row is too narrow, the whole name then its tool tip).
// The row's first check state stays in the user data, so the dialog can tell what changed.
class CfgSelectItemWidget : public TVNCustomWidget
{
    Q_OBJECT
public:
    explicit CfgSelectItemWidget(QWidget* parent = nullptr);

    void SetItem(const RESULT_DISPLAY_ITEM& item);
    RESULT_DISPLAY_ITEM GetItem() const;
    // Sets the check state without SigSelected.
    void SetChecked(bool checked);
    TVNCustomCheckBox* CheckBox() const { return m_checkBox; }
    TVNCustomLabel* TextLabel() const { return m_textLabel; }

signals:
    void SigSelected(int nState);

public slots:
    void OnItemSelected(int nState);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool Init();
    void FitText();

    TVNCustomCheckBox* m_checkBox = nullptr;
    TVNCustomLabel* m_iconLabel = nullptr;
    TVNCustomLabel* m_textLabel = nullptr;
    RESULT_DISPLAY_ITEM m_item;
};
