#pragma once

#include <QString>
#include <QStringList>

// The message a start hands to the running instance: its arguments joined by
// "?". Inside each argument "%" and "?" are percent-encoded, so an argument
// that holds a "?" arrives whole.
namespace OrvoInstanceMessage {

// Arguments made absolute against `workingDir` (files are opened later, after
// the program has changed its folder); the scanner word "medit" stays as it is.
QStringList absoluteArguments(const QStringList &arguments, const QString &workingDir);

QString join(const QStringList &arguments);
QStringList split(const QString &message);

} // namespace OrvoInstanceMessage
