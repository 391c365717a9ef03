/*
 * Keeps two sets of letters for a label: a preview set shown in the scene while the label is
 * placed, and a final set built anew for the merge. createPreviewLetters builds from the settings
 * of setFontProperty, layoutText spaces the letters, and orientLetters and moveLetters turn and
 * place them from the lists it filled. letterPoses then carries the poses to mergeLettersInto,
 * which puts them on the final letters and merges those into the chosen model. Poses and letters
 * are matched by index, which is why letters without an outline keep their places.
 */
#include "dental/OrvoText3dModelInstance.h"

#include "boolOperation/OrvoMeshRepair.h"
#include "boolOperation/OrvoModelDataToOffFormat.h"
#include "core/OrvoConstants.h"
#include "dental/OrvoFontEngine.h"
#include "dental/OrvoLabelExactMerge.h"
#include "instances/OrvoModelInstanceManager.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"

#include <QLoggingCategory>
#include <QQuaternion>

#include <cmath>
#include <memory>

Q_LOGGING_CATEGORY(lcText3d, "kestova.dental.text", QtWarningMsg)

namespace {

const QString kPreviewLetterName = QStringLiteral("3dfont_modle");
const QString kFinalLetterName = QStringLiteral("letter");
const QString kFontFolder = QStringLiteral("fonts/");
constexpr std::uint32_t kLetterShownMask = 1;
constexpr std::uint32_t kLetterHiddenMask = 0;
// Strokes carry the two sample hits first; the letters stand from entry 2 on.
constexpr int kStrokeHead = 2;
// Both count in mean widths of two neighbouring letters. A stroke point between the two limits is
// taken as it is; farther off, a letter is set at the gap. For a mean width of 10 the limits are
// 13 and 17.
constexpr double kLetterGap = 1.3;
constexpr double kLetterReach = 1.7;
constexpr double kDirectionEpsilon = 1e-6;
// The spin keeps the factor of the row's first implementation (not pi).
constexpr double kDegreesPerRadian = 180.0 / 3.14;

void prepareLetterMesh(OrvoModelData& data, const OrvoText3D::Geometry& mesh)
{
    auto vertices = QSharedPointer<OrvoModelData::VertexList>::create(mesh.vertices);
    auto indices = QSharedPointer<OrvoModelData::IndexList>::create();
    indices->reserve(3 * mesh.triangles.size());
    for (const OrvoText3D::Triangle& t : mesh.triangles) {
        indices->append(t[0]);
        indices->append(t[1]);
        indices->append(t[2]);
    }
    auto picked = QSharedPointer<OrvoModelData::PickedList>::create(indices->size(), QVector2D(0.0f, 0.0f));
    data.setVertexArray(vertices);
    data.setIndexArray(indices);
    data.setPickedFlags(picked);
    data.centerToOrigin();

    deriveMeshLists(data);
    data.setUnit(OrvoConst::UnitMillimeter);
}

// An empty list and a single normal count as equal. The comparison is exact, so the least
// difference makes a surface count as curved.
bool allEqual(const QList<QVector3D>& normals)
{
    for (qsizetype i = 0; i + 1 < normals.size(); ++i) {
        if (normals[i] != normals[i + 1])
            return false;
    }
    return true;
}

float lengthInDouble(const QVector3D& v)
{
    return float(std::sqrt(double(v.x()) * v.x() + double(v.y()) * v.y() + double(v.z()) * v.z()));
}

// From q towards p at distance s, in x and y only: z stays that of q.
QVector3D pointTowards(const QVector3D& q, const QVector3D& p, double s)
{
    // The share f comes from the full distance, z included, but only x and y move: from (0,0,0)
    // towards (3,0,4) with s = 2.5, l is 5, f is 0.5 and the result is (1.5,0,0).
    const float l = lengthInDouble(p - q);
    if (l == 0.0f)
        return q;
    const double f = s / l;
    return QVector3D(float(q.x() + (p.x() - q.x()) * f), float(q.y() + (p.y() - q.y()) * f), q.z());
}

}  // namespace

