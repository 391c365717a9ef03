#pragma once

#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QVector3D>

#include <deque>
#include <memory>

struct GLUtesselator;

// Turns closed contours (polygons with holes, as index lists into one vertex
// list) into triangle primitives with the GLU tessellator. Vertices GLU creates
// where edges cross are appended to the caller's vertex list.
class OrvoTessellator
{
public:
    struct Primitive
    {
        int mode = 0;  // GL primitive mode as GLU reports it
        QSharedPointer<QList<unsigned int>> indices;
    };

    OrvoTessellator();
    ~OrvoTessellator();
    OrvoTessellator(const OrvoTessellator&) = delete;
    OrvoTessellator& operator=(const OrvoTessellator&) = delete;

    // Returns false when GLU reported an error or no GLU tessellator exists;
    // primitives() then holds what GLU produced before the error.
    bool tessellate(const QSharedPointer<QList<QVector3D>>& vertices,
                    const QList<QSharedPointer<QList<unsigned int>>>& contours);

    const QList<Primitive>& primitives() const { return primitiveList; }

    void setWindingRule(int rule) { windingRule = rule; }
    void setBoundaryOnly(bool boundary) { boundaryOnly = boundary; }

    bool isValid() const { return tessellator != nullptr; }
    // GLU error code of the last run, 0 when it succeeded.
    unsigned int lastError() const { return errorCode; }
    QString lastErrorString() const;

private:
    // What GLU carries as vertex data: an input vertex or one made by combine.
    struct TessVertex
    {
        double coords[3];
        QVector3D position;
        unsigned int index = 0;
        bool combined = false;
    };
    struct PrimitiveRecord
    {
        int mode = 0;
        QList<TessVertex*> vertexData;
    };

    static void beginData(unsigned int mode, void* self);
    static void vertexData(void* vertex, void* self);
    static void combineData(double coords[3], void* neighbours[4], float weights[4], void** out,
                            void* self);
    static void endData(void* self);
    static void errorData(unsigned int code, void* self);

    void clear();
    void feedContour(const QList<QVector3D>& vertices, const QList<unsigned int>& contour);
    void collect(QList<QVector3D>& vertices);

    std::deque<PrimitiveRecord> primitiveRecords;
    std::deque<TessVertex> vertexCopies;
    std::deque<TessVertex> combinedVertices;
    QList<Primitive> primitiveList;
    bool boundaryOnly = false;
    int windingRule = 100131;  // GLU_TESS_WINDING_NONZERO
    unsigned int errorCode = 0;
    std::unique_ptr<GLUtesselator, void (*)(GLUtesselator*)> tessellator;
};
