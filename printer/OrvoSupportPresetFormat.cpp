/*
 * Converts a support preset between the attributes of a Supports element and a SupportsParameter
 * record. Reading starts from the defaults and overwrites what the element covers; writing
 * collects name and text pairs first and then sets them one by one. The style, shape and factor
 * are not among the attributes, so a preset that is read back has their default values.
 */
#include "printer/OrvoSupportPresetFormat.h"

#include "core/OrvoConstants.h"
#include "printer/OrvoPrinterConfigDom.h"
#include "printer/OrvoPrinterConfigFormat.h"

#include <QList>
#include <QPair>

#include <algorithm>
#include <cmath>
#include <iterator>

using namespace OrvoConst;
using Format = OrvoPrinterConfigFormat;

namespace {

// A stored check state: 0 reads as unchecked, any other number as checked.
int readCheckState(const QDomElement& e, const QString& attr, int fallback)
{
    // A missing attribute keeps the fallback, while a stored 1 comes back as Qt::Checked, which is
    // 2.
    if (!e.hasAttribute(attr))
        return fallback;
    return Format::readInteger(e, attr) != 0 ? Qt::Checked : Qt::Unchecked;
}

}  // namespace

SupportsParameter OrvoSupportPresetFormat::defaults()
{
    SupportsParameter p;
    p._LiftHeight = 0.0f;
    p._Spacing = 4.0f;
    p._Diameter = 1.2f;
    p._HeadLength = 3.0f;
    p._TouchPointSize = 0.5f;
    p._SupportStyle = SupportTextSingle;
    p._SupportShape = SupportTextOctagon;
    p._Factor = 1.0f;
    p._Connection = Qt::Checked;
    p._Internal = Qt::Unchecked;
    return p;
}

SupportsParameter OrvoSupportPresetFormat::read(const QDomElement& s)
{
    SupportsParameter result = defaults();
    // A null element gives the plain defaults, whose spacing is 4 and not the 0 that marks a
    // missing preset.
    if (s.isNull())
        return result;
    result._LiftHeight = Format::readFloat(s, AttrLiftHeight);
    result._Spacing = Format::readFloat(s, AttrSpacing);
    result._Diameter = Format::readFloat(s, AttrDiameter);
    result._HeadLength = Format::readFloat(s, AttrHeadLength);
    result._TouchPointSize = Format::readFloat(s, AttrTouchpointSize);
    result._HeadType = s.attribute(AttrHeadType);
    result._BaseType = s.attribute(AttrBaseType);
    result._Connection = readCheckState(s, Format::ConnectiorAttr, result._Connection);
    result._Internal = readCheckState(s, Format::InternalAttr, result._Internal);
    return result;
}

bool OrvoSupportPresetFormat::write(QDomElement& s, const SupportsParameter& preset)
{
    QList<QPair<QString, QString>> values = {
        {AttrDiameter, Format::oneDecimalText(preset._Diameter)},
        {AttrHeadLength, Format::oneDecimalText(preset._HeadLength)},
    };
    // A touch point or lift height that is not above 0 is left out, so an older attribute stays.
    // Diameter, head length and spacing are put in the list whatever their value.
    if (preset._TouchPointSize > 0.0f)
        values.append({AttrTouchpointSize, Format::oneDecimalText(preset._TouchPointSize)});
    if (preset._LiftHeight > 0.0f)
        values.append({AttrLiftHeight, Format::shortestFloatText(preset._LiftHeight)});
    values.append({AttrSpacing, Format::oneDecimalText(preset._Spacing)});
    if (!preset._HeadType.isEmpty())
        values.append({AttrHeadType, preset._HeadType});
    if (!preset._BaseType.isEmpty())
        values.append({AttrBaseType, preset._BaseType});
    values.append({Format::ConnectiorAttr, Format::integerText(preset._Connection)});
    values.append({Format::InternalAttr, Format::integerText(preset._Internal)});
    bool changed = false;
    for (const auto& [name, text] : values) {
        // The call comes before the flag is looked at, so later attributes are still set after one
        // has changed.
        if (OrvoPrinterConfigDom::setAttribute(s, name, text))
            changed = true;
    }
    return changed;
}

bool OrvoSupportPresetFormat::finiteValues(const SupportsParameter& p)
{
    // The factor is checked too, although write does not store it.
    const float values[] = {p._LiftHeight, p._Spacing, p._Diameter, p._HeadLength, p._TouchPointSize, p._Factor};
    return std::all_of(std::begin(values), std::end(values), [](float v) { return std::isfinite(v); });
}
