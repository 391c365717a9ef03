#pragma once

#include <QList>

// Reverses the winding of every triangle into a new index list.
class OrvoFlipFaceFuctor {
public:
    void operator()(unsigned a, unsigned b, unsigned c)
    {
        m_indices.push_back(a);
        m_indices.push_back(c);
        m_indices.push_back(b);
    }

    QList<unsigned int>& indices() { return m_indices; }

private:
    QList<unsigned int> m_indices;
};
