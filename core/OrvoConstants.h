#pragma once

#include <QString>

// Program-wide string constants. Code compares against them by value
// (case-sensitive), so a copy of a value is as good as the constant itself.
namespace OrvoConst {

// Length-unit names: the "unit" attribute of AMF/3MF files and the unit
// string of every mesh and placed model.
extern const QString UnitFeet;
extern const QString UnitInch;
extern const QString UnitMeter;
extern const QString UnitMillimeter;
extern const QString UnitMicron;

// Placeholders of the per-layer G-code template (the "$" is part of the token).
extern const QString GcodeLayerNr;
extern const QString GcodeThickness;
extern const QString GcodeLiftHeight;
extern const QString GcodeLiftSpeed;
extern const QString GcodeCooldownTime;
extern const QString GcodeExposureTime;
extern const QString GcodeLedPower;

// Element names of the printer configuration, the task XML of a slice file
// and the printer section of a project file.
extern const QString XmlDevices;
extern const QString XmlDevice;
extern const QString XmlPrinter;
extern const QString XmlProfiles;
extern const QString XmlProfile;
extern const QString XmlSlice;
extern const QString XmlResin;
extern const QString XmlJob;
extern const QString XmlPrintModelType;
extern const QString XmlManufacturer;
extern const QString XmlName;
extern const QString XmlVersion;

// Attributes shared by several elements.
extern const QString AttrName;
extern const QString AttrHeight;
extern const QString AttrPrice;
extern const QString AttrThickness;

// Device attributes.
extern const QString AttrType;
extern const QString AttrWidth;
extern const QString AttrZ;
extern const QString AttrPixelSize;
extern const QString AttrRotation;

// Printer attributes.
extern const QString AttrIp;
extern const QString AttrSn;
extern const QString AttrAlias;

// Profile attributes ("visiable" is the stored spelling).
extern const QString AttrVisiable;
extern const QString AttrVisiableNew;

// Slice (exposure settings) attributes.
extern const QString AttrBottomLayers;
extern const QString AttrTransitionLayers;
extern const QString AttrExposure;
extern const QString AttrExposureBottom;
extern const QString AttrCooldown;
extern const QString AttrCooldownBottom;
extern const QString AttrCooldownPoint;
extern const QString AttrSpeed;
extern const QString AttrSpeedBottom;
extern const QString AttrHeightBottom;
extern const QString AttrAntiAliasingLevel;
extern const QString AttrAntiAliasingGreyLevel;
extern const QString AttrBlur;
extern const QString AttrCheckBlur;
extern const QString AttrShrinkIn;
extern const QString AttrShrinkOut;
extern const QString AttrShrinkInBottom;
extern const QString AttrShrinkOutBottom;
extern const QString AttrOffsetX;
extern const QString AttrOffsetY;
extern const QString AttrOffsetZ;
extern const QString AttrLedPower;

// Resin attributes.
extern const QString AttrDensity;
extern const QString AttrCurrency;

// Job attributes of the task XML ("volumn" is the stored spelling).
extern const QString AttrPreviewImage;
extern const QString AttrLayers;
extern const QString AttrTime;
extern const QString AttrVolumn;
extern const QString AttrWeight;
extern const QString AttrCheck;

// Support parameters kept per printer in the configuration.
extern const QString AttrDiameter;
extern const QString AttrHeadLength;
extern const QString AttrHeadType;
extern const QString AttrBaseType;
extern const QString AttrLiftHeight;
extern const QString AttrSpacing;
extern const QString AttrTouchpointSize;

// Fixed texts the configuration store puts into every support record.
extern const QString SupportTextSingle;
extern const QString SupportTextOctagon;

// Alias of the built-in virtual printer of every printer type.
extern const QString VirtualPrinterAlias;

// Endpoint hosts. They are deployment settings: override them at build time
// with -DKESTOVA_CLOUD_API_HOST=..., -DKESTOVA_WEB_SITE_HOST=... and
// -DKESTOVA_ACCOUNT_HOST=... and -DKESTOVA_STORAGE_HOST=... (host names only,
// no scheme).
extern const QString CloudApiHost;
extern const QString WebSiteHost;
extern const QString AccountHost;
extern const QString StorageHost;

// Full endpoint URLs: scheme + configured host + path. All use HTTPS; the
// legacy account login carries a password, so it never goes over plain HTTP.
extern const QString UrlPrinterConfigDownload;  // plain GET of the printer configuration
extern const QString UrlUpgradeCheck;
extern const QString UrlCloudPrinterList;
extern const QString UrlCloudLogin;
extern const QString UrlAccountLogin;
extern const QString UrlForgetPassword;
extern const QString UrlCreateAccount;
extern const QString UrlEditAccount;
extern const QString UrlSupport;
extern const QString UrlVersionNotes;
extern const QString UrlManualSupportEditHelp;

}  // namespace OrvoConst
