#pragma once

#include "instances/OrvoTransformPanel.h"

class IMoveModifyObserver;

// Position panel. Its fields are not built yet: it holds its place beside
// the view and fits its height to the window.
class OrvoPositionWin : public OrvoTransformPanel
{
    Q_OBJECT
public:
    static constexpr int kFullHeight = 605;

    explicit OrvoPositionWin(QWidget* parent);
    ~OrvoPositionWin() override;

    void setMoveObserver(IMoveModifyObserver* observer) { m_observer = observer; }
    // The whole form from kFullHeight up; below that the panel is cut to fit.
    void fitToHeight(int availableHeight);

Q_SIGNALS:
    void reloadLanguage(QString scope);

public Q_SLOTS:
    void retranslateUi();

private:
    IMoveModifyObserver* m_observer = nullptr;
};
