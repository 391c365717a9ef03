#include "io/OrvoProjectSupportWriter.h"

#include "io/OrvoProjectXmlWriter.h"

#include <cmath>

namespace {

using Type = OrvoSupportPoint::Type;

spOrvoSupportPoint chainNextOf(const spOrvoSupportPoint& r)
{
    return r ? r->successor.toStrongRef() : spOrvoSupportPoint();
}

bool chainIsType(const spOrvoSupportPoint& r, int type)
{
    return r && r->type == type;
}

// The index of the part built from the record; -1 when none was built.
int chainIndexOf(const spOrvoSupportPoint& r)
{
    if (!r)
        return -1;
    const spOrvoSupportInstance instance = r->instance.toStrongRef();
    return instance ? instance->index() : -1;
}

const char* chainBodyShapeName(int shape)
{
    return shape == 2 ? "Body_Octagon" : shape == 1 ? "Body" : "";
}

}  // namespace

int OrvoProjectSupportWriter::headType(float head, float touch)
{
    const double ratio = double(head) * 10.0 / double(touch);
    if (!(touch > 0.0f) || !std::isfinite(ratio) || !(ratio > 0.0) || ratio > 1.0e6)
        return 5;
    const int rounded = int(std::lround(ratio));
    return rounded > 0 ? rounded : 5;
}

int OrvoProjectSupportWriter::write(const SupportInstanceList& supports)
{
    int skipped = 0;
    spOrvoSupportPoint base;
    m_xml.startElement("supports");
    for (const spOrvoSupportInstance& instance : supports) {
        const spOrvoSupportPoint r = instance ? instance->supportPoint() : spOrvoSupportPoint();
        if (!r)
            continue;
        switch (r->type) {
        case Type::TopHead:
            skipped += writeHeadSupport(r) ? 0 : 1;
            break;
        case Type::Body:
            // A body under a head is written with its head.
            if (r->predecessors.isEmpty() || chainIsType(r->predecessors.first(), Type::Body))
                skipped += writeHeadlessSupport(r) ? 0 : 1;
            break;
        case Type::Brace:
            writeBar(r, false);
            break;
        case Type::Strut:
            writeBar(r, true);
            break;
        case Type::Base:
            base = r;
            break;
        default:
            break;
        }
    }
    m_xml.endElement();
    if (base && !base->basePoints.isEmpty())
        writeFoundation(*base);
    return skipped;
}

bool OrvoProjectSupportWriter::bottomOf(const spOrvoSupportPoint& body, Bottom& bottom) const
{
    bottom.point = body->endPoint;
    bottom.end = chainNextOf(body);
    const spOrvoSupportPoint& x = bottom.end;
    if (!x)
        return true;
    bottom.normal = x->direction;
    switch (x->type) {
    case Type::Foot:
        bottom.length = x->length;
        bottom.point = x->endPoint;
        bottom.grounded = true;
        break;
    case Type::BottomJoint:
        bottom.head = chainNextOf(x);
        bottom.touch = chainNextOf(bottom.head);
        if (!chainIsType(bottom.head, Type::BottomHead) || !chainIsType(bottom.touch, Type::BottomTouch))
            return false;
        bottom.length = bottom.head->length;
        bottom.point = bottom.touch->startPoint;
        bottom.normal = bottom.head->direction;
        break;
    case Type::Body:
        bottom.nextIndex = chainIndexOf(x);
        break;
    default:
        break;
    }
    return true;
}

bool OrvoProjectSupportWriter::writeHeadSupport(const spOrvoSupportPoint& h)
{
    const spOrvoSupportPoint t = h->predecessors.isEmpty() ? spOrvoSupportPoint() : h->predecessors.first();
    const spOrvoSupportPoint j = chainNextOf(h);
    const spOrvoSupportPoint b = chainNextOf(j);
    Bottom bottom;
    if (!chainIsType(t, Type::TopTouch) || !chainIsType(j, Type::TopJoint) || !chainIsType(b, Type::Body) || chainIndexOf(b) < 0 ||
        !bottomOf(b, bottom))
        return false;
    m_xml.startElement("support");
    point("topPoint", h->startPoint);
    point("bottomPoint", bottom.point);
    point("topNormal", h->direction);
    point("bottomNormal", bottom.normal);
    textInt("headType", headType(h->startRadius, t->startRadius));
    pair("angleFactor", 1.0f, 1.0f);
    pair("length", h->length, bottom.length);
    pair("penetration", 2.0f * t->startRadius, 0.001f);
    m_xml.startElement("radius");
    m_xml.attributeGeneral("top", double(h->endRadius));
    m_xml.attributeGeneral("mid", double(b->startRadius));
    m_xml.attributeGeneral("bottom", double(b->startRadius));
    m_xml.endElement();
    textInt("type", 0);
    textInt("grounded", bottom.grounded ? 1 : 0);
    attachShape(b->shape, &bottom);
    textInt("index", chainIndexOf(b));
    if (bottom.nextIndex >= 0)
        textInt("next", bottom.nextIndex);
    m_xml.endElement();
    return true;
}

