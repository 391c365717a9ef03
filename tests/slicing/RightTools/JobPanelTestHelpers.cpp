/*
 * Prepares the surroundings in which the job panel is tested: answered message boxes, a seed
 * configuration, a panel wired for tests and a clean printer store. Much of this is state of the
 * whole process or of the stored settings, such as the answer provider, the static settings of
 * RightTools, QSettings and the single OrvoPrinterConfigManager. What one test leaves there can
 * therefore reach the next one unless it is reset.
 */
#include "JobPanelTestHelpers.h"

#include "core/OrvoMessageBox.h"
#include "printer/OrvoPrinterConfigManager.h"
#include "slicing/RightTools/RightTools.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QThread>

namespace JobPanelTest {

MessageRecorder::MessageRecorder()
{
    // The provider keeps a pointer to this recorder, so it must not outlive it; the destructor
    // takes it out again. A copy of a recorder would not receive the messages.
    OrvoMessageBox::setAnswerProvider([this](OrvoMessageBox& box) {
        const auto* title = box.findChild<QLabel*>(QStringLiteral("m_pMessageboxLabelTitle"));
        const auto* text = box.findChild<QLabel*>(QStringLiteral("m_pMessageboxLabelText"));
        // A label that is not found counts as empty text, so each box still adds exactly one
        // entry, at the least ": ".
        m_texts.append((title ? title->text() : QString()) + QStringLiteral(": ") + (text ? text->text() : QString()));
        // Read when a box asks, so a test can change the answer between two boxes.
        return choice;
    });
}

MessageRecorder::~MessageRecorder()
{
    // Clears the provider outright and does not bring back an earlier one, so recorders should not
    // be nested.
    OrvoMessageBox::setAnswerProvider({});
}

// Searches the joined "title: text", with case. An empty part matches as soon as one box was
// recorded.
bool MessageRecorder::anyContains(const QString& part) const
{
    for (const QString& t : m_texts)
        if (t.contains(part))
            return true;
    return false;
}

void writeSeedConfiguration()
{
    const QString dir = OrvoPrinterConfigManager::instance()->settingsDir();
    QDir().mkpath(dir);
    QByteArray devices;
    // Four device types with two profiles each give eight profiles. Type and thickness are pasted
    // into the XML unescaped, so new values must not contain quotes, ampersands or angle brackets.
    for (const char* type : {"TOLK", "TOLK S", "KARDO 3 ULTRA", "KARDO 3R ULTRA"}) {
        devices += QByteArray("<Device type=\"") + type +
                   "\" width=\"3840\" height=\"2400\" z=\"180\" pixel_size=\"50\">"
                   "<Printer ip=\"127.0.0.1\" sn=\"seed\" alias=\"seed\"><Company name=\"Orvo\"><Profiles>";
        for (const char* thickness : {"0.05", "0.1"})
            devices += QByteArray("<Profile name=\"Test ") + thickness + "\" visiable=\"1\"><Slice thickness=\"" +
                       thickness +
                       "\" bottom_layers=\"2\" transition_layers=\"0\" exposure=\"2000\" exposure_bottom=\"20000\" "
                       "cooldown=\"500\" cooldown_bottom=\"500\" speed=\"300\" speed_bottom=\"300\" height=\"6\" "
                       "height_bottom=\"6\" anti_aliasing_level=\"0\" anti_aliasing_grey_level=\"0\" blur=\"0\" "
                       "check_blur=\"0\" shrink_in=\"0\" shrink_out=\"0\" offset_x=\"1\" offset_y=\"1\" "
                       "offset_z=\"1\" led_power=\"100\"/><Resin density=\"1.1\" price=\"0.05\" currency=\"USD\"/>"
                       "</Profile>";
        devices += "</Profiles></Company></Printer></Device>";
    }
    QFile file(OrvoPrinterConfigManager::instance()->newConfigPath());
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Devices version=\"1.0\">" + devices + "</Devices>\n");
}

std::unique_ptr<RightTools> makePanel(int ftpPort)
{
    // The static settings are in place before the panel is constructed and the port before init(),
    // so neither step can run with the real values. Each call makes a new credential store, so
    // logins do not carry over from an earlier panel.
    RightTools::setConfigDownloadUrl(QString());
    RightTools::setCredentialStore(std::make_shared<MemoryCredentialStore>());
    auto panel = std::make_unique<RightTools>();
    panel->setFtpPort(ftpPort);
    panel->init();
    return panel;
}

void resetPrinterState()
{
    QSettings().remove(QStringLiteral("PrinterSetting"));
    QSettings().remove(QStringLiteral("FILESAVEPATH"));
    OrvoPrinterConfigManager* store = OrvoPrinterConfigManager::instance();
    store->reload();
    // Only printers for which hasPrinter() is false are deleted. The reload before the loop starts
    // it from the stored state, and the one after it brings the store back in line with the
    // deletions.
    for (const QString& type : {QStringLiteral("TOLK"), QStringLiteral("TOLK S"), QStringLiteral("KARDO 3 ULTRA"),
                                QStringLiteral("KARDO 3R ULTRA")})
        for (const OrvoPrinterProperty& p : store->getPrinters(type))
            if (!store->hasPrinter(type, p.sn))
                store->deletePrinter(type, p.sn);
    store->reload();
}

bool waitUntil(const std::function<bool()>& condition, int ms)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the clock, so one that already holds succeeds even with ms =
    // 0, and one that comes true in the last round still counts.
    while (!condition()) {
        if (timer.elapsed() > ms)
            return false;
        // Without WaitForMoreEvents this returns at once when nothing is pending; the short sleep
        // below keeps the loop from spinning. The time limit is checked only between rounds, so a
        // slow event handler can overrun it.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

}  // namespace JobPanelTest