OrvoText3dModelInstance::OrvoText3dModelInstance() : QObject(nullptr)
{
    m_meshOperations = new OrvoModelDataToOffFormat;
    m_meshOperations->setParent(this);
    // Until the mesh-operations worker offers its label booleans, the exact
    // engine is called directly.
    m_merge = [](bool unite, OrvoModelInstance* model, const QList<OrvoModelInstance*>& letters,
                 OrvoModelLoader* loader) { return OrvoLabelExactMerge().merge(unite, model, letters, loader); };
}

OrvoText3dModelInstance::~OrvoText3dModelInstance() = default;

// ---- settings and letters ---------------------------------------------------

void OrvoText3dModelInstance::setFontProperty(const OrvoFontProperty& fontProperty)
{
    // Put in lower case before the comparison, so that a change of case alone is no new font and
    // does not bring the warning back.
    const QString path = kFontFolder + fontProperty.fontFile.toLower();
    if (path != m_fontPath)
        m_fontWarned = false;
    m_fontPath = path;
    m_size = fontProperty.size;
    m_thickness = fontProperty.thickness;
    m_depth = fontProperty.depth;
    m_text = fontProperty.text;
    m_characters.clear();
    for (const QChar ch : std::as_const(m_text))
        m_characters.append(QString(ch));
}

void OrvoText3dModelInstance::onChangeFontProperty(OrvoFontProperty fontProperty)
{
    // Only stores the settings; letters already built stay as they are until createPreviewLetters
    // runs.
    setFontProperty(fontProperty);
}

// The signal goes out once for a font path, until a load succeeds or the path changes.
// m_fontOpened keeps the outcome for mergeLettersInto.
bool OrvoText3dModelInstance::openFont(OrvoFontEngine& engine)
{
    m_fontOpened = engine.loadFace(m_fontPath, 0);
    if (m_fontOpened) {
        m_fontWarned = false;
        return true;
    }
    if (!m_fontWarned) {
        m_fontWarned = true;
        Q_EMIT fontUnavailable(m_fontPath);
    }
    return false;
}

OrvoText3D::Geometry OrvoText3dModelInstance::buildTextMesh(const QString& text)
{
    OrvoFontEngine engine;
    engine.loadFace(m_fontPath, 0);
    OrvoText3D builder;
    builder.setEngine(&engine);
    builder.setText(text);
    builder.build();
    return builder.mesh();
}

OrvoText3dModelInstance::BuiltLetter OrvoText3dModelInstance::buildLetter(const OrvoFontEngine& engine,
                                                                          const QString& character,
                                                                          const QString& nodeName) const
{
    BuiltLetter letter;
    letter.instance = spOrvoModelInstance::create();
    // One character is one glyph at pen position 0: its solid is the text's mesh.
    const OrvoFontEngine::Glyph glyph = engine.glyph(character.isEmpty() ? 0u : character.at(0).unicode());
    letter.advance = glyph.horizontalAdvance;
    const OrvoText3D::Geometry mesh = OrvoText3D::extrudeGlyph(glyph);
    // A letter without triangles still gets its instance and a data child, so callers can index
    // and place it like the others.
    letter.empty = mesh.triangles.isEmpty();
    auto data = spOrvoModelData::create();
    if (!letter.empty)
        prepareLetterMesh(*data, mesh);
    data->setUnit(OrvoConst::UnitMillimeter);
    letter.instance->addChild(data);
    letter.instance->setUnit(data->getUnit());
    letter.instance->setNodeMask(kLetterShownMask);
    letter.instance->setName(nodeName);
    return letter;
}

// The manager gets the records before they are cleared, as they name the instances to take out.
// The letter, advance and empty lists share one index and are emptied together.
void OrvoText3dModelInstance::removePreviewLetters()
{
    if (m_manager && !m_previewRecords.isEmpty())
        m_manager->removeInstances(m_previewRecords);
    m_previewRecords.clear();
    m_previewLetters.clear();
    m_previewAdvances.clear();
    m_previewEmpty.clear();
}

