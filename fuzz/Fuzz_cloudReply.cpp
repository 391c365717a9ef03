// Replies and listings from outside: the first byte picks the reader (the
// three cloud replies, a printer's FTP greeting, a printer's slice listing),
// the rest is its input. Readers must return bounded, checked values and
// never crash.
#include "network/OrvoCloudReply.h"
#include "network/OrvoPrinterFtpSteps.h"
#include "network/OrvoPrinterGreeting.h"
#include "network/OrvoPrinterIdentity.h"
#include "network/OrvoSliceListing.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Aborts by itself instead of using assert, so the conditions still hold the readers to account in
// builds that define NDEBUG.
void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Puts one greeting through three separate extractions. An empty identification or address is an
// accepted answer, but the tag must be non-empty even for an empty greeting, which a one-byte
// input produces.
void readGreeting(const QByteArray& bytes)
{
    const QString greeting = QString::fromUtf8(bytes);
    const QString identification = OrvoPrinterGreeting::identificationOf(greeting);
    check(identification.isEmpty() || OrvoPrinterIdentity::isAcceptable(identification));
    const QString tag = OrvoPrinterFtpSteps::tagOf(greeting);
    check(!tag.isEmpty());
    const OrvoPrinterIdentity id =
        OrvoPrinterIdentity::parse(tag.simplified(), OrvoPrinterIdentity::TwoFields::AliasFromSerial);
    // The tag comes from outside text, so the parsed serial must stay within the length limit
    // whatever the greeting held.
    check(id.serial.size() <= OrvoPrinterIdentity::kMaxLength);
    const QString address = OrvoPrinterGreeting::normalizedIPv4(greeting);
    check(address.isEmpty() || OrvoPrinterGreeting::isIPv4Address(address));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Without a first byte there is no reader to pick, and size - 1 below would wrap round.
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    // The remainder picks the reader, so byte 7 gives 2 and runs parseUpdate.
    switch (data[0] % 5) {
    case 0: {
        const OrvoCloudReply::Login login = OrvoCloudReply::parseLogin(bytes);
        // The uid and token must be usable only in a valid reply with code 200; other replies pass
        // unchecked.
        if (login.valid && login.code == 200)
            check(OrvoCloudReply::isUsableSecret(login.uid) && OrvoCloudReply::isUsableSecret(login.token));
        break;
    }
    case 1: {
        const OrvoCloudReply::PrinterList list = OrvoCloudReply::parsePrinterList(bytes);
        for (auto it = list.printers.cbegin(); it != list.printers.cend(); ++it)
            check(OrvoCloudReply::isUsableName(it.key()) && OrvoCloudReply::isUsableName(it.value()));
        check(list.token.isEmpty() || OrvoCloudReply::isUsableSecret(list.token));
        break;
    }
    case 2:
        // The result is dropped, so this case tests only that parsing survives the input.
        OrvoCloudReply::parseUpdate(bytes);
        break;
    case 3:
        readGreeting(bytes);
        break;
    default: {
        const QStringList names = OrvoSliceListing::parse(bytes);
        check(names.size() <= OrvoSliceListing::kMaxNames);
        for (const QString& name : names)
            check(!name.isEmpty() && name != QLatin1String("/Printed"));
    }
    }
    return 0;
}
