/*
 * Lets tests drive editor windows without anyone answering a dialog. The two recorder classes
 * install process-wide callbacks for message boxes and file dialogs while they live and remove
 * them when destroyed, so only one of each can be in effect at a time. The functions build a store
 * on a prepared user file, rename list items through the real inline editor and read a list back
 * as texts.
 */
#include "EditorTestHelpers.h"

#include "PrinterTestHelpers.h"

#include "core/OrvoMessageBox.h"
#include "core/OrvoOpenDialog.h"
#include "core/OrvoSaveDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace EditorTest {

BoxRecorder::BoxRecorder()
{
    // The callback keeps a pointer to this object, so the destructor has to take it out again. The
    // box's non-empty labels are joined in the order findChildren returns them.
    OrvoMessageBox::setAnswerProvider([this](OrvoMessageBox& box) {
        QStringList texts;
        for (QLabel* label : box.findChildren<QLabel*>()) {
            if (!label->text().isEmpty())
                texts.append(label->text());
        }
        shown.append(texts.join(QStringLiteral(" | ")));
        return answers.isEmpty() ? 0 : answers.takeFirst();
    });
}

BoxRecorder::~BoxRecorder()
{
    OrvoMessageBox::setAnswerProvider({});
}

// Both callbacks read the paths when a dialog is asked for, so a test can change them between
// clicks. The captions of both kinds go into one list, in the order asked.
DialogAnswers::DialogAnswers()
{
    OrvoOpenDialog::setAsker([this](QWidget*, const QString& caption, const QString&, const QString&) {
        captions.append(caption);
        return openPath.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl::fromLocalFile(openPath)};
    });
    OrvoSaveDialog::setAsker([this](QWidget*, const QString& caption, const QString&, const QString&) {
        captions.append(caption);
        return savePath;
    });
}

DialogAnswers::~DialogAnswers()
{
    OrvoOpenDialog::setAsker({});
    OrvoSaveDialog::setAsker({});
}

// The store is built first because it names the user file's path. The file is then written over
// whatever is there, and the reload makes the store take it in.
std::unique_ptr<OrvoPrinterConfigManager> makeStore(const QString& dir, const QByteArray& userBody,
                                                    const QByteArray& catalogueBody)
{
    std::unique_ptr<OrvoPrinterConfigManager> store;
    if (catalogueBody.isEmpty()) {
        store = std::make_unique<OrvoPrinterConfigManager>(dir, nullptr);
    } else {
        const QString catalogue = dir + QStringLiteral("/catalogue/PrinterConfig.xml");
        PrinterTest::writeFile(catalogue, PrinterTest::configWithBody(catalogueBody));
        store = std::make_unique<OrvoPrinterConfigManager>(dir, nullptr, catalogue);
    }
    PrinterTest::writeFile(store->userConfigPath(), PrinterTest::configWithBody(userBody));
    store->reload();
    return store;
}

void renameInPlace(QListWidget* list, QListWidgetItem* item, const QString& text, bool editKey)
{
    list->setCurrentItem(item);
    if (editKey) {
        QTest::keyClick(list, Qt::Key_F2);
    } else {
        // Emitting the signal only runs connected slots and opens no editor by itself, so
        // editItem() follows.
        Q_EMIT list->itemDoubleClicked(item);
        list->editItem(item);
    }
    auto* editor = list->viewport()->findChild<QLineEdit*>();
    // A failed assertion leaves only this helper; the calling test goes on.
    ASSERT_NE(editor, nullptr) << "no editor opened";
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    // The view disposes of a closed editor through a deferred delete. Delivering it here keeps the
    // next rename from finding the old line edit under the viewport.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QStringList itemTexts(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

}  // namespace EditorTest
