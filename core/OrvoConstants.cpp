/*
 * Defines the string constants that the header declares and builds the endpoint URLs from four
 * host macros. Including that header gives these const objects external linkage; without it each
 * would be private to this translation unit and other files would fail to link. The hosts are
 * fixed at compile time, while the strings are set up during static initialisation, from top to
 * bottom. A static initialiser in another translation unit may run earlier, so it must not read
 * them.
 */
#include "core/OrvoConstants.h"

#ifndef KESTOVA_CLOUD_API_HOST
// An override must expand to a quoted string literal, quotes included, because QStringLiteral
// further down puts a prefix on the literal itself.
#define KESTOVA_CLOUD_API_HOST "api.orvo-cloud.com"
#endif
#ifndef KESTOVA_WEB_SITE_HOST
// Six of the URLs below are built on this host, so one override moves them together.
#define KESTOVA_WEB_SITE_HOST "www.orvo3d.com"
#endif
#ifndef KESTOVA_ACCOUNT_HOST
// Among the URLs only UrlAccountLogin uses this host; UrlCloudLogin goes to the API host, so the
// two logins move separately.
#define KESTOVA_ACCOUNT_HOST "account.orvo3d.com"
#endif
#ifndef KESTOVA_STORAGE_HOST
// Overriding the API host leaves the printer configuration download where it is, since that URL is
// built on this one.
#define KESTOVA_STORAGE_HOST "storage.orvo-cloud.com"
#endif

