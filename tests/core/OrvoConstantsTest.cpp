/*
 * Pins the text of shared constants, so that an accidental change shows up as a failing test. Each
 * table pairs the address of a constant with the literal expected for it, and the tests loop over
 * the tables and print the entry that differs. Names are compared exactly, units also against
 * near-miss spellings, and service addresses are split by QUrl to check scheme and host, with the
 * ending checked on the raw text.
 */
#include "core/OrvoConstants.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Refers to the constant by address because the table below is filled before main runs. Taking an
// address works even if the QString is not constructed yet, whereas a copy would depend on the
// order of static initialisation.
struct Named
{
    const QString* constant;
    const char* value;
};

// Values written into files and requests; a changed value breaks stored files.
const Named kFileValues[] = {
    {&OrvoConst::UnitFeet, "feet"},
    {&OrvoConst::UnitInch, "inch"},
    {&OrvoConst::UnitMeter, "meter"},
    {&OrvoConst::UnitMillimeter, "millimeter"},
    {&OrvoConst::UnitMicron, "micron"},
    {&OrvoConst::GcodeLayerNr, "$LayerNr"},
    {&OrvoConst::GcodeThickness, "$Thickness"},
    {&OrvoConst::GcodeLiftHeight, "$LiftHeight"},
    {&OrvoConst::GcodeLiftSpeed, "$LiftSpeed"},
    {&OrvoConst::GcodeCooldownTime, "$CooldownTime"},
    {&OrvoConst::GcodeExposureTime, "$ExposureTime"},
    {&OrvoConst::GcodeLedPower, "$LedPower"},
    {&OrvoConst::XmlDevices, "Devices"},
    {&OrvoConst::XmlDevice, "Device"},
    {&OrvoConst::XmlPrinter, "Printer"},
    {&OrvoConst::XmlProfiles, "Profiles"},
    {&OrvoConst::XmlProfile, "Profile"},
    {&OrvoConst::XmlSlice, "Slice"},
    {&OrvoConst::XmlResin, "Resin"},
    {&OrvoConst::XmlJob, "Job"},
    {&OrvoConst::XmlPrintModelType, "PrintModelType"},
    {&OrvoConst::XmlManufacturer, "Manufacturer"},
    {&OrvoConst::XmlName, "Name"},
    {&OrvoConst::XmlVersion, "version"},
    {&OrvoConst::AttrName, "name"},
    {&OrvoConst::AttrHeight, "height"},
    {&OrvoConst::AttrPrice, "price"},
    {&OrvoConst::AttrThickness, "thickness"},
    {&OrvoConst::AttrType, "type"},
    {&OrvoConst::AttrWidth, "width"},
    {&OrvoConst::AttrZ, "z"},
    {&OrvoConst::AttrPixelSize, "pixel_size"},
    {&OrvoConst::AttrRotation, "rotation"},
    {&OrvoConst::AttrIp, "ip"},
    {&OrvoConst::AttrSn, "sn"},
    {&OrvoConst::AttrAlias, "alias"},
    {&OrvoConst::AttrVisiable, "visiable"},
    {&OrvoConst::AttrVisiableNew, "visiable_new"},
    {&OrvoConst::AttrBottomLayers, "bottom_layers"},
    {&OrvoConst::AttrTransitionLayers, "transition_layers"},
    {&OrvoConst::AttrExposure, "exposure"},
    {&OrvoConst::AttrExposureBottom, "exposure_bottom"},
    {&OrvoConst::AttrCooldown, "cooldown"},
    {&OrvoConst::AttrCooldownBottom, "cooldown_bottom"},
    {&OrvoConst::AttrCooldownPoint, "cooldown_point"},
    {&OrvoConst::AttrSpeed, "speed"},
    {&OrvoConst::AttrSpeedBottom, "speed_bottom"},
    {&OrvoConst::AttrHeightBottom, "height_bottom"},
    {&OrvoConst::AttrAntiAliasingLevel, "anti_aliasing_level"},
    {&OrvoConst::AttrAntiAliasingGreyLevel, "anti_aliasing_grey_level"},
    {&OrvoConst::AttrBlur, "blur"},
    {&OrvoConst::AttrCheckBlur, "check_blur"},
    {&OrvoConst::AttrShrinkIn, "shrink_in"},
    {&OrvoConst::AttrShrinkOut, "shrink_out"},
    {&OrvoConst::AttrShrinkInBottom, "shrink_in_bottom"},
    {&OrvoConst::AttrShrinkOutBottom, "shrink_out_bottom"},
    {&OrvoConst::AttrOffsetX, "offset_x"},
    {&OrvoConst::AttrOffsetY, "offset_y"},
    {&OrvoConst::AttrOffsetZ, "offset_z"},
    {&OrvoConst::AttrLedPower, "led_power"},
    {&OrvoConst::AttrDensity, "density"},
    {&OrvoConst::AttrCurrency, "currency"},
    {&OrvoConst::AttrPreviewImage, "previewImage"},
    {&OrvoConst::AttrLayers, "layers"},
    {&OrvoConst::AttrTime, "time"},
    {&OrvoConst::AttrVolumn, "volumn"},
    {&OrvoConst::AttrWeight, "weight"},
    {&OrvoConst::AttrCheck, "check"},
    {&OrvoConst::AttrDiameter, "diameter"},
    {&OrvoConst::AttrHeadLength, "head_length"},
    {&OrvoConst::AttrHeadType, "head_type"},
    {&OrvoConst::AttrBaseType, "base_type"},
    {&OrvoConst::AttrLiftHeight, "lift_height"},
    {&OrvoConst::AttrSpacing, "spacing"},
    {&OrvoConst::AttrTouchpointSize, "touchpoint_size"},
    {&OrvoConst::SupportTextSingle, "Single"},
    {&OrvoConst::SupportTextOctagon, "Octagon"},
    {&OrvoConst::VirtualPrinterAlias, "Virtual Printer"},
};

