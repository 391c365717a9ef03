#pragma once

#include "scene/OrvoDrawable.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoStateSet.h"

#include <QList>
#include <QMatrix4x4>
#include <QString>
#include <QVector3D>

#include <atomic>

// One tool shape (a hole primitive, or the cutting plane) drawn as a
// translucent preview while shown; dark and blended when highlighted.
class OrvoBoolModel : public OrvoDrawable
{
public:
    // The mesh is read from the path and centred on its box centre; an
    // unreadable path leaves an empty mesh that draws nothing.
    explicit OrvoBoolModel(const QString& path);
    ~OrvoBoolModel() override;

    void draw(const OrvoRenderInfo& info) override;

    const spOrvoModelData& model() const { return m_model; }
    bool isShown() const { return m_shown.load(); }
    void setShown(bool shown) { m_shown.store(shown); }
    bool isHighlighted() const { return m_highlighted.load(); }
    void setHighlighted(bool highlighted) { m_highlighted.store(highlighted); }

    // Appends the shape's vertices mapped through the matrix and its
    // indices, renumbered after what the lists hold.
    void collectWorldGeometry(const QMatrix4x4& matrix, QList<QVector3D>& vertices,
                              QList<unsigned int>& indices) const;

private:
    spOrvoModelData m_model;
    std::atomic<bool> m_shown{false};
    std::atomic<bool> m_highlighted{false};
    spOrvoStateSet m_plainStyle;
    spOrvoStateSet m_highlightStyle;
};

using spOrvoBoolModel = QSharedPointer<OrvoBoolModel>;
