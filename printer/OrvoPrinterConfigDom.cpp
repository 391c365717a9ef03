/*
 * Finds and edits elements of the printer configuration tree, which nests devices, printers,
 * manufacturers, profile lists, profiles and their Slice. The find methods share firstChildWith(),
 * which looks at direct children only, so a caller descends one level at a time. A QDomElement is
 * a handle to a node in the tree, so an edit through a returned element changes the document
 * itself.
 */
#include "printer/OrvoPrinterConfigDom.h"

#include "core/OrvoConstants.h"
#include "printer/OrvoPrinterConfigFormat.h"

using namespace OrvoConst;
using Format = OrvoPrinterConfigFormat;

QList<QDomElement> OrvoPrinterConfigDom::childElements(const QDomElement& parent, const QString& tag)
{
    QList<QDomElement> result;
    for (QDomElement c = parent.firstChildElement(tag); !c.isNull(); c = c.nextSiblingElement(tag))
        result.append(c);
    return result;
}

namespace {

QDomElement firstChildWith(const QDomElement& parent, const QString& tag, const QString& attr,
                           const QString& value)
{
    for (QDomElement c = parent.firstChildElement(tag); !c.isNull(); c = c.nextSiblingElement(tag)) {
        // attribute() gives an empty string for a missing attribute, so an empty value also
        // matches a child that lacks it, such as a manufacturer without a name.
        if (c.attribute(attr) == value)
            return c;
    }
    return QDomElement();
}

}  // namespace

QDomElement OrvoPrinterConfigDom::findDevice(const QDomElement& root, const QString& type)
{
    return firstChildWith(root, XmlDevice, AttrType, type);
}

QDomElement OrvoPrinterConfigDom::findPrinter(const QDomElement& device, const QString& sn)
{
    return firstChildWith(device, XmlPrinter, AttrSn, sn);
}

QDomElement OrvoPrinterConfigDom::findManufacturer(const QDomElement& printer, const QString& name)
{
    return firstChildWith(printer, QString(), AttrName, name);
}

QDomElement OrvoPrinterConfigDom::findCompany(const QDomElement& printer, const QString& name)
{
    return firstChildWith(printer, Format::CompanyTag, AttrName, name);
}

QDomElement OrvoPrinterConfigDom::profileList(const QDomElement& parent)
{
    // In the old layout the list itself stands where a manufacturer would.
    if (parent.tagName() == XmlProfiles)
        return parent;
    return parent.firstChildElement(XmlProfiles);
}

QDomElement OrvoPrinterConfigDom::ensureProfileList(QDomDocument& doc, QDomElement& manufacturer)
{
    // An old-layout list that stands as the manufacturer is returned here as it is, so no second
    // list is nested inside it.
    QDomElement list = profileList(manufacturer);
    if (list.isNull())
        list = manufacturer.appendChild(doc.createElement(XmlProfiles)).toElement();
    return list;
}

QDomElement OrvoPrinterConfigDom::findProfile(const QDomElement& list, const QString& name)
{
    return firstChildWith(list, XmlProfile, AttrName, name);
}

QSet<QString> OrvoPrinterConfigDom::profileNames(const QDomElement& list)
{
    QSet<QString> names;
    for (QDomElement p = list.firstChildElement(XmlProfile); !p.isNull(); p = p.nextSiblingElement(XmlProfile))
        names.insert(p.attribute(AttrName));
    return names;
}

QDomElement OrvoPrinterConfigDom::sliceOf(const QDomElement& profile)
{
    return profile.lastChildElement(XmlSlice);
}

bool OrvoPrinterConfigDom::setAttribute(QDomElement& e, const QString& name, const QString& value)
{
    // An absent attribute also reads as empty text, hence hasAttribute(): setting an empty value
    // on an element without the attribute adds it and counts as a change.
    if (e.hasAttribute(name) && e.attribute(name) == value)
        return false;
    e.setAttribute(name, value);
    return true;
}

QDomElement OrvoPrinterConfigDom::profileCopy(QDomDocument& doc, const QDomElement& source, const QString& visible)
{
    QDomElement copy = doc.createElement(XmlProfile);
    copy.setAttribute(AttrName, source.attribute(AttrName));
    copy.setAttribute(AttrVisiable, visible);
    QDomElement slice = doc.createElement(XmlSlice);
    const QDomElement from = sliceOf(source);
    for (const QString& attr : Format::sliceAttributeNames()) {
        // A value the source lacks stays absent, so the reader's fallback applies to the copy as
        // it does to the source. A source without a Slice gives a null element here, and the copy
        // gets an empty Slice.
        if (from.hasAttribute(attr))
            slice.setAttribute(attr, from.attribute(attr));
    }
    copy.appendChild(slice);
    return copy;
}

QString OrvoPrinterConfigDom::sourceVisibility(const QDomElement& source)
{
    // Only absence gives "1"; a present but empty value is passed on as it is, and the reader
    // takes that as hidden.
    return source.hasAttribute(AttrVisiable) ? source.attribute(AttrVisiable) : QStringLiteral("1");
}
