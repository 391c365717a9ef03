#pragma once

#include <QVector3D>

// Receives the primitive runs of a mesh as vertex indices.
class PrimitiveIndexFunctor
{
public:
    // Thrown by value from a run whose abort flag is set; 0 means the user cancelled.
    enum ProcessStatus { ProcessCanceled = 0 };

    PrimitiveIndexFunctor() = default;
    PrimitiveIndexFunctor(const PrimitiveIndexFunctor&) = default;
    PrimitiveIndexFunctor& operator=(const PrimitiveIndexFunctor&) = default;
    virtual ~PrimitiveIndexFunctor() = default;

    virtual void setVertexArray(unsigned count, const QVector3D* vertices) = 0;
    virtual void drawArrays(unsigned mode, int first, int count) = 0;
    virtual void drawElements(unsigned mode, int count, const unsigned int* indices) = 0;
};
