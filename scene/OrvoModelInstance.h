#pragma once

#include "scene/OrvoPositionAttitudeTransfrom.h"

#include <QString>
#include <QVector4D>

// One model placed on the build tray: a position-attitude transform over the
// model's mesh drawable, with its unit, mirror and health flags.
class OrvoModelInstance : public OrvoPositionAttitudeTransfrom
{
public:
    enum MirrorFlag { MirrorX = 1, MirrorY = 2, MirrorZ = 4 };

    OrvoModelInstance();
    // Copies placement, unit and health flags; the copy is not selected and
    // has no colour plane.
    OrvoModelInstance(const OrvoModelInstance& other);
    ~OrvoModelInstance() override;

    void accept(OrvoNodeVistor& nv) override;
    // M x T x D x R x S: scaled, rotated, mirrored about the position, moved.
    void computeLocalToWorldMatrix(QMatrix4x4& matrix) const override;

    float getUnitScale() const { return unitScale; }
    void setUnitScale(float scale) { unitScale = scale; }
    QString getUnit() const { return unit; }
    void setUnit(const QString& unitName) { unit = unitName; }

    int getMirrorFlags() const { return mirrorFlags; }
    void setMirrorFlags(int flags);
    // An odd number of mirrored axes reverses the winding in world space.
    static bool reversesWinding(int flags);

    bool isSelected() const { return selected; }
    void setSelected(bool on) { selected = on; }
    bool isDefective() const { return defective; }
    void setDefective(bool on) { defective = on; }
    bool isClosedAtLoad() const { return closedAtLoad; }
    void setClosedAtLoad(bool on) { closedAtLoad = on; }
    // Made by a boolean operation; repair, dig hole and cut read it.
    bool isBooleanResult() const { return m_booleanResult; }
    void setBooleanResult(bool on) { m_booleanResult = on; }
    bool isRepaired() const { return repaired; }
    void setRepaired(bool on) { repaired = on; }

    // Plane (normal, offset) beyond which the shader colours the model; all
    // zero switches it off.
    QVector4D clipColorPlane() const { return colorPlane; }
    void setClipColorPlane(const QVector4D& plane) { colorPlane = plane; }

private:
    float unitScale = 1.0f;
    QString unit;
    int mirrorFlags = 0;
    bool selected = false;
    bool defective = false;
    bool closedAtLoad = false;
    bool repaired = false;
    bool m_booleanResult = false;
    QVector4D colorPlane{0.0f, 0.0f, 0.0f, 0.0f};
};

using spOrvoModelInstance = QSharedPointer<OrvoModelInstance>;