bool OrvoProjectSupportWriter::writeHeadlessSupport(const spOrvoSupportPoint& b)
{
    Bottom bottom;
    if (chainIndexOf(b) < 0 || !bottomOf(b, bottom))
        return false;
    m_xml.startElement("support");
    point("topPoint", b->startPoint);
    point("bottomPoint", bottom.point);
    point("topNormal", b->direction);
    point("bottomNormal", bottom.normal);
    pair("angleFactor", 1.0f, 1.0f);
    pair("length", 0.0f, bottom.length);
    pair("penetration", bottom.head ? 2.0f * bottom.touch->startRadius : 0.0f, 0.0001f);
    m_xml.startElement("radius");
    m_xml.attributeGeneral("top", double(b->endRadius));
    m_xml.attributeGeneral("mid", double(b->startRadius));
    m_xml.attributeGeneral("bottom", double(b->startRadius));
    m_xml.endElement();
    textInt("type", 0);
    textInt("grounded", bottom.grounded ? 1 : 0);
    if (bottom.head)
        textInt("headType", headType(bottom.head->startRadius, bottom.touch->startRadius));
    attachShape(b->shape, &bottom);
    textInt("index", chainIndexOf(b));
    if (bottom.nextIndex >= 0)
        textInt("next", bottom.nextIndex);
    m_xml.endElement();
    return true;
}

void OrvoProjectSupportWriter::writeBar(const spOrvoSupportPoint& bar, bool small)
{
    m_xml.startElement("support");
    point("topPoint", bar->startPoint);
    point("bottomPoint", bar->endPoint);
    point("topNormal", bar->direction);
    point("bottomNormal", -bar->direction);
    pair("angleFactor", 1.0f, 1.0f);
    pair("length", 0.0f, 0.0f);
    pair("penetration", 0.0f, 0.0f);
    m_xml.startElement("radius");
    m_xml.attributeGeneral("top", double(bar->endRadius));
    m_xml.attributeGeneral("mid", double(bar->startRadius));
    m_xml.attributeGeneral("bottom", double(bar->startRadius));
    m_xml.endElement();
    textInt("type", small ? 1 : 0);
    textInt("grounded", 0);
    attachShape(bar->shape, nullptr);
    textInt("index", chainIndexOf(bar));
    if (!small && bar->bracedBodies.size() == 2) {
        const int first = chainIndexOf(bar->bracedBodies[0].toStrongRef());
        const int second = chainIndexOf(bar->bracedBodies[1].toStrongRef());
        if (first >= 0 && second >= 0) {
            m_xml.startElement("connections");
            m_xml.attributeInt("index1", first);
            m_xml.attributeInt("index2", second);
            m_xml.endElement();
        }
    }
    m_xml.endElement();
}

void OrvoProjectSupportWriter::writeFoundation(const OrvoSupportPoint& base)
{
    m_xml.startElement("foundation");
    m_xml.startElement("info");
    m_xml.attributeInt("baseType", base.baseType);
    m_xml.attributeFixed("baseThickness", double(base.length), 2);
    m_xml.attributeFixed("baseDiameter", double(base.startRadius), 2);
    m_xml.endElement();
    for (const QVector3D& p : base.basePoints)
        point("data", p);
    m_xml.endElement();
}

void OrvoProjectSupportWriter::point(const char* name, const QVector3D& v)
{
    m_xml.startElement(name);
    m_xml.attributeGeneral("x", double(v.x()));
    m_xml.attributeGeneral("y", double(v.y()));
    m_xml.attributeGeneral("z", double(v.z()));
    m_xml.endElement();
}

void OrvoProjectSupportWriter::pair(const char* name, float top, float bottom)
{
    m_xml.startElement(name);
    m_xml.attributeGeneral("top", double(top));
    m_xml.attributeGeneral("bottom", double(bottom));
    m_xml.endElement();
}

void OrvoProjectSupportWriter::attachShape(int bodyShape, const Bottom* bottom)
{
    const char* below = "";
    if (bottom && bottom->head)
        below = "Head";
    else if (bottom && bottom->end && bottom->end->shape == 1)
        below = "Foot";
    else if (bottom && bottom->end && bottom->end->shape == 2)
        below = "Foot_Octagon";
    m_xml.startElement("attachShape");
    m_xml.attribute("top", "");
    m_xml.attribute("mid", chainBodyShapeName(bodyShape));
    m_xml.attribute("bottom", below);
    m_xml.endElement();
}

void OrvoProjectSupportWriter::textInt(const char* name, int value)
{
    m_xml.textElement(name, QString::number(value));
}
