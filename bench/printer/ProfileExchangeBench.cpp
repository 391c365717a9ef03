// Profile exchange files and the profile editor, each beside the bare
// document work it cannot avoid, measured in the same run.
#include "bench/common/BenchMemory.h"
#include "bench/printer/BenchFiles.h"
#include "printer/OrvoPrinterConfigFormat.h"
#include "printer/OrvoPrinterConfigManager.h"
#include "printer/OrvoProfileEditForm.h"
#include "printer/OrvoProfileExchange.h"

#include <QApplication>
#include <QDomDocument>
#include <QDoubleSpinBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using Format = OrvoPrinterConfigFormat;

namespace {

const QString kTolk = QStringLiteral("TOLK");
const QString kOrvo = QStringLiteral("Orvo");

using benchfiles::readAll;
using benchfiles::writeAll;

// Peak resident growth over what the process held when the measurement
// began (after its fixture was built).
struct PeakGrowth
{
    double base;
    // Construct this after the fixture and just before the timed loop. The peak is reset before
    // the base is read; whatever is allocated earlier belongs to the base and not to the growth.
    PeakGrowth()
    {
        benchmemory::resetPeak();
        base = benchmemory::residentMegabytes();
    }
    void report(benchmark::State& state) const
    {
        // PauseTiming stops only the clock, so memory used in paused sections still counts towards
        // this peak.
        state.counters["peak_growth_MiB"] = benchmemory::peakMegabytes() - base;
    }
};

// The name goes into the XML unescaped and before the exposure is filled in, so it must hold no
// markup characters and no percent placeholders.
QByteArray profileXml(const QString& name, int exposure)
{
    return QStringLiteral("<Profile name=\"%1\" visiable=\"1\"><Slice thickness=\"0.050\" bottom_layers=\"6\" "
                          "transition_layers=\"7\" exposure=\"%2\" exposure_bottom=\"20000\" cooldown=\"1000\" "
                          "cooldown_bottom=\"2000\" speed=\"300.000\" speed_bottom=\"200.000\" height=\"8.000\" "
                          "height_bottom=\"10.000\" offset_x=\"1.002\" offset_y=\"1.002\" offset_z=\"1.000\" "
                          "led_power=\"100\"/></Profile>")
        .arg(name)
        .arg(exposure)
        .toUtf8();
}

// A user file of `printers` TOLK printers, each with `profiles` profiles of "Orvo".
QByteArray userFile(int printers, int profiles)
{
    QByteArray body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Devices sign=\"1\">"
                      "<Device type=\"TOLK\" width=\"3840\" height=\"2400\" z=\"180\" pixel_size=\"50.000\" "
                      "rotation=\"false\">";
    // One arg() call fills every %1, so printer 3 gets the serial P3 and the alias Printer 3. The
    // benchmarks address P0, which exists whenever printers is at least 1.
    for (int p = 0; p < printers; ++p) {
        body += QStringLiteral("<Printer ip=\"10.0.0.%1\" sn=\"P%1\" alias=\"Printer %1\"><Company name=\"Orvo\">"
                               "<Profiles>")
                    .arg(p)
                    .toUtf8();
        for (int i = 0; i < profiles; ++i)
            body += profileXml(QStringLiteral("Stored %1").arg(i), 1000 + i);
        body += "</Profiles></Company></Printer>";
    }
    return body + "</Device></Devices>\n";
}

// The names start with Imported while userFile() uses Stored, so no profile here shares a name
// with one already in a fresh user file.
QByteArray manufacturerFile(int profiles)
{
    QByteArray body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Printer><Company name=\"Orvo\"><Profiles>";
    for (int i = 0; i < profiles; ++i)
        body += profileXml(QStringLiteral("Imported %1").arg(i), 2000 + i);
    return body + "</Profiles></Company></Printer>\n";
}

struct Folder
{
    // The directory is declared before the store, so the store is destroyed first and the folder
    // is removed after it.
    QTemporaryDir dir;
    std::unique_ptr<OrvoPrinterConfigManager> store;
    QByteArray user;