void OrvoText3dModelInstance::createPreviewLetters()
{
    removePreviewLetters();
    if (m_characters.isEmpty())
        return;
    OrvoFontEngine engine;
    if (!openFont(engine))
        return;
    const QVector3D scale(float(double(m_size) * kLetterScale), float(double(m_size) * kLetterScale),
                          float(double(m_thickness) * kLetterScale));
    for (const QString& character : std::as_const(m_characters)) {
        BuiltLetter letter = buildLetter(engine, character, kPreviewLetterName);
        letter.instance->setScale(scale);
        letter.instance->setNodeMask(m_shown ? kLetterShownMask : kLetterHiddenMask);
        m_previewLetters.append(letter.instance);
        m_previewAdvances.append(letter.advance);
        m_previewEmpty.append(letter.empty);
        // Records exist only for letters with a solid, so their list can be shorter: if the space
        // in "A B" has no outline, there are three letters and two records.
        if (letter.empty)
            continue;
        auto record = spOrvoInstanceRecord::create();
        record->instance = letter.instance;
        record->sourcePath = kFinalLetterName;
        record->selected = false;
        m_previewRecords.append(record);
    }
    // Preview letters are no edit of the scene: they come and go outside the undo history.
    if (m_manager && !m_previewRecords.isEmpty())
        m_manager->addInstances(m_previewRecords);
}

void OrvoText3dModelInstance::createLetterNodes()
{
    m_finalLetters.clear();
    m_finalEmpty.clear();
    // Set before the return for empty text, which never tries the font: a false left from an
    // earlier call would make mergeLettersInto take the empty text for a missing font.
    m_fontOpened = true;
    if (m_characters.isEmpty())
        return;
    OrvoFontEngine engine;
    if (!openFont(engine))
        return;
    for (const QString& character : std::as_const(m_characters)) {
        const BuiltLetter letter = buildLetter(engine, character, kFinalLetterName);
        m_finalLetters.append(letter.instance);
        m_finalEmpty.append(letter.empty);
    }
}

bool OrvoText3dModelInstance::hasPreviewLetters() const
{
    // False also for a text whose letters all lack an outline, though the letters exist.
    return !m_previewRecords.isEmpty();
}

void OrvoText3dModelInstance::isShowFont(bool show)
{
    // Kept for createPreviewLetters, which gives new letters the same visibility.
    m_shown = show;
    for (const spOrvoModelInstance& letter : std::as_const(m_previewLetters))
        letter->setNodeMask(show ? kLetterShownMask : kLetterHiddenMask);
}

void OrvoText3dModelInstance::deleteFont()
{
    removePreviewLetters();
}

// Shows every letter on the way but leaves m_shown as it is. The pointers are borrowed from
// m_previewLetters, so they are not to be kept once the preview letters are removed or rebuilt.
QList<OrvoModelInstance*> OrvoText3dModelInstance::letterNodes()
{
    m_letterNodes.clear();
    for (const spOrvoModelInstance& letter : std::as_const(m_previewLetters)) {
        letter->setNodeMask(kLetterShownMask);
        m_letterNodes.append(letter.data());
    }
    return m_letterNodes;
}

// Includes letters without an outline, as mergeLettersInto matches poses by count and index. The
// list is a member that the next call overwrites.
QList<orvoFontMatrixProperty>* OrvoText3dModelInstance::letterPoses()
{
    m_poses.clear();
    for (const spOrvoModelInstance& letter : std::as_const(m_previewLetters)) {
        orvoFontMatrixProperty pose;
        pose.position = letter->getPosition();
        pose.rotation = letter->getAttitude();
        pose.scale = letter->getScale();
        m_poses.append(pose);
    }
    return &m_poses;
}

// ---- merge ------------------------------------------------------------------

void OrvoText3dModelInstance::setBoolOperateType(bool unite)
{
    m_unite.store(unite);
}

void OrvoText3dModelInstance::onSelectModelForAddFont(QList<orvoFontMatrixProperty>* poses, OrvoModelInstance* model)
{
    // The list is copied here, so later changes to the preview's poses do not reach the merge. A
    // null list counts as no poses.
    mergeLettersInto(poses ? *poses : QList<orvoFontMatrixProperty>(), model);
}

