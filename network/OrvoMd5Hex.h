#pragma once

#include <QString>

// The 32 lower-case hexadecimal characters of the MD5 of text's UTF-8 bytes.
QString md5Hex(const QString& text);
