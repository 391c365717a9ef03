/*
 * Pins down how the title and the file name of a scene follow from its project path and the paths
 * of its models. One table drives both functions with the same input, so each row shows how they
 * differ: the title keeps suffixes and the file name does not. Two plain tests cover the steps
 * beneath, merging equal paths and shortening a long name.
 */
#include "instances/OrvoSceneNames.h"

#include "common/CaseNames.h"

#include <gtest/gtest.h>

namespace {

// An empty scenePath means that the scene has no project file, so the names come from modelPaths.
struct NameCase
{
    const char* name;
    QString scenePath;
    QStringList modelPaths;
    QString title;
    QString fileName;
};

// GoogleTest finds this through the namespace of NameCase and uses it to print a parameter, so it
// has to stay beside the type.
void PrintTo(const NameCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class SceneNames : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(SceneNames, TitleAndFileName)
{
    const NameCase& c = GetParam();
    EXPECT_EQ(OrvoSceneNames::title(c.scenePath, c.modelPaths), c.title) << c.name;
    EXPECT_EQ(OrvoSceneNames::fileName(c.scenePath, c.modelPaths), c.fileName) << c.name;
}

const QString k25 = QStringLiteral("/p/abcdefghijklmnopqrst.oprj");  // 25 characters with suffix
const QString k45 = QStringLiteral("/m/abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGH.stl");  // base name of 44

// A long name keeps its first 11 and last 6 characters. The title cuts the name with its suffix,
// so abcdefghijklmnopqrst.oprj ends in t.oprj; the file name cuts the bare name. In the overflow
// row two names of 20 and an underscore make 41 characters and are kept, while _c would make 43
// and becomes _and_1_more.
INSTANTIATE_TEST_SUITE_P(
    Names, SceneNames,
    ::testing::Values(
        NameCase{"empty scene", {}, {}, {}, {}},
        NameCase{"project wins over models", "/p/job.oprj", {"/m/a.stl"}, "job.oprj", "job"},
        NameCase{"long project name", k25, {}, "abcdefghijk...t.oprj", "abcdefghijklmnopqrst"},
        NameCase{"one model", {}, {"/m/gear.stl"}, "gear.stl", "gear"},
        NameCase{"two models that fit", {}, {"/m/a.stl", "/m/b.obj"}, "a.stl, b.obj", "a_b"},
        NameCase{"only the first fits", {}, {"/m/firstmodel.stl", "/m/secondmodel.stl", "/m/third.stl"},
                 "firstmodel.stl, and 2 more", "firstmodel_secondmodel_third"},
        NameCase{"long model name", {}, {k45, "/m/b.stl"}, "abcdefghijk...GH.stl, and 1 more",
                 "abcdefghijk...CDEFGH_b"},
        NameCase{"file name overflow", {},
                 {"/m/aaaaaaaaaaaaaaaaaaaa.stl", "/m/bbbbbbbbbbbbbbbbbbbb.stl", "/m/c.stl"},
                 "aaaaaaaaaaa...aa.stl, and 2 more",
                 "aaaaaaaaaaaaaaaaaaaa_bbbbbbbbbbbbbbbbbbbb_and_1_more"},
        NameCase{"last suffix only", {}, {"/m/arch.upper.stl"}, "arch.upper.stl", "arch.upper"}),
    CaseNames::byName);

TEST(SceneNames, SharedPathsCountOnce)
{
    OrvoInstanceRecordList records;
    // The repeated path is not adjacent to its first occurrence, and the first occurrence sets the
    // order.
    for (const char* path : {"/m/a.stl", "/m/b.stl", "/m/a.stl"}) {
        auto record = spOrvoInstanceRecord::create();
        record->sourcePath = QString::fromLatin1(path);
        records.append(record);
    }
    EXPECT_EQ(OrvoSceneNames::distinctPaths(records), QStringList({"/m/a.stl", "/m/b.stl"}));
}

TEST(SceneNames, ShortensToElevenDotsSix)
{
    // The limit is inclusive: 20 characters pass unchanged, and 21 become 11 + 3 + 6 = 20.
    EXPECT_EQ(OrvoSceneNames::shorten(QStringLiteral("12345678901234567890"), 20), QStringLiteral("12345678901234567890"));
    EXPECT_EQ(OrvoSceneNames::shorten(QStringLiteral("123456789012345678901"), 20),
              QStringLiteral("12345678901...678901"));
}

}  // namespace
