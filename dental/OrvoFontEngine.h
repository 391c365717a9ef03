#pragma once

#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QVector2D>
#include <QVector3D>

#include <cstdint>

struct FT_LibraryRec_;
struct FT_FaceRec_;
struct FT_Vector_;

// One scalable font face read through FreeType at 16 pixels per em, handing
// out each character's outline as flattened closed contours in pixels. Each
// engine owns its own FreeType library, so an engine belongs to one thread.
class OrvoFontEngine
{
public:
    using IndexList = QList<std::uint32_t>;

    struct Glyph
    {
        float width = 0.0f;
        float height = 0.0f;
        QVector2D horizontalBearing;
        float horizontalAdvance = 0.0f;
        QVector2D verticalBearing;
        float verticalAdvance = 0.0f;
        QList<QVector3D> points;
        QList<IndexList> contours;
    };

    // The state of one outline decomposition, shared by the four callbacks.
    struct ContourCollector
    {
        QSharedPointer<IndexList> currentContour;
        QSharedPointer<QList<QVector3D>> points;
        QList<QSharedPointer<IndexList>> contours;
        QVector3D lastRawPoint;
        int segmentsPerCurve = kSegmentsPerCurve;

        void addContourPoint(const QVector3D& raw);
        void closeContour();
    };

    static constexpr int kPixelSize = 16;
    static constexpr int kSegmentsPerCurve = 10;

    OrvoFontEngine();
    ~OrvoFontEngine();
    OrvoFontEngine(const OrvoFontEngine&) = delete;
    OrvoFontEngine& operator=(const OrvoFontEngine&) = delete;

    bool loadFace(const QString& path, int faceIndex);
    bool hasFace() const { return m_face != nullptr; }
    // An empty glyph when the character cannot be loaded or has no outline.
    Glyph glyph(unsigned int charCode) const;

    // Outline decomposition callbacks; user is the ContourCollector.
    static int moveTo(const FT_Vector_* to, void* user);
    static int lineTo(const FT_Vector_* to, void* user);
    static int conicTo(const FT_Vector_* control, const FT_Vector_* to, void* user);
    static int cubicTo(const FT_Vector_* control1, const FT_Vector_* control2, const FT_Vector_* to, void* user);

private:
    FT_LibraryRec_* m_library = nullptr;
    FT_FaceRec_* m_face = nullptr;
};
