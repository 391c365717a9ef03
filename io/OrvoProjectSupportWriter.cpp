/*
 * Turns a list of support instances into the project's `supports` and `foundation` elements in
 * three steps. Each record is first sorted into the kind of element it leads, with the parts of
 * its chain gathered around it, so a chain with a missing link is dropped before any XML is
 * written. The gathered elements are then numbered, and only after that written, because a `next`
 * or a bar's connection may name an element that comes later in the list. The numbers live in
 * m_labels, keyed by record address, and are valid for a single write() call.
 */
#include "io/OrvoProjectSupportWriter.h"

#include "io/OrvoProjectSupportReader.h"
#include "io/OrvoProjectXmlWriter.h"

#include <cmath>

namespace {

using Type = OrvoSupportPoint::Type;

// The successor is a weak link, so the result is null at the end of a chain and also when the next
// record is gone. Null in gives null out, which lets callers take several steps and test only the
// last.
spOrvoSupportPoint chainNextOf(const spOrvoSupportPoint& r)
{
    return r ? r->successor.toStrongRef() : spOrvoSupportPoint();
}

bool chainIsType(const spOrvoSupportPoint& r, int type)
{
    return r && r->type == type;
}

// A record counts as built only while its weak link to an instance can still be resolved.
bool chainIsBuilt(const spOrvoSupportPoint& r)
{
    return r && r->instance.toStrongRef();
}

// Shapes other than 1 and 2 give an empty name, not an error.
const char* chainBodyShapeName(int shape)
{
    return shape == 2 ? "Body_Octagon" : shape == 1 ? "Body" : "";
}

}  // namespace

// The ratio is ten times the head radius over the touch radius: a head of 0.5 on a touch point of
// 0.2 gives 25. The division comes before the check on `touch`; a zero there yields infinity or
// NaN, which the check then turns into 5.
int OrvoProjectSupportWriter::headType(float head, float touch)
{
    const double ratio = double(head) * 10.0 / double(touch);
    // The negated comparisons also catch NaN, for which a plain `<=` would be false. The upper
    // limit keeps the rounding below inside the range of int.
    if (!(touch > 0.0f) || !std::isfinite(ratio) || !(ratio > 0.0) || ratio > 1.0e6)
        return 5;
    const int rounded = int(std::lround(ratio));
    // A ratio under 0.5 rounds to zero, which is no usable ratio, so it also becomes 5.
    return rounded > 0 ? rounded : 5;
}

int OrvoProjectSupportWriter::write(const SupportInstanceList& supports)
{
    int skipped = 0;
    spOrvoSupportPoint base;
    QList<Element> elements;
    for (const spOrvoSupportInstance& instance : supports) {
        // A null instance, or one without a record, is passed over and not counted as skipped.
        const spOrvoSupportPoint r = instance ? instance->supportPoint() : spOrvoSupportPoint();
        if (!r)
            continue;
        // The base is held back because `foundation` follows the closed `supports` element. With
        // several bases in the list the last one wins.
        if (r->type == Type::Base) {
            base = r;
            continue;
        }
        Element e;
        // Three outcomes: an element to write, a broken chain to count, or a record that is no
        // leader and needs no action.
        const Found found = elementOf(r, e);
        if (found == Found::Element)
            elements.append(e);
        else if (found == Found::Incomplete)
            ++skipped;
    }
    // Numbering needs the complete list without the broken chains, since every number depends on
    // how many parts the elements before it take.
    numberElements(elements);
    m_xml.startElement("supports");
    for (const Element& e : std::as_const(elements)) {
        switch (e.kind) {
        case Kind::Head:
            writeHeadSupport(e);
            break;
        case Kind::HeadOnTray:
            writeHeadOnTray(e);
            break;
        case Kind::Headless:
            writeHeadlessSupport(e);
            break;
        case Kind::Bar:
            writeBar(e.lead, false);
            break;
        case Kind::Small:
            writeBar(e.lead, true);
            break;
        }
    }
    m_xml.endElement();
    // A base without outline points writes no `foundation` at all.
    if (base && !base->basePoints.isEmpty())
        writeFoundation(*base);
    // The keys are plain addresses that keep no record alive, so they must not outlast this call:
    // a later record could get the same address.
    m_labels.clear();
    return skipped;
}

