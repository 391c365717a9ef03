#pragma once

#include <QVector3D>

// Receives the vertex array and the primitive runs of a mesh as positions.
class PrimitiveFunctor
{
public:
    // Thrown by value from a run whose abort flag is set; 0 means the user cancelled.
    enum ProcessStatus { ProcessCanceled = 0 };

    PrimitiveFunctor() = default;
    PrimitiveFunctor(const PrimitiveFunctor&) = default;
    PrimitiveFunctor& operator=(const PrimitiveFunctor&) = default;
    virtual ~PrimitiveFunctor() = default;

    virtual void setVertexArray(unsigned count, const QVector3D* vertices) = 0;
    virtual void drawArrays(unsigned mode, int first, int count) = 0;
    virtual void drawElements(unsigned mode, int count, const unsigned int* indices) = 0;
};
