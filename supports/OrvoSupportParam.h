#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <atomic>

// The one current set of support parameters, with the option tables the
// support panels show and the panels that want to hear of changes.
//
// Values are atomics: the GUI thread writes them while a generation run on the
// worker reads them; a run takes one snapshot so that it sees one consistent
// set. Delegates are registered, notified and cleared on the GUI thread only.
class OrvoSupportParam : public QObject
{
public:
    class OrvoSupportParamDelegate
    {
    public:
        virtual void updateUIParam() = 0;

    protected:
        ~OrvoSupportParamDelegate() = default;
    };

    // All values at one moment.
    struct Snapshot
    {
        int pattern;
        int headShape;
        int baseType;
        int mode;
        float liftHeight;
        float overhangCosine;
        float headRatio;
        float spacing;
        float touchRadius;
        float headLength;
        float bodyRadius;
        float tiltAngle;
        float baseThickness;
        bool connection;
        bool littleSupport;
        bool internalSupport;
    };

    static OrvoSupportParam* instance();

    int pattern() const { return m_pattern.load(); }
    int headShape() const { return m_headShape.load(); }
    int baseType() const { return m_baseType.load(); }
    int mode() const { return m_mode.load(); }
    float liftHeight() const { return m_liftHeight.load(); }
    float headRatio() const { return m_headRatio.load(); }
    float spacing() const { return m_spacing.load(); }
    float touchRadius() const { return m_touchRadius.load(); }
    float headLength() const { return m_headLength.load(); }
    float bodyRadius() const { return m_bodyRadius.load(); }
    float tiltAngle() const { return m_tiltAngle.load(); }
    float baseThickness() const { return m_baseThickness.load(); }
    bool connection() const { return m_connection.load(); }
    bool littleSupport() const { return m_littleSupport.load(); }
    bool internalSupport() const { return m_internalSupport.load(); }
    Snapshot snapshot() const;

    // A text in none of the tables is ignored: nothing stored, no delegate told.
    // So is a size that is not a finite number or out of its range: sizes,
    // lift height and base thickness below 0, a spacing of 0 or less, a head
    // ratio outside 0..1 and a tilt of 90 degrees or more either way.
    void setPattern(int pattern, bool notify);
    void setPatternByText(const QString& text, bool notify);
    void setHeadShape(int shape);
    void setHeadShapeByText(const QString& text);
    void setBaseType(int type);
    void setBaseTypeByText(const QString& text, bool notify);
    void setMode(int mode);
    void setModeByText(const QString& text);
    void setLiftHeight(float height);
    void setHeadRatio(float ratio, bool notify);
    // The text read as a decimal number; a text that is not one gives 0.
    void setHeadRatioByText(const QString& text, bool notify);
    void setSpacing(float spacing, bool notify);
    void setTouchRadius(float radius, bool notify);
    void setHeadLength(float length, bool notify);
    void setBodyRadius(float radius, bool notify);
    void setTiltAngle(float angle, bool notify);
    void setBaseThickness(float thickness, bool notify);
    void setConnection(bool connection);
    void setLittleSupport(bool little);
    void setInternalSupport(bool internal);

    QStringList patternNames() const { return m_patternNames.values(); }
    QStringList headShapeNames() const { return m_headShapeNames.values(); }
    QStringList baseTypeNames() const { return m_baseTypeNames.values(); }
    QString patternName(int code) const { return m_patternNames.value(code); }
    QString baseTypeName(int code) const { return m_baseTypeNames.value(code); }
    QMap<int, QString> modeTable() const { return m_modeNames; }
    QMap<QString, QString> headRatioTable() const { return m_headRatioTable; }

    void addDelegate(OrvoSupportParamDelegate* delegate) { m_delegates.append(delegate); }
    void clearDelegates() { m_delegates.clear(); }
    void notifyDelegates();

    // Cosine between a surface normal and straight down from which a point
    // needs a support.
    const float overhangCosine = 0.5f;

private:
    OrvoSupportParam();
    void notifyIf(bool notify);
    // Stores the value when it is valid; false (nothing stored) otherwise.
    static bool storeIf(std::atomic<float>& member, float value, bool valid, const char* name);
    // Code of the first entry whose text equals the text; -1 when none does.
    static int codeOf(const QMap<int, QString>& table, const QString& text);

    QMap<QString, QString> m_headRatioTable;
    QMap<int, QString> m_patternNames;
    QMap<int, QString> m_headShapeNames;
    QMap<int, QString> m_baseTypeNames;
    QMap<int, QString> m_modeNames;
    std::atomic<int> m_pattern{1};
    std::atomic<int> m_headShape{2};
    std::atomic<int> m_baseType{2};
    // Normal mode and the one-click lift height until a panel sets them.
    std::atomic<int> m_mode{0};
    std::atomic<float> m_liftHeight{5.0f};
    std::atomic<float> m_headRatio{0.5f};
    std::atomic<float> m_spacing{4.8f};
    std::atomic<float> m_touchRadius{0.5f};
    std::atomic<float> m_headLength{1.8f};
    std::atomic<float> m_bodyRadius{1.0f};
    std::atomic<float> m_tiltAngle{0.0f};
    std::atomic<float> m_baseThickness{1.0f};
    std::atomic<bool> m_connection{true};
    std::atomic<bool> m_littleSupport{false};
    std::atomic<bool> m_internalSupport{false};
    QList<OrvoSupportParamDelegate*> m_delegates;
};
