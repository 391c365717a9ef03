#pragma once

#include <QList>
#include <QMatrix4x4>
#include <QVector3D>

#if defined(TAVREL_BUILDING)
#define TAVREL_EXPORT __attribute__((visibility("default")))
#else
#define TAVREL_EXPORT
#endif

namespace ps {

// Finds the rigid motion that carries the data points onto the model points,
// searching all rotations (globally optimal branch and bound, then local ICP).
//
// On success `out` becomes  chain * out * T(c), where T(c) is the translation
// that aligns the two sets' box centres and `chain` is the registration found
// from there: a caller passing the identity receives the transform mapping
// data points onto the model. The caller's matrix therefore stands between the
// registration and the centring translation.
//
// Returns false, leaving `out` untouched, for an empty list, non-finite
// coordinates, a model whose points all coincide, a list longer than INT_MAX
// or any internal failure (reported on stderr). The lists are only read.
// Each call is independent; calls may run on several threads at once.
TAVREL_EXPORT bool tavrel(QMatrix4x4 &out, const QList<QVector3D> &model, const QList<QVector3D> &data);

} // namespace ps
