#pragma once

#include "printer/OrvoPrinterConfigManager.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QListWidget;
class QListWidgetItem;

namespace EditorTest {

// Every box the editors show, as "title | text", answered from a queue
// (0, "closed", once the queue is empty).
class BoxRecorder
{
public:
    BoxRecorder();
    ~BoxRecorder();
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    QList<int> answers;
    QStringList shown;
};

// The open and save dialogs answer with these paths (empty: cancelled).
class DialogAnswers
{
public:
    DialogAnswers();
    ~DialogAnswers();
    DialogAnswers(const DialogAnswers&) = delete;
    DialogAnswers& operator=(const DialogAnswers&) = delete;

    QString openPath;
    QString savePath;
    QStringList captions;
};

// A store on a fresh folder whose user file holds the body (inside Devices);
// the catalogue is the shipped one unless a catalogue body is given.
std::unique_ptr<OrvoPrinterConfigManager> makeStore(const QString& dir, const QByteArray& userBody,
                                                    const QByteArray& catalogueBody = QByteArray());

// Renames an item in place: by the edit key, or by a double click.
void renameInPlace(QListWidget* list, QListWidgetItem* item, const QString& text, bool editKey);

QStringList itemTexts(const QListWidget* list);

}  // namespace EditorTest
