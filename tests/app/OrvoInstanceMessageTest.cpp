#include "app/OrvoInstanceMessage.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

struct MessageCase
{
    const char *name;
    QStringList arguments;
    QString message;
};

void PrintTo(const MessageCase &c, std::ostream *os)
{
    *os << c.name;
}

class InstanceMessages : public ::testing::TestWithParam<MessageCase> {};

} // namespace

TEST_P(InstanceMessages, JoinAndSplitRoundTrip)
{
    const MessageCase c = GetParam();
    EXPECT_EQ(OrvoInstanceMessage::join(c.arguments), c.message);
    if (!c.arguments.isEmpty()) {
        EXPECT_EQ(OrvoInstanceMessage::split(c.message), c.arguments);
    }
}

// An argument holding "?" or "%" must not be cut apart by the receiver, so both
// are percent-encoded inside each argument.
INSTANTIATE_TEST_SUITE_P(
    App, InstanceMessages,
    ::testing::Values(MessageCase{"NoArgumentsSendNothing", {}, QString()},
                      MessageCase{"OneArgumentUnchanged", {"/m/a.stl"}, "/m/a.stl"},
                      MessageCase{"TwoArgumentsJoinedByQuestionMark", {"/m/a.stl", "/m/b.obj"}, "/m/a.stl?/m/b.obj"},
                      MessageCase{"QuestionMarkInsideAnArgumentStaysWhole", {"/m/why?.stl", "x"}, "/m/why%3F.stl?x"},
                      MessageCase{"PercentSignsSurvive", {"/m/100%.stl", "%3F"}, "/m/100%25.stl?%253F"},
                      MessageCase{"NonAsciiNames", {QString::fromUtf8("/m/Zahn_ü_樹脂.stl")},
                                  QString::fromUtf8("/m/Zahn_ü_樹脂.stl")}),
    [](const ::testing::TestParamInfo<MessageCase> &info) { return std::string(info.param.name); });

// The program changes its folder before the files open, so relative names are
// resolved against the folder the user started from.
TEST(InstanceMessage, RelativeArgumentsBecomeAbsoluteBeforeTheFolderChanges)
{
    const QStringList out = OrvoInstanceMessage::absoluteArguments(
        {"part.stl", "sub/../b.obj", "/abs/c.3mf", "medit", ""}, "/home/user/scans");
    EXPECT_EQ(out, QStringList({"/home/user/scans/part.stl", "/home/user/scans/b.obj", "/abs/c.3mf", "medit", ""}));
}