namespace OrvoConst {

namespace {
// Joins the parts with no separator, so the path must bring its leading slash and the host must
// not end in one. QLatin1String turns each byte into one character, so both must be plain ASCII:
// an accented letter in UTF-8 would become two wrong characters.
QString httpsUrl(const char* host, const char* path)
{
    return QStringLiteral("https://") + QLatin1String(host) + QLatin1String(path);
}
}  // namespace

const QString UnitFeet = QStringLiteral("feet");
const QString UnitInch = QStringLiteral("inch");
const QString UnitMeter = QStringLiteral("meter");
const QString UnitMillimeter = QStringLiteral("millimeter");
const QString UnitMicron = QStringLiteral("micron");

// No token is the beginning of another ($LiftHeight and $LiftSpeed part after $Lift), so they can
// be replaced one by one in any order.
const QString GcodeLayerNr = QStringLiteral("$LayerNr");
const QString GcodeThickness = QStringLiteral("$Thickness");
const QString GcodeLiftHeight = QStringLiteral("$LiftHeight");
const QString GcodeLiftSpeed = QStringLiteral("$LiftSpeed");
const QString GcodeCooldownTime = QStringLiteral("$CooldownTime");
const QString GcodeExposureTime = QStringLiteral("$ExposureTime");
const QString GcodeLedPower = QStringLiteral("$LedPower");

const QString XmlDevices = QStringLiteral("Devices");
const QString XmlDevice = QStringLiteral("Device");
const QString XmlPrinter = QStringLiteral("Printer");
const QString XmlProfiles = QStringLiteral("Profiles");
const QString XmlProfile = QStringLiteral("Profile");
const QString XmlSlice = QStringLiteral("Slice");
const QString XmlResin = QStringLiteral("Resin");
const QString XmlJob = QStringLiteral("Job");
const QString XmlPrintModelType = QStringLiteral("PrintModelType");
const QString XmlManufacturer = QStringLiteral("Manufacturer");
// Differs from AttrName only in its capital letter, so the two are not interchangeable in a
// case-sensitive lookup.
const QString XmlName = QStringLiteral("Name");
const QString XmlVersion = QStringLiteral("version");

const QString AttrName = QStringLiteral("name");
const QString AttrHeight = QStringLiteral("height");
const QString AttrPrice = QStringLiteral("price");
const QString AttrThickness = QStringLiteral("thickness");

const QString AttrType = QStringLiteral("type");
const QString AttrWidth = QStringLiteral("width");
const QString AttrZ = QStringLiteral("z");
const QString AttrPixelSize = QStringLiteral("pixel_size");
const QString AttrRotation = QStringLiteral("rotation");

const QString AttrIp = QStringLiteral("ip");
const QString AttrSn = QStringLiteral("sn");
const QString AttrAlias = QStringLiteral("alias");

const QString AttrVisiable = QStringLiteral("visiable");
const QString AttrVisiableNew = QStringLiteral("visiable_new");

const QString AttrBottomLayers = QStringLiteral("bottom_layers");
const QString AttrTransitionLayers = QStringLiteral("transition_layers");
// This name is also the start of exposure_bottom, and cooldown and speed have the same kind of
// pair, so match whole names and not prefixes.
const QString AttrExposure = QStringLiteral("exposure");
const QString AttrExposureBottom = QStringLiteral("exposure_bottom");
const QString AttrCooldown = QStringLiteral("cooldown");
const QString AttrCooldownBottom = QStringLiteral("cooldown_bottom");
const QString AttrCooldownPoint = QStringLiteral("cooldown_point");
const QString AttrSpeed = QStringLiteral("speed");
const QString AttrSpeedBottom = QStringLiteral("speed_bottom");
const QString AttrHeightBottom = QStringLiteral("height_bottom");
const QString AttrAntiAliasingLevel = QStringLiteral("anti_aliasing_level");
const QString AttrAntiAliasingGreyLevel = QStringLiteral("anti_aliasing_grey_level");
const QString AttrBlur = QStringLiteral("blur");
const QString AttrCheckBlur = QStringLiteral("check_blur");
const QString AttrShrinkIn = QStringLiteral("shrink_in");
const QString AttrShrinkOut = QStringLiteral("shrink_out");
const QString AttrShrinkInBottom = QStringLiteral("shrink_in_bottom");
const QString AttrShrinkOutBottom = QStringLiteral("shrink_out_bottom");
const QString AttrOffsetX = QStringLiteral("offset_x");
const QString AttrOffsetY = QStringLiteral("offset_y");
const QString AttrOffsetZ = QStringLiteral("offset_z");
const QString AttrLedPower = QStringLiteral("led_power");

const QString AttrDensity = QStringLiteral("density");
const QString AttrCurrency = QStringLiteral("currency");

// Camel case, unlike the snake-case names around it; a respelled constant would no longer match
// files that carry this name.
const QString AttrPreviewImage = QStringLiteral("previewImage");
const QString AttrLayers = QStringLiteral("layers");
const QString AttrTime = QStringLiteral("time");
const QString AttrVolumn = QStringLiteral("volumn");
const QString AttrWeight = QStringLiteral("weight");
const QString AttrCheck = QStringLiteral("check");

const QString AttrDiameter = QStringLiteral("diameter");
const QString AttrHeadLength = QStringLiteral("head_length");
const QString AttrHeadType = QStringLiteral("head_type");
const QString AttrBaseType = QStringLiteral("base_type");
const QString AttrLiftHeight = QStringLiteral("lift_height");
const QString AttrSpacing = QStringLiteral("spacing");
const QString AttrTouchpointSize = QStringLiteral("touchpoint_size");

const QString SupportTextSingle = QStringLiteral("Single");
const QString SupportTextOctagon = QStringLiteral("Octagon");

// Not passed through tr(), so the alias is the same text in every interface language.
const QString VirtualPrinterAlias = QStringLiteral("Virtual Printer");

// These bare hosts expand the same macros as the URLs below, so a host and its URLs cannot
// disagree.
const QString CloudApiHost = QStringLiteral(KESTOVA_CLOUD_API_HOST);
const QString WebSiteHost = QStringLiteral(KESTOVA_WEB_SITE_HOST);
const QString AccountHost = QStringLiteral(KESTOVA_ACCOUNT_HOST);
const QString StorageHost = QStringLiteral(KESTOVA_STORAGE_HOST);

const QString UrlPrinterConfigDownload =
    httpsUrl(KESTOVA_STORAGE_HOST, "/printer-config/PrinterConfigNew2023.xml");
const QString UrlUpgradeCheck = httpsUrl(KESTOVA_CLOUD_API_HOST, "/v1/upper-software/upgrade");
const QString UrlCloudPrinterList = httpsUrl(KESTOVA_CLOUD_API_HOST, "/cloud/printer/getlist");
const QString UrlCloudLogin = httpsUrl(KESTOVA_CLOUD_API_HOST, "/cloud/account/login");
const QString UrlAccountLogin = httpsUrl(KESTOVA_ACCOUNT_HOST, "/customer/login");
const QString UrlForgetPassword = httpsUrl(KESTOVA_WEB_SITE_HOST, "/en_us/member/forget-password.php");
const QString UrlCreateAccount = httpsUrl(KESTOVA_WEB_SITE_HOST, "/customer/account/create/");
const QString UrlEditAccount = httpsUrl(KESTOVA_WEB_SITE_HOST, "/customer/account/edit/");
const QString UrlSupport = httpsUrl(KESTOVA_WEB_SITE_HOST, "/en_us/support/support_orvo_vevazavi/");
const QString UrlVersionNotes = httpsUrl(KESTOVA_WEB_SITE_HOST, "/en_us/page/orvo_vevazavi_version_notes/");
// The part after # is a fragment: a browser uses it to jump within the page and does not send it
// to the server.
const QString UrlManualSupportEditHelp =
    httpsUrl(KESTOVA_WEB_SITE_HOST, "/us_en/support/support_using_orvo_dental/#manual_edit");

}  // namespace OrvoConst