// Picks the one record that leads each element. The list holds every part of a chain, so touch
// points, joints and feet answer Nothing here and are reached from their head or column instead.
OrvoProjectSupportWriter::Found OrvoProjectSupportWriter::elementOf(const spOrvoSupportPoint& r, Element& e) const
{
    switch (r->type) {
    case Type::TopHead:
        return headElement(r, e);
    case Type::Body:
        // A body under a head, or under a joint at all, is written with its head.
        if (!r->predecessors.isEmpty() && !chainIsType(r->predecessors.first(), Type::Body))
            return Found::Nothing;
        // What remains is a column with nothing above it or with another column as its first
        // predecessor. Stacked columns thus become one element each, joined again through `next`.
        e.kind = Kind::Headless;
        e.lead = e.body = r;
        return bottomOf(r, e.bottom) ? Found::Element : Found::Incomplete;
    case Type::Brace:
    case Type::Strut:
        e.kind = r->type == Type::Brace ? Kind::Bar : Kind::Small;
        e.lead = r;
        return Found::Element;
    default:
        return Found::Nothing;
    }
}

// Collects a chain from its head: one step up to the touch point, then down through the joint to
// the column and whatever ends it. A missing or wrong part on the way makes the chain Incomplete.
OrvoProjectSupportWriter::Found OrvoProjectSupportWriter::headElement(const spOrvoSupportPoint& h, Element& e) const
{
    const spOrvoSupportPoint t = h->predecessors.isEmpty() ? spOrvoSupportPoint() : h->predecessors.first();
    const spOrvoSupportPoint j = chainNextOf(h);
    if (!chainIsType(t, Type::TopTouch))
        return Found::Incomplete;
    e.lead = h;
    e.touch = t;
    // Too low for a column, the head reaches down to the tray by itself.
    if (!j && std::fabs(h->endPoint.z()) <= OrvoProjectSupportReader::kOnTray) {
        e.kind = Kind::HeadOnTray;
        return Found::Element;
    }
    // Without a joint this is null too, so a head that ends above the tray and has nothing below
    // it fails the next test.
    const spOrvoSupportPoint b = chainNextOf(j);
    // The order matters: bottomOf() reads through its argument without a check, so the column must
    // have been proved present first.
    if (!chainIsType(j, Type::TopJoint) || !chainIsType(b, Type::Body) || !chainIsBuilt(b) || !bottomOf(b, e.bottom))
        return Found::Incomplete;
    e.kind = Kind::Head;
    e.body = b;
    return Found::Element;
}

// Works out how the column ends. With nothing after it, the column's own end point, a normal
// straight down and a zero length stand. The body must not be null; false means a bottom joint
// that lacks its head or touch point.
bool OrvoProjectSupportWriter::bottomOf(const spOrvoSupportPoint& body, Bottom& bottom) const
{
    bottom.point = body->endPoint;
    bottom.end = chainNextOf(body);
    const spOrvoSupportPoint& x = bottom.end;
    if (!x)
        return true;
    // For a foot or a following column this normal stays; a bottom head replaces it below.
    bottom.normal = x->direction;
    switch (x->type) {
    case Type::Foot:
        bottom.length = x->length;
        bottom.point = x->endPoint;
        // Only a foot sets this, and it is what is written as `grounded`.
        bottom.grounded = true;
        break;
    case Type::BottomJoint:
        bottom.head = chainNextOf(x);
        bottom.touch = chainNextOf(bottom.head);
        if (!chainIsType(bottom.head, Type::BottomHead) || !chainIsType(bottom.touch, Type::BottomTouch))
            return false;
        bottom.length = bottom.head->length;
        // The chain ends where the bottom touch point starts, not at the end of the column, and
        // its length is that of the bottom head alone.
        bottom.point = bottom.touch->startPoint;
        bottom.normal = bottom.head->direction;
        break;
    default:
        break;
    }
    return true;
}

