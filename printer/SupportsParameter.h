#pragma once

#include <QMetaType>
#include <QString>

// A support preset as the support panel and the configuration store exchange
// it. A record whose _Spacing is 0 means that no preset is stored.
struct SupportsParameter
{
    float _LiftHeight = 0.0f;
    float _Spacing = 0.0f;
    float _Diameter = 0.0f;
    float _HeadLength = 0.0f;
    float _TouchPointSize = 0.0f;
    QString _SupportStyle;
    QString _SupportShape;
    QString _HeadType;
    QString _BaseType;
    float _Factor = 0.0f;  // carried along, never stored
    int _Connection = 0;   // check state: 0 unchecked, 2 checked
    int _Internal = 0;     // check state: 0 unchecked, 2 checked
};

Q_DECLARE_METATYPE(SupportsParameter)