void OrvoText3dModelInstance::mergeLettersInto(QList<orvoFontMatrixProperty> poses, OrvoModelInstance* model)
{
    // A click on nothing still ends the operation the workspace began. The
    // scene's own lists belong to the GUI thread: a model in hand is proof
    // enough that the scene holds one.
    if (!model) {
        Q_EMIT addTextFinsh(true);
        Q_EMIT endUIset(true);
        return;
    }
    m_target = model;
    createLetterNodes();
    if (!m_fontOpened) {
        // The missing font was named when the letters were typed; there is
        // nothing to merge and no label failed.
        Q_EMIT setUIstate();
        Q_EMIT addTextFinsh(true);
        Q_EMIT endUIset(true);
        return;
    }
    // With a different count, say 3 poses for 4 letters, none can be matched for certain. Once the
    // letters are cleared, addText3dToModle has nothing to merge, reports the label as failed and
    // ends the operation as usual.
    if (poses.size() != m_finalLetters.size()) {
        qCWarning(lcText3d) << "letter poses" << poses.size() << "for" << m_finalLetters.size() << "letters";
        m_finalLetters.clear();
        m_finalEmpty.clear();
    }
    for (int j = 0; j < int(m_finalLetters.size()); ++j) {
        const spOrvoModelInstance& letter = m_finalLetters[j];
        letter->setAttitude(poses[j].rotation);
        letter->setPosition(poses[j].position);
        letter->setScale(poses[j].scale);
        letter->setNodeMask(kLetterShownMask);
    }
    addText3dToModle();
}

QList<spOrvoModelInstance> OrvoText3dModelInstance::lettersToMerge() const
{
    QList<spOrvoModelInstance> letters;
    for (int j = 0; j < int(m_finalLetters.size()); ++j) {
        // An index without a flag counts as empty. The filter comes after the poses are set, since
        // these count the empty letters too.
        if (!m_finalEmpty.value(j, true))
            letters.append(m_finalLetters[j]);
    }
    return letters;
}

void OrvoText3dModelInstance::addText3dToModle()
{
    if (!m_target)
        return;
    Q_EMIT setUIstate();
    // Shares ownership of the letters while the plain pointers in mergeList are in use.
    const QList<spOrvoModelInstance> kept = lettersToMerge();
    QList<OrvoModelInstance*> mergeList;
    for (const spOrvoModelInstance& letter : kept) {
        letter->setNodeMask(kLetterShownMask);
        mergeList.append(letter.data());
    }
    m_meshOperations->setInstanceManager(m_manager);
    auto loader = std::make_unique<OrvoModelLoader>();
    connect(loader.get(), &OrvoModelLoader::BoolOperateModelFinished, this,
            &OrvoText3dModelInstance::BoolOperateModelFinished);
    // The result is needed at once: it decides the signals below, and the loader goes away after
    // them. An empty list or an unset m_merge counts as failure without a call.
    const bool merged = !mergeList.isEmpty() && m_merge && m_merge(m_unite.load(), m_target, mergeList, loader.get());
    if (!merged)
        Q_EMIT addlabelfailed();
    Q_EMIT addTextFinsh(true);
    Q_EMIT endUIset(true);
    loader.reset();
    // The target is handed on for deletion only after a successful merge; a failed one asks for no
    // deletion.
    if (merged)
        Q_EMIT sig_DeleteSelectInstances({m_target});
    m_target = nullptr;
}

// ---- layout along the stroke --------------------------------------------------

float OrvoText3dModelInstance::letterWidth(int k) const
{
    // An index past the end has width 0, so meanWidth for the last letter is half that letter's
    // width.
    if (k < 0 || k >= int(m_previewLetters.size()))
        return 0.0f;
    const spOrvoModelInstance& letter = m_previewLetters[k];
    if (!m_previewEmpty.value(k, true)) {
        const OrvoBoundingBox box = letter->getBound();
        if (box.valid())
            return box.xMax() - box.xMin();
    }
    // A letter without outline takes the room of its advance.
    return m_previewAdvances.value(k, 0.0f) * letter->getScale().x();
}