    // The store has to exist first because it supplies the path of the user file. That file is
    // then overwritten with the given bytes, and reload() follows so that the store works from
    // them and not from what it found at start.
    explicit Folder(const QByteArray& userBytes) : user(userBytes)
    {
        store = std::make_unique<OrvoPrinterConfigManager>(dir.path(), nullptr);
        writeAll(store->userConfigPath(), user);
        store->reload();
    }
    QString file(const char* name) const { return dir.path() + QLatin1Char('/') + QLatin1String(name); }
};

QList<Profile> profiles(int n)
{
    QList<Profile> list;
    Profile p;
    p.thickness = 0.05;
    p.exposure = 2500;
    p.offsetX = p.offsetY = p.offsetZ = 1.0f;
    p.ledPower = 100;
    p.visiable = true;
    // Only the name differs between entries; fields not set above keep the defaults of Profile.
    for (int i = 0; i < n; ++i) {
        p.name = QStringLiteral("Exported %1").arg(i);
        list.append(p);
    }
    return list;
}

}  // namespace

// Importing 1,000 profiles into one printer of a 50-printer user file.
static void BM_Import1000Into50Printers(benchmark::State& state)
{
    // The user file starts with 50 x 10 = 500 profiles, and the import brings 1,000 more for P0
    // alone.
    Folder f(userFile(50, 10));
    const QString path = f.file("import.ocfg");
    writeAll(path, manufacturerFile(1000));
    const PeakGrowth peak;
    for (auto _ : state) {
        state.PauseTiming();
        // The previous pass left the imported profiles in the file. Restoring the original bytes
        // makes each pass start without them; otherwise later passes would meet names that already
        // exist. The rewrite is not timed.
        writeAll(f.store->userConfigPath(), f.user);
        state.ResumeTiming();
        const ProfileImportResult r =
            f.store->importProfiles(path, kTolk, QStringLiteral("P0"), kOrvo, ProfileImportMode::Skip);
        if (r.kind != ProfileImportResult::Kind::Imported)
            state.SkipWithError("import failed");
    }
    peak.report(state);
}
BENCHMARK(BM_Import1000Into50Printers)->Unit(benchmark::kMillisecond)->MinTime(2);

// Its reference: both files parsed bare and the document the import leaves
// written once.
static void BM_Import1000Reference(benchmark::State& state)
{
    Folder f(userFile(50, 10));
    const QString path = f.file("import.ocfg");
    const QByteArray exchange = manufacturerFile(1000);
    writeAll(path, exchange);
    // One untimed import produces the document that the loop writes. It is read back before the
    // peak is reset, so its memory belongs to the base.
    f.store->importProfiles(path, kTolk, QStringLiteral("P0"), kOrvo, ProfileImportMode::Skip);
    QDomDocument merged;
    Format::readDocument(f.store->userConfigPath(), merged);
    const PeakGrowth peak;
    for (auto _ : state) {
        QDomDocument file;
        QDomDocument user;
        file.setContent(exchange);
        // Both inputs are parsed from memory, so the loop reads no file. f.user still holds the
        // bytes from before the import, the same input the import benchmark starts from.
        user.setContent(f.user);
        benchmark::DoNotOptimize(Format::writeDocument(f.store->userConfigPath(), merged));
    }
    peak.report(state);
}
BENCHMARK(BM_Import1000Reference)->Unit(benchmark::kMillisecond)->MinTime(2);

// Exporting 1,000 profiles, beside building and saving the same DOM bare.
static void BM_Export1000(benchmark::State& state)
{
    Folder f(userFile(1, 1));
    const QList<Profile> list = profiles(1000);
    const PeakGrowth peak;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.store->exportProfiles(f.file("out.ocfg"), list));
    peak.report(state);
}
BENCHMARK(BM_Export1000)->Unit(benchmark::kMillisecond);

