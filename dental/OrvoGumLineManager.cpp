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