// Every column and bar is numbered with the place its part takes in the
// model's list once the file is read back. The numbers are the writer's own,
// so they stay unique after edits have numbered new parts alike, and a
// project opened and saved again keeps them.
void OrvoProjectSupportWriter::numberElements(const QList<Element>& elements)
{
    m_labels.clear();
    int at = 0;
    for (const Element& e : elements) {
        // Parts below the column: joint, head and touch point make three, a foot makes one. A foot
        // no longer than the reader's minimum length takes no place, because it is no part there.
        const int bottomParts = e.bottom.head                                                   ? 3
                                : e.bottom.length > OrvoProjectSupportReader::kMinPartLength ? 1
                                                                                                : 0;
        switch (e.kind) {
        case Kind::Head:
            // Touch point, head, joint, then the column.
            m_labels.insert(e.body.data(), at + 3);
            // An example: a headed chain with a foot as first element takes places 0 to 4 and its
            // column gets 3. A bar after it gets 5, and a small bar after that takes 6 to 8 and
            // gets 7.
            at += 4 + bottomParts;
            break;
        case Kind::HeadOnTray:
            // The touch point and head take up places but get no number, as no other element
            // refers to them.
            at += 2;
            break;
        case Kind::Headless:
            m_labels.insert(e.body.data(), at);
            at += 1 + bottomParts;
            break;
        case Kind::Bar:
            m_labels.insert(e.lead.data(), at);
            at += 1;
            break;
        case Kind::Small:
            // Built between a touch point at each end.
            m_labels.insert(e.lead.data(), at + 1);
            at += 3;
            break;
        }
    }
}

// Gives -1 for null and for a record that leads no written element, such as the column of a
// skipped chain.
int OrvoProjectSupportWriter::labelOf(const spOrvoSupportPoint& r) const
{
    return r ? m_labels.value(r.data(), -1) : -1;
}

void OrvoProjectSupportWriter::writeHeadSupport(const Element& e)
{
    const OrvoSupportPoint& h = *e.lead;
    const OrvoSupportPoint& t = *e.touch;
    const OrvoSupportPoint& b = *e.body;
    m_xml.startElement("support");
    point("topPoint", h.startPoint);
    point("bottomPoint", e.bottom.point);
    point("topNormal", h.direction);
    point("bottomNormal", e.bottom.normal);
    // The head's upper radius has no field of its own; it is kept only as this ratio to the touch
    // radius.
    textInt("headType", headType(h.startRadius, t.startRadius));
    pair("angleFactor", 1.0f, 1.0f);
    pair("length", h.length, e.bottom.length);
    // The touch point is stored by diameter, so a radius of 0.2 is written as 0.4.
    pair("penetration", 2.0f * t.startRadius, 0.001f);
    radii(h.endRadius, b.startRadius);
    textInt("type", 0);
    textInt("grounded", e.bottom.grounded ? 1 : 0);
    attachShape(b.shape, &e.bottom);
    nextAndIndex(e);
    m_xml.endElement();
}

// Written without an index: a head that ends on the tray with no bottom parts
// reads back as the touch point and head alone. The head runs straight from
// its top to its bottom point, so the top normal is free for the touch point's.
void OrvoProjectSupportWriter::writeHeadOnTray(const Element& e)
{
    const OrvoSupportPoint& h = *e.lead;
    const OrvoSupportPoint& t = *e.touch;
    m_xml.startElement("support");
    point("topPoint", h.startPoint);
    point("bottomPoint", h.endPoint);
    point("topNormal", t.direction);
    point("bottomNormal", QVector3D(0.0f, 0.0f, -1.0f));
    textInt("headType", headType(h.startRadius, t.startRadius));
    pair("angleFactor", 1.0f, 1.0f);
    pair("length", h.length, 0.0f);
    pair("penetration", 2.0f * t.startRadius, 0.001f);
    // There is no column, so the head's lower radius fills the middle and bottom values as well.
    radii(h.endRadius, h.endRadius);
    textInt("type", 0);
    textInt("grounded", 0);
    attachShape(h.shape, nullptr);
    m_xml.endElement();
}

