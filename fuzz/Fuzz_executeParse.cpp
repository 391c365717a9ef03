#include "FuzzSupport.h"
#include "slicing/OrvoParseOcode.h"

// Feeds the input to the slice-file reader as a file; whatever it reports,
// it must end with exactly one of its three signals.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzSupport::quietQt();
    static QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/input.oslr");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    OrvoParseOcode reader;
    int endings = 0;
    QObject::connect(&reader, &OrvoParseOcode::taskFinished, [&] { ++endings; });
    QObject::connect(&reader, &OrvoParseOcode::taskFailed, [&] { ++endings; });
    QObject::connect(&reader, &OrvoParseOcode::taskCanceled, [&] { ++endings; });
    reader.executeParse(path);
    if (endings != 1)
        std::abort();
    return 0;
}