// Reports time only; no peak is taken here, unlike in the export benchmark.
static void BM_Export1000Bare(benchmark::State& state)
{
    Folder f(userFile(1, 1));
    const QList<Profile> list = profiles(1000);
    for (auto _ : state) {
        QDomDocument doc;
        doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"),
                                                        QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
        QDomElement root = doc.appendChild(doc.createElement(QStringLiteral("Profiles"))).toElement();
        for (const Profile& p : list) {
            QDomElement e = root.appendChild(doc.createElement(QStringLiteral("Profile"))).toElement();
            e.setAttribute(QStringLiteral("name"), p.name);
            e.setAttribute(QStringLiteral("visiable"), QStringLiteral("1"));
            e.appendChild(Format::writeSliceElement(doc, p));
        }
        // QSaveFile writes to a temporary file and puts it in place of the target on commit(), so
        // the replacement is part of the timed work.
        QSaveFile out(f.file("bare.ocfg"));
        out.open(QIODevice::WriteOnly);
        out.write(doc.toByteArray(4));
        benchmark::DoNotOptimize(out.commit());
    }
}
BENCHMARK(BM_Export1000Bare)->Unit(benchmark::kMillisecond);

namespace {

// The form receives a raw pointer to the folder's store, so folder must stay declared before form:
// it is built first and destroyed last.
struct EditorFixture
{
    Folder folder;
    OrvoProfileEditForm form;

    explicit EditorFixture(int profiles) : folder(userFile(1, profiles)), form(nullptr, folder.store.get())
    {
        // These four values must match what userFile() generates, and updateContents() comes after
        // them so that the form fills itself for the complete selection.
        form.setDeviceType(kTolk);
        form.setPrinterSn(QStringLiteral("P0"));
        form.setCompanyName(kOrvo);
        form.setProfileName(QStringLiteral("Stored 0"));
        form.updateContents();
    }
};

}  // namespace

// A Save of the editor, beside a writeDocument of the same document.
static void BM_EditorSave(benchmark::State& state)
{
    EditorFixture e(50);
    // The widgets are found by object name. If the form renames them, the strings here must
    // follow, since findChild returns null for an unknown name.
    auto* exposure = e.form.findChild<QDoubleSpinBox*>(QStringLiteral("topExposureTime"));
    auto* save = e.form.findChild<QPushButton*>(QStringLiteral("btn_save"));
    int turn = 0;
    const PeakGrowth peak;
    for (auto _ : state) {
        state.PauseTiming();
        // The value changes on every pass, so no save repeats the previous one: turn 1 gives 1.1,
        // turn 49 gives 5.9 and turn 50 returns to 1.0. Setting it is not timed.
        exposure->setValue(1.0 + 0.1 * (++turn % 50));
        state.ResumeTiming();
        save->click();
    }
    peak.report(state);
}
BENCHMARK(BM_EditorSave)->Unit(benchmark::kMicrosecond);

static void BM_EditorSaveReference(benchmark::State& state)
{
    EditorFixture e(50);
    QDomDocument doc;
    // The document is parsed once ahead of the loop, leaving only the write in the measurement.
    Format::readDocument(e.folder.store->userConfigPath(), doc);
    for (auto _ : state)
        benchmark::DoNotOptimize(Format::writeDocument(e.folder.store->userConfigPath(), doc));
}
BENCHMARK(BM_EditorSaveReference)->Unit(benchmark::kMicrosecond);

// Selecting profiles in a list of 500; no selection may parse the file.
static void BM_SelectIn500(benchmark::State& state)
{
    EditorFixture e(500);
    QListWidget* list = e.form.listWidget();
    // Parses made while the fixture was built are taken as the baseline, so the counter shows only
    // those caused by selecting.
    const int parses = e.folder.store->userFileParseCount();
    int turn = 0;
    const PeakGrowth peak;
    for (auto _ : state) {
        // A step of 37 shares no factor with 500, so a list of 500 rows is covered completely
        // before a row repeats: 37, 74 and so on to 481, then 518 % 500 = 18.
        QListWidgetItem* item = list->item((turn += 37) % list->count());
        list->setCurrentItem(item);
        // Changing the current item in code does not emit itemClicked, so the signal is raised by
        // hand to run what a mouse click would trigger.
        Q_EMIT list->itemClicked(item);
    }
    // This is the total for the whole run, not an average per selection.
    state.counters["file_parses"] = e.folder.store->userFileParseCount() - parses;
    peak.report(state);
}
BENCHMARK(BM_SelectIn500)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so the variable must be set
    // before that. A non-empty value from the environment is kept; otherwise the benchmarks run
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
