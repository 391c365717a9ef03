/*
 * Groups support parts by the part code in their record, swaps their mesh child and registers the
 * shared pointer types with Qt. The type tests all go through typeIsOneOf, and their groups
 * overlap: a Body passes isBodyType and isColumnType, a Brace only the first, a Strut only the
 * second and isStrutType.
 */
#include "scene/OrvoSupportInstance.h"

#include "scene/OrvoNodeVistor.h"

#include <QCoreApplication>

OrvoSupportInstance::OrvoSupportInstance() = default;
OrvoSupportInstance::OrvoSupportInstance(const OrvoSupportInstance& other) = default;
OrvoSupportInstance::~OrvoSupportInstance() = default;

void OrvoSupportInstance::accept(OrvoNodeVistor& nv)
{
    if (!nv.validNodeMask(*this))
        return;
    // Must be a named local: a temporary would be destroyed before apply runs.
    OrvoNodeVistor::PathEntry entry(nv, this);
    // The static type of *this picks the overload, so a subclass inheriting this accept would be
    // applied as an OrvoSupportInstance.
    nv.apply(*this);
}

bool OrvoSupportInstance::typeIsOneOf(std::initializer_list<int> codes) const
{
    if (!m_supportPoint)
        return false;
    for (int code : codes)
        if (m_supportPoint->type == code)
            return true;
    return false;
}

bool OrvoSupportInstance::isTouchType() const
{
    return typeIsOneOf({OrvoSupportPoint::TopTouch, OrvoSupportPoint::BottomTouch});
}

bool OrvoSupportInstance::isBodyType() const
{
    return typeIsOneOf({OrvoSupportPoint::Body, OrvoSupportPoint::Brace});
}

bool OrvoSupportInstance::isColumnType() const
{
    return typeIsOneOf({OrvoSupportPoint::Body, OrvoSupportPoint::Strut});
}

bool OrvoSupportInstance::isStrutType() const
{
    return typeIsOneOf({OrvoSupportPoint::Strut});
}

bool OrvoSupportInstance::isLowerPartType() const
{
    return typeIsOneOf({OrvoSupportPoint::Foot, OrvoSupportPoint::BottomJoint, OrvoSupportPoint::BottomHead,
                        OrvoSupportPoint::BottomTouch});
}

void OrvoSupportInstance::replaceMeshChild(const spOrvoNode& oldMesh, const spOrvoNode& newMesh)
{
    // Removal comes first so that passing the same mesh twice still leaves it attached.
    if (oldMesh)
        removeChild(oldMesh);
    if (newMesh)
        addChild(newMesh);
}

void registerSupportMetaTypes()
{
    qRegisterMetaType<spOrvoGroup>("spOrvoGroup");
    qRegisterMetaType<spSupportInstanceList>("spSupportInstanceList");
}

Q_CONSTRUCTOR_FUNCTION(registerSupportMetaTypes)