float OrvoText3dModelInstance::meanWidth(int k) const
{
    // Half of each width together: widths 4 and 6 give 5, which kLetterGap turns into a step of
    // 6.5.
    return (letterWidth(k) + letterWidth(k + 1)) * 0.5f;
}

void OrvoText3dModelInstance::resetPreviewRotations()
{
    for (const spOrvoModelInstance& letter : std::as_const(m_previewLetters))
        letter->setAttitude(QQuaternion::fromAxisAndAngle(QVector3D(1, 0, 0), 0.0f));
}

bool OrvoText3dModelInstance::layoutText(QList<QVector3D>& points, QList<QVector3D>& normals)
{
    // Widths come from the x extent of the letters' boxes, so all letters go back to no rotation
    // before they are measured. orientLetters therefore has to run after this.
    resetPreviewRotations();
    if (points.size() < kStrokeHead || normals.size() < kStrokeHead)
        return false;
    // Equal normals mean a flat face, where the first two samples give the direction. On success
    // both lists are replaced by the two samples followed by the letters' entries; on false they
    // are unchanged.
    if (normals.size() <= 1 || allEqual(normals))
        return layoutAtPoint(points, normals);
    return layoutAlongStroke(points, normals);
}

bool OrvoText3dModelInstance::layoutAtPoint(QList<QVector3D>& points, QList<QVector3D>& normals)
{
    if (points.size() < kStrokeHead || normals.size() < kStrokeHead)
        return false;
    const QVector3D p0 = points[0];
    const QVector3D p1 = points[1];
    const QVector3D n0 = normals[0];
    QList<QVector3D> a{p0, p1};
    QList<QVector3D> b{n0, normals[1]};
    const QVector3D d = (p1 - p0).normalized();
    // This is the x part of the unit direction. Scaling the step by its size gives the step in x,
    // and the slopes ky and kz add the rest. From (0,0,0) to (3,4,0) it is 0.6; a mean width of 10
    // gives 13 * 0.6 = 7.8 in x and 7.8 * 4 / 3 = 10.4 in y, again 13 in all.
    const double c = std::cos(std::acos(std::clamp(double(d.x()), -1.0, 1.0)));
    const int count = int(m_previewLetters.size());
    if (count < 1)
        return false;
    // A direction this close to the y axis steps along y only, as an equal x does.
    const bool alongY = p1.x() == p0.x() || std::abs(c) <= kDirectionEpsilon;
    for (int i = 0; i < count; ++i) {
        if (i == 0) {
            a.append(p0);
        } else {
            float s = float(kLetterGap * double(meanWidth(i - 1)));
            if (c > kDirectionEpsilon)
                s = float(s * c);
            else if (c < -kDirectionEpsilon)
                s = float(s * -c);
            const QVector3D q = a.last();
            // There is no usable slope over x here, and s is still the full step. Two equal
            // samples also come this way and step towards lower y.
            if (alongY) {
                a.append(QVector3D(q.x(), p1.y() > p0.y() ? q.y() + s : q.y() - s, q.z()));
            } else {
                const float ky = (p1.y() - p0.y()) / (p1.x() - p0.x());
                const float kz = (p1.z() - p0.z()) / (p1.x() - p0.x());
                const float sign = p1.x() < p0.x() ? -1.0f : 1.0f;
                const float z = p0.z() != p1.z() ? q.z() + sign * s * kz : q.z();
                a.append(QVector3D(q.x() + sign * s, q.y() + sign * s * ky, z));
            }
        }
        b.append(n0);
        if (b.size() == count + kStrokeHead) {
            points = a;
            normals = b;
            return true;
        }
    }
    return false;
}

