#pragma once

#include <QList>
#include <QMap>

#include "IYdListen.h"
#include "ResultDisplayItem.h"
#include "TVNCustomMainWindow.h"

class TVNCustomCheckBox;
class TVNCustomListWidget;
class CfgSelectItemWidget;

// "Result Display": which tools draw their results into the image. On OK only the rows whose
// check state changed go to the tool box; a refused change keeps the dialog open.
class CfgResultShowDialog : public TVNCustomMainWindow, public IYdListen
{
    Q_OBJECT
public:
    explicit CfgResultShowDialog(QWidget* parent = nullptr);
    ~CfgResultShowDialog() override;

    void SetItems(const QList<RESULT_DISPLAY_ITEM>& items);
    // Tool id -> new shown state, for every row that differs from its first state.
    QMap<int, bool> GetChangedSelection() const;
    void notify(int messageId, void* param) override;

    TVNCustomCheckBox* SelectAllBox() const { return m_selectAll; }
    TVNCustomListWidget* List() const { return m_list; }
    CfgSelectItemWidget* Row(int index) const;

public slots:
    void OnSelectAll(int nState);
    void OnItemSelected(int nState);
    void cOnOKClicked() override;

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Init();
    int RowWidth() const;
    void FitRows();

    TVNCustomCheckBox* m_selectAll = nullptr;
    TVNCustomListWidget* m_list = nullptr;
};
