/*
 * Stores what the workspace tells the panel and hands the scene's selection to whoever carries out
 * instance operations. The select and set methods overwrite a member and emit nothing;
 * emitForSelection() is where this code sends a signal.
 */
#include "slicing/RightTools.h"

#include "instances/OrvoModelInstanceManager.h"
#include "printer/OrvoCurrentPrinterType.h"

RightTools::RightTools(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RightTools"));
    setFixedWidth(kWidth);
}

RightTools::~RightTools() = default;

void RightTools::init()
{
    m_projectSaved = false;
    // The leading :: is needed, since the member currentPrinterType() hides the global function of
    // that name and would return the panel's own old value.
    m_printerType = ::currentPrinterType()->printerType();
}

void RightTools::retranslateUi(QString /*scope*/, QString /*language*/) {}

void RightTools::cancelExport() {}

void RightTools::selectDeviceType(QString type)
{
    m_printerType = type;
}

void RightTools::selectProfileByName(QString name)
{
    // The loop does not stop at a match, so the last of several profiles with one name wins. An
    // unknown name leaves the current profile as it is.
    for (const Profile& profile : m_profiles) {
        if (profile.name == name)
            m_profile = profile;
    }
}

void RightTools::selectModelRow(int /*row*/) {}
void RightTools::setModelListEnable(bool /*enabled*/) {}
void RightTools::setOcodeTaskInfo(SliceInfo /*info*/) {}

void RightTools::setProfileInfo(Profile profile)
{
    m_profile = profile;
}

void RightTools::setSLCInfo(float /*volume*/, float /*height*/) {}

void RightTools::exportSliceSuccessful(QString path)
{
    m_lastExportPath = path;
}

void RightTools::onLoadSceneOrOcodeUpdateViewShowInfo(QString printer, QString /*profile*/, bool /*project*/)
{
    m_printerType = printer;
    m_projectSaved = true;
}

void RightTools::onSliceWorkFinished(SliceInfo /*info*/) {}
void RightTools::onSliceWorkFailed(int /*code*/) {}
void RightTools::refresh_NeedRetopo(QList<OrvoModelInstance*> /*instances*/) {}
void RightTools::updatePrinterItems(QMap<QString, QString> /*printers*/, bool /*signedIn*/) {}
void RightTools::onMainWidgetSizeChanged(int /*height*/) {}
void RightTools::on_pushButton_saveSlice_clicked() {}

// The model list mirrors the scene's selection.
void RightTools::emitForSelection(int code)
{
    // The selection is read at the moment of the call; when nothing is selected, the signal still
    // goes out with an empty list.
    const QList<OrvoModelInstance*> selected = OrvoModelInstanceManager::instance().selectedInstances();
    Q_EMIT opereteModelInstances(QVector<OrvoModelInstance*>(selected.begin(), selected.end()), code);
}
