// The five translation catalogues against the code as it stands: lupdate
// reads the sources into a copy of each catalogue, and every entry that is
// new or unfinished there is named, so a change that adds a text adds its
// translations with it. Translations keep their source's placeholders.
#include "common/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

namespace {

// Runs lupdate on a temporary copy of one catalogue, then reads the resulting XML message by
// message. These names are the test's parameters, so each language passes or fails by itself. An
// entry without a finished translation is listed for the failure message, and the others go on to
// the placeholder comparison. The catalogue in the source tree is only read, since lupdate is
// given the copy to write.
const char* const kCatalogues[] = {"zh_CN", "es_ES", "ru_RU", "ge_GE", "tr_TR"};

// Relative names, which work because lupdate runs in the source folder. Texts in a folder left out
// here count as gone from the code.
QStringList sourceFolders()
{
    return {"app",    "core",         "io",      "instances", "slicing", "supports", "supportedit",
            "boolOperation", "network", "dental", "view",      "printer", "scene"};
}

// A set, so order and repetition do not matter: "%1 of %2" and "%2: %1" both give {%1, %2}.
QSet<QString> placeholdersOf(const QString& text)
{
    QSet<QString> found;
    static const QRegularExpression placeholder(QStringLiteral("%(\\d+|n|u)"));
    for (auto it = placeholder.globalMatch(text); it.hasNext();)
        found.insert(it.next().captured(0));
    return found;
}

class TranslationCatalogues : public ::testing::TestWithParam<const char*> {};

TEST_P(TranslationCatalogues, TranslateEveryTextOfTheCode)
{
    const QString source = TestEnvironment::sourceDir();
    const QString copy = TestEnvironment::makeTempDir() + QLatin1Char('/') + QLatin1String(GetParam()) + ".ts";
    ASSERT_TRUE(QFile::copy(source + "/resources/translations/" + GetParam() + ".ts", copy));
    QProcess lupdate;
    lupdate.setWorkingDirectory(source);
    // Dropping obsolete entries keeps texts that have left the code out of the checks below.
    lupdate.start(QStringLiteral(KESTOVA_LUPDATE), QStringList{"-silent", "-no-obsolete", "-locations", "none",
                                                               "-recursive"} + sourceFolders() +
                                                       QStringList{"-ts", copy});
    // Also false when the program could not be started, so the exit code is read only after a real
    // run.
    ASSERT_TRUE(lupdate.waitForFinished(120000));
    ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();

    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(&file));
    QStringList unfinished;
    QStringList placeholders;
    const QDomNodeList contexts = doc.elementsByTagName(QStringLiteral("context"));
    for (int c = 0; c < contexts.size(); ++c) {
        const QDomElement context = contexts.at(c).toElement();
        const QString name = context.firstChildElement(QStringLiteral("name")).text();
        for (QDomElement m = context.firstChildElement(QStringLiteral("message")); !m.isNull();
             m = m.nextSiblingElement(QStringLiteral("message"))) {
            const QString text = m.firstChildElement(QStringLiteral("source")).text();
            const QDomElement translation = m.firstChildElement(QStringLiteral("translation"));
            const QString entry = name + QStringLiteral(": \"") + text + QLatin1Char('"');
            // An empty translation counts as missing even without the unfinished mark. The entry
            // is then skipped, so it is not reported a second time for its placeholders.
            if (translation.attribute(QStringLiteral("type")) == QLatin1String("unfinished")
                || translation.text().isEmpty()) {
                unfinished << entry;
                continue;
            }
            // For a message with plural forms, text() joins the forms, so their placeholders are
            // compared together.
            if (placeholdersOf(translation.text()) != placeholdersOf(text))
                placeholders << entry + QStringLiteral(" -> \"") + translation.text() + QLatin1Char('"');
        }
    }
    EXPECT_TRUE(unfinished.isEmpty()) << unfinished.size() << " entries to translate in " << GetParam()
                                      << ".ts (scripts/update-translations.sh adds them):\n"
                                      << unfinished.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(placeholders.isEmpty()) << "placeholders differ:\n" << placeholders.join(QLatin1Char('\n')).toStdString();
}

// The catalogue name becomes the test's suffix; googletest accepts letters, digits and underscores
// there.
INSTANTIATE_TEST_SUITE_P(Languages, TranslationCatalogues, ::testing::ValuesIn(kCatalogues),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