// The exact spelling counts, including visiable and volumn: these names are part of the stored
// format, so tidying one in the constant must fail here. A new stored constant needs its own row,
// as nothing else adds it to the check.
TEST(OrvoConstants, StoredValuesAreExact)
{
    // The literals are decoded as Latin-1, so an expected value outside that character set would
    // need another conversion.
    for (const Named& entry : kFileValues)
        EXPECT_EQ(*entry.constant, QString::fromLatin1(entry.value)) << entry.value;
}

TEST(OrvoConstants, UnitComparisonIsCaseSensitive)
{
    const QString units[] = {OrvoConst::UnitFeet, OrvoConst::UnitInch, OrvoConst::UnitMeter,
                             OrvoConst::UnitMillimeter, OrvoConst::UnitMicron};
    // Three foreign spellings are held against five units, fifteen comparisons in all.
    // "Millimeter" differs from the real value only in its first letter, and "mm" shows that the
    // abbreviation is not a unit name.
    for (const QString& other : {QStringLiteral("Millimeter"), QStringLiteral("mm"), QStringLiteral("MILLIMETER")})
        for (const QString& unit : units)
            EXPECT_NE(unit, other) << qPrintable(other);
}

// Names the host constant that a URL has to use, so a row fails when an endpoint moves to a
// different host even though its path stays the same.
struct Endpoint
{
    const QString* url;
    const QString* host;
    const char* path;
};

TEST(OrvoConstants, EveryEndpointIsHttpsOnItsHost)
{
    using namespace OrvoConst;
    const Endpoint endpoints[] = {
        {&UrlPrinterConfigDownload, &StorageHost, "/printer-config/PrinterConfigNew2023.xml"},
        {&UrlUpgradeCheck, &CloudApiHost, "/v1/upper-software/upgrade"},
        {&UrlCloudPrinterList, &CloudApiHost, "/cloud/printer/getlist"},
        {&UrlCloudLogin, &CloudApiHost, "/cloud/account/login"},
        {&UrlAccountLogin, &AccountHost, "/customer/login"},
        {&UrlForgetPassword, &WebSiteHost, "/en_us/member/forget-password.php"},
        {&UrlCreateAccount, &WebSiteHost, "/customer/account/create/"},
        {&UrlEditAccount, &WebSiteHost, "/customer/account/edit/"},
        {&UrlSupport, &WebSiteHost, "/en_us/support/support_orvo_vevazavi/"},
        {&UrlVersionNotes, &WebSiteHost, "/en_us/page/orvo_vevazavi_version_notes/"},
        {&UrlManualSupportEditHelp, &WebSiteHost, "/us_en/support/support_using_orvo_dental/#manual_edit"},
    };
    for (const Endpoint& endpoint : endpoints) {
        const QUrl url(*endpoint.url);
        // Stops the test at once, because an invalid QUrl has empty parts and the checks below
        // would only add misleading failures.
        ASSERT_TRUE(url.isValid()) << qPrintable(*endpoint.url);
        EXPECT_EQ(url.scheme(), QStringLiteral("https")) << qPrintable(*endpoint.url);
        // QUrl gives the host in lower case without scheme or port, so the host constants must be
        // written in that form.
        EXPECT_EQ(url.host(), *endpoint.host) << qPrintable(*endpoint.url);
        // Works on the raw string rather than on url.path(), which would drop a fragment such as
        // the "#manual_edit" of the last row.
        EXPECT_TRUE(endpoint.url->endsWith(QLatin1String(endpoint.path))) << qPrintable(*endpoint.url);
    }
    // Shows that the '#' is parsed as a separator, so the anchor arrives as a fragment and not as
    // part of the path.
    EXPECT_EQ(QUrl(UrlManualSupportEditHelp).fragment(), QStringLiteral("manual_edit"));
}

}  // namespace
