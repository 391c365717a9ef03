#pragma once

#include "instances/OrvoTransformPanel.h"

#include <QVector3D>

class IMoveModifyObserver;
class OrvoTextButton;
class QDoubleSpinBox;
class QLabel;
class QScrollArea;

// Position panel: X, Y, Z of the selection (centre in X and Y, lowest point
// in Z), "To Platform" and "Centered". Values the manager shows are never
// sent back as requests.
class OrvoPositionWin : public OrvoTransformPanel
{
    Q_OBJECT
public:
    // From this available height on the whole form is shown.
    static constexpr int kFullHeight = 605;

    explicit OrvoPositionWin(QWidget* parent);
    ~OrvoPositionWin() override;

    void setMoveObserver(IMoveModifyObserver* observer) { m_observer = observer; }
    void setValues(const QVector3D& position);
    // Below kFullHeight the fields scroll inside a shorter panel.
    void fitToHeight(int availableHeight);

    void onSelectionChanged(const OrvoSelectionInfo& info) override;
    void onSelectionCleared() override;
    void onPositionChanged(const QVector3D& position) override;

    QDoubleSpinBox* field(int axis) const { return m_fields[axis]; }
    QScrollArea* scrollArea() const { return m_scroll; }

Q_SIGNALS:
    void reloadLanguage(QString scope);

public Q_SLOTS:
    void retranslateUi();
    void onXLineEditFinished(double value);
    void onYLineEditFinished(double value);
    void onZLineEditFinished(double value);
    void restOnBuildSpace();
    void CenteredSelection();

private:
    void sendPosition();
    void setControlsEnabled(bool enabled);

    IMoveModifyObserver* m_observer = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_labels[3] = {};
    QDoubleSpinBox* m_fields[3] = {};
    OrvoTextButton* m_toPlatform = nullptr;
    OrvoTextButton* m_centered = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_inner = nullptr;
};
