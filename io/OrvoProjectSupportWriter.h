#pragma once

#include "scene/OrvoSupportInstance.h"
#include "scene/OrvoSupportPoint.h"

#include <QHash>
#include <QList>

class OrvoProjectXmlWriter;

// Flattens the support chains of one instance into the project's `supports`
// element, one `support` per chain, and its base into `foundation`.
class OrvoProjectSupportWriter
{
public:
    explicit OrvoProjectSupportWriter(OrvoProjectXmlWriter& xml) : m_xml(xml) {}

    // Writes `supports` (and `foundation` when a base exists) for the list;
    // returns how many chains were skipped because a link was missing.
    int write(const SupportInstanceList& supports);

    // The head ratio stored for a head of radius `head` over a touch point of
    // radius `touch`: rounded, so a stored ratio reads back unchanged, and 5
    // where the touch radius gives no ratio.
    static int headType(float head, float touch);

private:
    // Where a chain ends below its body.
    struct Bottom
    {
        QVector3D point;
        QVector3D normal{0.0f, 0.0f, -1.0f};
        float length = 0.0f;
        bool grounded = false;
        spOrvoSupportPoint head;   // bottom head, when the chain ends on the model
        spOrvoSupportPoint touch;  // its touch point
        spOrvoSupportPoint end;    // what follows the body, if anything
    };

    // What one `support` element holds.
    enum class Kind { Head, HeadOnTray, Headless, Bar, Small };
    struct Element
    {
        Kind kind = Kind::Head;
        spOrvoSupportPoint lead;   // the head, the headless column or the bar
        spOrvoSupportPoint touch;  // the head's touch point
        spOrvoSupportPoint body;   // the column under the head, or the headless column
        Bottom bottom;
    };
    enum class Found { Nothing, Element, Incomplete };

    Found elementOf(const spOrvoSupportPoint& r, Element& e) const;
    Found headElement(const spOrvoSupportPoint& h, Element& e) const;
    bool bottomOf(const spOrvoSupportPoint& body, Bottom& bottom) const;
    void numberElements(const QList<Element>& elements);
    int labelOf(const spOrvoSupportPoint& r) const;

    void writeHeadSupport(const Element& e);
    void writeHeadOnTray(const Element& e);
    void writeHeadlessSupport(const Element& e);
    void writeBar(const spOrvoSupportPoint& bar, bool small);
    void writeFoundation(const OrvoSupportPoint& base);

    void point(const char* name, const QVector3D& v);
    void pair(const char* name, float top, float bottom);
    void radii(float top, float mid);
    void attachShape(int bodyShape, const Bottom* bottom);
    void textInt(const char* name, int value);
    void nextAndIndex(const Element& e);

    OrvoProjectXmlWriter& m_xml;
    // The number each column and bar is written under.
    QHash<const OrvoSupportPoint*, int> m_labels;
};
