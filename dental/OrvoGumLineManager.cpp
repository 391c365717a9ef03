#include "dental/OrvoGumLineManager.h"

namespace {

constexpr double kPickRadius = 2.0;
constexpr double kNoPick = 9999.0;

}  // namespace

OrvoGumLineManager::OrvoGumLineManager(QObject* parent) : QObject(parent) {}

OrvoGumLineManager::~OrvoGumLineManager() = default;

void OrvoGumLineManager::selectInstance()
{
    m_lines.clear();
    if (m_currentLine)
        m_lines.append(m_currentLine);
}

bool OrvoGumLineManager::pickControlPoint(const LineList& lines, const QVector3D& point)
{
    m_pickedPoint = -1;
    m_pickedLine = -1;
    double best = kNoPick;
    for (int k = 0; k < int(lines.size()); ++k) {
        if (!lines[k])
            continue;
        double dist = 0.0;
        const int i = lines[k]->pickPoint(point, kPickRadius, dist);
        if (i >= 0 && dist < best) {
            m_pickedPoint = i;
            m_pickedLine = k;
            best = dist;
        }
    }
    return m_pickedPoint >= 0 && m_pickedLine >= 0;
}

void OrvoGumLineManager::createGumLine(OrvoModelInstance* instance, const QVector3D& point, const QVector3D& normal,
                                       unsigned /*triangle*/, QOpenGLContext* /*context*/, int /*kind*/)
{
    if (int(m_pickedPoints.size()) >= kLinePoints)
        return;
    if (!m_instance)
        m_instance = instance;
    m_pickedPoints.append(point);
    m_pickedNormals.append(normal);
    if (int(m_pickedPoints.size()) < kLinePoints)
        return;
    // Every picked point is a control point, also where two coincide, so
    // that the line's points and the picked ones keep one numbering.
    m_currentLine = spOrvoGumLineInstance::create();
    m_currentLine->setPoints(m_pickedPoints, m_pickedNormals);
    selectInstance();
}

void OrvoGumLineManager::setPickedPoint(int index, const QVector3D& point, const QVector3D& normal)
{
    if (index < 0 || index >= int(m_pickedPoints.size()))
        return;
    m_pickedPoints[index] = point;
    m_pickedNormals[index] = normal;
    if (m_currentLine)
        m_currentLine->setPoint(index, point, normal);
}

void OrvoGumLineManager::movePickedPoint(OrvoModelInstance* /*instance*/, const QVector3D& point,
                                         const QVector3D& normal)
{
    if (m_pickedLine < 0 || m_pickedLine >= int(m_lines.size()) || m_pickedPoint < 0)
        return;
    const spOrvoGumLineInstance& line = m_lines[m_pickedLine];
    if (line == m_currentLine)
        setPickedPoint(m_pickedPoint, point, normal);
    else if (line)
        line->setPoint(m_pickedPoint, point, normal);
}

void OrvoGumLineManager::setControlPoint(int index, const QVector3D& point)
{
    if (index < 0 || index >= kLinePoints || !m_currentLine || index >= m_currentLine->pointCount())
        return;
    setPickedPoint(index, point, m_pickedNormals.value(index));
}

void OrvoGumLineManager::resetEdit()
{
    if (m_currentLine) {
        m_currentLine->clearPoints();
        m_currentLine->setAttitude(QQuaternion());
    }
    m_currentLine.reset();
    m_lines.clear();
    m_pickedPoints.clear();
    m_pickedNormals.clear();
    m_pickedPoint = -1;
    m_pickedLine = -1;
    m_instance = nullptr;
}