bool OrvoText3dModelInstance::layoutAlongStroke(QList<QVector3D>& points, QList<QVector3D>& normals)
{
    if (points.size() <= kStrokeHead || normals.size() < points.size())
        return false;
    const int count = int(m_previewLetters.size());
    QList<QVector3D> a{points[0], points[1], points[0]};
    QList<QVector3D> b{normals[0], normals[1], normals[0]};
    int i = 3;
    while (i < int(points.size())) {
        if (int(a.size()) >= count + kStrokeHead) {
            points = a;
            normals = b;
            return true;
        }
        // With three entries in a, j is 0: the step lies between letter 0, just placed, and letter
        // 1.
        const int j = int(a.size()) - 3;
        const double m = meanWidth(j);
        const double lo = kLetterGap * m;
        const double hi = kLetterReach * m;
        const QVector3D q = a.last();
        const QVector3D p = points[i];
        const float e = lengthInDouble(p - q);
        if (e >= lo && e < hi) {
            if (p != q) {
                a.append(p);
                b.append(normals[i]);
            }
            ++i;
        } else if (e >= hi) {
            // Long segments are walked in steps. With a mean width of 10 and p 40 away at the same
            // z, letters go to 13 and 26; the 27 and then 14 left are each more than 13, so p
            // stays in use, and from 14 away it is taken itself.
            const QVector3D r = pointTowards(q, p, lo);
            // A mean width of 0 gives r equal to q; the point is then passed over, so the loop
            // cannot stand still.
            if (r != q) {
                a.append(r);
                b.append(normals[i]);
                if (lengthInDouble(p - r) > lo)
                    continue;
            }
            ++i;
        } else {
            ++i;
        }
    }
    return false;
}

QQuaternion OrvoText3dModelInstance::flatRotation(const QVector3D& normal, const QVector3D& faceNormal, float spin) const
{
    // The right factor acts first: the letter's front, +z, turns to the normal, and then the
    // letter spins about the face normal.
    return QQuaternion::fromAxisAndAngle(faceNormal, spin) * QQuaternion::rotationTo(QVector3D(0, 0, 1), normal);
}

void OrvoText3dModelInstance::orientLetters(const QList<QVector3D>& normals, const QVector3D& direction)
{
    const int count = int(m_previewLetters.size());
    const QVector3D d = direction.normalized();
    // Degrees between the direction and the x axis, signed by y: (0,1,0) gives 1.5708 * 57.325,
    // about 90.05, and (0,-1,0) the same below zero.
    const float beta = float(std::acos(std::clamp(double(d.x()), -1.0, 1.0)) * kDegreesPerRadian);
    const float spin = d.y() > 0 ? beta : -beta;
    if (normals.size() < count + kStrokeHead)
        return;
    const bool flat = allEqual(normals);
    for (int i = 0; i < count; ++i) {
        const QVector3D n = normals[i + kStrokeHead];
        QQuaternion rotation;
        if (flat) {
            rotation = flatRotation(normals[i], normals[0], spin);
        } else {
            // The product below reads from right to left. The quarter turn about x stands the
            // letter up, its top from +y to +z and its front from +z to -y; then the front turns
            // to h and tilts from h to n. For n = (1,0,0), h equals n, the tilt does nothing and
            // the letter stands upright facing +x.
            const QVector3D h(n.x(), n.y(), 0.0f);
            // A letter on a level spot of a curved surface has no horizontal
            // normal to face; it lies flat like a letter on a face.
            if (h.lengthSquared() == 0.0f)
                rotation = flatRotation(n, n, spin);
            else
                rotation = QQuaternion::rotationTo(h, n) * QQuaternion::rotationTo(QVector3D(0, -1, 0), h)
                    * QQuaternion::fromAxisAndAngle(QVector3D(1, 0, 0), 90.0f);
        }
        m_previewLetters[i]->setAttitude(rotation);
    }
}

void OrvoText3dModelInstance::moveLetters(const QList<QVector3D>& points)
{
    const int count = int(m_previewLetters.size());
    // points has to be the list layoutText filled, with letter i at entry i + 2; a shorter one
    // moves no letter.
    if (count < 1 || points.size() < count + kStrokeHead)
        return;
    for (int i = 0; i < count; ++i)
        m_previewLetters[i]->setPosition(points[i + kStrokeHead]);
}
