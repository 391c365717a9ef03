/*
 * Checks what the project reader makes of documents and archives, good, edited and damaged. Most
 * inputs start from sampleScene, written out by the fixtures and then, for many cases, changed by
 * one text replacement, so a case shows only what differs from a good file. The reader reports
 * trouble by throwing a status; readProjectWith catches it and returns a ReadOutcome, which the
 * other read helpers build on. Two tables hold the edits that must still load and the files that
 * must be refused. The last tests cover the limits on inflated bytes and supports, and a cancel
 * during the read.
 */
#include "ProjectFixtures.h"
#include "common/CaseNames.h"

#include "core/OrvoProgressHandler.h"
#include "io/OrvoModelLoader.h"
#include "io/OrvoSceneImporter.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <cmath>
#include <functional>
#include <optional>

using namespace MeshFileHelpers;
using namespace ProjectFixtures;

namespace {

// Two meshes: a cube placed twice (the copy mirrored in Y and turned), and a sphere.
OrvoDB::OrvoSceneWriteInfo sampleScene()
{
    const auto cube = instanceOf(cubeMesh(), QVector3D(-20, 0, 0));
    const auto copy = copyOf(cube, QVector3D(15, 5, 2.5f));
    // The copy is written with mirror value 2, and one of the edit cases below finds it by that
    // text.
    copy->setMirrorFlags(OrvoModelInstance::MirrorY);
    copy->setAttitude(QQuaternion::fromEulerAngles(10, 20, 30));
    copy->setScale(QVector3D(1, 2, 0.5f));
    copy->setUnit(QStringLiteral("inch"));
    const auto sphere = instanceOf(sphereMesh(64, 5), QVector3D(0, 30, 0));
    OrvoDB::OrvoSceneWriteInfo info;
    // The tests turn this scene into bytes in memory, so nothing is written to this path.
    info.path = QStringLiteral("unused.oprj");
    // The sphere stands between the two cubes on purpose: grouping by mesh has to bring instances
    // 0 and 2 together in the first model, not merely join neighbours.
    info.instances = {objectOf(cube, QStringLiteral("/models/cube.stl")),
                      objectOf(sphere, QStringLiteral("/models/ball \u00e9.stl")),
                      objectOf(copy, QStringLiteral("/models/cube.stl"))};
    return info;
}

// The read result, or the status the read ended with.
struct ReadOutcome
{
    // Empty when the read returned normally. When it is set, data keeps its default state, because
    // the assignment never took place.
    std::optional<OrvoModelLoader::LoaderStatus> status;
    OrvoProjectData data;
    QString error;
};

// Runs one read on a fresh importer, so no state passes between cases. Only a LoaderStatus is
// caught; any other exception goes on to the test framework and fails the test.
ReadOutcome readProjectWith(const std::function<OrvoProjectData(OrvoSceneImporter&)>& read)
{
    OrvoSceneImporter importer;
    ReadOutcome outcome;
    try {
        outcome.data = read(importer);
    } catch (OrvoModelLoader::LoaderStatus status) {
        outcome.status = status;
    }
    // Read on both paths and before the importer goes out of scope, so a refused file can be
    // checked for its message.
    outcome.error = importer.errorText();
    return outcome;
}

// Goes straight to the XML stage, leaving out the zip layer and its byte budget.
ReadOutcome readBareProject(const QByteArray& document)
{
    return readProjectWith([&](OrvoSceneImporter& importer) { return importer.readDocument(document); });
}

// The default budget of 0 must not mean "no bytes allowed": the round trip below reads with it and
// expects success.
ReadOutcome readZipProject(const QByteArray& archive, std::uint64_t budget = 0)
{
    return readProjectWith([&](OrvoSceneImporter& importer) {
        importer.setByteBudget(budget);
        // QBuffer needs a pointer to an array it may change, and the parameter is const.
        QByteArray copy = archive;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        return importer.loadArchive(buffer, QStringLiteral("test.oprj"));
    });
}

// The reference points into data, so data must outlive it.
const OrvoModelInstance& projectObjectAt(const OrvoProjectData& data, int model, int object)
{
    return *data.models.at(model).objects.at(object).instance;
}

QByteArray editedDocument(QByteArray document, const QByteArray& from, const QByteArray& to)
{
    // Only the first match is replaced, which for per-object text means the first cube. A text
    // that isn't found fails the test; otherwise the case would run on an unedited document and
    // might pass without testing anything.
    const qsizetype at = document.indexOf(from);
    EXPECT_GE(at, 0) << from.constData();
    if (at >= 0)
        document.replace(at, from.size(), to);
    return document;
}

TEST(OrvoSceneImporter, ReadsBackWhatTheWriterWrote)
{
    const OrvoDB::OrvoSceneWriteInfo scene = sampleScene();
    const ReadOutcome read = readZipProject(projectArchive(projectDocument(scene)));
    ASSERT_FALSE(read.status) << read.error.toStdString();
    const OrvoProjectData& data = read.data;

    // One model per mesh, in the order of their first instance.
    ASSERT_EQ(data.models.size(), 2);
    EXPECT_EQ(data.models[0].name, QStringLiteral("/models/cube.stl"));
    EXPECT_EQ(data.models[1].name, QStringLiteral("/models/ball \u00e9.stl"));
    ASSERT_EQ(data.models[0].objects.size(), 2);
    // Compared exactly, without a tolerance: the cube's coordinates must survive the trip through
    // text unchanged.
    EXPECT_EQ(*data.models[0].mesh->vertexArray(), cubeMesh().vertices);
    EXPECT_EQ(*data.models[0].mesh->indexArray(), cubeMesh().indices);
    // Both instances hold the one mesh.
    EXPECT_EQ(projectObjectAt(data, 0, 0).getChild(0), projectObjectAt(data, 0, 1).getChild(0));

    const OrvoModelInstance& copy = projectObjectAt(data, 0, 1);
    // The copy is instance 2 of the written scene but object 1 of the first model read, since the
    // sphere went to a model of its own.
    const OrvoModelInstance& original = *scene.instances[2].instance;
    EXPECT_EQ(copy.getPosition(), original.getPosition());
    EXPECT_EQ(copy.getMirrorFlags(), int(OrvoModelInstance::MirrorY));
    EXPECT_EQ(copy.getUnit(), QStringLiteral("inch"));
    EXPECT_EQ(copy.getScale(), original.getScale());
    // The angles go through text, so a small error is allowed. The four components are compared as
    // they are, so the same rotation with all signs turned would fail.
    EXPECT_LT((copy.getAttitude().toVector4D() - original.getAttitude().toVector4D()).length(), 1e-4f);
    EXPECT_FALSE(data.models[0].objects[0].supportInstances);

    // The scene sets no printer or profile; the fixtures add them when the document is made, so
    // the expected values come from there.
    const OrvoPrinterProperty printer = samplePrinter();
    EXPECT_EQ(data.printerProperty.type, printer.type);
    EXPECT_EQ(data.printerProperty.width, printer.width);
    EXPECT_EQ(data.printerProperty.height, printer.height);
    EXPECT_EQ(data.printerProperty.z, printer.z);
    EXPECT_FLOAT_EQ(data.printerProperty.pixelSize, printer.pixelSize);
    EXPECT_TRUE(data.printerProperty.rotation);
    EXPECT_EQ(data.printerProperty.ip, printer.ip);
    EXPECT_EQ(data.printerProperty.sn, printer.sn);
    EXPECT_EQ(data.printerProperty.alias, printer.alias);
    EXPECT_EQ(data.printModelType, printer.type);
    EXPECT_EQ(data.manufacturer, QStringLiteral("Orvo"));

    const Profile profile = sampleProfile();
    const Profile& p = data.profile;
    EXPECT_EQ(p.name, profile.name);
    EXPECT_DOUBLE_EQ(p.thickness, profile.thickness);
    EXPECT_EQ(p.bottomLayers, profile.bottomLayers);
    EXPECT_EQ(p.transitionLayers, profile.transitionLayers);
    EXPECT_EQ(p.exposure, profile.exposure);
    EXPECT_EQ(p.exposureBottom, profile.exposureBottom);
    EXPECT_EQ(p.cooldown, profile.cooldown);
    EXPECT_EQ(p.cooldownBottom, profile.cooldownBottom);
    EXPECT_EQ(p.cooldownPoint, profile.cooldownPoint);
    EXPECT_FLOAT_EQ(p.speed, profile.speed);
    EXPECT_FLOAT_EQ(p.speedBottom, profile.speedBottom);
    EXPECT_FLOAT_EQ(p.height, profile.height);
    EXPECT_FLOAT_EQ(p.heightBottom, profile.heightBottom);
    EXPECT_EQ(p.antiAliasingLevel, profile.antiAliasingLevel);
    EXPECT_EQ(p.antiAliasingGreyLevel, profile.antiAliasingGreyLevel);
    EXPECT_EQ(p.blur, profile.blur);
    EXPECT_EQ(p.checkBlur, profile.checkBlur);
    EXPECT_DOUBLE_EQ(p.shrinkIn, profile.shrinkIn);
    EXPECT_DOUBLE_EQ(p.shrinkOut, profile.shrinkOut);
    EXPECT_DOUBLE_EQ(p.shrinkInBottom, profile.shrinkInBottom);
    EXPECT_DOUBLE_EQ(p.shrinkOutBottom, profile.shrinkOutBottom);
    EXPECT_FLOAT_EQ(p.offsetX, profile.offsetX);
    EXPECT_FLOAT_EQ(p.offsetY, profile.offsetY);
    EXPECT_FLOAT_EQ(p.offsetZ, profile.offsetZ);
    EXPECT_EQ(p.ledPower, profile.ledPower);
    EXPECT_FLOAT_EQ(p.density, profile.density);
    EXPECT_FLOAT_EQ(p.price, profile.price);
    EXPECT_EQ(p.currency, profile.currency);
    EXPECT_TRUE(p.visiable);
}

TEST(OrvoSceneImporter, ReadsTheFirstEntryWhateverItsName)
{
    const QByteArray document = projectDocument(sampleScene());
    // The first entry holds the real document under a name that looks like a path, the second an
    // empty project under the usual name. Two models in the result show that position decides and
    // the name plays no part.
    const ReadOutcome read = readZipProject(zipArchive({{QStringLiteral("../../etc/passwd"), document},
                                                 {QStringLiteral("scene.info"), QByteArray("<project/>")}}));
    ASSERT_FALSE(read.status) << read.error.toStdString();
    EXPECT_EQ(read.data.models.size(), 2);
}

// One edit of the written document and what the read makes of it.
struct EditCase
{
    const char* name;
    // Must occur in the document written from sampleScene, spelled exactly as the writer prints
    // it.
    QByteArray from;
    QByteArray to;
    // Runs on a read that succeeded, so it can index the models without checking the status.
    std::function<void(const OrvoProjectData&)> check;
};

// GoogleTest finds this function by the type of its argument and uses it to show the parameter; it
// has to stay in the same namespace as EditCase.
void PrintTo(const EditCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class OrvoSceneImporterEdit : public ::testing::TestWithParam<EditCase>
{
};

// The edited document must always load here; edits that make the reader refuse the file belong to
// the second table.
TEST_P(OrvoSceneImporterEdit, ReadsTheEditedValue)
{
    const EditCase& c = GetParam();
    const ReadOutcome read = readBareProject(editedDocument(projectDocument(sampleScene()), c.from, c.to));
    ASSERT_FALSE(read.status) << read.error.toStdString();
    c.check(read.data);
}

// These three texts are cut from the first cube's object. The mirror and scale texts may occur
// again for later objects, but the replacement takes the first match. They must stay above the
// table, because objects in one source file are initialised from top to bottom.
const QByteArray kFirstMirror = "<mirror>0</mirror>";
const QByteArray kFirstTranslation = "<translation x=\"-20\" y=\"0\" z=\"0\"/>";
const QByteArray kFirstScale = "<scale x=\"1\" y=\"1\" z=\"1\"/>";

// The flags are a bit mask: 1 is X, 2 is Y and 4 is Z, so 6 = 2 + 4 mirrors Y and Z.
std::function<void(const OrvoProjectData&)> mirrorIs(int flags)
{
    return [flags](const OrvoProjectData& d) { EXPECT_EQ(projectObjectAt(d, 0, 0).getMirrorFlags(), flags); };
}

std::function<void(const OrvoProjectData&)> attitudeIs(const QQuaternion& q)
{
    return [q](const OrvoProjectData& d) {
        EXPECT_LT((projectObjectAt(d, 0, 0).getAttitude().toVector4D() - q.toVector4D()).length(), 1e-5f);
    };
}

std::function<void(const OrvoProjectData&)> transitionIs(int layers)
{
    return [layers](const OrvoProjectData& d) { EXPECT_EQ(d.profile.transitionLayers, layers); };
}

std::function<void(const OrvoProjectData&)> blurIs(int checkBlur, int blur)
{
    // The values are captured by copy, since the lambda is kept in the table and called long after
    // this function has returned.
    return [=](const OrvoProjectData& d) {
        EXPECT_EQ(d.profile.checkBlur, checkBlur);
        EXPECT_EQ(d.profile.blur, blur);
    };
}

std::function<void(const OrvoProjectData&)> shrinkIs(double in, double out)
{
    return [=](const OrvoProjectData& d) {
        EXPECT_DOUBLE_EQ(d.profile.shrinkIn, in);
        EXPECT_DOUBLE_EQ(d.profile.shrinkOut, out);
    };
}

// Gives the two attributes in the order and spacing the writer uses, so the same helper builds
// both the text to find and its replacement.
QByteArray blurText(int checkBlur, int blur)
{
    return "check_blur=\"" + QByteArray::number(checkBlur) + "\" blur=\"" + QByteArray::number(blur) + "\"";
}

// Takes text and not numbers, so a case fixes the exact spelling, such as "0.5" or "-1.25".
QByteArray shrinkText(const char* in, const char* out)
{
    return QByteArray("shrink_in=\"") + in + "\" shrink_out=\"" + out + "\"";
}

// Each row replaces one text and states the value read. The rows sit on the edges of the rules.
// Transition layers 1 and 50 are kept, while -1 and 51 become 18. A blur of 3 or 5 is a width and
// becomes level 1 or 2, and 4 is neither and gives 0. Some values fall together: a check blur of 2
// clears a blur of 5 that alone would read as 2, and a shrink of 4 clears the valid 1 beside it.
const EditCase kEditCases[] = {
    {"mirror TRUE mirrors X", kFirstMirror, "<mirror>TRUE</mirror>", mirrorIs(1)},
    {"mirror FALSE mirrors nothing", "<mirror>2</mirror>", "<mirror>FALSE</mirror>",
     [](const OrvoProjectData& d) { EXPECT_EQ(projectObjectAt(d, 0, 1).getMirrorFlags(), 0); }},
    {"mirror 6 mirrors Y and Z", kFirstMirror, "<mirror>6</mirror>", mirrorIs(6)},
    {"mirror text that is no number mirrors nothing", kFirstMirror, "<mirror>x</mirror>", mirrorIs(0)},
    {"NaN translation places at the origin", kFirstTranslation, "<translation x=\"-20\" y=\"nan\" z=\"3\"/>",
     [](const OrvoProjectData& d) { EXPECT_EQ(projectObjectAt(d, 0, 0).getPosition(), QVector3D()); }},
    {"NaN quaternion scalar gives the identity", kFirstScale,
     QByteArray(kFirstScale) + "<quaternion scalar=\"nan\" x=\"0.5\" y=\"0\" z=\"0\"/>", attitudeIs(QQuaternion())},
    {"zero quaternion gives the identity", kFirstScale,
     QByteArray(kFirstScale) + "<quaternion scalar=\"0\" x=\"0\" y=\"0\" z=\"0\"/>", attitudeIs(QQuaternion())},
    {"quaternion is normalised", kFirstScale,
     QByteArray(kFirstScale) + "<quaternion scalar=\"0\" x=\"0\" y=\"0\" z=\"2\"/>",
     attitudeIs(QQuaternion(0, 0, 0, 1))},
    {"zero and NaN scale components give 1", kFirstScale, "<scale x=\"0\" y=\"nan\" z=\"3\"/>",
     [](const OrvoProjectData& d) { EXPECT_EQ(projectObjectAt(d, 0, 0).getScale(), QVector3D(1, 1, 3)); }},
    {"transition layers -1 read as 18", "transition_layers=\"10\"", "transition_layers=\"-1\"", transitionIs(18)},
    {"transition layers 1 kept", "transition_layers=\"10\"", "transition_layers=\"1\"", transitionIs(1)},
    {"transition layers 50 kept", "transition_layers=\"10\"", "transition_layers=\"50\"", transitionIs(50)},
    {"transition layers 51 read as 18", "transition_layers=\"10\"", "transition_layers=\"51\"", transitionIs(18)},
    {"check blur 2 clears both", blurText(1, 2), blurText(2, 5), blurIs(0, 0)},
    {"blur width 3 reads as level 1", blurText(1, 2), blurText(1, 3), blurIs(1, 1)},
    {"blur width 5 reads as level 2", blurText(1, 2), blurText(0, 5), blurIs(0, 2)},
    {"blur 4 reads as 0", blurText(1, 2), blurText(1, 4), blurIs(1, 0)},
    {"shrink 2.5 and 3 kept", shrinkText("0.5", "-1.25"), shrinkText("2.5", "3"), shrinkIs(2.5, 3)},
    {"shrink 4 clears both", shrinkText("0.5", "-1.25"), shrinkText("4", "1"), shrinkIs(0, 0)},
    {"bottom shrink past 3 clears both", "shrink_in_bottom=\"0.25\"", "shrink_in_bottom=\"-3.5\"",
     [](const OrvoProjectData& d) {
         // Only the inner value, -3.5, is out of range, yet the outer one is cleared with it.
         EXPECT_DOUBLE_EQ(d.profile.shrinkInBottom, 0);
         EXPECT_DOUBLE_EQ(d.profile.shrinkOutBottom, 0);
     }},
    {"offset z 0 reads as 1", "offset_z=\"1\"", "offset_z=\"0\"",
     [](const OrvoProjectData& d) { EXPECT_FLOAT_EQ(d.profile.offsetZ, 1.0f); }},
    {"profile without visiable is visible", " visiable=\"1\"", "",
     [](const OrvoProjectData& d) { EXPECT_TRUE(d.profile.visiable); }},
    {"visiable 0 is hidden", "visiable=\"1\"", "visiable=\"0\"",
     [](const OrvoProjectData& d) { EXPECT_FALSE(d.profile.visiable); }},
    {"printer identity from Printer when Device has none", " ip=\"192.0.2.7\" sn=\"SN-0042\"", "",
     [](const OrvoProjectData& d) {
         // The edit removes the first ip and sn pair only. The values expected here must therefore
         // come from the second place in the document that holds them.
         EXPECT_EQ(d.printerProperty.ip, QStringLiteral("192.0.2.7"));
         EXPECT_EQ(d.printerProperty.sn, QStringLiteral("SN-0042"));
     }},
    {"unknown elements are skipped, known ones inside them read", "<models>", "<models><fonts><unknown/></fonts>",
     [](const OrvoProjectData& d) { EXPECT_EQ(d.models.size(), 2); }},
    {"newer version loads", "version=\"1.2.0.5\"", "version=\"9.0\"",
     [](const OrvoProjectData& d) { EXPECT_EQ(d.models.size(), 2); }},
};

// GoogleTest accepts only letters, digits and underscores in a test name and needs each name to be
// unique, so the readable case names go through byName.
INSTANTIATE_TEST_SUITE_P(Values, OrvoSceneImporterEdit, ::testing::ValuesIn(kEditCases), CaseNames::byName);

// A file that must be refused as a whole.
struct RefusedCase
{
    const char* name;
    // A function and not the bytes themselves, so the archive is built while its test runs and a
    // failed edit is reported for that test.
    std::function<QByteArray()> archive;
};

void PrintTo(const RefusedCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class OrvoSceneImporterRefused : public ::testing::TestWithParam<RefusedCase>
{
};

TEST_P(OrvoSceneImporterRefused, RefusesTheWholeFile)
{
    const ReadOutcome read = readZipProject(GetParam().archive());
    ASSERT_TRUE(read.status);
    // The status must be the failed one, as a cancelled read ends through the same throw.
    EXPECT_EQ(*read.status, OrvoModelLoader::LoaderFailed);
    EXPECT_FALSE(read.error.isEmpty());
    EXPECT_TRUE(read.data.models.isEmpty());
}

// The edit is made before packing, so the zip layer is intact and the refusal has to come from the
// XML stage.
QByteArray editedArchive(const QByteArray& from, const QByteArray& to)
{
    return projectArchive(editedDocument(projectDocument(sampleScene()), from, to));
}

// The first rows break the zip container, the others the document inside a sound one. A cube has 8
// corners numbered from 0 to 7, so the triangle that names 8 is just one past the end. In the rows
// that damage a single list, the rest of the document is still good, and the file must be refused
// all the same.
const RefusedCase kRefusedCases[] = {
    {"not a zip archive", [] { return projectDocument(sampleScene()); }},
    {"empty zip archive", [] { return zipArchive({}); }},
    {"archive cut in half",
     [] {
         // A zip file keeps its directory at the end, so the first half has lost it.
         const QByteArray archive = projectArchive(projectDocument(sampleScene()));
         return archive.left(archive.size() / 2);
     }},
    {"document cut in half",
     [] {
         // Here the archive is whole, but the XML ends before its root element is closed.
         const QByteArray document = projectDocument(sampleScene());
         return projectArchive(document.left(document.size() / 2));
     }},
    {"malformed XML", [] { return editedArchive("<objects>", "<objects><broken"); }},
    {"triangle naming a missing vertex",
     [] { return editedArchive("<triangle v1=\"0\"", "<triangle v1=\"8\""); }},
    {"vertex that is no number", [] { return editedArchive("<vertex x=\"0.000000\"", "<vertex x=\"nan\""); }},
    {"vertex list without vertices",
     [] {
         QByteArray document = projectDocument(sampleScene());
         // 10 is the length of the opening tag. The cut runs from just after it to the closing
         // tag, so the element stays, with nothing in it.
         const qsizetype from = document.indexOf("<vertexes>") + 10;
         const qsizetype to = document.indexOf("</vertexes>");
         return projectArchive(document.remove(from, to - from));
     }},
    {"objects without object",
     [] {
         QByteArray document = projectDocument(sampleScene());
         // 9 is the length of the opening tag, so once more the element stays and is empty.
         const qsizetype from = document.indexOf("<objects>") + 9;
         const qsizetype to = document.indexOf("</objects>");
         return projectArchive(document.remove(from, to - from));
     }},
};

INSTANTIATE_TEST_SUITE_P(Files, OrvoSceneImporterRefused, ::testing::ValuesIn(kRefusedCases), CaseNames::byName);

TEST(OrvoSceneImporter, RefusesAnEntryThatInflatesPastTheBudget)
{
    // Well formed, but a megabyte of blanks inside the root: only the budget stops it.
    QByteArray document = projectDocument(sampleScene());
    // 1 << 20 is 1048576 blanks. They pack down to very little, so the archive stays small and
    // only the inflated size can pass the limit.
    document.insert(document.indexOf("<metadata"), QByteArray(1 << 20, ' '));
    const QByteArray archive = projectArchive(document);
    // The first read is the control: with 2 MiB the same archive loads, so the refusal at 1 MiB is
    // due to the budget alone. The blanks use up that 1 MiB by themselves and the project text
    // takes it over.
    EXPECT_FALSE(readZipProject(archive, std::uint64_t(2) << 20).status);
    const ReadOutcome read = readZipProject(archive, std::uint64_t(1) << 20);
    ASSERT_TRUE(read.status);
    EXPECT_EQ(*read.status, OrvoModelLoader::LoaderFailed);
}

// Cancels its token at the first report past the given fraction of the stage.
class CancellingHandler : public OrvoProgressHandler
{
public:
    // The token is shared with the importer, so cancelling it here reaches the running read. A
    // report equal to the fraction already counts, and later reports cancel again without harm.
    CancellingHandler(spOrvoCancelToken token, float at) : m_token(std::move(token)), m_at(at) {}
    void setProgress(float) override {}
    void setStageProgress(float fraction) override
    {
        if (fraction >= m_at)
            m_token->cancel();
    }
    void showCloseButton(bool) override {}

private:
    spOrvoCancelToken m_token;
    float m_at;
};

TEST(OrvoSceneImporter, CancelWhileReadingEndsWithStatusZero)
{
    // A sphere large enough for progress reports while its lists are read.
    const auto sphere = instanceOf(sphereMesh(200000, 5));
    OrvoDB::OrvoSceneWriteInfo scene;
    scene.instances = {objectOf(sphere, QStringLiteral("ball.stl"))};
    const QByteArray archive = projectArchive(projectDocument(scene));
    // The three points lie early, in the middle and past the half of the stage, so the cancel is
    // tried at different depths of the read.
    for (const float at : {0.05f, 0.3f, 0.55f}) {
        // Each pass needs a token of its own, as the one before is already cancelled.
        auto token = std::make_shared<OrvoCancelToken>();
        // Must outlive the read, since the importer is handed its address. The importer lives
        // inside readProjectWith and is gone before the handler.
        CancellingHandler handler(token, at);
        const ReadOutcome read = readProjectWith([&](OrvoSceneImporter& importer) {
            importer.setCancelToken(token);
            importer.setProgressHandler(&handler);
            QByteArray copy = archive;
            QBuffer buffer(&copy);
            buffer.open(QIODevice::ReadOnly);
            return importer.loadArchive(buffer, QStringLiteral("ball.oprj"));
        });
        ASSERT_TRUE(read.status) << at;
        // A cancel must be told apart from a damaged file, which ends with the failed status.
        EXPECT_EQ(*read.status, OrvoModelLoader::LoaderCanceled) << at;
        EXPECT_TRUE(read.data.models.isEmpty());
    }
}

}  // namespace

namespace {

TEST(OrvoSceneImporter, RefusesMoreSupportsThanItsBudget)
{
    // The cube's underside is at z = 10, which leaves room below it for supports.
    const auto cube = instanceOf(cubeMesh(QVector3D(-5, -5, 10), QVector3D(5, 5, 20)));
    OrvoDB::OrvoSceneWriteInfo scene;
    scene.instances = {objectOf(cube, QStringLiteral("cube.stl"), sampleSupports(cube))};
    const QByteArray document = projectDocument(scene);
    // The closing bracket in the search keeps the enclosing supports element out of the count.
    const int supports = int(document.count("<support>"));
    // With at least two supports, the smaller budget below is still 1 or more, so the test never
    // depends on what a budget of 0 means.
    ASSERT_GT(supports, 1);
    // Tries the limit from both sides: a budget equal to the count must load, and one less must be
    // refused.
    for (const int budget : {supports, supports - 1}) {
        OrvoSceneImporter importer;
        importer.setSupportBudget(budget);
        bool refused = false;
        try {
            importer.readDocument(document);
        } catch (OrvoModelLoader::LoaderStatus status) {
            // Any other status leaves refused false, so a wrong kind of failure shows up as a
            // mismatch for the smaller budget.
            refused = status == OrvoModelLoader::LoaderFailed;
        }
        EXPECT_EQ(refused, budget < supports) << budget;
    }
}

}  // namespace