void OrvoProjectSupportWriter::writeHeadlessSupport(const Element& e)
{
    const OrvoSupportPoint& b = *e.body;
    const Bottom& bottom = e.bottom;
    m_xml.startElement("support");
    point("topPoint", b.startPoint);
    point("bottomPoint", bottom.point);
    point("topNormal", b.direction);
    point("bottomNormal", bottom.normal);
    pair("angleFactor", 1.0f, 1.0f);
    // A top length of zero marks the absence of a head; the bottom length is that of the foot or
    // bottom head, if there is one.
    pair("length", 0.0f, bottom.length);
    pair("penetration", bottom.head ? 2.0f * bottom.touch->startRadius : 0.0f, 0.0001f);
    radii(b.endRadius, b.startRadius);
    textInt("type", 0);
    textInt("grounded", bottom.grounded ? 1 : 0);
    // The ratio here describes the bottom head, since there is none at the top. Without one the
    // element is left out.
    if (bottom.head)
        textInt("headType", headType(bottom.head->startRadius, bottom.touch->startRadius));
    attachShape(b.shape, &bottom);
    nextAndIndex(e);
    m_xml.endElement();
}

void OrvoProjectSupportWriter::nextAndIndex(const Element& e)
{
    textInt("index", labelOf(e.body));
    // Only a column that directly follows this one is named, and only if it was numbered. If its
    // own chain was skipped, `next` is left out and this column simply ends there.
    const int next = chainIsType(e.bottom.end, Type::Body) ? labelOf(e.bottom.end) : -1;
    if (next >= 0)
        textInt("next", next);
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
    radii(bar->endRadius, bar->startRadius);
    textInt("type", small ? 1 : 0);
    textInt("grounded", 0);
    attachShape(bar->shape, nullptr);
    textInt("index", labelOf(bar));
    // The braced columns are weak links, and either may be gone or belong to a skipped chain. The
    // connection is written only when both have a number, in the order the bar holds them;
    // otherwise the bar stands without one.
    if (!small && bar->bracedBodies.size() == 2) {
        const int first = labelOf(bar->bracedBodies[0].toStrongRef());
        const int second = labelOf(bar->bracedBodies[1].toStrongRef());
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
    // The base record reuses general fields: `length` is its thickness and `startRadius` is
    // written as the diameter without doubling. Two decimals are kept, so 1.234 becomes 1.23.
    m_xml.attributeFixed("baseThickness", double(base.length), 2);
    m_xml.attributeFixed("baseDiameter", double(base.startRadius), 2);
    m_xml.endElement();
    for (const QVector3D& p : base.basePoints)
        point("data", p);
    m_xml.endElement();
}

// Coordinates keep six significant digits, not six decimals: 123.4567 is written as 123.457.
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

// One value serves both the middle and the bottom radius.
void OrvoProjectSupportWriter::radii(float top, float mid)
{
    m_xml.startElement("radius");
    m_xml.attributeGeneral("top", double(top));
    m_xml.attributeGeneral("mid", double(mid));
    m_xml.attributeGeneral("bottom", double(mid));
    m_xml.endElement();
}

void OrvoProjectSupportWriter::attachShape(int bodyShape, const Bottom* bottom)
{
    const char* below = "";
    // The bottom head is tested first because `end` is then only the joint above it. A null
    // `bottom` leaves the name empty, as for bars.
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
